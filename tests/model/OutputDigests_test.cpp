// What opening and saving write, byte for byte as recorded: the work file of every language file of the corpus
// projects (where the corpus is found) and of generated projects full of odd corners, the files that two saves with
// edits write, and the documents held in memory after each step.
//
// GLOSSMILL_PRINT_DIGESTS=1 prints the table anew; GLOSSMILL_DUMP_OUTPUTS=FOLDER writes every output there, so that two
// builds can be compared file by file.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

#include "Glossmill_LocaleConst.h"
#include "Glossmill_Misc.h"
#include "Glossmill_types.h"
#include "NodeFixture.h"
#include "TestSupport.h"

namespace {

// One row of the recorded table that OutputDigests.inc provides as RecordedDigests, looked up by
// File in EveryOutputIsAsRecorded.
struct TRecorded
{
    const char *File;
    // The seven fields are separated by single spaces, because the check splits on ' ' and
    // compares field i with steps[i]; the last field holds three characters of 1 or 0.
    const char *Digests; // work file, memory, save 1, memory, save 2, memory; then whether parse and saves succeeded
};

#include "OutputDigests.inc"

// ---------------------------------------------------------------------------------------------------------------
// The generated project.

QByteArray GeneratedDefault()
{
    // Builds the default language file: a declaration, a comment, an internal DTD entity used in a
    // text, two namespaces, and one string per corner case, such as duplicate names, product
    // variants, translatable="false", empty forms, single quotes, nesting in a group, plurals and
    // arrays. The 200 numbered strings the loop adds follow.
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                     "<!-- Generated project: the odd corners of resource files -->\n"
                     "<!DOCTYPE resources [\n  <!ENTITY appname \"Mill\">\n]>\n"
                     "<resources xmlns:xliff=\"urn:oasis:names:tc:xliff:document:1.2\"\n"
                     "    xmlns:tools=\"http://schemas.android.com/tools\">\n"
                     "    <string name=\"app\">&appname;</string>\n"
                     "    <string name=\"plain\">Plain text</string>\n"
                     "    <string name=\"spaced\">  Spaced text \\n </string>\n"
                     "    <string name=\"apos\">Don\\'t stop</string>\n"
                     "    <string name=\"quoted\">\"It's quoted\"</string>\n"
                     "    <string name=\"amp\">Salt &amp; pepper &lt;b&gt;</string>\n"
                     "    <string name=\"nbsp\">A&#0160;B</string>\n"
                     "    <string name=\"cdata\"><![CDATA[<b>Bold</b> text]]></string>\n"
                     "    <string name=\"markup\">You have <xliff:g id=\"n\">%d</xliff:g> <b>new</b> items</string>\n"
                     "    <string name=\"comment\">Before<!-- note -->after</string>\n"
                     "    <string name=\"dup\">First</string>\n"
                     "    <string name=\"dup\">Second</string>\n"
                     "    <string name=\"prod\" product=\"tablet\">Tablet</string>\n"
                     "    <string name=\"prod\" product=\"default\">Phone</string>\n"
                     "    <string name=\"fixed\" translatable=\"false\">Fixed</string>\n"
                     "    <string name=\"fixed2\" translatable=\"false\">Fixed</string>\n"
                     "    <string name=\"empty\"/>\n"
                     "    <string name=\"empty2\"></string>\n"
                     "    <string name='single' tools:ignore='MissingTranslation'>Single quoted</string>\n"
                     "    <string\n        name=\"ownline\">Attribute on its own line</string>\n"
                     "    <string name=\"tab\">Tab\there</string>\n"
                     "    <string name=\"twospaces\">Two  spaces</string>\n"
                     "    <string name=\"unicode\">Grüße € 😀</string>\n"
                     "    <!-- a group -->\n"
                     "    <group>\n        <string name=\"nested\">Nested string</string>\n    </group>\n"
                     "    <plurals name=\"files\">\n"
                     "        <item quantity=\"one\">One file</item>\n"
                     "        <item quantity=\"other\"><xliff:g id=\"n\">%d</xliff:g> files</item>\n"
                     "    </plurals>\n"
                     "    <string-array name=\"colors\">\n        <item>Red</item>\n        <item>Green</item>\n"
                     "    </string-array>\n"
                     "    <integer-array name=\"numbers\"><item>1</item><item>2</item></integer-array>\n";
    // Each number gets one of four string forms, tested in this order so the first match wins. For
    // example, 67 % 20 == 7 gives the markup form even though 67 % 9 == 4, and 103 % 25 == 3 gives
    // the fixed form although 103 % 9 == 4.
    for (int i = 0; i < 200; ++i) {
        // The number becomes both the name suffix (s7, p35) and part of the text, so every
        // numbered string is distinct.
        const QByteArray n = QByteArray::number(i);
        // With i from 0 to 199, ten strings (7, 27, ..., 187) carry xliff:g and <b> markup.
        if (i % 20 == 7)
            xml += "    <string name=\"s" + n + "\"><xliff:g id=\"count\">%d</xliff:g> files in <b>folder " + n + "</b></string>\n";
        else if (i % 25 == 3)
            xml += "    <string name=\"s" + n + "\" translatable=\"false\">Fixed " + n + "</string>\n";
        else if (i % 9 == 4)
            xml += "    <!-- label " + n + " -->\n    <string name=\"s" + n + "\">Text number " + n + " &amp; more</string>\n";
        else
            xml += "    <string name=\"s" + n + "\">Text number " + n + "</string>\n";
        // Plurals come after their string for i = 5, 35, ..., 185, which is seven plurals.
        // GeneratedNumbered uses the same condition to decide where languages translate them.
        if (i % 30 == 5)
            xml += "    <plurals name=\"p" + n + "\">\n        <item quantity=\"one\">1 item</item>\n"
                   "        <item quantity=\"other\"><xliff:g id=\"n\">%d</xliff:g> items</item>\n    </plurals>\n";
    }
    // The "last" string closes the list after the numbered ones, so it comes last in the default.
    return xml + "    <string name=\"last\">Last</string>\n</resources>\n";
}

// The numbered strings of a language: Seed picks which are left out, left empty or kept as the default's text.
QByteArray GeneratedNumbered(int Seed, const QByteArray &Word)
{
    // Gives a language a chosen share of the default's 200 numbered strings. The result has no
    // root element, so the caller wraps it in its own <resources>.
    QByteArray xml;
    for (int i = 0; i < 200; ++i) {
        const QByteArray n = QByteArray::number(i);
        // Two groups are left out. The first is the eight strings the default marks
        // translatable="false" (3, 28, ..., 178). The second depends on the seed: with Seed 0, i =
        // 0, 11, 22 and so on.
        if (i % 25 == 3 || (i + Seed) % 11 == 0)
            continue;
        // Empty elements take precedence over every other form. With Seed 0, s13 is written as
        // <string name="s13"></string>.
        if ((i + Seed) % 13 == 0)
            xml += "    <string name=\"s" + n + "\"></string>\n";
        else if (i % 20 == 7)
            xml += "    <string name=\"s" + n + "\"><xliff:g id=\"count\">%d</xliff:g> " + Word + " <b>" + n + "</b></string>\n";
        else if ((i + Seed) % 7 == 0)
            xml += "    <string name=\"s" + n + "\">Text number " + n + "</string>\n";
        else if (i % 17 == 1)
            xml += "    <string name=\"s" + n + "\">" + Word + " l'" + n + " \"it's\"</string>\n";
        else
            xml += "    <string name=\"s" + n + "\">" + Word + " " + n + "</string>\n";
        // Only even seeds (German 0, Japanese 2) translate plurals. A plural whose string was
        // skipped by the continue above is lost as well: with Seed 2, i = 185 gives 187 % 11 == 0,
        // so neither s185 nor p185 is written.
        if (i % 30 == 5 && Seed % 2 == 0)
            xml += "    <plurals name=\"p" + n + "\">\n        <item quantity=\"one\">1 " + Word + "</item>\n"
                   "        <item quantity=\"other\"><xliff:g id=\"n\">%d</xliff:g> " + Word + "</item>\n    </plurals>\n";
    }
    // The text still has to be placed inside a root element and encoded by the caller.
    return xml;
}

// A German file that differs from the default in many ways. It starts with an item-state storage
// comment, which lists an id containing a space and in quotes and ends in CR LF before -->. It
// declares a second entity used only here. It has three "dup" strings where the default has two,
// and one "prod" variant where the default has two. It also has ids the default lacks ("extra",
// "odd id").
QByteArray GeneratedGerman()
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<!--Glossmill - item states storage;plain=2;s1=3;\"odd id\"=2;s2=4;amp=9;\r\n-->\n"
           "<!DOCTYPE resources [\n  <!ENTITY appname \"Mühle\">\n  <!ENTITY extra \"Extra\">\n]>\n"
           "<resources xmlns:xliff=\"urn:oasis:names:tc:xliff:document:1.2\">\n"
           "    <string name=\"app\">&appname;</string>\n"
           "    <string name=\"plain\">Einfacher Text</string>\n"
           "    <string name=\"spaced\">  Text mit Raum \\n </string>\n"
           "    <string name=\"apos\">Nicht l'arrêter</string>\n"
           "    <string name=\"quoted\">\"C'est cité\"</string>\n"
           "    <string name=\"amp\">Salz &amp; Pfeffer</string>\n"
           "    <string name=\"nbsp\">A&#0160;B  C</string>\n"
           "    <string name=\"cdata\"><![CDATA[<b>Fett</b> Text]]></string>\n"
           "    <string name=\"markup\">Sie haben <xliff:g id=\"n\">%d</xliff:g> <b>neue</b> Dinge</string>\n"
           "    <string name=\"comment\">Vorher<!-- Notiz -->nachher</string>\n"
           "    <string name=\"dup\">Erste</string>\n"
           "    <string name=\"dup\">Zweite</string>\n"
           "    <string name=\"dup\">Dritte</string>\n"
           "    <string name=\"prod\" product=\"tablet\">Tablett</string>\n"
           "    <string name=\"empty2\">Nicht leer</string>\n"
           "    <string name=\"single\">Einfach</string>\n"
           "    <string name=\"ownline\">Eigene Zeile</string>\n"
           "    <string name=\"tab\">Tab\thier</string>\n"
           "    <string name=\"twospaces\">Zwei  Räume</string>\n"
           "    <string name=\"unicode\">Grüße € 😀</string>\n"
           "    <string name=\"nested\">Verschachtelt</string>\n"
           "    <string name=\"extra\">Nur hier &extra;</string>\n"
           "    <string name=\"odd id\">Seltsam</string>\n"
           "    <plurals name=\"files\">\n"
           "        <item quantity=\"one\">Eine Datei</item>\n"
           "        <item quantity=\"other\"><xliff:g id=\"n\">%d</xliff:g> Dateien</item>\n"
           "    </plurals>\n"
           "    <string-array name=\"colors\">\n        <item>Rot</item>\n        <item>Grün</item>\n"
           "    </string-array>\n"
           + GeneratedNumbered(0, "Wort") + "</resources>\n";
}

