/*
 * Creates every missing folder on the path to a file's parent, so that a write to that file can
 * then open it.
 */
#include "OwnFilesFolder.h"

#include <QDir>
#include <QFileInfo>

bool MakeFolderOf(const QString &FilePath)
{
    return QDir().mkpath(QFileInfo(FilePath).absolutePath());
}
