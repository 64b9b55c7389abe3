// What opening and saving write must open again, in Glossmill and in Android's build, and carry what was typed:
// each case writes the files, then reads what reached the disk.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include "Glossmill_Misc.h"
#include "Glossmill_types.h"
#include "NodeFixture.h"
#include "TestSupport.h"

namespace {

QByteArray StringXml(const char *Name, const char *Text)
{
    return QByteArray("  <string name=\"") + Name + "\">" + Text + "</string>\n";
}

// A language file as a new session opens it, from what is on disk now.
struct TReopened
{
    std::unique_ptr<TTransResourceFileNode> Base, Lang;
    tLoadResFileResult Load = lrfError;
    bool Parsed = false;

    explicit TReopened(const TNodePair &Saved)
    {
        const tResourceType type = Saved.Menu ? rtAndroid_menu : rtAndroid_values;
        Base = OpenDefaultFile(type, Saved.DefaultPath());
        if (!Base)
            return;
        TOpenedFile opened = OpenLanguageFile(type, Saved.LangPath(), GermanLocale(), Base.get());
        Lang = std::move(opened.Node);
        Load = opened.Load;
        Parsed = opened.Parsed;
    }
    bool Opened() const { return Load == lrfOK && Parsed; }
    QString Text(const char *ID) const
    {
        const TTranslateItem *item = Lang ? Lang->GetItemByID(ID) : nullptr;
        return item ? item->FTranslatedValue : QStringLiteral("<no item>");
    }
};

} // namespace

// A default file whose root is a string itself (well-formed, though Android wants "resources") is still a file of one
// string: the translation reaches the work file and every save, as for any other string.
TEST(SavedFilesReopen, RootThatIsAStringTakesTheTranslation)
{
    for (const QByteArray &language : {QByteArray("<string name=\"a\">Eins</string>\n"),
                                       ValuesXml(StringXml("a", "Eins"))}) {
        TNodePair project;
        ASSERT_TRUE(project.Open("<string name=\"a\">A</string>\n", language));
        ASSERT_TRUE(project.LangParsed);
        EXPECT_EQ(project.WorkFile().toStdString(), "<string name=\"a\">Eins</string>\n");
        Edit(*project.Lang, project.Item("a"), "Zwei");
        ASSERT_TRUE(project.Lang->SaveFile(QString()));
        EXPECT_EQ(project.LangFile().toStdString(), "<string name=\"a\">Zwei</string>\n");
        const TReopened again(project);
        ASSERT_TRUE(again.Opened());
        EXPECT_EQ(again.Text("a").toStdString(), "Zwei");
    }
}

// A menu whose root element is an item itself, with its title inside the root's start tag: written into as any item.
TEST(SavedFilesReopen, RootThatIsAMenuItemTakesTheTranslation)
{
    const QByteArray item = "<item xmlns:android=\"http://schemas.android.com/apk/res/android\" android:id=\"@+id/a\" "
                            "android:title=\"%1\"/>\n";
    TNodePair project;
    project.FileName = "main.xml";
    ASSERT_TRUE(project.Open(QByteArray(item).replace("%1", "A"), QByteArray(item).replace("%1", "Eins"), true));
    ASSERT_TRUE(project.LangParsed);
    EXPECT_EQ(project.WorkFile(), QByteArray(item).replace("%1", "Eins"));
    Edit(*project.Lang, project.Item("@+id/a"), "Zwei");
    ASSERT_TRUE(project.Lang->SaveFile(QString()));
    EXPECT_EQ(project.LangFile(), QByteArray(item).replace("%1", "Zwei"));
    const TReopened again(project);
    ASSERT_TRUE(again.Opened());
    EXPECT_EQ(again.Text("@+id/a").toStdString(), "Zwei");
}

// A byte-order mark inside a text is a character of it (a zero-width no-break space), also after leading blanks.
TEST(SavedFilesReopen, ZeroWidthNoBreakSpaceAfterBlanksStays)
{
    TNodePair project;
    ASSERT_TRUE(project.Open(ValuesXml(StringXml("a", "A")), ValuesXml(StringXml("a", " \xEF\xBB\xBFx "))));
    ASSERT_TRUE(project.LangParsed);
    const QString core = QString(QChar(0xFEFF)) + "x";
    EXPECT_EQ(project.Item("a")->FTranslatedValue.get(), core);
    EXPECT_EQ(project.Item("a")->WhSpaceHeader.get(), QString(" "));
    EXPECT_TRUE(project.WorkFile().contains(StringXml("a", " \xEF\xBB\xBFx "))) << project.WorkFile().toStdString();
    Edit(*project.Lang, project.Item("a"), core + "y");
    ASSERT_TRUE(project.Lang->SaveFile(QString()));
    const TReopened again(project);
    ASSERT_TRUE(again.Opened());
    EXPECT_EQ(again.Text("a"), core + "y");
}

namespace {

const QByteArray DefaultMenu = "<menu xmlns:android=\"http://schemas.android.com/apk/res/android\">\n"
                               "  <item android:id=\"@+id/open\" android:title=\"@string/open\" />\n"
                               "  <item android:id=\"@+id/copy\" android:title=\"Copy link\" />\n"
                               "</menu>\n";

} // namespace

// Left untranslated, a menu item shows the default's title, as a values string left out of its file shows the
// default's text: the title is written as the default has it, a reference staying a reference.
TEST(SavedFilesReopen, UntranslatedMenuItemsKeepTheDefaultTitle)
{
    TNodePair project;
    // A copy of the default, emptied and marked as "Add Language" does with the recommended option.
    ASSERT_TRUE(project.Open(DefaultMenu, DefaultMenu, true));
    for (const auto &item : project.Lang->TransItems()) {
        item->setTranslateValue(QString());
        item->FTranslateState = tsDontTranslate;
    }
    ASSERT_TRUE(project.Lang->SaveFile(QString()));
    // The prolog keeps the emptied state comment of the copy's first rebuild.
    EXPECT_TRUE(project.LangFile().endsWith(DefaultMenu)) << project.LangFile().toStdString();
    // The list still shows the empty translation.
    EXPECT_EQ(project.Item("@+id/open")->FTranslatedValue.toStdString(), "");
    EXPECT_EQ(project.Item("@+id/open")->FTranslateState, tsDontTranslate);

    // Read again, a title equal to the default's is the default text needing a better translation.
    const TReopened again(project);
    ASSERT_TRUE(again.Opened());
    EXPECT_EQ(again.Text("@+id/open").toStdString(), "@string/open");
    EXPECT_EQ(again.Lang->GetItemByID("@+id/open")->FTranslateState, tsNeedBetter);
}