// No declaration, CR LF, single quotes, attributes on lines of their own, a prefix of its own.
QByteArray GeneratedFrench()
{
    // This file has no XML declaration. The root declares its own prefix x, which the markup
    // string uses for its inline element. Single-quoted attributes and an attribute split over
    // lines test that the original layout survives. Strings the default marks translatable="false"
    // or leaves empty are given texts here.
    QByteArray xml = "<resources xmlns:x='urn:example:x'\n  xmlns:xliff='urn:oasis:names:tc:xliff:document:1.2'>\n"
                     "  <string name='plain'/>\n"
                     "  <string\n    name='spaced'\n    >Texte espacé</string>\n"
                     "  <string name='apos'>N\\'arrête pas</string>\n"
                     "  <string name='markup'>Vous avez <x:n>%d</x:n> <i>nouveaux</i> objets</string>\n"
                     "  <string name='cdata'><![CDATA[Gras]]></string>\n"
                     "  <string name='dup'>Premier</string>\n"
                     "  <string name='fixed'>Fixé</string>\n"
                     "  <string name='empty'>Rempli</string>\n"
                     "  <string name='last'>Dernier</string>\n"
                     "  <string-array name='colors'><item>Rouge</item></string-array>\n"
                     "  <integer-array name='numbers'>\n    <item>3</item>\n  </integer-array>\n"
                     + GeneratedNumbered(1, "Mot") + "</resources>\n";
    // The replace runs after the numbered strings are appended, so every line of the file, theirs
    // included, ends in CR LF.
    xml.replace("\n", "\r\n");
    return xml;
}

