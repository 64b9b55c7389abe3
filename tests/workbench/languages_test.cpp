/*
 * Tests how the main form adds, fills and deletes translation languages in an Android project,
 * using a sample project or a tiny hand-made one written into a temporary folder. Most tests
 * snapshot the res tree, queue an answer for the modal dialog or message box that a form call will
 * open, make the call, and then compare the tree view and the disk with the snapshot. The answer
 * must be queued before the call, because the dialog blocks until it is answered. Many tests then
 * reopen the project, which shows what was actually written rather than what the tree holds in
 * memory. RunAapt builds the language folders with aapt against a stub framework, so the files the
 * form writes are checked as Android resources.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCommandLinkButton>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <pugixml.hpp>

#include "DialogParts.h"
#include "Glossmill_ImportFilesDialog.h"
#include "Glossmill_LocaleConst.h"
#include "Glossmill_MainForm.h"
#include "Glossmill_NewLangDialog.h"
#include "Glossmill_SelectLangDialog.h"
#include "Glossmill_types.h"
#include "ModalDriver.h"
#include "SampleProject.h"
#include "TestSupport.h"
#include "WorkbenchTestHome.h"

using ModalDriver::TMessageBoxRecord;

namespace {

// Every path below `folder`, relative to it, with the file contents, for "nothing else changed" checks.
QMap<QString, QByteArray> Snapshot(const QString &folder)
{
    // Keys are paths relative to `folder`, such as "values-de/strings.xml". A folder is stored
    // with the marker "<dir>", so an empty new folder still counts as an added key.
    QMap<QString, QByteArray> files;
    // Hidden and system entries are listed too, so work files that are not plain visible files
    // still count in "nothing else changed" checks.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = QDir(folder).relativeFilePath(path);
        files.insert(rel, it.fileInfo().isDir() ? QByteArray("<dir>") : TestSupport::ReadFile(path));
    }
    return files;
}

// A QMap keeps its keys sorted, so two key lists compare equal whatever order the disk listed them
// in.
QStringList Keys(const QMap<QString, QByteArray> &map)
{
    return map.keys();
}

// A null node gives an empty list instead of crashing, so a missing group compares as "no
// children".
QStringList ChildTexts(const QTreeWidgetItem *node)
{
    QStringList texts;
    for (int i = 0; node && i < node->childCount(); ++i)
        texts << node->child(i)->text(0);
    return texts;
}

// The folder is passed with a trailing slash. The names are sorted so that comparisons do not
// depend on directory order.
QStringList XmlFilesOf(const QString &folder)
{
    QStringList names;
    ListXmlFiles(folder + "/", names);
    names.sort();
    return names;
}

// Clicks the row `rowText` of the new-language dialog, sets its options and presses OK (or Cancel).
void AnswerNewLang(const QString &rowText, bool clone, int option, bool ok = true)
{
    // The lambda captures by value because it runs later, when the dialog opens inside the form
    // call. Any other modal widget is closed, so the test is not left blocking on an unexpected
    // window.
    ModalDriver::AnswerNextModal([=](QWidget *w) {
        auto *dialog = qobject_cast<TFormNewLang *>(w);
        if (!dialog) {
            w->close();
            return;
        }
        // The row is matched on its full text, such as "German (Austria) (de-rAT)". If no row
        // matches, the dialog's own current row is kept.
        const QList<QListWidgetItem *> rows = dialog->LBLanguages->findItems(rowText, Qt::MatchExactly);
        if (!rows.isEmpty())
            dialog->LBLanguages->setCurrentItem(rows.first());
        dialog->CHBIncFiles->setChecked(clone);
        // The option is an index into the translation-options group. In the clone cases, 0 leaves
        // items clear as do-not-translate and 1 copies the default text marked as needing a better
        // translation.
        dialog->RGTransOptions->setItemIndex(option);
        (ok ? dialog->bOK : dialog->BitBtn1)->click();
    });
}

// Checks the named rows of the add-files dialog, records what it offered, and presses OK.
void AnswerAddFiles(const QStringList &check, int option, QStringList *offered)
{
    ModalDriver::AnswerNextModal([=](QWidget *w) {
        auto *dialog = qobject_cast<TFormAddFiles *>(w);
        if (!dialog) {
            w->close();
            return;
        }
        // Every row offered is recorded before any is checked, so the caller can compare the full
        // offer. Names in `check` that the dialog does not offer are ignored.
        for (int i = 0; i < dialog->CHBFile->count(); ++i) {
            QListWidgetItem *row = dialog->CHBFile->item(i);
            *offered << row->text();
            if (check.contains(row->text()))
                row->setCheckState(Qt::Checked);
        }
        dialog->RGTransOptions->setItemIndex(option);
        dialog->BOK->click();
    });
}

// Runs aapt over a project made of the default values and menus and the given language folders, with a stub
// framework that declares the attributes the menus use. Returns aapt's output; `ok` tells whether it accepted.
QString RunAapt(const QString &projectRes, const QStringList &langFolders, bool &ok)
{
    // Set false first so that every early return reports failure.
    ok = false;
    // The temporary folder, together with both packages, is removed when the function returns.
    // Only aapt's text output survives.
    QTemporaryDir dir;
    const QString fw = dir.path() + "/fw", app = dir.path() + "/app";
    QStringList androidAttrs, appAttrs, drawables;
    // `attr` captures the prefix and the name: "android:title=" gives "android" and "title".
    // `drawable` captures the name after "@drawable/".
    const QRegularExpression attr(R"((android|app):([A-Za-z]+)=)"), drawable(R"(@drawable/(\w+))");
    // Attributes and drawables are taken from the default menus and from every language menu
    // folder passed in, since a cloned menu may use the same references.
    QStringList menuFolders{"menu"};
    for (const QString &f : langFolders)
        if (f.startsWith("menu"))
            menuFolders << f;
    for (const QString &folder : menuFolders)
        for (const QString &name : XmlFilesOf(projectRes + folder)) {
            const QString text = QString::fromUtf8(TestSupport::ReadFile(projectRes + folder + "/" + name));
            for (auto m = attr.globalMatch(text); m.hasNext();) {
                const auto match = m.next();
                // The prefix picks the list, and each name is added only once.
                QStringList &list = match.captured(1) == "android" ? androidAttrs : appAttrs;
                if (!list.contains(match.captured(2)))
                    list << match.captured(2);
            }
            for (auto m = drawable.globalMatch(text); m.hasNext();) {
                const QString d = m.next().captured(1);
                if (!drawables.contains(d))
                    drawables << d;
            }
        }
    // Each android attribute is declared and made public with an id built from its 1-based index
    // in four hex digits. The first attribute gets "0x01010001" and the second "0x01010002".
    QByteArray fwValues = "<resources>\n";
    for (int i = 0; i < androidAttrs.size(); ++i)
        fwValues += QString("<attr name=\"%1\" format=\"reference|string\"/><public type=\"attr\" name=\"%1\" "
                            "id=\"0x0101%2\"/>\n")
                        .arg(androidAttrs[i])
                        .arg(i + 1, 4, 16, QChar('0'))
                        .toUtf8();
    fwValues += "</resources>\n";
    // `%1` is the package: "android" for the stub framework and "a.b" for the app.
    const QByteArray manifest = "<manifest xmlns:android=\"http://schemas.android.com/apk/res/android\" "
                                "package=\"%1\"/>\n";
    EXPECT_TRUE(TestSupport::WriteFile(fw + "/res/values/attrs.xml", fwValues));
    EXPECT_TRUE(TestSupport::WriteFile(fw + "/AndroidManifest.xml", QString(manifest).arg("android").toUtf8()));
    // Each app: attribute is declared as a string attribute and each drawable as a plain colour,
    // so the menus' references resolve without image files.
    QByteArray stubs = "<resources>\n";
    for (const QString &a : appAttrs)
        stubs += QString("<attr name=\"%1\" format=\"string\"/>\n").arg(a).toUtf8();
    for (const QString &d : drawables)
        stubs += QString("<drawable name=\"%1\">#ff000000</drawable>\n").arg(d).toUtf8();
    stubs += "</resources>\n";
    EXPECT_TRUE(TestSupport::WriteFile(app + "/AndroidManifest.xml", QString(manifest).arg("a.b").toUtf8()));
    // Only the XML files: an open project keeps work files beside them, which aapt would read too.
    for (const QString &folder : QStringList{"values", "menu"} + langFolders)
        for (const QString &name : XmlFilesOf(projectRes + folder))
            EXPECT_TRUE(TestSupport::WriteFile(app + "/res/" + folder + "/" + name,
                                               TestSupport::ReadFile(projectRes + folder + "/" + name)));
    // The stubs go into the default values folder under a name that no project file uses.
    EXPECT_TRUE(TestSupport::WriteFile(app + "/res/values/zz_test_stubs.xml", stubs));

    QString output;
    // Both output channels are merged, so aapt's errors end up in `output`. The wait is capped at
    // 120000 ms. A run succeeds only on a normal exit with code 0.
    auto run = [&output](const QString &workDir, const QStringList &args) {
        QProcess p;
        p.setWorkingDirectory(workDir);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start("aapt", args);
        p.waitForFinished(120000);
        output += QString::fromUtf8(p.readAll());
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    // The framework package is built first because the app build includes it with -I. If the
    // framework build fails, ok stays false and the app step is skipped.
    if (!run(fw, {"package", "-x", "-M", "AndroidManifest.xml", "-S", "res", "-F", dir.path() + "/fw.apk"}))
        return output;
    ok = run(app, {"package", "-I", dir.path() + "/fw.apk", "-M", "AndroidManifest.xml", "-S", "res", "-F",
                   dir.path() + "/app.apk"});
    return output;
}

// A new form, temporary folder and test home are made for each test and torn down with the
// fixture, so no test sees another's project.
class LanguagesTest : public ::testing::Test
{
protected:
    TTestHome Home;
    QTemporaryDir Work;
    std::unique_ptr<TGlossmillMainForm> Form = std::make_unique<TGlossmillMainForm>();
    QString Project;

    void SetUp() override
    {
        // Both dialogs are parented to the form, so they are deleted with it. Tests use these
        // pointers to fill or inspect the dialogs directly.
        FormNewLang = new TFormNewLang(Form.get());
        FormAddFiles = new TFormAddFiles(Form.get());
    }

    // Writes the sample project and opens it.
    void OpenSample()
    {
        // The sample is written fresh into this test's own temporary folder before it is opened.
        Project = Work.path() + "/sample";
        ASSERT_TRUE(SampleProject::Write(Project));
        Reopen();
    }
    // Closing before opening makes every later check read what is on disk. An empty PackageName
    // after opening means the open failed, so the test stops there.
    void Reopen()
    {
        Form->CloseProject();
        Form->OpenProject(Project);
        ASSERT_FALSE(Form->PackageName.isEmpty());
    }
    QString Res() const { return Project + "/res/"; }

    // Matches a top-level node's exact text and returns the first such node, or null.
    QTreeWidgetItem *Language(const QString &name) const
    {
        QTreeWidgetItem *root = Form->GetRootNode();
        for (int i = 0; i < root->childCount(); ++i)
            if (root->child(i)->text(0) == name)
                return root->child(i);
        return nullptr;
    }
    // The values (0) or menu (1) group of a language.
    static QTreeWidgetItem *Group(QTreeWidgetItem *lang, tResourceType type)
    {
        // Groups are told apart by the resource type in their node data, not by their text.
        for (int i = 0; lang && i < lang->childCount(); ++i)
            if (auto *g = dynamic_cast<TTransResTypeNode *>(TGlossmillMainForm::NodeData(lang->child(i))))
                if (g->ResType == type)
                    return lang->child(i);
        return nullptr;
    }
    // Children whose data is not a file node are skipped. A null group gives an empty list.
    static std::vector<TTransResourceFileNode *> Files(QTreeWidgetItem *group)
    {
        std::vector<TTransResourceFileNode *> files;
        for (int i = 0; group && i < group->childCount(); ++i)
            if (auto *f = dynamic_cast<TTransResourceFileNode *>(TGlossmillMainForm::NodeData(group->child(i))))
                files.push_back(f);
        return files;
    }
    // Default files of a type that have items, by name.
    QStringList DefaultsWithItems(tResourceType type) const
    {
        // Menu defaults come from the base menu files and every other type from the base values
        // files. Sorting lets the result be compared with sorted tree lists.
        QStringList names;
        for (const auto &base : type == rtAndroid_menu ? Form->BaseResourceFileMenus : Form->BaseResourceFileValues)
            if (!base->TransItems().empty())
                names << base->GetTreeText();
        names.sort();
        return names;
    }
    void Select(QTreeWidgetItem *node) { Form->TVProject->setCurrentItem(node); }
    // The answer is queued before DeleteLanguage because the question is modal. The record returns
    // the box's title, text, icon and buttons, and whether it was shown.
    TMessageBoxRecord DeleteAnswering(QMessageBox::StandardButton button)
    {
        TMessageBoxRecord record;
        ModalDriver::AnswerNextMessageBox(button, &record);
        Form->DeleteLanguage();
        return record;
    }
};

// ---- Adding a language with its files cloned

struct CloneCase
{
    // The name becomes the test-name suffix. `option` is the dialog index, `state` the state
    // expected after reopening, and `keepsDefaultText` tells whether the default text is copied.
    const char *name;
    int option;
    tTransState state;
    bool keepsDefaultText;
};

class AddLanguageCloneTest : public LanguagesTest, public ::testing::WithParamInterface<CloneCase>
{
};

TEST_P(AddLanguageCloneTest, WritesFilesThatReopenWithTheirStatesAndPassAapt)
{
    const CloneCase c = GetParam();
    OpenSample();
    const auto before = Snapshot(Res());
    // The sample has German but not German (Austria), so this adds a new language with its files
    // cloned.
    AnswerNewLang("German (Austria) (de-rAT)", true, c.option);
    Form->AddLanguage();

    QTreeWidgetItem *lang = Language("German (Austria)");
    ASSERT_NE(lang, nullptr);
    // The new language is appended last and selected. Its node still needs saving, while its files
    // do not, because cloning already wrote them.
    EXPECT_EQ(Form->GetRootNode()->indexOfChild(lang), Form->GetRootNode()->childCount() - 1);
    EXPECT_EQ(Form->TVProject->currentItem(), lang);
    EXPECT_TRUE(dynamic_cast<TTransLangNode *>(TGlossmillMainForm::NodeData(lang))->FNeedSave);
    EXPECT_EQ(ChildTexts(lang), QStringList({"values", "menu"}));
    QStringList menuNames = ChildTexts(Group(lang, rtAndroid_menu));
    menuNames.sort();
    EXPECT_EQ(menuNames, DefaultsWithItems(rtAndroid_menu));
    // Only strings.xml is expected under values, while menu gets one file per default menu that
    // has items.
    EXPECT_EQ(ChildTexts(Group(lang, rtAndroid_values)), QStringList({"strings.xml"}));
    for (tResourceType type : {rtAndroid_values, rtAndroid_menu})
        for (TTransResourceFileNode *file : Files(Group(lang, type)))
            EXPECT_FALSE(file->NeedSave()) << file->GetTreeText().toStdString();

    // Only the two new folders appear, holding just the cloned files: no work or backup file is left.
    const auto after = Snapshot(Res());
    QStringList added;
    for (const QString &k : Keys(after))
        if (!before.contains(k))
            added << k;
    // The expected additions are both folders, the values file, and one file for each default menu
    // with items. Defaults without items get no copy.
    QStringList expected{"values-de-rAT", "values-de-rAT/strings.xml", "menu-de-rAT"};
    for (const QString &m : DefaultsWithItems(rtAndroid_menu))
        expected << "menu-de-rAT/" + m;
    added.sort();
    expected.sort();
    EXPECT_EQ(added, expected);
    // Every path that existed before must keep its bytes exactly.
    for (const QString &k : Keys(before))
        EXPECT_EQ(after.value(k), before.value(k)) << k.toStdString();

    // A state comment only where an item is marked final or needs-better: never an empty one.
    for (const QString &k : added)
        if (k.endsWith(".xml"))
            EXPECT_FALSE(TestSupport::ReadFile(Res() + k).contains("<!---->")) << k.toStdString();

    // Do-not-translate strings stay out of the values file.
    pugi::xml_document values;
    ASSERT_TRUE(values.load_file((Res() + "values-de-rAT/strings.xml").toUtf8().constData()));
    // Only direct `string` children of the root are counted. With the default text copied there
    // must be more than 100; when left clear, none at all.
    const int strings = int(values.document_element().select_nodes("string").size());
    if (c.keepsDefaultText)
        EXPECT_GT(strings, 100);
    else
        EXPECT_EQ(strings, 0);

    Reopen();
    lang = Language("German (Austria)");
    ASSERT_NE(lang, nullptr);
    // `checked` must exceed 300, so the state checks below cannot pass by testing almost nothing.
    int checked = 0;
    for (tResourceType type : {rtAndroid_values, rtAndroid_menu}) {
        const auto files = Files(Group(lang, type));
        EXPECT_EQ(int(files.size()), int(DefaultsWithItems(type).size()));
        for (TTransResourceFileNode *file : files)
            for (const auto &item : file->TransItems()) {
                // Items without a default value have nothing to compare and are skipped.
                if (item->FBaseValue.isEmpty())
                    continue;
                ++checked;
                // A menu item left untranslated keeps the default's title, which reads back as the default text
                // needing a better translation.
                const bool defaultTitle = type == rtAndroid_menu && !c.keepsDefaultText;
                // With option 0, a values item reads back as do-not-translate with an empty value,
                // and a menu item as need-better holding the default title. With option 1, every
                // item is need-better holding its default text.
                EXPECT_EQ(item->TranslateState(), defaultTitle ? tsNeedBetter : c.state)
                    << file->GetTreeText().toStdString() << " " << item->ID.toStdString();
                EXPECT_EQ(item->TranslateValue(), c.keepsDefaultText || defaultTitle ? item->FBaseValue : QString())
                    << item->ID.toStdString();
            }
    }
    EXPECT_GT(checked, 300);

    bool ok = false;
    // aapt builds only the two new folders on top of the defaults.
    const QString output = RunAapt(Res(), {"values-de-rAT", "menu-de-rAT"}, ok);
    EXPECT_TRUE(ok) << output.toStdString();
}

// The lambda turns each case's name into the test-name suffix.
INSTANTIATE_TEST_SUITE_P(Options, AddLanguageCloneTest,
                         ::testing::Values(CloneCase{"LeaveClearDoNotTranslate", 0, tsDontTranslate, false},
                                           CloneCase{"CopyDefaultNeedBetter", 1, tsNeedBetter, true}),
                         [](const auto &info) { return std::string(info.param.name); });

// The unescaped apostrophe makes aapt reject the file. This shows that RunAapt's ok can turn
// false, so a passing build elsewhere means something.
TEST_F(LanguagesTest, AaptCheckRejectsABrokenLanguageFile)
{
    OpenSample();
    ASSERT_TRUE(TestSupport::WriteFile(Res() + "values-xx/strings.xml",
                                       "<resources><string name=\"app_label\">it's</string></resources>"));
    bool ok = true;
    RunAapt(Res(), {"values-xx"}, ok);
    EXPECT_FALSE(ok);
}

TEST_F(LanguagesTest, FoldersOnlyForTypesWithAMissingDefaultFileThatHasItems)
{
    // `emptied` names the default folder whose files are all rewritten without items; the flags
    // say which language folders are expected.
    struct Case
    {
        const char *emptied; // default files written without items
        bool valuesFolder, menuFolder;
    } cases[] = {{"menu", true, false}, {"values", false, true}};
    for (const Case &c : cases) {
        OpenSample();
        const QString folder = Res() + c.emptied;
        // Each default file of that type is rewritten as an empty root element, so the type has no
        // default with items.
        for (const QString &name : XmlFilesOf(folder))
            ASSERT_TRUE(TestSupport::WriteFile(folder + "/" + name, QString("<%1/>").arg(
                                                   QString(c.emptied) == "menu" ? "menu" : "resources").toUtf8()));
        Reopen();
        AnswerNewLang("Welsh (United Kingdom) (cy-rGB)", true, 0);
        Form->AddLanguage();
        EXPECT_EQ(QFileInfo::exists(Res() + "values-cy-rGB"), c.valuesFolder) << c.emptied;
        EXPECT_EQ(QFileInfo::exists(Res() + "menu-cy-rGB"), c.menuFolder) << c.emptied;
        // Nor are such files offered later.
        QStringList missing;
        // After the language is added, the emptied type must still offer no missing files for it.
        Form->GetMissingResFiles(LocaleTable(FindLocaleByValuesFolder("values-cy-rGB")),
                                 QString(c.emptied) == "menu" ? rtAndroid_menu : rtAndroid_values, missing);
        EXPECT_TRUE(missing.isEmpty()) << c.emptied;
        // Language strings that no default file has any more stay unsaved; close without saving them.
        ModalDriver::TMessageBoxAnswerer discard(QMessageBox::No, nullptr);
        Form->CloseProject();
        // The project is removed so the next case's OpenSample starts from a fresh sample.
        ASSERT_TRUE(QDir(Project).removeRecursively());
    }
}

// Without cloning, the language exists only in the tree with empty groups. Nothing reaches the
// disk, so reopening does not find it.
TEST_F(LanguagesTest, WithoutCloningNothingIsWrittenAndTheLanguageIsGoneAfterReopening)
{
    OpenSample();
    const auto before = Snapshot(Project);
    AnswerNewLang("Welsh (United Kingdom) (cy-rGB)", false, 0);
    Form->AddLanguage();
    QTreeWidgetItem *lang = Language("Welsh (United Kingdom)");
    ASSERT_NE(lang, nullptr);
    EXPECT_EQ(ChildTexts(lang), QStringList({"values", "menu"}));
    EXPECT_EQ(Group(lang, rtAndroid_values)->childCount(), 0);
    EXPECT_EQ(Group(lang, rtAndroid_menu)->childCount(), 0);
    EXPECT_EQ(Snapshot(Project), before);
    Reopen();
    EXPECT_EQ(Language("Welsh (United Kingdom)"), nullptr);
}

TEST_F(LanguagesTest, CancellingTheNewLanguageDialogChangesNothing)
{
    OpenSample();
    const auto before = Snapshot(Project);
    const int languages = Form->GetRootNode()->childCount();
    // Cancel is pressed even though cloning is checked, so neither the tree nor the disk may
    // change.
    AnswerNewLang("Welsh (United Kingdom) (cy-rGB)", true, 0, false);
    Form->AddLanguage();
    EXPECT_EQ(Form->GetRootNode()->childCount(), languages);
    EXPECT_EQ(Snapshot(Project), before);
}

// With a region, the menu folder takes the same "-rUS" suffix as the values folder and receives
// cloned files.
TEST_F(LanguagesTest, MenuFolderOfALocaleWithRegion)
{
    OpenSample();
    AnswerNewLang("English (United States) (en-rUS)", true, 1);
    Form->AddLanguage();
    EXPECT_FALSE(XmlFilesOf(Res() + "menu-en-rUS").isEmpty());
    EXPECT_TRUE(QFileInfo(Res() + "values-en-rUS/strings.xml").isFile());
}

// ---- Files a language already has

TEST_F(LanguagesTest, AFileInTheLanguageFolderUnderAnyCaseIsNeverListedOrOverwritten)
{
    // The file name differs from the default's "calendar_view.xml" only in case.
    OpenSample();
    const QByteArray mine = "<menu xmlns:android=\"http://schemas.android.com/apk/res/android\"/>\n";
    ASSERT_TRUE(TestSupport::WriteFile(Res() + "menu-de/Calendar_View.XML", mine));
    Reopen();
    TLocaleDesc german = LocaleTable(FindLocaleByValuesFolder("values-de"));
    QStringList missing;
    Form->GetMissingResFiles(german, rtAndroid_menu, missing);
    // Neither spelling may be offered. Other missing menus, such as search_title_bar.xml, still
    // are.
    EXPECT_FALSE(missing.contains("calendar_view.xml", Qt::CaseInsensitive));
    EXPECT_TRUE(missing.contains("search_title_bar.xml"));
    // The list is appended to, not emptied.
    QStringList appended{"keep"};
    Form->GetMissingResFiles(german, rtAndroid_values, appended);
    EXPECT_EQ(appended, QStringList{"keep"});

    // CreateResFileFromBase returns null when the file exists under any case. The user's file
    // stays the only one, byte for byte.
    EXPECT_EQ(Form->CreateResFileFromBase("calendar_view.xml", german, rtAndroid_menu, tsDontTranslate, true),
              nullptr);
    EXPECT_EQ(XmlFilesOf(Res() + "menu-de"), QStringList{"Calendar_View.XML"});
    EXPECT_EQ(TestSupport::ReadFile(Res() + "menu-de/Calendar_View.XML"), mine);
    // Nor is strings.xml, which German has.
    EXPECT_EQ(Form->CreateResFileFromBase("strings.xml", german, rtAndroid_values, tsDontTranslate, true), nullptr);
    EXPECT_EQ(TestSupport::ReadFile(Res() + "values-de/strings.xml"),
              SampleProject::Files().value("res/values-de/strings.xml"));
}

TEST_F(LanguagesTest, CreateResFileFromBaseMakesOneFolderLevelOnly)
{
    OpenSample();
    const TLocaleDesc italian = LocaleTable(FindLocaleByValuesFolder("values-it-rCH"));
    // With res gone, creating the language file would need two folder levels. The call returns
    // null and res is not recreated.
    ASSERT_TRUE(QDir(Res()).removeRecursively());
    EXPECT_EQ(Form->CreateResFileFromBase("strings.xml", italian, rtAndroid_values, tsDontTranslate, true),
              nullptr);
    EXPECT_FALSE(QFileInfo::exists(Res()));
}

TEST_F(LanguagesTest, CreateResFileFromBaseRefusesNamesAndRecordsThatLeaveTheResFolder)
{
    OpenSample();
    const auto before = Snapshot(Project);
    TLocaleDesc bad = LocaleTable(FindLocaleByValuesFolder("values-it-rCH"));
    // The folder name climbs out of res. Below, the file name climbs out instead. Both calls must
    // return null and write nothing.
    bad.ValuesFolderName = "values-../../x";
    EXPECT_EQ(Form->CreateResFileFromBase("strings.xml", bad, rtAndroid_values, tsDontTranslate, true), nullptr);
    const TLocaleDesc italian = LocaleTable(FindLocaleByValuesFolder("values-it-rCH"));
    EXPECT_EQ(Form->CreateResFileFromBase("../values/strings.xml", italian, rtAndroid_values, tsDontTranslate, true),
              nullptr);
    EXPECT_EQ(Snapshot(Project), before);
}

// ---- The Add Resource commands

TEST_F(LanguagesTest, AddResourceIsEnabledOnlyForATypeNodeWhoseLanguageLacksADefaultFile)
{
    OpenSample();
    QTreeWidgetItem *german = Language("German");
    ASSERT_NE(german, nullptr);
    QTreeWidgetItem *values = Group(german, rtAndroid_values);
    QTreeWidgetItem *menu = Group(german, rtAndroid_menu);
    ASSERT_GT(values->childCount(), 0);

    // Only German's menu group is enabled, because German has strings.xml but none of the menus.
    struct Case
    {
        const char *what;
        QTreeWidgetItem *node;
        bool enabled;
    } cases[] = {
        {"root", Form->GetRootNode(), false},
        {"language", german, false},
        {"values group with strings.xml", values, false},
        {"menu group lacking every menu", menu, true},
        {"file node", values->child(0), false},
    };
    for (const Case &c : cases) {
        Select(c.node);
        EXPECT_EQ(Form->BAddResFile2->isEnabled(), c.enabled) << c.what;
        EXPECT_EQ(Form->PMAddResource->isEnabled(), c.enabled) << c.what;
        // Called with false, AddResourceFiles returns the same answer as the enabled states
        // without the dialog appearing, since no modal answer is queued.
        EXPECT_EQ(Form->AddResourceFiles(false), c.enabled) << c.what;
    }

    // Adding two of the missing menus through the dialog: the rest stay on offer.
    Select(menu);
    QStringList offered;
    // Two menus are checked with option 1, so they are written marked as needing a better
    // translation.
    AnswerAddFiles({"calendar_view.xml", "search_title_bar.xml"}, 1, &offered);
    EXPECT_TRUE(Form->AddResourceFiles(true));
    offered.sort();
    // Every default menu with items is offered, because German had none.
    EXPECT_EQ(offered, DefaultsWithItems(rtAndroid_menu));
    QStringList added = ChildTexts(menu);
    added.sort();
    EXPECT_EQ(added, QStringList({"calendar_view.xml", "search_title_bar.xml"}));
    for (TTransResourceFileNode *file : Files(menu)) {
        // The new files are written into German's menu folder under their tree names.
        EXPECT_EQ(file->ResourceFileName, Res() + "menu-de/" + file->GetTreeText());
        for (const auto &item : file->TransItems())
            EXPECT_EQ(item->TranslateState(), tsNeedBetter);
    }
    // Selecting again refreshes the enabled state. It stays enabled because other menus are still
    // missing.
    Select(menu);
    EXPECT_TRUE(Form->BAddResFile2->isEnabled());

    offered.clear();
    QStringList rest = DefaultsWithItems(rtAndroid_menu);
    rest.removeAll("calendar_view.xml");
    rest.removeAll("search_title_bar.xml");
    // The remaining menus go through the popup-menu command. Afterwards nothing is missing, so the
    // command is disabled.
    AnswerAddFiles(rest, 0, &offered);
    Form->PMAddResourceClick();
    offered.sort();
    EXPECT_EQ(offered, rest);
    Select(menu);
    EXPECT_FALSE(Form->BAddResFile2->isEnabled());
    EXPECT_FALSE(Form->AddResourceFiles(false));
}

TEST_F(LanguagesTest, CancellingTheAddFilesDialogChangesNothing)
{
    OpenSample();
    QTreeWidgetItem *menu = Group(Language("German"), rtAndroid_menu);
    Select(menu);
    const auto before = Snapshot(Project);
    // A row is checked and then BitBtn2, the dialog's cancel, is pressed. The call still returns
    // true, but no file node or file appears.
    ModalDriver::AnswerNextModal([](QWidget *w) {
        auto *dialog = qobject_cast<TFormAddFiles *>(w);
        dialog->CHBFile->item(0)->setCheckState(Qt::Checked);
        dialog->BitBtn2->click();
    });
    EXPECT_TRUE(Form->AddResourceFiles(true));
    EXPECT_EQ(menu->childCount(), 0);
    EXPECT_EQ(Snapshot(Project), before);
}

// ---- Deleting a language

TEST_F(LanguagesTest, DeleteAsksAndRemovesExactlyTheLanguagesTwoFoldersAndItsBranch)
{
    OpenSample();
    // This gives menu-de a file, so German has two folders on disk to remove.
    ASSERT_TRUE(TestSupport::WriteFile(Res() + "menu-de/calendar_view.xml",
                                       TestSupport::ReadFile(Res() + "menu/calendar_view.xml")));
    // Neighbours that merely look alike stay.
    ASSERT_TRUE(TestSupport::WriteFile(Res() + "values-de-rAT/strings.xml", "<resources/>"));
    ASSERT_TRUE(TestSupport::WriteFile(Res() + "values-del/strings.xml", "<resources/>"));
    ASSERT_TRUE(TestSupport::WriteFile(Res() + "values-de.xml", "<resources/>"));
    Reopen();
    QTreeWidgetItem *german = Language("German");
    ASSERT_NE(german, nullptr);
    const int languages = Form->GetRootNode()->childCount();

    // Both No and Cancel must show the question and keep the node and the folder.
    for (auto button : {QMessageBox::No, QMessageBox::Cancel}) {
        Select(german);
        const TMessageBoxRecord record = DeleteAnswering(button);
        EXPECT_TRUE(record.shown);
        EXPECT_EQ(Language("German"), german);
        EXPECT_TRUE(QFileInfo(Res() + "values-de").isDir());
    }

    auto before = Snapshot(Res());
    Select(german);
    ASSERT_TRUE(Form->PMDeleteLanguage->isEnabled());
    const TMessageBoxRecord record = DeleteAnswering(QMessageBox::Yes);
    EXPECT_EQ(record.title, "Delete Language");
    EXPECT_EQ(record.text, "Are You sure to delete resource folders include resource files for language German");
    EXPECT_EQ(record.icon, QMessageBox::Question);
    EXPECT_EQ(record.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);

    EXPECT_EQ(Language("German"), nullptr);
    EXPECT_EQ(Form->GetRootNode()->childCount(), languages - 1);
    const auto after = Snapshot(Res());
    // Each earlier path inside values-de or menu-de must be gone. Every other path must remain
    // with its bytes unchanged.
    for (auto it = before.begin(); it != before.end(); ++it) {
        const bool ownFolder = it.key() == "values-de" || it.key().startsWith("values-de/") ||
                               it.key() == "menu-de" || it.key().startsWith("menu-de/");
        EXPECT_EQ(after.contains(it.key()), !ownFolder) << it.key().toStdString();
        if (!ownFolder)
            EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
    }
    Reopen();
    EXPECT_EQ(Language("German"), nullptr);
}

TEST_F(LanguagesTest, EnterOnTheDeleteQuestionKeepsTheLanguage)
{
    OpenSample();
    QTreeWidgetItem *german = Language("German");
    ASSERT_NE(german, nullptr);
    Select(german);
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // Enter goes where a keyboard sends it: to the box's button that has the focus.
    ModalDriver::AnswerNextModal([&](QWidget *w) {
        auto *box = qobject_cast<QMessageBox *>(w);
        ASSERT_NE(box, nullptr);
        defaultButton = box->standardButton(box->defaultButton());
        QWidget *focus = QApplication::focusWidget();
        QTest::keyClick(focus && box->isAncestorOf(focus) ? focus : box, Qt::Key_Return);
    });
    Form->DeleteLanguage();
    EXPECT_EQ(defaultButton, QMessageBox::No);
    EXPECT_EQ(Language("German"), german);
    EXPECT_TRUE(QFileInfo(Res() + "values-de").isDir());
    EXPECT_TRUE(QFileInfo(Res() + "values-de/strings.xml").isFile());
}

TEST_F(LanguagesTest, DeletingALanguageWhoseFoldersNeverExistedRemovesOnlyItsBranch)
{
    // A language added without cloning has no folders. Deleting it removes only the branch, and
    // the selection falls back to the root.
    OpenSample();
    const auto before = Snapshot(Project);
    AnswerNewLang("Welsh (United Kingdom) (cy-rGB)", false, 0);
    Form->AddLanguage();
    ASSERT_NE(Language("Welsh (United Kingdom)"), nullptr);
    Select(Language("Welsh (United Kingdom)"));
    ModalDriver::AnswerNextMessageBox(QMessageBox::Yes);
    Form->BLangDeleteOnTab->click();
    EXPECT_EQ(Language("Welsh (United Kingdom)"), nullptr);
    EXPECT_EQ(Snapshot(Project), before);
    EXPECT_EQ(Form->TVProject->currentItem(), Form->GetRootNode());
}

TEST_F(LanguagesTest, DeletingTheOnlyLanguageShowsTheWelcomePageAgain)
{
    // A one-language project, so that deleting the language empties the root.
    Project = Work.path() + "/one";
    ASSERT_TRUE(TestSupport::WriteFile(Project + "/AndroidManifest.xml", "<manifest package=\"a.b\"/>"));
    ASSERT_TRUE(TestSupport::WriteFile(Project + "/res/values/strings.xml",
                                       "<resources><string name=\"a\">A</string></resources>"));
    ASSERT_TRUE(TestSupport::WriteFile(Project + "/res/values-de/strings.xml",
                                       "<resources><string name=\"a\">Ah</string></resources>"));
    Reopen();
    ASSERT_EQ(Form->GetRootNode()->childCount(), 1);
    Select(Language("German"));
    ASSERT_EQ(Form->MainPG->currentWidget(), Form->TBLangNode);
    DeleteAnswering(QMessageBox::Yes);
    EXPECT_EQ(Form->GetRootNode()->childCount(), 0);
    EXPECT_EQ(Form->TVProject->currentItem(), Form->GetRootNode());
    // With no languages left, the root page is shown again and adding a language is enabled.
    EXPECT_EQ(Form->MainPG->currentWidget(), Form->TBRoot);
    EXPECT_FALSE(Form->PMDeleteLanguage->isEnabled());
    EXPECT_TRUE(Form->BWellAddLang->isEnabled());
    EXPECT_FALSE(QFileInfo::exists(Project + "/res/values-de"));
    EXPECT_TRUE(QFileInfo(Project + "/res/values/strings.xml").isFile());
}

TEST_F(LanguagesTest, DeletingAMalformedLanguageRecordTouchesNoFolder)
{
    OpenSample();
    const auto before = Snapshot(Project);
    // Records that name no table row: empty, the default folders, a climb out of res.
    for (const char *folder : {"", "values", "values-", "values-../..", "..", "values-de/../../res"}) {
        auto *lang = new TTransLangNode;
        lang->LocaleDesc.LocaleName = "Broken";
        lang->LocaleDesc.ValuesFolderName = folder;
        auto *node = new QTreeWidgetItem(Form->GetRootNode(), QStringList("Broken"));
        SetTreeItemNode(node, lang);
        Select(node);
        DeleteAnswering(QMessageBox::Yes);
        EXPECT_EQ(Language("Broken"), nullptr) << folder;
        EXPECT_EQ(Snapshot(Project), before) << folder;
    }
}

TEST_F(LanguagesTest, DeletingALanguageFolderThatIsALinkKeepsWhatItPointsAt)
{
    OpenSample();
    QTemporaryDir outside;
    ASSERT_TRUE(TestSupport::WriteFile(outside.path() + "/strings.xml", "<resources/>"));
    ASSERT_TRUE(QDir(Res() + "values-de").removeRecursively());
    // values-de becomes a symbolic link to a folder outside the project.
    ASSERT_TRUE(QFile::link(outside.path(), Res() + "values-de"));
    QList<ModalDriver::TMessageBoxRecord> boxes;
    {
        ModalDriver::TMessageBoxAnswerer answerer(QMessageBox::Ok, &boxes);
        Reopen();
    }
    // The file's work file would be written out there: the file is refused, and nothing is written.
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Resource File Error"));
    EXPECT_EQ(QDir(outside.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList{"strings.xml"});
    Select(Language("German"));
    // Deleting removes the link itself but not the folder it points at, so the outside file is
    // still there.
    DeleteAnswering(QMessageBox::Yes);
    EXPECT_FALSE(QFileInfo::exists(Res() + "values-de"));
    EXPECT_TRUE(QFileInfo(outside.path() + "/strings.xml").isFile());
}

// ---- Which languages are offered

TEST_F(LanguagesTest, LangExistsComparesCodeAndVariantExactly)
{
    OpenSample();
    TLocaleDesc d;
    struct Case
    {
        const char *code, *variant;
        bool exists;
    } cases[] = {
        {"de", "", true}, {"DE", "", false}, {"de", "AT", false}, {"pt", "BR", true}, {"pt", "br", false},
        {"sr", "", true}, {"xx", "", false},
    };
    for (const Case &c : cases) {
        d.LocaleCode = c.code;
        d.LocaleVariant = c.variant;
        EXPECT_EQ(Form->LangExists(d), c.exists) << c.code << "-" << c.variant;
    }
}

TEST_F(LanguagesTest, OnceSerbianIsInTheProjectNeitherScriptVariantIsOffered)
{
    OpenSample();
    ASSERT_NE(Language("Serbian"), nullptr);
    // The list is refilled after opening. Serbian with a script and no region is hidden, while
    // Serbian with a region stays.
    FormNewLang->FillList();
    QStringList rows;
    for (int i = 0; i < FormNewLang->LBLanguages->count(); ++i)
        rows << FormNewLang->LBLanguages->item(i)->text();
    for (const char *gone : {"Serbian (sr)", "Serbian (Cyrillic) (sr-r_#Cyrl)", "Serbian (Latin) (sr-r_#Latn)",
                             "German (de)"})
        EXPECT_FALSE(rows.contains(gone)) << gone;
    for (const char *kept : {"Serbian (Latin,Serbia) (sr-rRS_#Latn)", "German (Austria) (de-rAT)"})
        EXPECT_TRUE(rows.contains(kept)) << kept;
    // No row is selected, so OK stays disabled.
    EXPECT_FALSE(FormNewLang->bOK->isEnabled());
}

TEST_F(LanguagesTest, TheSelectLocaleListKeepsEveryLocaleWhateverProjectIsOpen)
{
    // The select dialog is made before the project opens. Its list size does not depend on the
    // project.
    TFormSelectLang select(Form.get());
    OpenSample();
    EXPECT_EQ(select.LBLanguages->count(), 627);
    select.PresetLocaleCode("de");
    EXPECT_EQ(select.GetLocaleCode(""), "de-AT");
}

TEST_F(LanguagesTest, AddLanguageIsEnabledAtTheRootOfAnOpenProjectOnly)
{
    // With no project open, adding a language is disabled.
    Select(Form->GetRootNode());
    EXPECT_FALSE(Form->BWellAddLang->isEnabled());
    EXPECT_FALSE(Form->PMAddLanguage->isEnabled());
    OpenSample();
    Select(Form->GetRootNode());
    EXPECT_TRUE(Form->BWellAddLang->isEnabled());
    EXPECT_TRUE(Form->PMAddLanguage->isEnabled());
    EXPECT_FALSE(Form->PMDeleteLanguage->isEnabled());
    AnswerNewLang("Welsh (United Kingdom) (cy-rGB)", false, 0);
    Form->BWellAddLang->click();
    EXPECT_EQ(Form->TVProject->currentItem(), Language("Welsh (United Kingdom)"));
    // Once the new language is selected, the root's add button no longer applies, and deleting is
    // enabled.
    EXPECT_FALSE(Form->BWellAddLang->isEnabled());
    EXPECT_TRUE(Form->PMDeleteLanguage->isEnabled());
    EXPECT_TRUE(Form->BLangDeleteOnTab->isEnabled());
}

// ---- Language folders in Android's own spellings

// A project of one default string and one default menu, with the given language folders, each holding strings.xml
// with the string translated as "<folder>" (so a file tells which folder it was read from).
class LocaleFoldersTest : public LanguagesTest
{
protected:
    void MakeProject(const QStringList &langFolders)
    {
        // The tiny project replaces the sample, with one default string "a" and one menu item.
        Project = Work.path() + "/tiny";
        ASSERT_TRUE(TestSupport::WriteFile(Project + "/AndroidManifest.xml", "<manifest package=\"a.b\"/>"));
        ASSERT_TRUE(TestSupport::WriteFile(Res() + "values/strings.xml",
                                           "<resources><string name=\"a\">A</string></resources>\n"));
        ASSERT_TRUE(TestSupport::WriteFile(Res() + "menu/main.xml", Menu("Menu")));
        for (const QString &folder : langFolders) {
            // A folder starting with "menu" gets main.xml with the folder name as its title; any
            // other gets strings.xml with the folder name as its text.
            const bool menu = folder.startsWith("menu");
            const QByteArray strings = "<resources><string name=\"a\">" + folder.toUtf8() + "</string></resources>\n";
            ASSERT_TRUE(TestSupport::WriteFile(Res() + folder + (menu ? "/main.xml" : "/strings.xml"),
                                               menu ? Menu(folder) : strings));
        }
        Reopen();
    }
    static QByteArray Menu(const QString &title)
    {
        return "<menu xmlns:android=\"http://schemas.android.com/apk/res/android\"><item android:id=\"@+id/m\" "
               "android:title=\"" + title.toUtf8() + "\"/></menu>\n";
    }
    TTransLangNode *LangOf(QTreeWidgetItem *item) const
    {
        return dynamic_cast<TTransLangNode *>(TGlossmillMainForm::NodeData(item));
    }
    static QStringList FilePaths(QTreeWidgetItem *lang)
    {
        QStringList paths;
        for (tResourceType type : {rtAndroid_values, rtAndroid_menu})
            for (TTransResourceFileNode *file : Files(Group(lang, type)))
                paths << file->ResourceFileName;
        return paths;
    }
    // Every folder under res except the defaults, in QDir's default name order, which the expected
    // lists follow.
    QStringList LanguageFolders() const
    {
        QStringList folders;
        for (const QString &f : QDir(Res()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (f != "values" && f != "menu")
                folders << f;
        return folders;
    }
    void ExpectAaptBuilds()
    {
        bool ok = false;
        const QString output = RunAapt(Res(), LanguageFolders(), ok);
        EXPECT_TRUE(ok) << output.toStdString();
    }
    void SkipWithoutAapt()
    {
        // If aapt is not on the PATH, the test is marked skipped rather than failed.
        if (QStandardPaths::findExecutable("aapt").isEmpty())
            GTEST_SKIP() << "aapt is not installed";
    }
};

struct MadeFoldersCase
{
    // `name` is the test-name suffix. `values` and `menu` are the folder names the form must
    // create.
    const char *name;
    const char *row;     // the new-language dialog's row
    const char *values;  // the folders it makes
    const char *menu;
};

class AddScriptLanguageTest : public LocaleFoldersTest, public ::testing::WithParamInterface<MadeFoldersCase>
{
};

// A row with a script, the POSIX variant or a numeric region gets folders that aapt builds, found again on reopening.
TEST_P(AddScriptLanguageTest, MakesFoldersAaptBuildsAndFindsThemAgain)
{
    const MadeFoldersCase c = GetParam();
    MakeProject({});
    AnswerNewLang(QString::fromUtf8(c.row), true, 1);
    Form->AddLanguage();
    // Menu folders sort before values folders by name.
    EXPECT_EQ(LanguageFolders(), (QStringList{c.menu, c.values}));
    QTreeWidgetItem *lang = Form->GetRootNode()->child(0);
    ASSERT_NE(lang, nullptr);
    EXPECT_EQ(FilePaths(lang), (QStringList{Res() + c.values + "/strings.xml", Res() + c.menu + "/main.xml"}));
    Select(lang);
    EXPECT_EQ(Form->LBValuesFolderName->text(), Res() + c.values);
    EXPECT_EQ(Form->LBMenuFolderName->text(), Res() + c.menu);

    Reopen();
    ASSERT_EQ(Form->GetRootNode()->childCount(), 1);
    lang = Form->GetRootNode()->child(0);
    // mid(7) drops "values-". For example, "values-zh-rCN_#Hans" gives "zh-rCN_#Hans", which
    // rebuilds the dialog's row text from the node.
    EXPECT_EQ(lang->text(0) + " (" + LangOf(lang)->LocaleDesc.ValuesFolderName.mid(7) + ")", QString::fromUtf8(c.row));
    EXPECT_EQ(FilePaths(lang), (QStringList{Res() + c.values + "/strings.xml", Res() + c.menu + "/main.xml"}));
    SkipWithoutAapt();
    ExpectAaptBuilds();
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AddScriptLanguageTest,
    ::testing::Values(
        MadeFoldersCase{"ScriptAndRegion", "Chinese (Simplified Han,China) (zh-rCN_#Hans)", "values-b+zh+Hans+CN",
                        "menu-b+zh+Hans+CN"},
        MadeFoldersCase{"ScriptWithoutRegion", "Serbian (Latin) (sr-r_#Latn)", "values-b+sr+Latn", "menu-b+sr+Latn"},
        MadeFoldersCase{"Posix", "English (United States,Computer) (en-rUS_POSIX)", "values-b+en+US+posix",
                        "menu-b+en+US+posix"},
        MadeFoldersCase{"NumericRegion", "Spanish (Latin America) (es-r419)", "values-b+es+419", "menu-b+es+419"},
        MadeFoldersCase{"PlainRegion", "Portuguese (Brazil) (pt-rBR)", "values-pt-rBR", "menu-pt-rBR"}),
    [](const auto &info) { return std::string(info.param.name); });

// Folders in the spellings real projects use are their rows' languages, each once, read and saved where they are.
TEST_F(LocaleFoldersTest, RealSpellingsShowTheirLanguagesOnceAndSaveInTheSameFolders)
{
    // values-night, values-v29, values-zh-rCN-night and values-ast yield no language. values-he
    // and values-iw are both Hebrew, but the tree shows Hebrew only once.
    MakeProject({"values-zh-rCN", "values-zh-rTW", "values-he", "values-b+sr+Latn", "values-iw", "menu-he",
                 "values-ast", "values-night", "values-v29", "values-zh-rCN-night", "values-ZH-RHK"});
    EXPECT_EQ(ChildTexts(Form->GetRootNode()),
              (QStringList{"Hebrew", "Serbian (Latin)", "Chinese (Simplified Han,China)",
                           "Chinese (Traditional Han,Hong Kong)", "Chinese (Traditional Han,Taiwan)"}));
    const std::pair<const char *, QStringList> files[] = {
        // the table's own spelling wins over the other code; the menu has only the one folder
        {"Hebrew", {"values-iw/strings.xml", "menu-he/main.xml"}},
        {"Serbian (Latin)", {"values-b+sr+Latn/strings.xml"}},
        {"Chinese (Simplified Han,China)", {"values-zh-rCN/strings.xml"}},
        {"Chinese (Traditional Han,Hong Kong)", {"values-ZH-RHK/strings.xml"}},
        {"Chinese (Traditional Han,Taiwan)", {"values-zh-rTW/strings.xml"}},
    };
    // The work files that opening wrote go at the save.
    auto before = Snapshot(Res());
    // Work files are dropped from the snapshot because saving removes them.
    before.removeIf([](const auto &entry) { return entry.key().endsWith(".tmp"); });
    for (const auto &[name, paths] : files) {
        QTreeWidgetItem *lang = Language(name);
        ASSERT_NE(lang, nullptr) << name;
        QStringList expected;
        for (const QString &p : paths)
            expected << Res() + p;
        EXPECT_EQ(FilePaths(lang), expected) << name;
        for (tResourceType type : {rtAndroid_values, rtAndroid_menu})
            for (TTransResourceFileNode *file : Files(Group(lang, type))) {
                const QString folder = QFileInfo(file->ResourceFileName).dir().dirName();
                // Each first item reads back as its folder's name, which proves which folder the
                // file came from. It is then changed so the save writes it.
                EXPECT_EQ(file->TransItems().front()->TranslateValue(), folder);
                file->TransItems().front()->setTranslateValue(folder + " saved");
            }
    }
    ASSERT_TRUE(Form->SaveAll());

    // Every file went back to its own folder; nothing else was written.
    const auto after = Snapshot(Res());
    EXPECT_EQ(Keys(after), Keys(before));
    for (const QString &k : Keys(before)) {
        // Only the six shown files may change, each gaining "<folder> saved". Every other file
        // keeps its bytes.
        const bool shown = k == "values-iw/strings.xml" || k == "menu-he/main.xml" ||
                           k == "values-b+sr+Latn/strings.xml" || k == "values-zh-rCN/strings.xml" ||
                           k == "values-ZH-RHK/strings.xml" || k == "values-zh-rTW/strings.xml";
        if (shown)
            EXPECT_TRUE(after.value(k).contains(QFileInfo(k).dir().path().toUtf8() + " saved")) << k.toStdString();
        else
            EXPECT_EQ(after.value(k), before.value(k)) << k.toStdString();
    }
    Reopen();
    EXPECT_EQ(FilePaths(Language("Chinese (Simplified Han,China)")), QStringList{Res() + "values-zh-rCN/strings.xml"});
    SkipWithoutAapt();
    ExpectAaptBuilds();
}

// The Android spelling of a language and the form Glossmill makes are one language; the table's spelling leads.
TEST_F(LocaleFoldersTest, OfTwoFoldersOfOneLanguageTheBestSpelledIsUsed)
{
    // Each case lists two folders of one language and the one whose file the tree uses.
    struct Case
    {
        QStringList folders;
        const char *language, *used;
    } cases[] = {
        {{"values-zh-rCN", "values-b+zh+Hans+CN"}, "Chinese (Simplified Han,China)", "values-b+zh+Hans+CN"},
        {{"values-b+zh+Hans+CN", "values-zh-rCN_#Hans"}, "Chinese (Simplified Han,China)", "values-zh-rCN_#Hans"},
        {{"values-he", "values-b+iw"}, "Hebrew", "values-b+iw"},
        {{"values-in", "values-id"}, "Indonesian", "values-in"},
    };
    for (const Case &c : cases) {
        MakeProject(c.folders);
        EXPECT_EQ(ChildTexts(Form->GetRootNode()), QStringList{c.language}) << c.used;
        EXPECT_EQ(FilePaths(Form->GetRootNode()->child(0)), QStringList{Res() + c.used + "/strings.xml"});
        Form->CloseProject();
        ASSERT_TRUE(QDir(Project).removeRecursively());
    }
}

// A language found in an Android spelling is not offered again, and its missing files go into its own folder, or
// into one of the same spelling for the other type.
TEST_F(LocaleFoldersTest, ALanguageFoundInAnotherSpellingExistsAndTakesItsFilesWhereItIs)
{
    // Removing the file leaves values-b+sr+Latn empty, yet reopening still gives Serbian (Latin)
    // that folder.
    MakeProject({"values-he", "menu-zh-rCN", "values-b+sr+Latn"});
    ASSERT_TRUE(QFile::remove(Res() + "values-b+sr+Latn/strings.xml"));
    Reopen();
    FormNewLang->FillList();
    QStringList rows;
    for (int i = 0; i < FormNewLang->LBLanguages->count(); ++i)
        rows << FormNewLang->LBLanguages->item(i)->text();
    // Each language is looked up by its table spelling, which differs from the folder on disk. It
    // must count as existing and must not be offered.
    for (const char *folder : {"values-iw", "values-zh-rCN_#Hans", "values-sr-r_#Latn"}) {
        const TLocaleDesc &row = LocaleTable(FindLocaleByValuesFolder(folder));
        EXPECT_TRUE(Form->LangExists(row)) << folder;
        EXPECT_FALSE(rows.contains(row.LocaleName + " (" + row.ValuesFolderName.mid(7) + ")")) << folder;
    }
    EXPECT_TRUE(rows.contains("Chinese (Traditional Han,Taiwan) (zh-rTW_#Hant)"));

    const std::pair<const char *, QStringList> cases[] = {
        {"Hebrew", {"values-he/strings.xml", "menu-he/main.xml"}},
        {"Chinese (Simplified Han,China)", {"values-zh-rCN/strings.xml", "menu-zh-rCN/main.xml"}},
        {"Serbian (Latin)", {"values-b+sr+Latn/strings.xml", "menu-b+sr+Latn/main.xml"}},
    };
    for (const auto &[name, paths] : cases) {
        QTreeWidgetItem *lang = Language(name);
        ASSERT_NE(lang, nullptr) << name;
        for (tResourceType type : {rtAndroid_values, rtAndroid_menu}) {
            Select(Group(lang, type));
            // A group with nothing missing is skipped; otherwise the missing file is added through
            // the dialog.
            if (!Form->AddResourceFiles(false))
                continue;
            QStringList offered;
            AnswerAddFiles({"strings.xml", "main.xml"}, 0, &offered);
            EXPECT_TRUE(Form->AddResourceFiles(true)) << name;
        }
        QStringList expected;
        for (const QString &p : paths)
            expected << Res() + p;
        EXPECT_EQ(FilePaths(lang), expected) << name;
    }
    // The new menu folders copy the spelling of the language's values folder, and vice versa,
    // instead of the table's spelling.
    EXPECT_EQ(LanguageFolders(), (QStringList{"menu-b+sr+Latn", "menu-he", "menu-zh-rCN", "values-b+sr+Latn",
                                              "values-he", "values-zh-rCN"}));
    Reopen();
    for (const auto &[name, paths] : cases)
        EXPECT_EQ(FilePaths(Language(name)).size(), paths.size()) << name;
    SkipWithoutAapt();
    ExpectAaptBuilds();
}

// Deleting a language removes every folder of its row, also one that the tree does not show.
TEST_F(LocaleFoldersTest, DeleteRemovesEveryFolderOfTheLanguage)
{
    // Hebrew has both values-he and values-iw, and the Chinese row has both values-zh-rCN and
    // values-b+zh+Hans+CN. Israel and Taiwan are other rows.
    MakeProject({"values-he", "values-iw", "menu-he", "values-iw-rIL", "values-zh-rCN", "values-b+zh+Hans+CN",
                 "values-zh-rTW"});
    const auto before = Snapshot(Res());
    for (const char *name : {"Hebrew", "Chinese (Simplified Han,China)"}) {
        Select(Language(name));
        DeleteAnswering(QMessageBox::Yes);
        EXPECT_EQ(Language(name), nullptr);
    }
    EXPECT_EQ(LanguageFolders(), (QStringList{"values-iw-rIL", "values-zh-rTW"}));
    // Files that remain keep their bytes.
    for (const QString &k : Keys(Snapshot(Res())))
        EXPECT_EQ(Snapshot(Res()).value(k), before.value(k)) << k.toStdString();
    Reopen();
    EXPECT_EQ(ChildTexts(Form->GetRootNode()), (QStringList{"Hebrew (Israel)", "Chinese (Traditional Han,Taiwan)"}));
}

} // namespace
