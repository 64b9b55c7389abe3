/*
 * Tests how a translation node saves a language resource file. They cover the item-state comment,
 * strings left out of the file, same-name strings matched by position, menu titles, text escaping,
 * the work and backup files of a first save, and recovery when a write or rename fails. Most tests
 * open a default and language pair, change items with Mark or Edit, call SaveFile with an empty
 * name to write the node's own file, then compare the bytes of LangFile and the node's flags.
 * TRenameFailure swaps the global rename hook and restores it on destruction. TLogged collects
 * messages from the global exception logger for as long as it lives.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QXmlStreamReader>

#include "Glossmill_Misc.h"
#include "ModelSettings.h"
#include "NodeFixture.h"
#include "SavePlan.h"

namespace {

// Builds one indented string element line. Name and Text are inserted unescaped, so a Text such as
// "<b>B</b>" becomes child markup in the file.
QByteArray StringXml(const char *Name, const char *Text)
{
    return QByteArray("  <string name=\"") + Name + "\">" + Text + "</string>\n";
}

// A language file saved once, so that later saves write it directly.
struct TSavedProject : TNodePair
{
    // The Prolog argument is passed only with the language content. The default file gets no
    // prolog of its own here.
    explicit TSavedProject(const QByteArray &Default, const QByteArray &Language, const QByteArray &Prolog = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n")
    {
        Open(ValuesXml(Default), ValuesXml(Language, Prolog));
        // Undo is switched on only after opening. Edits made by the tests are then recorded, and
        // CanUndo shows whether a save cleared them.
        Lang->EnableDisablUndoMode(true);
    }
};

// Renames fail from the given call on (counting from 1), or that call only.
int g_renameCalls = 0;
// Zero turns failures off. FailingRename then only counts calls and delegates.
int g_failFrom = 0;
bool g_failOnlyThat = false;
// Installed as TWorkFiles::RenameFile. With g_failFrom 2 and g_failOnlyThat true, only call 2
// fails. With g_failOnlyThat false, calls 2, 3 and all later calls fail. Calls that do not fail go
// to MoveFileNoReplace.
bool FailingRename(const QString &From, const QString &To)
{
    ++g_renameCalls;
    if (g_failFrom && (g_failOnlyThat ? g_renameCalls == g_failFrom : g_renameCalls >= g_failFrom))
        return false;
    return MoveFileNoReplace(From, To);
}

struct TRenameFailure
{
    // Resets the counter, so calls are counted from this object's construction and not from
    // earlier saves.
    explicit TRenameFailure(int FailFrom, bool OnlyThat = false)
    {
        g_renameCalls = 0;
        g_failFrom = FailFrom;
        g_failOnlyThat = OnlyThat;
        TWorkFiles::RenameFile = FailingRename;
    }
    // Restores the real rename. Failures therefore end at scope exit, and a save after that scope
    // uses real renames.
    ~TRenameFailure() { TWorkFiles::RenameFile = MoveFileNoReplace; }
};

// What the model logs while it lives.
struct TLogged
{
    QStringList Messages;
    TLogged()
    {
        // The lambda captures this, so the logger must be cleared before the object is destroyed.
        SetExceptionLogger([this](const std::exception *, const QString &Message) { Messages << Message; });
    }
    // Clears the logger with nullptr, so no call reaches a destroyed Messages list.
    ~TLogged() { SetExceptionLogger(nullptr); }
};

// Every entry of a folder, hidden ones included, by name.
QStringList Entries(const QString &Folder)
{
    // Hidden entries are included, so dot-prefixed work and backup files such as ".strings.tmp"
    // are listed. Sorting by name makes list comparisons order-exact: ".strings.tmp" comes before
    // "strings.xml".
    return QDir(Folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

// Entries follow the language file's order: title comes before app_name, although app_name was
// marked first and the default lists it second. Untouched z and do-not-translate x get no entry.
TEST(ResourceFileSaving, StatesTextListsFinalAndNeedBetterInItemOrder)
{
    TSavedProject project(StringXml("z", "Z") + StringXml("app_name", "App") + StringXml("title", "T") + StringXml("x", "X"),
                          StringXml("title", "Titel") + StringXml("app_name", "Anwendung") + StringXml("x", "Ix") + StringXml("z", "Zett"));
    TTransResourceFileNode &node = *project.Lang;
    EXPECT_TRUE(node.GetItemStatesText().isEmpty());
    Mark(node, project.Item("app_name"), tsFinalTrnaslation);
    Mark(node, project.Item("title"), tsNeedBetter);
    Mark(node, project.Item("x"), tsDontTranslate);
    // Code 3 is need-better and code 2 is final. Each entry ends with ";", and the text ends with
    // "\r\n".
    EXPECT_EQ(node.GetItemStatesText(), QString("Glossmill - item states storage;title=3;app_name=2;\r\n"));
    EXPECT_EQ(node.GetItemStateEntry(project.Item("z")), QString());
    // An unlisted item returns an empty entry rather than an entry with a code.
    EXPECT_EQ(node.GetItemStateEntry(project.Item("app_name")), QString("app_name=2;"));
}

struct TCommentCase
{
    const char *Name;
    const char *Prolog;
    // True marks the item final. False edits its text instead, so a save happens in both cases,
    // but only the marked case has a state to record.
    bool Mark;
    const char *Expected; // the file up to the root element
};

class StateCommentSaving : public ::testing::TestWithParam<TCommentCase>
{
};

// Checks the exact bytes before the root element. With nothing marked, the prolog stays unchanged.
// With item a marked final, the comment follows the declaration on its own line.
TEST_P(StateCommentSaving, PlacesTheComment)
{
    const TCommentCase &c = GetParam();
    TSavedProject project(StringXml("a", "A"), StringXml("a", "Eins"), c.Prolog);
    if (c.Mark)
        Mark(*project.Lang, project.Item("a"), tsFinalTrnaslation);
    else
        Edit(*project.Lang, project.Item("a"), "Uno");
    ASSERT_TRUE(project.Lang->SaveFile(QString()));
    const QByteArray file = project.LangFile();
    // Everything before "<resources" is compared, which is the declaration plus any comments.
    EXPECT_EQ(file.left(file.indexOf("<resources")).toStdString(), std::string(c.Expected));
}

// The rebuilt file carries the default's prolog; the language's state comment is placed in it on every save.
INSTANTIATE_TEST_SUITE_P(
    Prologs, StateCommentSaving,
    ::testing::Values(TCommentCase{"NothingMarkedNoComment", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n", false,
                                   "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"},
                      TCommentCase{"MarkedGetsComment", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n", true,
                                   "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!--Glossmill - item states storage;a=2;\r\n-->\n"}),
    [](const auto &Info) { return std::string(Info.param.Name); });

// The default's header comment is carried into the rebuilt language file. The state comment is
// added after the existing comments and before the root element. When no marks remain, that added
// comment is removed and the header stays.
TEST(ResourceFileSaving, CommentIsRewrittenInPlaceOrAddedAfterOthers)
{
    // A default file with a header comment and two marker comments of its own.
    TNodePair project;
    ASSERT_TRUE(project.Open(ValuesXml(StringXml("a", "A") + StringXml("b", "B"), "<!-- header -->\n"),
                             ValuesXml(StringXml("a", "Eins") + StringXml("b", "Zwei"))));
    TTransResourceFileNode &node = *project.Lang;
    Mark(node, project.Item("b"), tsNeedBetter);
    ASSERT_TRUE(node.SaveFile(QString()));
    EXPECT_TRUE(project.LangFile().startsWith(
        "<?xml version=\"1.0\"?>\n<!-- header -->\n<!--Glossmill - item states storage;b=3;\r\n-->\n<resources"))
        << project.LangFile().toStdString();
    // Nothing marked any more: the comment that a save added goes again, the declaration it brought stays.
    Edit(node, project.Item("b"), "");
    Edit(node, project.Item("b"), "Zwo");
    Mark(node, project.Item("b"), tsTranslated);
    ASSERT_TRUE(node.SaveFile(QString()));
    EXPECT_TRUE(project.LangFile().startsWith("<?xml version=\"1.0\"?>\n<!-- header -->\n<resources"))
        << project.LangFile().toStdString();

    // Every marker comment takes the text. (A rebuilt file has none left: the default's own save emptied them.)
    QTemporaryDir dir;
    // A lone language file with two marker comments: one has no entries, and one names an id x
    // that the file lacks.
    ASSERT_TRUE(TestSupport::WriteFile(dir.path() + "/strings.xml",
                                       ValuesXml(StringXml("a", "Eins"), "<!--Glossmill - item states storage;-->\n<!--Glossmill - item states storage;x=1-->\n")));
    // Setting LocaleName makes this a language node. Without it the node counts as a default file,
    // as DefaultFileRecordsNoScrap shows.
    TTransResourceFileNode_Value lang;
    lang.LocaleDesc.LocaleName = "German";
    ASSERT_EQ(lang.LoadResFile(dir.path() + "/strings.xml"), lrfOK);
    lang.Parse(); // no default file: no rebuild, but the items are there
    ASSERT_TRUE(lang.GetItemByID("a"));
    Mark(lang, lang.GetItemByID("a"), tsFinalTrnaslation);
    // A non-empty name saves to that path instead of the loaded file.
    ASSERT_TRUE(lang.SaveFile(dir.path() + "/out.xml"));
    // Both markers get the same new text. The stale entry x=1 is not kept in either.
    EXPECT_EQ(TestSupport::ReadFile(dir.path() + "/out.xml").count("<!--Glossmill - item states storage;a=2;\r\n-->"), 2);
}

// A do-not-translate string is removed only from the written bytes. The in-memory document keeps
// an emptied element, and the removed nodes do not stay in the scrap list after the save.
TEST(ResourceFileSaving, DoNotTranslateStringsStayOutOfTheFileButInMemory)
{
    TSavedProject project(StringXml("a", "A") + StringXml("b", "B"), StringXml("a", "Eins") + StringXml("b", "Zwei"));
    TTransResourceFileNode &node = *project.Lang;
    Mark(node, project.Item("a"), tsDontTranslate);
    ASSERT_TRUE(node.SaveFile(QString()));
    EXPECT_FALSE(project.LangFile().contains("name=\"a\""));
    // The element stays in XmlFile with its text emptied, written self-closed.
    EXPECT_TRUE(node.XmlFile.SaveToString().contains("<string name=\"a\" />"));
    EXPECT_TRUE(node.ScrapXmlNodeContainer.empty());
    // Changed as well: updated in memory, still left out; and left out again at the next save.
    Edit(node, project.Item("b"), "Zwo");
    ASSERT_TRUE(node.SaveFile(QString()));
    EXPECT_FALSE(project.LangFile().contains("name=\"a\""));
    EXPECT_TRUE(project.LangFile().contains("<string name=\"b\">Zwo</string>"));
}

// Strings of one name: the k-th of them in the language file belongs to the k-th of them in the default file.
struct TSameNameCase
{
    // Case name, used for the test's generated name.
    const char *Name;
    QByteArray Default, Language;
    int Edit;         // which string named "p" gets the new text "Neu" (-1: none)
    QByteArray Saved; // the strings of the saved file, in order
    // Counts items named "p" whose FBaseValue is not empty, meaning they matched a default string.
    int Listed;       // how many items named "p" have a default text, so that the list shows them
};

class StringsOfOneName : public ::testing::TestWithParam<TSameNameCase>
{
};

// Items named "p" are paired by position, so an edit of the k-th one changes the k-th string in
// the file. A second save of the read-back file reproduces the same bytes.
TEST_P(StringsOfOneName, EachEditReachesItsOwnString)
{
    const TSameNameCase &c = GetParam();
    TNodePair project;
    ASSERT_TRUE(project.Open(ValuesXml(c.Default), ValuesXml(c.Language)));
    ASSERT_TRUE(project.LangParsed);
    // Opening a matched file must not flag it as changed.
    EXPECT_FALSE(project.Lang->NeedSave());
    std::vector<TTranslateItem *> items;
    // Collects the "p" items in TransItems order, which is the order that Edit indexes.
    for (const auto &item : project.Lang->TransItems())
        if (item->ID == "p")
            items.push_back(item.get());
    EXPECT_EQ(std::count_if(items.begin(), items.end(), [](TTranslateItem *i) { return !i->FBaseValue.isEmpty(); }), c.Listed);
    if (c.Edit >= 0) {
        ASSERT_LT(size_t(c.Edit), items.size());
        Edit(*project.Lang, items[size_t(c.Edit)], "Neu");
    }
    ASSERT_TRUE(project.Lang->SaveFile(QString()));
    EXPECT_FALSE(project.Lang->NeedSave());
    TestSupport::ExpectText(project.LangFile(), ValuesXml(c.Saved));

    // Read back, the same texts stand at the same places.
    ASSERT_TRUE(project.OpenLanguage());
    ASSERT_TRUE(project.LangParsed);
    ASSERT_TRUE(project.Lang->SaveFile(QString()));
    TestSupport::ExpectText(project.LangFile(), ValuesXml(c.Saved));
}

// In OneMoreThanTheDefault, editing index 0 changes the first "p". The second "p" has no default
// partner, so it is dropped from the saved file and Listed is 1. In SecondVariantMissing, the
// saved file keeps only the tablet string, yet both default variants give items with default text,
// so Listed is 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, StringsOfOneName,
    ::testing::Values(
        TSameNameCase{"ProductVariants",
                      "  <string name=\"p\" product=\"tablet\">T</string>\n  <string name=\"p\" product=\"default\">D</string>\n",
                      "  <string name=\"p\" product=\"tablet\">Tablette</string>\n  <string name=\"p\" product=\"default\">Standard</string>\n",
                      1, "  <string name=\"p\" product=\"tablet\">Tablette</string>\n  <string name=\"p\" product=\"default\">Neu</string>\n", 2},
        TSameNameCase{"SameNameTwiceInBoth", StringXml("p", "A") + StringXml("p", "A2"), StringXml("p", "Eins") + StringXml("p", "Zwei"),
                      1, StringXml("p", "Eins") + StringXml("p", "Neu"), 2},
        TSameNameCase{"SameNameTwiceUntouched", StringXml("p", "A") + StringXml("p", "A2"), StringXml("p", "Eins") + StringXml("p", "Zwei"),
                      -1, StringXml("p", "Eins") + StringXml("p", "Zwei"), 2},
        // The default has the name once: a second one is dropped like a string the default lacks, and not listed.
        TSameNameCase{"OneMoreThanTheDefault", StringXml("p", "A"), StringXml("p", "Eins") + StringXml("p", "Zwei"), 0,
                      StringXml("p", "Neu"), 1},
        // The language lacks the second variant: it is left out, not filled with the default's text.
        TSameNameCase{"SecondVariantMissing",
                      "  <string name=\"p\" product=\"tablet\">T</string>\n  <string name=\"p\" product=\"default\">D</string>\n",
                      "  <string name=\"p\" product=\"tablet\">Tablette</string>\n", -1,
                      "  <string name=\"p\" product=\"tablet\">Tablette</string>\n", 2}),
    [](const auto &Info) { return std::string(Info.param.Name); });

// The saved file keeps the default's menu structure. Item b keeps no title. The nested item c,
// under a parent without an id, takes the language title "Ce", and a takes "Ah".
TEST(ResourceFileSaving, MenuTitlesAreWrittenForEveryMatchedItem)
{
    const QByteArray menu = "<menu xmlns:android=\"http://schemas.android.com/apk/res/android\">\n"
                            "  <item android:id=\"@+id/a\" android:title=\"A\" />\n"
                            "  <item android:id=\"@+id/b\" />\n"
                            "  <item android:title=\"no id\"><menu><item android:id=\"@+id/c\" android:title=\"C\" /></menu></item>\n</menu>\n";
    TNodePair project;
    // The third argument true is the same flag that TSettledCase passes as Menu.
    ASSERT_TRUE(project.Open(menu,
                             "<menu xmlns:android=\"http://schemas.android.com/apk/res/android\">\n"
                             "  <item android:id=\"@+id/a\" android:title=\"Ah\" />\n  <item android:id=\"@+id/c\" android:title=\"Ce\" />\n</menu>\n",
                             true));
    ASSERT_TRUE(project.LangParsed);
    ASSERT_TRUE(project.Lang->SaveFile(QString()));
    EXPECT_EQ(project.LangFile().toStdString(),
              "<menu xmlns:android=\"http://schemas.android.com/apk/res/android\">\n"
              "  <item android:id=\"@+id/a\" android:title=\"Ah\" />\n"
              "  <item android:id=\"@+id/b\" />\n"
              "  <item android:title=\"no id\"><menu><item android:id=\"@+id/c\" android:title=\"Ce\" /></menu></item>\n</menu>\n");
    EXPECT_FALSE(project.Item("@+id/a")->Changed);
    // An item with no title attribute in the file ends the save unchanged, so it does not keep
    // NeedSave true.
    EXPECT_FALSE(project.Item("@+id/b")->Changed); // no title to take it, so nothing left to save
}

// TSavedProject leaves a work file behind. The next save removes it and leaves no backup, then
// clears undo history and the need to save. A later save writes the language file with no work
// file at all.
TEST(ResourceFileSaving, FirstSaveGoesThroughWorkAndBackupFilesLaterOnesDirect)
{
    TSavedProject project(StringXml("a", "A"), StringXml("a", "Eins"));
    TTransResourceFileNode &node = *project.Lang;
    // Right after construction, the work file from opening is still on disk.
    ASSERT_TRUE(QFileInfo::exists(project.WorkPath()));
    Edit(node, project.Item("a"), "Uno");
    ASSERT_TRUE(node.SaveFile(QString()));
    EXPECT_TRUE(node.TempWorkFileName.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(project.WorkPath()));
    EXPECT_FALSE(QFileInfo::exists(project.BackupPath()));
    EXPECT_TRUE(project.LangFile().contains("<string name=\"a\">Uno</string>"));
    EXPECT_FALSE(node.CanUndo());
    EXPECT_FALSE(node.NeedSave());
    // SourceFileStamp is compared after dividing by 1,000,000 against the file time in
    // milliseconds. For example, a stamp of 5,000,000,000 matches 5,000 ms.
    EXPECT_EQ(node.SourceFileStamp / 1000000, QFileInfo(project.LangPath()).lastModified().toMSecsSinceEpoch());
    Edit(node, project.Item("a"), "Ein");
    ASSERT_TRUE(node.SaveFile(QString()));
    EXPECT_FALSE(QFileInfo::exists(project.WorkPath()));
    EXPECT_TRUE(project.LangFile().contains("<string name=\"a\">Ein</string>"));
}

// Plain text gets &amp;, &lt; and &gt;, and double quotes are left as they are. Unbalanced
// "<b>Fett" is escaped even though the old text was markup. Reading the file back decodes each
// reference once, and saving again gives identical bytes.
TEST(ResourceFileSaving, MarkupCharactersAreEscapedAndDecodedOnceEachWay)
{
    TSavedProject project(StringXml("a", "A") + StringXml("m", "<b>B</b>"), StringXml("a", "Eins") + StringXml("m", "<b>Fett</b>"));
    TTransResourceFileNode &node = *project.Lang;
    Edit(node, project.Item("a"), "Tom & Jerry <3 \"x\" > y");
    Edit(node, project.Item("m"), "<b>Fett");
    ASSERT_TRUE(node.SaveFile(QString()));
    EXPECT_TRUE(project.LangFile().contains("<string name=\"a\">Tom &amp; Jerry &lt;3 \"x\" &gt; y</string>"));
    EXPECT_TRUE(project.LangFile().contains("<string name=\"m\">&lt;b&gt;Fett</string>"));
    const QByteArray first = project.LangFile();

    // OpenLanguage creates a fresh node from the saved file, so the decoded values come from disk
    // and not from memory.
    ASSERT_TRUE(project.OpenLanguage()); // a new node reads the saved file
    ASSERT_TRUE(project.LangParsed);
    EXPECT_EQ(project.Item("a")->FTranslatedValue, QString("Tom & Jerry <3 \"x\" > y"));
    EXPECT_EQ(project.Item("m")->FTranslatedValue, QString("<b>Fett"));
    ASSERT_TRUE(project.Lang->SaveFile(QString()));
    EXPECT_EQ(project.LangFile(), first);
}

// With Replace on, pairs of blanks become no-break-space references. In "a  b   c", the two blanks
// become two references, and the three blanks become two references plus one blank.
TEST(ResourceFileSaving, NoBreakSpaceReferencesReachTheFileAsReferences)
{
    TScopedSettings settings;
    settings.Replace = true;
    TSavedProject project(StringXml("a", "A"), StringXml("a", "Eins"));
    Edit(*project.Lang, project.Item("a"), "a  b   c");
    ASSERT_EQ(project.Item("a")->FTranslatedValue, QString("a&#0160;&#0160;b&#0160;&#0160; c"));
    ASSERT_TRUE(project.Lang->SaveFile(QString()));
    // The references are written literally and are not escaped again into "&amp;#0160;".
    EXPECT_TRUE(project.LangFile().contains("<string name=\"a\">a&#0160;&#0160;b&#0160;&#0160; c</string>"));
}

struct TEscapeCase
{
    const char *Name;
    const char *Typed;
    const char *Written;
};

class AndroidEscaping : public ::testing::TestWithParam<TEscapeCase>
{
};

// Each typed apostrophe outside a double-quoted span gets a backslash unless it already has one.
// An escaped quote does not open a span, and markup text is treated like plain text.
TEST_P(AndroidEscaping, ApostrophesGetTheBackslashTheBuildWants)
{
    TSavedProject project(StringXml("a", "A"), StringXml("a", "Eins"));
    Edit(*project.Lang, project.Item("a"), QString::fromUtf8(GetParam().Typed));
    ASSERT_TRUE(project.Lang->SaveFile(QString()));
    EXPECT_TRUE(project.LangFile().contains(QByteArray("<string name=\"a\">") + GetParam().Written + "</string>"))
        << project.LangFile().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Texts, AndroidEscaping,
                         ::testing::Values(TEscapeCase{"Bare", "l'heure", "l\\'heure"},
                                           TEscapeCase{"AlreadyEscaped", "l\\'heure", "l\\'heure"},
                                           TEscapeCase{"InsideQuotes", "\"l'heure\"", "\"l'heure\""},
                                           TEscapeCase{"AfterQuotes", "\"a\" l'b", "\"a\" l\\'b"},
                                           TEscapeCase{"EscapedQuoteDoesNotOpen", "\\\"l'b", "\\\"l\\'b"},
                                           TEscapeCase{"InMarkup", "<b>l'heure</b>", "<b>l\\'heure</b>"},
                                           TEscapeCase{"NoApostrophe", "Heure \\n \"x\"", "Heure \\n \"x\""}),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// What a string's text is written as: its form kept, Android's escapes added, the file well-formed.
struct TWriteCase
{
    const char *Name;
    const char *Text;
    tContentKind Kind;
    const char *Written; // the element as written
};

class SavedContent : public ::testing::TestWithParam<TWriteCase>
{
};

// ApplyContent is applied directly to a one-element document. Reloading the output with
// EXPECT_NO_THROW checks that every written form is well-formed.
TEST_P(SavedContent, KeepsTheFormAndStaysWellFormed)
{
    TXmlDocument doc;
    doc.LoadFromBytes("<string name=\"a\">old</string>");
    // Kind says how the old text was stored. Written shows whether that form is kept or overruled
    // by the text.
    GlossmillXml::ApplyContent(doc.Root(), TSavePlan::Content(TItemText(QString::fromUtf8(GetParam().Text)), GetParam().Kind));
    const QByteArray out = doc.SaveToBytes();
    EXPECT_EQ(out.toStdString(), std::string(GetParam().Written));
    TXmlDocument back;
    EXPECT_NO_THROW(back.LoadFromBytes(out));
}

// Markup that is not well-formed falls back to escaped text, which covers an unclosed tag and a
// duplicate attribute. Plain text that parses as well-formed markup is written as markup. In
// CDataHoldingItsEnd, "a]]>b" is split into "a]]" and ">b" across two CDATA sections so that no
// section ends early. In DoubleBackslashDoesNotEscape, the two backslashes escape each other, so
// the apostrophe gets a third backslash.
INSTANTIATE_TEST_SUITE_P(
    Forms, SavedContent,
    ::testing::Values(
        TWriteCase{"Plain", "Hello", ckPlain, "<string name=\"a\">Hello</string>"},
        TWriteCase{"Empty", "", ckPlain, "<string name=\"a\" />"},
        TWriteCase{"MarkupStaysMarkup", "<xliff:g id=\"n\">%d</xliff:g> Dateien", ckMarkup,
                   "<string name=\"a\"><xliff:g id=\"n\">%d</xliff:g> Dateien</string>"},
        TWriteCase{"BrokenMarkupIsEscaped", "<b>bold", ckMarkup, "<string name=\"a\">&lt;b&gt;bold</string>"},
        TWriteCase{"DuplicateAttributeIsEscaped", "<b x=\"1\" x=\"2\">y</b>", ckMarkup,
                   "<string name=\"a\">&lt;b x=\"1\" x=\"2\"&gt;y&lt;/b&gt;</string>"},
        TWriteCase{"PlainBecomesMarkupWhenWellFormed", "<b>bold</b> text", ckPlain, "<string name=\"a\"><b>bold</b> text</string>"},
        TWriteCase{"PlainComparisonStaysText", "a < b", ckPlain, "<string name=\"a\">a &lt; b</string>"},
        TWriteCase{"EscapedStaysEscaped", "<b>bold</b>", ckEscapedMarkup, "<string name=\"a\">&lt;b&gt;bold&lt;/b&gt;</string>"},
        TWriteCase{"CDataStaysCData", " <b>x</b>\n", ckCData, "<string name=\"a\"> <![CDATA[<b>x</b>]]>\n</string>"},
        TWriteCase{"CDataHoldingItsEnd", "a]]>b", ckCData, "<string name=\"a\"><![CDATA[a]]]]><![CDATA[>b]]></string>"},
        TWriteCase{"ApostropheGetsBackslash", "Don't", ckPlain, "<string name=\"a\">Don\\'t</string>"},
        TWriteCase{"EscapedApostropheStays", "Don\\'t", ckPlain, "<string name=\"a\">Don\\'t</string>"},
        TWriteCase{"QuotedApostropheStays", "\"Don't\"", ckPlain, "<string name=\"a\">\"Don't\"</string>"},
        TWriteCase{"ApostropheAfterQuotes", "\"a\" b's", ckPlain, "<string name=\"a\">\"a\" b\\'s</string>"},
        TWriteCase{"ApostropheInMarkupText", "<b>it's</b> \"<i>x's</i>\"", ckMarkup,
                   "<string name=\"a\"><b>it\\'s</b> \"<i>x's</i>\"</string>"},
        TWriteCase{"ApostropheInAttributeStays", "<xliff:g example=\"Bob's\">%s</xliff:g>", ckMarkup,
                   "<string name=\"a\"><xliff:g example=\"Bob's\">%s</xliff:g></string>"},
        TWriteCase{"DoubleBackslashDoesNotEscape", "a\\\\'b", ckPlain, "<string name=\"a\">a\\\\\\'b</string>"}),
    [](const auto &Info) { return std::string(Info.param.Name); });

// Titles are attribute values, so apostrophes in them are not given backslashes.
TEST(ResourceFileSaving, MenuTitlesKeepTheirApostrophes)
{
    TNodePair project;
    ASSERT_TRUE(project.Open("<menu><item id=\"a\" title=\"A\" /></menu>", "<menu><item id=\"a\" title=\"l'A\" /></menu>", true));
    ASSERT_TRUE(project.Lang->SaveFile(QString()));
    EXPECT_TRUE(project.LangFile().contains("title=\"l'A\""));
}

// Settings are read at each save, since they change between two saves of one node. With NoBOM
// false, the UTF-8 byte order mark is written first. With Keep true, the blanks and newline that
// first surrounded the text are put back around the new text.
TEST(ResourceFileSaving, ByteOrderMarkAndWhitespaceFollowTheSettings)
{
    TScopedSettings settings;
    settings.NoBOM = false;
    settings.Keep = false;
    TSavedProject project(StringXml("a", "A"), StringXml("a", "  Eins\n"));
    Edit(*project.Lang, project.Item("a"), "Uno");
    ASSERT_TRUE(project.Lang->SaveFile(QString()));
    EXPECT_TRUE(project.LangFile().startsWith("\xEF\xBB\xBF<?xml"));
    EXPECT_TRUE(project.LangFile().contains("<string name=\"a\">Uno</string>"));
    settings.NoBOM = true;
    settings.Keep = true;
    Edit(*project.Lang, project.Item("a"), "Un");
    ASSERT_TRUE(project.Lang->SaveFile(QString()));
    EXPECT_TRUE(project.LangFile().startsWith("<?xml"));
    EXPECT_TRUE(project.LangFile().contains("<string name=\"a\">  Un\n</string>"));
}

// A folder in the file's place makes the write fail. The edit must stay undoable and flagged as
// unsaved, and no removed nodes may remain in the scrap list.
TEST(ResourceFileSaving, FailedWriteKeepsHistoryAndTheNeedToSave)
{
    TSavedProject project(StringXml("a", "A"), StringXml("a", "Eins"));
    TTransResourceFileNode &node = *project.Lang;
    Edit(node, project.Item("a"), "Uno");
    ASSERT_TRUE(node.SaveFile(QString()));
    Edit(node, project.Item("a"), "Ein");
    ASSERT_TRUE(QFile::remove(project.LangPath()));
    ASSERT_TRUE(QDir().mkpath(project.LangPath())); // a folder in the file's place
    EXPECT_FALSE(node.SaveFile(QString()));
    EXPECT_TRUE(node.CanUndo());
    EXPECT_TRUE(node.NeedSave());
    EXPECT_TRUE(node.ScrapXmlNodeContainer.empty());
}

// An existing backup file stops the first save before the language file is touched. The edit then
// lives only in the work file, and TempWorkFileName points to it. The stale backup is renamed to
// ".strings.bck.kept-1" rather than deleted.
TEST(ResourceFileSaving, StaleBackupFailsTheFirstSaveAndTheWorkFileIsKept)
{
    TSavedProject project(StringXml("a", "A"), StringXml("a", "Eins"));
    TTransResourceFileNode &node = *project.Lang;
    const QByteArray original = project.LangFile();
    ASSERT_TRUE(TestSupport::WriteFile(project.BackupPath(), "stale"));
    Edit(node, project.Item("a"), "Uno");
    EXPECT_FALSE(node.SaveFile(QString()));
    EXPECT_EQ(project.LangFile(), original);
    EXPECT_EQ(node.TempWorkFileName, project.WorkPath());
    EXPECT_TRUE(project.WorkFile().contains("Uno"));
    EXPECT_TRUE(node.NeedSave());
    EXPECT_TRUE(node.CanUndo());
    // The work file holds the only copy of the edit: neither a clean-up nor a reload nor the release removes it.
    node.DeleteTempXMFile();
    EXPECT_TRUE(project.WorkFile().contains("Uno"));
    // The stale backup is no copy of this node's content, and not the node's to delete: it is set aside.
    EXPECT_FALSE(QFileInfo::exists(project.BackupPath()));
    EXPECT_EQ(TestSupport::ReadFile(QFileInfo(project.LangPath()).path() + "/.strings.bck.kept-1"), QByteArray("stale"));
    ASSERT_EQ(node.LoadResFile(project.LangPath()), lrfOK);
    // Parse reports false after the reload, and the work file is still unchanged afterwards.
    EXPECT_FALSE(node.Parse());
    EXPECT_TRUE(project.WorkFile().contains("Uno"));
    EXPECT_FALSE(node.SaveFile(QString()));
    EXPECT_TRUE(project.WorkFile().contains("Uno"));
    // Destroying the node also leaves the work file on disk.
    project.Lang.reset();
    EXPECT_TRUE(TestSupport::ReadFile(project.WorkPath()).contains("Uno"));
}

// The second rename of a first save fails: the language file goes back in its place from the backup, so that the app
// builds with it, and the new content waits in the hidden work file until a later save puts it there.
struct TSecondRenameCase
{
    const char *Name;
    // When true, every rename from the second on fails, so the backup cannot be renamed back to
    // the language file's name.
    bool RenameBackFails; // the language file cannot be put back either: both copies stay as they are
};

class SecondRenameFails : public ::testing::TestWithParam<TSecondRenameCase>
{
};

// The second rename, from the work file to the language file, fails. With put-back, the language
// file is restored from the backup and the work file keeps the edit. Otherwise the language file
// is missing and the backup still holds the old content. In both cases, a later save with real
// renames completes and leaves only the language file.
TEST_P(SecondRenameFails, KeepsBothContentsAndALaterSaveCompletes)
{
    const TSecondRenameCase &c = GetParam();
    TSavedProject project(StringXml("a", "A"), StringXml("a", "Eins"));
    // Gives the project folder a manifest before the failing save, for the tools check further
    // down.
    ASSERT_TRUE(TestSupport::WriteFile(project.Dir.path() + "/AndroidManifest.xml", "<manifest package=\"org.example.notes\" />\n"));
    TTransResourceFileNode &node = *project.Lang;
    const QString folder = QFileInfo(project.LangPath()).path();
    const QByteArray original = project.LangFile();
    Edit(node, project.Item("a"), "Uno");
    {
        TLogged logged;
        // LanguageFilePutBack passes OnlyThat true, so only rename 2 fails and later renames
        // succeed. LanguageFileCannotBePutBack makes renames 2, 3 and all later ones fail. Both
        // the hook and the logger are removed when this block ends.
        TRenameFailure failure(2, !c.RenameBackFails);
        EXPECT_FALSE(node.SaveFile(QString()));
        EXPECT_TRUE(logged.Messages.contains("can not rename file from " + project.WorkPath() + " to " + project.LangPath()))
            << logged.Messages.join("\n").toStdString();
    }
    EXPECT_TRUE(project.WorkFile().contains("Uno"));
    if (c.RenameBackFails) {
        EXPECT_FALSE(QFileInfo::exists(project.LangPath()));
        EXPECT_EQ(TestSupport::ReadFile(project.BackupPath()), original);
    } else {
        EXPECT_EQ(project.LangFile(), original);
        // The backup is gone because it was renamed back. Only the hidden work file and the
        // restored language file remain.
        EXPECT_EQ(Entries(folder), (QStringList{".strings.tmp", "strings.xml"}));
        // An empty string from AndroidToolsRefusal means the folder as left behind is accepted.
        EXPECT_EQ(TestSupport::AndroidToolsRefusal(project.Dir.path()).toStdString(), "");
    }
    EXPECT_TRUE(node.NeedSave());
    const QStringList afterFailure = Entries(folder);
    // Neither the save's clean-up nor a reload's takes a copy away.
    node.DeleteTempXMFile();
    EXPECT_EQ(Entries(folder), afterFailure);

    Edit(node, project.Item("a"), "Un");
    ASSERT_TRUE(node.SaveFile(QString()));
    node.DeleteTempXMFile();
    EXPECT_TRUE(project.LangFile().contains("<string name=\"a\">Un</string>"));
    // The later save removes both the work file and any backup.
    EXPECT_EQ(Entries(folder), QStringList{"strings.xml"});
    EXPECT_TRUE(node.TempWorkFileName.isEmpty());
    project.Lang.reset();
    EXPECT_EQ(Entries(folder), QStringList{"strings.xml"});
}

INSTANTIATE_TEST_SUITE_P(Renames, SecondRenameFails,
                         ::testing::Values(TSecondRenameCase{"LanguageFilePutBack", false},
                                           TSecondRenameCase{"LanguageFileCannotBePutBack", true}),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// Every element equal to the target is removed wherever it is below the root, including the one
// inside g, and the call then returns false. The call returns true when the root itself is the
// target. A null node on either side returns false.
TEST(ResourceFileSaving, FindNodeByNodeAndDeleteRemovesEveryEqualElementBelow)
{
    TTransResourceFileNode_Value node;
    node.XmlFile.LoadFromBytes("<r><s n=\"a\"/><g><s n=\"a\"/><s n=\"b\"/></g><s n=\"a\"/></r>");
    TXmlDocument target;
    target.LoadFromBytes("<s n=\"a\"/>");
    EXPECT_FALSE(node.FindNodeByNodeAndDelete(node.XmlFile.Root(), target.Root()));
    EXPECT_EQ(node.XmlFile.SaveToString(), QString("<r><g><s n=\"b\"/></g></r>"));
    EXPECT_TRUE(node.FindNodeByNodeAndDelete(node.XmlFile.Root(), node.XmlFile.Root()));
    EXPECT_FALSE(node.FindNodeByNodeAndDelete(pugi::xml_node(), target.Root()));
    EXPECT_FALSE(node.FindNodeByNodeAndDelete(node.XmlFile.Root(), pugi::xml_node()));
}

// With no LocaleName, the node counts as a default file and records nothing in the scrap list.
// After setting LocaleName "German", the same call records one node.
TEST(ResourceFileSaving, DefaultFileRecordsNoScrap)
{
    TTransResourceFileNode_Value node;
    node.XmlFile.LoadFromBytes("<r/>");
    node.AddXMLNodeToScrap(node.XmlFile.Root());
    EXPECT_TRUE(node.ScrapXmlNodeContainer.empty());
    node.LocaleDesc.LocaleName = "German";
    node.AddXMLNodeToScrap(node.XmlFile.Root());
    EXPECT_EQ(node.ScrapXmlNodeContainer.size(), 1u);
}

// A node that never loaded a document reports success and creates no file.
TEST(ResourceFileSaving, DocumentWithoutRootWritesNothing)
{
    QTemporaryDir dir;
    TTransResourceFileNode_Value node;
    node.ResourceFileName = dir.path() + "/strings.xml";
    EXPECT_TRUE(node.SaveFile(QString()));
    EXPECT_FALSE(QFileInfo::exists(node.ResourceFileName));
}

// Once saved, a file needs no save until something changes, also when some of its items have no place in it.
struct TSettledCase
{
    const char *Name;
    bool Menu;
    QByteArray Default, Language;
    const char *Edited; // a listed item to edit
};

class SavedFileIsSettled : public ::testing::TestWithParam<TSettledCase>
{
};

// Items the saved file cannot hold, such as a title-less menu item, a string the default lacks, or
// a second string of one name, must not leave NeedSave true after opening, after each save or
// after reopening.
TEST_P(SavedFileIsSettled, NeedsNoSave)
{
    const TSettledCase &c = GetParam();
    TNodePair project;
    ASSERT_TRUE(project.Open(c.Default, c.Language, c.Menu));
    ASSERT_TRUE(project.LangParsed);
    EXPECT_FALSE(project.Lang->NeedSave()) << "after opening";
    ASSERT_TRUE(project.Item(c.Edited));
    Edit(*project.Lang, project.Item(c.Edited), "Neu");
    EXPECT_TRUE(project.Lang->NeedSave());
    ASSERT_TRUE(project.Lang->SaveFile(QString()));
    EXPECT_FALSE(project.Lang->NeedSave()) << "after the first save";
    Edit(*project.Lang, project.Item(c.Edited), "Neuer");
    ASSERT_TRUE(project.Lang->SaveFile(QString()));
    EXPECT_FALSE(project.Lang->NeedSave()) << "after a later save";
    ASSERT_TRUE(project.OpenLanguage());
    EXPECT_FALSE(project.Lang->NeedSave()) << "after opening again";
    EXPECT_EQ(project.Item(c.Edited)->FTranslatedValue, QString("Neuer"));
}

// The queue item has an icon but no title, so its item has no place in the saved file.
const QByteArray QueueMenu = "<menu xmlns:android=\"http://schemas.android.com/apk/res/android\">\n"
                             "  <item android:id=\"@+id/queue\" android:icon=\"@drawable/ic_queue\" />\n"
                             "  <item android:id=\"@+id/play\" android:title=\"Play\" />\n</menu>\n";

INSTANTIATE_TEST_SUITE_P(
    Files, SavedFileIsSettled,
    ::testing::Values(TSettledCase{"MenuItemWithoutTitle", true, QueueMenu, QueueMenu, "@+id/play"},
                      TSettledCase{"StringTheDefaultLacks", false, ValuesXml(StringXml("a", "A")),
                                   ValuesXml(StringXml("a", "Eins") + StringXml("extra", "Nur hier")), "a"},
                      TSettledCase{"SecondStringOfOneName", false, ValuesXml(StringXml("a", "A")),
                                   ValuesXml(StringXml("a", "Eins") + StringXml("a", "Zwei")), "a"}),
    [](const auto &Info) { return std::string(Info.param.Name); });

// Marks of identifiers that a plain entry of the state comment cannot carry read back exactly.
TEST(ResourceFileSaving, EveryIdentifierKeepsItsMarkAndTheCommentStaysWellFormed)
{
    // The ids cover "--", which may not appear in an XML comment; a trailing or leading dash; a
    // blank and a semicolon, which can end an entry; a quote; and an ampersand.
    const QStringList ids = {"a--b", "a---b", "--", "end-", "-start", "with space", "semi;colon", "\"quoted", "amp&#45;&amp;", "plain"};
    QByteArray body;
    for (const QString &id : ids)
        body += "  <string name=\"" + id.toUtf8().replace("&", "&amp;").replace("\"", "&quot;") + "\">x</string>\n";
    TSavedProject project(body, QByteArray(body).replace(">x<", ">y<"));
    for (qsizetype i = 0; i < ids.size(); ++i)
        Mark(*project.Lang, project.Lang->GetItemByID(ids[i]), i % 2 ? tsNeedBetter : tsFinalTrnaslation);
    ASSERT_TRUE(project.Lang->SaveFile(QString()));

    const QByteArray file = project.LangFile();
    QXmlStreamReader reader(file);
    // Reading the whole file with QXmlStreamReader proves that the written comment keeps the
    // document well-formed.
    while (!reader.atEnd())
        reader.readNext();
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString() << "\n" << file.toStdString();
    // The first comment is the state comment, since the prolog holds only the declaration. Its
    // body must not contain "--".
    const qsizetype start = file.indexOf("<!--") + 4;
    EXPECT_FALSE(file.mid(start, file.indexOf("-->", start) - start).contains("--")) << file.toStdString();

    ASSERT_TRUE(project.OpenLanguage());
    for (qsizetype i = 0; i < ids.size(); ++i)
        EXPECT_EQ(project.Lang->GetItemByID(ids[i])->FTranslateState, i % 2 ? tsNeedBetter : tsFinalTrnaslation) << ids[i].toStdString();
}

// In the older format a blank inside an id ends the entry. "a- -b=2" therefore matches no item,
// and a--b stays tsTranslated, while plain=3 still gives need-better.
TEST(ResourceFileSaving, StateCommentsWrittenEarlierReadAsBefore)
{
    // An identifier holding "--" was written with a blank inside, which ends an entry: it never matched, and does not.
    TSavedProject project(StringXml("a--b", "A") + StringXml("plain", "P"), StringXml("a--b", "Eins") + StringXml("plain", "Zwei"),
                          "<?xml version=\"1.0\"?>\n<!--Glossmill - item states storage;a- -b=2;plain=3;\r\n-->\n");
    EXPECT_EQ(project.Item("a--b")->FTranslateState, tsTranslated);
    EXPECT_EQ(project.Item("plain")->FTranslateState, tsNeedBetter);
}
