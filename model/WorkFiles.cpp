#include "WorkFiles.h"

#include "GlossmillXml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether this user may create files in the folder of Path.
bool FolderWritable(const QString &Path)
{
    const QByteArray folder = QFile::encodeName(QFileInfo(Path).absolutePath());
    return ::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool SameContent(const QString &Path, const QByteArray &Bytes)
{
    QByteArray content;
    QString error;
    return QFileInfo(Path).size() == Bytes.size() && ReadRegularFile(Path, content, error) && content == Bytes;
}

// Renames a file, a link or anything but a folder at Path aside (SetFileAside), for a person to look at: it may hold
// the only copy of someone's work. Why says how it came there. The new path; empty when nothing was renamed.
QString KeepAside(const QString &Path, const QString &Why)
{
    const tPathKind kind = PathKindNoFollow(Path);
    if (kind == pkNone || kind == pkFolder)
        return QString();
    const QString aside = SetFileAside(Path);
    if (aside.isEmpty())
        LogException(nullptr, QStringLiteral("can not move ") + Path + QStringLiteral(" out of the way"));
    else
        LogException(nullptr, Path + Why + QStringLiteral("; it is kept as ") + aside);
    return aside;
}

void LogRenameFailure(const QString &From, const QString &To)
{
    LogException(nullptr, QStringLiteral("can not rename file from ") + From + QStringLiteral(" to ") + To);
}

// The file's name without its extension, in its folder, with Prefix before it and Extension after it.
QString Beside(const QString &File, const char *Prefix, const char *Extension)
{
    const qsizetype name = File.lastIndexOf(QLatin1Char('/')) + 1;
    return File.left(name) + QLatin1String(Prefix) + StripFileExtension(File.mid(name)) + QLatin1String(Extension);
}

} // namespace

bool (*TWorkFiles::RenameFile)(const QString &From, const QString &To) = MoveFileNoReplace;

QString TWorkFiles::WorkFileOf(const QString &ResourceFileName)
{
    return Beside(ResourceFileName, ".", ".tmp");
}

QString TWorkFiles::BackupFileOf(const QString &ResourceFileName)
{
    return Beside(ResourceFileName, ".", ".bck");
}