// A menu item whose title stands in two attributes, or whose identifier does, before or after the other: the text is
// read from the attribute that a save writes, so that saving without an edit keeps the translation, and the item has
// its place.
TEST(SavedFilesReopen, MenuItemWithTwoTitlesOrIdsKeepsItsTranslation)
{
    const char *const items[] = {
        "<item android:title=\"%1\" app:title=\"%2\" android:id=\"@+id/open\" />",
        "<item android:id=\"@+id/open\" android:title=\"%1\" app:title=\"%2\" />",
        "<item android:id=\"@+id/open\" app:id=\"@+id/other\" android:title=\"%1\" />",
    };
    for (const char *item : items) {
        SCOPED_TRACE(item);
        auto menu = [item](const char *First, const char *Second) {
            return "<menu xmlns:android=\"http://schemas.android.com/apk/res/android\"\n"
                   "      xmlns:app=\"http://schemas.android.com/apk/res-auto\">\n  "
                + QByteArray(item).replace("%1", First).replace("%2", Second) + "\n</menu>\n";
        };
        TNodePair project;
        project.FileName = "main.xml";
        ASSERT_TRUE(project.Open(menu("Open", "Open"), menu("Öffnen", "Open"), true));
        ASSERT_TRUE(project.LangParsed);
        ASSERT_TRUE(project.Item("@+id/open"));
        EXPECT_EQ(project.Item("@+id/open")->FTranslatedValue.get(), QString("Öffnen"));
        ASSERT_TRUE(project.Lang->SaveFile(QString()));
        EXPECT_EQ(project.LangFile(), menu("Öffnen", "Open"));
        const TReopened again(project);
        ASSERT_TRUE(again.Opened());
        EXPECT_EQ(again.Text("@+id/open"), QString("Öffnen"));
    }
}

TEST(SavedFilesReopen, EmptyMenuTitlesTakeTheDefaultOnesAndTranslationsStay)
{
    // The language's file has the first item with an empty title; the second one it lacks.
    TNodePair lacking;
    ASSERT_TRUE(lacking.Open(DefaultMenu,
                             "<menu xmlns:android=\"http://schemas.android.com/apk/res/android\">\n"
                             "  <item android:id=\"@+id/open\" android:title=\"\" />\n"
                             "</menu>\n",
                             true));
    ASSERT_TRUE(lacking.LangParsed);
    EXPECT_EQ(lacking.Item("@+id/copy")->FTranslateState, tsBaseNotPresent);
    ASSERT_TRUE(lacking.Lang->SaveFile(QString()));
    EXPECT_TRUE(lacking.LangFile().contains("android:title=\"@string/open\"")) << lacking.LangFile().toStdString();
    EXPECT_TRUE(lacking.LangFile().contains("android:title=\"Copy link\"")) << lacking.LangFile().toStdString();
    EXPECT_TRUE(lacking.Item("@+id/copy")->FTranslatedValue.isEmpty());

    TNodePair project;
    ASSERT_TRUE(project.Open(DefaultMenu,
                             "<menu xmlns:android=\"http://schemas.android.com/apk/res/android\">\n"
                             "  <item android:id=\"@+id/open\" android:title=\"\" />\n"
                             "  <item android:id=\"@+id/copy\" android:title=\"Link kopieren\" />\n"
                             "</menu>\n",
                             true));
    ASSERT_TRUE(project.LangParsed);
    EXPECT_TRUE(project.WorkFile().contains("android:title=\"@string/open\"")) << project.WorkFile().toStdString();
    EXPECT_TRUE(project.WorkFile().contains("android:title=\"Link kopieren\"")) << project.WorkFile().toStdString();
    // Marked by the translator: the same.
    project.Lang->EnableDisablUndoMode(true);
    Mark(*project.Lang, project.Item("@+id/copy"), tsDontTranslate);
    ASSERT_TRUE(project.Lang->SaveFile(QString()));
    EXPECT_TRUE(project.LangFile().contains("android:title=\"Copy link\"")) << project.LangFile().toStdString();
}

