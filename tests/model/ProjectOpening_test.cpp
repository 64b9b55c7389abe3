// Opening a project's resource files the one way the window, the benchmark and the tests take: what the res folder
// holds, and what opening reports, step by step, in the order the project tree shows it.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "Glossmill_LocaleConst.h"
#include "ProjectOpening.h"
#include "TestSupport.h"

namespace {

// Two string entries, so a default values file opened from this content holds two translatable
// items.
const QByteArray Strings =
    "<resources><string name=\"hello\">Hello</string><string name=\"bye\">Bye</string></resources>";
// One menu item, so a menu file opened from this content holds one translatable item.
const QByteArray Menu = "<menu xmlns:android=\"http://schemas.android.com/apk/res/android\">"
                        "<item android:id=\"@+id/a\" android:title=\"Open\"/></menu>";
// The first string element is never closed, so this content fails to parse; any name written with
// a trailing "!" gets it.
const QByteArray Broken = "<resources><string name=\"hello\">Hello</resources>";

// Writes each file under res (a folder name alone makes an empty folder), with a values or menu file's content, or
// Broken for a name that ends in "!".
QString WriteRes(const QTemporaryDir &Dir, const QStringList &Files)
{
    // The returned path ends in a slash, so callers append names under res directly, and Relative
    // strips exactly this prefix.
    const QString res = Dir.path() + "/res/";
    // Each name is taken by value so that chop can drop the "!" marker without changing the
    // caller's list.
    for (QString file : Files) {
        const bool broken = file.endsWith('!');
        if (broken)
            file.chop(1);
        // A name without a slash is a folder. For example, "values-fr" makes an empty
        // res/values-fr/, and the folder cases expect such an empty folder alone to give a
        // language. Any name starting with "menu", such as "menu-de/main.xml", gets the menu
        // content unless it is marked broken.
        if (!file.contains('/'))
            EXPECT_TRUE(QDir().mkpath(res + file));
        else
            EXPECT_TRUE(TestSupport::WriteFile(res + file, broken ? Broken : file.startsWith("menu") ? Menu : Strings));
    }
    return res;
}

QString Relative(const QString &Res, const QString &Path)
{
    // For example, with Res "/tmp/x/res/", the path "/tmp/x/res/values-de/strings.xml" becomes
    // "values-de/strings.xml". A path outside Res comes back whole, so it shows in full in a
    // failed comparison.
    return Path.startsWith(Res) ? Path.mid(Res.size()) : Path;
}

// Every step as a line, the file steps with the file under res and how it went.
class TRecordedSteps : public TProjectOpenSteps
{
public:
    explicit TRecordedSteps(const QString &Res) : FRes(Res) {}
    QStringList Lines;
    // A parsed file's node is moved out of its step so that its link to its default can be checked
    // after opening; a file that did not parse is recorded but not kept.
    TResourceFileList Kept; // the files that opened, kept as the window keeps them in its tree

    void DefaultFileFailed(const QString &Path) override { Lines << "default failed " + Relative(FRes, Path); }
    // Gives lines such as "language German", taken from the locale's name rather than from the
    // folder name.
    void LanguageFound(const TResLanguage &Language) override { Lines << "language " + Language.Locale().LocaleName; }
    void ResTypeFound(const TResLanguage &, tResourceType Type) override
    {
        // The indent grows by two spaces from language to type to file, so the recorded lines read
        // like the tree's nesting.
        Lines << (Type == rtAndroid_menu ? "  menu" : "  values");
    }
    void LanguageFileOpened(const TResLanguage &, tResourceType, TOpenedFile &File) override
    {
        // The node is read even when parsing failed, because opening still hands back a node for
        // such a file.
        Lines << "    " + Relative(FRes, File.Node->ResourceFileName) + (File.Parsed ? "" : " not parsed");
        if (File.Parsed)
            Kept.push_back(std::move(File.Node));
    }

private:
    QString FRes;
};

struct TFolderCase
{
    const char *Name;
    QStringList Files;
    // A language with no menu folder ends in "| " with nothing after it, for example
    // "values-en-rUS | ".
    QStringList Languages; // "values folder | menu folder" of each, in order
};

// Lets gtest print only the case's name when a case fails, instead of the struct's raw bytes.
void PrintTo(const TFolderCase &Case, std::ostream *Os)
{
    *Os << Case.Name;
}

class ResFolderLanguages : public ::testing::TestWithParam<TFolderCase>
{
};

} // namespace

