// What opening, saving and closing a language file do to the files on disk: links, things that are not files,
// work and backup files left by an earlier run, and folders the user may only read.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>
#include <unistd.h>

#include "Glossmill_Misc.h"
#include "NodeFixture.h"
#include "ProjectOpening.h"

namespace {

QByteArray StringXml(const char *Name, const char *Text)
{
    return QByteArray("  <string name=\"") + Name + "\">" + Text + "</string>\n";
}

const QByteArray DefaultXml = ValuesXml(StringXml("a", "A") + StringXml("b", "B"));
// In another order than the default file, so that its rebuild differs from it.
const QByteArray LanguageXml = ValuesXml(StringXml("b", "Zwei") + StringXml("a", "Eins"));

// Every entry of a folder, hidden ones included, by name.
QStringList Entries(const QString &Folder)
{
    return QDir(Folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QString LinkTarget(const QString &Path)
{
    return PathKindNoFollow(Path) == pkLink ? QFile::symLinkTarget(Path) : QString();
}

// A user edit and a save, as the workbench makes them.
bool EditAndSave(TNodePair &Project, const char *Text)
{
    Project.Item("a")->setTranslateValue(Text);
    return Project.Lang->SaveFile(QString());
}

} // namespace

// ---- Links: nothing outside the project's res folder is written, renamed or deleted.

struct TLinkCase
{
    const char *Name;
    enum { WorkFile, BackupFile, LanguageFile, LanguageFileAfterFirstSave, LanguageFolder } Place;
    bool Dangling; // the link leads to nothing
    bool Opens;
};

class LinkInTheProject : public ::testing::TestWithParam<TLinkCase>
{
};

TEST_P(LinkInTheProject, NothingOutsideIsTouched)
{
    const TLinkCase &c = GetParam();
    QTemporaryDir outside;
    const QString target = outside.path() + "/strings.xml";
    if (!c.Dangling)
        ASSERT_TRUE(TestSupport::WriteFile(target, LanguageXml));
    const QStringList outsideBefore = Entries(outside.path());

    TNodePair project;
    ASSERT_TRUE(TestSupport::WriteFile(project.LangPath(), LanguageXml));
    QString link;
    switch (c.Place) {
    case TLinkCase::WorkFile:
        link = project.WorkPath();
        ASSERT_TRUE(QFile::link(target, link));
        break;
    case TLinkCase::BackupFile:
        link = project.BackupPath();
        ASSERT_TRUE(QFile::link(target, link));
        break;
    case TLinkCase::LanguageFile:
        link = project.LangPath();
        ASSERT_TRUE(QFile::remove(link) && QFile::link(target, link));
        break;
    case TLinkCase::LanguageFileAfterFirstSave:
        break;
    case TLinkCase::LanguageFolder:
        link = QFileInfo(project.LangPath()).path();
        ASSERT_TRUE(QDir(link).removeRecursively() && QFile::link(outside.path(), link));
        break;
    }
    ASSERT_TRUE(project.Open(DefaultXml, nullptr));
    EXPECT_EQ(project.LangParsed, c.Opens);
    if (project.LangParsed) {
        EXPECT_TRUE(EditAndSave(project, "Neu"));
        if (c.Place == TLinkCase::LanguageFileAfterFirstSave) {
            link = project.LangPath();
            ASSERT_TRUE(QFile::remove(link) && QFile::link(target, link));
            EXPECT_FALSE(EditAndSave(project, "Neuer")); // later saves write the file directly: never through a link
        } else {
            EXPECT_TRUE(EditAndSave(project, "Neuer"));
        }
    }
    project.Lang.reset(); // closing

    EXPECT_EQ(Entries(outside.path()), outsideBefore);
    if (!c.Dangling)
        EXPECT_EQ(TestSupport::ReadFile(target), LanguageXml);
    // A link found where a work or backup file goes is kept aside; one in the language file's place is replaced by
    // the saved file on the first save.
    const QString folder = QFileInfo(project.LangPath()).path();
    if (!c.Opens) {
        EXPECT_EQ(LinkTarget(link), c.Place == TLinkCase::LanguageFolder ? outside.path() : target);
        return;
    }
    switch (c.Place) {
    case TLinkCase::WorkFile:
    case TLinkCase::BackupFile:
        EXPECT_EQ(LinkTarget(link + ".kept-1"), target); // a hidden name keeps its one "."
        EXPECT_TRUE(project.LangFile().contains(">Neuer<"));
        break;
    case TLinkCase::LanguageFile:
        EXPECT_EQ(PathKindNoFollow(project.LangPath()), pkRegular);
        EXPECT_TRUE(project.LangFile().contains(">Neuer<"));
        break;
    case TLinkCase::LanguageFileAfterFirstSave:
    case TLinkCase::LanguageFolder:
        EXPECT_EQ(LinkTarget(link), target);
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Places, LinkInTheProject,
                         ::testing::Values(TLinkCase{"WorkFileToAFile", TLinkCase::WorkFile, false, true},
                                           TLinkCase{"WorkFileDangling", TLinkCase::WorkFile, true, true},
                                           TLinkCase{"BackupFileToAFile", TLinkCase::BackupFile, false, true},
                                           TLinkCase{"BackupFileDangling", TLinkCase::BackupFile, true, true},
                                           TLinkCase{"LanguageFileToAFile", TLinkCase::LanguageFile, false, true},
                                           TLinkCase{"LanguageFileDangling", TLinkCase::LanguageFile, true, false},
                                           TLinkCase{"LanguageFileLinkedAfterTheFirstSave", TLinkCase::LanguageFileAfterFirstSave, false, true},
                                           TLinkCase{"LanguageFolderToAFolder", TLinkCase::LanguageFolder, false, false}),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// ---- A language "file" that is not a regular file is refused at load, and nothing is renamed.

struct TNotAFileCase
{
    const char *Name;
    enum { Folder, Fifo, LinkToDevice, LinkToFolder } Kind;
};

class NotAFile : public ::testing::TestWithParam<TNotAFileCase>
{
};

TEST_P(NotAFile, IsRefusedAndStaysWhereItIs)
{
    TNodePair project;
    const QString path = project.LangPath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    switch (GetParam().Kind) {
    case TNotAFileCase::Folder:
        ASSERT_TRUE(QDir().mkpath(path + "/inside"));
        break;
    case TNotAFileCase::Fifo:
        ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0); // reading it would wait for a writer
        break;
    case TNotAFileCase::LinkToDevice:
        ASSERT_TRUE(QFile::link("/dev/zero", path)); // reading it would never end
        break;
    case TNotAFileCase::LinkToFolder:
        ASSERT_TRUE(QDir().mkpath(project.Dir.path() + "/res/values-fr"));
        ASSERT_TRUE(QFile::link(project.Dir.path() + "/res/values-fr", path));
        break;
    }
    const tPathKind kind = PathKindNoFollow(path);
    ASSERT_TRUE(project.Open(DefaultXml, nullptr));
    EXPECT_EQ(project.LangLoad, lrfError);
    EXPECT_FALSE(project.LangParsed);
    if (project.LangParsed)
        EditAndSave(project, "Neu");
    project.Lang.reset();
    EXPECT_EQ(PathKindNoFollow(path), kind);
    EXPECT_EQ(Entries(QFileInfo(path).path()), QStringList{"strings.xml"});
}

INSTANTIATE_TEST_SUITE_P(Kinds, NotAFile,
                         ::testing::Values(TNotAFileCase{"Folder", TNotAFileCase::Folder}, TNotAFileCase{"Fifo", TNotAFileCase::Fifo},
                                           TNotAFileCase{"LinkToDevZero", TNotAFileCase::LinkToDevice},
                                           TNotAFileCase{"LinkToAFolder", TNotAFileCase::LinkToFolder}),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// ---- Work and backup files found at load: kept unless they hold nothing of their own.

struct TLeftoverCase
{
    const char *Name;
    // Where it lies: the work or backup file's place, or the unhidden names older versions used ("strings.tmp",
    // "strings.bck").
    enum { WorkFile, BackupFile, OldWorkFile, OldBackupFile } Place;
    enum { Differs, SameAsLanguageFile, SameAsRebuild } Content;

    QString Path(const TNodePair &Project) const
    {
        const QString stem = QFileInfo(Project.LangPath()).path() + "/strings";
        switch (Place) {
        case WorkFile:
            return Project.WorkPath();
        case BackupFile:
            return Project.BackupPath();
        case OldWorkFile:
            return stem + ".tmp";
        case OldBackupFile:
            break;
        }
        return stem + ".bck";
    }
    bool Backup() const { return Place == BackupFile || Place == OldBackupFile; }
};

class LeftoverAtLoad : public ::testing::TestWithParam<TLeftoverCase>
{
};

TEST_P(LeftoverAtLoad, IsKeptAsideUnlessItHoldsNothingOfItsOwn)
{
    const TLeftoverCase &c = GetParam();
    QByteArray leftover = ValuesXml(StringXml("a", "Nur hier"));
    if (c.Content == TLeftoverCase::SameAsLanguageFile)
        leftover = LanguageXml;
    if (c.Content == TLeftoverCase::SameAsRebuild) {
        TNodePair earlier;
        ASSERT_TRUE(earlier.Open(DefaultXml, LanguageXml));
        leftover = earlier.WorkFile();
        ASSERT_NE(leftover, LanguageXml);
    }
    TNodePair project;
    const QString path = c.Path(project);
    ASSERT_TRUE(TestSupport::WriteFile(path, leftover));
    ASSERT_TRUE(project.Open(DefaultXml, LanguageXml));
    ASSERT_TRUE(project.LangParsed);

    // Old and new names alike are kept under the one hidden name.
    const QString folder = QFileInfo(path).path();
    const QString kept = folder + (c.Backup() ? "/.strings.bck.kept-1" : "/.strings.tmp.kept-1");
    if (c.Content == TLeftoverCase::Differs)
        EXPECT_EQ(TestSupport::ReadFile(kept), leftover);
    else
        EXPECT_FALSE(QFileInfo::exists(kept));
    EXPECT_EQ(PathKindNoFollow(path), c.Place == TLeftoverCase::WorkFile ? pkRegular : pkNone);
    EXPECT_EQ(PathKindNoFollow(project.BackupPath()), pkNone);
    EXPECT_TRUE(EditAndSave(project, "Neu"));
    project.Lang.reset();
    const QStringList expected = c.Content == TLeftoverCase::Differs ? QStringList{QFileInfo(kept).fileName(), "strings.xml"}
                                                                     : QStringList{"strings.xml"};
    EXPECT_EQ(Entries(folder), expected);
}

INSTANTIATE_TEST_SUITE_P(Files, LeftoverAtLoad,
                         ::testing::Values(TLeftoverCase{"WorkFileOfItsOwn", TLeftoverCase::WorkFile, TLeftoverCase::Differs},
                                           TLeftoverCase{"WorkFileLikeTheLanguageFile", TLeftoverCase::WorkFile, TLeftoverCase::SameAsLanguageFile},
                                           TLeftoverCase{"WorkFileLikeTheRebuild", TLeftoverCase::WorkFile, TLeftoverCase::SameAsRebuild},
                                           TLeftoverCase{"BackupFileOfItsOwn", TLeftoverCase::BackupFile, TLeftoverCase::Differs},
                                           TLeftoverCase{"BackupFileLikeTheLanguageFile", TLeftoverCase::BackupFile, TLeftoverCase::SameAsLanguageFile},
                                           TLeftoverCase{"BackupFileLikeTheRebuild", TLeftoverCase::BackupFile, TLeftoverCase::SameAsRebuild},
                                           TLeftoverCase{"OldWorkFileOfItsOwn", TLeftoverCase::OldWorkFile, TLeftoverCase::Differs},
                                           TLeftoverCase{"OldWorkFileLikeTheLanguageFile", TLeftoverCase::OldWorkFile, TLeftoverCase::SameAsLanguageFile},
                                           TLeftoverCase{"OldWorkFileLikeTheRebuild", TLeftoverCase::OldWorkFile, TLeftoverCase::SameAsRebuild},
                                           TLeftoverCase{"OldBackupFileOfItsOwn", TLeftoverCase::OldBackupFile, TLeftoverCase::Differs},
                                           TLeftoverCase{"OldBackupFileLikeTheLanguageFile", TLeftoverCase::OldBackupFile, TLeftoverCase::SameAsLanguageFile},
                                           TLeftoverCase{"OldBackupFileLikeTheRebuild", TLeftoverCase::OldBackupFile, TLeftoverCase::SameAsRebuild}),
                         [](const auto &Info) { return std::string(Info.param.Name); });

TEST(ResourceFileDisk, TheOnlyCopyOfAnEditSurvivesTheNextOpens)
{
    TNodePair project;
    ASSERT_TRUE(project.Open(DefaultXml, LanguageXml));
    // A backup file put there meanwhile fails the first save: the edit lives only in the work file, which closing
    // keeps (and the backup file, which Glossmill did not write, is set aside).
    ASSERT_TRUE(TestSupport::WriteFile(project.BackupPath(), "stale"));
    EXPECT_FALSE(EditAndSave(project, "Nur im Arbeitsfile"));
    project.Lang.reset();
    const QByteArray work = project.WorkFile();
    ASSERT_TRUE(work.contains("Nur im Arbeitsfile"));
    const QString folder = QFileInfo(project.LangPath()).path();
    EXPECT_EQ(TestSupport::ReadFile(folder + "/.strings.bck.kept-1"), QByteArray("stale"));

    // Opening again keeps it aside, under a name that no later open or save takes.
    ASSERT_TRUE(project.OpenLanguage());
    ASSERT_TRUE(project.LangParsed);
    EXPECT_EQ(TestSupport::ReadFile(folder + "/.strings.tmp.kept-1"), work);
    EXPECT_TRUE(EditAndSave(project, "Gespeichert"));
    project.Lang.reset();

    ASSERT_TRUE(TestSupport::WriteFile(project.WorkPath(), "another"));
    ASSERT_TRUE(project.OpenLanguage());
    EXPECT_TRUE(EditAndSave(project, "Wieder"));
    project.Lang.reset();
    EXPECT_EQ(TestSupport::ReadFile(folder + "/.strings.tmp.kept-1"), work);
    EXPECT_EQ(TestSupport::ReadFile(folder + "/.strings.tmp.kept-2"), QByteArray("another"));
    EXPECT_EQ(Entries(folder), (QStringList{".strings.bck.kept-1", ".strings.tmp.kept-1", ".strings.tmp.kept-2", "strings.xml"}));
    // The project listing takes none of them for a resource file.
    QStringList listed;
    ListXmlFiles(folder + "/", listed);
    EXPECT_EQ(listed, QStringList{"strings.xml"});
}

// ---- A file at the work or backup file's name that Glossmill did not write is never deleted.

struct TForeignCase
{
    const char *Name;
    enum { BackupAfterTheOpen, WorkFileAfterTheFirstSave, WorkFileReplacedWhileOpen } When;
};

class ForeignFileBesideTheLanguageFile : public ::testing::TestWithParam<TForeignCase>
{
};

TEST_P(ForeignFileBesideTheLanguageFile, IsSetAsideNotDeleted)
{
    const TForeignCase &c = GetParam();
    TNodePair project;
    ASSERT_TRUE(project.Open(DefaultXml, LanguageXml));
    ASSERT_TRUE(project.LangParsed);
    const QString folder = QFileInfo(project.LangPath()).path();
    const QByteArray theirs = "written by another program";
    QString kept;
    switch (c.When) {
    case TForeignCase::BackupAfterTheOpen:
        ASSERT_TRUE(TestSupport::WriteFile(project.BackupPath(), theirs));
        kept = folder + "/.strings.bck.kept-1";
        break;
    case TForeignCase::WorkFileAfterTheFirstSave:
        ASSERT_TRUE(EditAndSave(project, "Neu"));
        project.Lang->DeleteTempXMFile();
        ASSERT_EQ(Entries(folder), QStringList{"strings.xml"});
        ASSERT_TRUE(TestSupport::WriteFile(project.WorkPath(), theirs));
        kept = folder + "/.strings.tmp.kept-1";
        break;
    case TForeignCase::WorkFileReplacedWhileOpen:
        ASSERT_TRUE(QFile::remove(project.WorkPath()));
        ASSERT_TRUE(TestSupport::WriteFile(project.WorkPath(), theirs));
        // The save writes a work file of its own beside it.
        EXPECT_TRUE(EditAndSave(project, "Neu"));
        kept = folder + "/.strings.tmp.kept-1";
        break;
    }
    // The save's clean-up, a reload's, and the close.
    project.Lang->DeleteTempXMFile();
    EXPECT_EQ(TestSupport::ReadFile(kept), theirs);
    project.Lang.reset();
    EXPECT_EQ(TestSupport::ReadFile(kept), theirs);
    EXPECT_EQ(Entries(folder), (QStringList{QFileInfo(kept).fileName(), "strings.xml"}));
    if (c.When != TForeignCase::BackupAfterTheOpen)
        EXPECT_TRUE(project.LangFile().contains(">Neu<"));
}

INSTANTIATE_TEST_SUITE_P(Files, ForeignFileBesideTheLanguageFile,
                         ::testing::Values(TForeignCase{"BackupLeftAfterTheOpen", TForeignCase::BackupAfterTheOpen},
                                           TForeignCase{"WorkFileNameTakenAfterTheFirstSave", TForeignCase::WorkFileAfterTheFirstSave},
                                           TForeignCase{"WorkFileReplacedWhileOpen", TForeignCase::WorkFileReplacedWhileOpen}),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// ---- The language file, or its whole folder, goes while the project is open (a checkout, a stash): a save puts
// it back with every translation, as it would have written it over the file, and leaves no copy behind.

struct TGoneCase
{
    const char *Name;
    bool LaterSave; // the file was saved once before it went, so that the save writes it directly
    bool Folder;    // its folder went with it
};

class LanguageFileGone : public ::testing::TestWithParam<TGoneCase>
{
};

TEST_P(LanguageFileGone, SavePutsItBack)
{
    const TGoneCase &c = GetParam();
    TNodePair control, project;
    for (TNodePair *p : {&control, &project}) {
        ASSERT_TRUE(p->Open(DefaultXml, LanguageXml));
        ASSERT_TRUE(p->LangParsed);
        if (c.LaterSave) {
            ASSERT_TRUE(EditAndSave(*p, "Erst"));
            p->Lang->DeleteTempXMFile();
        }
    }
    const QString folder = QFileInfo(project.LangPath()).path();
    if (c.Folder)
        ASSERT_TRUE(QDir(folder).removeRecursively());
    else
        ASSERT_TRUE(QFile::remove(project.LangPath()));

    for (TNodePair *p : {&control, &project}) {
        EXPECT_TRUE(EditAndSave(*p, "Neu"));
        p->Lang->DeleteTempXMFile();
    }
    EXPECT_EQ(FirstDifference(control.LangFile(), project.LangFile(), "saved over the file", "saved in its place"), "");
    EXPECT_TRUE(project.LangFile().contains("<string name=\"b\">Zwei</string>"));
    EXPECT_TRUE(project.LangFile().contains("<string name=\"a\">Neu</string>"));
    EXPECT_EQ(Entries(folder), QStringList{"strings.xml"});
    EXPECT_FALSE(project.Lang->NeedSave());

    EXPECT_TRUE(EditAndSave(project, "Neuer"));
    project.Lang.reset();
    EXPECT_TRUE(project.LangFile().contains("<string name=\"a\">Neuer</string>"));
    EXPECT_EQ(Entries(folder), QStringList{"strings.xml"});
}

INSTANTIATE_TEST_SUITE_P(Saves, LanguageFileGone,
                         ::testing::Values(TGoneCase{"FileGoneBeforeTheFirstSave", false, false},
                                           TGoneCase{"FolderGoneBeforeTheFirstSave", false, true},
                                           TGoneCase{"FileGoneBeforeALaterSave", true, false},
                                           TGoneCase{"FolderGoneBeforeALaterSave", true, true}),
                         [](const auto &Info) { return std::string(Info.param.Name); });

// ---- The app builds while its project is open in Glossmill: Android's tools skip the work and backup files.

TEST(ResourceFileDisk, AndroidToolsBuildTheAppWhileTheProjectIsOpen)
{
    QTemporaryDir dir;
    const QString app = dir.path() + "/app";
    // aapt packages it without the platform's android.jar: a manifest without android: attributes, values only.
    ASSERT_TRUE(TestSupport::WriteFile(app + "/AndroidManifest.xml", "<manifest package=\"org.example.notes\" />\n"));
    ASSERT_TRUE(TestSupport::WriteFile(app + "/res/values/strings.xml", DefaultXml));
    const QStringList languages = {"de", "es", "fr"};
    for (const QString &language : languages)
        ASSERT_TRUE(TestSupport::WriteFile(app + "/res/values-" + language + "/strings.xml", LanguageXml));
    QStringList missing;
    ASSERT_EQ(TestSupport::AndroidToolsRefusal(app, &missing).toStdString(), "") << "as written";
    ASSERT_TRUE(missing.isEmpty()) << "not installed: " << missing.join(", ").toStdString();

    TOpenedProject opened;
    opened.Open(ReadResFolder(app + "/res/"));
    ASSERT_EQ(opened.LanguageFiles.size(), size_t(languages.size()));
    for (const TOpenedProject::TLanguageFile &file : opened.LanguageFiles) {
        ASSERT_TRUE(file.File.Parsed);
        ASSERT_EQ(PathKindNoFollow(file.File.Node->TempWorkFileName), pkRegular);
    }
    EXPECT_EQ(TestSupport::AndroidToolsRefusal(app).toStdString(), "") << "while open, nothing saved";

    // One language saved as the window saves it, the others still waiting in their work files.
    TTransResourceFileNode &first = *opened.LanguageFiles[0].File.Node;
    first.GetItemByID("a")->setTranslateValue("Neu");
    ASSERT_TRUE(first.SaveFile(QString()));
    first.DeleteTempXMFile();
    EXPECT_EQ(TestSupport::AndroidToolsRefusal(app).toStdString(), "") << "after a save";

    opened.Close();
    EXPECT_EQ(TestSupport::AndroidToolsRefusal(app).toStdString(), "") << "after the close";
    for (const QString &language : languages)
        EXPECT_EQ(Entries(app + "/res/values-" + language), QStringList{"strings.xml"}) << language.toStdString();
}

// ---- A project the user may only read opens; only a save fails.

TEST(ResourceFileDisk, ReadOnlyProjectOpensAndOnlyASaveFails)
{
    const QString asNobody = qEnvironmentVariable("GLOSSMILL_READONLY_RES");
    if (!asNobody.isEmpty()) {
        ASSERT_NE(::geteuid(), 0u);
        const QStringList before = Entries(asNobody + "/values-de");
        auto base = TNodePair::NewNode(false);
        ASSERT_EQ(base->LoadResFile(asNobody + "/values/strings.xml"), lrfOK);
        ASSERT_TRUE(base->Parse());
        auto lang = TNodePair::NewNode(false);
        lang->LocaleDesc.LocaleName = "German";
        lang->setBaseTemplate(base.get());
        ASSERT_EQ(lang->LoadResFile(asNobody + "/values-de/strings.xml"), lrfOK);
        EXPECT_TRUE(lang->Parse());
        ASSERT_NE(lang->GetItemByID("a"), nullptr);
        EXPECT_EQ(lang->GetItemByID("a")->FTranslatedValue, QString("Eins"));
        EXPECT_FALSE(lang->NeedSave());
        lang->GetItemByID("a")->setTranslateValue("Neu");
        EXPECT_FALSE(lang->SaveFile(QString()));
        EXPECT_TRUE(lang->NeedSave());
        lang.reset();
        EXPECT_EQ(Entries(asNobody + "/values-de"), before);
        return;
    }
    if (::geteuid() != 0)
        GTEST_SKIP() << "runs as the user nobody, which only root can switch to";
    TNodePair project;
    ASSERT_TRUE(TestSupport::WriteFile(project.DefaultPath(), DefaultXml));
    ASSERT_TRUE(TestSupport::WriteFile(project.LangPath(), LanguageXml));
    ASSERT_TRUE(TestSupport::MakeReadableToAll(project.Dir.path()));
    const int code = TestSupport::RunCurrentTestAsNobody("GLOSSMILL_READONLY_RES", project.Dir.path() + "/res");
    if (code == 126 || code == 127)
        GTEST_SKIP() << "the user nobody may not run this test program where it lies";
    EXPECT_EQ(code, 0);
    EXPECT_EQ(project.LangFile(), LanguageXml);
}