// The file is declared UTF-16 and really encoded that way, so opening has to follow the byte order
// mark and the declaration rather than assume UTF-8.
QByteArray GeneratedJapanese()
{
    const QString text = QString::fromUtf8("<?xml version=\"1.0\" encoding=\"UTF-16\"?>\n<resources>\n"
                                           "    <string name=\"plain\">プレーン</string>\n"
                                           "    <string name=\"unicode\">挨拶 😀</string>\n"
                                           "    <string name=\"amp\">塩 &amp; 胡椒</string>\n"
                                           + GeneratedNumbered(2, "言葉") + "</resources>\n");
    // The encoding is little-endian with a leading BOM (FF FE). The declaration names only UTF-16,
    // so the BOM is what fixes the byte order.
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    return utf16.encode(text);
}

// The file is declared ISO-8859-1 and written with toLatin1. Its euro sign comes as the character
// reference &#x20AC;, so that character is written in ASCII rather than as a raw byte.
QByteArray GeneratedPolish()
{
    const QString text = QString::fromUtf8("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<resources>\n"
                                           "    <string name=\"plain\">Grüße à la carte</string>\n"
                                           "    <string name=\"unicode\">Euro &#x20AC; und Ä</string>\n"
                                           + GeneratedNumbered(3, "Słowo") + "</resources>\n");
    return text.toLatin1();
}

// A language whose texts all equal the default's, which exercises files where nothing is
// translated differently.
QByteArray GeneratedItalian()
{
    // Every string as the default has it.
    QByteArray xml = GeneratedDefault();
    // The DOCTYPE is removed first, so the entity reference is replaced with its text on the next
    // line. If the reference stayed without its declaration, it would name an undeclared entity.
    xml.replace("<!DOCTYPE resources [\n  <!ENTITY appname \"Mill\">\n]>\n", "");
    xml.replace("&appname;", "Mill");
    return xml;
}

