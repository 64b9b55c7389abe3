/*
 * Tests TXmlDocument and the GlossmillXml helpers around it. The main properties are: untouched
 * files come back byte for byte; entities and references are read and written without double
 * decoding; the encoding is found on load and kept on save; malformed input is refused with
 * EXmlError. It also covers new or emptied elements taking the file's indent, line end and
 * empty-tag form, the namespace and doctype helpers, and deferred building. Most tests load bytes,
 * change them through ReadContent, WriteText, WriteAttribute or AppendChildElement, and compare
 * SaveToBytes with an exact expectation. Parameterised suites take their cases from tables, and
 * corpus tests run only when GLOSSMILL_REQUIRE_CORPUS allows them.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QStringEncoder>

#include "GlossmillXml.h"
#include "SampleProject.h"
#include "TestSupport.h"

using namespace GlossmillXml;

namespace {

// Loads and saves with no edit in between, so any difference in the result comes from the reader
// or writer alone. The ByteOrderMarkFollowsTheSetting test shows the effect of WriteBOM: true puts
// the three BOM bytes before the output, and false drops a BOM the input had.
QByteArray RoundTrip(const QByteArray &Bytes, bool WriteBOM = false)
{
    TXmlDocument doc;
    doc.LoadFromBytes(Bytes);
    doc.setWriteBOM(WriteBOM);
    return doc.SaveToBytes();
}

// A text into an element as one text node (a CDATA section for ckCData), "&#0160;" as the writer's stand-in.
void WriteText(pugi::xml_node Element, const QString &Text, tContentKind Kind = ckPlain)
{
    // The text goes in as UTF-8 and passes through ReferenceToStandIn first, so "&#0160;" survives
    // to the writer; NoBreakSpaceReferenceReachesTheFileAsReference checks that it reaches the
    // file as that reference.
    std::string buffer;
    const std::string text = ReferenceToStandIn(ToU8(Text).c_str(), buffer);
    TContent content;
    if (Kind == ckCData) {
        content.Fragment = std::make_unique<pugi::xml_document>();
        content.Fragment->append_child(pugi::node_cdata).set_value(text.c_str());
    } else {
        content.Buffer = text;
    }
    // ApplyContent puts the content in place of what the element held. The tests rely on this when
    // they write into an element that already has text or a CDATA section.
    ApplyContent(Element, content);
}

// Finds the first element with this tag in document order, the root included, by walking with
// NextNode and bounding the walk at the root.
pugi::xml_node FirstNamed(TXmlDocument &Doc, const char *Name)
{
    const pugi::xml_node root = Doc.Root();
    for (pugi::xml_node n = root; n; n = NextNode(n, root))
        if (n.type() == pugi::node_element && std::strcmp(n.name(), Name) == 0)
            return n;
    // Returns a null node when nothing matches. Callers here dereference it without a check, so
    // every name they pass must be present in their XML.
    return pugi::xml_node();
}

struct TLayoutCase
{
    const char *Name;
    const char *Xml;
};

// Each entry isolates one layout detail the writer must reproduce. These include declarations and
// prolog comments, a comment glued to the root, spaces between inline tags, CR LF line ends,
// multi-line and spaced empty tags, CDATA and entities, non-ASCII text, trailing comments, and
// mixed quote styles.
const TLayoutCase LayoutCases[] = {
    {"DeclarationCommentsAndRoot",
     "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- Copyright\n     notice -->\n<resources xmlns:xliff=\"urn:x\">\n"
     "    <!-- a note -->\n    <string name=\"a\">Calendar</string>\n\n    <skip/>\n</resources>\n"},
    {"CommentGluedToRoot", "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- c --><resources>\n  <string name=\"a\">x</string>\n</resources>"},
    {"SpaceBetweenTags", "<resources><string name=\"b\"><b>x</b> <i>y</i></string></resources>\n"},
    {"MixedContentAcrossLines", "<resources>\n  <string name=\"b\">one <xliff:g id=\"n\" example=\"5\">%d</xliff:g>\n   two</string>\n</resources>\n"},
    {"WindowsLineEnds", "<?xml version=\"1.0\"?>\r\n<resources>\r\n  <string name=\"a\">line\r\nnext</string>\r\n</resources>\r\n"},
    {"SpacedEmptyTags", "<menu>\n  <item\n      android:id=\"@+id/a\"\n      android:title=\"@string/t\" />\n</menu>\n"},
    {"NoDeclaration", "<menu xmlns:android=\"http://schemas.android.com/apk/res/android\"><item android:id=\"@+id/x\" /></menu>"},
    {"CDataAndEntities", "<r><string name=\"c\"><![CDATA[<b>bold</b>]]></string><string name=\"e\">Tom &amp; Jerry &lt;3</string></r>"},
    {"NonAsciiText", "<r><string name=\"u\">Größe – 日本語 😀</string></r>\n"},
    {"CommentAfterRoot", "<r/>\n<!-- trailing -->\n"},
    {"MixedEmptyTagsAndQuotes",
     "<menu>\n  <item a=\"1\"/>\n  <item b='it&apos;s \"x\"' />\n  <item\n      c=\"2\"\n      d='3'\n/>\n  <item quantity=\"one\"></item>\n</menu>"},
};

class XmlLayout : public ::testing::TestWithParam<TLayoutCase>
{
};

} // namespace

// Compared as std::string so that a failure prints both texts; any change in spacing, quotes, line
// ends or empty-tag form makes the case fail.
TEST_P(XmlLayout, UntouchedDocumentIsWrittenByteForByte)
{
    const QByteArray xml(GetParam().Xml);
    EXPECT_EQ(RoundTrip(xml).toStdString(), xml.toStdString());
}

INSTANTIATE_TEST_SUITE_P(Files, XmlLayout, ::testing::ValuesIn(LayoutCases),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST(XmlDocument, EntitiesAreDecodedOnReadAndEscapedOnWrite)
{
    TXmlDocument doc;
    // The text holds a doubly escaped ampersand, a decimal and a hex character reference, "&gt;"
    // and "&apos;". The attribute holds "&quot;", "&amp;" and "&lt;".
    doc.LoadFromBytes("<r a=\"&quot;x&quot; &amp; &lt;\"><s>&amp;amp; &#65;&#x42; &gt; &apos;</s></r>");
    const pugi::xml_node s = FirstNamed(doc, "s");
    // Each reference is decoded exactly once: "&amp;amp;" reads as "&amp;", and the two numeric
    // references read as "AB".
    EXPECT_EQ(ReadContent(s).Text, QString("&amp; AB > '"));
    EXPECT_EQ(ReadAttribute(doc.Root().attribute("a")), QString("\"x\" & <"));
    // A second round keeps the text as it is: nothing is decoded twice nor encoded twice.
    const QByteArray once = doc.SaveToBytes();
    // Reloading the saved bytes gives the same text and saving again gives the same bytes.
    // Decoding twice would turn "&amp;" into "&", and encoding twice would produce
    // "&amp;amp;amp;".
    TXmlDocument again;
    again.LoadFromBytes(once);
    EXPECT_EQ(ReadContent(FirstNamed(again, "s")).Text, QString("&amp; AB > '"));
    EXPECT_EQ(again.SaveToBytes(), once);
}

TEST(XmlDocument, WrittenValuesStayWellFormedAndNonAsciiStaysText)
{
    TXmlDocument doc;
    doc.LoadFromBytes("<r><s/></r>");
    pugi::xml_node s = FirstNamed(doc, "s");
    // The text mixes all three markup characters, double quotes and non-ASCII letters, so the
    // expected output shows which of them the writer escapes.
    WriteText(s, "a < b & \"c\" > d – ü");
    WriteAttribute(s.append_attribute("t"), "x\"y<z&");
    const QByteArray out = doc.SaveToBytes();
    // In element text only "<", "&" and ">" become entities and the quotes stay literal. In the
    // double-quoted attribute the quote, "<" and "&" become entities. The non-ASCII characters
    // stay as UTF-8 characters.
    EXPECT_EQ(out.toStdString(), "<r><s t=\"x&quot;y&lt;z&amp;\">a &lt; b &amp; \"c\" &gt; d – ü</s></r>");
    TXmlDocument back;
    ASSERT_NO_THROW(back.LoadFromBytes(out));
    // The output must parse again, and its text must equal what was written.
    EXPECT_EQ(ReadContent(FirstNamed(back, "s")).Text, QString("a < b & \"c\" > d – ü"));
}

TEST(XmlDocument, NoBreakSpaceReferenceReachesTheFileAsReference)
{
    TXmlDocument doc;
    doc.LoadFromBytes("<r><s/><m t=\"\"/><c><![CDATA[x]]></c></r>");
    // The "&#0160;" references pass into the file untouched, while the ampersand of the written
    // "&amp;" is escaped, giving "&amp;amp;" in the output.
    WriteText(FirstNamed(doc, "s"), "a&#0160;&#0160;b &amp;");
    WriteAttribute(FirstNamed(doc, "m").attribute("t"), "x&#0160;&#0160;y");
    WriteText(FirstNamed(doc, "c"), "p&#0160;q", ckCData);
    EXPECT_EQ(doc.SaveToBytes().toStdString(),
              "<r><s>a&#0160;&#0160;b &amp;amp;</s><m t=\"x&#0160;&#0160;y\"/><c><![CDATA[p]]>&#0160;<![CDATA[q]]></c></r>");
    // In memory the text reads back as it was written.
    EXPECT_EQ(ReadContent(FirstNamed(doc, "s")).Text, QString("a&#0160;&#0160;b &amp;"));
}

TEST(XmlDocument, ByteOrderMarkFollowsTheSetting)
{
    // The input already has an encoding declaration. Setting true prefixes the BOM, and loading a
    // BOM-led copy with false saves it without the BOM.
    const QByteArray xml("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<r/>");
    EXPECT_EQ(RoundTrip(xml, true), QByteArray("\xEF\xBB\xBF") + xml);
    EXPECT_EQ(RoundTrip(QByteArray("\xEF\xBB\xBF") + xml, false), xml);
}

// One encoding case. Encoding and Bom drive the QStringEncoder that makes the input, Declared is
// the name put into the XML declaration, and Expected is what TXmlDocument::Encoding must report
// afterwards.
struct TEncodingCase
{
    const char *Name;
    QStringConverter::Encoding Encoding;
    bool Bom;
    const char *Declared;
    const char *Expected; // what Encoding() reports
};

class XmlEncoding : public ::testing::TestWithParam<TEncodingCase>
{
};

TEST_P(XmlEncoding, DetectedOnLoadAndKeptOnSave)
{
    const TEncodingCase &c = GetParam();
    const QString text = QString("<?xml version=\"1.0\" encoding=\"%1\"?>\n<r><s name=\"a\">Grüße 日本</s></r>\n").arg(c.Declared);
    QStringEncoder encoder(c.Encoding, c.Bom ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    const QByteArray bytes = encoder.encode(text);
    TXmlDocument doc;
    doc.LoadFromBytes(bytes);
    EXPECT_EQ(doc.Encoding(), QString(c.Expected));
    EXPECT_EQ(ReadContent(FirstNamed(doc, "s")).Text, QString("Grüße 日本"));
    const QByteArray saved = doc.SaveToBytes();
    // UTF-16 files are saved with a BOM even when they were loaded without one, so the expected
    // bytes for those cases come from a BOM-writing encoder. UTF-8 is compared with the loaded
    // bytes as they were.
    QStringEncoder withBom(c.Encoding, QStringConverter::Flag::WriteBom);
    const bool utf16 = c.Encoding == QStringConverter::Utf16LE || c.Encoding == QStringConverter::Utf16BE;
    EXPECT_EQ(saved, utf16 ? withBom.encode(text) : bytes);
}

// Covers UTF-8 without a BOM and both UTF-16 byte orders with and without a BOM. The last two
// cases make the loader detect UTF-16 from the bytes alone.
INSTANTIATE_TEST_SUITE_P(Encodings, XmlEncoding,
                         ::testing::Values(TEncodingCase{"Utf8", QStringConverter::Utf8, false, "utf-8", "utf-8"},
                                           TEncodingCase{"Utf16LeBom", QStringConverter::Utf16LE, true, "UTF-16", "UTF-16"},
                                           TEncodingCase{"Utf16BeBom", QStringConverter::Utf16BE, true, "UTF-16", "UTF-16"},
                                           TEncodingCase{"Utf16LeNoBom", QStringConverter::Utf16LE, false, "UTF-16", "UTF-16"},
                                           TEncodingCase{"Utf16BeNoBom", QStringConverter::Utf16BE, false, "UTF-16", "UTF-16"}),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST(XmlDocument, Latin1FileKeepsItsEncodingAndEscapesWhatItCannotHold)
{
    // A one-byte Latin-1 letter sits inside the root text, under a declaration naming ISO-8859-1.
    const QByteArray bytes = QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>Gr") + char(0xFC) + "n</r>";
    TXmlDocument doc;
    doc.LoadFromBytes(bytes);
    EXPECT_EQ(ReadContent(doc.Root()).Text, QString("Grün"));
    // Untouched, the file is written back in Latin-1 byte for byte and is not converted to UTF-8.
    EXPECT_EQ(doc.SaveToBytes(), bytes);
    WriteText(doc.Root(), "Grün 日");
    // After the write, the held letter stays a single Latin-1 byte, and the character Latin-1
    // cannot hold becomes a decimal character reference.
    EXPECT_EQ(doc.SaveToBytes(), QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><r>Gr") + char(0xFC) + "n &#26085;</r>");
}

TEST(XmlDocument, EncodingWithoutDeclarationIsTheDetectedOne)
{
    TXmlDocument doc;
    doc.LoadFromBytes("<menu/>");
    EXPECT_EQ(doc.Encoding(), QString("UTF-8"));
    doc.setEncoding("utf-8");
    // Once an encoding is set, the save adds a declaration that uses the given spelling, followed
    // by a line end, ahead of the root.
    EXPECT_EQ(doc.SaveToBytes().toStdString(), "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<menu/>");
}

TEST(XmlDocument, PrologCommentGoesRightBeforeTheRootOnItsOwnLine)
{
    TXmlDocument doc;
    doc.LoadFromBytes("<!-- header -->\n<resources>\n</resources>\n");
    // The new comment is placed after the existing header comment and right before the root, each
    // on its own line. A version-only declaration also appears in the output although the input
    // had none.
    doc.AddPrologComment("state");
    EXPECT_EQ(doc.SaveToBytes().toStdString(),
              "<?xml version=\"1.0\"?>\n<!-- header -->\n<!--state-->\n<resources>\n</resources>\n");
    // The prolog lists the declaration, the header comment and the added comment in file order, so
    // the added one is at index 2.
    const std::vector<pugi::xml_node> prolog = doc.Prolog();
    ASSERT_EQ(prolog.size(), 3u);
    EXPECT_EQ(prolog[0].type(), pugi::node_declaration);
    EXPECT_STREQ(prolog[2].value(), "state");
}

struct TBadInput
{
    const char *Name;
    QByteArray Bytes;
};

class XmlHostileInput : public ::testing::TestWithParam<TBadInput>
{
};

TEST_P(XmlHostileInput, IsRefusedWithAnError)
{
    TXmlDocument doc;
    // Every case must throw EXmlError specifically. Loading normally, or throwing any other type,
    // fails the test.
    EXPECT_THROW(doc.LoadFromBytes(GetParam().Bytes), EXmlError);
}

// The cases span empty and whitespace-only input, non-XML text and binary, truncation, unclosed
// and crossed tags, two roots, text after the root, a bad UTF-8 sequence, odd-length UTF-16 after
// its BOM, and an unknown declared encoding.
INSTANTIATE_TEST_SUITE_P(Inputs, XmlHostileInput,
                         ::testing::Values(TBadInput{"Empty", QByteArray()},
                                           TBadInput{"OnlyWhitespace", QByteArray(" \n")},
                                           TBadInput{"PlainText", QByteArray("hello world")},
                                           TBadInput{"Binary", QByteArray("\x7F" "ELF\x02\x01\x01\x00\x00<r>", 13)},
                                           TBadInput{"Truncated", QByteArray("<?xml version=\"1.0\"?><resources><string name=\"a\">x</str")},
                                           TBadInput{"Unclosed", QByteArray("<resources><string name=\"a\">x")},
                                           TBadInput{"Mismatch", QByteArray("<a><b></a></b>")},
                                           TBadInput{"TwoRoots", QByteArray("<a/><b/>")},
                                           TBadInput{"TextAfterRoot", QByteArray("<a/>tail")},
                                           TBadInput{"InvalidUtf8", QByteArray("<a>\xC3\x28</a>")},
                                           TBadInput{"OddUtf16", QByteArray("\xFF\xFE<\0a\0/\0>", 7)},
                                           TBadInput{"UnknownEncoding", QByteArray("<?xml version=\"1.0\" encoding=\"x-nothing\"?><a/>")}),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST(XmlDocument, UnreadableFileLeavesTheDocumentAlone)
{
    TXmlDocument doc;
    doc.LoadFromBytes("<keep/>");
    QTemporaryDir dir;
    // Both a missing path and a directory path throw. The root check afterwards confirms that the
    // earlier "<keep/>" document is still in place after each failed load.
    EXPECT_THROW(doc.LoadFromFile(dir.path() + "/missing.xml"), EXmlError);
    EXPECT_THROW(doc.LoadFromFile(dir.path()), EXmlError); // a folder
    EXPECT_STREQ(doc.Root().name(), "keep");
}

TEST(XmlDocument, DeepNestingLoadsAndSavesWithoutRecursion)
{
    // A chain of 100000 nested elements, run through load, save, deletion and Assign, so each of
    // them must handle nesting this deep.
    const int depth = 100000;
    QByteArray xml;
    // Each level adds "<a>" and "</a>", which is seven bytes, so eight bytes per level leaves room
    // for the single text byte.
    xml.reserve(depth * 8);
    for (int i = 0; i < depth; ++i)
        xml += "<a>";
    xml += "x";
    for (int i = 0; i < depth; ++i)
        xml += "</a>";
    TXmlDocument doc;
    ASSERT_NO_THROW(doc.LoadFromBytes(xml));
    EXPECT_EQ(doc.SaveToBytes(), xml);
    // FirstNamed returns the root, itself an "a", so its first child is the whole subtree below
    // it. Deleting that one subtree returns 1 and leaves the root empty.
    EXPECT_EQ(DeleteEqualElements(doc.Root(), {FirstNamed(doc, "a").first_child()}), 1);
    TXmlDocument copy;
    copy.Assign(doc);
    EXPECT_EQ(copy.SaveToBytes(), QByteArray("<a />"));
}

TEST(XmlDocument, FileRoundTripAndWriteFailure)
{
    QTemporaryDir dir;
    const QString path = dir.path() + "/strings.xml";
    ASSERT_TRUE(TestSupport::WriteFile(path, "<resources>\n  <string name=\"a\">x</string>\n</resources>\n"));
    TXmlDocument doc;
    doc.LoadFromFile(path);
    // Saving to a file must reproduce the file the document was loaded from, byte for byte.
    doc.SaveToFile(dir.path() + "/copy.xml");
    EXPECT_EQ(TestSupport::ReadFile(dir.path() + "/copy.xml"), TestSupport::ReadFile(path));
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.xml"));
    // Saving to a path that is an existing directory throws EXmlError instead of failing silently.
    EXPECT_THROW(doc.SaveToFile(dir.path() + "/folder.xml"), EXmlError);
}

// One ReadContent case: Text is the expected text in UTF-8, and Kind is the form ReadContent must
// report for it.
struct TReadCase
{
    const char *Name;
    const char *Xml;
    const char *Text;
    tContentKind Kind;
};

class XmlReadContent : public ::testing::TestWithParam<TReadCase>
{
};

TEST_P(XmlReadContent, GivesTextAndForm)
{
    TXmlDocument doc;
    // Each case is wrapped in a resources root that declares the xliff prefix, so prefixed
    // elements inside a case are well formed.
    doc.LoadFromBytes(QByteArray("<resources xmlns:xliff=\"urn:oasis:names:tc:xliff:document:1.2\">") + GetParam().Xml + "</resources>");
    const TXmlContent content = ReadContent(FirstNamed(doc, "string"));
    EXPECT_EQ(content.Text, QString::fromUtf8(GetParam().Text));
    EXPECT_EQ(content.Kind, GetParam().Kind);
}

// The cases show how the kind is chosen. Plain text has its entities decoded and its whitespace
// kept. Escaped tags give ckEscapedMarkup with the tags decoded. A CDATA section gives ckCData
// with the surrounding whitespace kept. Real child elements give ckMarkup, and there the entities
// stay exactly as written, attribute values included.
INSTANTIATE_TEST_SUITE_P(
    Forms, XmlReadContent,
    ::testing::Values(TReadCase{"Empty", "<string name=\"a\"/>", "", ckPlain},
                      TReadCase{"Plain", "<string name=\"a\">  Hello\n</string>", "  Hello\n", ckPlain},
                      TReadCase{"Entities", "<string name=\"a\">A &amp; B</string>", "A & B", ckPlain},
                      TReadCase{"EscapedMarkup", "<string name=\"a\">&lt;b&gt;bold&lt;/b&gt;</string>", "<b>bold</b>", ckEscapedMarkup},
                      TReadCase{"CData", "<string name=\"a\"> <![CDATA[<b>bold</b>]]></string>", " <b>bold</b>", ckCData},
                      TReadCase{"Xliff", "<string name=\"a\"><xliff:g id=\"count\">%d</xliff:g> files</string>",
                                "<xliff:g id=\"count\">%d</xliff:g> files", ckMarkup},
                      TReadCase{"MarkupKeepsEntities", "<string name=\"a\"><b>Tom &amp; Jerry</b> <a href=\"x?a=1&amp;b=2\">go</a></string>",
                                "<b>Tom &amp; Jerry</b> <a href=\"x?a=1&amp;b=2\">go</a>", ckMarkup}),
    [](const auto &Info) { return std::string(Info.param.Name); });

TEST(XmlDocument, AppendedElementsAreIndentedLikeTheirSiblings)
{
    TXmlDocument doc;
    doc.LoadFromBytes("<resources>\n    <string name=\"a\">x</string>\n</resources>\n");
    // The new element copies its sibling's four-space indent and line end. It closes as "<string
    // name=\"b\" />" with a space because the file has no empty tags, and a tie gives the spaced
    // form.
    AppendChildElement(doc.Root(), "string").append_attribute("name") = "b";
    EXPECT_EQ(doc.SaveToBytes().toStdString(),
              "<resources>\n    <string name=\"a\">x</string>\n    <string name=\"b\" />\n</resources>\n");
    TXmlDocument empty;
    empty.LoadFromBytes("<resources/>");
    AppendChildElement(empty.Root(), "string");
    // In an empty root with no sibling to copy, the child gets a two-space indent and the root is
    // opened up. It closes tight, because the file's one empty tag, "<resources/>", was tight. No
    // line end follows the root, because the input ended without one.
    EXPECT_EQ(empty.SaveToBytes().toStdString(), "<resources>\n  <string/>\n</resources>");
}

TEST(XmlDocument, DeleteEqualElementsRemovesEveryCopyBelowTheStart)
{
    TXmlDocument doc;
    doc.LoadFromBytes("<r><s n=\"a\">x</s><g><s n=\"a\">x</s><s n=\"a\">y</s></g><s n=\"b\">x</s><s n=\"a\">x</s></r>");
    TXmlDocument target;
    target.LoadFromBytes("<s n=\"a\">x</s>");
    // Three elements match the target in name, attribute and text: one at the top, one nested
    // inside "g", and the last one. The "y" text and the n="b" attribute keep their two elements.
    EXPECT_EQ(DeleteEqualElements(doc.Root(), {target.Root()}), 3);
    EXPECT_EQ(doc.SaveToBytes().toStdString(), "<r><g><s n=\"a\">y</s></g><s n=\"b\">x</s></r>");
    // Passing the start element itself deletes nothing, because only elements below the start are
    // compared.
    EXPECT_EQ(DeleteEqualElements(doc.Root(), {doc.Root()}), 0);
}

TEST(XmlDocument, UsedPrefixesGetDeclared)
{
    TXmlDocument doc;
    doc.LoadFromBytes("<resources><string name=\"a\"><xliff:g id=\"x\">%s</xliff:g><my:b/><un:c/></string></resources>");
    // Adds an xmlns attribute to the root for each prefix that is used but not declared and that
    // has a URI, taken from Known or from what UndeclaredPrefixes already knows.
    auto declare = [&doc](const QHash<QString, QString> &Known) {
        pugi::xml_node root = doc.Root();
        for (const auto &[prefix, uri] : UndeclaredPrefixes(PrefixesIn(root), Known))
            root.append_attribute(("xmlns:" + prefix).c_str()).set_value(uri.c_str());
    };
    // Only "my" is supplied, yet "xliff" also gets its URI, and "un" stays undeclared because no
    // URI is known for it.
    declare({{"my", "urn:my"}});
    const QHash<QString, QString> declared = NamespaceDeclarations(doc.Root());
    EXPECT_EQ(declared.value("xliff"), QString("urn:oasis:names:tc:xliff:document:1.2"));
    EXPECT_EQ(declared.value("my"), QString("urn:my"));
    EXPECT_FALSE(declared.contains("un")); // no URI to declare it with
    const QByteArray once = doc.SaveToBytes();
    // A second pass finds nothing left to declare, so the saved bytes are unchanged. This shows
    // that declarations made by the first pass are counted as declared.
    declare({});
    EXPECT_EQ(doc.SaveToBytes(), once);
}

// Read from written text, the prefixes come as a walk of the tree meets them.
TEST(XmlDocument, PrefixesOfWrittenTextAreThoseOfTheTree)
{
    // Three documents: one with no prefixes at all, one where prefix-like names also sit inside
    // comments, CDATA, an instruction, quoted values and escaped text, and one with declarations
    // on nested elements.
    for (const char *xml : {"<r/>", "<a:r b:x='1' xmlns:c=\"urn:c\"><c:s d:y=\"&gt;'\" e:z='\"'/><!-- <f:t/> --><![CDATA[<g:u/>]]><?h:pi i:x?><j:v>t &lt;k:w/&gt;</j:v></a:r>",
                            "<x xmlns:p=\"urn:p\"><p:y xmlns:q='urn:q' q:a='1'><q:z/>text</p:y><p:y/></x>"}) {
        TXmlDocument doc;
        doc.LoadFromBytes(xml);
        const TPrefixUse tree = PrefixesIn(doc.Root());
        const std::string text = doc.SaveToString().toStdString();
        // Scanning the saved text must give exactly the used, declared and declared-below sets
        // that walking the tree gives.
        const TPrefixUse written = PrefixesInText(text);
        EXPECT_EQ(written.Used, tree.Used) << xml;
        EXPECT_EQ(written.Declared, tree.Declared) << xml;
        EXPECT_EQ(written.DeclaredBelow, tree.DeclaredBelow) << xml;
    }
}

TEST(XmlDocument, NamesSplitIntoPrefixAndLocalName)
{
    TXmlDocument doc;
    doc.LoadFromBytes("<item android:id=\"@+id/a\" title=\"t\" android:title=\"u\"/>");
    // The lookup is by local name, so "id" finds android:id.
    const pugi::xml_attribute id = FindAttribute(doc.Root(), "id");
    EXPECT_EQ(LocalName(id), QString("id"));
    EXPECT_EQ(Prefix(id), QString("android"));
    // "title" returns the unprefixed attribute's value "t", which comes before android:title. A
    // qualified name such as "android:id" finds nothing.
    EXPECT_STREQ(FindAttribute(doc.Root(), "title").value(), "t");
    EXPECT_FALSE(FindAttribute(doc.Root(), "android:id"));
    EXPECT_EQ(LocalName(doc.Root()), QString("item"));
    EXPECT_TRUE(Prefix(doc.Root()).isEmpty());
}

// The XML files of every res folder of every project below `projects`.
QStringList ResourceFilesOfProjects(const QString &projects)
{
    QStringList files;
    for (const QString &project : QDir(projects).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir res(projects + "/" + project + "/res");
        for (const QString &folder : res.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            for (const QString &file : QDir(res.filePath(folder)).entryList({"*.xml"}, QDir::Files))
                files << res.filePath(folder) + "/" + file;
    }
    return files;
}

// The bytes with every line end made like the first one.
QByteArray WithTheFirstLineEnd(QByteArray bytes)
{
    // The first line's ending decides for the whole file. The lf > 0 check keeps a file that
    // starts with LF from reading before its first byte.
    const qsizetype lf = bytes.indexOf('\n');
    if (lf > 0 && bytes[lf - 1] == '\r')
        return bytes.replace("\r\n", "\n").replace("\n", "\r\n");
    return bytes.replace("\r\n", "\n");
}

// A file of mixed line ends (as an item-state comment, always written with CR LF, makes in a file of LF ends) comes
// back with its first line end throughout when `mixedLineEnds` is set.
void ExpectWrittenBackByteForByte(const QStringList &files, bool mixedLineEnds)
{
    for (const QString &file : files) {
        const QByteArray read = TestSupport::ReadFile(file);
        TXmlDocument doc;
        ASSERT_NO_THROW(doc.LoadFromBytes(read)) << file.toStdString();
        const QByteArray out = doc.SaveToBytes();
        // The example and sample files may mix line ends, so the expectation is normalised to the
        // first line's ending. Corpus files are compared as they are.
        const QByteArray bytes = mixedLineEnds ? WithTheFirstLineEnd(read) : read;
        if (out != bytes) {
            // Finds the first differing byte, so the failure message can show the file and the
            // written text around that offset.
            qsizetype at = 0;
            while (at < out.size() && at < bytes.size() && out[at] == bytes[at])
                ++at;
            ADD_FAILURE() << file.toStdString() << " differs at " << at << ":\n  file: " << bytes.mid(at - 40, 100).toStdString()
                          << "\n  written: " << out.mid(at - 40, 100).toStdString();
        }
    }
}

TEST(XmlDocument, EveryFileOfTheExampleAndTheSampleProjectIsWrittenBackByteForByte)
{
    QTemporaryDir dir;
    ASSERT_TRUE(SampleProject::Write(dir.path() + "/sample"));
    const QStringList files = ResourceFilesOfProjects(QStringLiteral(GLOSSMILL_SOURCE_DIR "/examples"))
        + ResourceFilesOfProjects(dir.path());
    // The threshold makes sure that both projects were actually found and read, so the test cannot
    // pass on an empty list.
    ASSERT_GT(files.size(), 70);
    ExpectWrittenBackByteForByte(files, true);
}

TEST(CorpusXmlDocument, EveryCorpusFileIsWrittenBackByteForByte)
{
    GLOSSMILL_REQUIRE_CORPUS();
    const QStringList files = ResourceFilesOfProjects(TestSupport::CorpusDir());
    // Requires more than 100 corpus files, so a missing or misplaced corpus fails the test instead
    // of passing with nothing checked.
    ASSERT_GT(files.size(), 100);
    ExpectWrittenBackByteForByte(files, false);
}

// What a save writes, a load reads back with the same content, whatever the declaration names.
struct TRereadCase
{
    const char *Name;
    QByteArray Bytes; // a file whose root holds the text "Grüße"
    bool Unchanged;   // written back byte for byte when untouched
};

class XmlReread : public ::testing::TestWithParam<TRereadCase>
{
};

TEST_P(XmlReread, WhatIsWrittenReadsBack)
{
    TXmlDocument doc;
    doc.LoadFromBytes(GetParam().Bytes);
    ASSERT_EQ(ReadContent(doc.Root()).Text, QString("Grüße"));
    // The untouched save and the save after writing new text, with characters from another script,
    // are both reloaded and compared.
    const QByteArray untouched = doc.SaveToBytes();
    WriteText(doc.Root(), "Grüße – 日");
    const QByteArray edited = doc.SaveToBytes();
    for (const QByteArray &written : {untouched, edited}) {
        TXmlDocument again;
        ASSERT_NO_THROW(again.LoadFromBytes(written)) << written.toStdString();
        // The expected text is chosen by comparing the bytes with the untouched save, so each
        // reloaded document is checked against the text it was saved with.
        EXPECT_EQ(ReadContent(again.Root()).Text, QString(written == untouched ? "Grüße" : "Grüße – 日"));
    }
    // A file whose declaration no codec knows was read by its byte-order mark, and is written back as it was.
    if (GetParam().Unchanged)
        EXPECT_EQ(untouched, GetParam().Bytes);
}

// The UTF-8 byte-order mark, used both ahead of the declaration and, in one case, inside the
// declared encoding name.
const QByteArray Bom = "\xEF\xBB\xBF";
const QByteArray Greeting = "<r>Gr\xC3\xBC\xC3\x9F" "e</r>";

// Cases marked true must come back unchanged: an unknown encoding name after a UTF-8 BOM or a
// UTF-16 BOM, and plain UTF-8. A stray BOM inside the name and a code-page name after a BOM only
// have to reload with the same content.
INSTANTIATE_TEST_SUITE_P(
    Declarations, XmlReread,
    ::testing::Values(
        TRereadCase{"BomAndUnknownName", Bom + "<?xml version=\"1.0\" encoding=\"x-nothing\"?>" + Greeting, true},
        TRereadCase{"BomAndStrayByteOrderMarkInTheName", Bom + "<?xml version=\"1.0\" encoding=\"u" + Bom + "tf-8\"?>" + Greeting, false},
        TRereadCase{"Utf16AndUnknownName",
                    QStringEncoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom)
                        .encode(QString::fromUtf8("<?xml version=\"1.0\" encoding=\"x-nothing\"?>" + Greeting)),
                    true},
        TRereadCase{"BomAndCodePage", Bom + "<?xml version=\"1.0\" encoding=\"windows-1252\"?>" + Greeting, false},
        TRereadCase{"Utf8", "<?xml version=\"1.0\" encoding=\"utf-8\"?>" + Greeting, true}),
    [](const auto &Info) { return std::string(Info.param.Name); });

// An 8-bit file keeps as characters what its encoding holds; only the rest becomes character references.
struct TCodePageCase
{
    const char *Name;
    const char *Codec;
    const char *Text;    // held by the code page
    const char *Foreign; // not held: written as references
    const char *References;
};

class XmlCodePage : public ::testing::TestWithParam<TCodePageCase>
{
};

TEST_P(XmlCodePage, HeldCharactersStayText)
{
    const TCodePageCase &c = GetParam();
    // The codec named in the case both encodes the input and appears in the declaration, so the
    // document must write back with that same codec.
    QStringEncoder encoder(c.Codec);
    const QByteArray head = QByteArray("<?xml version=\"1.0\" encoding=\"") + c.Codec + "\"?>\n<r>";
    const QByteArray file = head + encoder.encode(QString::fromUtf8(c.Text)) + "</r>\n";
    TXmlDocument doc;
    doc.LoadFromBytes(file);
    ASSERT_EQ(ReadContent(doc.Root()).Text, QString::fromUtf8(c.Text));
    // Untouched, the code-page file is written back byte for byte.
    EXPECT_EQ(doc.SaveToBytes(), file);
    WriteText(doc.Root(), QString::fromUtf8(c.Text) + QString::fromUtf8(c.Foreign));
    // Characters the code page holds stay single encoded bytes. Only the foreign ones are
    // appended, as the exact References text of the case.
    EXPECT_EQ(doc.SaveToBytes(), head + encoder.encode(QString::fromUtf8(c.Text)) + c.References + "</r>\n");
}

// Three code pages, each with a foreign character it cannot hold; the References column gives the
// decimal reference expected for it.
INSTANTIATE_TEST_SUITE_P(CodePages, XmlCodePage,
                         ::testing::Values(TCodePageCase{"Cyrillic", "windows-1251", "Календарь №1 €", "日", "&#26085;"},
                                           TCodePageCase{"Greek", "ISO-8859-7", "Ημερολόγιο", "ж", "&#1078;"},
                                           TCodePageCase{"Koi8", "KOI8-R", "Календарь", "ü", "&#252;"}),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// References to the entities a file declares stay references; nothing is expanded, external entities least of all.
TEST(XmlDocument, ReferencesToDeclaredEntitiesStayReferences)
{
    // The internal subset declares a general entity, a parameter entity and an external SYSTEM
    // entity, and it also has an entity declaration inside a comment.
    const QByteArray file = "<?xml version=\"1.0\"?>\n<!DOCTYPE resources [\n  <!ENTITY app \"Etar\">\n"
                            "  <!ENTITY % param \"p\">\n  <!ENTITY secret SYSTEM \"/etc/passwd\">\n  <!-- <!ENTITY inComment \"x\"> -->\n]>\n"
                            "<resources>\n  <string name=\"a\">&app; Kalender</string>\n  <item title=\"&app; &amp; &secret;\"/>\n"
                            "  <string name=\"b\">&amp;param; &amp;inComment;</string>\n</resources>\n";
    TXmlDocument doc;
    doc.LoadFromBytes(file);
    // Untouched, the file, doctype included, is written back exactly.
    TestSupport::ExpectText(doc.SaveToBytes(), file);
    const pugi::xml_node a = FirstNamed(doc, "string");
    // A reference to a declared entity reads back as the reference text, not as its value. In the
    // attribute, the "&amp;" between the two references is still decoded to "&".
    EXPECT_EQ(ReadContent(a).Text, QString("&app; Kalender"));
    EXPECT_EQ(ReadAttribute(FirstNamed(doc, "item").attribute("title")), QString("&app; & &secret;"));

    // When written, "&app;" stays a reference because app is declared. A lone "&", "&unknown;" and
    // "&app" without a semicolon have their ampersands escaped.
    WriteText(a, "&app; Kalender & &unknown; &app");
    // Both references in the attribute value name declared entities, so both reach the file
    // unescaped.
    WriteAttribute(FirstNamed(doc, "item").attribute("title"), "&secret;&app;");
    const QByteArray saved = doc.SaveToBytes();
    EXPECT_TRUE(saved.contains("<string name=\"a\">&app; Kalender &amp; &amp;unknown; &amp;app</string>")) << saved.toStdString();
    EXPECT_TRUE(saved.contains("<item title=\"&secret;&app;\"/>")) << saved.toStdString();
    // A parameter entity or a declaration inside a comment declares nothing a text may use.
    EXPECT_EQ(ReadContent(FirstNamed(doc, "string").next_sibling("string")).Text, QString("&param; &inComment;"));
    EXPECT_TRUE(saved.contains(">&amp;param; &amp;inComment;<")) << saved.toStdString();
}

TEST(XmlDocument, TakeDoctypeKeepsTheDeclarationsOnlyTheTargetHas)
{
    // TakeDoctype is tried on a document that has its own doctype and on one that has none.
    TXmlDocument language, rebuilt, plain;
    language.LoadFromBytes("<!DOCTYPE resources [<!ENTITY app \"Etar DE\">]>\n<resources/>");
    rebuilt.LoadFromBytes("<?xml version=\"1.0\"?>\n<!-- license -->\n<!DOCTYPE resources [<!ENTITY app \"Etar\"><!ENTITY web 'https://x.org/?a=\">'>]>\n<resources/>");
    // The language's value for app replaces the rebuilt one, while web, which only the rebuilt
    // document declares, is kept with its quoting intact.
    rebuilt.TakeDoctype(language);
    EXPECT_EQ(rebuilt.SaveToBytes().toStdString(),
              "<?xml version=\"1.0\"?>\n<!-- license -->\n<!DOCTYPE resources [<!ENTITY app \"Etar DE\"><!ENTITY web 'https://x.org/?a=\">'>]>\n<resources/>");
    plain.LoadFromBytes("<?xml version=\"1.0\"?>\n<!-- license -->\n<resources/>");
    // A document with no doctype gets the language's doctype after its prolog comment and before
    // the root.
    plain.TakeDoctype(language);
    EXPECT_EQ(plain.SaveToBytes().toStdString(),
              "<?xml version=\"1.0\"?>\n<!-- license -->\n<!DOCTYPE resources [<!ENTITY app \"Etar DE\">]>\n<resources/>");
    TXmlDocument none;
    none.LoadFromBytes("<resources/>");
    // Taking from a document with no doctype leaves the existing declarations in place.
    plain.TakeDoctype(none);
    EXPECT_TRUE(plain.SaveToBytes().contains("Etar DE"));
}

// What the writer puts into the file for a value written into a document: markup characters as entities, TAB, LF and
// CR where reading would change them and characters the encoding cannot hold as character references, "&#0160;" as
// itself, and what XML cannot hold at all as Android's escape with its backslash as a reference.
struct TWrittenValueCase
{
    const char *Name;
    QByteArray Head;      // the file up to the element's content; the element is <s t="">, or <s t=''>
    const char *Text;     // written as the element's text (UTF-8)
    const char *Value;    // written as the attribute's value (UTF-8)
    QByteArray Expected;  // the whole file written, in its encoding
};

class XmlWrittenValue : public ::testing::TestWithParam<TWrittenValueCase>
{
};

TEST_P(XmlWrittenValue, ReachesTheFileInTheFilesForm)
{
    const TWrittenValueCase &c = GetParam();
    TXmlDocument doc;
    doc.LoadFromBytes(c.Head + "</s></r>\n");
    pugi::xml_node s = FirstNamed(doc, "s");
    WriteText(s, QString::fromUtf8(c.Text));
    WriteAttribute(s.attribute("t"), QString::fromUtf8(c.Value));
    const QByteArray written = doc.SaveToBytes();
    TestSupport::ExpectText(written, c.Expected);
    // What a save writes reads back as what was written; "&#0160;" as the character it stands for.
    const auto reread = [](const char *Utf8) { return QString::fromUtf8(Utf8).replace("&#0160;", QChar(0xA0)); };
    TXmlDocument again;
    ASSERT_NO_THROW(again.LoadFromBytes(written));
    EXPECT_EQ(ReadContent(FirstNamed(again, "s")).Text, reread(c.Text));
    EXPECT_EQ(ReadAttribute(FirstNamed(again, "s").attribute("t")), reread(c.Value));
}

const QByteArray Latin1Head = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<r><s t=\"\">";

// ControlCharacters: in the attribute, TAB, LF and CR become references because reading would
// normalise them. In text, only CR does, and the other control characters become Android escapes
// whose backslash is written as a reference. MarkupCharacters: ">" and "'" stay literal in a
// double-quoted value. SingleQuotedAttribute: there "'" becomes "&apos;" and the double quotes
// stay literal.
INSTANTIATE_TEST_SUITE_P(
    Values, XmlWrittenValue,
    ::testing::Values(
        TWrittenValueCase{"ControlCharacters", "<r><s t=\"\">", "a\tb\nc\rd\x01" "e\x1F", "a\tb\nc\rd\x01",
                          "<r><s t=\"a&#9;b&#10;c&#13;d&#92;u0001\">a\tb\nc&#13;d&#92;u0001e&#92;u001F</s></r>\n"},
        TWrittenValueCase{"MarkupCharacters", "<r><s t=\"\">", "<a href=\"x\">'&'</a", "<'&\">",
                          "<r><s t=\"&lt;'&amp;&quot;>\">&lt;a href=\"x\"&gt;'&amp;'&lt;/a</s></r>\n"},
        TWrittenValueCase{"SingleQuotedAttribute", "<r><s t=''>", "it's", "it's \"q\" &amp; <",
                          "<r><s t='it&apos;s \"q\" &amp;amp; &lt;'>it's</s></r>\n"},
        TWrittenValueCase{"NoBreakSpaceReferences", "<r><s t=\"\">", "&#0160;é&#0160;&#0160;&lt;&#0160;", "&#0160;x&#0160;",
                          "<r><s t=\"&#0160;x&#0160;\">&#0160;é&#0160;&#0160;&amp;lt;&#0160;</s></r>\n"},
        TWrittenValueCase{"Utf8KeepsEveryCharacter", "<r><s t=\"\">", "\xEF\xBF\xBD \xEF\xB7\x91 日本 😀", "ü 😀 \xEF\xBF\xBF",
                          "<r><s t=\"ü 😀 &#92;uFFFF\">\xEF\xBF\xBD &#92;uFDD1 日本 😀</s></r>\n"},
        TWrittenValueCase{"Latin1ReferencesWhatItCannotHold", Latin1Head, "Grüße € 😀 &#0160;ÿ", "ä日😀&#0160;",
                          "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<r><s t=\"\xE4&#26085;&#128512;&#0160;\">Gr\xFC\xDF"
                          "e &#8364; &#128512; &#0160;\xFF</s></r>\n"},
        TWrittenValueCase{"AsciiReferencesAllButAscii", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n<r><s t=\"\">", "Grüße <x>",
                          "é&", "<?xml version=\"1.0\" encoding=\"US-ASCII\"?>\n<r><s t=\"&#233;&amp;\">Gr&#252;&#223;e &lt;x&gt;</s></r>\n"},
        TWrittenValueCase{"CodePageReferencesWhatItCannotHold", "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<r><s t=\"\">",
                          "Ключ № € – ü 日 &#0160;", "ё ü",
                          "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\n<r><s t=\"\xB8 &#252;\">\xCA\xEB\xFE\xF7 \xB9 \x88 \x96 "
                          "&#252; &#26085; &#0160;</s></r>\n"}),
    [](const auto &Info) { return std::string(Info.param.Name); });

// The CR LF file is first checked to round-trip unchanged, so the later differences come only from
// the write and the append.
TEST(XmlDocument, WindowsLineEndsStayInWhatIsWrittenAndAdded)
{
    const QByteArray file = "<?xml version=\"1.0\"?>\r\n<!-- one\r\n     two -->\r\n<resources>\r\n"
                            "    <string name=\"a\">x</string>\r\n    <string name=\"c\"><![CDATA[p\r\nq]]></string>\r\n</resources>\r\n";
    TXmlDocument doc;
    doc.LoadFromBytes(file);
    TestSupport::ExpectText(doc.SaveToBytes(), file);
    // In a CR LF file a written LF becomes CR LF, while a written CR LF keeps its CR as "&#13;"
    // followed by the file's line end. The CDATA section is left with its raw CR LF.
    WriteText(FirstNamed(doc, "string"), "line\nnext\r\nlast");
    // The appended element takes the sibling's indent and the CR LF line end.
    AppendChildElement(doc.Root(), "string").append_attribute("name") = "b";
    TestSupport::ExpectText(doc.SaveToBytes(),
                            "<?xml version=\"1.0\"?>\r\n<!-- one\r\n     two -->\r\n<resources>\r\n"
                            "    <string name=\"a\">line\r\nnext&#13;\r\nlast</string>\r\n"
                            "    <string name=\"c\"><![CDATA[p\r\nq]]></string>\r\n    <string name=\"b\" />\r\n</resources>\r\n");
}

// New and emptied elements close as most of the file's "/>" do: with a space before it or without.
TEST(XmlDocument, EmptyElementsCloseAsMostOfTheFilesDo)
{
    TXmlDocument tight, spaced;
    // In tight, the tight forms "<a/>" and "<b x=\"1\"/>" outnumber the one spaced form, so the
    // tight form is used. In spaced, the two spaced forms outnumber the one tight form, so the
    // spaced form is used.
    tight.LoadFromBytes("<r>\n  <a/>\n  <b x=\"1\"/>\n  <c />\n  <s>x</s>\n</r>\n");
    spaced.LoadFromBytes("<r>\n  <a />\n  <b x=\"1\"/>\n  <c />\n  <s>x</s>\n</r>\n");
    for (TXmlDocument *doc : {&tight, &spaced}) {
        // The emptied "s" and the new "n" both follow the majority form of their own file.
        FirstNamed(*doc, "s").remove_children();
        AppendChildElement(doc->Root(), "n");
    }
    TestSupport::ExpectText(tight.SaveToBytes(), "<r>\n  <a/>\n  <b x=\"1\"/>\n  <c />\n  <s/>\n  <n/>\n</r>\n");
    TestSupport::ExpectText(spaced.SaveToBytes(), "<r>\n  <a />\n  <b x=\"1\"/>\n  <c />\n  <s />\n  <n />\n</r>\n");
}

// Where a file's element is said to be written as it stands, writing it in the style asked gives the very same text:
// a claim is never wrong. The number of claims checked.
int ExpectClaimsOfWrittenAsItStandsHold(const QStringList &Files)
{
    int claimed = 0;
    for (const QString &file : Files) {
        TXmlDocument doc;
        // The loaded document is asked for each element's source text and layout, so the claim can
        // be checked against what the file really holds.
        doc.LoadFromFile(file, nullptr, false, true);
        // The texts first: reading the layout lets the file's text go.
        std::vector<std::pair<pugi::xml_node, std::string>> elements;
        // Only the root's direct element children are collected, and their source texts are copied
        // before any layout is read.
        for (pugi::xml_node e = doc.Root().first_child(); e; e = e.next_sibling())
            if (e.type() == pugi::node_element)
                elements.emplace_back(e, std::string(doc.SourceText(e)));
        for (const auto &[e, source] : elements)
            for (const bool spaced : {false, true}) {
                TXmlDocument::TStyle style = doc.Style();
                style.SpaceBeforeSlash = spaced;
                if (source.empty() || !WrittenAsItStands(source, style, doc.SpaceBeforeSlash()))
                    continue;
                ++claimed;
                // Each claim must hold exactly: NodeText in that style must reproduce the source
                // text.
                EXPECT_EQ(doc.NodeText(e, style), source) << file.toStdString();
            }
    }
    return claimed;
}

// One odd thing each: a blank before ">", spacing and quotes a layout keeps, references in text and attributes, ">" in
// text, both forms of empty elements, comments, CDATA, a processing instruction, entities declared or not, blanks in
// an attribute's value, prefixes, a blank in an end tag.
TEST(XmlDocument, ElementsClaimedToBeWrittenAsTheyStandAreSo)
{
    QTemporaryDir dir;
    const QString made = dir.path() + "/made.xml";
    // Each "p" holds one odd feature, so a false claim can be traced to a single construct.
    ASSERT_TRUE(TestSupport::WriteFile(made, "<!DOCTYPE r [<!ENTITY e \"E\">]>\n<r>\n"
                                             "<p>One &amp; &lt;two&gt;</p>\n"
                                             "<p><i q=\"one\" >x</i></p>\n"
                                             "<p><i  q='one'\n   x=\"&quot;\">t</i></p>\n"
                                             "<p>&quot;x</p>\n<p>x&apos;</p>\n<p>a > b</p>\n"
                                             "<p><i q=\"&gt;\"/></p>\n<p><i q='&apos;\"'/></p>\n<p><i q=\"&apos;\"/></p>\n"
                                             "<p><i/></p>\n<p><i /></p>\n<p><i></i></p>\n<p><i> </i>\t</p>\n"
                                             "<p><!-- c --><![CDATA[<x>]]></p>\n<p><?pi x?></p>\n"
                                             "<p>&#65;</p>\n<p>&e;</p>\n<p>&f;</p>\n<p>&amp;e;</p>\n"
                                             "<p><i q=\"a\tb\">t</i></p>\n"
                                             "<p><x:i xmlns:x=\"urn:x\" x:q=\"1\">é 日本</x:i></p>\n"
                                             "<p><i>x</i ></p>\n"
                                             "</r>\n"));
    QTemporaryDir sample;
    ASSERT_TRUE(SampleProject::Write(sample.path() + "/sample"));
    // More than 20 claims must be checked across the made file and the sample project, so the
    // assertion cannot pass trivially with none.
    EXPECT_GT(ExpectClaimsOfWrittenAsItStandsHold(QStringList{made} + ResourceFilesOfProjects(sample.path())), 20);
}

TEST(CorpusXmlDocument, ElementsClaimedToBeWrittenAsTheyStandAreSo)
{
    GLOSSMILL_REQUIRE_CORPUS();
    // The corpus is expected to give more than 1000 claims.
    EXPECT_GT(ExpectClaimsOfWrittenAsItStandsHold(ResourceFilesOfProjects(TestSupport::CorpusDir())), 1000);
}

// Every "/>" counts once wherever it stands (across the check's blocks of bytes, after text of other scripts, near
// the end): of as many of each form, the spaced one is the usual; one more makes a form the usual one.
TEST(XmlDocument, EmptyElementFormsAreCountedWhereverTheyStand)
{
    // Padding from 0 to 39 bytes shifts every "/>" across the scanner's byte blocks, and up to 19
    // trailing newlines move them near the end. The between strings add multi-byte characters and
    // a tab. That is 6400 documents in all.
    for (int pad = 0; pad < 40; ++pad)
        for (int after = 0; after < 20; ++after)
            for (const char *between : {"", "é", "日本", "x\ty"})
                for (const bool tightMore : {false, true}) {
                    QByteArray xml = "<r><s>x</s>" + QByteArray(pad, ' ');
                    // Each document gets two spaced "<a />" and two tight "<b/>". With tightMore,
                    // a fifth, tight "<b/>" makes the tight form the usual one, three to two.
                    for (int i = 0; i < 2; ++i)
                        xml += QByteArray("<a />") + between + "<b/>" + between;
                    xml += tightMore ? "<b/>" : "";
                    xml += "</r>" + QByteArray(after, '\n');
                    TXmlDocument doc;
                    doc.LoadFromBytes(xml);
                    FirstNamed(doc, "s").remove_children();
                    const QByteArray written = doc.SaveToBytes();
                    // With the tie, the emptied "s" must be spaced; with one more tight form, it
                    // must be tight. Each failure message prints the case's parameters.
                    ASSERT_TRUE(written.startsWith(tightMore ? "<r><s/>" : "<r><s />"))
                        << pad << " " << after << " " << between << ": " << written.toStdString();
                }
}

// Text is checked as UTF-8 wherever a sequence stands: at the start, across any position, at the very end.
struct TTextCheckCase
{
    const char *Name;
    QByteArray Inner; // put between "<r>" and "</r>", after 0 to 16 bytes of padding
    bool Valid;
};

class XmlTextCheck : public ::testing::TestWithParam<TTextCheckCase>
{
};

TEST_P(XmlTextCheck, AcceptsOnlyWellFormedUtf8AndAllowedControls)
{
    // Padding from 0 to 16 bytes moves the sequence across every offset, so a check that works in
    // chunks is tested at all alignments.
    for (int pad = 0; pad <= 16; ++pad) {
        const QByteArray file = "<r>" + QByteArray(pad, 'x') + GetParam().Inner + "</r>";
        TXmlDocument doc;
        if (GetParam().Valid) {
            ASSERT_NO_THROW(doc.LoadFromBytes(file)) << pad;
            // Valid text must also be saved back byte for byte, unchanged.
            EXPECT_EQ(doc.SaveToBytes(), file) << pad;
        } else {
            EXPECT_THROW(doc.LoadFromBytes(file), EXmlError) << pad;
        }
    }
}

// The valid cases are whole sequences of two, three and four bytes, a mix of them with TAB and LF,
// and DEL. The refused ones are other control characters, NUL, a lone continuation byte, overlong
// forms, a surrogate, a value beyond Unicode, an invalid lead byte, a short sequence and a missing
// continuation.
INSTANTIATE_TEST_SUITE_P(
    Sequences, XmlTextCheck,
    ::testing::Values(TTextCheckCase{"TwoBytes", "\xC3\xA9", true}, TTextCheckCase{"ThreeBytes", "\xE6\x97\xA5", true},
                      TTextCheckCase{"FourBytes", "\xF0\x9F\x98\x80", true},
                      TTextCheckCase{"Mixed", "a\xC3\xA9\tb\xE6\x97\xA5\n\xF0\x9F\x98\x80\n\xEF\xBF\xBDz", true},
                      TTextCheckCase{"Delete", "\x7F", true}, TTextCheckCase{"Control", QByteArray("\x01", 1), false},
                      TTextCheckCase{"Nul", QByteArray("\0", 1), false}, TTextCheckCase{"Escape", "\x1B", false},
                      TTextCheckCase{"LoneContinuation", "\x80", false}, TTextCheckCase{"OverlongTwo", "\xC0\xAF", false},
                      TTextCheckCase{"OverlongThree", "\xE0\x80\xAF", false}, TTextCheckCase{"OverlongFour", "\xF0\x80\x80\xAF", false},
                      TTextCheckCase{"Surrogate", "\xED\xA0\x80", false}, TTextCheckCase{"BeyondUnicode", "\xF4\x90\x80\x80", false},
                      TTextCheckCase{"NoLeadByte", "\xF8\x88\x80\x80\x80", false}, TTextCheckCase{"ShortSequence", "\xE6\x97", false},
                      TTextCheckCase{"ContinuationMissing", "\xC3\x28", false}),
    [](const auto &Info) { return std::string(Info.param.Name); });

TEST(XmlDocument, TruncatedSequenceAtTheEndIsRefused)
{
    // Each cut multi-byte sequence comes right after the root, at the very end of the input, so it
    // cannot be mistaken for the start of more content.
    for (const QByteArray &end : {QByteArray("\xC3"), QByteArray("\xE6\x97"), QByteArray("\xF0\x9F\x98")}) {
        TXmlDocument doc;
        EXPECT_THROW(doc.LoadFromBytes("<r/>" + end), EXmlError) << end.toHex().toStdString();
    }
}

// The layout of tags is found past whatever may look like a tag inside comments, sections, instructions, attribute
// values and doctypes.
const TLayoutCase MarkupAroundTags[] = {
    {"CommentsHoldingTags", "<r>\n<!-- <a  x='1'/> --><b  y='2'\n/><!--<c>--><d\tz=\"3\"></d>\n</r>"},
    {"SectionsHoldingTags", "<r><s><![CDATA[<a  x='1'/>]]></s><b  y='2'/><![CDATA[ /> ]]><e  /></r>"},
    {"InstructionsHoldingTags", "<?xml version=\"1.0\"?>\n<?pi <a  x='1'/> ?>\n<r><?x '\"?><b  y='2' /></r>"},
    {"ValuesHoldingTags", "<r><a x=\"'/> &lt;b  y='2'/>\"  z='\"/>'/><c w=\">>\"\n/></r>"},
    {"DoctypeHoldingQuotes", "<!DOCTYPE r [\n<!-- it's -->\n<!ENTITY e \"<a  x='1'/>\">\n]>\n<r><b  y='2'\n/><c/><d /></r>"},
    {"TextHoldingSlashes", "<r>a /&gt; b<c/>  /&gt;<d  e='1'/></r>\n"},
    {"EmptyTagsAtTheEnd", "<r><a></a><b></b><c\n/></r>"},
};

class XmlLayoutAroundMarkup : public ::testing::TestWithParam<TLayoutCase>
{
};

TEST_P(XmlLayoutAroundMarkup, UntouchedDocumentIsWrittenByteForByte)
{
    // Each case must round-trip unchanged from memory and also when loaded from a file, since the
    // file path may read the bytes differently.
    const QByteArray xml(GetParam().Xml);
    TestSupport::ExpectText(RoundTrip(xml), xml);
    TXmlDocument fromFile;
    QTemporaryDir dir;
    ASSERT_TRUE(TestSupport::WriteFile(dir.path() + "/f.xml", xml));
    fromFile.LoadFromFile(dir.path() + "/f.xml");
    TestSupport::ExpectText(fromFile.SaveToBytes(), xml);
}

INSTANTIATE_TEST_SUITE_P(Files, XmlLayoutAroundMarkup, ::testing::ValuesIn(MarkupAroundTags),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// Cut anywhere, a file is loaded or refused with an error; nothing is read beyond its end.
TEST(XmlDocument, EveryCutOfAFileLoadsOrIsRefused)
{
    // The file mixes a declaration, a comment, quoted values holding "/>", a multi-line empty tag,
    // CDATA, an instruction and multi-byte text, so the cuts land inside each of them.
    const QByteArray file = "<?xml version=\"1.0\"?>\n<!-- c -->\n<r a='1'  b=\"2\"><s/><t x=\"/>\" /><u\n/><v></v>"
                            "<![CDATA[ <w/> ]]><?p q?>\xC3\xA9\xE6\x97\xA5</r>\n";
    QTemporaryDir dir;
    for (qsizetype size = 0; size <= file.size(); ++size) {
        const QByteArray cut = file.left(size);
        TXmlDocument doc;
        try {
            doc.LoadFromBytes(cut);
            // A cut may load only if it ends with the closing root tag, with or without the final
            // LF. Any other cut must throw EXmlError.
            EXPECT_TRUE(cut.endsWith("</r>") || cut.endsWith("</r>\n")) << "loaded: " << cut.toStdString();
        } catch (const EXmlError &) {
        }
        ASSERT_TRUE(TestSupport::WriteFile(dir.path() + "/cut.xml", cut));
        try {
            // The same cut is loaded from a file as well. Any exception other than EXmlError
            // escapes and fails the test.
            doc.LoadFromFile(dir.path() + "/cut.xml");
        } catch (const EXmlError &) {
        }
    }
}

// A deferred document is built when first used, and not after a load or Clear.
TEST(XmlDocument, ADeferredDocumentIsBuiltWhenFirstUsed)
{
    int builds = 0;
    TXmlDocument doc;
    // The builder counts its calls and loads a document. Defer does not call it yet, so builds
    // stays at 0.
    doc.Defer([&builds](TXmlDocument &Doc) {
        ++builds;
        Doc.LoadFromBytes("<r><a/></r>");
    });
    EXPECT_TRUE(doc.Deferred());
    EXPECT_EQ(builds, 0);
    // The first save builds the document, and Root then finds the built root without building it a
    // second time.
    EXPECT_EQ(doc.SaveToString(), QString("<r><a/></r>"));
    EXPECT_TRUE(doc.Root());
    EXPECT_EQ(builds, 1);
    EXPECT_FALSE(doc.Deferred());

    // A load or Clear takes the place of what was deferred.
    doc.Defer([&builds](TXmlDocument &) { ++builds; });
    // A load replaces what was deferred, so the deferred builder is never called and builds stays
    // at 1.
    doc.LoadFromBytes("<s/>");
    EXPECT_EQ(doc.SaveToString(), QString("<s/>"));
    doc.Defer([&builds](TXmlDocument &) { ++builds; });
    // Clear also drops the deferred builder, leaving no root and still only one build.
    doc.Clear();
    EXPECT_FALSE(doc.Root());
    EXPECT_EQ(builds, 1);
}
