/*
 * Drives the main window through TItemListDriver to test how translation files are saved. It
 * covers the save through a hidden work file and backup file, failures that keep the edits,
 * questions when another program has changed a file that the window holds, the timed change check,
 * text still open in the in-place editor, a read-only project run as the user nobody, and an
 * edit-save-reopen round trip over every language file. SavingTest opens a sample project and
 * stops the check timer. The tests then run CheckFileChanged themselves through CheckAnswering,
 * while ModalDriver answerers click and record each message box. ChangeOnDisk moves a file's time
 * on by only a microsecond, so the check must compare times finer than whole seconds.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QPushButton>
#include <QTextEdit>
#include <QClipboard>
#include <QProcess>
#include <QToolButton>
#include <QTimer>

#include <functional>

#include <sys/stat.h>
#include <fcntl.h>
#include <unistd.h>

#include "Glossmill_EditDialog.h"
#include "ItemListDriver.h"
#include "ModalDriver.h"

using ModalDriver::TMessageBoxRecord;

namespace {

// Last-write time in nanoseconds since the epoch; 0 when the file cannot be read.
qint64 FileTimeNs(const QString &path)
{
    struct stat st {};
    // The path is converted with QFile::encodeName so that stat receives it in the file system's
    // encoding.
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    // The seconds and nanoseconds of the modification time are combined into one count; for
    // example, 12 s and 250 ns give 12000000250.
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Sets both the access time and the modification time to ns, split back into seconds and
// nanoseconds; for example, 12000000250 gives {12, 250}. Returns whether utimensat succeeded.
bool SetFileTimeNs(const QString &path, qint64 ns)
{
    const struct timespec times[2] = {{ns / 1000000000, long(ns % 1000000000)},
                                      {ns / 1000000000, long(ns % 1000000000)}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

// Returns -1 if stat fails. A different inode for the same path shows that a different file now
// carries the name, as after a rename over it.
qint64 FileInode(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_ino) : -1;
}

// ".strings.tmp" and ".strings.bck" beside "strings.xml".
QString WorkFile(const QString &path)
{
    const QFileInfo file(path);
    // completeBaseName drops only the last suffix, so "a.b.xml" gives ".a.b.tmp".
    return file.path() + "/." + file.completeBaseName() + ".tmp";
}
QString BackupFile(const QString &path)
{
    const QFileInfo file(path);
    return file.path() + "/." + file.completeBaseName() + ".bck";
}

// Fixture whose tests each start with the window shown and active and a fresh sample project
// opened, holding the default values, three languages and a menu folder.
class SavingTest : public ::testing::Test, public TItemListDriver
{
protected:
    QString Project;

    void SetUp() override
    {
        ASSERT_TRUE(ShowActive());
        Project = WriteSample({"values", "values-de", "values-es", "values-fr", "menu"});
        Form->OpenProject(Project);
        // An empty package name means the open failed.
        ASSERT_FALSE(Form->PackageName.isEmpty());
        // The checks below are run by hand; a tick in between would ask with nobody there to answer.
        Form->TMCheckFileChanged->stop();
    }

    // Puts `text` into the translation of the file's first listed row through the in-place editor.
    QString EditFirstRow(const QString &localeCode, const QString &text)
    {
        // The row is taken from the file selected here, so the locale code decides which file is
        // edited.
        EXPECT_NE(SelectFile(localeCode), nullptr);
        QTreeWidgetItem *row = Row(0);
        EXPECT_TRUE(OpenEditor(row));
        Type(text);
        // Return commits the editor's text into the item.
        Key(Qt::Key_Return);
        // Column 1 holds the row's ID, which the tests use to find the same row or item again.
        return row->text(1);
    }

    // Rewrites the file as another program would, inside the same second as the stamp the window holds.
    // Another program (sed) rewrites the file in place; its time is then set one microsecond after the one it had,
    // inside the same second as the stamp that the window holds.
    void ChangeOnDisk(const QString &path, const QByteArray &from, const QByteArray &to)
    {
        // The time is read before sed runs, because sed -i writes a new file that carries the
        // current time.
        const qint64 before = FileTimeNs(path);
        const QByteArray bytes = TestSupport::ReadFile(path);
        // The pattern must be present, or sed would finish successfully without changing anything.
        ASSERT_TRUE(bytes.contains(from)) << path.toStdString();
        QProcess sed;
        // from and to become a sed pattern and replacement, so neither may hold "/"; the patterns
        // used here have no special meaning in a basic regular expression.
        sed.start("sed", {"-i", "s/" + QString::fromUtf8(from) + "/" + QString::fromUtf8(to) + "/", path});
        ASSERT_TRUE(sed.waitForFinished(10000));
        ASSERT_EQ(sed.exitCode(), 0);
        // Checks that sed made exactly the byte replacement that QByteArray::replace makes.
        ASSERT_EQ(TestSupport::ReadFile(path), QByteArray(bytes).replace(from, to));
        ASSERT_TRUE(SetFileTimeNs(path, before + 1000));
    }
    // Opens the editor on the German app_label, types `text` and meanwhile changes the German file on disk.
    QTreeWidgetItem *TypeIntoGermanAppLabelWhileItsFileChanges(const QString &text)
    {
        // Returns nullptr if the German file cannot be selected or the editor does not open on its
        // app_label row.
        if (!SelectFile("de") || !OpenEditor(RowOf("app_label")))
            return nullptr;
        Type(text);
        // The change lands while the editor is still open, so the next check meets text that has
        // been typed but not committed.
        ChangeOnDisk(LanguageFile("values-de"), ">\"Kalender\"<", ">\"Kalender X\"<");
        return RowOf("app_label");
    }
    QString LanguageFile(const QString &folder) const { return Project + "/res/" + folder + "/strings.xml"; }
    // The language's file node, shown or not.
    TTransResourceFileNode *FileOf(const QString &localeCode) const
    {
        // Looks the node up by locale in the tree rather than through the current selection, so it
        // also finds a file that is not shown.
        return dynamic_cast<TTransResourceFileNode *>(TGlossmillMainForm::NodeData(FileTreeNode(localeCode)));
    }
    QString DefaultFile() const { return Project + "/res/values/strings.xml"; }

    // Runs one change check with every box answered by answer and returns the boxes in the order
    // they were shown.
    QList<TMessageBoxRecord> CheckAnswering(QMessageBox::StandardButton answer)
    {
        // The answerer is declared after records so that it is destroyed first and stops writing
        // into the list before the list is returned.
        QList<TMessageBoxRecord> records;
        ModalDriver::TMessageBoxAnswerer answerer(answer, &records);
        // A question box takes the activation; getting it back runs the check, as the timer would.
        if (Form->isActiveWindow())
            Form->CheckFileChanged();
        else
            EXPECT_TRUE(Activate());
        return records;
    }
};

// ---------------------------------------------------------------------------------------------------------------
// Save

TEST_F(SavingTest, SaveReplacesTheFileThroughItsWorkAndBackupFilesThenWritesItDirectly)
{
    const QString path = LanguageFile("values-de");
    // The work file already exists right after the project is opened, before any save.
    ASSERT_TRUE(QFileInfo::exists(WorkFile(path)));
    const QByteArray original = TestSupport::ReadFile(path);
    const qint64 inode = FileInode(path);
    const QString id = EditFirstRow("de", "Gespeichert");
    // An edit alone does not write the file.
    EXPECT_EQ(TestSupport::ReadFile(path), original);
    ASSERT_TRUE(Form->SBSAve->isEnabled());
    ASSERT_TRUE(Form->SBUndo->isEnabled());

    Form->SBSAve->click();
    EXPECT_TRUE(TestSupport::ReadFile(path).contains(">Gespeichert<"));
    EXPECT_NE(FileInode(path), inode); // the work file took the language file's place
    EXPECT_FALSE(QFileInfo::exists(WorkFile(path)));
    // Neither helper file is left behind once the rename has succeeded.
    EXPECT_FALSE(QFileInfo::exists(BackupFile(path)));
    EXPECT_FALSE(Form->SBSAve->isEnabled());
    EXPECT_FALSE(Form->SBUndo->isEnabled());
    EXPECT_FALSE(Form->SBREdo->isEnabled());
    // A save empties the undo history, so Undo and Redo are disabled.
    EXPECT_FALSE(File()->CanUndo());

    const qint64 savedInode = FileInode(path);
    SelectRow(RowOf(id));
    // Marking the row as needing improvement is a second change, this time to the item's state and
    // not to its text.
    Form->NeedBetter1->trigger();
    Form->MMSave->trigger();
    // With the work file gone, the second save writes the language file in place, so the inode
    // stays the same.
    EXPECT_EQ(FileInode(path), savedInode);
    // The state is written into the file's item-states comment under the row's ID.
    EXPECT_TRUE(TestSupport::ReadFile(path).contains("Glossmill - item states storage;" + id.toUtf8() + "=3;"));
    EXPECT_FALSE(QFileInfo::exists(WorkFile(path)));
    EXPECT_FALSE(QFileInfo::exists(BackupFile(path)));
}

TEST_F(SavingTest, SaveWithoutAFileSelectedShowsNothing)
{
    EditFirstRow("de", "Offen");
    // With the root node current no file is selected, so Save has nothing to act on, while the
    // unsaved edit keeps Save All enabled.
    Form->TVProject->setCurrentItem(Form->GetRootNode());
    QList<TMessageBoxRecord> records;
    {
        ModalDriver::TMessageBoxAnswerer answerer(QMessageBox::Ok, &records);
        Form->SaveSelected();
        // The wait lets any box that is posted late still reach the answerer while it lives.
        QTest::qWait(50);
    }
    EXPECT_TRUE(records.isEmpty());
    EXPECT_TRUE(Form->SBSaveAll->isEnabled());
}

TEST_F(SavingTest, SaveAllShowsOneBoxForTheFileThatFailsAndSavesTheOthers)
{
    const QString de = LanguageFile("values-de");
    const QString es = LanguageFile("values-es");
    const QString fr = LanguageFile("values-fr");
    // Three files are edited so that a failure in the middle file can be seen not to stop the
    // other two.
    EditFirstRow("de", "Erster");
    const QString esId = EditFirstRow("es", "Segundo");
    EditFirstRow("fr", "Troisieme");
    const QByteArray esBefore = TestSupport::ReadFile(es);
    // A stale backup file stops the rename that would move the Spanish file aside.
    ASSERT_TRUE(TestSupport::WriteFile(BackupFile(es), "stale"));

    QList<TMessageBoxRecord> records;
    bool result = true;
    {
        ModalDriver::TMessageBoxAnswerer answerer(QMessageBox::Ok, &records);
        // SaveAll continues after the Spanish failure, writes the German and French files and
        // returns false.
        result = Form->SaveAll();
    }
    EXPECT_FALSE(result);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].title, QStringLiteral("Save Error"));
    EXPECT_EQ(records[0].text, QStringLiteral("Can not save file ") + es);
    EXPECT_EQ(records[0].icon, QMessageBox::Critical);
    EXPECT_EQ(records[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

    EXPECT_TRUE(TestSupport::ReadFile(de).contains(">Erster<"));
    EXPECT_TRUE(TestSupport::ReadFile(fr).contains(">Troisieme<"));
    // The failure leaves the Spanish file untouched, the stale backup as it was and the Spanish
    // work file in place.
    EXPECT_EQ(TestSupport::ReadFile(es), esBefore);
    EXPECT_EQ(TestSupport::ReadFile(BackupFile(es)), QByteArray("stale"));
    EXPECT_TRUE(QFileInfo::exists(WorkFile(es)));
    for (const QString &saved : {de, fr}) {
        EXPECT_FALSE(QFileInfo::exists(WorkFile(saved)));
        EXPECT_FALSE(QFileInfo::exists(BackupFile(saved)));
    }

    // The edit is still there to be saved once the obstacle is gone.
    TTransResourceFileNode *spanish = SelectFile("es");
    // The failed file still needs saving and keeps the edit in memory.
    EXPECT_TRUE(spanish->NeedSave());
    EXPECT_TRUE(Form->SBSaveAll->isEnabled());
    EXPECT_EQ(spanish->GetItemByID(esId)->TranslateValue(), QStringLiteral("Segundo"));
    // Once the backup is removed the second SaveAll succeeds and shows no box.
    ASSERT_TRUE(QFile::remove(BackupFile(es)));
    records.clear();
    {
        ModalDriver::TMessageBoxAnswerer answerer(QMessageBox::Ok, &records);
        EXPECT_TRUE(Form->SaveAll());
    }
    EXPECT_TRUE(records.isEmpty());
    EXPECT_TRUE(TestSupport::ReadFile(es).contains(">Segundo<"));
    EXPECT_FALSE(QFileInfo::exists(WorkFile(es)));
    EXPECT_FALSE(QFileInfo::exists(BackupFile(es)));
    EXPECT_FALSE(Form->SBSaveAll->isEnabled());
}

TEST_F(SavingTest, SaveAndSaveAllPutBackALanguageFileThatWentWhileOpen)
{
    const QString de = LanguageFile("values-de");
    const QString es = LanguageFile("values-es");
    const QString fr = LanguageFile("values-fr");
    // Lists everything in the file's folder, hidden entries included, so any work or backup file
    // left behind is counted.
    const auto leftOver = [](const QString &path) {
        return QFileInfo(path).dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    };
    // Captures ID to text for a file's items, so that the state before the files are deleted can
    // be compared after the reopen.
    const auto translations = [this](const QString &localeCode) {
        QMap<QString, QString> texts;
        for (const auto &item : FileOf(localeCode)->TransItems())
            texts.insert(item->ID, item->TranslateValue());
        return texts;
    };
    QList<TMessageBoxRecord> records;
    // One answerer covers the whole test: any box is recorded, and every check below expects none.
    ModalDriver::TMessageBoxAnswerer answerer(QMessageBox::Ok, &records);

    // Save, the first since the open: through the work file, which alone holds the file's translations now.
    EditFirstRow("de", "Erster");
    // The language file is deleted while the window still holds its content.
    ASSERT_TRUE(QFile::remove(de));
    Form->SBSAve->click();
    EXPECT_TRUE(records.isEmpty());
    EXPECT_TRUE(TestSupport::ReadFile(de).contains(">Erster<"));
    // Only strings.xml remains, so no work or backup file was left beside it.
    EXPECT_EQ(leftOver(de), QStringList{"strings.xml"});
    EXPECT_FALSE(Form->SBSAve->isEnabled());

    // Save All: a later save of the German file, whose folder went too, and the first of the Spanish one.
    EditFirstRow("de", "Zweiter");
    EditFirstRow("es", "Segundo");
    EditFirstRow("fr", "Troisieme");
    const QMap<QString, QString> german = translations("de"), spanish = translations("es");
    ASSERT_TRUE(german.values().contains("Zweiter"));
    ASSERT_TRUE(spanish.values().contains("Segundo"));
    // The whole values-de folder is deleted, so the save has to create the folder again.
    ASSERT_TRUE(QDir(QFileInfo(de).path()).removeRecursively());
    ASSERT_TRUE(QFile::remove(es));
    EXPECT_TRUE(Form->SaveAll());
    EXPECT_TRUE(records.isEmpty());
    EXPECT_TRUE(TestSupport::ReadFile(fr).contains(">Troisieme<"));
    for (const QString &path : {de, es, fr})
        EXPECT_EQ(leftOver(path), QStringList{"strings.xml"}) << path.toStdString();
    EXPECT_FALSE(Form->SBSaveAll->isEnabled());

    // Opened again, every translation is there.
    Form->OpenProject(Project);
    Form->TMCheckFileChanged->stop();
    EXPECT_TRUE(records.isEmpty());
    EXPECT_EQ(translations("de"), german);
    EXPECT_EQ(translations("es"), spanish);
}

TEST_F(SavingTest, AFolderInTheFilesPlaceFailsTheSaveAndLosesNoContent)
{
    const QString de = LanguageFile("values-de");
    EditFirstRow("de", "Erster");
    Form->SaveSelected(); // the work file is in place now; later saves write the file directly
    EditFirstRow("de", "Zweiter");
    const QByteArray saved = TestSupport::ReadFile(de);
    // The file is moved aside and a folder takes its name, so writing the file directly fails.
    ASSERT_TRUE(QFile::rename(de, de + ".moved"));
    ASSERT_TRUE(QDir().mkdir(de));

    TMessageBoxRecord record;
    ModalDriver::AnswerNextMessageBox(QMessageBox::Ok, &record);
    Form->SBSAve->click();
    EXPECT_TRUE(record.shown);
    EXPECT_EQ(record.text, QStringLiteral("Can not save file ") + de);
    EXPECT_TRUE(File()->NeedSave());
    // The moved copy still holds the last saved content, so the failed save destroyed nothing.
    EXPECT_EQ(TestSupport::ReadFile(de + ".moved"), saved);

    // Once the folder is gone and the file is back in place, the same save succeeds.
    ASSERT_TRUE(QDir().rmdir(de));
    ASSERT_TRUE(QFile::rename(de + ".moved", de));
    Form->SBSAve->click();
    EXPECT_TRUE(TestSupport::ReadFile(de).contains(">Zweiter<"));
    EXPECT_FALSE(File()->NeedSave());
}

TEST_F(SavingTest, AFileWithAStringTheDefaultLacksAsksNothingAtCloseOnceSaved)
{
    const QString de = LanguageFile("values-de");
    QByteArray bytes = TestSupport::ReadFile(de);
    // Adds a string that the default file does not have.
    ASSERT_TRUE(TestSupport::WriteFile(de, bytes.replace("</resources>", "    <string name=\"only_here\">Nur hier</string>\n</resources>")));
    Form->OpenProject(Project);
    Form->TMCheckFileChanged->stop();
    // A fresh open leaves nothing to save, even with the extra string.
    EXPECT_FALSE(Form->SBSaveAll->isEnabled());
    EditFirstRow("de", "Gespeichert");
    ASSERT_TRUE(Form->SaveAll());
    EXPECT_FALSE(Form->SBSaveAll->isEnabled());
    QList<TMessageBoxRecord> records;
    {
        ModalDriver::TMessageBoxAnswerer answerer(QMessageBox::Cancel, &records);
        // A Save File? question would have been recorded and answered Cancel, which would stop the
        // close; the empty list shows that none came.
        EXPECT_TRUE(Form->CloseProject());
    }
    EXPECT_TRUE(records.isEmpty());
}

// ---------------------------------------------------------------------------------------------------------------
// Saving over another program's change

const QString OverwriteTitle = QStringLiteral("Vorel Glossmill - Translated resource file changed");
// Compared exactly, including its "\r\n" line breaks.
const QString OverwriteText = QStringLiteral("Resource file strings.xml (de) has been changed outside of the "
                                             "Glossmill.\r\n\r\nDo you want to save your translation over these "
                                             "changes?");

struct TOverwriteCase
{
    const char *name;
    const char *shown; // the language whose file is selected when the command runs
    // Receives the window, so each case can use a button, a menu entry or a direct call.
    std::function<void(TGlossmillMainForm *)> command;
    // The answer given to every box; on Yes the German file is written over, and on No the edit is
    // kept.
    QMessageBox::StandardButton answer;
};

void PrintTo(const TOverwriteCase &c, std::ostream *os)
{
    *os << c.name;
}

class SavingOverOutsideChangeTest : public SavingTest, public ::testing::WithParamInterface<TOverwriteCase>
{
};

TEST_P(SavingOverOutsideChangeTest, AsksBeforeWritingOverItAndNoKeepsTheEdits)
{
    const TOverwriteCase &c = GetParam();
    const QString de = LanguageFile("values-de");
    const QString id = EditFirstRow("de", "Meine Arbeit");
    EditFirstRow("fr", "Mon travail");
    ASSERT_NE(SelectFile(c.shown), nullptr);
    // Taken from the tree, so it refers to the German file even when French is the one shown.
    TTransResourceFileNode *german = FileOf("de");
    // A pull brings the German file while the edit waits to be saved.
    ChangeOnDisk(de, ">\"Kalender\"<", ">\"Kalender von git\"<");

    QList<TMessageBoxRecord> records;
    {
        ModalDriver::TMessageBoxAnswerer answerer(c.answer, &records);
        c.command(Form.get());
        // Waits so that boxes posted after the command returns are still recorded.
        QTest::qWait(50);
    }
    // The overwrite question has to come first; any later box must not be a save error.
    ASSERT_GE(records.size(), 1);
    EXPECT_EQ(records[0].title, OverwriteTitle);
    EXPECT_EQ(records[0].text, OverwriteText);
    EXPECT_EQ(records[0].icon, QMessageBox::Question);
    EXPECT_EQ(records[0].buttons, QMessageBox::Yes | QMessageBox::No);
    for (const TMessageBoxRecord &r : records.mid(1))
        EXPECT_NE(r.title, QStringLiteral("Save Error"));
    // With another file shown only the one question appears; with German shown, further boxes are
    // allowed.
    if (QString::fromLatin1(c.shown) != "de")
        EXPECT_EQ(records.size(), 1);

    const QByteArray onDisk = TestSupport::ReadFile(de);
    // On Yes the edit replaces the outside change and the file no longer needs saving.
    if (c.answer == QMessageBox::Yes) {
        EXPECT_TRUE(onDisk.contains(">Meine Arbeit<"));
        EXPECT_FALSE(onDisk.contains("Kalender von git"));
        EXPECT_FALSE(german->NeedSave());
    } else {
        // On No the file keeps the outside change, while the edit stays in memory and Save All
        // stays enabled for another try.
        EXPECT_TRUE(onDisk.contains(">\"Kalender von git\"<"));
        EXPECT_FALSE(onDisk.contains("Meine Arbeit"));
        EXPECT_TRUE(german->NeedSave());
        EXPECT_EQ(german->GetItemByID(id)->TranslateValue(), QStringLiteral("Meine Arbeit"));
        EXPECT_TRUE(Form->SBSaveAll->isEnabled());
    }
    // The other files are saved whatever the answer.
    if (QString::fromLatin1(c.shown) != "de")
        EXPECT_TRUE(TestSupport::ReadFile(LanguageFile("values-fr")).contains(">Mon travail<"));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, SavingOverOutsideChangeTest,
    ::testing::Values(
        TOverwriteCase{"SaveAllButtonYes", "fr", [](TGlossmillMainForm *f) { f->SBSaveAll->click(); }, QMessageBox::Yes},
        TOverwriteCase{"SaveAllButtonNo", "fr", [](TGlossmillMainForm *f) { f->SBSaveAll->click(); }, QMessageBox::No},
        TOverwriteCase{"SaveAllMenuNo", "fr", [](TGlossmillMainForm *f) { f->MMSaveAll->trigger(); }, QMessageBox::No},
        TOverwriteCase{"SaveAllReturnsFalseOnNo", "fr",
                       [](TGlossmillMainForm *f) { EXPECT_FALSE(f->SaveAll()); }, QMessageBox::No},
        TOverwriteCase{"SaveButtonYes", "de", [](TGlossmillMainForm *f) { f->SBSAve->click(); }, QMessageBox::Yes},
        TOverwriteCase{"SaveMenuNo", "de", [](TGlossmillMainForm *f) { f->MMSave->trigger(); }, QMessageBox::No}),
    [](const ::testing::TestParamInfo<TOverwriteCase> &info) { return std::string(info.param.name); });

TEST_F(SavingTest, AChangeAlreadyKeptAtTheReloadQuestionIsWrittenOverWithoutAsking)
{
    const QString de = LanguageFile("values-de");
    EditFirstRow("de", "Meine Arbeit");
    ChangeOnDisk(de, ">\"Kalender\"<", ">\"Kalender von git\"<");
    // No to the reload question keeps the window's copy and marks the outside change as seen, so
    // the later save writes over it without asking.
    ASSERT_EQ(CheckAnswering(QMessageBox::No).size(), 1);
    QList<TMessageBoxRecord> records;
    {
        ModalDriver::TMessageBoxAnswerer answerer(QMessageBox::No, &records);
        EXPECT_TRUE(Form->SaveAll());
    }
    EXPECT_TRUE(records.isEmpty());
    EXPECT_TRUE(TestSupport::ReadFile(de).contains(">Meine Arbeit<"));
}

TEST_F(SavingTest, ClosingWithYesToSaveAndNoToWritingOverAnOutsideChangeKeepsTheWindowOpen)
{
    const QString de = LanguageFile("values-de");
    EditFirstRow("de", "Meine Arbeit");
    ASSERT_NE(SelectFile("fr"), nullptr);
    ChangeOnDisk(de, ">\"Kalender\"<", ">\"Kalender von git\"<");
    // Yes to saving before the close, then No to writing over the other program's change.
    QList<TMessageBoxRecord> records;
    {
        ModalDriver::TMessageBoxAnswerer answerer(
            [&records](const TMessageBoxRecord &) { return records.isEmpty() ? QMessageBox::Yes : QMessageBox::No; },
            &records);
        // close() returns false, so the window stays open.
        EXPECT_FALSE(Form->close());
    }
    QStringList titles;
    for (const TMessageBoxRecord &r : records)
        titles << r.title;
    // The order of the two boxes shows that the save was attempted before the overwrite question
    // stopped it.
    EXPECT_EQ(titles, QStringList({QStringLiteral("Save File?"), OverwriteTitle}));
    EXPECT_TRUE(Form->isVisible());
    ASSERT_FALSE(Form->PackageName.isEmpty());
    ASSERT_NE(FileOf("de"), nullptr);
    EXPECT_TRUE(FileOf("de")->NeedSave());
    // The German file on disk keeps the outside change, and the edit is still waiting to be saved.
    EXPECT_TRUE(TestSupport::ReadFile(de).contains("Kalender von git"));
}

// ---------------------------------------------------------------------------------------------------------------
// Outside changes

TEST_F(SavingTest, ALanguageFileChangedWithinTheSameSecondIsOfferedForReloadAndNoIsNotAskedAgain)
{
    const QString de = LanguageFile("values-de");
    ASSERT_NE(SelectFile("de"), nullptr);
    // Without a change on disk the check asks nothing.
    EXPECT_TRUE(CheckAnswering(QMessageBox::No).isEmpty());

    // The new time differs from the old one by one microsecond, yet the check notices it.
    ChangeOnDisk(de, ">\"Kalender\"<", ">\"Kalender von aussen\"<");
    QList<TMessageBoxRecord> records = CheckAnswering(QMessageBox::No);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].title, QStringLiteral("Vorel Glossmill - Translated resource file changed"));
    EXPECT_EQ(records[0].text, QStringLiteral("Resource file strings.xml (de) has been changed outside of the "
                                              "Glossmill.\r\n\r\nDo you want to reload the file?"));
    EXPECT_EQ(records[0].icon, QMessageBox::Question);
    EXPECT_EQ(records[0].buttons, QMessageBox::Yes | QMessageBox::No);
    // After the question the timer is running again, even though SetUp stopped it.
    EXPECT_TRUE(Form->TMCheckFileChanged->isActive());
    // No leaves the shown text as it was before the outside change.
    EXPECT_EQ(Cell("app_label"), QStringLiteral("\"Kalender\""));

    // A change once answered No is not asked about again.
    EXPECT_TRUE(CheckAnswering(QMessageBox::No).isEmpty());

    ChangeOnDisk(de, "von aussen", "neu geladen");
    // A further change is a new one, so it is asked about again, and this time Yes reloads it.
    records = CheckAnswering(QMessageBox::Yes);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(Cell("app_label"), QStringLiteral("\"Kalender neu geladen\""));
    // The reload creates a new work file beside the language file.
    EXPECT_TRUE(QFileInfo::exists(WorkFile(de)));
    // After the reload the window's stamp matches the file, so the next check asks nothing.
    EXPECT_TRUE(CheckAnswering(QMessageBox::No).isEmpty());

    // The reloaded file is the shown one: its edits are undoable as before.
    SelectRow(RowOf("app_label"));
    Form->FinalTrnslation1->trigger();
    EXPECT_TRUE(Form->SBUndo->isEnabled());
    Form->SBUndo->click();
    // Undo takes back only the final mark and leaves the reloaded item translated.
    EXPECT_EQ(ItemOf("app_label")->TranslateState(), tsTranslated);
}

TEST_F(SavingTest, ReloadDropsTheHistoryOfTheFreedItems)
{
    const QString de = LanguageFile("values-de");
    EditFirstRow("de", "vorher");
    // Marking a second row and undoing it leaves one step on each of the undo and redo stacks.
    SelectRow(Row(1));
    Form->FinalTrnslation1->trigger();
    Form->SBUndo->click();
    ASSERT_TRUE(File()->CanUndo() && File()->CanRedo());
    ChangeOnDisk(de, ">\"Kalender\"<", ">\"Kalender 2\"<");
    ASSERT_EQ(CheckAnswering(QMessageBox::Yes).size(), 1);
    // The reload replaces the items, and their history goes with them.
    EXPECT_FALSE(File()->CanUndo());
    EXPECT_FALSE(File()->CanRedo());
    EXPECT_FALSE(Form->SBUndo->isEnabled());
    // With empty stacks, Undo and Redo change nothing, so the reloaded text stays.
    Form->DoUndo();
    Form->DoRedo();
    EXPECT_EQ(Cell("app_label"), QStringLiteral("\"Kalender 2\""));
}

TEST_F(SavingTest, NoToTheLanguageQuestionLeavesTheInPlaceEditRunning)
{
    QTreeWidgetItem *row = TypeIntoGermanAppLabelWhileItsFileChanges("halb getippt");
    ASSERT_NE(row, nullptr);
    ASSERT_EQ(CheckAnswering(QMessageBox::No).size(), 1);
    // LItem is still the edited row, so the editor stays open and keeps the typed text.
    EXPECT_EQ(Form->LItem, row);
    EXPECT_EQ(Editor()->text(), QStringLiteral("halb getippt"));
    Key(Qt::Key_Return);
    EXPECT_EQ(ItemOf("app_label")->TranslateValue(), QStringLiteral("halb getippt"));
}

TEST_F(SavingTest, TheDefaultFileQuestionWinsAndItsNoLeavesTheEditRunningAndIsNotAskedAgain)
{
    QTreeWidgetItem *row = TypeIntoGermanAppLabelWhileItsFileChanges("weiter getippt");
    ASSERT_NE(row, nullptr);
    // Now both the default file and the German file have changed.
    ChangeOnDisk(DefaultFile(), ">Calendar<", ">Calendar X<");

    QList<TMessageBoxRecord> records = CheckAnswering(QMessageBox::No);
    ASSERT_EQ(records.size(), 1);
    // The question about the default file comes first.
    EXPECT_EQ(records[0].title, QStringLiteral("Vorel Glossmill - Base resource file changed"));
    EXPECT_EQ(records[0].text,
              QStringLiteral("Default resource file strings.xml has been changed outside of the Glossmill.\r\n\r\n"
                             "Do you want to save all translation of these file and reload project? (RECOMMENDED)."));
    EXPECT_EQ(records[0].icon, QMessageBox::Question);
    EXPECT_EQ(Form->LItem, row);
    EXPECT_EQ(Editor()->text(), QStringLiteral("weiter getippt"));

    // The default file's change is known now; the language file's is asked next.
    records = CheckAnswering(QMessageBox::No);
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].title, QStringLiteral("Vorel Glossmill - Translated resource file changed"));
    // After both changes have been answered No, the check asks nothing more.
    EXPECT_TRUE(CheckAnswering(QMessageBox::No).isEmpty());
    // The editor is still open, so Return now commits the typed text.
    Key(Qt::Key_Return);
    EXPECT_EQ(ItemOf("app_label")->TranslateValue(), QStringLiteral("weiter getippt"));
}

TEST_F(SavingTest, YesToTheDefaultQuestionSavesTheTextBeingTyped)
{
    ASSERT_NE(SelectFile("de"), nullptr);
    ASSERT_TRUE(OpenEditor(RowOf("app_label")));
    Type("Mitgespeichert");
    ChangeOnDisk(DefaultFile(), ">Calendar<", ">Calendar X<");
    // Yes saves all files, including the text still open in the editor, before the project
    // reloads.
    ASSERT_EQ(CheckAnswering(QMessageBox::Yes).size(), 1);
    EXPECT_TRUE(TestSupport::ReadFile(LanguageFile("values-de")).contains(">Mitgespeichert<"));
    ASSERT_NE(File(), nullptr);
    EXPECT_EQ(ItemOf("app_label")->TranslateValue(), QStringLiteral("Mitgespeichert"));
}

// ---------------------------------------------------------------------------------------------------------------
// The text being typed in the list's editor

TEST_F(SavingTest, SaveWhileEditingSavesTheTypedText)
{
    // Each case is one of the four ways to save, run in turn on the same row.
    const struct
    {
        const char *name;
        std::function<void(SavingTest &)> save;
    } cases[] = {
        {"Save in the menu", [](SavingTest &t) { t.Form->MMSave->trigger(); }},
        {"the Save button", [](SavingTest &t) { t.Form->SBSAve->click(); }},
        {"Save All in the menu", [](SavingTest &t) { t.Form->MMSaveAll->trigger(); }},
        {"the Save All button", [](SavingTest &t) { t.Form->SBSaveAll->click(); }},
    };
    const QString path = LanguageFile("values-de");
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(SelectFile("de"), nullptr);
        // Each case starts with nothing to save, which holds only if the case before it saved
        // successfully.
        ASSERT_FALSE(Form->SBSaveAll->isEnabled());
        ASSERT_TRUE(OpenEditor(RowOf("app_label")));
        // The number makes each case's text new, so finding it in the file proves that this case
        // wrote it.
        const QString typed = QStringLiteral("Gespeichert %1").arg(++n);
        Type(typed);
        // Typing alone makes the file one to save.
        EXPECT_TRUE(Form->SBSAve->isEnabled());
        EXPECT_TRUE(Form->MMSave->isEnabled());
        EXPECT_TRUE(Form->SBSaveAll->isEnabled());
        EXPECT_TRUE(Form->MMSaveAll->isEnabled());
        c.save(*this);
        EXPECT_TRUE(TestSupport::ReadFile(path).contains(">" + typed.toUtf8() + "<"));
        // The save closes the in-place editor and leaves no edited row.
        EXPECT_EQ(Form->LItem, nullptr);
        EXPECT_FALSE(File()->NeedSave());
        EXPECT_FALSE(Form->SBSAve->isEnabled());
    }
}

TEST_F(SavingTest, EscAfterTypingLeavesNothingToSave)
{
    ASSERT_NE(SelectFile("de"), nullptr);
    ASSERT_TRUE(OpenEditor(RowOf("app_label")));
    Type("verworfen");
    ASSERT_TRUE(Form->SBSaveAll->isEnabled());
    // Escape drops the typed text, and with it the only reason to save.
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Form->SBSAve->isEnabled());
    EXPECT_FALSE(Form->SBSaveAll->isEnabled());
}

TEST_F(SavingTest, ClosingWhileEditingAsksAboutTheTypedText)
{
    const struct
    {
        const char *name;
        std::function<void(SavingTest &)> close;
        QMessageBox::StandardButton answer;
        bool saved;
    } cases[] = {
        {"Close project, Cancel", [](SavingTest &t) { t.Form->MMCloseProject->trigger(); }, QMessageBox::Cancel, false},
        {"Close project, Yes", [](SavingTest &t) { t.Form->MMCloseProject->trigger(); }, QMessageBox::Yes, true},
        {"another project opened, Yes", [](SavingTest &t) { t.Form->OpenProject(t.Form->GetProjectDir()); }, QMessageBox::Yes, true},
        {"the window closed, Cancel", [](SavingTest &t) { t.Form->close(); }, QMessageBox::Cancel, false},
        {"the window closed, Yes", [](SavingTest &t) { t.Form->close(); }, QMessageBox::Yes, true},
    };
    const QString path = LanguageFile("values-de");
    int n = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A case answered Yes closes the project, so the next case opens it again.
        if (Form->PackageName.isEmpty())
            Form->OpenProject(Project);
        // Opening starts the check timer, so it is stopped again for every case.
        Form->TMCheckFileChanged->stop();
        ASSERT_NE(SelectFile("de"), nullptr);
        ASSERT_TRUE(OpenEditor(RowOf("app_label")));
        const QString typed = QStringLiteral("Beim Schliessen %1").arg(++n);
        Type(typed);
        QList<TMessageBoxRecord> records;
        {
            ModalDriver::TMessageBoxAnswerer answerer(c.answer, &records);
            c.close(*this);
        }
        EXPECT_EQ(records.size(), 1);
        EXPECT_TRUE(!records.isEmpty() && records[0].title == QStringLiteral("Save File?"));
        EXPECT_EQ(TestSupport::ReadFile(path).contains(">" + typed.toUtf8() + "<"), c.saved);
        if (!c.saved) {
            // Kept open, with the text stored in its item.
            ASSERT_FALSE(Form->PackageName.isEmpty());
            // After Cancel the typed text has been stored in the item even though the editor has
            // closed.
            EXPECT_EQ(ItemOf("app_label")->TranslateValue(), typed);
            EXPECT_TRUE(Form->SBSaveAll->isEnabled());
            // No discards the edit, so CloseProject closes without saving and the next case starts
            // clean.
            ModalDriver::TMessageBoxAnswerer discard(QMessageBox::No, nullptr);
            ASSERT_TRUE(Form->CloseProject());
        }
    }
}

TEST_F(SavingTest, YesToTheDefaultQuestionSavesAllAndReopensOnTheSameFile)
{
    // An unsaved French edit shows that Yes saves every file, not only the one shown.
    const QString id = EditFirstRow("fr", "Sauvegarde");
    ASSERT_NE(SelectFile("de"), nullptr);
    ChangeOnDisk(DefaultFile(), ">Calendar<", ">Calendar X<");
    ASSERT_EQ(CheckAnswering(QMessageBox::Yes).size(), 1);
    ASSERT_NE(File(), nullptr);
    EXPECT_EQ(File()->LocaleDesc.LocaleCode, QStringLiteral("de"));
    EXPECT_EQ(File()->ResourceFileName, LanguageFile("values-de"));
    // The new base value shows that the project was reloaded with the changed default file.
    EXPECT_EQ(ItemOf("app_label")->FBaseValue, QStringLiteral("Calendar X"));
    EXPECT_TRUE(TestSupport::ReadFile(LanguageFile("values-fr")).contains(">Sauvegarde<"));
    // The reopen leaves the timer running and the new stamps held, so the next check asks nothing.
    EXPECT_TRUE(Form->TMCheckFileChanged->isActive());
    EXPECT_TRUE(CheckAnswering(QMessageBox::No).isEmpty());
}

TEST_F(SavingTest, YesToTheDefaultQuestionReopensOnTheSameRegionNotAnotherOfItsLanguage)
{
    const struct
    {
        const char *shown;
        QStringList others; // languages of the same code, earlier in the tree
    } cases[] = {
        {"values-en-rGB", {"values-en-rAU"}},
        {"values-en-rGB", {"values-en"}},
        {"values-pt-rBR", {"values-pt", "values-pt-rAO"}},
        {"values-az-r_#Latn", {"values-az", "values-az-r_#Cyrl"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.shown);
        // Any folder that is missing becomes a copy of the German folder.
        for (const QString &folder : c.others + QStringList{c.shown})
            if (!QFileInfo::exists(LanguageFile(folder)))
                ASSERT_TRUE(TestSupport::CopyTree(Project + "/res/values-de", Project + "/res/" + folder));
        Form->OpenProject(Project);
        Form->TMCheckFileChanged->stop();
        QTreeWidgetItem *shown = nullptr;
        // The node is found by its values folder name, because several nodes share the language
        // code.
        for (QTreeWidgetItemIterator it(Form->TVProject); *it && !shown; ++it) {
            auto *file = dynamic_cast<TTransResourceFileNode *>(TGlossmillMainForm::NodeData(*it));
            if (file && file->LocaleDesc.ValuesFolderName == QString::fromLatin1(c.shown))
                shown = *it;
        }
        ASSERT_NE(shown, nullptr);
        Form->TVProject->setCurrentItem(shown);

        // The pattern has no closing "<", so it still matches after an earlier case has added "+"
        // to the text.
        ChangeOnDisk(DefaultFile(), ">Calendar", ">Calendar+");
        ASSERT_EQ(CheckAnswering(QMessageBox::Yes).size(), 1);
        ASSERT_NE(File(), nullptr);
        // The reopened selection is the same region's file and not the earlier node of the same
        // code.
        EXPECT_EQ(File()->ResourceFileName, LanguageFile(c.shown));
        EXPECT_EQ(File()->LocaleDesc.ValuesFolderName, QString::fromLatin1(c.shown));
        Form->TMCheckFileChanged->stop();
    }
}

TEST_F(SavingTest, WhenSavingFailsBeforeTheReopenTheProjectStaysAndTheQuestionComesAgain)
{
    EditFirstRow("fr", "Sauvegarde");
    // A stale backup makes the French save fail.
    ASSERT_TRUE(TestSupport::WriteFile(BackupFile(LanguageFile("values-fr")), "stale"));
    ASSERT_NE(SelectFile("de"), nullptr);
    TTransResourceFileNode *german = File();
    ChangeOnDisk(DefaultFile(), ">Calendar<", ">Calendar X<");
    const QList<TMessageBoxRecord> records = CheckAnswering(QMessageBox::Yes);
    // Two boxes appear: the question first, then the save error.
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[1].title, QStringLiteral("Save Error"));
    // The same German node is still current, so the project was not reopened.
    EXPECT_EQ(File(), german);
    // The question comes again, because the change has not been taken in.
    EXPECT_EQ(CheckAnswering(QMessageBox::No).size(), 1);
}

TEST_F(SavingTest, TheActivationAsTheEditWindowClosesLeavesTheCheckToLater)
{
    ASSERT_NE(SelectFile("de"), nullptr);
    SelectRow(RowOf("app_label"));
    ChangeOnDisk(LanguageFile("values-de"), ">\"Kalender\"<", ">\"Kalender Y\"<");
    QList<TMessageBoxRecord> records;
    ModalDriver::TMessageBoxAnswerer answerer(QMessageBox::Yes, &records);
    // The edit dialog is modal, so this handler fills it in and closes it while the click below is
    // still waiting.
    ModalDriver::AnswerNextModal([&](QWidget *w) {
        auto *dialog = qobject_cast<TFEditTranslation *>(w);
        if (!dialog) {
            w->close();
            return;
        }
        dialog->RE->setPlainText(QStringLiteral("Im Fenster"));
        dialog->BitBtn1->click();
        // The main window gets the activation back before the dialog's loop has returned.
        Form->FormActivate();
    });
    Form->SBEditInWindow->click();
    // The activation that arrives while the dialog closes runs no check.
    EXPECT_TRUE(records.isEmpty());
    EXPECT_EQ(ItemOf("app_label")->TranslateValue(), QStringLiteral("Im Fenster"));
    // The dialog's text reaches both the item and the list cell.
    EXPECT_EQ(Cell("app_label"), QStringLiteral("Im Fenster"));

    // The next check asks; Yes reloads what the other program wrote.
    if (!Form->isActiveWindow())
        ASSERT_TRUE(Activate());
    // The check is run by hand here, because the timer stays stopped.
    Form->CheckFileChanged();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(Cell("app_label"), QStringLiteral("\"Kalender Y\""));
}

TEST_F(SavingTest, TheTimerRunsTheCheckOnlyWhileTheWindowIsActive)
{
    ASSERT_NE(SelectFile("de"), nullptr);
    // The timer now runs every 50 ms.
    Form->TMCheckFileChanged->start(50);
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ChangeOnDisk(LanguageFile("values-de"), ">\"Kalender\"<", ">\"Kalender T\"<");

    QList<TMessageBoxRecord> records;
    ModalDriver::TMessageBoxAnswerer answerer(QMessageBox::No, &records);
    // While another window is active, 300 ms of timer ticks ask nothing.
    QTest::qWait(300);
    EXPECT_TRUE(records.isEmpty());
    other.close();
    ASSERT_TRUE(Activate());
    // Once the window is active again a tick asks, and a further 300 ms shows that it asks only
    // once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !records.isEmpty(); }, 5000));
    QTest::qWait(300);
    EXPECT_EQ(records.size(), 1);
}

// ---------------------------------------------------------------------------------------------------------------
// A project the user may only read

TEST(ReadOnlyProject, OpensEveryFileAndOnlyASaveFailsWithTheSaveError)
{
    // The variable is set only in the child process that runs as nobody; that run does the checks,
    // and the parent run prepares the project.
    const QString asNobody = qEnvironmentVariable("GLOSSMILL_READONLY_PROJECT");
    if (!asNobody.isEmpty()) {
        // Root ignores file permissions, so the child must not run as root or the save could
        // succeed.
        ASSERT_NE(::geteuid(), 0u);
        TItemListDriver d;
        ASSERT_TRUE(d.ShowActive());
        QList<TMessageBoxRecord> boxes;
        {
            ModalDriver::TMessageBoxAnswerer answerer(QMessageBox::Ok, &boxes);
            d.Form->OpenProject(asNobody);
        }
        // Any box during the open is a failure, because a project that may only be read must still
        // open silently.
        for (const TMessageBoxRecord &b : boxes)
            ADD_FAILURE() << b.title.toStdString() << ": " << b.text.toStdString();
        ASSERT_FALSE(d.Form->PackageName.isEmpty());
        d.Form->TMCheckFileChanged->stop();
        for (const char *code : {"de", "fr"})
            EXPECT_NE(d.FileTreeNode(code), nullptr) << code;

        const QString de = asNobody + "/res/values-de/strings.xml";
        const QByteArray before = TestSupport::ReadFile(de);
        ASSERT_NE(d.SelectFile("de"), nullptr);
        EXPECT_FALSE(d.Form->SBSaveAll->isEnabled());
        ASSERT_TRUE(d.OpenEditor(d.Row(0)));
        d.Type(QStringLiteral("Neu"));
        d.Key(Qt::Key_Return);
        boxes.clear();
        {
            ModalDriver::TMessageBoxAnswerer answerer(QMessageBox::Ok, &boxes);
            d.Form->SBSAve->click();
        }
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0].title, QStringLiteral("Save Error"));
        EXPECT_EQ(boxes[0].text, QStringLiteral("Can not save file ") + de);
        // The failed save leaves the file unchanged and the edit still pending.
        EXPECT_EQ(TestSupport::ReadFile(de), before);
        EXPECT_TRUE(d.File()->NeedSave());
        // No to the Save File? question lets the project close without another save attempt.
        ModalDriver::TMessageBoxAnswerer discard(QMessageBox::No, nullptr);
        EXPECT_TRUE(d.Form->CloseProject());
        return;
    }
    if (::geteuid() != 0)
        GTEST_SKIP() << "runs as the user nobody, which only root can switch to";
    QTemporaryDir dir;
    const QString project = dir.path() + "/sample";
    ASSERT_TRUE(SampleProject::Write(project, {"values", "values-de", "values-fr"}));
    // Making the folder readable to all lets nobody read the project without being able to write
    // it.
    ASSERT_TRUE(TestSupport::MakeReadableToAll(dir.path()));
    const QStringList before = QDir(project + "/res/values-de").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // Runs this test again in a child process as nobody, with the variable pointing at the
    // project; the child's exit code is its result.
    const int code = TestSupport::RunCurrentTestAsNobody("GLOSSMILL_READONLY_PROJECT", project);
    if (code == 126 || code == 127)
        GTEST_SKIP() << "the user nobody may not run this test program where it lies";
    EXPECT_EQ(code, 0);
    // The failed save added no work or backup file to the German folder.
    EXPECT_EQ(QDir(project + "/res/values-de").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
}

// ---------------------------------------------------------------------------------------------------------------
// Whole project round trip

struct TItemRecord
{
    QString value;
    // The state the item is expected to have after the reopen.
    tTransState state;
};
using TFileRecord = QMap<QString, TItemRecord>;

// Edits every language file of the project through the window, saves all, reopens and compares.
void EveryLanguageFileSavedAfterEditsReopensWithEditsMarksAndUntouchedTexts(TItemListDriver &d, const QString &project)
{
    // The window must be shown and active before it opens the project.
    ASSERT_TRUE(d.ShowActive());
    d.Form->OpenProject(project);
    ASSERT_FALSE(d.Form->PackageName.isEmpty());

    QList<QTreeWidgetItem *> fileNodes;
    for (QTreeWidgetItemIterator it(d.Form->TVProject); *it; ++it)
        if (dynamic_cast<TTransResourceFileNode *>(TGlossmillMainForm::NodeData(*it)))
            fileNodes << *it;
    // The sample has to give more than 50 file nodes for the test to cover many languages.
    ASSERT_GT(fileNodes.size(), 50);

    QMap<QString, TFileRecord> expected;
    int n = 0;
    for (QTreeWidgetItem *node : fileNodes) {
        d.Form->TVProject->setCurrentItem(node);
        TTransResourceFileNode *file = d.File();
        // Rows 0, 2, 4 and 6 are used, so each file needs more than six rows.
        ASSERT_GT(d.RowCount(), 6) << file->ResourceFileName.toStdString();
        ++n;
        // A few edits of each kind, spread over the list.
        if (n % 10 == 1) {
            ASSERT_TRUE(d.OpenEditor(d.Row(0)));
            d.Type(QStringLiteral("Übersetzt & <geprüft> %1").arg(n));
            d.Key(Qt::Key_Return);
        } else {
            d.SelectRow(d.Row(0));
            QGuiApplication::clipboard()->setText(QStringLiteral("Eingefügt \"%1\" – ok").arg(n));
            d.Form->BAcceptFromGoogleClick();
        }
        // Rows 2, 4 and 6 get one of each of the three marks.
        d.SelectRow(d.Row(2));
        d.Form->FinalTrnslation1->trigger();
        d.SelectRow(d.Row(4));
        d.Form->NeedBetter1->trigger();
        d.SelectRow(d.Row(6));
        d.Form->Donottranslate1->trigger();

        // A menu item left untranslated keeps the default's title in the file, which reads back as a text to better.
        const bool menu = dynamic_cast<TTransResourceFileNode_Menu *>(file) != nullptr;
        TFileRecord record;
        for (const auto &item : file->TransItems()) {
            // Items without default text are skipped, and for a repeated ID the first item wins.
            if (item->FBaseValue.isEmpty() || record.contains(item->ID))
                continue;
            const bool untranslated = item->TranslateState() == tsDontTranslate || item->TranslateState() == tsBaseNotPresent;
            if (menu && untranslated && item->TranslateValue().isEmpty())
                record.insert(item->ID, {item->FBaseValue, tsNeedBetter});
            else
                record.insert(item->ID, {item->TranslateValue(), item->TranslateState()});
        }
        // The record is keyed by file path, the same key the reopened nodes are matched by.
        expected.insert(file->ResourceFileName, record);
    }

    QList<TMessageBoxRecord> boxes;
    {
        // Every question is answered No, and every box recorded here is reported as a failure.
        ModalDriver::TMessageBoxAnswerer answerer(QMessageBox::No, &boxes);
        EXPECT_TRUE(d.Form->SaveAll());
        d.Form->CloseProject();
    }
    for (const TMessageBoxRecord &b : boxes)
        ADD_FAILURE() << b.title.toStdString() << ": " << b.text.toStdString();
    d.Form->OpenProject(project);
    ASSERT_FALSE(d.Form->PackageName.isEmpty());

    int files = 0;
    for (QTreeWidgetItemIterator it(d.Form->TVProject); *it; ++it) {
        auto *file = dynamic_cast<TTransResourceFileNode *>(TGlossmillMainForm::NodeData(*it));
        if (!file)
            continue;
        ++files;
        SCOPED_TRACE(file->ResourceFileName.toStdString());
        // Every reopened file must be one of those edited before.
        ASSERT_TRUE(expected.contains(file->ResourceFileName));
        const TFileRecord &record = expected[file->ResourceFileName];
        int compared = 0;
        for (auto at = record.begin(); at != record.end(); ++at) {
            const TTranslateItem *item = file->GetItemByID(at.key());
            ASSERT_NE(item, nullptr) << at.key().toStdString();
            EXPECT_EQ(item->TranslateValue(), at.value().value) << at.key().toStdString();
            EXPECT_EQ(item->TranslateState(), at.value().state) << at.key().toStdString();
            ++compared;
        }
        // At least seven items per file were compared, so an empty record cannot pass.
        EXPECT_GT(compared, 6);
    }
    // The reopen shows as many file nodes as before.
    EXPECT_EQ(files, fileNodes.size());
}

TEST(SavingRoundTrip, EveryLanguageFileSavedAfterEditsReopensWithEditsMarksAndUntouchedTexts)
{
    TItemListDriver d;
    EveryLanguageFileSavedAfterEditsReopensWithEditsMarksAndUntouchedTexts(d, d.WriteSample());
}

TEST(CorpusSavingRoundTrip, EveryLanguageFileOfARealProjectSavedAfterEditsReopensWithEditsMarksAndUntouchedTexts)
{
    GLOSSMILL_REQUIRE_CORPUS();
    TItemListDriver d;
    const QString project = d.Work.path() + "/etar";
    // The project is copied into the work folder so that the edits do not touch the corpus.
    ASSERT_TRUE(TestSupport::CopyTree(TestSupport::CorpusDir() + "/etar", project));
    EveryLanguageFileSavedAfterEditsReopensWithEditsMarksAndUntouchedTexts(d, project);
}

} // namespace