// A menu file whose titles are attributes rather than element text. It includes padded title
// spaces, an item with no title, a submenu nested in an item, an item without an id, and two items
// sharing the id "twice".
QByteArray GeneratedMenu()
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<menu xmlns:android=\"http://schemas.android.com/apk/res/android\">\n"
           "    <item android:id=\"@+id/search\" android:title=\"Search\" />\n"
           "    <item\n        android:id=\"@+id/settings\"\n        android:title=\"  Settings \" />\n"
           "    <item android:id=\"@+id/notitle\" />\n"
           "    <item android:id=\"@+id/sub\" android:title=\"More &amp; more\">\n"
           "        <menu>\n            <item android:id=\"@+id/inner\" android:title=\"Inner\"/>\n        </menu>\n"
           "    </item>\n"
           "    <item android:title=\"No id\" />\n"
           "    <item android:id=\"@+id/twice\" android:title=\"Once\" />\n"
           "    <item android:id=\"@+id/twice\" android:title=\"Twice\" />\n"
           "</menu>\n";
}

// The && chain stops at the first write that fails and returns false, which makes the ASSERT_TRUE
// in EveryOutputIsAsRecorded abort the case. values-es is a bare <resources/>. values-sv binds p
// and q at the root and r on an inner element. menu-de has an id ("only") the default lacks, and
// menu-fr binds the android namespace to the prefix a.
bool WriteGeneratedProject(const QString &Folder)
{
    const QString res = Folder + "/res/";
    // A manifest is written at the root of the folder next to res/, along with every language
    // file.
    return TestSupport::WriteFile(Folder + "/AndroidManifest.xml", "<manifest package=\"org.example.odd\"/>\n")
        && TestSupport::WriteFile(res + "values/strings.xml", GeneratedDefault())
        && TestSupport::WriteFile(res + "values-de/strings.xml", GeneratedGerman())
        && TestSupport::WriteFile(res + "values-fr/strings.xml", GeneratedFrench())
        && TestSupport::WriteFile(res + "values-ja/strings.xml", GeneratedJapanese())
        && TestSupport::WriteFile(res + "values-pl/strings.xml", GeneratedPolish())
        && TestSupport::WriteFile(res + "values-it/strings.xml", GeneratedItalian())
        && TestSupport::WriteFile(res + "values-es/strings.xml", "<resources/>")
        && TestSupport::WriteFile(res + "values-sv/strings.xml",
                                  "<resources xmlns:p=\"urn:p\" xmlns:q=\"urn:q\">\n"
                                  "  <string name=\"markup\">Två <p:a>p</p:a> och <q:b>q</q:b></string>\n"
                                  "  <string name=\"plain\">Enkel <r:c xmlns:r=\"urn:r\">r</r:c></string>\n"
                                  "</resources>\n")
        && TestSupport::WriteFile(res + "menu/main.xml", GeneratedMenu())
        && TestSupport::WriteFile(res + "menu-de/main.xml",
                                  "<menu xmlns:android=\"http://schemas.android.com/apk/res/android\">\n"
                                  "  <item android:id=\"@+id/settings\" android:title=\" Einstellungen  \" />\n"
                                  "  <item android:id=\"@+id/search\" android:title=\"Suchen\" />\n"
                                  "  <item android:id=\"@+id/inner\" android:title=\"Innen\" />\n"
                                  "  <item android:id=\"@+id/twice\" android:title=\"Zweimal\" />\n"
                                  "  <item android:id=\"@+id/only\" android:title=\"Nur hier\" />\n</menu>\n")
        && TestSupport::WriteFile(res + "menu-fr/main.xml", "<menu xmlns:a=\"http://schemas.android.com/apk/res/android\">"
                                                            "<item a:id=\"@+id/sub\" a:title=\"Plus\"/></menu>");
}

// The corners of the corners: texts that do not read back as they stand, prefixes declared deep down, used twice or
// only known to a language, repeated attributes of a menu item; and, where Nested, strings inside strings and
// collections and a text typed as a string element, which saving can only find by walking the document.
QByteArray OddDefault(bool Nested)
{
    // The default file of the odd project. "ref" escapes its ampersand, so its text holds the
    // characters &#0160; literally. "surrogate" refers to a surrogate code point. The three CDATA
    // strings hold a padded section, an empty one and one after plain text. "tw" appears twice
    // with the same text.
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                     "<resources xmlns:xliff=\"urn:oasis:names:tc:xliff:document:1.2\">\n"
                     "    <string name=\"ref\">A&amp;#0160;B</string>\n"
                     "    <string name=\"surrogate\">X&#xD800;Y</string>\n"
                     "    <string name=\"quotes\">Say \\\"hi\\\" now</string>\n"
                     "    <string name=\"backslash\">Ends in\\</string>\n"
                     "    <string name=\"sentinel\">A\xEF\xB7\x90" "B</string>\n"
                     "    <string name=\"cdata1\"><![CDATA[ spaced ]]></string>\n"
                     "    <string name=\"cdata2\"><![CDATA[]]></string>\n"
                     "    <string name=\"cdata3\">a<![CDATA[b]]></string>\n"
                     "    <string name=\"typed\">Plain</string>\n"
                     "    <string name=\"deep\">Deep <k:a xmlns:k=\"urn:k\">k</k:a></string>\n"
                     "    <string name=\"unknown\">Uses <m:x>m</m:x></string>\n"
                     "    <string name=\"two\">Two</string>\n"
                     "    <string name=\"decl\">Decl</string>\n"
                     "    <string name=\"tw\">T</string>\n"
                     "    <string name=\"tw\">T</string>\n";
    // Only the nested project puts a string inside a string and a string inside plurals.
    if (Nested)
        xml += "    <string name=\"outer\">Out <string name=\"inner\">In</string></string>\n"
               "    <plurals name=\"pp\">\n        <item quantity=\"one\">One</item>\n"
               "        <string name=\"inplurals\">In plurals</string>\n    </plurals>\n";
    return xml + "</resources>\n";
}

