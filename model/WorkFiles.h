#pragma once
// A language file's work and backup files: their names, what an earlier run left in their places, the renames that
// put a first save in the language file's place, and the rules that a file holding the only copy of a content is never
// written over or deleted, and that a file this node did not write is never deleted. One per language file node; it
// refers to the node's ResourceFileName and TempWorkFileName.
#include "Glossmill_Misc.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <string_view>

class TWorkFiles
{
public:
    TWorkFiles(const QString &ResourceFileName, QString &TempWorkFileName)
        : FFile(ResourceFileName), FWork(TempWorkFileName)
    {
    }
    TWorkFiles(const TWorkFiles &) = delete;
    TWorkFiles &operator=(const TWorkFiles &) = delete;

    // The work and backup file of a resource file: beside it, named after it without its extension, with a leading
    // "." so that Android's tools skip them (".strings.tmp" and ".strings.bck" for "strings.xml").
    static QString WorkFileOf(const QString &ResourceFileName);
    static QString BackupFileOf(const QString &ResourceFileName);

    // The rename that saving uses; it never replaces an existing target. Tests may put a failing one in its place.
    static bool (*RenameFile)(const QString &From, const QString &To);

    // Before a rebuild: a work or backup file that this node did not write, found where its own go or under the
    // unhidden names older versions used ("strings.tmp", "strings.bck"), is removed when it holds the language file's
    // bytes and set aside otherwise (SetFileAside). The paths set aside; WorkKind, when given, receives what stands
    // at the work file's name afterwards.
    QStringList SetAsideLeftovers(tPathKind *WorkKind);
    // A rebuild whose work file was written: the files SetAsideLeftovers set aside that hold the same bytes go.
    void DropCopiesOfWorkFile(const QStringList &Kept);
    // Whether a rebuild may write the work file now, with WorkKind from SetAsideLeftovers: this node's own work file
    // stands there, or nothing does in a folder this user may write.
    bool CanWriteWorkFile(tPathKind WorkKind) const;
    // The work file holds the only copy of a save that failed, so the file is not rebuilt over it.
    bool WorkFileHoldsOnlyCopy() const { return FWorkOnlyCopy; }

    // Puts Bytes where a save goes: Target when given (the work file's name counting as this node's own); else the
    // language file itself; else, on the first save after a rebuild, the work file, which then takes the language
    // file's place by way of the backup file. A language file (and its folder) that went meanwhile is written anew.
    // Throws EXmlError when a file cannot be written; false after a failed rename (logged), the language file then
    // back in its place and the new content in the work file, kept as the only copy until a save succeeds.
    bool Write(const QString &Target, std::string_view Bytes);

    // The node read its file again: a work file that holds the only copy of a failed save holds what the node lacks.
    void NoteReload();
    // Deletes the work file this node wrote, unless it holds the only copy of a content after a failed rename. What
    // else stands at the work or backup file's name (another program's file, a backup a failed save left) is never
    // deleted: it is set aside (SetFileAside), unless it holds such an only copy; a folder stays where it is.
    void Delete();

private:
    // What tells one file from another that took its name: device, inode, size and last write (ns).
    struct TIdentity
    {
        quint64 Device = 0, Inode = 0;
        qint64 Size = -1, Modified = 0;
        bool operator==(const TIdentity &Other) const
        {
            return Device == Other.Device && Inode == Other.Inode && Size == Other.Size && Modified == Other.Modified;
        }
    };
    // The regular file at Path (a link is not followed); a default TIdentity for anything else.
    static TIdentity IdentityOf(const QString &Path);
    // Whether Path is the work file and still the file this node last wrote there.
    bool OwnWorkFile(const QString &Path) const;
    void WriteWorkFile(std::string_view Bytes);
    void MakeFolderIfGone() const;
    void WriteFile(const QString &Path, std::string_view Bytes, bool CreateNew) const;
    bool ReplaceThroughWorkFile(std::string_view Bytes);

    const QString &FFile;
    QString &FWork;
    std::optional<TIdentity> FWorkWritten; // the work file as this node last wrote it, until it is renamed or deleted
    bool FWorkOnlyCopy = false;       // after a failed rename: the work file holds the only copy of the new content
    bool FBackupOnlyCopy = false;     // ... and the backup file that of the last saved one
    bool FReloadedSinceFailure = false;
};