TWorkFiles::TIdentity TWorkFiles::IdentityOf(const QString &Path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(Path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return TIdentity();
    return TIdentity{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size),
                     qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

bool TWorkFiles::OwnWorkFile(const QString &Path) const
{
    return FWorkWritten && Path == FWork && IdentityOf(Path) == *FWorkWritten;
}

void TWorkFiles::WriteWorkFile(std::string_view Bytes)
{
    // Only the file this node wrote is written over: anything else there makes the write fail.
    WriteFile(FWork, Bytes, !OwnWorkFile(FWork));
    FWorkWritten = IdentityOf(FWork);
    if (FWorkWritten->Size < 0)
        FWorkWritten.reset();
}

QStringList TWorkFiles::SetAsideLeftovers(tPathKind *WorkKind)
{
    QStringList kept;
    QByteArray language;
    bool languageRead = false, languageTried = false;
    const QString work = WorkFileOf(FFile);
    tPathKind workKind = PathKindNoFollow(work);
    // Unhidden work and backup files ("strings.tmp"), as older versions left them, break the app's build.
    const QString oldWork = Beside(FFile, "", ".tmp");
    const QString oldBackup = Beside(FFile, "", ".bck");
    for (const QString &path : {work, BackupFileOf(FFile), oldWork, oldBackup}) {
        const tPathKind kind = PathKindNoFollow(path);
        if (kind == pkNone || kind == pkFolder || OwnWorkFile(path))
            continue;
        if (kind == pkRegular) {
            if (!languageTried) {
                QString error;
                languageRead = ReadRegularFile(FFile, language, error);
                languageTried = true;
            }
            if (languageRead && SameContent(path, language) && QFile::remove(path)) {
                if (path == work)
                    workKind = pkNone;
                continue;
            }
        }
        // It may hold the only copy of earlier work, or be a link to anywhere: it is neither written nor removed.
        const QString aside = KeepAside(path, QStringLiteral(" was found as the project was opened"));
        if (aside.isEmpty())
            continue;
        if (path == work)
            workKind = pkNone;
        if (kind == pkRegular)
            kept << aside;
    }
    if (WorkKind)
        *WorkKind = workKind;
    return kept;
}

void TWorkFiles::DropCopiesOfWorkFile(const QStringList &Kept)
{
    if (Kept.isEmpty())
        return;
    QByteArray work;
    QString error;
    if (ReadRegularFile(FWork, work, error))
        for (const QString &path : Kept)
            if (SameContent(path, work))
                QFile::remove(path);
}

bool TWorkFiles::CanWriteWorkFile(tPathKind WorkKind) const
{
    return OwnWorkFile(FWork) || (WorkKind == pkNone && FolderWritable(FWork));
}

void TWorkFiles::MakeFolderIfGone() const
{
    // The language folder went with its file (a checkout of a branch without it): a save puts both back. Only the
    // one folder is made; without the res folder above it the write fails.
    const QString folder = QFileInfo(FFile).path();
    if (PathKindNoFollow(folder) == pkNone)
        QDir().mkdir(folder);
}

void TWorkFiles::WriteFile(const QString &Path, std::string_view Bytes, bool CreateNew) const
{
    QString error;
    if (!WriteRegularFile(Path, Bytes.data(), qint64(Bytes.size()), CreateNew, error))
        throw EXmlError("can not write file " + Path.toStdString() + ": " + error.toStdString());
}

bool TWorkFiles::Write(const QString &Target, std::string_view Bytes)
{
    if (!Target.isEmpty()) {
        if (Target == FWork)
            WriteWorkFile(Bytes);
        else
            WriteFile(Target, Bytes, false);
        return true;
    }
    if (FWork.isEmpty()) {
        MakeFolderIfGone();
        WriteFile(FFile, Bytes, false);
        return true;
    }
    if (FWorkOnlyCopy && FReloadedSinceFailure) {
        // The document was read again since the failed save: the work file holds content it lacks.
        LogException(nullptr, QStringLiteral("the work file ") + FWork
                                  + QStringLiteral(" holds the only copy of a failed save; it is not overwritten"));
        return false;
    }
    return ReplaceThroughWorkFile(Bytes);
}

bool TWorkFiles::ReplaceThroughWorkFile(std::string_view Bytes)
{
    // A work file this node did not write (one another program put there, or a link) is kept, never written over.
    if (!OwnWorkFile(FWork))
        KeepAside(FWork, QStringLiteral(" was not written by Glossmill"));
    MakeFolderIfGone();
    WriteWorkFile(Bytes);
    const QString backup = BackupFileOf(FFile);
    // After a failed second rename the backup already holds the last saved content.
    if (!FBackupOnlyCopy) {
        // A folder, device or FIFO in the language file's place is the user's: it is not renamed away. A language
        // file that went meanwhile (a checkout, a stash) leaves nothing to keep: the work file takes its place alone.
        const tPathKind kind = PathKindNoFollow(FFile);
        if (kind != pkNone) {
            if ((kind != pkRegular && kind != pkLink) || !RenameFile(FFile, backup)) {
                LogRenameFailure(FFile, backup);
                FWorkOnlyCopy = true;
                return false;
            }
            FBackupOnlyCopy = true;
        }
    }
    if (!RenameFile(FWork, FFile)) {
        LogRenameFailure(FWork, FFile);
        FWorkOnlyCopy = true;
        // The language file goes back where the app's build finds it; the new content waits in the hidden work file,
        // which the next save puts in its place.
        if (FBackupOnlyCopy) {
            if (RenameFile(backup, FFile))
                FBackupOnlyCopy = false;
            else
                LogRenameFailure(backup, FFile);
        }
        return false;
    }
    FWorkOnlyCopy = false;
    FBackupOnlyCopy = false;
    FReloadedSinceFailure = false;
    FWorkWritten.reset();
    QFile::remove(backup);
    FWork.clear();
    return true;
}

void TWorkFiles::NoteReload()
{
    if (FWorkOnlyCopy || FBackupOnlyCopy)
        FReloadedSinceFailure = true;
}

void TWorkFiles::Delete()
{
    try {
        const QString work = WorkFileOf(FFile);
        const QString notOurs = QStringLiteral(" was not written by Glossmill");
        if (!FWorkOnlyCopy) {
            if (OwnWorkFile(work))
                QFile::remove(work);
            else
                KeepAside(work, notOurs);
            FWorkWritten.reset();
        }
        if (!FBackupOnlyCopy)
            KeepAside(BackupFileOf(FFile), notOurs);
    } catch (const std::exception &e) {
        LogException(&e, QString());
    }
}