// Variant 0 translates every string; 1 leaves the strings inside others out; 2 leaves out the prefixes this file
// declares and types a string element as text.
QByteArray OddLanguage(bool Nested, int Variant)
{
    // The language file of the odd project. Its storage comment lists tw=2, and its root declares
    // m, p and q, which the default never declares. "deep" drops the default's markup, "two" uses
    // two prefixes, and "decl" declares its prefix on the element itself.
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                     "<!--Glossmill - item states storage;tw=2;-->\n"
                     "<resources xmlns:xliff=\"urn:oasis:names:tc:xliff:document:1.2\" xmlns:m=\"urn:m\"\n"
                     "    xmlns:p=\"urn:p\" xmlns:q=\"urn:q\">\n"
                     "    <string name=\"ref\">Ä&amp;#0160;B</string>\n"
                     "    <string name=\"surrogate\">Ü&#xD800;</string>\n"
                     "    <string name=\"quotes\">Sag \\\"hallo\\\" it's</string>\n"
                     "    <string name=\"backslash\">Endet mit\\</string>\n"
                     "    <string name=\"sentinel\">Ä\xEF\xB7\x90" "B</string>\n"
                     "    <string name=\"cdata1\"><![CDATA[ gespaced ]]></string>\n"
                     "    <string name=\"cdata2\"><![CDATA[]]></string>\n"
                     "    <string name=\"cdata3\">a<![CDATA[c]]></string>\n"
                     "    <string name=\"typed\">Einfach</string>\n"
                     "    <string name=\"deep\">Tief</string>\n"
                     "    <string name=\"unknown\">Nutzt <m:x>m</m:x></string>\n"
                     "    <string name=\"two\">Zwei <p:a>p</p:a> <q:b>q</q:b></string>\n"
                     "    <string name=\"decl\">Dekl <y:z xmlns:y=\"urn:y\">w</y:z></string>\n"
                     "    <string name=\"tw\"></string>\n"
                     "    <string name=\"tw\"></string>\n";
    // Variant 1 leaves out the inner strings even in the nested project, so those ids exist only
    // in the default.
    if (Nested && Variant != 1)
        xml += "    <string name=\"outer\">Außen <string name=\"inner\">Innen</string></string>\n"
               "    <plurals name=\"pp\">\n        <item quantity=\"one\">Eins</item>\n"
               "        <string name=\"inplurals\">In Mehrzahl</string>\n    </plurals>\n";
    if (Variant == 2) {
        // Without these declarations, the m:, p: and q: elements of "unknown" and "two" use
        // prefixes that nothing in the file binds.
        xml.replace(" xmlns:m=\"urn:m\"\n    xmlns:p=\"urn:p\" xmlns:q=\"urn:q\"", "");
        // The escaped text of "typed" reads as a whole <string> element once unescaped, while in
        // the document it stays plain text.
        xml.replace("<string name=\"typed\">Einfach</string>", "<string name=\"typed\">&lt;string name=\"typed\"&gt;t&lt;/string&gt;</string>");
    }
    return xml + "</resources>\n";
}

