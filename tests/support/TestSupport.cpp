/*
 * Implements the test helpers: finding the corpus of real Android projects and deciding whether a
 * corpus test runs, skips or fails; copying, writing, reading and re-permissioning files; running
 * the current GoogleTest test again in a child process; and running Android's command-line tools
 * over a project. CorpusDir, CorpusMissingReason and CorpusCheck all find the folder through
 * CorpusFolder and test it with HoldsTheProjects, and CorpusCheck counts skips in a counter that
 * CorpusSkips reads. The two child-process helpers build a --gtest_filter for the running test and
 * return -1 outside a test.
 */
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <QCoreApplication>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

namespace TestSupport {

namespace {

const char *const CorpusVariable = "GLOSSMILL_CORPUS";
// Raised only by CorpusCheck, and only when a test is to be skipped rather than failed.
int CorpusSkipCount = 0;

QString SourceDir()
{
    // GLOSSMILL_SOURCE_DIR must be defined as a string literal when this file is compiled.
    return QStringLiteral(GLOSSMILL_SOURCE_DIR);
}

bool HoldsTheProjects(const QString &folder)
{
    // Both projects' res folders must be present; one alone does not count as the corpus.
    return QFileInfo(folder + "/etar/res").isDir() && QFileInfo(folder + "/fdroidclient/res").isDir();
}

QString CorpusFolder(const QString &variable, const QString &sourceDir)
{
    // A relative path in the variable is taken from the current folder; cleanPath then folds "..",
    // so "/src/../shared/corpus" becomes "/shared/corpus".
    return QDir::cleanPath(variable.isEmpty() ? sourceDir + "/../shared/corpus" : QDir(variable).absolutePath());
}

} // namespace

QString FindCorpus(const QString &variable, const QString &sourceDir)
{
    const QString folder = CorpusFolder(variable, sourceDir);
    return HoldsTheProjects(folder) ? folder : QString();
}

QString CorpusDir()
{
    return FindCorpus(qEnvironmentVariable(CorpusVariable), SourceDir());
}

QString CorpusMissingReason()
{
    // Read once, so the lookup and the message below use the same value.
    const QString variable = qEnvironmentVariable(CorpusVariable);
    if (!FindCorpus(variable, SourceDir()).isEmpty())
        return {};
    const QString folder = CorpusFolder(variable, SourceDir());
    if (!variable.isEmpty())
        return QStringLiteral("%1=%2 holds no etar/ and fdroidclient/").arg(CorpusVariable, folder);
    return QStringLiteral("needs the corpus of real projects: %1 is not set and %2 holds no etar/ and fdroidclient/")
        .arg(CorpusVariable, folder);
}

QString CorpusCheck(bool *fail)
{
    *fail = false;
    // Null outside a running test; the suite name is then empty and fails the check below.
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString suite = test ? QString::fromUtf8(test->test_suite_name()) : QString();
    // The "/Corpus" form accepts parameterized suites, whose names GoogleTest prefixes with
    // "Instance/".
    if (!suite.startsWith(QLatin1String("Corpus")) && !suite.contains(QLatin1String("/Corpus"))) {
        *fail = true;
        return QStringLiteral("a test that needs the corpus belongs to a suite named Corpus..., not %1").arg(suite);
    }
    const QString reason = CorpusMissingReason();
    if (reason.isEmpty())
        return {};
    // A variable that names the wrong folder is a mistake to show, not a reason to skip.
    *fail = !qEnvironmentVariableIsEmpty(CorpusVariable);
    // Only skips are counted; failures show on their own in the test results.
    if (!*fail)
        ++CorpusSkipCount;
    return reason;
}

int CorpusSkips()
{
    return CorpusSkipCount;
}

bool CopyTree(const QString &from, const QString &to)
{
    QDir src(from);
    // The source must exist; the target folder, with any missing parents, is created first.
    if (!src.exists() || !QDir().mkpath(to))
        return false;
    // Hidden includes dot files and Subdirectories walks the whole tree.
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The path relative to the source keeps the layout: from "/a", the entry "/a/res/x.xml"
        // goes to to + "/res/x.xml".
        const QString target = to + QLatin1Char('/') + src.relativeFilePath(path);
        if (it.fileInfo().isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else {
            QDir().mkpath(QFileInfo(target).absolutePath());
            // QFile::copy does not overwrite, so a file already present at the target makes the
            // copy fail.
            if (!QFile::copy(path, target))
                return false;
            // Copies get owner write access even when the source was read-only; the result of this
            // call is not checked.
            QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
        }
    }
    return true;
}

bool WriteFile(const QString &path, const QByteArray &bytes)
{
    // The result of mkpath is not checked; a folder that could not be made makes the open below
    // fail.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write counts as a failure.
    return f.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives the same empty result as an empty file.
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void ExpectText(const QByteArray &actual, const QByteArray &expected)
{
    EXPECT_EQ(actual, expected) << "--- actual ---\n"
                                << actual.toStdString() << "--- expected ---\n"
                                << expected.toStdString();
}

bool MakeReadableToAll(const QString &folder)
{
    const QFileDevice::Permissions read = QFile::ReadOwner | QFile::ReadUser | QFile::ReadGroup | QFile::ReadOther;
    const QFileDevice::Permissions enter = QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther;
    // The top folder also gets read, enter and owner write, and its result starts ok.
    bool ok = QFile::setPermissions(folder, read | enter | QFile::WriteOwner | QFile::WriteUser);
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Links are passed over, so permissions are never changed on what they point to.
        if (it.fileInfo().isSymLink())
            continue;
        // The call comes before "&& ok", so it still runs on every entry after an earlier failure.
        ok = QFile::setPermissions(path, read | QFile::WriteOwner | QFile::WriteUser | (it.fileInfo().isDir() ? enter : QFileDevice::Permissions()))
            && ok;
    }
    return ok;
}

namespace {

// The argument that runs only the current test in another process of this program; empty outside a test.
QString CurrentTestFilter()
{
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    if (!test)
        return {};
    // For example "--gtest_filter=Misc.Hooks" runs just that test.
    return QStringLiteral("--gtest_filter=") + QString::fromUtf8(test->test_suite_name()) + QLatin1Char('.')
        + QString::fromUtf8(test->name());
}

void SetVariable(QProcess &child, const QString &variable, const QString &value)
{
    // The child gets this process's whole environment plus the one variable.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(variable, value);
    child.setProcessEnvironment(env);
}

} // namespace

int RunCurrentTestAsNobody(const QString &variable, const QString &value)
{
    const passwd *nobody = ::getpwnam("nobody");
    const QString filter = CurrentTestFilter();
    // Switching users needs root; a system without a nobody user, or a call outside a test, also
    // gives -1.
    if (::geteuid() != 0 || !nobody || filter.isEmpty())
        return -1;
    QProcess child;
    SetVariable(child, variable, value);
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    // setpriv sets the real and effective user and group to nobody's and drops the supplementary
    // groups, then runs this program with the filter; ForwardedChannels sends the child's output
    // to this process's.
    child.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=%1").arg(nobody->pw_uid), QStringLiteral("--regid=%1").arg(nobody->pw_gid),
                                             QStringLiteral("--clear-groups"), QCoreApplication::applicationFilePath(), filter});
    // A child that does not finish within 300 seconds or does not exit normally gives -1 instead
    // of an exit code.
    if (!child.waitForFinished(300000) || child.exitStatus() != QProcess::NormalExit)
        return -1;
    return child.exitCode();
}

