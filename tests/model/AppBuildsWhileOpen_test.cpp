// The app's build while its project is open in Glossmill, and after: every values and menu folder that aapt2 compiles
// before the open compiles while the project is open with an edit in every language, and after Save All and the close.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "ProjectOpening.h"
#include "SampleProject.h"
#include "TestSupport.h"

namespace {

// The folders of res that hold values or menu files.
QStringList ResourceFolders(const QString &Res)
{
    QStringList folders;
    for (const QString &name : QDir(Res).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        if (name == "values" || name == "menu" || name.startsWith("values-") || name.startsWith("menu-"))
            folders << name;
    return folders;
}

// What "aapt2 compile --dir" says of a res folder holding this one folder as it stands (every file of it, those whose
// name starts with "." among them, as Gradle hands them over); empty when it compiles.
QString CompileRefusal(const QString &Res, const QString &Folder)
{
    QTemporaryDir scratch;
    if (!TestSupport::CopyTree(Res + "/" + Folder, scratch.path() + "/res/" + Folder))
        return "cannot copy " + Folder;
    QProcess aapt2;
    aapt2.setProcessChannelMode(QProcess::MergedChannels);
    aapt2.start("aapt2", {"compile", "--dir", scratch.path() + "/res", "-o", scratch.path() + "/out.zip"});
    if (!aapt2.waitForFinished(120000))
        return "aapt2 did not finish";
    const QString output = QString::fromLocal8Bit(aapt2.readAll());
    return aapt2.exitStatus() == QProcess::NormalExit && aapt2.exitCode() == 0 ? QString() : output.left(600);
}

// A different text for one item of every language file that has one to edit, as a translator types it.
int EditEveryLanguage(TOpenedProject &Project)
{
    int edited = 0;
    for (TOpenedProject::TLanguageFile &file : Project.LanguageFiles) {
        if (!file.File.Parsed)
            continue;
        TTransResourceFileNode &node = *file.File.Node;
        node.EnableDisablUndoMode(true);
        for (const auto &item : node.TransItems())
            if (!item->FBaseValue.isEmpty() && item->FTranslateState != tsDontTranslate) {
                item->setTranslateValue(item->TranslateValue() + " (Glossmill)");
                if (item->UndoAffected()) {
                    item->ResetUndoFlag();
                    node.AddToUndoList(item.get());
                }
                ++edited;
                break;
            }
    }
    return edited;
}

void AppBuildsWhileOpenAndAfter(const QString &Source, int LeastFolders)
{
    if (QStandardPaths::findExecutable("aapt2").isEmpty())
        GTEST_SKIP() << "aapt2 is not installed (Debian package aapt)";
    QTemporaryDir dir;
    ASSERT_TRUE(TestSupport::CopyTree(Source, dir.path()));
    const QString res = dir.path() + "/res";
    const QStringList folders = ResourceFolders(res);
    QStringList compiled;
    for (const QString &folder : folders)
        if (CompileRefusal(res, folder).isEmpty())
            compiled << folder;
    EXPECT_GE(compiled.size(), LeastFolders) << "folders that compile as they are";

    TOpenedProject project;
    project.Open(ReadResFolder(res + "/"));
    EXPECT_GT(EditEveryLanguage(project), LeastFolders / 2);
    for (const QString &folder : compiled)
        EXPECT_EQ(CompileRefusal(res, folder).toStdString(), "") << folder.toStdString() << " while the project is open";

    for (TOpenedProject::TLanguageFile &file : project.LanguageFiles)
        if (file.File.Parsed && file.File.Node->NeedSave()) {
            EXPECT_TRUE(file.File.Node->SaveFile(QString())) << file.File.Node->ResourceFileName.toStdString();
            file.File.Node->DeleteTempXMFile();
        }
    for (const QString &folder : compiled)
        EXPECT_EQ(CompileRefusal(res, folder).toStdString(), "") << folder.toStdString() << " after Save All";
    project.Close();
    for (const QString &folder : compiled)
        EXPECT_EQ(CompileRefusal(res, folder).toStdString(), "") << folder.toStdString() << " after the close";
}

} // namespace

TEST(AppBuildsWhileOpen, SampleProject)
{
    QTemporaryDir sample;
    ASSERT_TRUE(SampleProject::Write(sample.path()));
    AppBuildsWhileOpenAndAfter(sample.path(), 50);
}

class CorpusAppBuildsWhileOpen : public ::testing::TestWithParam<const char *>
{
};

TEST_P(CorpusAppBuildsWhileOpen, EveryFolderThatCompiledCompiles)
{
    GLOSSMILL_REQUIRE_CORPUS();
    AppBuildsWhileOpenAndAfter(TestSupport::CorpusDir() + "/" + GetParam(), 50);
}

INSTANTIATE_TEST_SUITE_P(Projects, CorpusAppBuildsWhileOpen, ::testing::Values("etar", "fdroidclient"),
                         [](const auto &Info) { return std::string(Info.param); });