bool WriteOddProject(const QString &Folder, bool Nested)
{
    const QString res = Folder + "/res/";
    return TestSupport::WriteFile(Folder + "/AndroidManifest.xml", "<manifest package=\"org.example.odder\"/>\n")
        && TestSupport::WriteFile(res + "values/strings.xml", OddDefault(Nested))
        && TestSupport::WriteFile(res + "values-de/strings.xml", OddLanguage(Nested, 0))
        && TestSupport::WriteFile(res + "values-nl/strings.xml", OddLanguage(Nested, 1))
        && TestSupport::WriteFile(res + "values-fr/strings.xml", OddLanguage(Nested, 2))
        && TestSupport::WriteFile(res + "menu/odd.xml",
                                  "<menu xmlns:android=\"http://schemas.android.com/apk/res/android\">\n"
                                  "    <item android:id=\"@+id/a\" id=\"@+id/b\" android:title=\"Twice\" />\n"
                                  "    <item android:id=\"@+id/c\" android:title=\"A&amp;#0160;B\" title=\"Other\" />\n"
                                  "    <item android:id=\"@+id/d\" android:title=\"Fine\" />\n</menu>\n")
        && TestSupport::WriteFile(res + "menu-de/odd.xml",
                                  "<menu xmlns:android=\"http://schemas.android.com/apk/res/android\">\n"
                                  "    <item android:id=\"@+id/c\" android:title=\"Ä&amp;#0160;B\" />\n"
                                  "    <item android:id=\"@+id/d\" android:title=\"Gut\" />\n</menu>\n")
        && TestSupport::WriteFile(res + "menu/same.xml",
                                  "<menu xmlns:android=\"http://schemas.android.com/apk/res/android\">\n"
                                  "    <item android:id=\"@+id/e\" id=\"@+id/e\" android:title=\"Same\" />\n"
                                  "    <item android:id=\"@+id/f\" android:title=\"One\" android:title=\"Two\" />\n"
                                  "    <item android:id=\"@+id/g\" android:title=\"  Spaced  \" />\n</menu>\n")
        && TestSupport::WriteFile(res + "menu-de/same.xml",
                                  "<menu xmlns:android=\"http://schemas.android.com/apk/res/android\">\n"
                                  "    <item android:id=\"@+id/e\" android:title=\"Gleich\" />\n"
                                  "    <item android:id=\"@+id/g\" android:title=\" Mit Raum \" />\n</menu>\n")
        && TestSupport::WriteFile(res + "menu-nl/odd.xml",
                                  "<menu xmlns:android=\"http://schemas.android.com/apk/res/android\">\n"
                                  "    <item android:id=\"@+id/b\" android:title=\"Tweemaal\" />\n"
                                  "    <item android:id=\"@+id/d\" android:title=\"Goed\" />\n</menu>\n");
}

// Takes only the folder, like WriteGeneratedProject, so it can be given to a TGeneratedCase for
// the flat variant.
bool WriteOddProjectFlat(const QString &Folder)
{
    return WriteOddProject(Folder, false);
}

// The nested counterpart, given to the "odd-nested" case.
bool WriteOddProjectNested(const QString &Folder)
{
    return WriteOddProject(Folder, true);
}

// ---------------------------------------------------------------------------------------------------------------
// Opening and saving.

QString Digest(const QByteArray &Bytes)
{
    // Keeps the first 16 hex characters of the 64 that a SHA-256 gives, so each recorded digest
    // stands for 8 bytes of the hash.
    return QString::fromLatin1(QCryptographicHash::hash(Bytes, QCryptographicHash::Sha256).toHex().left(16));
}

// The items an edit takes, in item order: ones with a default text that are not left out.
std::vector<TTranslateItem *> EditableItems(TTransResourceFileNode &Node)
{
    // Built afresh on every call, so SecondEdits sees the states FirstEdits left. An item
    // FirstEdits marked tsDontTranslate is no longer taken.
    std::vector<TTranslateItem *> items;
    for (const auto &item : Node.TransItems())
        if (!item->FBaseValue.isEmpty() && item->FTranslateState != tsDontTranslate)
            items.push_back(item.get());
    return items;
}

// The first round of edits: a text changed, one left out, one marked final, markup and a missing string filled in.
void FirstEdits(TTransResourceFileNode &Node)
{
    Node.EnableDisablUndoMode(true);
    const std::vector<TTranslateItem *> items = EditableItems(Node);
    // Each step checks the size first, so a file with one editable item gets only the text change,
    // and one with none gets none of these three steps.
    if (items.size() > 0)
        Edit(Node, items[0], items[0]->FTranslatedValue + QStringLiteral(" *"));
    if (items.size() > 1)
        Mark(Node, items[1], tsDontTranslate);
    if (items.size() > 2)
        Mark(Node, items[2], tsFinalTrnaslation);
    // The vector was taken before the marks above, so the first non-plain item other than items[0]
    // can be one just marked. Only one such item is changed, because of the break.
    for (TTranslateItem *item : items)
        if (Node.ContentKindOf(item) != ckPlain && item != items[0]) {
            Edit(Node, item, item->FTranslatedValue + QStringLiteral(" <b>x</b> it's"));
            break;
        }
    // This walks all items rather than the vector, to find one left out before these edits, and
    // gives it a text. items[1] is skipped because its mark has just been changed; when there are
    // fewer than two items the comparison is with nullptr and matches nothing.
    for (const auto &item : Node.TransItems())
        if (!item->FBaseValue.isEmpty() && item->FTranslateState == tsDontTranslate && item.get() != (items.size() > 1 ? items[1] : nullptr)) {
            Edit(Node, item.get(), QStringLiteral("Neu & \"l'x\"  <i>y</i>"));
            break;
        }
}