TEST_P(ResFolderLanguages, OneLanguagePerRowInTreeOrderWithItsBestSpelledFolders)
{
    QTemporaryDir dir;
    const QString res = WriteRes(dir, GetParam().Files);
    QStringList languages;
    // Rows come in the order ReadResFolder gives them. In the first case German comes before
    // French, although "values-fr" was written first.
    for (const TResLanguage &language : ReadResFolder(res).Languages)
        languages << language.ValuesFolder + " | " + language.MenuFolder;
    EXPECT_EQ(languages, GetParam().Languages);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ResFolderLanguages,
    ::testing::Values(
        TFolderCase{"TreeOrderNotListingOrder",
                    {"values-fr", "menu-de", "values-en-rUS", "values-de", "values-land", "values-v29", "menu-sw600dp"},
                    {"values-de | menu-de", "values-en-rUS | ", "values-fr | "}},
        TFolderCase{"TablesOwnNameBeforeOtherCaseBeforeAnotherCode",
                    {"values-he", "values-IW", "menu-he"}, {"values-IW | menu-he"}},
        TFolderCase{"TablesOwnNameBeforeGlossmillsFormBeforeAnImpliedScript",
                    {"values-zh-rCN", "values-b+zh+Hans+CN", "values-zh-rCN_#Hans", "menu-zh-rCN", "menu-b+zh+Hans+CN"},
                    {"values-zh-rCN_#Hans | menu-b+zh+Hans+CN"}},
        TFolderCase{"FirstOfTheListingAmongEquals", {"values-zh-rCN", "values-ZH-RCN"}, {"values-ZH-RCN | "}},
        TFolderCase{"NoLanguageFolders", {"values", "menu", "values-night", "layout"}, {}}),
    [](const auto &Info) { return std::string(Info.param.Name); });

// Only strings.xml becomes the default values file, though arrays.xml lies beside it. Menu files
// match .xml in any case, while notes.txt is left out. A language's files come sorted by name, so
// arrays.xml comes before strings.xml.
TEST(ResFolder, DefaultFilesAndALanguagesFilesOfEachType)
{
    QTemporaryDir dir;
    const QString res = WriteRes(dir, {"values/strings.xml", "values/arrays.xml", "menu/main.xml", "menu/Other.XML",
                                       "menu/notes.txt", "values-de/strings.xml", "values-de/arrays.xml"});
    const TResFolder folder = ReadResFolder(res);
    EXPECT_EQ(folder.Path, res);
    EXPECT_EQ(folder.ValuesFile, res + "values/strings.xml");
    EXPECT_EQ(folder.MenuFiles, QStringList({res + "menu/main.xml", res + "menu/Other.XML"}));
    ASSERT_EQ(folder.Languages.size(), 1u);
    EXPECT_EQ(folder.LanguageFiles(folder.Languages[0], rtAndroid_values),
              QStringList({res + "values-de/arrays.xml", res + "values-de/strings.xml"}));
    EXPECT_EQ(folder.LanguageFiles(folder.Languages[0], rtAndroid_menu), QStringList());

    // A res folder that does not exist reads as empty rather than failing.
    const TResFolder none = ReadResFolder(dir.path() + "/missing/res/");
    EXPECT_TRUE(none.ValuesFile.isEmpty());
    EXPECT_TRUE(none.MenuFiles.isEmpty());
    EXPECT_TRUE(none.Languages.empty());
}

TEST(ProjectOpening, DefaultFileOpensAsADefaultOrNotAtAll)
{
    QTemporaryDir dir;
    const QString res = WriteRes(dir, {"values/strings.xml", "values/broken.xml!", "menu/main.xml"});
    const auto values = OpenDefaultFile(rtAndroid_values, res + "values/strings.xml");
    ASSERT_TRUE(values);
    EXPECT_TRUE(values->IsBase());
    EXPECT_NE(dynamic_cast<TTransResourceFileNode_Value *>(values.get()), nullptr);
    EXPECT_EQ(values->TransItems().size(), 2u);
    const auto menu = OpenDefaultFile(rtAndroid_menu, res + "menu/main.xml");
    ASSERT_TRUE(menu);
    EXPECT_NE(dynamic_cast<TTransResourceFileNode_Menu *>(menu.get()), nullptr);
    EXPECT_EQ(menu->TransItems().size(), 1u);
    // A file that does not parse and a file that does not exist both give no node at all.
    EXPECT_FALSE(OpenDefaultFile(rtAndroid_values, res + "values/broken.xml"));
    EXPECT_FALSE(OpenDefaultFile(rtAndroid_values, res + "values/missing.xml"));
}

