/*
 * Checks the helpers of Glossmill_Misc with GoogleTest: splitting off surrounding whitespace,
 * stripping extensions, folding only a to z, the documents-based file names, the localize and
 * exception-logging hooks, listing folders and XML files, extending PATH, deleting folder trees,
 * moving without replacing and reading whole files. Most tests run a table of cases through one
 * call, with SCOPED_TRACE naming the row that fails. File-system tests work inside a
 * QTemporaryDir, so each starts from an empty folder that is removed afterwards, and they build
 * their inputs with TestSupport::WriteFile. The PATH test changes the process environment and gets
 * it back through TPathGuard.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "Glossmill_Misc.h"
#include "TestSupport.h"

using TestSupport::ReadFile;
using TestSupport::WriteFile;

namespace {

// Restores PATH after a test changed it.
struct TPathGuard
{
    // Taken when the guard is built, so the value from before the test's first qputenv is the one
    // put back.
    QByteArray saved = qgetenv("PATH");
    // Runs on leaving the test's scope, also when a failed ASSERT returns early.
    ~TPathGuard() { qputenv("PATH", saved); }
};

} // namespace

TEST(Misc, SplitWhiteSpace)
{
    struct Case { const char *name; QString value, header, trailer, core; };
    // The rows pin the whitespace set to space, tab, CR and LF; a value made only of such
    // characters is not split, it lands whole in core with empty header and trailer.
    const Case cases[] = {
        {"empty", "", "", "", ""},
        {"no whitespace", "word", "", "", "word"},
        {"both sides", "  word \n", "  ", " \n", "word"},
        {"inner kept", "\ta b\r", "\t", "\r", "a b"},
        {"only spaces and tabs", " \t  ", "", "", " \t  "},
        {"only line breaks", "\n\r\n", "", "", "\n\r\n"},
        {"no-break space is text", QString(QChar(0xA0)) + "x" + QChar(0xA0), "", "", QString(QChar(0xA0)) + "x" + QChar(0xA0)},
        {"other control is text", "\vx\f", "", "", "\vx\f"},
        {"single char", " x", " ", "", "x"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Preset to junk so the test sees every output overwritten, also with empty text.
        QString header = "junk", trailer = "junk", core = "junk";
        SplitWhiteSpace(c.value, header, trailer, core);
        EXPECT_EQ(header, c.header);
        EXPECT_EQ(trailer, c.trailer);
        EXPECT_EQ(core, c.core);
        // Whatever the split, the parts rejoined in order give back the input: "  " + "word" + "
        // \n" is "  word \n".
        EXPECT_EQ(header + core + trailer, c.value);
    }
}

TEST(Misc, StripFileExtension)
{
    // The cut is at the last dot of the whole string, even one in a folder name:
    // "res.old/values/strings" loses everything from ".old" on, and a final dot alone is dropped
    // as well.
    const std::pair<QString, QString> cases[] = {
        {"/p/res/values/strings.xml", "/p/res/values/strings"},
        {"res.old/values/strings", "res"},
        {"strings", "strings"},
        {"strings.", "strings"},
        {"a.b.xml", "a.b"},
        {"", ""},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(StripFileExtension(in), out) << in.toStdString();
}

TEST(Misc, CaseFoldsAsciiLettersOnly)
{
    EXPECT_EQ(UpperCaseAZ("values-en-rus_posix"), "VALUES-EN-RUS_POSIX");
    // Letters beyond a to z, such as ä, keep their code, so only the b changes.
    EXPECT_EQ(UpperCaseAZ(QString::fromUtf8("äb")), QString::fromUtf8("äB"));
    EXPECT_EQ(LowerCaseAZ(QString::fromUtf8("ÄB.XML")), QString::fromUtf8("Äb.xml"));
    EXPECT_TRUE(SameTextAZ("Strings.XML", "strings.xml"));
    EXPECT_FALSE(SameTextAZ(QString::fromUtf8("Ä"), QString::fromUtf8("ä")));
    // Texts of different length never match, even when one starts with the other.
    EXPECT_FALSE(SameTextAZ("ab", "abc"));
}

TEST(Misc, ProgramFilesLieUnderDocuments)
{
    const QString docs = GetCommonDocumentsFolder();
    EXPECT_TRUE(docs.endsWith('/'));
    QString expected = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // writableLocation gives empty text when the documents location cannot be determined; the home
    // folder is then the expected answer.
    if (expected.isEmpty())
        expected = QDir::homePath();
    // cleanPath drops the final slash, so both sides compare without it.
    EXPECT_EQ(QDir::cleanPath(docs), QDir::cleanPath(expected));
    // These names are built by appending to docs, which relies on its final slash.
    EXPECT_EQ(GetIniFileName(), docs + "glossmill/Glossmill.ini");
    EXPECT_EQ(GetExampleProjectFolder(), docs + "glossmill/VorelGlossmill_ExampleApp");
    EXPECT_EQ(GetNotepadFileName(), docs + "glossmill/glossmillnotepad.rtf");
}

TEST(Misc, Hooks)
{
    EXPECT_EQ(LocalizeText("Can not open project"), "Can not open project");
    EXPECT_EQ(GetAppVersion(), "1.0");

    // With no logger set the call just returns, and the message is not kept for a logger set
    // later.
    LogException(nullptr, "dropped without a logger");
    QStringList seen;
    // Records "what|message", with "none" in place of what when no exception is passed.
    SetExceptionLogger([&](const std::exception *e, const QString &message) {
        seen << (e ? QString::fromUtf8(e->what()) : QString("none")) + "|" + message;
    });
    const std::runtime_error error("boom");
    LogException(&error, "");
    LogException(nullptr, "can not rename file from a to b");
    // An empty function clears the logger, so the next call is dropped like the first.
    SetExceptionLogger({});
    LogException(nullptr, "dropped again");
    // Only the two calls made while the logger was set show up, in call order.
    EXPECT_EQ(seen, QStringList({"boom|", "none|can not rename file from a to b"}));
}

// Both listings come by name with only a to z folded, as the design's comparisons fold: "_" (after "Z") sorts after
// "-" and after every letter, and letters beyond a to z keep their own code. Names that differ in case only keep a
// fixed order. The names are made in an order of their own, so that the file system's order shows through.
TEST(Misc, ListSubFolders)
{
    QTemporaryDir tmp;
    const QString root = tmp.path() + "/";
    // x.xml is a folder despite its extension; .hidden is a hidden folder, and file.txt below is a
    // plain file.
    for (const char *name : {"x.xml", "values_b", "Values-FR", "menu-fr", ".hidden", "values", "values-de"})
        ASSERT_TRUE(QDir().mkpath(root + name));
    ASSERT_TRUE(WriteFile(root + "file.txt", "x"));

    // A preset entry shows that results are appended to the list, not put in its place.
    QStringList list{"kept"};
    ListSubFolders(root, list);
    // The hidden folder and the plain file are left out; values sorts before values-de as its
    // prefix, and values-de before Values-FR because d comes before f once folded.
    EXPECT_EQ(list, QStringList({"kept", "menu-fr", "values", "values-de", "Values-FR", "values_b", "x.xml"}));

    QStringList none;
    ListSubFolders(root + "missing/", none);
    // A missing folder and a folder without subfolders both leave the list untouched.
    ListSubFolders(root + "values/", none);
    EXPECT_TRUE(none.isEmpty());
}

TEST(Misc, ListXmlFiles)
{
    QTemporaryDir tmp;
    const QString root = tmp.path() + "/";
    for (const char *name : {"strings.xml", "MENU.XML", "Mixed.XmL", ".hidden.xml", "strings.xml.bak", "notes.txt",
                             "xml", "strings.tmp", "b.xml", "a_b.xml", "B.xml", "ab.xml", "\u00e9.xml", "\u00c9.xml",
                             "f.xml"})
        ASSERT_TRUE(WriteFile(root + QString::fromUtf8(name), "<x/>"));
    // A folder whose name ends in .xml, to see that folders are listed too.
    ASSERT_TRUE(QDir().mkpath(root + "folder.xml"));

    QStringList list{"kept"};
    ListXmlFiles(root, list);
    // .hidden.xml is listed and leads, as a dot sorts below letters; ab.xml precedes a_b.xml since
    // folded B (0x42) is below _ (0x5F); É and é come last by their own codes, 0xC9 before 0xE9;
    // the .bak, .txt, .tmp files and the bare name xml are left out.
    EXPECT_EQ(list, QStringList({"kept", ".hidden.xml", "ab.xml", "a_b.xml", "B.xml", "b.xml", "f.xml", "folder.xml",
                                 "MENU.XML", "Mixed.XmL", "strings.xml", QString::fromUtf8("\u00c9.xml"),
                                 QString::fromUtf8("\u00e9.xml")}));

    QStringList none;
    ListXmlFiles(root + "missing/", none);
    EXPECT_TRUE(none.isEmpty());
}

TEST(Misc, AddFolderToPath)
{
    TPathGuard guard;
    struct Case { const char *name; QByteArray path; QString folder; QByteArray result; };
    const Case cases[] = {
        {"plain", "/usr/bin:/bin", "/opt/glossmill", "/usr/bin:/bin:/opt/glossmill"},
        {"final separator not doubled", "/usr/bin:/bin:", "/opt/glossmill", "/usr/bin:/bin:/opt/glossmill"},
        {"surrounding blanks trimmed", "  /usr/bin\n", "/opt/glossmill", "/usr/bin:/opt/glossmill"},
        {"final slash dropped", "/bin", "/opt/glossmill/", "/bin:/opt/glossmill"},
        {"short folder unchanged", "/bin", "a/", "/bin:a/"},
        {"root stays root", "/bin", "/", "/bin:/"},
        {"empty path gets no empty entry", "", "/opt/glossmill", "/opt/glossmill"},
        {"appended even when present", "/opt/glossmill", "/opt/glossmill", "/opt/glossmill:/opt/glossmill"},
        {"empty folder adds nothing", "/bin", "", "/bin"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each row starts from its own PATH; the guard restores the real one when the test ends.
        qputenv("PATH", c.path);
        AddFolderToPath(c.folder);
        EXPECT_EQ(qgetenv("PATH"), c.result);
    }
}

TEST(Misc, DeleteFolderTree)
{
    QTemporaryDir tmp;
    const QString lang = tmp.path() + "/res/values-de";
    ASSERT_TRUE(WriteFile(lang + "/strings.xml", "<resources/>"));
    ASSERT_TRUE(WriteFile(lang + "/sub/.hidden", "x"));
    ASSERT_TRUE(WriteFile(tmp.path() + "/res/values/strings.xml", "<resources/>"));

    // Preset to -1 so a success must set it to 0.
    int code = -1;
    // The tree holds a file in a subfolder whose name starts with a dot; it must go as well.
    EXPECT_TRUE(DeleteFolderTree(lang, code));
    EXPECT_EQ(code, 0);
    EXPECT_FALSE(QFileInfo::exists(lang));
    // The sibling language folder must survive the deletion.
    EXPECT_TRUE(QFileInfo::exists(tmp.path() + "/res/values/strings.xml"));

    struct Case { const char *name; QString path; };
    const Case refused[] = {
        {"missing folder", lang},
        {"empty path", ""},
        {"a file", tmp.path() + "/res/values/strings.xml"},
        {"the root", "/"},
    };
    for (const Case &c : refused) {
        SCOPED_TRACE(c.name);
        // Preset to 0 so a nonzero code must come from the call itself.
        code = 0;
        EXPECT_FALSE(DeleteFolderTree(c.path, code));
        EXPECT_NE(code, 0);
    }
    EXPECT_TRUE(QFileInfo::exists(tmp.path() + "/res/values/strings.xml"));
}

TEST(Misc, DeleteFolderTreeRemovesALinkNotItsTarget)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(WriteFile(tmp.path() + "/target/keep.xml", "x"));
    // A symbolic link named like a language folder, pointing at a folder that holds a file.
    ASSERT_TRUE(QFile::link(tmp.path() + "/target", tmp.path() + "/values-de"));
    int code = -1;
    EXPECT_TRUE(DeleteFolderTree(tmp.path() + "/values-de", code));
    EXPECT_EQ(code, 0);
    // isSymLink is false once the link itself is gone.
    EXPECT_FALSE(QFileInfo(tmp.path() + "/values-de").isSymLink());
    // The file in the link's target must still be there.
    EXPECT_TRUE(QFileInfo::exists(tmp.path() + "/target/keep.xml"));
}

TEST(Misc, MoveFileNoReplace)
{
    QTemporaryDir tmp;
    const QString from = tmp.path() + "/strings.tmp";
    const QString to = tmp.path() + "/strings.xml";
    ASSERT_TRUE(WriteFile(from, "new"));
    ASSERT_TRUE(WriteFile(to, "old"));

    // With the target present the move is refused and neither file changes.
    EXPECT_FALSE(MoveFileNoReplace(from, to));
    EXPECT_EQ(ReadFile(to), "old");
    EXPECT_EQ(ReadFile(from), "new");

    // A folder in the target's place stops it too.
    ASSERT_TRUE(QDir().mkpath(tmp.path() + "/strings.bck"));
    EXPECT_FALSE(MoveFileNoReplace(from, tmp.path() + "/strings.bck"));
    EXPECT_EQ(ReadFile(from), "new");

    EXPECT_TRUE(QFile::remove(to));
    // Once the target is gone the move succeeds and the source name disappears.
    EXPECT_TRUE(MoveFileNoReplace(from, to));
    EXPECT_EQ(ReadFile(to), "new");
    EXPECT_FALSE(QFileInfo::exists(from));

    EXPECT_FALSE(MoveFileNoReplace(tmp.path() + "/missing", tmp.path() + "/other"));
    // A missing source and an empty source name are both refused.
    EXPECT_FALSE(MoveFileNoReplace("", to));

    // Folders are renamed as well.
    ASSERT_TRUE(QDir().mkpath(tmp.path() + "/values-de"));
    EXPECT_TRUE(MoveFileNoReplace(tmp.path() + "/values-de", tmp.path() + "/values-fr"));
    EXPECT_TRUE(QFileInfo(tmp.path() + "/values-fr").isDir());
}

TEST(Misc, ReadRegularFileReadsTheWholeFile)
{
    QTemporaryDir dir;
    QByteArray large;
    // Numbers joined by spaces until at least 300000 bytes, so a mismatch in any part of the file
    // shows.
    for (int i = 0; large.size() < 300000; ++i)
        large += QByteArray::number(i) + ' ';
    ASSERT_TRUE(WriteFile(dir.path() + "/large", large));
    ASSERT_TRUE(WriteFile(dir.path() + "/empty", QByteArray()));
    // Preset to "old" so the empty read must replace the buffer, not append to it.
    QByteArray bytes = "old";
    QString error;
    EXPECT_TRUE(ReadRegularFile(dir.path() + "/large", bytes, error));
    EXPECT_EQ(bytes, large);
    EXPECT_TRUE(ReadRegularFile(dir.path() + "/empty", bytes, error));
    EXPECT_TRUE(bytes.isEmpty());
    // A file whose size the system does not give beforehand is read to its end all the same.
    EXPECT_TRUE(ReadRegularFile("/proc/self/status", bytes, error));
    EXPECT_TRUE(bytes.startsWith("Name:")) << bytes.left(40).toStdString();
    EXPECT_TRUE(bytes.contains("\nPid:")) << bytes.size();
    // Into memory of the caller's, which the reading may ask to grow.
    QByteArray room;
    // The callback gets a size and hands back memory for at least that many bytes; the result is
    // the count read, so room may be larger and only its first size bytes are compared.
    const qint64 size = ReadRegularFileInto(
        dir.path() + "/large",
        [&room](qint64 Size) {
            // resize keeps the bytes already read; the pointer is taken again after each resize,
            // since the storage may move.
            room.resize(qsizetype(Size));
            return room.data();
        },
        error);
    EXPECT_EQ(size, large.size());
    EXPECT_EQ(room.left(qsizetype(size)), large);
    // A folder is refused like a missing file.
    EXPECT_FALSE(ReadRegularFile(dir.path(), bytes, error));
    EXPECT_FALSE(ReadRegularFile(dir.path() + "/missing", bytes, error));
    // A failed read fills the error text.
    EXPECT_FALSE(error.isEmpty());
}