// The second round: the first text again, the final mark taken back.
void SecondEdits(TTransResourceFileNode &Node)
{
    // items[0] here is the first item that is still editable after the first round.
    const std::vector<TTranslateItem *> items = EditableItems(Node);
    if (items.size() > 0)
        Edit(Node, items[0], items[0]->FTranslatedValue + QStringLiteral(" 2"));
    // The first final item in order is set back to translated. That is the one FirstEdits marked,
    // unless an earlier item was already final.
    for (TTranslateItem *item : items)
        if (item->FTranslateState == tsFinalTrnaslation) {
            Mark(Node, item, tsTranslated);
            break;
        }
}

// The results of one language file, filled by RunProject in step order.
struct TOutputs
{
    QString File; // project/folder/name
    // After the run it holds seven entries: the six digests, or "-" for memory steps not looked
    // at, and then the results string. It has one entry more than Bytes.
    QStringList Digests;
    // These are the raw outputs at the same indexes as Digests, used only for dumping.
    QList<QByteArray> Bytes;
};

// Appends to both lists together, so Digests[i] is always the hash of Bytes[i].
void Record(TOutputs &Outputs, const QByteArray &Bytes)
{
    Outputs.Digests << Digest(Bytes);
    Outputs.Bytes << Bytes;
}

// Even when memory is not looked at, one entry is added to each list, so the next step keeps its
// index and its name in steps[].
void RecordMemory(TOutputs &Outputs, const TTransResourceFileNode &Node, bool Memory)
{
    if (Memory) {
        Record(Outputs, Node.XmlFile.SaveToString().toUtf8());
    } else {
        Outputs.Digests << QStringLiteral("-");
        Outputs.Bytes << QByteArray();
    }
}

// Opens the project as the main window does, then for each language file records the work file, saves twice with
// edits and records each saved file; with Memory, after each step also the document held in memory ("-" without: a
// file whose document nobody asks for may keep it in another form).
std::vector<TOutputs> RunProject(const QString &Label, const QString &Folder, bool Memory)
{
    // Every language file is opened through the same project object, and each node is freed once
    // its file has been recorded.
    std::vector<TOutputs> result;
    TOpenedProject project;
    project.Open(ReadResFolder(Folder + "/res/"));
    // A default file that fails to open is reported as a failure, but the language files that did
    // open are still recorded.
    for (const QString &failed : project.FailedDefaults)
        ADD_FAILURE() << failed.toStdString();
    for (TOpenedProject::TLanguageFile &file : project.LanguageFiles) {
        // The recorded files are those of the folders that spell their row as the table does; the others (values-he,
        // values-zh-rCN) open all the same.
        if (FindLocaleByValuesFolder("values-" + file.Folder.mid(file.Folder.indexOf('-') + 1)) < 0)
            continue;
        TTransResourceFileNode &node = *file.File.Node;
        const QString path = node.ResourceFileName;
        TOutputs outputs;
        // The key must match TRecorded::File, for example "generated/values-de/strings.xml".
        outputs.File = Label + "/" + file.Folder + "/" + ResFileName(path);
        SCOPED_TRACE(outputs.File.toStdString());
        // Loading is expected to succeed even for files whose parse fails, because the parse
        // result is recorded separately in results.
        EXPECT_EQ(file.File.Load, lrfOK);
        // Some odd files fail to open or save; that is recorded as well.
        QString results = file.File.Parsed ? "1" : "0";
        // The work file is read before any edit, so its digest shows what opening alone produced.
        Record(outputs, TestSupport::ReadFile(node.TempWorkFileName));
        RecordMemory(outputs, node, Memory);
        FirstEdits(node);
        results += node.SaveFile(QString()) ? "1" : "0";
        node.DeleteTempXMFile();
        // Both saves are read back from the resource file's own path, so the second digest shows
        // the file as the first save left it.
        Record(outputs, TestSupport::ReadFile(path));
        RecordMemory(outputs, node, Memory);
        SecondEdits(node);
        // The second save starts from the file the first save wrote, so it tests a file saved
        // twice.
        results += node.SaveFile(QString()) ? "1" : "0";
        Record(outputs, TestSupport::ReadFile(path));
        RecordMemory(outputs, node, Memory);
        outputs.Digests << results;
        result.push_back(std::move(outputs));
        // Frees the node's document once all six outputs are taken, before the next language file
        // is opened.
        file.File.Node.reset();
    }
    return result;
}

// The parameter is a TGeneratedCase, which names the project and writes it into a folder.
class OutputDigests : public ::testing::TestWithParam<TGeneratedCase>
{
protected:
    // The check is a member rather than the TEST_P body, so the generated and corpus suites run
    // the same code.
    void EveryOutputIsAsRecorded();
};

// This is a separate suite so that only the corpus cases depend on the corpus being present.
class CorpusOutputDigests : public OutputDigests
{
};

} // namespace