int RunCurrentTestInChild(const QString &variable, const QString &value, int timeoutMs, QByteArray *output)
{
    const QString filter = CurrentTestFilter();
    if (filter.isEmpty())
        return -1;
    QProcess child;
    SetVariable(child, variable, value);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {filter});
    const bool ended = child.waitForFinished(timeoutMs);
    if (!ended) {
        child.kill();
        // After a kill the process is waited for, so its output can still be read below.
        child.waitForFinished();
    }
    *output = child.readAll();
    if (!ended || child.exitStatus() != QProcess::NormalExit)
        return -1;
    return child.exitCode();
}

QString AndroidToolsRefusal(const QString &projectFolder, QStringList *missing)
{
    QString refusal;
    const QString res = projectFolder + "/res";
    QTemporaryDir scratch;
    auto run = [&](const QString &tool, const QStringList &arguments) {
        if (QStandardPaths::findExecutable(tool).isEmpty()) {
            if (missing && !missing->contains(tool))
                *missing << tool;
            return;
        }
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        process.start(tool, arguments);
        const bool finished = process.waitForFinished(120000);
        const QString output = QString::fromLocal8Bit(process.readAll());
        // A timeout, a crash or a nonzero exit each count as a refusal, appended as "$ tool
        // arguments", a line break, then the tool's output.
        if (!finished || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
            refusal += "$ " + tool + " " + arguments.join(' ') + "\n" + output + "\n";
    };
    // The tools write into the scratch folder, which is removed when this function returns.
    run("aapt2", {"compile", "--dir", res, "-o", scratch.path() + "/compiled.zip"});
    run("aapt", {"package", "-f", "-M", projectFolder + "/AndroidManifest.xml", "-S", res, "-F",
                 scratch.path() + "/out.apk"});
    QStringList xml;
    QDirIterator it(res, {"*.xml"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        xml << it.next();
    // Sorted so the files are passed in the same order on every run.
    xml.sort();
    // xmllint is not started when res holds no XML file.
    if (!xml.isEmpty())
        run("xmllint", QStringList{"--noout"} + xml);
    return refusal;
}

} // namespace TestSupport