namespace {

// Runs aapt on a project of the default values file and the saved language file, or of the saved menu alone;
// Output gets what it printed, and the dump of the string values when it built. False when it did not build.
bool AaptBuilds(const TNodePair &Saved, QString &Output)
{
    QTemporaryDir dir;
    const QString res = dir.path() + "/res";
    const QString folder = Saved.Menu ? "/menu-de/" : "/values-de/";
    if (!TestSupport::WriteFile(dir.path() + "/AndroidManifest.xml", "<manifest package=\"org.example.check\"/>\n")
        || !TestSupport::WriteFile(res + folder + Saved.FileName, TestSupport::ReadFile(Saved.LangPath()))
        || (!Saved.Menu && !TestSupport::WriteFile(res + "/values/" + Saved.FileName, TestSupport::ReadFile(Saved.DefaultPath()))))
        return false;
    QProcess aapt;
    aapt.setProcessChannelMode(QProcess::MergedChannels);
    aapt.start("aapt", {"package", "-f", "-M", dir.path() + "/AndroidManifest.xml", "-S", res, "-F", dir.path() + "/out.apk"});
    aapt.waitForFinished(60000);
    Output = QString::fromUtf8(aapt.readAll());
    if (aapt.exitStatus() != QProcess::NormalExit || aapt.exitCode() != 0)
        return false;
    aapt.start("aapt", {"dump", "--values", "resources", dir.path() + "/out.apk"});
    aapt.waitForFinished(60000);
    Output += QString::fromUtf8(aapt.readAll());
    return true;
}

struct TReferenceCase
{
    const char *Name;
    const char *Typed;
    const char *Written;     // the string's text in the saved values file
    const char *MenuWritten; // the title in the saved menu (unescaped), which keeps its apostrophes and leading blanks
    const char *Shown;       // a text: what the app shows; empty for a reference
    bool Builds;             // a reference that resolves in the values project
};

void PrintTo(const TReferenceCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

class ReferenceMarks : public ::testing::TestWithParam<TReferenceCase>
{
};

} // namespace

// A translation that begins with "@" or "?" is a reference to the build; unless it is one, its first character is
// written escaped, as an apostrophe is, so that the app shows it as typed and the build does not fail.
TEST_P(ReferenceMarks, OnlyRealReferencesStayReferences)
{
    const TReferenceCase &c = GetParam();
    const bool aapt = !QStandardPaths::findExecutable("aapt").isEmpty();
    for (const bool menu : {false, true}) {
        SCOPED_TRACE(menu ? "menu" : "values");
        TNodePair project;
        if (menu)
            ASSERT_TRUE(project.Open("<menu><item id=\"@+id/a\" title=\"A\" /></menu>\n",
                                     "<menu><item id=\"@+id/a\" title=\"Eins\" /></menu>\n", true));
        else
            ASSERT_TRUE(project.Open(ValuesXml(StringXml("a", "A") + StringXml("other", "Other")),
                                     ValuesXml(StringXml("a", "Eins") + StringXml("other", "Andere"))));
        TTranslateItem *item = project.Item(menu ? "@+id/a" : "a");
        Edit(*project.Lang, item, QString::fromUtf8(c.Typed));
        ASSERT_TRUE(project.Lang->SaveFile(QString()));
        const QString written = QString::fromUtf8(menu ? c.MenuWritten : c.Written);
        if (!menu)
            EXPECT_TRUE(project.LangFile().contains("<string name=\"a\">" + written.toUtf8() + "</string>"))
                << project.LangFile().toStdString();
        // Shown after reopening as the file has it, backslash and all.
        const TReopened again(project);
        ASSERT_TRUE(again.Opened());
        EXPECT_EQ(again.Text(menu ? "@+id/a" : "a").toStdString(), written.trimmed().toStdString());

        if (!aapt || (!*c.Shown && (menu || !c.Builds)))
            continue;
        QString output;
        EXPECT_TRUE(AaptBuilds(project, output)) << output.toStdString();
        if (!menu && *c.Shown)
            EXPECT_TRUE(output.contains("(string16) \"" + QString::fromUtf8(c.Shown) + "\"")) << output.toStdString();
    }
    if (!aapt)
        GTEST_SKIP() << "aapt is not installed: the files were not built";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ReferenceMarks,
    ::testing::Values(TReferenceCase{"AtWord", "@Home", "\\@Home", "\\@Home", "@Home", false},
                      TReferenceCase{"QuestionAndSpace", "? Warum", "\\? Warum", "\\? Warum", "? Warum", false},
                      TReferenceCase{"MarkAlone", "@", "\\@", "\\@", "@", false},
                      TReferenceCase{"TypeWithoutName", "@string/", "\\@string/", "\\@string/", "@string/", false},
                      TReferenceCase{"AfterBlank", " @Home", " \\@Home", " @Home", "@Home", false},
                      TReferenceCase{"WithApostrophe", "@l'Home", "\\@l\\'Home", "\\@l'Home", "@l'Home", false},
                      TReferenceCase{"InMarkup", "<xliff:g id=\"n\">@Home</xliff:g>", "<xliff:g id=\"n\">\\@Home</xliff:g>",
                                     "<xliff:g id=\"n\">@Home</xliff:g>", "@Home", false},
                      TReferenceCase{"AlreadyEscaped", "\\@Home", "\\@Home", "\\@Home", "@Home", false},
                      TReferenceCase{"Quoted", "\"@Home\"", "\"@Home\"", "\"@Home\"", "@Home", false},
                      TReferenceCase{"Inside", "Mail @Home", "Mail @Home", "Mail @Home", "Mail @Home", false},
                      TReferenceCase{"StringReference", "@string/other", "@string/other", "@string/other", "", true},
                      TReferenceCase{"Null", "@null", "@null", "@null", "", true},
                      TReferenceCase{"NewId", "@+id/x", "@+id/x", "@+id/x", "", true},
                      TReferenceCase{"OtherPackage", "@android:string/ok", "@android:string/ok", "@android:string/ok", "", false},
                      TReferenceCase{"Attribute", "?attr/colorAccent", "?attr/colorAccent", "?attr/colorAccent", "", false},
                      TReferenceCase{"AttributeByName", "?colorAccent", "\\?colorAccent", "\\?colorAccent", "?colorAccent", false}),
    [](const auto &Info) { return std::string(Info.param.Name); });

// A text read from a language file goes the same way into the work file.
TEST(SavedFilesReopen, ReferenceMarksOfTextsReadFromTheFileAreEscaped)
{
    TNodePair values;
    ASSERT_TRUE(values.Open(ValuesXml(StringXml("a", "@string/b") + StringXml("b", "B") + StringXml("c", "C")),
                            ValuesXml(StringXml("a", "@string/b") + StringXml("b", "@Home") + StringXml("c", "<![CDATA[?]]>"))));
    ASSERT_TRUE(values.LangParsed);
    EXPECT_TRUE(values.WorkFile().contains("<string name=\"a\">@string/b</string>")) << values.WorkFile().toStdString();
    EXPECT_TRUE(values.WorkFile().contains("<string name=\"b\">\\@Home</string>")) << values.WorkFile().toStdString();
    EXPECT_TRUE(values.WorkFile().contains("<string name=\"c\"><![CDATA[\\?]]></string>")) << values.WorkFile().toStdString();

    TNodePair menu;
    ASSERT_TRUE(menu.Open("<menu><item id=\"@+id/a\" title=\"A\" /></menu>\n", "<menu><item id=\"@+id/a\" title=\"@Home\" /></menu>\n", true));
    ASSERT_TRUE(menu.LangParsed);
    EXPECT_TRUE(menu.WorkFile().contains("title=\"\\@Home\"")) << menu.WorkFile().toStdString();
}

namespace {

struct TTypedCase
{
    const char *Name;
    const char *Default;  // the string's text in both files before the edit
    const char *Typed;
    const char *Written;  // the string's text in the saved file
};

void PrintTo(const TTypedCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

class TypedMarkup : public ::testing::TestWithParam<TTypedCase>
{
};

} // namespace

// What is typed is saved as typed: as markup where it is XML, else escaped as text.
TEST_P(TypedMarkup, IsSavedAsTyped)
{
    const TTypedCase &c = GetParam();
    TNodePair project;
    ASSERT_TRUE(project.Open(ValuesXml(StringXml("a", c.Default)), ValuesXml(StringXml("a", c.Default))));
    Edit(*project.Lang, project.Item("a"), QString::fromUtf8(c.Typed));
    ASSERT_TRUE(project.Lang->SaveFile(QString()));
    EXPECT_TRUE(project.LangFile().contains(QByteArray("<string name=\"a\">") + c.Written + "</string>"))
        << project.LangFile().toStdString();
    const TReopened again(project);
    ASSERT_TRUE(again.Opened());
    EXPECT_EQ(again.Text("a").toStdString(), c.Typed);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TypedMarkup,
    ::testing::Values(TTypedCase{"LessThanAtTheEnd", "A <b>x</b>", "Z<", "Z&lt;"},
                      TTypedCase{"LessThanAfterMarkup", "A <b>x</b>", "<b>Z</b><", "&lt;b&gt;Z&lt;/b&gt;&lt;"},
                      TTypedCase{"LessThanInPlainText", "A", "<b>Z</b> <", "&lt;b&gt;Z&lt;/b&gt; &lt;"},
                      TTypedCase{"Markup", "A <b>x</b>", "<b>Z</b> <i>y</i>", "<b>Z</b> <i>y</i>"},
                      TTypedCase{"ControlCharacterInCData", "<![CDATA[<b>x</b>]]>", "a\x02<b>", "<![CDATA[a]]>&#92;u0002<![CDATA[<b>]]>"},
                      TTypedCase{"CarriageReturnInCData", "<![CDATA[<b>x</b>]]>", "a\rb", "<![CDATA[a]]>&#13;<![CDATA[b]]>"},
                      TTypedCase{"DoubleHyphenInAComment", "A <b>x</b>", "<!-- a--b -->x", "&lt;!-- a--b --&gt;x"},
                      TTypedCase{"HyphenEndingAComment", "A <b>x</b>", "<!--a--->x", "&lt;!--a---&gt;x"},
                      TTypedCase{"ControlCharacterInAComment", "A <b>x</b>", "<!--\x01-->x", "&lt;!--&#92;u0001--&gt;x"},
                      TTypedCase{"Comment", "A <b>x</b>", "<!-- a-b -->x", "<!-- a-b -->x"}),
    [](const auto &Info) { return std::string(Info.param.Name); });

namespace {

// Well-formed with its namespaces, as Android's build reads it; the problem found, or empty.
QString NamespaceProblem(const QByteArray &Bytes)
{
    QXmlStreamReader reader(Bytes);
    while (!reader.atEnd())
        reader.readNext();
    return reader.hasError() ? reader.errorString() : QString();
}

} // namespace

// Markup whose prefix its own string declares keeps it declared wherever it goes, edited or not.
TEST(SavedFilesReopen, MarkupKeepsThePrefixesItsStringDeclares)
{
    TNodePair project;
    ASSERT_TRUE(project.Open(ValuesXml(StringXml("ns", "A") + StringXml("b", "B")),
                             "<resources>\n  <string name=\"ns\" xmlns:u=\"urn:u\"><u:b>fett</u:b></string>\n"
                             "  <group xmlns:v=\"urn:v\"><string name=\"b\"><v:i>kursiv</v:i></string></group>\n</resources>\n"));
    ASSERT_TRUE(project.LangParsed);
    EXPECT_EQ(NamespaceProblem(project.WorkFile()).toStdString(), "") << project.WorkFile().toStdString();
    Edit(*project.Lang, project.Item("ns"), "<u:b>dick</u:b>");
    ASSERT_TRUE(project.Lang->SaveFile(QString()));
    EXPECT_EQ(NamespaceProblem(project.LangFile()).toStdString(), "") << project.LangFile().toStdString();
    const TReopened again(project);
    ASSERT_TRUE(again.Opened());
    EXPECT_EQ(again.Text("ns").toStdString(), "<u:b>dick</u:b>");
    EXPECT_EQ(again.Text("b").toStdString(), "<v:i>kursiv</v:i>");
    if (QStandardPaths::findExecutable("aapt").isEmpty())
        GTEST_SKIP() << "aapt is not installed: the file was not built";
    QString output;
    EXPECT_TRUE(AaptBuilds(project, output)) << output.toStdString();
}

namespace {

struct TOddFileCase
{
    const char *Name;
    QByteArray Default;
    QByteArray Language;
    bool Opens; // else refused as unreadable, as malformed XML is
};

void PrintTo(const TOddFileCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

class OddFiles : public ::testing::TestWithParam<TOddFileCase>
{
};

const QByteArray PlainDefault = ValuesXml(StringXml("a", "A") + "  <plurals name=\"p\"><item quantity=\"one\">One</item></plurals>\n");

TOddFileCase Language(const char *Name, const QByteArray &Body, bool Opens)
{
    return {Name, PlainDefault, "<resources xmlns:tools=\"http://schemas.android.com/tools\">\n" + Body + "</resources>\n", Opens};
}

} // namespace

// A file either does not open at all, or what opening and saving it write opens again.
TEST_P(OddFiles, OpenAsUnreadableOrSaveWhatOpensAgain)
{
    const TOddFileCase &c = GetParam();
    TNodePair project;
    ASSERT_TRUE(project.Open(c.Default, c.Language));
    if (!c.Opens) {
        EXPECT_EQ(project.LangLoad, lrfError);
        EXPECT_FALSE(project.LangParsed);
        return;
    }
    ASSERT_EQ(project.LangLoad, lrfOK);
    ASSERT_TRUE(project.LangParsed);
    ASSERT_TRUE(project.Lang->SaveFile(QString()));
    const TReopened again(project);
    EXPECT_EQ(again.Load, lrfOK) << project.LangFile().toStdString();
    EXPECT_TRUE(again.Parsed);
    EXPECT_EQ(again.Text("a").toStdString(), project.Item("a")->FTranslatedValue.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Files, OddFiles,
    ::testing::Values(
        // A string's own text is read as text (U+FFFD in place of what names no character) and written anew.
        Language("SurrogateInAString", StringXml("a", "X&#xD800;Y"), true),
        Language("BeyondUnicodeInAString", StringXml("a", "&#x110000;"), true),
        Language("DecimalSurrogate", StringXml("a", "&#57343;"), true),
        Language("ZeroInAString", StringXml("a", "X&#0;Y"), false),
        Language("EmptyReference", StringXml("a", "X&#x;Y"), false),
        Language("SurrogateInAPlural", StringXml("a", "X") + "  <plurals name=\"p\"><item quantity=\"one\">&#xDFFF;</item></plurals>\n", false),
        Language("SurrogateInAnAttribute", "  <string name=\"a\" tools:note=\"&#xD800;\">X</string>\n", false),
        Language("SurrogateInAStringOfAnArray", StringXml("a", "X") + "  <string-array name=\"s\"><string name=\"b\">&#xD800;</string></string-array>\n", false),
        Language("SurrogateInAComment", "  <!-- &#xD800; -->\n" + StringXml("a", "X"), true),
        Language("SurrogateInCData", StringXml("a", "<![CDATA[&#xD800;]]>"), true),
        Language("LastCharacters", StringXml("a", "&#x10FFFF;&#xFFFD;&#65;"), true),
        // U+FDD0 stands for "&#0160;" inside the writer: only a string's text may take it so.
        Language("NoncharacterOfTheWriterInAName", "  <string name=\"a\xEF\xB7\x90\">X</string>\n" + StringXml("a", "X"), false),
        Language("NoncharacterReferenceInAPlural", StringXml("a", "X") + "  <plurals name=\"p\"><item quantity=\"one\">&#xFDD0;</item></plurals>\n", false),
        // U+FDD1 stands for the backslash of the escape of a character that XML cannot hold.
        Language("EscapeNoncharacterInAName", "  <string name=\"a\xEF\xB7\x91\">X</string>\n" + StringXml("a", "X"), false),
        Language("EscapeNoncharacterReferenceInAPlural", StringXml("a", "X") + "  <plurals name=\"p\"><item quantity=\"one\">&#xFDD1;u0001</item></plurals>\n", false),
        Language("EscapeInAPlural", StringXml("a", "X") + "  <plurals name=\"p\"><item quantity=\"one\">&#92;u0001</item></plurals>\n", true),
        Language("UpperCaseXReference", StringXml("a", "&#XD800;"), true),
        TOddFileCase{"QuoteInTheDeclaration", PlainDefault,
                     "<?xml version='1.0' encoding='ut\"f-8'?>\n<resources>" + StringXml("a", "X") + "</resources>\n", true},
        TOddFileCase{"LookAlikeDeclarationBehindAByteOrderMark",
                     "\xEF\xBB\xBF<?xmlfoo encoding=\"x\"?>\n" + ValuesXml(StringXml("a", "A"), ""), ValuesXml(StringXml("a", "X")), true},
        TOddFileCase{"LookAlikeDeclaration", PlainDefault,
                     "<?xmlfoo encoding=\"x\"?>\n<resources>" + StringXml("a", "X") + "</resources>\n", true},
        TOddFileCase{"AttributeEndingInEncoding",
                     "<?xml version=\"1.0\" xencoding=\"ISO-8859-1\" encoding=\"utf-8\"?>\n" + ValuesXml(StringXml("a", "A"), ""),
                     ValuesXml(StringXml("a", "Gr\xC3\xBC\xC3\x9F")), true},
        TOddFileCase{"UpperCaseDeclaration", PlainDefault,
                     "<?XML version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<resources>" + StringXml("a", "Gr\xFC\xDF") + "</resources>\n", true}),
    [](const auto &Info) { return std::string(Info.param.Name); });

// The same for a menu: its items' titles are read as text, anything else stays as it stands.
TEST(SavedFilesReopen, MenuReferencesToNoCharacterOutsideTitlesAreRefused)
{
    for (const auto &[menu, opens] : {std::pair<QByteArray, bool>{"<menu><item id=\"@+id/a\" title=\"X&#xD800;\" /></menu>", true},
                                      {"<menu><item id=\"@+id/a\" title=\"X\" icon=\"&#xD800;\" /></menu>", false},
                                      {"<menu><item id=\"@+id/a\" title=\"X&#0;Y\" /></menu>", false},
                                      {"<menu><item id=\"@+id/a&#xFDD0;\" title=\"X\" /></menu>", false}}) {
        TNodePair project;
        ASSERT_TRUE(project.Open("<menu><item id=\"@+id/a\" title=\"A\" /></menu>", menu, true));
        EXPECT_EQ(project.LangLoad == lrfOK && project.LangParsed, opens) << menu.toStdString();
        if (!opens)
            continue;
        ASSERT_TRUE(project.Lang->SaveFile(QString()));
        EXPECT_TRUE(TReopened(project).Opened()) << project.LangFile().toStdString();
    }
}

// A default string inside a plural that the language has without it: the do-not-translate item it gives has no place
// in the rebuilt file, and needs none.
TEST(SavedFilesReopen, UntranslatedStringWithoutAPlaceOpens)
{
    TNodePair project;
    ASSERT_TRUE(project.Open(ValuesXml(StringXml("s", "S") + "  <plurals name=\"p\"><item quantity=\"one\">One <string name=\"s\">S</string></item></plurals>\n"),
                             ValuesXml(StringXml("s", "Es") + "  <plurals name=\"p\"><item quantity=\"one\">Eins</item></plurals>\n")));
    EXPECT_TRUE(project.LangParsed);
    ASSERT_TRUE(project.Lang->SaveFile(QString()));
    const TReopened again(project);
    ASSERT_TRUE(again.Opened()) << project.LangFile().toStdString();
    EXPECT_EQ(again.Text("s").toStdString(), "Es");
}

// A menu item with two ids is saved by its first and read by the other: a translation that has no place fails the
// open rather than be written into a file that the next open refuses.
TEST(SavedFilesReopen, MenuItemWithTwoIdsOpensOnlyWhereItsSaveOpensAgain)
{
    TNodePair project;
    ASSERT_TRUE(project.Open("<menu xmlns:a=\"urn:a\" xmlns:b=\"urn:b\"><item a:id=\"@+id/x\" b:id=\"@+id/a\" title=\"A\" /></menu>",
                             "<menu><item id=\"@+id/a\" label=\"B\" /></menu>", true));
    if (!project.LangParsed)
        return;
    ASSERT_TRUE(project.Lang->SaveFile(QString()));
    EXPECT_TRUE(TReopened(project).Opened()) << project.LangFile().toStdString();
}

namespace {

// A text typed into a string or a menu title, saved by either writer: Android's tools take the file, the build shows
// what was typed, and opening the file again shows it too.
struct TTypedTextCase
{
    const char *Name;
    bool Menu;
    QByteArray Default; // the string's text (or the item's title, as in an attribute) in the default file
    QByteArray Own;     // the same in the language file before the edit
    QByteArray Typed;   // UTF-8, a NUL included where there is one
    QByteArray Written; // the string's content (or the title) in the saved file
    QByteArray Read;    // what opening the saved file shows, where that is not what was typed (resource syntax)
};

void PrintTo(const TTypedTextCase &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

class TypedTexts : public ::testing::TestWithParam<TTypedTextCase>
{
};

QByteArray MenuXml(const QByteArray &Title)
{
    return "<menu>\n  <item id=\"@+id/a\" title=\"" + Title + "\" />\n</menu>\n";
}

// Splicing chosen as files are opened, and set back however the test ends.
struct TWriterChoice
{
    explicit TWriterChoice(bool Splice) { TTransResourceFileNode::SpliceWriting = Splice; }
    ~TWriterChoice() { TTransResourceFileNode::SpliceWriting = true; }
};

} // namespace

// A zero-width no-break space at the start of markup, which the fragment's parser took for a byte-order mark: kept
// whether the file held it or the translator typed it, by both writers.
TEST(SavedFilesReopen, ZeroWidthNoBreakSpaceBeforeMarkupStays)
{
    const QString bom(QChar(0xFEFF));
    for (const bool splice : {false, true}) {
        for (const bool typed : {false, true}) {
            SCOPED_TRACE(std::string(splice ? "splice writer, " : "tree writer, ") + (typed ? "typed" : "as read"));
            const TWriterChoice choice(splice);
            TNodePair project;
            ASSERT_TRUE(project.Open(ValuesXml(StringXml("a", "A <b>B</b>")), ValuesXml(StringXml("a", "\xEF\xBB\xBFx <b>y</b>"))));
            ASSERT_TRUE(project.LangParsed);
            ASSERT_EQ(project.Item("a")->FTranslatedValue.get(), bom + "x <b>y</b>");
            const QString text = typed ? bom + "<b>z</b> w" : bom + "x <b>y</b>";
            if (typed)
                Edit(*project.Lang, project.Item("a"), text);
            else
                Mark(*project.Lang, project.Item("a"), tsNeedBetter);
            ASSERT_TRUE(project.Lang->SaveFile(QString()));
            EXPECT_TRUE(project.LangFile().contains("<string name=\"a\">\xEF\xBB\xBF")) << project.LangFile().toStdString();
            const TReopened again(project);
            ASSERT_TRUE(again.Opened());
            EXPECT_EQ(again.Text("a"), text);
        }
    }
}

TEST_P(TypedTexts, ReachTheBuildAndOpenAgainAsTyped)
{
    const TTypedTextCase &c = GetParam();
    const QString typed = QString::fromUtf8(c.Typed);
    const char *id = c.Menu ? "@+id/a" : "a";
    QStringList missing;
    QByteArray saved[2];
    for (const bool splice : {false, true}) {
        SCOPED_TRACE(splice ? "splice writer" : "tree writer");
        const TWriterChoice choice(splice);
        TNodePair project;
        if (c.Menu)
            ASSERT_TRUE(project.Open(MenuXml(c.Default), MenuXml(c.Own), true));
        else
            ASSERT_TRUE(project.Open(ValuesXml(StringXml("a", c.Default)), ValuesXml(StringXml("a", c.Own))));
        ASSERT_TRUE(project.LangParsed);
        Edit(*project.Lang, project.Item(id), typed);
        ASSERT_TRUE(project.Lang->SaveFile(QString()));
        saved[splice] = project.LangFile();
        const QByteArray written = c.Menu ? "title=\"" + c.Written + "\"" : "<string name=\"a\">" + c.Written + "</string>";
        EXPECT_TRUE(saved[splice].contains(written)) << saved[splice].toStdString();

        // The build, before opening again writes a work file beside the saved one. An attribute that the texts may
        // name by itself is defined.
        ASSERT_TRUE(TestSupport::WriteFile(project.Dir.path() + "/AndroidManifest.xml", "<manifest package=\"org.example.typed\"/>\n"));
        ASSERT_TRUE(c.Menu || TestSupport::WriteFile(project.Dir.path() + "/res/values/attrs.xml",
                                                     "<resources>\n  <attr name=\"home\" format=\"string\" />\n</resources>\n"));
        EXPECT_EQ(TestSupport::AndroidToolsRefusal(project.Dir.path(), &missing).toStdString(), "") << saved[splice].toStdString();

        const TReopened again(project);
        ASSERT_TRUE(again.Opened()) << saved[splice].toStdString();
        EXPECT_EQ(again.Text(id), c.Read.isEmpty() ? typed : QString::fromUtf8(c.Read));
    }
    EXPECT_EQ(saved[0].toStdString(), saved[1].toStdString());
    if (!missing.isEmpty())
        GTEST_SKIP() << "not installed, so not run: " << missing.join(", ").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Texts, TypedTexts,
    ::testing::Values(
        // A question mark and a word name a theme attribute to the build, which fails where the app defines none.
        TTypedTextCase{"QuestionMarkAndWord", false, "Question", "Frage", "?Frage", "\\?Frage", "\\?Frage"},
        TTypedTextCase{"QuestionMarkAndWordInATitle", true, "Home", "Heim", "?home", "\\?home", "\\?home"},
        TTypedTextCase{"QuestionMarkAndPackage", false, "Question", "Frage", "?android:home", "\\?android:home",
                       "\\?android:home"},
        TTypedTextCase{"QuestionMarkAfterBlanks", false, "Question", "Frage", "  ?Frage", "  \\?Frage", "\\?Frage"},
        TTypedTextCase{"QuestionMarkInCData", false, "Question", "<![CDATA[<b>Frage</b>]]>", "?Frage",
                       "<![CDATA[\\?Frage]]>", "\\?Frage"},
        TTypedTextCase{"AttributeTheDefaultNames", false, "?home", "Heim", "?home", "?home", ""},
        TTypedTextCase{"AttributeWithItsType", false, "Home", "Heim", "?attr/home", "?attr/home", ""},
        // What XML cannot hold goes as Android's escape, its backslash a reference; typed as it stands, it stays.
        TTypedTextCase{"LineTabulation", false, "A", "Eins", "a\x0B" "b", "a&#92;u000Bb", ""},
        TTypedTextCase{"ControlsAndNoncharacters", false, "A", "Eins", "\x01-\x0C-\xEF\xBF\xBE-\xEF\xBF\xBF",
                       "&#92;u0001-&#92;u000C-&#92;uFFFE-&#92;uFFFF", ""},
        TTypedTextCase{"Nul", false, "A", "Eins", QByteArray("a\0b", 3), "a&#92;u0000b", ""},
        TTypedTextCase{"LineTabulationInATitle", true, "A", "Eins", "a\x0B" "b", "a&#92;u000Bb", ""},
        TTypedTextCase{"NulInATitle", true, "A", "Eins", QByteArray("a\0b", 3), "a&#92;u0000b", ""},
        TTypedTextCase{"LineTabulationInCData", false, "A", "<![CDATA[<b>x</b>]]>", "a\x0B<b>",
                       "<![CDATA[a]]>&#92;u000B<![CDATA[<b>]]>", ""},
        TTypedTextCase{"LineTabulationInMarkup", false, "A <b>x</b>", "A <b>x</b>", "<b>a\x0B</b> b", "<b>a&#92;u000B</b> b", ""},
        TTypedTextCase{"EscapeTypedAsItStands", false, "A", "Eins", "a\\u000Bb", "a\\u000Bb", ""},
        // References in typed markup that name no character XML holds: the text is no XML, and stays as typed.
        TTypedTextCase{"SurrogatesReferencedInMarkup", false, "A <b>x</b>", "A <b>x</b>", "<b>x</b> &#xD83D;&#xDE00;",
                       "&lt;b&gt;x&lt;/b&gt; &amp;#xD83D;&amp;#xDE00;", ""},
        TTypedTextCase{"BeyondUnicodeReferencedInMarkup", false, "A <b>x</b>", "A <b>x</b>", "<b>x</b> &#x110000;",
                       "&lt;b&gt;x&lt;/b&gt; &amp;#x110000;", ""},
        TTypedTextCase{"ControlReferencedInMarkup", false, "A", "Eins", "<b>x</b>&#11;", "&lt;b&gt;x&lt;/b&gt;&amp;#11;", ""},
        TTypedTextCase{"NulReferencedInMarkup", false, "A", "Eins", "<b>x</b>&#x00;y <i>z</i>",
                       "&lt;b&gt;x&lt;/b&gt;&amp;#x00;y &lt;i&gt;z&lt;/i&gt;", ""},
        // Typed markup whose prefix nothing binds is text; bound, it is markup.
        TTypedTextCase{"UnboundPrefix", false, "A", "Eins", "x <foo:bar>y</foo:bar>", "x &lt;foo:bar&gt;y&lt;/foo:bar&gt;", ""},
        TTypedTextCase{"UnboundPrefixOfAnAttribute", false, "A", "Eins", "x <b foo:c=\"1\">y</b>",
                       "x &lt;b foo:c=\"1\"&gt;y&lt;/b&gt;", ""},
        TTypedTextCase{"PrefixTheTextDeclares", false, "A", "Eins", "x <foo:bar xmlns:foo=\"urn:x\">y</foo:bar>",
                       "x <foo:bar xmlns:foo=\"urn:x\">y</foo:bar>", ""},
        TTypedTextCase{"PrefixOfAndroidFiles", false, "A", "Eins", "<xliff:g id=\"n\">%d</xliff:g> x",
                       "<xliff:g id=\"n\">%d</xliff:g> x", ""},
        TTypedTextCase{"XmlPrefix", false, "A", "Eins", "x <b xml:lang=\"de\">y</b>", "x <b xml:lang=\"de\">y</b>", ""},
        // A prefix is its whole name: one that begins with a zero-width no-break space is not Android's xliff.
        TTypedTextCase{"PrefixAfterZeroWidthNoBreakSpace", false, "A", "Eins", "x <\xEF\xBB\xBFxliff:g>y</\xEF\xBB\xBFxliff:g>",
                       "x &lt;\xEF\xBB\xBFxliff:g&gt;y&lt;/\xEF\xBB\xBFxliff:g&gt;", ""}),
    [](const auto &Info) { return std::string(Info.param.Name); });

// A name's prefix that nothing declares stays undeclared, also one that begins with a zero-width no-break space: it is
// not the prefix after that character, which the file declares.
TEST(SavedFilesReopen, PrefixAfterZeroWidthNoBreakSpaceStaysUndeclared)
{
    const QByteArray menu = "<menu xmlns:android=\"http://schemas.android.com/apk/res/android\">\n"
                            "  <item android:id=\"@+id/a\" android:title=\"%1\" />\n"
                            "  <item \xEF\xBB\xBF" "android:id=\"@+id/b\" />\n"
                            "</menu>\n";
    for (const bool splice : {false, true}) {
        SCOPED_TRACE(splice ? "splice writer" : "tree writer");
        const TWriterChoice choice(splice);
        TNodePair project;
        project.FileName = "main.xml";
        ASSERT_TRUE(project.Open(QByteArray(menu).replace("%1", "A"), QByteArray(menu).replace("%1", "Eins"), true));
        ASSERT_TRUE(project.LangParsed);
        EXPECT_EQ(project.WorkFile().toStdString(), QByteArray(menu).replace("%1", "Eins").toStdString());
        Edit(*project.Lang, project.Item("@+id/a"), "Zwei");
        ASSERT_TRUE(project.Lang->SaveFile(QString()));
        EXPECT_EQ(project.LangFile().toStdString(), QByteArray(menu).replace("%1", "Zwei").toStdString());
    }
}

// Declarations that saves must write as they stood for the files to open again: a language's encoding name that no
// codec knows, holding a character XML cannot hold (U+FFFE), and a default's reference to a control character, which
// as it stands no file may hold.
TEST(SavedFilesReopen, DeclarationsStayAsTheyStood)
{
    struct TCase
    {
        const char *Name;
        QByteArray Default, Language, Written;
    };
    const QByteArray usual = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
    const QByteArray noncharacter = "<?xml version=\"1.0\" encoding=\"utf-\xEF\xBF\xBE" "8\"?>\n";
    const QByteArray control = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"&#1;\"?>\n";
    const TCase cases[] = {{"NoncharacterInTheLanguagesEncodingName", usual, noncharacter, noncharacter},
                           {"ControlReferencedInTheDefaults", control, usual, control}};
    for (const TCase &c : cases)
        for (const bool splice : {false, true}) {
            SCOPED_TRACE(std::string(c.Name) + (splice ? ", splice writer" : ", tree writer"));
            const TWriterChoice choice(splice);
            TNodePair project;
            ASSERT_TRUE(project.Open(ValuesXml(StringXml("a", "A"), c.Default), ValuesXml(StringXml("a", "Eins"), c.Language)));
            ASSERT_TRUE(project.LangParsed);
            EXPECT_EQ(project.WorkFile().toStdString(), ValuesXml(StringXml("a", "Eins"), c.Written).toStdString());
            Edit(*project.Lang, project.Item("a"), "Zwei");
            ASSERT_TRUE(project.Lang->SaveFile(QString()));
            EXPECT_EQ(project.LangFile().toStdString(), ValuesXml(StringXml("a", "Zwei"), c.Written).toStdString());
            const TReopened again(project);
            ASSERT_TRUE(again.Opened());
            EXPECT_EQ(again.Text("a").toStdString(), "Zwei");
        }
}

// What a file held that XML cannot hold (a reference to a control character, U+FFFF as it stands), which Glossmill
// reads and Android's tools refuse, goes back as Android's escape: in a string, which reads back as that character,
// and in a plural, which saving copies.
TEST(SavedFilesReopen, CharactersXmlCannotHoldFromTheFileGoBackAsEscapes)
{
    TNodePair project;
    ASSERT_TRUE(project.Open(ValuesXml(StringXml("a", "A") + "  <plurals name=\"p\"><item quantity=\"one\">One</item></plurals>\n"),
                             ValuesXml(StringXml("a", "a&#11;b\xEF\xBF\xBF")
                                       + "  <plurals name=\"p\"><item quantity=\"one\">&#12;\xEF\xBF\xBE</item></plurals>\n")));
    ASSERT_TRUE(project.LangParsed);
    ASSERT_TRUE(project.Lang->SaveFile(QString()));
    const QByteArray saved = project.LangFile();
    EXPECT_TRUE(saved.contains(StringXml("a", "a&#92;u000Bb&#92;uFFFF"))) << saved.toStdString();
    EXPECT_TRUE(saved.contains("<item quantity=\"one\">&#92;u000C&#92;uFFFE</item>")) << saved.toStdString();
    ASSERT_TRUE(TestSupport::WriteFile(project.Dir.path() + "/AndroidManifest.xml", "<manifest package=\"org.example.held\"/>\n"));
    QStringList missing;
    EXPECT_EQ(TestSupport::AndroidToolsRefusal(project.Dir.path(), &missing).toStdString(), "") << saved.toStdString();
    const TReopened again(project);
    ASSERT_TRUE(again.Opened());
    EXPECT_EQ(again.Text("a"), QString("a\x0B" "b") + QChar(0xFFFF));
    if (!missing.isEmpty())
        GTEST_SKIP() << "not installed, so not run: " << missing.join(", ").toStdString();
}
