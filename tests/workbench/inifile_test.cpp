/*
 * Checks TIniFile, a reader and writer of sectioned key=value files, against files written byte
 * for byte into a fresh temporary folder and read back the same way through TestSupport. Reads
 * cover name matching, trimming, a length cap, integer and bool parsing, and defaults for anything
 * missing; writes must change only the lines they touch and keep the file's line endings and
 * encoding. Further tests cover folder creation, write failures, deletions and two objects sharing
 * one file, and a parameterized suite checks that a change to a file of guessed encoding leaves
 * every other value reading as before.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include "TIniFile.h"
#include "TestSupport.h"

namespace {

// Each test gets its own temporary folder, removed afterwards; put fails the test at once if the
// file cannot be written.
class IniFileTest : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString path() const { return dir.filePath("Glossmill.ini"); }
    void put(const QByteArray &bytes) { ASSERT_TRUE(TestSupport::WriteFile(path(), bytes)); }
    QByteArray content() const { return TestSupport::ReadFile(path()); }
};

} // namespace

// With no file, every read returns its default and the file is not created.
TEST_F(IniFileTest, MissingFileReadsAsEmpty)
{
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString("GENERAL", "DefaultLocaleCode", "en"), "en");
    EXPECT_EQ(ini.ReadInteger("GENERAL", "ScrollLines", 2), 2);
    EXPECT_TRUE(ini.ReadBool("GENERAL", "DoNotWriteBOM", true));
    EXPECT_FALSE(QFileInfo::exists(path())) << "reading must not create the file";
}

// Section and key names match regardless of ASCII case, blanks around the key and the value are
// trimmed, and a key present with an empty value returns "" rather than the default.
TEST_F(IniFileTest, NamesMatchCaseInsensitivelyAndValuesAreTrimmed)
{
    put("; settings\n"
        "[general]\n"
        "  defaultlocalecode =  de \n"
        "Empty=\n"
        "[reopen]\n"
        "item0=/p/a/\n");
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString("GENERAL", "DefaultLocaleCode", "en"), "de");
    EXPECT_EQ(ini.ReadString("General", "EMPTY", "x"), "") << "a present empty value is not the default";
    EXPECT_EQ(ini.ReadString("REOPEN", "Item0", ""), "/p/a/");
    EXPECT_EQ(ini.ReadString("reopen", "DefaultLocaleCode", "none"), "none") << "keys belong to their section";
    EXPECT_EQ(ini.ReadString("missing", "item0", "none"), "none");
}

// Only A to Z fold: the exact name matches, while a name that differs in ß against SS, or in the
// case of ö, does not.
TEST_F(IniFileTest, FoldsOnlyLettersAToZ)
{
    put("[Größe]\nkey=1\n");
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadInteger("Größe", "KEY", 0), 1);
    EXPECT_EQ(ini.ReadInteger("GRÖSSE", "key", 0), 0);
    EXPECT_EQ(ini.ReadInteger("GRöSSE", "key", 0), 0) << "ö and Ö are different names";
}

// Of the two sections differing only in case, and of the two k keys in the first, the first of
// each wins, so 1 is read.
TEST_F(IniFileTest, FirstMatchingSectionAndKeyWin)
{
    put("[A]\nk=1\nk=2\n[a]\nk=3\n");
    EXPECT_EQ(TIniFile(path()).ReadInteger("a", "K", 0), 1);
}

// By default a read stops at 2047 characters; an explicit cap of 10 gives ten, and 0 means no cap,
// returning all 3000.
TEST_F(IniFileTest, ReadStringStopsAtTheMaximumLength)
{
    const QByteArray longValue(3000, 'x');
    put("[GENERAL]\nGogleTranslateGetURL=" + longValue + "\n");
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString("GENERAL", "GogleTranslateGetURL", "").size(), 2047);
    EXPECT_EQ(ini.ReadString("GENERAL", "GogleTranslateGetURL", "", 10), QString(10, 'x'));
    EXPECT_EQ(ini.ReadString("GENERAL", "GogleTranslateGetURL", "", 0).size(), 3000);
}

// The text stored for ScrollLines and the integer expected, where 2 is the default that any
// refused form falls back to.
struct TIntegerCase
{
    const char *stored;
    int expected;
};

class IniIntegerTest : public IniFileTest, public ::testing::WithParamInterface<TIntegerCase>
{
};

TEST_P(IniIntegerTest, ReadsDecimalOrHexElseDefault)
{
    put(QByteArray("[GENERAL]\nScrollLines=") + GetParam().stored + "\n");
    EXPECT_EQ(TIniFile(path()).ReadInteger("GENERAL", "ScrollLines", 2), GetParam().expected)
        << "stored: '" << GetParam().stored << "'";
}

// Accepted: decimal with an optional sign, surrounding blanks or leading zeros, and hex after 0x
// or 0X of at most 32 bits, which wraps as two's complement so 0xFFFFFFFF reads -1. Refused: empty
// text, a bare 0x, a bad hex digit, hex wider than 32 bits, a fraction, trailing letters, a $
// prefix, a lone sign, and decimal past the int range; 2147483647 still fits.
INSTANTIATE_TEST_SUITE_P(ValueForms, IniIntegerTest,
                         ::testing::Values(TIntegerCase{"16", 16}, TIntegerCase{"0x10", 16},
                                           TIntegerCase{"0X1f", 31}, TIntegerCase{"0xFFFFFFFF", -1},
                                           TIntegerCase{"-3", -3}, TIntegerCase{"+4", 4},
                                           TIntegerCase{" 7 ", 7}, TIntegerCase{"007", 7},
                                           TIntegerCase{"abc", 2}, TIntegerCase{"", 2},
                                           TIntegerCase{"0x", 2}, TIntegerCase{"0xG1", 2},
                                           TIntegerCase{"0x123456789", 2}, TIntegerCase{"1.5", 2},
                                           TIntegerCase{"12abc", 2}, TIntegerCase{"$10", 2},
                                           TIntegerCase{"-", 2}, TIntegerCase{"99999999999", 2},
                                           TIntegerCase{"2147483647", 2147483647}));

// Any non-zero integer reads true, including 7 and not only 1; text that is no integer gives the
// default, and 0x0 counts as zero.
TEST_F(IniFileTest, ReadBoolIsAnyNonZeroInteger)
{
    put("[GENERAL]\nA=0\nB=7\nC=1\nD=abc\nE=0x0\n");
    TIniFile ini(path());
    EXPECT_FALSE(ini.ReadBool("GENERAL", "A", true));
    EXPECT_TRUE(ini.ReadBool("GENERAL", "B", false));
    EXPECT_TRUE(ini.ReadBool("GENERAL", "C", false));
    EXPECT_TRUE(ini.ReadBool("GENERAL", "D", true));
    EXPECT_FALSE(ini.ReadBool("GENERAL", "D", false));
    EXPECT_FALSE(ini.ReadBool("GENERAL", "E", true));
}

// The first write creates the file with the section named as given; later keys follow in write
// order, and a true bool is stored as 1.
TEST_F(IniFileTest, WriteCreatesTheFileWithTheSectionAsNamed)
{
    TIniFile ini(path());
    EXPECT_TRUE(ini.WriteString("GENERAL", "DefaultLocaleCode", "en"));
    EXPECT_TRUE(ini.WriteBool("GENERAL", "DoNotWriteBOM", true));
    EXPECT_TRUE(ini.WriteInteger("GENERAL", "ScrollLines", -5));
    TestSupport::ExpectText(content(), "[GENERAL]\nDefaultLocaleCode=en\nDoNotWriteBOM=1\nScrollLines=-5\n");
}

// A write into an existing key replaces only the text after '=', keeping the key's spelling and
// the blank before '=' but not the blank that stood after it. A new key goes after the section's
// last key, before its trailing blank line, and a new section is appended after a blank line.
// Every added line uses the file's CRLF endings, and every other line, comments included, is kept
// byte for byte.
TEST_F(IniFileTest, WriteKeepsEveryOtherLineAsItWas)
{
    const QByteArray before = "; Glossmill settings\r\n"
                              "[reopen]\r\n"
                              "item0=/home/t/ProjectA/\r\n"
                              "item1=\r\n"
                              "\r\n"
                              "[general]\r\n"
                              "; the page to open\r\n";
    put(before +
        "GogleTranslateGetURL = https://old/\r\n"
        "ScrollLines=3\r\n"
        "\r\n"
        "[Other]\r\n"
        "x=y\r\n");
    TIniFile ini(path());
    EXPECT_TRUE(ini.WriteString("GENERAL", "gogletranslategeturl", "https://new/?a=b&c=%TRANSLATED_TEXT%"));
    EXPECT_TRUE(ini.WriteString("GENERAL", "DefaultLocaleCode", "de"));
    EXPECT_TRUE(ini.WriteInteger("NEW", "k", 1));
    TestSupport::ExpectText(content(), before +
                          "GogleTranslateGetURL =https://new/?a=b&c=%TRANSLATED_TEXT%\r\n"
                          "ScrollLines=3\r\n"
                          "DefaultLocaleCode=de\r\n"
                          "\r\n"
                          "[Other]\r\n"
                          "x=y\r\n"
                          "\r\n"
                          "[NEW]\r\n"
                          "k=1\r\n");
    EXPECT_EQ(ini.ReadString("GENERAL", "GogleTranslateGetURL", ""), "https://new/?a=b&c=%TRANSLATED_TEXT%");
}

// Values holding '=', quotes, a leading ';', brackets, non-ASCII letters or backslashes read back
// unchanged and create no other key.
TEST_F(IniFileTest, ValuesRoundTripAsWritten)
{
    TIniFile ini(path());
    const QString values[] = {"https://translate.google.com/?hl=%SOURCE_LOCALE_CODE%&tab=wT#x/y/z",
                              "\"quoted\"", "a=b=c", "; not a comment", "[not a section]", "Ünïcødé 中文",
                              "C:\\Users\\t\\Project\\"};
    for (const QString &v : values) {
        ASSERT_TRUE(ini.WriteString("GENERAL", "K", v));
        EXPECT_EQ(ini.ReadString("GENERAL", "K", "default"), v);
        EXPECT_EQ(ini.ReadString("GENERAL", "Other", "default"), "default") << "value " << v.toStdString();
    }
}

// CR and LF are removed from a written value, so it stays on one line: DefaultLocaleCode keeps
// "en", and the text after the breaks joins the value.
TEST_F(IniFileTest, LineBreaksInAValueCannotSplitTheFile)
{
    put("[GENERAL]\nGogleTranslateGetURL=x\nDefaultLocaleCode=en\n");
    TIniFile ini(path());
    ASSERT_TRUE(ini.WriteString("GENERAL", "GogleTranslateGetURL", "https://a/\r\nDefaultLocaleCode=xx\n[reopen]"));
    EXPECT_EQ(ini.ReadString("GENERAL", "DefaultLocaleCode", ""), "en");
    EXPECT_EQ(ini.ReadString("GENERAL", "GogleTranslateGetURL", ""), "https://a/DefaultLocaleCode=xx[reopen]");
}

// A leading UTF-8 byte-order mark is kept, and the new line is written after the existing ones. In
// a file that is not valid UTF-8, the high byte reads as the matching Latin-1 character and stays
// as it was after a write elsewhere, with the new section following a blank line.
TEST_F(IniFileTest, KeepsTheFileEncoding)
{
    // UTF-8 with a byte-order mark stays so.
    put("\xEF\xBB\xBF[GENERAL]\nA=\xC3\xA4\n");
    ASSERT_TRUE(TIniFile(path()).WriteString("GENERAL", "B", "b"));
    TestSupport::ExpectText(content(), "\xEF\xBB\xBF[GENERAL]\nA=\xC3\xA4\nB=b\n");

    // An 8-bit file keeps its other bytes unchanged.
    put("[reopen]\nitem0=/home/j\xF6rg/p/\n");
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString("reopen", "item0", ""), QString::fromUtf8("/home/jörg/p/"));
    ASSERT_TRUE(ini.WriteString("GENERAL", "A", "1"));
    TestSupport::ExpectText(content(), "[reopen]\nitem0=/home/j\xF6rg/p/\n\n[GENERAL]\nA=1\n");
}

TEST_F(IniFileTest, ReadsUtf16WithByteOrderMark)
{
    const QString text = QString::fromUtf8("[GENERAL]\r\nDefaultLocaleCode=ß\r\n");
    QByteArray bytes("\xFF\xFE");
    // Appends the string's UTF-16 code units as raw bytes after the FF FE mark.
    bytes.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    put(bytes);
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString("GENERAL", "DefaultLocaleCode", ""), QString::fromUtf8("ß"));
    // After a write the mark is still there, and both the old key and the new key read correctly.
    ASSERT_TRUE(ini.WriteString("GENERAL", "ScrollLines", "4"));
    EXPECT_TRUE(content().startsWith("\xFF\xFE"));
    EXPECT_EQ(ini.ReadString("GENERAL", "DefaultLocaleCode", ""), QString::fromUtf8("ß"));
    EXPECT_EQ(ini.ReadInteger("GENERAL", "ScrollLines", 0), 4);
}

// A path under folders that do not exist: reads, and erasing or deleting in the absent file,
// succeed without creating anything; the first write makes the folders and the file.
TEST_F(IniFileTest, AWriteMakesTheMissingFoldersAndNothingElseDoes)
{
    const QString missing = dir.filePath("Documents/glossmill/Glossmill.ini");
    TIniFile ini(missing);
    EXPECT_EQ(ini.ReadString("GENERAL", "A", "dflt"), "dflt");
    EXPECT_TRUE(ini.EraseSection("reopen")) << "nothing to erase, nothing to write";
    EXPECT_TRUE(ini.DeleteKey("reopen", "item0"));
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("Documents"))) << "reading and erasing nothing make no folder";
    EXPECT_TRUE(ini.WriteInteger("GENERAL", "A", 1));
    EXPECT_EQ(ini.ReadInteger("GENERAL", "A", 0), 1);
    EXPECT_EQ(TestSupport::ReadFile(missing), "[GENERAL]\nA=1\n");
}

// A plain file where a folder should be makes every write fail, leaves that file untouched, and
// sets WriteErrorText to name the path.
TEST_F(IniFileTest, WriteFailsWhenAFileStandsInTheFoldersPlace)
{
    ASSERT_TRUE(TestSupport::WriteFile(dir.filePath("glossmill"), "not a folder"));
    const QString blocked = dir.filePath("glossmill/Glossmill.ini");
    TIniFile ini(blocked);
    EXPECT_FALSE(ini.WriteString("GENERAL", "A", "1"));
    EXPECT_FALSE(ini.WriteInteger("GENERAL", "A", 1));
    EXPECT_EQ(TestSupport::ReadFile(dir.filePath("glossmill")), "not a folder");
    EXPECT_EQ(ini.WriteErrorText(), "Unable to write to " + blocked);
}

// A folder at the file's path reads as empty, refuses the write and is left in place.
TEST_F(IniFileTest, WriteFailsWhenAFolderStandsInTheFilesPlace)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("Glossmill.ini/inner"));
    TIniFile ini(path());
    EXPECT_EQ(ini.ReadString("GENERAL", "A", "dflt"), "dflt");
    EXPECT_FALSE(ini.WriteString("GENERAL", "A", "1"));
    EXPECT_TRUE(QFileInfo(dir.filePath("Glossmill.ini/inner")).isDir());
}

// Each object's write keeps the other's earlier change, and each reads what the other wrote, so
// neither works from a copy taken when it was built.
TEST_F(IniFileTest, TwoObjectsOnOneFileKeepEachOthersChanges)
{
    TIniFile options(path());
    TIniFile recent(path());
    ASSERT_TRUE(options.WriteString("GENERAL", "DefaultLocaleCode", "fr"));
    ASSERT_TRUE(recent.WriteString("reopen", "item0", "/p/"));
    ASSERT_TRUE(options.WriteInteger("GENERAL", "ScrollLines", 9));
    EXPECT_EQ(recent.ReadString("GENERAL", "DefaultLocaleCode", ""), "fr");
    EXPECT_EQ(options.ReadString("reopen", "item0", ""), "/p/");
    EXPECT_EQ(recent.ReadInteger("GENERAL", "ScrollLines", 0), 9);
}

// Erasing removes every section whose name matches regardless of case, from its header up to the
// next header, comments and blank lines included; the blank line before a removed header stays
// with the section above. Erasing an absent section still returns true.
TEST_F(IniFileTest, EraseSectionRemovesItsLinesOnly)
{
    put("[GENERAL]\nA=1\n\n[reopen]\n; recent\nitem0=/a/\nitem1=/b/\n\n[REOPEN]\nitem2=/c/\n[Z]\nz=1\n");
    TIniFile ini(path());
    EXPECT_TRUE(ini.EraseSection("Reopen"));
    TestSupport::ExpectText(content(), "[GENERAL]\nA=1\n\n[Z]\nz=1\n");
    EXPECT_EQ(ini.ReadString("reopen", "item2", "none"), "none");
    EXPECT_TRUE(ini.EraseSection("reopen"));
}

// Every matching key in the matching section goes, ITEM0 as well as item0, while the same key in
// another section stays. Missing keys and missing sections return true and leave the file as it
// was.
TEST_F(IniFileTest, DeleteKeyRemovesTheKeyFromItsSection)
{
    put("[reopen]\nitem0=/a/\nITEM0=/dup/\nitem1=/b/\n[other]\nitem0=/keep/\n");
    TIniFile ini(path());
    EXPECT_TRUE(ini.DeleteKey("REOPEN", "item0"));
    TestSupport::ExpectText(content(), "[reopen]\nitem1=/b/\n[other]\nitem0=/keep/\n");
    EXPECT_TRUE(ini.DeleteKey("reopen", "item9"));
    EXPECT_TRUE(ini.DeleteKey("nosuch", "item0"));
    TestSupport::ExpectText(content(), "[reopen]\nitem1=/b/\n[other]\nitem0=/keep/\n");
}

namespace {

// A change to a file whose encoding is guessed from its bytes; afterwards the changed key reads as written and
// every other key as before.
struct TEncodingCase
{
    const char *name;
    QByteArray before;
    // Which call the case makes: WriteString, DeleteKey or EraseSection; the last uses only the
    // section.
    enum TChange { Write, Delete, Erase } change;
    const char *section;
    const char *key;
    QString value;
};

// Each before text mixes lone high bytes with byte pairs that are valid UTF-8, so the file's
// encoding has to be guessed. The names tell the situation, such as a change that removes the only
// byte that is not valid UTF-8, or a value that cannot be stored as single bytes written into a
// file that looks 8-bit.
const TEncodingCase kEncodingCases[] = {
    {"Latin1FileLosesItsOnlyLatin1Byte", "[GENERAL]\nDefaultLocaleCode=\xe9\n\n[reopen]\nitem0=/home/Ren\xc3\xa9/p/\n",
     TEncodingCase::Write, "GENERAL", "DefaultLocaleCode", "de"},
    {"Latin1TextWhoseBytesAreUtf8", "[GENERAL]\nA=\xe9\n", TEncodingCase::Write, "GENERAL", "A",
     QString::fromLatin1("\xc3\xa9")},
    {"Latin1TextBesideUtf8LookingBytes", "[GENERAL]\nA=\xe9\nB=Ren\xc3\xa9\n", TEncodingCase::Write, "GENERAL", "A",
     QString::fromLatin1("\xc3\xa9")},
    {"DeletedKeyHeldTheOnlyLatin1Byte", "[GENERAL]\nA=\xe9\n[reopen]\nitem0=/Ren\xc3\xa9/\n", TEncodingCase::Delete,
     "GENERAL", "A", {}},
    {"ErasedSectionHeldTheOnlyLatin1Byte", "[GENERAL]\nA=\xe9\n[reopen]\nitem0=/Ren\xc3\xa9/\n", TEncodingCase::Erase,
     "GENERAL", nullptr, {}},
    {"TextBeyondLatin1IntoALatin1File", "[GENERAL]\nA=\xe9\nB=x\n", TEncodingCase::Write, "GENERAL", "B",
     QString::fromUtf8("中文")},
    {"Latin1LetterIntoAUtf8File", "[GENERAL]\nA=\xc3\xa9\n", TEncodingCase::Write, "GENERAL", "B",
     QString::fromLatin1("\xe9\xc3\xa9")},
    {"Latin1LetterIntoALatin1File", "[reopen]\nitem0=/home/j\xf6rg/\n", TEncodingCase::Write, "GENERAL", "A",
     QString::fromLatin1("\xe9")},
    {"Utf8LookingTextIntoAnAsciiFile", "[GENERAL]\nA=1\n", TEncodingCase::Write, "GENERAL", "B",
     QString::fromLatin1("\xc3\xa9")},
};

void PrintTo(const TEncodingCase &c, std::ostream *os)
{
    *os << c.name;
}

class IniEncodingTest : public IniFileTest, public ::testing::WithParamInterface<TEncodingCase>
{
protected:
    // Flattens the sorted map into key=value lines so that a failed comparison shows which key
    // differs.
    static std::string Listed(const QMap<QString, QString> &values)
    {
        QString text;
        for (auto it = values.begin(); it != values.end(); ++it)
            text += it.key() + "=" + it.value() + "\n";
        return text.toStdString();
    }

    // Every section and key of the file with the value it reads as.
    QMap<QString, QString> AllValues() const
    {
        // Scans the raw bytes for headers and for lines with '=', naming each entry section/key,
        // then asks TIniFile for every value with "<missing>" as the default, so a key that stops
        // reading shows up.
        QMap<QString, QString> values;
        TIniFile ini(path());
        QString section;
        for (const QByteArray &line : content().split('\n')) {
            if (line.startsWith('['))
                section = QString::fromLatin1(line.mid(1, line.indexOf(']') - 1));
            else if (line.contains('='))
                values.insert(section + "/" + QString::fromLatin1(line.left(line.indexOf('='))), QString());
        }
        for (auto it = values.begin(); it != values.end(); ++it)
            it.value() = ini.ReadString(it.key().section('/', 0, 0), it.key().section('/', 1), "<missing>");
        return values;
    }
};

TEST_P(IniEncodingTest, ChangingOneKeyLeavesEveryOtherAsItRead)
{
    const TEncodingCase &c = GetParam();
    put(c.before);
    // The expected values come from a separate reader before the change; afterwards only the
    // changed key or section is adjusted.
    QMap<QString, QString> expected = AllValues();
    TIniFile ini(path());
    switch (c.change) {
    case TEncodingCase::Write:
        ASSERT_TRUE(ini.WriteString(c.section, c.key, c.value));
        expected.insert(QString(c.section) + "/" + c.key, c.value);
        break;
    case TEncodingCase::Delete:
        ASSERT_TRUE(ini.DeleteKey(c.section, c.key));
        expected.remove(QString(c.section) + "/" + c.key);
        break;
    case TEncodingCase::Erase:
        ASSERT_TRUE(ini.EraseSection(c.section));
        // Loops over the list that keys() returns, so removing entries does not disturb the
        // iteration.
        for (const QString &k : expected.keys())
            if (k.startsWith(QString(c.section) + "/"))
                expected.remove(k);
        break;
    }
    // On failure the file's bytes are printed in hex.
    EXPECT_EQ(Listed(AllValues()), Listed(expected)) << "file now: " << content().toHex(' ').constData();
}

// Each case takes its name field as the test name.
INSTANTIATE_TEST_SUITE_P(Changes, IniEncodingTest, ::testing::ValuesIn(kEncodingCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
