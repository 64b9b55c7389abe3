/*
 * Tests the list of recently opened project folders. OpenProject records each folder in the
 * "reopen" section of the settings file as item0 to item9, newest first, and the window shows the
 * list as the MMReopen menu, one action per entry with the folder as its tooltip, and on the five
 * LBREcent labels. Each test holds a TTestHome and a temporary work folder for its projects.
 * Stored, MenuHints and Labels read these three views back so that each test can compare them
 * against one expected list.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QTest>

#include "Glossmill_MainForm.h"
#include "Glossmill_Misc.h"
#include "ModalDriver.h"
#include "TIniFile.h"
#include "TSelectDirectory.h"
#include "TestSupport.h"
#include "WorkbenchTestHome.h"

namespace {

class RecentTest : public ::testing::Test
{
protected:
    TTestHome Home;
    QTemporaryDir Work;

    // A project folder with a manifest and nothing else; returns it as GetProjectDir gives it.
    QString Project(const QString &name)
    {
        // The manifest's package name is derived from the folder name, so opening "p" yields
        // "com.example.p", which the tests check.
        const QString folder = Work.path() + "/" + name;
        EXPECT_TRUE(TestSupport::WriteFile(folder + "/AndroidManifest.xml", "<manifest package=\"com.example." +
                                                                                  name.toLatin1() + "\"/>"));
        // The trailing slash gives the form in which the folder appears in the settings file, in
        // the menu hints and on the labels.
        return folder + "/";
    }
    static QStringList Stored()
    {
        const TIniFile ini(GetIniFileName());
        QStringList values;
        // Reads all ten slots, with missing keys read as empty strings, then trims the empty ones
        // off the end. Gaps in the middle stay as empty entries, so the list still shows them.
        for (int n = 0; n <= 9; ++n)
            values << ini.ReadString("reopen", QStringLiteral("item%1").arg(n), QString());
        while (!values.isEmpty() && values.last().isEmpty())
            values.removeLast();
        return values;
    }
    static QStringList MenuHints(const TGlossmillMainForm &form)
    {
        QStringList hints;
        for (QAction *a : form.MMReopen->actions())
            hints << a->toolTip();
        return hints;
    }
    static QStringList Labels(const TGlossmillMainForm &form)
    {
        QStringList texts;
        // The labels are listed in screen order; a label with no entry has empty text.
        for (QLabel *l : {form.LBREcent0, form.LBREcent1, form.LBREcent2, form.LBREcent3, form.LBREcent4})
            texts << l->text();
        return texts;
    }
};

TEST_F(RecentTest, NoSettingsFileGivesAnEmptyList)
{
    TGlossmillMainForm form;
    EXPECT_TRUE(form.MMReopen->actions().isEmpty());
    EXPECT_EQ(Labels(form), QStringList(5, QString()));
}

TEST_F(RecentTest, NewestFirstWithoutDuplicates)
{
    const QString p = Project("p"), q = Project("q"), r = Project("r");
    TGlossmillMainForm form;
    for (const QString &f : {p, q, r})
        form.OpenProject(f);
    // Three opens give the newest-first order r, q, p in all three views.
    EXPECT_EQ(Stored(), (QStringList{r, q, p}));
    EXPECT_EQ(MenuHints(form), (QStringList{r, q, p}));
    // With only three folders listed, the last two labels stay empty.
    EXPECT_EQ(Labels(form), (QStringList{r, q, p, "", ""}));
    EXPECT_EQ(form.LBREcent1->toolTip(), q);

    // Reopening a folder that is already listed leaves the settings file byte for byte unchanged,
    // so p is not moved to the top.
    const QByteArray before = TestSupport::ReadFile(GetIniFileName());
    form.OpenProject(p);
    EXPECT_EQ(TestSupport::ReadFile(GetIniFileName()), before) << "a listed folder keeps its place";
    EXPECT_EQ(form.PackageName, QStringLiteral("com.example.p"));
}

TEST_F(RecentTest, StoredFolderWithoutSlashOrInOtherCaseIsTheSame)
{
    const QString p = Project("Proj");
    QString stored = p;
    // The stored entry has no trailing slash, and UpperCaseAZ changes the letters a to z to upper
    // case. OpenProject still takes it as the folder being opened and adds no second entry.
    stored.chop(1);
    stored = UpperCaseAZ(stored);
    ASSERT_TRUE(TestSupport::WriteFile(GetIniFileName(), "[GENERAL]\nDefaultLocaleCode=de\n\n[reopen]\nitem0=" +
                                                             stored.toUtf8() + "\nitem1=/elsewhere/\n"));
    TGlossmillMainForm form;
    form.OpenProject(p);
    EXPECT_EQ(Stored(), (QStringList{stored, "/elsewhere/"}));
    // The GENERAL section survives the handling of the reopen section.
    EXPECT_EQ(TIniFile(GetIniFileName()).ReadString("GENERAL", "DefaultLocaleCode", ""), QStringLiteral("de"));
}

TEST_F(RecentTest, TenKeptTheOldestDropped)
{
    TGlossmillMainForm form;
    QStringList opened;
    for (int i = 0; i < 11; ++i) {
        // Prepending keeps opened in newest-first order; eleven opens push p0, the first folder,
        // past the tenth place.
        opened.prepend(Project(QStringLiteral("p%1").arg(i)));
        form.OpenProject(opened.first());
    }
    // Ten entries are kept in the settings file and in the menu, and only the five newest go on
    // the labels.
    EXPECT_EQ(Stored(), opened.mid(0, 10));
    EXPECT_EQ(MenuHints(form), opened.mid(0, 10));
    EXPECT_EQ(Labels(form), opened.mid(0, 5));
}

TEST_F(RecentTest, GapsAreSkippedAndLabelsCloseThem)
{
    ASSERT_TRUE(TestSupport::WriteFile(GetIniFileName(),
                                       "[reopen]\nitem1=/one/\nitem3=/three/\nitem5=\nitem7=/seven/\n"));
    TGlossmillMainForm form;
    EXPECT_EQ(MenuHints(form), (QStringList{"/one/", "/three/", "/seven/"}));
    // The menu lists all three entries. The labels list /one/ and /three/ packed to the front but
    // not /seven/, which is stored in item7.
    EXPECT_EQ(Labels(form), (QStringList{"/one/", "/three/", "", "", ""}));
}

TEST_F(RecentTest, ChoosingAnEntryOpensItWithoutTheDialog)
{
    const QString p = Project("p"), q = Project("q");
    TGlossmillMainForm form;
    form.OpenProject(p);
    form.OpenProject(q);
    bool dialog = false;
    // The runner replaces showing the folder dialog: it records the call and returns false, so no
    // folder is chosen through it.
    form.JvSelectDirectoryProject->Runner = [&](TSelectDirectory &) { return dialog = true, false; };

    // Entry 1 is p, because q was opened last.
    form.MMReopen->actions().at(1)->trigger();
    EXPECT_EQ(form.PackageName, QStringLiteral("com.example.p"));
    // Label 0 still holds q: triggering p from the menu did not move p up the list.
    QTest::mouseClick(form.LBREcent0, Qt::LeftButton);
    EXPECT_EQ(form.PackageName, QStringLiteral("com.example.q"));
    EXPECT_FALSE(dialog);
    // A label without an entry has an empty hint: the folder dialog comes.
    QTest::mouseClick(form.LBREcent4, Qt::LeftButton);
    EXPECT_TRUE(dialog);
}

TEST_F(RecentTest, AmpersandInAFolderIsShownNotTakenAsAccelerator)
{
    const QString p = Project("R&D");
    TGlossmillMainForm form;
    form.OpenProject(p);
    ASSERT_EQ(form.MMReopen->actions().size(), 1);
    EXPECT_EQ(form.MMReopen->actions().at(0)->toolTip(), p);
    // In a menu text a single "&" marks a shortcut letter, so it is doubled to be shown; the
    // tooltip keeps the plain path.
    EXPECT_EQ(form.MMReopen->actions().at(0)->text(), QString(p).replace("&", "&&"));
    form.CloseProject();
    // The project is closed first, so the trigger has to open the folder from the entry's path for
    // the package name to come back.
    form.MMReopen->actions().at(0)->trigger();
    EXPECT_EQ(form.PackageName, QStringLiteral("com.example.R&D"));
}

TEST(RecentWithoutSettingsFolder, OpeningStillSucceedsSilentlyWhenTheFolderCannotBeMade)
{
    TTestHome home(false);
    // A plain file placed at the settings folder's path blocks creating that folder.
    ASSERT_TRUE(TestSupport::WriteFile(TTestHome::GlossmillFolder(), "not a folder"));
    QTemporaryDir work;
    ASSERT_TRUE(TestSupport::WriteFile(work.path() + "/AndroidManifest.xml", "<manifest package=\"com.x\"/>"));
    TGlossmillMainForm form;
    QList<ModalDriver::TMessageBoxRecord> boxes;
    {
        // The answerer lives only for this scope and records every box that appears while the
        // project opens.
        ModalDriver::TMessageBoxAnswerer answerer(QMessageBox::Ok, &boxes);
        form.OpenProject(work.path());
    }
    EXPECT_EQ(form.PackageName, QStringLiteral("com.x"));
    // The failure to store the list raises no box, the menu stays empty and no settings file is
    // written.
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_TRUE(form.MMReopen->actions().isEmpty());
    EXPECT_FALSE(QFile::exists(GetIniFileName()));
}

} // namespace
