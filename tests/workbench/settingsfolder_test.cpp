#include <gtest/gtest.h>

#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>

#include <functional>

#include "Glossmill_MainForm.h"
#include "Glossmill_Misc.h"
#include "Glossmill_OptionsDialog.h"
#include "ModalDriver.h"
#include "TIniFile.h"
#include "TestSupport.h"
#include "WorkbenchTestHome.h"

using ModalDriver::TMessageBoxRecord;

// The program's own files (settings, recent projects, notepad) live in "glossmill" under the documents folder, which
// nothing but the program makes: the first write into it makes it, with the documents folder where that is missing.
namespace {

struct TWriterCase
{
    const char *name;
    // Writes the program's own file as the user's command does.
    std::function<void(const QString &workFolder)> write;
    // The file written and a text it must hold afterwards.
    std::function<QString()> file;
    const char *written;
    // The box shown when the folder cannot be made, empty when the failure is silent.
    const char *boxWhenBlocked;
};

void AcceptOptions(const QString &)
{
    QLineEdit mainLocaleBox;
    TFRMOptions options(nullptr, &mainLocaleBox);
    options.EDDefaultLocaleCode->setText("pl");
    options.BitBtn1->click();
}

void OpenAProject(const QString &workFolder)
{
    const QString project = workFolder + "/project";
    ASSERT_TRUE(TestSupport::WriteFile(project + "/AndroidManifest.xml", "<manifest package=\"com.example.x\"/>"));
    TGlossmillMainForm form;
    form.OpenProject(project);
    EXPECT_EQ(form.PackageName, "com.example.x") << "opening never fails for the recent list";
}

void CloseWithNotes(const QString &)
{
    TGlossmillMainForm form;
    form.RENotepad->setPlainText("Ask about plurals");
    form.close();
}

const TWriterCase Writers[] = {
    {"the options, accepted with OK", AcceptOptions, GetIniFileName, "DefaultLocaleCode=pl",
     "Unable to write to "},
    {"the recent projects, at an open", OpenAProject, GetIniFileName, "[reopen]", ""},
    {"the notepad, at the close", CloseWithNotes, GetNotepadFileName, "Ask about plurals", "Can not save notepad"},
};

TEST(SettingsFolder, TheFirstWriteIntoAMissingFolderMakesItAndAsksNothing)
{
    for (const TWriterCase &c : Writers) {
        SCOPED_TRACE(c.name);
        TTestHome home(false);
        QTemporaryDir work;
        ASSERT_FALSE(QFileInfo::exists(GetCommonDocumentsFolder())) << "the documents folder is missing too";
        QList<TMessageBoxRecord> boxes;
        {
            ModalDriver::TMessageBoxAnswerer answerer(QMessageBox::Yes, &boxes);
            c.write(work.path());
        }
        EXPECT_TRUE(boxes.isEmpty()) << boxes.value(0).text.toStdString();
        EXPECT_TRUE(QFileInfo(TTestHome::GlossmillFolder()).isDir());
        const QByteArray bytes = TestSupport::ReadFile(c.file());
        EXPECT_TRUE(bytes.contains(c.written)) << bytes.toStdString();
    }
}

TEST(SettingsFolder, AFileInTheFoldersPlaceFailsTheWriteAsAMissingFolderDidAndIsLeftAlone)
{
    for (const TWriterCase &c : Writers) {
        SCOPED_TRACE(c.name);
        TTestHome home(false);
        QTemporaryDir work;
        ASSERT_TRUE(TestSupport::WriteFile(TTestHome::GlossmillFolder(), "not a folder"));
        QList<TMessageBoxRecord> boxes;
        {
            // Yes to the notepad's question lets the window close.
            ModalDriver::TMessageBoxAnswerer answerer(QMessageBox::Yes, &boxes);
            c.write(work.path());
        }
        const QString expected = QString::fromLatin1(c.boxWhenBlocked);
        ASSERT_EQ(boxes.size(), expected.isEmpty() ? 0 : 1);
        if (!expected.isEmpty())
            EXPECT_TRUE(boxes[0].text.startsWith(expected)) << boxes[0].text.toStdString();
        EXPECT_EQ(TestSupport::ReadFile(TTestHome::GlossmillFolder()), "not a folder");
    }
}

TEST(SettingsFolder, StartingAndClosingWithNothingToWriteMakesNoFolder)
{
    TTestHome home(false);
    {
        // The windows that read the settings at start, as the program makes them.
        TGlossmillMainForm form;
        TFRMOptions options(&form, form.EDDefaultLocaleCode);
        EXPECT_EQ(options.GetLocCode(), "en");
        EXPECT_TRUE(form.close());
    }
    EXPECT_FALSE(QFileInfo::exists(TTestHome::GlossmillFolder()));
}

} // namespace
