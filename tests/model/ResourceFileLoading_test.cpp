/*
 * Checks how a default resource file and a language file load as a pair through TNodePair. Each
 * item gets a translation state, either by comparing its text with the default's or from a
 * state-storage comment in the language file's prolog, and a work file is rebuilt in the default's
 * layout with the language's texts. Parameterized suites cover states, state comments, markup,
 * entity references, encodings and malformed input, and single tests cover load results,
 * whitespace, menus, plurals, namespace prefixes and very deep or very large files. Every test
 * opens through the fixture and checks LangParsed or LangLoad before it looks at Item(),
 * WorkFile() or LangFile().
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>

#include "NodeFixture.h"

using namespace GlossmillXml;

namespace {

// One row of the state table: which default text and which translation "a" gets, and the state the
// load must give it.
struct TStateCase
{
    // Becomes the gtest parameter name through the lambda in INSTANTIATE_TEST_SUITE_P, so it may
    // hold only identifier characters.
    const char *Name;
    const char *Default; // the default text of "a"; nullptr: the default file has no "a"
    const char *Translation;
    tTransState State;
};

class LanguageItemState : public ::testing::TestWithParam<TStateCase>
{
};

// Builds one indented string element line, for example StringXml("a", "Hi") gives `  <string
// name="a">Hi</string>` plus a newline. Name and Text are pasted in unescaped, which lets the
// tests pass markup, CDATA and entity references as Text.
QByteArray StringXml(const char *Name, const char *Text)
{
    return QByteArray("  <string name=\"") + Name + "\">" + Text + "</string>\n";
}

} // namespace

TEST_P(LanguageItemState, FollowsTheComparisonWithTheDefaultText)
{
    const TStateCase &c = GetParam();
    TNodePair project;
    // The default always holds "z", so it still has an item in the rows where Default is null and
    // "a" exists only in the language file.
    ASSERT_TRUE(project.Open(ValuesXml(StringXml("z", "Zed") + (c.Default ? StringXml("a", c.Default) : QByteArray())),
                             ValuesXml(StringXml("a", c.Translation))));
    ASSERT_TRUE(project.LangParsed);
    const TTranslateItem *a = project.Item("a");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->FTranslateState, c.State);
    // With no default "a" the base value is expected to be empty, not null-like, since the QString
    // is built from "".
    EXPECT_EQ(a->FBaseValue, QString(c.Default ? c.Default : ""));
    EXPECT_EQ(a->FTranslatedValue, QString(c.Translation));
    // Written into the rebuilt document when the default has it; dropped when it has nowhere to go, and either way the
    // rebuilt file needs no save.
    EXPECT_FALSE(a->Changed);
    // The rebuild follows the default, so "a" reaches the work file only when the default has it
    // and it is not tsDontTranslate. For example, in "Empty" the default has "Hello" but the
    // translation "" gives tsDontTranslate, so inWork must be false.
    const bool inWork = project.WorkFile().contains("name=\"a\"");
    EXPECT_EQ(inWork, c.Default != nullptr && c.State != tsDontTranslate);
    EXPECT_FALSE(project.Lang->NeedSave());
}

// The comparison is exact: "Hallo" and the case-only change "hello" both count as tsTranslated, a
// copy of the default gives tsNeedBetter, and an empty translation gives tsDontTranslate whether
// or not the default has the string.
INSTANTIATE_TEST_SUITE_P(Cases, LanguageItemState,
                         ::testing::Values(TStateCase{"Empty", "Hello", "", tsDontTranslate},
                                           TStateCase{"EqualToDefault", "Hello", "Hello", tsNeedBetter},
                                           TStateCase{"DiffersInCaseOnly", "Hello", "hello", tsTranslated},
                                           TStateCase{"Translated", "Hello", "Hallo", tsTranslated},
                                           TStateCase{"NotInDefault", nullptr, "Hallo", tsTranslated},
                                           TStateCase{"NotInDefaultAndEmpty", nullptr, "", tsDontTranslate}),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST(ResourceFileLoading, DefaultFileItems)
{
    TNodePair values;
    // Only three items may come out: "a", "b" and "deep", which is found inside a group. The
    // plurals, the capitalised <String> and the string without a name attribute are not read as
    // items.
    ASSERT_TRUE(values.Open(ValuesXml(StringXml("a", "  Hi \n") + StringXml("b", "") + "  <plurals name=\"p\"><item quantity=\"one\">x</item></plurals>\n"
                                      + "  <group><string name=\"deep\">Deep</string></group>\n  <String name=\"upper\">No</String>\n"
                                      + "  <string>no name</string>\n"),
                            nullptr));
    const auto &items = values.Base->TransItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->ID, QString("a"));
    // The text "  Hi \n" is trimmed to "Hi", and the cut-off whitespace is kept apart: "  " as
    // header and " \n" as trailer.
    EXPECT_EQ(items[0]->FBaseValue, QString("Hi"));
    EXPECT_EQ(items[0]->FTranslatedValue, QString("Hi"));
    EXPECT_EQ(items[0]->PrevTranslateValue(), QString("Hi"));
    EXPECT_EQ(items[0]->WhSpaceHeader, QString("  "));
    EXPECT_EQ(items[0]->WhSpaceTrailer, QString(" \n"));
    // In a default file a string with text is tsTranslated and counts as changed, while the empty
    // "b" stays tsUnknown and unchanged.
    EXPECT_EQ(items[0]->FTranslateState, tsTranslated);
    EXPECT_TRUE(items[0]->Changed);
    EXPECT_EQ(items[1]->FTranslateState, tsUnknown);
    EXPECT_FALSE(items[1]->Changed);
    EXPECT_EQ(items[2]->ID, QString("deep"));
    // A default file gets no work file name; only language files are rebuilt.
    EXPECT_TRUE(values.Base->TempWorkFileName.isEmpty());

    TNodePair menu;
    // Menu items are keyed by their android:id and take their text from android:title. Items with
    // no id or an empty id are skipped, and an item inside a group is still found. The third Open
    // argument is true here, as it is in MenuLanguageFile.
    ASSERT_TRUE(menu.Open("<menu xmlns:android=\"http://schemas.android.com/apk/res/android\">\n"
                          "  <item android:id=\"@+id/one\" android:title=\" One\" />\n"
                          "  <group><item android:id=\"@+id/two\" /></group>\n"
                          "  <item android:title=\"no id\" />\n  <item android:id=\"\" android:title=\"empty id\" />\n</menu>\n",
                          nullptr, true));
    const auto &entries = menu.Base->TransItems();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0]->ID, QString("@+id/one"));
    // The title " One" is trimmed like string text, and its leading space becomes the header.
    EXPECT_EQ(entries[0]->FTranslatedValue, QString("One"));
    EXPECT_EQ(entries[0]->WhSpaceHeader, QString(" "));
    // Unlike a string in a default file, a menu item's state stays tsUnknown and the item is not
    // marked changed.
    EXPECT_EQ(entries[0]->FTranslateState, tsUnknown);
    EXPECT_FALSE(entries[0]->Changed);
    EXPECT_EQ(entries[1]->ID, QString("@+id/two"));
    EXPECT_TRUE(entries[1]->FTranslatedValue.isEmpty());
}

TEST(ResourceFileLoading, WhitespaceAroundATranslationIsKeptThroughTheRebuild)
{
    TNodePair project;
    // The item keeps only "Wort", but the rebuild writes the header and trailer back around it, so
    // the work file holds exactly the spacing the language file had.
    ASSERT_TRUE(project.Open(ValuesXml(StringXml("a", "Word")), ValuesXml(StringXml("a", "  Wort \n"))));
    const TTranslateItem *a = project.Item("a");
    EXPECT_EQ(a->FTranslatedValue, QString("Wort"));
    EXPECT_EQ(a->WhSpaceHeader, QString("  "));
    EXPECT_EQ(a->WhSpaceTrailer, QString(" \n"));
    EXPECT_TRUE(project.WorkFile().contains("<string name=\"a\">  Wort \n</string>"));
}

// One case of the state-storage comment. A and B are the expected states of "a" and "b", and
// TranslationB is the text "b" must keep.
struct TCommentCase
{
    const char *Name;
    const char *Prolog; // comments before the root
    // Both languages' "a" and "b" differ from the default texts "A" and "B", so with no usable
    // comment entry each state is tsTranslated.
    tTransState A, B;
    const char *TranslationB;
};

class StateComment : public ::testing::TestWithParam<TCommentCase>
{
};

TEST_P(StateComment, SetsTheListedStates)
{
    const TCommentCase &c = GetParam();
    TNodePair project;
    // The prolog goes after an XML declaration and before the language file's root, which is where
    // a state comment is looked for.
    ASSERT_TRUE(project.Open(ValuesXml(StringXml("a", "A") + StringXml("b", "B") + StringXml("m", "M")),
                             ValuesXml(StringXml("a", "a") + StringXml("b", "b"), QByteArray("<?xml version=\"1.0\"?>\n") + c.Prolog)));
    ASSERT_TRUE(project.LangParsed);
    EXPECT_EQ(project.Item("a")->FTranslateState, c.A);
    EXPECT_EQ(project.Item("b")->FTranslateState, c.B);
    EXPECT_EQ(project.Item("b")->FTranslatedValue, QString(c.TranslationB));
    EXPECT_EQ(project.Item("m")->FTranslateState, tsDontTranslate); // added later: never from the comment
}

// From these rows the stored numbers map as 2 to tsFinalTrnaslation, 3 to tsNeedBetter and 4 to
// tsDontTranslate, and 4 also empties the translation. Numbers outside the range, such as 7 and
// -1, and non-numbers are ignored. An unknown id is ignored, and so is an entry for an item the
// language lacks. Names match in any case, and the first entry for a name wins, so "A=2;a=3" gives
// "a" state 2. An entry with spaces around "=" has no effect, while quotes, text before the
// marker, line breaks and a missing final ";" are all tolerated. Only the first marker comment
// counts.
INSTANTIATE_TEST_SUITE_P(
    Comments, StateComment,
    ::testing::Values(
        TCommentCase{"None", "", tsTranslated, tsTranslated, "b"},
        TCommentCase{"Written", "<!--Glossmill - item states storage;a=2;b=3;\r\n-->\n", tsFinalTrnaslation, tsNeedBetter, "b"},
        TCommentCase{"DontTranslateEmpties", "<!--Glossmill - item states storage;b=4;-->\n", tsTranslated, tsDontTranslate, ""},
        TCommentCase{"UnknownIdAndMissingItem", "<!--Glossmill - item states storage;x=2;m=2;b=3;-->\n", tsTranslated, tsNeedBetter, "b"},
        TCommentCase{"NotANumberIsSkipped", "<!--Glossmill - item states storage;a=x;b=3;-->\n", tsTranslated, tsNeedBetter, "b"},
        TCommentCase{"OutOfRangeIsSkipped", "<!--Glossmill - item states storage;a=7;b=-1;-->\n", tsTranslated, tsTranslated, "b"},
        TCommentCase{"FirstOfTwoDecides", "<!--Glossmill - item states storage;a=3;a=2;-->\n", tsNeedBetter, tsTranslated, "b"},
        TCommentCase{"NumberByNameInAnyCase", "<!--Glossmill - item states storage;A=2;a=3;-->\n", tsFinalTrnaslation, tsTranslated, "b"},
        TCommentCase{"SpacesAroundEqualsMakeItIneffective", "<!--Glossmill - item states storage;a = 2;b=3;-->\n", tsTranslated, tsNeedBetter, "b"},
        TCommentCase{"QuotedEntry", "<!--Glossmill - item states storage;\"a=2\";b=3-->\n", tsFinalTrnaslation, tsNeedBetter, "b"},
        TCommentCase{"TextBeforeTheMarker", "<!--xx Glossmill - item states storage;a=2;-->\n", tsFinalTrnaslation, tsTranslated, "b"},
        TCommentCase{"OnlyTheFirstMarkerComment",
                     "<!-- header -->\n<!--Glossmill - item states storage;a=2;-->\n<!--Glossmill - item states storage;b=3;-->\n",
                     tsFinalTrnaslation, tsTranslated, "b"},
        TCommentCase{"LineBreaksInside", "<!--Glossmill - item states storage;a=\n2;b=3;\r\n-->\n", tsFinalTrnaslation, tsNeedBetter, "b"}),
    [](const auto &Info) { return std::string(Info.param.Name); });

TEST(ResourceFileLoading, DefaultFileTakesNoStatesFromAComment)
{
    TNodePair project;
    // The same comment that sets state 2 in a language file is ignored in a default file, so "a"
    // stays tsTranslated.
    ASSERT_TRUE(project.Open(ValuesXml(StringXml("a", "A"), "<!--Glossmill - item states storage;a=2;-->\n"), nullptr));
    EXPECT_EQ(project.Base->GetItemByID("a")->FTranslateState, tsTranslated);
}

TEST(ResourceFileLoading, MenuLanguageFile)
{
    // The first item spreads its attributes over several lines, so the expected work file shows
    // that the rebuild keeps the default's own layout.
    const QByteArray base = "<menu xmlns:android=\"http://schemas.android.com/apk/res/android\">\n"
                            "    <item\n        android:id=\"@+id/one\"\n        android:title=\"One\" />\n"
                            "    <item android:id=\"@+id/two\" android:title=\"Two\" />\n"
                            "    <item android:id=\"@+id/three\" android:title=\"Three\" />\n</menu>\n";
    const QByteArray lang = "<menu xmlns:android=\"http://schemas.android.com/apk/res/android\">\n"
                            "    <item android:id=\"@+id/one\" android:title=\"Eins\" />\n"
                            "    <item android:id=\"@+id/two\" android:title=\"\" />\n</menu>\n";
    TNodePair project;
    ASSERT_TRUE(project.Open(base, lang, true));
    ASSERT_TRUE(project.LangParsed);
    // "two" has an empty title, so it is tsDontTranslate. "three" is absent from the language
    // file, so it is tsBaseNotPresent and keeps the default's title as its base value.
    EXPECT_EQ(project.Item("@+id/one")->FTranslateState, tsTranslated);
    EXPECT_EQ(project.Item("@+id/two")->FTranslateState, tsDontTranslate);
    EXPECT_EQ(project.Item("@+id/three")->FTranslateState, tsBaseNotPresent);
    EXPECT_EQ(project.Item("@+id/three")->FBaseValue, QString("Three"));
    // The default's layout with the language's titles; an untranslated item and a missing one keep the default's
    // title, since an empty one is a blank entry in the app's menu.
    EXPECT_EQ(project.WorkFile().toStdString(),
              "<menu xmlns:android=\"http://schemas.android.com/apk/res/android\">\n"
              "    <item\n        android:id=\"@+id/one\"\n        android:title=\"Eins\" />\n"
              "    <item android:id=\"@+id/two\" android:title=\"Two\" />\n"
              "    <item android:id=\"@+id/three\" android:title=\"Three\" />\n</menu>\n");
    // The work file shows the default's title for "three", but the item's translation stays empty.
    EXPECT_TRUE(project.Item("@+id/three")->FTranslatedValue.isEmpty());
}

TEST(ResourceFileLoading, RebuildFollowsTheDefaultFileAndLeavesTheLanguageFileAlone)
{
    const QByteArray base = ValuesXml("  <!-- app name -->\n" + StringXml("app", "App") + StringXml("gone", "Gone")
                                          + "  <string name=\"fixed\" translatable=\"false\">Etar</string>\n" + StringXml("last", "Last"),
                                      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- Copyright -->\n");
    // The language lists "last" before "app" and has an "extra" that the default lacks.
    const QByteArray lang = ValuesXml(StringXml("last", "Letzte") + StringXml("app", "Anwendung") + StringXml("extra", "Extra"));
    TNodePair project;
    ASSERT_TRUE(project.Open(base, lang));
    ASSERT_TRUE(project.LangParsed);
    // Loading never rewrites the language file; only the work file gets the rebuilt bytes.
    EXPECT_EQ(project.LangFile(), lang);
    EXPECT_EQ(project.Lang->TempWorkFileName, project.WorkPath());
    // The work file is a hidden ".strings.tmp" inside the language file's own folder.
    EXPECT_TRUE(project.WorkPath().endsWith("/values-de/.strings.tmp"));
    // The work file takes the default's prolog, comments and order ("app" before "last"). It drops
    // "gone" (no translation), "fixed" (not translatable) and "extra" (not in the default).
    EXPECT_EQ(project.WorkFile().toStdString(),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- Copyright -->\n"
              "<resources xmlns:xliff=\"urn:oasis:names:tc:xliff:document:1.2\">\n"
              "  <!-- app name -->\n  <string name=\"app\">Anwendung</string>\n  <string name=\"last\">Letzte</string>\n</resources>\n");
    // In memory the do-not-translate strings keep their elements.
    EXPECT_TRUE(project.Lang->XmlFile.SaveToString().contains("name=\"gone\""));
    // "gone" is missing from the language, so it becomes tsDontTranslate with an empty
    // translation.
    EXPECT_EQ(project.Item("gone")->FTranslateState, tsDontTranslate);
    EXPECT_TRUE(project.Item("gone")->FTranslatedValue.isEmpty());
    // The rebuild leaves nothing to undo.
    EXPECT_FALSE(project.Lang->CanUndo());
}

TEST(ResourceFileLoading, MissingLanguageFileIsRebuiltFromTheDefault)
{
    TNodePair project;
    // The folder must exist so the work file can be written even though the language file itself
    // does not.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(project.LangPath()).path()));
    ASSERT_TRUE(project.Open(ValuesXml(StringXml("a", "A")), nullptr));
    // A missing file is reported as lrfNotExists, not as an error, and the node still parses from
    // the default alone.
    EXPECT_EQ(project.LangLoad, lrfNotExists);
    EXPECT_TRUE(project.Lang->ResourceFileName == project.LangPath()); // set by the caller, untouched
    EXPECT_TRUE(project.LangParsed);
    // With no language text at all, "a" is tsDontTranslate.
    EXPECT_EQ(project.Item("a")->FTranslateState, tsDontTranslate);
    EXPECT_TRUE(QFileInfo::exists(project.WorkPath()));
}

TEST(ResourceFileLoading, LoadResults)
{
    QTemporaryDir dir;
    // A fresh node is a default-file node, so Parse can succeed here without a base template.
    TTransResourceFileNode_Value node;
    node.ResourceFileName = "kept";
    // A missing file leaves ResourceFileName as it was, while a file that exists but fails to load
    // still takes the new name.
    EXPECT_EQ(node.LoadResFile(dir.path() + "/none.xml"), lrfNotExists);
    EXPECT_EQ(node.ResourceFileName, QString("kept"));
    EXPECT_EQ(node.LoadResFile(dir.path()), lrfError); // a folder is no file, and no missing one either
    ASSERT_TRUE(TestSupport::WriteFile(dir.path() + "/bad.xml", "<resources><string name=\"a\">x</resources>"));
    EXPECT_EQ(node.LoadResFile(dir.path() + "/bad.xml"), lrfError);
    EXPECT_EQ(node.ResourceFileName, dir.path() + "/bad.xml");
    // Parse fails after a failed load, so callers must check the load result before relying on
    // items.
    EXPECT_FALSE(node.Parse());
    ASSERT_TRUE(TestSupport::WriteFile(dir.path() + "/good.xml", ValuesXml(StringXml("a", "x"))));
    EXPECT_EQ(node.LoadResFile(dir.path() + "/good.xml"), lrfOK);
    EXPECT_TRUE(node.Parse());
    EXPECT_EQ(node.TransItems().size(), 1u);
}

TEST(ResourceFileLoading, LanguageFileWithoutDefaultFailsToParse)
{
    QTemporaryDir dir;
    ASSERT_TRUE(TestSupport::WriteFile(dir.path() + "/strings.xml", ValuesXml(StringXml("a", "x"))));
    TTransResourceFileNode_Value node;
    // Any locale name other than "default" makes the node a language file, and a language file
    // cannot parse without a default to follow.
    node.LocaleDesc.LocaleName = "German";
    ASSERT_EQ(node.LoadResFile(dir.path() + "/strings.xml"), lrfOK);
    EXPECT_FALSE(node.Parse());
}

TEST(ResourceFileLoading, UnwritableWorkFileLeavesTheLanguageDocumentInPlace)
{
    TNodePair project;
    // The default is also put on disk, since this test needs files beside the work path.
    ASSERT_TRUE(TestSupport::WriteFile(project.DefaultPath(), ValuesXml(StringXml("a", "A"))));
    // A directory sits at the work file path, so the work file cannot be written there.
    ASSERT_TRUE(QDir().mkpath(project.WorkPath())); // a folder where the work file would go
    // The language has "a" but not "b", so "b" must be supplied from the default even without a
    // rebuild.
    ASSERT_TRUE(project.Open(ValuesXml(StringXml("a", "A") + StringXml("b", "B")), ValuesXml(StringXml("a", "Eins"))));
    EXPECT_TRUE(project.LangParsed);
    // The work path is still recorded even though nothing could be written to it.
    EXPECT_EQ(project.Lang->TempWorkFileName, project.WorkPath());
    // Not rebuilt: the language's own document with the missing string appended like its siblings.
    EXPECT_EQ(project.Lang->XmlFile.SaveToString().toStdString(),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<resources xmlns:xliff=\"urn:oasis:names:tc:xliff:document:1.2\">\n"
              "  <string name=\"a\">Eins</string>\n  <string name=\"b\" />\n</resources>\n");
}

TEST(ResourceFileLoading, WorkFileKeepsTheLanguageFilesEncoding)
{
    TNodePair project;
    // The declaration says UTF-16, and the whole text is then encoded as UTF-16LE with a
    // byte-order mark, so the bytes match the declaration.
    const QString text = QString::fromUtf8(ValuesXml(StringXml("a", "Grüße"), "<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n"));
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    ASSERT_TRUE(project.Open(ValuesXml(StringXml("a", "Greetings")), QByteArray(utf16.encode(text))));
    ASSERT_TRUE(project.LangParsed);
    EXPECT_EQ(project.Item("a")->FTranslatedValue, QString("Grüße"));
    const QByteArray work = project.WorkFile();
    // The work file must start with the UTF-16LE byte-order mark, so the rebuild writes in the
    // language file's encoding and not the default's.
    ASSERT_TRUE(work.startsWith("\xFF\xFE"));
    TXmlDocument doc;
    doc.LoadFromBytes(work);
    // Reloading the work file must find the declared encoding unchanged.
    EXPECT_EQ(doc.Encoding(), QString("UTF-16"));
}

// Markup inside strings: read with its markup, written back in the form it had.
struct TMarkupCase
{
    // Row label for gtest, used like the Name fields of the other case structs.
    const char *Name;
    // Default and Language are pasted into StringXml unescaped, so they carry real markup, CDATA
    // or entity references.
    const char *Default;
    const char *Language;
    const char *Text;    // the item's translation
    const char *Written; // the string in the work file
};

class MarkupStrings : public ::testing::TestWithParam<TMarkupCase>
{
};

TEST_P(MarkupStrings, SurviveLoadAndRebuild)
{
    const TMarkupCase &c = GetParam();
    TNodePair project;
    // Each row's text is read from the language file, kept as the translation, and written back
    // through the rebuild.
    ASSERT_TRUE(project.Open(ValuesXml(StringXml("a", c.Default)), ValuesXml(StringXml("a", c.Language))));
    ASSERT_TRUE(project.LangParsed);
    EXPECT_EQ(project.Item("a")->FTranslatedValue, QString::fromUtf8(c.Text));
    EXPECT_EQ(project.Item("a")->FTranslateState, tsTranslated);
    // On failure the whole work file is printed, to show which form the string came out in.
    EXPECT_TRUE(project.WorkFile().contains(QByteArray("<string name=\"a\">") + c.Written + "</string>")) << project.WorkFile().toStdString();
}

// CDATA and escaped markup both read as the same text "<b>Fett</b>", but each is written back in
// its own form. Decoded entities such as "Tom & Jerry <3" are escaped again on the way out. Markup
// that only the translation has is still written as markup.
INSTANTIATE_TEST_SUITE_P(
    Forms, MarkupStrings,
    ::testing::Values(
        TMarkupCase{"Xliff", "<xliff:g id=\"count\">%d</xliff:g> files", "<xliff:g id=\"count\">%d</xliff:g> Dateien",
                    "<xliff:g id=\"count\">%d</xliff:g> Dateien", "<xliff:g id=\"count\">%d</xliff:g> Dateien"},
        TMarkupCase{"SpaceBetweenTags", "<b>x</b> <i>y</i>", "<b>a</b> <i>b</i>", "<b>a</b> <i>b</i>", "<b>a</b> <i>b</i>"},
        TMarkupCase{"Link", "Go <a href=\"https://x.org/?a=1&amp;b=2\">here</a>", "Geh <a href=\"https://x.org/?a=1&amp;b=2\">hier</a>",
                    "Geh <a href=\"https://x.org/?a=1&amp;b=2\">hier</a>", "Geh <a href=\"https://x.org/?a=1&amp;b=2\">hier</a>"},
        TMarkupCase{"CData", "<![CDATA[<b>Bold</b>]]>", "<![CDATA[<b>Fett</b>]]>", "<b>Fett</b>", "<![CDATA[<b>Fett</b>]]>"},
        TMarkupCase{"EscapedMarkup", "&lt;b&gt;Bold&lt;/b&gt;", "&lt;b&gt;Fett&lt;/b&gt;", "<b>Fett</b>", "&lt;b&gt;Fett&lt;/b&gt;"},
        TMarkupCase{"EntitiesInText", "Tom &amp; Jerry", "Tom &amp; Jerry &lt;3", "Tom & Jerry <3", "Tom &amp; Jerry &lt;3"},
        TMarkupCase{"MarkupOnlyInTheTranslation", "Hello", "<em>Hallo</em>", "<em>Hallo</em>", "<em>Hallo</em>"}),
    [](const auto &Info) { return std::string(Info.param.Name); });

TEST(ResourceFileLoading, PrefixesUsedByTranslationsStayDeclared)
{
    TNodePair project;
    // Only the language file declares the xliff prefix that its translation uses; the default has
    // no declaration.
    ASSERT_TRUE(project.Open("<resources>\n  <string name=\"a\">%d files</string>\n</resources>\n",
                             "<resources xmlns:xliff=\"urn:oasis:names:tc:xliff:document:1.2\">\n"
                             "  <string name=\"a\"><xliff:g id=\"n\">%d</xliff:g> Dateien</string>\n</resources>\n"));
    ASSERT_TRUE(project.LangParsed);
    TXmlDocument work;
    // The work file must parse again, so the prefix the copied translation uses has to be declared
    // on the rebuilt root.
    ASSERT_NO_THROW(work.LoadFromBytes(project.WorkFile()));
    EXPECT_EQ(NamespaceDeclarations(work.Root()).value("xliff"), QString("urn:oasis:names:tc:xliff:document:1.2"));
}

// Translated plurals and arrays are copied from the language file as a whole, with its deeper
// indentation and its extra empty "few" item. They stay in the default's order, plurals first and
// then "days". The untranslated "untranslated" array is kept from the default, and "only_here" is
// dropped.
TEST(ResourceFileLoading, TranslatedPluralsAndArraysReplaceTheDefaultOnes)
{
    const QByteArray base = ValuesXml("  <plurals name=\"n\">\n    <item quantity=\"one\">1 file</item>\n"
                                      "    <item quantity=\"other\"><xliff:g id=\"c\">%d</xliff:g> files</item>\n  </plurals>\n"
                                      "  <string-array name=\"days\">\n    <item>Mon</item>\n  </string-array>\n"
                                      "  <integer-array name=\"sizes\"><item>1</item></integer-array>\n"
                                      "  <array name=\"untranslated\"><item>x</item></array>\n");
    const QByteArray lang = ValuesXml("  <string-array name=\"days\"><item>Mo</item></string-array>\n"
                                      "  <plurals name=\"n\">\n        <item quantity=\"one\">1 Datei</item>\n"
                                      "        <item quantity=\"other\"><xliff:g id=\"c\">%d</xliff:g> Dateien</item>\n        <item quantity=\"few\"></item>\n  </plurals>\n"
                                      "  <integer-array name=\"sizes\"><item>2</item></integer-array>\n"
                                      "  <plurals name=\"only_here\"><item quantity=\"one\">x</item></plurals>\n");
    TNodePair project;
    ASSERT_TRUE(project.Open(base, lang));
    ASSERT_TRUE(project.LangParsed);
    EXPECT_EQ(project.WorkFile().toStdString(),
              ValuesXml("  <plurals name=\"n\">\n        <item quantity=\"one\">1 Datei</item>\n"
                        "        <item quantity=\"other\"><xliff:g id=\"c\">%d</xliff:g> Dateien</item>\n        <item quantity=\"few\"></item>\n  </plurals>\n"
                        "  <string-array name=\"days\"><item>Mo</item></string-array>\n"
                        "  <integer-array name=\"sizes\"><item>2</item></integer-array>\n"
                        "  <array name=\"untranslated\"><item>x</item></array>\n")
                  .toStdString());
}

// Bytes is a QByteArray rather than a char pointer because some cases contain zero bytes.
struct THostileCase
{
    const char *Name;
    QByteArray Bytes;
};

class HostileLanguageFile : public ::testing::TestWithParam<THostileCase>
{
};

TEST_P(HostileLanguageFile, GivesAnErrorNeverACrash)
{
    TNodePair project;
    // The default is valid, so the failure shown below comes from the language file alone.
    ASSERT_TRUE(project.Open(ValuesXml(StringXml("a", "A")), GetParam().Bytes));
    EXPECT_EQ(project.LangLoad, lrfError);
    EXPECT_FALSE(project.LangParsed);
    // The broken file is left exactly as it was on disk.
    EXPECT_EQ(project.LangFile(), GetParam().Bytes);
    // Nothing that a save could write over the file.
    EXPECT_FALSE(project.Lang->XmlFile.Root());
}

// The binary case passes an explicit length of 16 so its zero bytes are kept. "Truncated" cuts a
// valid file after 60 bytes. "UnclosedDeep" opens 100000 nested elements and closes none.
INSTANTIATE_TEST_SUITE_P(Files, HostileLanguageFile,
                         ::testing::Values(THostileCase{"Empty", QByteArray()},
                                           THostileCase{"Binary", QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16)},
                                           THostileCase{"Truncated", ValuesXml(StringXml("a", "Eins")).left(60)},
                                           THostileCase{"NotXml", QByteArray("app_name = Kalender\n")},
                                           THostileCase{"UnclosedDeep", QByteArray("<resources>").repeated(1) + QByteArray("<a>").repeated(100000)}),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST(ResourceFileLoading, DeeplyNestedValidFileLoadsWithoutRecursion)
{
    // 100000 levels of nesting would be far deeper than a recursive walk is likely to manage on a
    // normal stack.
    const int depth = 100000;
    const QByteArray lang = "<resources>" + QByteArray("<g>").repeated(depth) + "<string name=\"a\">Tief</string>"
                            + QByteArray("</g>").repeated(depth) + "</resources>";
    TNodePair project;
    // The string lies below 100000 group levels but is still found, since items inside groups are
    // read like the "deep" string in DefaultFileItems.
    ASSERT_TRUE(project.Open(ValuesXml(StringXml("a", "Deep")), lang));
    EXPECT_EQ(project.LangLoad, lrfOK);
    EXPECT_TRUE(project.LangParsed);
    EXPECT_EQ(project.Item("a")->FTranslatedValue, QString("Tief"));
    // Saved as the default's structure; the deep copy in memory is walked without recursion as well.
    EXPECT_TRUE(project.Lang->SaveFile(QString()));
}

TEST(ResourceFileLoading, HundredMegabyteFileLoads)
{
    // The en dash takes 3 bytes in UTF-8, so each repeat is 31 bytes. 1700 repeats make 52700
    // bytes per string, and 2000 strings give about 105.4 MB.
    const QByteArray text = QByteArray("Lorem ipsum dolor sit amet – ").repeated(1700); // about 50 KB
    QByteArray body;
    // The 40 extra bytes per entry leave room for the element tags and the name around each text.
    body.reserve(2000 * (text.size() + 40));
    for (int i = 0; i < 2000; ++i)
        body += "  <string name=\"s" + QByteArray::number(i) + "\">" + text + "</string>\n";
    // Checks that the generated file really is over 100 MB, so the test keeps its meaning if the
    // text above changes.
    ASSERT_GT(body.size(), 100 * 1000 * 1000);
    TNodePair project;
    // The default has only "s0", but all 2000 language strings must still be read as items.
    ASSERT_TRUE(project.Open(ValuesXml(StringXml("s0", "x")), ValuesXml(body)));
    EXPECT_EQ(project.LangLoad, lrfOK);
    EXPECT_TRUE(project.LangParsed);
    EXPECT_EQ(project.Lang->TransItems().size(), 2000u);
}

// References to entities that the language file declares are written back as references through the rebuild.
struct TEntityCase
{
    const char *Name;
    // Both prologs sit between the XML declaration and the root element, which is where a DOCTYPE
    // with entity declarations goes.
    QByteArray DefaultProlog, LanguageProlog;
    QByteArray WorkProlog; // what the work file holds before its root element
};

class EntityReferences : public ::testing::TestWithParam<TEntityCase>
{
};

TEST_P(EntityReferences, SurviveTheRebuild)
{
    const TEntityCase &c = GetParam();
    TNodePair project;
    // Both files use the reference "&app;" in the text of "a".
    ASSERT_TRUE(project.Open("<?xml version=\"1.0\"?>\n" + c.DefaultProlog + "<resources>\n" + StringXml("a", "&app; Calendar") + "</resources>\n",
                             "<?xml version=\"1.0\"?>\n" + c.LanguageProlog + "<resources>\n" + StringXml("a", "&app; Kalender") + "</resources>\n"));
    ASSERT_TRUE(project.LangParsed);
    // The reference is kept as the literal text "&app;" in the translation; it is not expanded to
    // the entity's value.
    EXPECT_EQ(project.Item("a")->FTranslatedValue, QString("&app; Kalender"));
    const QByteArray expected = "<?xml version=\"1.0\"?>\n" + c.WorkProlog + "<resources>\n" + StringXml("a", "&app; Kalender") + "</resources>\n";
    TestSupport::ExpectText(project.WorkFile(), expected);
    // An edit followed by a save must keep the work file's prolog in the saved language file, with
    // only the edited text changed.
    project.Item("a")->setTranslateValue("&app; Termine");
    ASSERT_TRUE(project.Lang->SaveFile(QString()));
    TestSupport::ExpectText(project.LangFile(), QByteArray(expected).replace("Kalender", "Termine"));
}

// When only the language declares the entity, its DOCTYPE is placed after the default's comment.
// When both declare it, the language's value replaces the default's, and the default's other
// entities are kept.
INSTANTIATE_TEST_SUITE_P(
    Doctypes, EntityReferences,
    ::testing::Values(
        TEntityCase{"BothDeclare", "<!DOCTYPE resources [<!ENTITY app \"Etar\">]>\n", "<!DOCTYPE resources [<!ENTITY app \"Etar\">]>\n",
                    "<!DOCTYPE resources [<!ENTITY app \"Etar\">]>\n"},
        TEntityCase{"OnlyTheLanguageDeclares", "<!-- license -->\n", "<!DOCTYPE resources [<!ENTITY app \"Etar\">]>\n",
                    "<!-- license -->\n<!DOCTYPE resources [<!ENTITY app \"Etar\">]>\n"},
        TEntityCase{"TheLanguagesValueWins", "<!DOCTYPE resources [<!ENTITY app \"Etar\"><!ENTITY web \"x.org\">]>\n",
                    "<!DOCTYPE resources [<!ENTITY app \"Etar DE\">]>\n",
                    "<!DOCTYPE resources [<!ENTITY app \"Etar DE\"><!ENTITY web \"x.org\">]>\n"}),
    [](const auto &Info) { return std::string(Info.param.Name); });

// A language file in an odd encoding goes through the rebuild and a save, and opens again with the same texts.
struct TLanguageEncodingCase
{
    const char *Name;
    QByteArray Head;  // byte-order mark and declaration
    const char *Codec; // how the text after Head is encoded
};

class LanguageFileEncoding : public ::testing::TestWithParam<TLanguageEncodingCase>
{
};

TEST_P(LanguageFileEncoding, SavedFileOpensAgainWithItsCharactersAsText)
{
    const TLanguageEncodingCase &c = GetParam();
    // Text outside ASCII, so an encoder that cannot hold a character would have to fall back to
    // character references.
    const QString text = QString::fromUtf8("Календарь");
    QStringEncoder encoder(c.Codec);
    // The body starts with a newline so that it follows Head's declaration on a new line.
    const QByteArray body = encoder.encode(QString::fromUtf8("\n<resources>\n  <string name=\"a\">") + text + "</string>\n</resources>\n");
    TNodePair project;
    ASSERT_TRUE(project.Open(ValuesXml(StringXml("a", "Calendar")), c.Head + body));
    ASSERT_TRUE(project.LangParsed);
    // The change is saved back to the language file in the encoding found at load time.
    project.Item("a")->setTranslateValue(text + "!");
    ASSERT_TRUE(project.Lang->SaveFile(QString()));
    const QByteArray saved = project.LangFile();
    // No numeric character references may appear: the characters must be written as text in the
    // file's own encoding.
    EXPECT_FALSE(saved.contains("&#")) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QByteArray(encoder.encode(text + "!")))) << saved.toStdString();
    // Reopening the saved file must load it cleanly and give back the edited text.
    ASSERT_TRUE(project.OpenLanguage());
    EXPECT_EQ(project.LangLoad, lrfOK);
    ASSERT_TRUE(project.LangParsed);
    EXPECT_EQ(project.Item("a")->FTranslatedValue, text + "!");
}

// With a byte-order mark, an unknown encoding name and a name with a stray mark inside it are both
// read as UTF-8, which follows the mark.
INSTANTIATE_TEST_SUITE_P(
    Encodings, LanguageFileEncoding,
    ::testing::Values(
        TLanguageEncodingCase{"Windows1251", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>", "windows-1251"},
        TLanguageEncodingCase{"ByteOrderMarkAndUnknownName", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"x-nothing\"?>", "UTF-8"},
        TLanguageEncodingCase{"ByteOrderMarkAndStrayMarkInTheName",
                              "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"u\xEF\xBB\xBFtf-8\"?>", "UTF-8"}),
    [](const auto &Info) { return std::string(Info.param.Name); });