void OutputDigests::EveryOutputIsAsRecorded()
{
    const TGeneratedCase &project = GetParam();
    QTemporaryDir dir;
    // The project is written twice, because the first run's saves change its copy. The second run
    // needs untouched files.
    for (const char *copy : {"/memory", "/files"})
        ASSERT_TRUE(project.WriteInto(dir.path() + copy));
    // The settings object holds the case's settings, which Apply puts in before either run opens a
    // file.
    TScopedSettings settings;
    project.Apply(settings);
    // Once looking at the documents in memory after each step, once on a fresh copy without.
    const std::vector<TOutputs> passes[] = {RunProject(project.Name, dir.path() + "/memory", true),
                                            RunProject(project.Name, dir.path() + "/files", false)};

    // The "/" in the prefix keeps rows apart: "generated-settings/values-de/strings.xml" does not
    // start with "generated/", so it is not checked against the "generated" case.
    std::map<QString, QString> recorded;
    for (const TRecorded &row : RecordedDigests)
        if (QString(row.File).startsWith(QString(project.Name) + "/"))
            recorded[row.File] = row.Digests;
    const QByteArray dump = qgetenv("GLOSSMILL_DUMP_OUTPUTS");
    const bool print = !qEnvironmentVariableIsEmpty("GLOSSMILL_PRINT_DIGESTS");
    // The names are indexed like Digests, from 0 (work file) to 6 (the results string).
    static const char *const steps[] = {"work file", "memory after open", "first save", "memory after it",
                                        "second save", "memory after it", "results of parse and saves"};
    // Both passes are checked against the same rows. Only the "-" entries of the second pass are
    // skipped, so looking at memory in the first pass must not change any saved byte.
    for (int pass = 0; pass < 2; ++pass) {
        std::set<QString> written;
        for (const TOutputs &file : passes[pass]) {
            written.insert(file.File);
            // Only the first pass is printed, because only it has every memory digest. The printed
            // lines have the form of TRecorded rows.
            if (print && pass == 0)
                std::printf("    {\"%s\", \"%s\"},\n", qPrintable(file.File), qPrintable(file.Digests.join(' ')));
            // Steps recorded as "-" have empty bytes and are not written.
            if (!dump.isEmpty())
                for (int i = 0; i < file.Bytes.size(); ++i)
                    if (file.Digests[i] != "-")
                        TestSupport::WriteFile(QString::fromLocal8Bit(dump) + (pass ? "/files/" : "/") + file.File + "."
                                                   + QString::number(i),
                                               file.Bytes[i]);
            const auto found = recorded.find(file.File);
            // An output without a row is a failure. The loop continues so every other file is
            // still checked.
            if (found == recorded.end()) {
                ADD_FAILURE() << "no recorded outputs for " << file.File.toStdString();
                continue;
            }
            const QStringList expected = found->second.split(' ');
            // A changed field count is reported once, and the loop below compares only up to the
            // shorter of the two lists.
            EXPECT_EQ(file.Digests.size(), expected.size()) << file.File.toStdString();
            for (int i = 0; i < file.Digests.size() && i < expected.size(); ++i)
                if (file.Digests[i] != "-")
                    EXPECT_EQ(file.Digests[i], expected[i]) << file.File.toStdString() << ": " << steps[i]
                                                            << (pass ? " (memory not looked at)" : "");
        }
        // Any recorded row of this project that a pass did not produce is reported, once per pass.
        for (const auto &[file, digests] : recorded)
            if (!written.count(file))
                ADD_FAILURE() << "not written: " << file.toStdString();
    }
}

TEST_P(OutputDigests, EveryOutputIsAsRecorded)
{
    EveryOutputIsAsRecorded();
}

TEST_P(CorpusOutputDigests, EveryOutputIsAsRecorded)
{
    // The corpus projects are checked only where the corpus can be found.
    GLOSSMILL_REQUIRE_CORPUS();
    EveryOutputIsAsRecorded();
}

// Both corpus cases pass nullptr as writer and false as the third field. Their names have no dash,
// so they are usable as test names unchanged.
INSTANTIATE_TEST_SUITE_P(Projects, CorpusOutputDigests,
                         ::testing::Values(TGeneratedCase{"etar", nullptr, false},
                                           TGeneratedCase{"fdroidclient", nullptr, false}),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// The two generated cases differ only in the third field, which Apply gets as part of the case.
// The odd project runs flat and nested.
INSTANTIATE_TEST_SUITE_P(Projects, OutputDigests,
                         ::testing::Values(TGeneratedCase{"generated", WriteGeneratedProject, false},
                                           TGeneratedCase{"generated-settings", WriteGeneratedProject, true},
                                           TGeneratedCase{"odd", WriteOddProjectFlat, false},
                                           TGeneratedCase{"odd-nested", WriteOddProjectNested, false}),
                         [](const auto &Info) {
                             std::string name = Info.param.Name;
                             // GoogleTest parameter names may hold only letters, digits and
                             // underscores, so "generated-settings" becomes "generated_settings"
                             // and "odd-nested" becomes "odd_nested".
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
