/*
 * Drives the main form through opening, browsing, saving and closing resource projects, and checks
 * the project tree, the pages, the buttons and the message boxes that result. The fixture builds
 * each project under a temporary folder: the sample written anew, a copy of a corpus project, the
 * bundled example, or a small project written file by file. It then opens the project while an
 * answerer records every box shown and reads the tree back through ChildTexts, Child and
 * TreeSummary. A parameterised check compares the languages shown with ExpectedLanguages, which it
 * derives from the locale table. Other tests cover the pages chosen by the selection, broken
 * files, folder naming rules and prompts about unsaved changes.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCommandLinkButton>
#include <QPushButton>
#include <QDirIterator>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include "Glossmill_LocaleConst.h"
#include "Glossmill_MainForm.h"
#include "Glossmill_types.h"
#include "ModalDriver.h"
#include "SampleProject.h"
#include "TIniFile.h"
#include "TTranslateItem.h"
#include "TestSupport.h"
#include "WorkbenchTestHome.h"

using ModalDriver::TMessageBoxRecord;

namespace {

// Column-0 texts of the node's direct children, in tree order; a childless node gives an empty
// list, and node must not be null.
QStringList ChildTexts(const QTreeWidgetItem *node)
{
    QStringList texts;
    for (int i = 0; i < node->childCount(); ++i)
        texts << node->child(i)->text(0);
    return texts;
}

// First direct child whose column-0 text equals text exactly, or null when there is none; a null
// node also gives null, so lookups such as Child(Language(x), "values") can chain through a
// missing language.
QTreeWidgetItem *Child(QTreeWidgetItem *node, const QString &text)
{
    for (int i = 0; node && i < node->childCount(); ++i)
        if (node->child(i)->text(0) == text)
            return node->child(i);
    return nullptr;
}

// Titles of the visible tabs only, in tab order, because a selection switches pages by hiding the
// others rather than removing them.
QStringList VisibleTabs(const QTabWidget *pg)
{
    QStringList tabs;
    for (int i = 0; i < pg->count(); ++i)
        if (pg->isTabVisible(i))
            tabs << pg->tabText(i);
    return tabs;
}

// Files that opening left behind in the project: work and backup files.
QStringList LeftOvers(const QString &project)
{
    QStringList found;
    // QDir::Hidden makes dot-files count too, and Subdirectories walks into the res folders, where
    // the resource files live.
    QDirIterator it(project, {"*.tmp", "*.bck"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

// Each test gets a fresh home, a temporary work folder and a new main form. Members are destroyed
// in reverse order of declaration, so the form goes before the work folder and the home it may
// still use.
class OpenProjectTest : public ::testing::Test
{
protected:
    TTestHome Home;
    QTemporaryDir Work;
    std::unique_ptr<TGlossmillMainForm> Form = std::make_unique<TGlossmillMainForm>();

    // A copy of the corpus project of that name.
    QString CopyOf(const QString &corpus)
    {
        const QString to = Work.path() + "/" + corpus;
        // EXPECT rather than ASSERT, so a failed copy is reported and the path is still returned
        // for the test to go on with.
        EXPECT_TRUE(TestSupport::CopyTree(TestSupport::CorpusDir() + "/" + corpus, to));
        return to;
    }
    // The sample project, written anew under `name`.
    QString Sample(const QString &name = QStringLiteral("sample"))
    {
        const QString to = Work.path() + "/" + name;
        EXPECT_TRUE(SampleProject::Write(to));
        return to;
    }
    // A second project of another package: the example that comes with the program.
    QString Example()
    {
        const QString to = Work.path() + "/example";
        // GLOSSMILL_SOURCE_DIR joins the literal at compile time through string literal
        // concatenation.
        EXPECT_TRUE(TestSupport::CopyTree(QStringLiteral(GLOSSMILL_SOURCE_DIR "/examples/VorelGlossmill_ExampleApp"), to));
        return to;
    }
    // Writes content to project/file and returns that full path, so tests can compare it with the
    // path a message box names.
    QString Write(const QString &project, const QString &file, const QByteArray &content)
    {
        EXPECT_TRUE(TestSupport::WriteFile(project + "/" + file, content));
        return project + "/" + file;
    }
    // The answerer is given Ok and the list to fill, and it lives only for the OpenProject call,
    // so boxes shown later are not recorded here.
    QList<TMessageBoxRecord> OpenCollectingBoxes(const QString &folder)
    {
        QList<TMessageBoxRecord> boxes;
        ModalDriver::TMessageBoxAnswerer answerer(QMessageBox::Ok, &boxes);
        Form->OpenProject(folder);
        return boxes;
    }
    // Top item of the project tree; language items are its children, each with a "values" and a
    // "menu" group below.
    QTreeWidgetItem *Root() const { return Form->GetRootNode(); }
    // Language item by its display name, for example "German"; null when the project has no such
    // language.
    QTreeWidgetItem *Language(const QString &name) const { return Child(Root(), name); }

    // A small project: the manifest, then each file as a strings file or, in a menu folder, a menu file.
    void WriteSmallProject(const QString &project, const QStringList &files)
    {
        // The manifest's package attribute is what the small-project tests expect in PackageName.
        Write(project, "AndroidManifest.xml", "<manifest package=\"com.example.small\"/>");
        // A path that contains "menu" anywhere, such as "res/menu-de/main.xml", gets menu content
        // and every other path gets strings content. The check is case-sensitive, so
        // "res/VALUES-FR/strings.xml" gets strings.
        for (const QString &f : files)
            Write(project, f,
                  f.contains("menu") ? "<menu xmlns:android=\"http://schemas.android.com/apk/res/android\">"
                                       "<item android:id=\"@+id/a\" android:title=\"Open\"/></menu>"
                                     : "<resources><string name=\"hello\">Hello</string></resources>");
    }
    // Exactly the one box that tells of a resource file that could not be read.
    static void ExpectResourceFileError(const QList<TMessageBoxRecord> &boxes, const QString &path)
    {
        // ASSERT so that boxes[0] below is never read from an empty list; in a void helper it
        // returns from the helper only.
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].title, QStringLiteral("Resource File Error"));
        // The text ends in the full file path, so callers pass the path that Write returned.
        EXPECT_EQ(boxes[0].text, QStringLiteral("Can't parse/open/recreate file ") + path);
        EXPECT_EQ(boxes[0].icon, QMessageBox::Critical);
        EXPECT_EQ(boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
    // Each language as "name: values files | menu files", with "-" for a missing group.
    QStringList TreeSummary() const
    {
        // One entry per language in tree order. A group node that exists but holds no files gives
        // an empty part, as in "German:  | main.xml" with two spaces; "-" appears only when the
        // group node itself is absent.
        QStringList tree;
        for (int i = 0; i < Root()->childCount(); ++i) {
            QTreeWidgetItem *lang = Root()->child(i);
            QTreeWidgetItem *values = Child(lang, "values");
            QTreeWidgetItem *menus = Child(lang, "menu");
            tree << lang->text(0) + ": " + (values ? ChildTexts(values).join(",") : "-") + " | " +
                        (menus ? ChildTexts(menus).join(",") : "-");
        }
        return tree;
    }
};

// The languages opening must show, by the rule: a qualifier after "values-" or "menu-" that names a row of the
// locale table as Android reads it, each row once, in ascending order of the row's own qualifier.
QStringList ExpectedLanguages(const QString &res)
{
    QStringList qualifiers;
    for (const QString &folder : QDir(res).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        // For "values-de-rAT" dash is 6, kind is "values" and the qualifier is "de-rAT". A folder
        // without a dash, such as the default "values", gives -1 and is skipped just below.
        const int dash = folder.indexOf('-');
        const QString kind = folder.left(dash).toLower();
        if (dash < 0 || (kind != "values" && kind != "menu"))
            continue;
        // Only a row above 0 counts as a language; any other result skips the folder.
        const int row = FindLocaleByQualifier(folder.mid(dash + 1));
        // q comes from the table's own folder name and not from the name on disk, so "values-de"
        // and "menu-de" give the same "de", and "VALUES-FR" and "values-fr" give the same "fr".
        // mid(7) drops "values-", so "values-pt-rBR" becomes "pt-rbr".
        const QString q = LocaleTable(row).ValuesFolderName.mid(7).toLower();
        if (row > 0 && !qualifiers.contains(q))
            qualifiers << q;
    }
    // Sorting by qualifier rather than by display name puts "de" before "en-rus" before "fr",
    // which is why "English (United States)" comes before "French" in the small-project cases.
    std::sort(qualifiers.begin(), qualifiers.end());
    QStringList names;
    for (const QString &q : qualifiers)
        names << LocaleTable(FindLocaleByValuesFolder("values-" + q)).LocaleName;
    return names;
}

// One project to open: the folder name (also used as the test name), the package its manifest must
// yield, the languages that must appear, and folders that exist on disk but must not become
// languages.
struct TProjectCase
{
    const char *project;
    const char *package;
    QStringList present;  // languages that must be there
    QStringList absentFolders; // language-looking folders that make no language
};

// gtest prints parameters with this; printing only the project name keeps failure messages short.
void PrintTo(const TProjectCase &c, std::ostream *os)
{
    *os << c.project;
}

// Holds the shared body of the check; SampleOpen and CorpusOpen differ only in how they produce
// the project folder.
class ProjectOpen : public OpenProjectTest, public ::testing::WithParamInterface<TProjectCase>
{
protected:
    void TreeHasTheLanguagesWithValuesAndMenuNodesAndTheirFiles(const QString &project);
};

void ProjectOpen::TreeHasTheLanguagesWithValuesAndMenuNodesAndTheirFiles(const QString &project)
{
    const TProjectCase &c = GetParam();
    const QList<TMessageBoxRecord> boxes = OpenCollectingBoxes(project);
    // value(0) gives a default record when the list is empty, so the message can be built whether
    // or not a box was shown.
    EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).text.toStdString();
    // ASSERT because everything after it needs the project to have loaded.
    ASSERT_EQ(Form->PackageName, QString::fromLatin1(c.package));
    EXPECT_EQ(Root()->text(0), QStringLiteral("Localization of ") + c.package);
    // Icon indices used by the tree: 0 for the root, 1 for a language, 2 for a values group, 3 for
    // a menu group and 4 for a file.
    EXPECT_EQ(TreeItemImageIndex(Root()), 0);

    QStringList languages = ChildTexts(Root());
    // Exact list equality checks both which languages appear and their order; the present list
    // then names languages that must be among them.
    EXPECT_EQ(languages, ExpectedLanguages(project + "/res"));
    for (const QString &name : c.present)
        EXPECT_TRUE(languages.contains(name)) << name.toStdString();
    for (const QString &folder : c.absentFolders) {
        ASSERT_TRUE(QDir(project + "/res/" + folder).exists()) << folder.toStdString();
        // Maps a menu folder to its values form, for example "menu-sw600dp-land" to
        // "values-sw600dp-land", so it can be compared with every language's values folder name,
        // case ignored.
        const QString asValues = "values-" + folder.mid(folder.indexOf('-') + 1);
        for (int i = 0; i < Root()->childCount(); ++i)
            EXPECT_NE(dynamic_cast<TTransLangNode *>(NodeOfTreeItem(Root()->child(i)))->LocaleDesc.ValuesFolderName.toLower(),
                      asValues.toLower())
                << folder.toStdString();
    }
    // The set loses duplicates, so the sizes match only when no language name occurs twice.
    EXPECT_EQ(languages.size(), QSet<QString>(languages.begin(), languages.end()).size()) << "each language once";

    for (int i = 0; i < Root()->childCount(); ++i) {
        QTreeWidgetItem *lang = Root()->child(i);
        auto *langNode = dynamic_cast<TTransLangNode *>(NodeOfTreeItem(lang));
        ASSERT_NE(langNode, nullptr);
        EXPECT_EQ(TreeItemImageIndex(lang), 1);
        // Both groups must be present, values first and menu second, even when a group ends up
        // with no files.
        ASSERT_EQ(ChildTexts(lang), (QStringList{"values", "menu"})) << lang->text(0).toStdString();
        EXPECT_EQ(TreeItemImageIndex(lang->child(0)), 2);
        EXPECT_EQ(TreeItemImageIndex(lang->child(1)), 3);
        const QString valuesFolder = project + "/res/" + langNode->ValuesFolder;
        // An empty ValuesFolder means the language has no values folder. Only strings.xml is
        // expected in the values group, whatever else the folder holds.
        const bool hasStrings = !langNode->ValuesFolder.isEmpty() && QFile::exists(valuesFolder + "/strings.xml");
        const QStringList expectedFiles = hasStrings ? QStringList{"strings.xml"} : QStringList{};
        EXPECT_EQ(ChildTexts(lang->child(0)), expectedFiles) << lang->text(0).toStdString();
        for (int f = 0; f < lang->child(0)->childCount(); ++f) {
            auto *file = dynamic_cast<TTransResourceFileNode_Value *>(NodeOfTreeItem(lang->child(0)->child(f)));
            ASSERT_NE(file, nullptr);
            EXPECT_EQ(file->ResourceFileName, valuesFolder + "/strings.xml");
            EXPECT_EQ(file->LocaleDesc.ValuesFolderName, langNode->LocaleDesc.ValuesFolderName);
            // Each file node is tied to the first base values file and shares the form's list view
            // LV.
            EXPECT_EQ(file->BaseTemplate(), Form->BaseResourceFileValues.front().get());
            EXPECT_EQ(file->LV, Form->LV);
            EXPECT_EQ(TreeItemImageIndex(lang->child(0)->child(f)), 4);
        }
    }
    // After opening, the root, the first language and its values group are expanded, while the
    // second language is not.
    EXPECT_TRUE(Root()->isExpanded());
    // ASSERT before child(0) is reached; child(1) below also needs a second language, which every
    // case listed has.
    ASSERT_GT(Root()->childCount(), 0);
    EXPECT_TRUE(Root()->child(0)->isExpanded());
    EXPECT_TRUE(Root()->child(0)->child(0)->isExpanded());
    EXPECT_FALSE(Root()->child(1)->isExpanded());
    EXPECT_EQ(Form->TVProject->currentItem(), Root());
    // Opening puts the project path, with a trailing slash, first in the reopen list of the
    // settings file.
    EXPECT_EQ(TIniFile(GetIniFileName()).ReadString("reopen", "item0", ""), project + "/");

    // Nothing was changed, so closing needs no answer; it must empty the tree and both lists of
    // base files.
    EXPECT_TRUE(Form->CloseProject());
    EXPECT_EQ(Root()->childCount(), 0);
    EXPECT_TRUE(Form->BaseResourceFileValues.empty());
    EXPECT_TRUE(Form->BaseResourceFileMenus.empty());
    // LeftOvers runs a second time only to build the message.
    EXPECT_TRUE(LeftOvers(project).isEmpty()) << LeftOvers(project).join(", ").toStdString();
}

// A separate fixture for the sample, so that it gets its own instantiation and name prefix.
class SampleOpen : public ProjectOpen
{
};

TEST_P(SampleOpen, TreeHasTheLanguagesWithValuesAndMenuNodesAndTheirFiles)
{
    TreeHasTheLanguagesWithValuesAndMenuNodesAndTheirFiles(Sample());
}

// The name generator uses the project field, so the test appears as
// "Sample/SampleOpen....../sample".
INSTANTIATE_TEST_SUITE_P(
    Sample, SampleOpen,
    ::testing::Values(TProjectCase{"sample", "org.example.calendar",
                                   {"Afrikaans", "German", "Hebrew", "Indonesian", "English (United Kingdom)",
                                    "Portuguese (Brazil)", "Bengali (Bangladesh)", "Portuguese (Portugal)", "Filipino"},
                                   {"values-v29", "values-land", "menu-land", "menu-sw600dp-land"}}),
    [](const ::testing::TestParamInfo<TProjectCase> &info) { return std::string(info.param.project); });

// A separate fixture for the corpus projects, which are copied in rather than written.
class CorpusOpen : public ProjectOpen
{
};

TEST_P(CorpusOpen, TreeHasTheLanguagesWithValuesAndMenuNodesAndTheirFiles)
{
    GLOSSMILL_REQUIRE_CORPUS();
    TreeHasTheLanguagesWithValuesAndMenuNodesAndTheirFiles(CopyOf(GetParam().project));
}

// Each absentFolders entry, such as "values-kab" or "menu-sw600dp-land", must exist in the copied
// project yet give no language.
INSTANTIATE_TEST_SUITE_P(
    Corpus, CorpusOpen,
    ::testing::Values(TProjectCase{"etar", "ws.xsoh.etar",
                                  {"Afrikaans", "German", "Hebrew", "Indonesian", "English (United Kingdom)",
                                   "Portuguese (Brazil)", "Bengali (Bangladesh)", "Portuguese (Portugal)",
                                   "Chinese (Simplified Han,China)", "Chinese (Traditional Han,Taiwan)"},
                                  {"values-v29", "values-kab", "values-qpv", "values-kk", "menu-sw600dp-land"}},
                      TProjectCase{"fdroidclient", "org.fdroid",
                                  {"Afrikaans", "Filipino", "German", "Dutch (Belgium)", "Portuguese (Portugal)",
                                   "Hebrew", "Indonesian", "Punjabi (Arabic,Pakistan)",
                                   "Chinese (Simplified Han,China)", "Chinese (Traditional Han,Hong Kong)",
                                   "Chinese (Traditional Han,Taiwan)"},
                                  {"values-b+hi+Latn", "values-ast", "values-yue"}}),
    [](const ::testing::TestParamInfo<TProjectCase> &info) { return std::string(info.param.project); });

TEST_F(OpenProjectTest, SelectingNodesShowsTheirPageAndAFileItsItemsUnderTheCheckedFilter)
{
    const QString project = Sample();
    Form->OpenProject(project);
    QTreeWidgetItem *german = Language("German");
    ASSERT_NE(german, nullptr);

    Form->TVProject->setCurrentItem(german);
    // A language node shows only the Language page, with its code and its values and menu folder
    // paths under project/res.
    EXPECT_EQ(VisibleTabs(Form->MainPG), QStringList{"Language"});
    EXPECT_EQ(Form->LBLocaleCode->text(), QStringLiteral("de"));
    EXPECT_EQ(Form->LBValuesFolderName->text(), project + "/res/values-de");
    EXPECT_EQ(Form->LBMenuFolderName->text(), project + "/res/menu-de");
    EXPECT_TRUE(Form->BLangDeleteOnTab->isEnabled());
    EXPECT_TRUE(Form->PMDeleteLanguage->isEnabled());

    // child(1) is the menu group and child(0) the values group; each group selection shows the
    // Resource Type page and the matching image.
    Form->TVProject->setCurrentItem(german->child(1));
    EXPECT_EQ(VisibleTabs(Form->MainPG), QStringList{"Resource Type"});
    EXPECT_EQ(Form->LBREsTypeInfo->text(), QStringLiteral("Menus"));
    EXPECT_FALSE(Form->IMMenu->isHidden());
    EXPECT_TRUE(Form->IMString->isHidden());
    Form->TVProject->setCurrentItem(german->child(0));
    EXPECT_EQ(Form->LBREsTypeInfo->text(), QStringLiteral("Values (strings)"));
    EXPECT_TRUE(Form->IMMenu->isHidden());
    EXPECT_FALSE(Form->IMString->isHidden());
    // Deleting a language is offered only while a language node is selected.
    EXPECT_FALSE(Form->PMDeleteLanguage->isEnabled());

    QTreeWidgetItem *strings = german->child(0)->child(0);
    auto *file = dynamic_cast<TTransResourceFileNode *>(NodeOfTreeItem(strings));
    ASSERT_NE(file, nullptr);
    Form->TVProject->setCurrentItem(strings);
    EXPECT_EQ(VisibleTabs(Form->MainPG), QStringList{"Resource Items"});
    EXPECT_EQ(Form->MainPG->currentWidget(), Form->TBTranslationGrid);
    // withDefault counts items whose base value is not empty; with the filter at tsUnknown the
    // list shows exactly one row per such item.
    int withDefault = 0;
    for (const auto &item : file->TransItems()) {
        withDefault += !item->FBaseValue.isEmpty();
        EXPECT_TRUE(item->EnableUndoMode);
    }
    EXPECT_GT(withDefault, 100);
    EXPECT_EQ(Form->LV->topLevelItemCount(), withDefault);
    EXPECT_EQ(file->ActiveFilter(), tsUnknown);
    EXPECT_NE(ItemOfRow(Form->LV->topLevelItem(0)), nullptr);
    // The mark button needs a current row; SetControls is called by hand to refresh button states
    // after the row is set.
    EXPECT_FALSE(Form->BMarkAs->isEnabled()) << "no row selected yet";
    Form->LV->setCurrentItem(Form->LV->topLevelItem(0));
    Form->SetControls();
    EXPECT_TRUE(Form->BMarkAs->isEnabled());
    EXPECT_TRUE(Form->BLoadTrans->isEnabled());

    // The filter is the window's: the checked entry of the popup decides, whatever the file had before.
    Form->PMFilterAll->setChecked(false);
    Form->PMFilterNeedbeter->setChecked(true);
    // Sets the file's own filter to something else, to show that the checked popup entry overrides
    // it.
    file->setActiveFilter(tsDontTranslate);
    // Selecting the group and then the file again reloads the file's page under the checked
    // filter.
    Form->TVProject->setCurrentItem(german->child(0));
    Form->TVProject->setCurrentItem(strings);
    EXPECT_EQ(file->ActiveFilter(), tsNeedBetter);
    // Every row shown must then be in the tsNeedBetter state.
    for (int i = 0; i < Form->LV->topLevelItemCount(); ++i)
        EXPECT_EQ(ItemOfRow(Form->LV->topLevelItem(i))->TranslateState(), tsNeedBetter);

    Form->TVProject->setCurrentItem(Root());
    // The root shows the welcome page, whose tab title is spelled "Wecome Page".
    EXPECT_EQ(VisibleTabs(Form->MainPG), QStringList{"Wecome Page"});
}

TEST_F(OpenProjectTest, MalformedLanguageFileShowsOneBoxAndTheOthersLoad)
{
    const QString project = Sample();
    // The string element lacks its closing tag, so the German strings file cannot be parsed.
    const QString broken = Write(project, "res/values-de/strings.xml", "<resources><string name=\"a\">x</resources>");
    // Exactly one error box, naming the broken file's path.
    ExpectResourceFileError(OpenCollectingBoxes(project), broken);
    ASSERT_NE(Language("German"), nullptr);
    // German keeps its values group but with no file in it, while French loads normally.
    EXPECT_EQ(Language("German")->child(0)->childCount(), 0);
    EXPECT_EQ(ChildTexts(Language("French")->child(0)), QStringList{"strings.xml"});
    EXPECT_EQ(Form->PackageName, SampleProject::Package());
    // Opening must leave the broken file on disk byte for byte as it was.
    EXPECT_EQ(TestSupport::ReadFile(broken), QByteArray("<resources><string name=\"a\">x</resources>"));
}

TEST_F(OpenProjectTest, AnUnreadableDefaultFileShowsOneBoxAndTheRestOfTheProjectOpens)
{
    const struct
    {
        const char *name;
        const char *broken; // the default file cut short
        QStringList tree;   // language: values files | menu files; "-" for a missing group
    } cases[] = {
        {"the default strings file", "res/values/strings.xml", {"German: - | main.xml,more.xml"}},
        {"a default menu file", "res/menu/more.xml", {"German: strings.xml | main.xml"}},
    };
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own folder, cut0 and cut1, since all of them share the work folder
        // and the form.
        const QString project = Work.path() + QStringLiteral("/cut%1").arg(n++);
        WriteSmallProject(project, {"res/values/strings.xml", "res/menu/main.xml", "res/menu/more.xml",
                                    "res/values-de/strings.xml", "res/menu-de/main.xml", "res/menu-de/more.xml"});
        const QByteArray whole = TestSupport::ReadFile(project + "/" + c.broken);
        // Keeps the first half of the default file; a 60-byte file, for example, is cut to its
        // first 30 bytes.
        const QString broken = Write(project, c.broken, whole.left(whole.size() / 2));

        ExpectResourceFileError(OpenCollectingBoxes(project), broken);
        EXPECT_EQ(Form->PackageName, QStringLiteral("com.example.small"));
        // With the default strings file cut, German shows no values group at all; with the default
        // more.xml cut, German's menu group lists only main.xml. Language files follow the default
        // files that loaded.
        EXPECT_EQ(TreeSummary(), c.tree);
        // The cut file is left as written.
        EXPECT_EQ(TestSupport::ReadFile(broken), whole.left(whole.size() / 2));
    }
}

TEST_F(OpenProjectTest, SmallProjectsFollowTheFolderRules)
{
    // Cases show that values-land and values-night give no language, that arrays.xml is not
    // listed, that folder case is ignored, that a group is absent without its default files, that
    // no default files means no languages, and that de and de-rAT are two languages while German
    // appears once.
    struct TCase
    {
        const char *name;
        QStringList files;
        QStringList tree; // language: values files | menu files; "-" for a missing group
    } cases[] = {
        {"both types, one language each way",
         {"res/values/strings.xml", "res/menu/main.xml", "res/values-fr/strings.xml", "res/menu-de/main.xml",
          "res/values-fr/arrays.xml", "res/values-land/strings.xml", "res/values-night/strings.xml"},
         {"German:  | main.xml", "French: strings.xml | "}},
        {"folder names in other cases",
         {"res/values/strings.xml", "res/VALUES-FR/strings.xml", "res/values-en-rus/strings.xml"},
         {"English (United States): strings.xml | -", "French: strings.xml | -"}},
        {"only default menus", {"res/menu/main.xml", "res/menu-de/main.xml", "res/values-de/strings.xml"},
         {"German: - | main.xml"}},
        {"no default files at all", {"res/values-de/strings.xml", "res/menu-de/main.xml"}, {}},
        {"values and menu of one language, once", {"res/values/strings.xml", "res/menu/main.xml",
          "res/values-de/strings.xml", "res/menu-de/main.xml", "res/values-de-rAT/strings.xml"},
         {"German: strings.xml | main.xml", "German (Austria): strings.xml | "}},
    };
    int n = 0;
    for (const TCase &c : cases) {
        const QString project = Work.path() + QStringLiteral("/small%1").arg(n++);
        WriteSmallProject(project, c.files);
        // None of these projects should raise a box; the case name is streamed to show which one
        // failed.
        EXPECT_TRUE(OpenCollectingBoxes(project).isEmpty()) << c.name;
        EXPECT_EQ(TreeSummary(), c.tree) << c.name;
    }
}

TEST_F(OpenProjectTest, ClosingWithUnsavedChangesAsksOnce)
{
    const QString project = Sample();
    Form->OpenProject(project);
    QTreeWidgetItem *strings = Language("German")->child(0)->child(0);
    Form->TVProject->setCurrentItem(strings);
    auto *file = dynamic_cast<TTransResourceFileNode *>(NodeOfTreeItem(strings));
    // Changing one translation makes the file unsaved, which enables both save buttons.
    file->TransItems().front()->setTranslateValue(QStringLiteral("geändert"));
    Form->SetControls();
    ASSERT_TRUE(Form->SBSaveAll->isEnabled());
    EXPECT_TRUE(Form->SBSAve->isEnabled());

    struct TCase
    {
        QMessageBox::StandardButton answer;
        bool closes;
    } cases[] = {{QMessageBox::Cancel, false}, {QMessageBox::No, true}};
    for (const TCase &c : cases) {
        QList<TMessageBoxRecord> boxes;
        bool closed;
        {
            // The answerer's block ends before the checks, so it answers only boxes shown by
            // close().
            ModalDriver::TMessageBoxAnswerer answerer(c.answer, &boxes);
            closed = Form->close();
        }
        EXPECT_EQ(closed, c.closes);
        ASSERT_EQ(boxes.size(), 1) << "asked exactly once";
        EXPECT_EQ(boxes[0].title, QStringLiteral("Save File?"));
        EXPECT_EQ(boxes[0].text, QStringLiteral("Some files not saved! Save File(s) before close project?"));
        EXPECT_EQ(boxes[0].icon, QMessageBox::Question);
        EXPECT_EQ(boxes[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        // An empty PackageName means the project was closed.
        EXPECT_EQ(Form->PackageName.isEmpty(), c.closes);
    }
    // Closing with No must leave no work or backup files behind.
    EXPECT_TRUE(LeftOvers(project).isEmpty());
}

// Save All follows a changed file wherever it hangs in the tree, whichever node is selected; Save follows the
// selected file alone.
TEST_F(OpenProjectTest, SaveAllFollowsAChangedFileInAnyLanguageAndGroup)
{
    const QByteArray strings = "<resources><string name=\"hello\">Hello</string></resources>";
    const QByteArray menu = "<menu xmlns:android=\"http://schemas.android.com/apk/res/android\">"
                            "<item android:id=\"@+id/a\" android:title=\"Open\"/></menu>";
    const QString project = Work.path() + "/small";
    Write(project, "AndroidManifest.xml", "<manifest package=\"com.example.small\"/>");
    // Builds one default and one German and French file per group, so a change can be placed in
    // any language and group.
    for (const QString &f : {"res/values/strings.xml", "res/menu/main.xml", "res/values-de/strings.xml",
                             "res/menu-de/main.xml", "res/values-fr/strings.xml", "res/menu-fr/main.xml"})
        Write(project, f, f.contains("menu") ? menu : strings);
    struct TCase
    {
        const char *name;
        const char *changedLanguage; // nullptr: nothing changed
        const char *changedGroup;
        const char *selectedLanguage; // nullptr: the root
        const char *selectedGroup;
        bool saveAll, save;
    } cases[] = {
        {"nothing changed, a file selected", nullptr, nullptr, "German", "values", false, false},
        {"first language's values file, root selected", "German", "values", nullptr, nullptr, true, false},
        {"first language's menu file, another language's file selected", "German", "menu", "French", "values", true,
         false},
        {"last language's menu file, first file selected", "French", "menu", "German", "values", true, false},
        {"the selected file itself", "French", "values", "French", "values", true, true},
    };
    // Each case reopens the same project; answering No to the prompt about the previous case's
    // change discards it, so every case starts from the files on disk.
    for (const TCase &c : cases) {
        {
            // The project before has unsaved changes: closing it asks, and No leaves its files as they are.
            QList<TMessageBoxRecord> boxes;
            ModalDriver::TMessageBoxAnswerer answerer(QMessageBox::No, &boxes);
            Form->OpenProject(project);
        }
        ASSERT_FALSE(Form->PackageName.isEmpty()) << c.name;
        if (c.changedLanguage) {
            QTreeWidgetItem *group = Child(Language(c.changedLanguage), c.changedGroup);
            // Each group here holds exactly one file, which is the one changed.
            ASSERT_TRUE(group && group->childCount() == 1) << c.name;
            auto *file = dynamic_cast<TTransResourceFileNode *>(NodeOfTreeItem(group->child(0)));
            ASSERT_NE(file, nullptr) << c.name;
            file->TransItems().front()->setTranslateValue(QStringLiteral("changed"));
        }
        // The selection is the group's only file, or the root when no language is named.
        QTreeWidgetItem *selected =
            c.selectedLanguage ? Child(Language(c.selectedLanguage), c.selectedGroup)->child(0) : Root();
        // Away and back, so that the selection is a change whichever node was current.
        Form->TVProject->setCurrentItem(selected == Root() ? Language("German") : Root());
        Form->TVProject->setCurrentItem(selected);
        // Save All must follow any changed file, in either group of any language; Save is enabled
        // only when the changed file is the one selected.
        EXPECT_EQ(Form->SBSaveAll->isEnabled(), c.saveAll) << c.name;
        EXPECT_EQ(Form->MMSaveAll->isEnabled(), c.saveAll) << c.name;
        EXPECT_EQ(Form->SBSAve->isEnabled(), c.save) << c.name;
    }
    // The last case leaves a change; the No answer lets the final close discard it.
    QList<TMessageBoxRecord> boxes;
    ModalDriver::TMessageBoxAnswerer answerer(QMessageBox::No, &boxes);
    Form->CloseProject();
}

TEST_F(OpenProjectTest, CloseProjectCancelKeepsTheProjectAndOpeningAnotherAsksFirst)
{
    const QString project = Sample();
    Form->OpenProject(project);
    QTreeWidgetItem *strings = Language("French")->child(0)->child(0);
    Form->TVProject->setCurrentItem(strings);
    dynamic_cast<TTransResourceFileNode *>(NodeOfTreeItem(strings))->TransItems().front()->setTranslateValue("x");
    Form->SetControls();
    QList<TMessageBoxRecord> boxes;
    {
        ModalDriver::TMessageBoxAnswerer answerer(QMessageBox::Cancel, &boxes);
        // Cancel keeps the project and makes CloseProject return false.
        EXPECT_FALSE(Form->CloseProject());
        // Opening another project asks first as well; Cancel again keeps the sample, so two boxes
        // are recorded in all.
        Form->OpenProject(Example());
    }
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_EQ(Form->PackageName, SampleProject::Package());
    // The selection and the filled list are left as they were.
    EXPECT_EQ(Form->TVProject->currentItem(), strings);
    EXPECT_EQ(Form->LV->topLevelItemCount() > 0, true);
}

TEST_F(OpenProjectTest, ReopenAndSelectFindsTheFileByNameAndItsWholeLocale)
{
    const QString project = Sample();
    const TLocaleDesc french = LocaleTable(FindLocaleByValuesFolder("values-fr"));
    // Before any project is open, the call changes nothing.
    Form->ReopenAndSelect("strings.xml", french);
    EXPECT_TRUE(Form->PackageName.isEmpty()) << "without a project nothing happens";

    Form->OpenProject(project);
    // Three languages share the code "pt"; each is found as itself.
    for (const char *folder : {"values-pt-rPT", "values-pt", "values-pt-rBR"}) {
        SCOPED_TRACE(folder);
        Form->ReopenAndSelect("strings.xml", LocaleTable(FindLocaleByValuesFolder(folder)));
        QTreeWidgetItem *selected = Form->TVProject->currentItem();
        ASSERT_NE(selected, nullptr);
        auto *file = dynamic_cast<TTransResourceFileNode *>(NodeOfTreeItem(selected));
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(file->LocaleDesc.ValuesFolderName, QString::fromLatin1(folder));
        EXPECT_EQ(file->ResourceFileName, project + "/res/" + folder + "/strings.xml");
        EXPECT_EQ(VisibleTabs(Form->MainPG), QStringList{"Resource Items"});
    }

    // The manifest is changed on disk after opening; the next call must reload the project, show
    // the new package and leave the root selected.
    Write(project, "AndroidManifest.xml", "<manifest package=\"changed.on.disk\"/>");
    Form->ReopenAndSelect("strings.xml", french);
    EXPECT_EQ(Form->PackageName, QStringLiteral("changed.on.disk"));
    EXPECT_EQ(Form->TVProject->currentItem(), Root());
}

TEST_F(OpenProjectTest, ExpandAndCollapseActOnTheWholeTree)
{
    Form->OpenProject(Sample());
    Form->TVProject->setCurrentItem(Language("German"));
    Form->SBColapse->click();
    // Collapse All must leave no item expanded.
    for (QTreeWidgetItemIterator it(Form->TVProject); *it; ++it)
        EXPECT_FALSE((*it)->isExpanded());
    Form->SBExpand->click();
    // Expand All is checked only on items with children.
    for (QTreeWidgetItemIterator it(Form->TVProject); *it; ++it)
        if ((*it)->childCount() > 0)
            EXPECT_TRUE((*it)->isExpanded());
    // Expanding and collapsing do not move the selection, so the Language page stays.
    EXPECT_EQ(VisibleTabs(Form->MainPG), QStringList{"Language"});
}

} // namespace
