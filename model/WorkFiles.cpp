#include "WorkFiles.h"

#include "GlossmillXml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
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

// Removes a file or a link (the link itself); a folder or anything else stays.
void DeleteIfExists(const QString &FileName)
{
    try {
        const tPathKind kind = PathKindNoFollow(FileName);
        if (kind == pkRegular || kind == pkLink)
            QFile::remove(FileName);
    } catch (const std::exception &e) {
        LogException(&e, QString());
    }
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

QStringList TWorkFiles::SetAsideLeftovers(tPathKind *WorkKind)
{
    QStringList kept;
    QByteArray language;
    bool languageRead = false, languageTried = false;
    const QString work = WorkFileOf(FFile);
    // The names the work and backup files had before they were hidden, which the app's build does not skip.
    const QString oldWork = Beside(FFile, "", ".tmp");
    const QString oldBackup = Beside(FFile, "", ".bck");
    for (const QString &path : {work, BackupFileOf(FFile), oldWork, oldBackup}) {
        // Only a rebuild looks at the other places; a first save looks at the work file's.
        if (!WorkKind && path != work)
            break;
        const bool isWork = path == work;
        const tPathKind kind = PathKindNoFollow(path);
        if (isWork && WorkKind)
            *WorkKind = kind;
        if (kind == pkNone || kind == pkFolder || (FWorkFileOurs && path == FWork))
            continue;
        if (kind == pkRegular) {
            if (!languageTried) {
                QString error;
                languageRead = ReadRegularFile(FFile, language, error);
                languageTried = true;
            }
            if (languageRead && SameContent(path, language) && QFile::remove(path)) {
                if (isWork && WorkKind)
                    *WorkKind = pkNone;
                continue;
            }
        }
        // It may hold the only copy of earlier work, or be a link to anywhere: it is neither written nor removed.
        const QString aside = SetFileAside(path);
        if (aside.isEmpty()) {
            LogException(nullptr, QStringLiteral("can not move ") + path + QStringLiteral(" out of the way"));
            if (isWork)
                FWorkFileForeign = true;
            continue;
        }
        if (isWork && WorkKind)
            *WorkKind = pkNone;
        LogException(nullptr, path + QStringLiteral(" was found as the project was opened; it is kept as ") + aside);
        if (kind == pkRegular)
            kept << aside;
    }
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
    return FWorkFileOurs || (WorkKind == pkNone && FolderWritable(FWork));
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
        const bool work = Target == FWork;
        WriteFile(Target, Bytes, work && !FWorkFileOurs);
        if (work) {
            FWorkFileOurs = true;
            FWorkFileForeign = false;
        }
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
    // A work file this node did not write (one left by an earlier run, or a link) is kept, never written over.
    if (!FWorkFileOurs)
        SetAsideLeftovers(nullptr);
    MakeFolderIfGone();
    WriteFile(FWork, Bytes, !FWorkFileOurs);
    FWorkFileOurs = true;
    FWorkFileForeign = false;
    const QString backup = BackupFileOf(FFile);
    // After a failed second rename the backup already holds the last saved content.
    if (!FBackupOnlyCopy) {
        // A folder, device or FIFO in the language file's place is the user's: it is not renamed away. A language
        // file that went meanwhile (a checkout, a stash) leaves nothing to keep: the work file takes its place alone.
        const tPathKind kind = PathKindNoFollow(FFile);
        if (kind != pkNone) {
            if ((kind != pkRegular && kind != pkLink) || !RenameFile(FFile, backup)) {
                LogException(nullptr, QStringLiteral("can not rename file from ") + FFile + QStringLiteral(" to ") + backup);
                FWorkOnlyCopy = true;
                return false;
            }
            FBackupOnlyCopy = true;
        }
    }
    if (!RenameFile(FWork, FFile)) {
        LogException(nullptr, QStringLiteral("can not rename file from ") + FWork + QStringLiteral(" to ") + FFile);
        FWorkOnlyCopy = true;
        // The language file goes back where the app's build finds it; the new content waits in the hidden work file,
        // which the next save puts in its place.
        if (FBackupOnlyCopy) {
            if (RenameFile(backup, FFile))
                FBackupOnlyCopy = false;
            else
                LogException(nullptr, QStringLiteral("can not rename file from ") + backup + QStringLiteral(" to ") + FFile);
        }
        return false;
    }
    FWorkOnlyCopy = false;
    FBackupOnlyCopy = false;
    FReloadedSinceFailure = false;
    FWorkFileOurs = false;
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
    if (!FWorkOnlyCopy && !FWorkFileForeign) {
        DeleteIfExists(WorkFileOf(FFile));
        FWorkFileOurs = false;
    }
    if (!FBackupOnlyCopy)
        DeleteIfExists(BackupFileOf(FFile));
}