TEST(ProjectOpening, LanguageFileOpensOnItsDefaultInItsLocale)
{
    QTemporaryDir dir;
    const QString res = WriteRes(dir, {"values/strings.xml", "values-de/strings.xml", "values-fr/strings.xml!"});
    const auto base = OpenDefaultFile(rtAndroid_values, res + "values/strings.xml");
    ASSERT_TRUE(base);
    QTreeWidget list;
    // All three cases open with the German locale, so the node's locale comes from this argument
    // and not from the file's folder: the values-fr file also expects "values-de".
    const TLocaleDesc &german = LocaleTable(FindLocaleByValuesFolder("values-de"));
    const struct
    {
        const char *File;
        tLoadResFileResult Load;
        bool Parsed;
    } cases[] = {
        {"values-de/strings.xml", lrfOK, true},
        // A file gone since the folder was listed opens as an empty one, rebuilt from the default.
        {"values-de/gone.xml", lrfNotExists, true},
        {"values-fr/strings.xml", lrfError, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.File);
        const TOpenedFile opened = OpenLanguageFile(rtAndroid_values, res + c.File, german, base.get(), &list);
        // Even a file that fails to load gives a node, so the caller can still show it and report
        // the failure.
        ASSERT_TRUE(opened.Node);
        EXPECT_EQ(opened.Load, c.Load);
        EXPECT_EQ(opened.Parsed, c.Parsed);
        EXPECT_EQ(opened.Node->ResourceFileName, res + c.File);
        EXPECT_EQ(opened.Node->ResType, rtAndroid_values);
        EXPECT_EQ(opened.Node->LocaleDesc.ValuesFolderName, QStringLiteral("values-de"));
        EXPECT_FALSE(opened.Node->IsBase());
        EXPECT_EQ(opened.Node->BaseTemplate(), base.get());
        EXPECT_EQ(opened.Node->LV, &list);
        if (c.Parsed)
            EXPECT_TRUE(QFile::exists(opened.Node->TempWorkFileName));
    }
}

TEST(ProjectOpening, StepsComeInTheOrderOfTheTree)
{
    const struct
    {
        const char *Name;
        QStringList Files;
        QStringList Steps;
    } cases[] = {
        {"both types; a language without a folder of a type still has its group",
         {"values/strings.xml", "menu/main.xml", "menu/more.xml", "values-fr/strings.xml", "values-de/strings.xml",
          "values-de/arrays.xml", "menu-de/more.xml", "menu-de/MAIN.xml"},
         {"language German", "  values", "    values-de/strings.xml", "  menu", "    menu-de/MAIN.xml",
          "    menu-de/more.xml", "language French", "  values", "    values-fr/strings.xml", "  menu"}},
        {"only default menus", {"menu/main.xml", "values-de/strings.xml", "menu-de/main.xml"},
         {"language German", "  menu", "    menu-de/main.xml"}},
        {"no default files, no languages", {"values-de/strings.xml", "menu-de/main.xml"}, {}},
        {"a default that does not load takes its languages' files with it",
         {"values/strings.xml", "menu/main.xml!", "values-de/strings.xml", "menu-de/main.xml"},
         {"default failed menu/main.xml", "language German", "  values", "    values-de/strings.xml"}},
        {"a language file that does not parse is reported and the next one opens",
         {"values/strings.xml", "values-de/strings.xml!", "values-fr/strings.xml"},
         {"language German", "  values", "    values-de/strings.xml not parsed", "language French", "  values",
          "    values-fr/strings.xml"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QTemporaryDir dir;
        const QString res = WriteRes(dir, c.Files);
        TResourceFileList values, menus;
        TRecordedSteps steps(res);
        // The defaults land in values and menus. The tree widget is null here, since only the
        // recorded steps are checked.
        OpenProjectFiles(ReadResFolder(res), values, menus, nullptr, steps);
        EXPECT_EQ(steps.Lines, c.Steps);
        for (const auto &file : steps.Kept)
            EXPECT_EQ(file->BaseTemplate(), FindDefaultFile(values, menus, file->ResType, file->ResourceFileName));
        // Clearing releases the language files while the defaults they refer to, in values and
        // menus, are still alive.
        steps.Kept.clear();
    }
}

// Every file that opening keeps refers to its default, so the defaults go last, whatever order the caller releases in.
TEST(ProjectOpening, OpenedProjectKeepsEveryFileAndReleasesTheLanguagesFirst)
{
    QTemporaryDir dir;
    const QString res = WriteRes(dir, {"values/strings.xml", "menu/main.xml", "values-de/strings.xml",
                                       "values-fr/strings.xml!", "menu-de/main.xml"});
    TOpenedProject project;
    project.Open(ReadResFolder(res));
    ASSERT_EQ(project.Values.size(), 1u);
    ASSERT_EQ(project.Menus.size(), 1u);
    QStringList files;
    for (const TOpenedProject::TLanguageFile &file : project.LanguageFiles)
        files << file.Folder + ":" + Relative(res, file.File.Node->ResourceFileName)
                     + (file.File.Parsed ? "" : " not parsed");
    // Files are grouped by language, German before French, and within a language values come
    // before menus. The French file that does not parse is still held.
    EXPECT_EQ(files, QStringList({"values-de:values-de/strings.xml", "menu-de:menu-de/main.xml",
                                  "values-fr:values-fr/strings.xml not parsed"}));
    const QString work = project.LanguageFiles[0].File.Node->TempWorkFileName;
    EXPECT_TRUE(QFile::exists(work));
    // Closing removes the work file that the first language file made when it opened.
    project.Close();
    EXPECT_TRUE(project.LanguageFiles.empty());
    EXPECT_TRUE(project.Values.empty());
    EXPECT_FALSE(QFile::exists(work));
}
