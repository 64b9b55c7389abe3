#pragma once
#include <QString>

// The program's own files (settings, recent projects, notepad) share a folder under the documents folder that no
// installer makes: each of their writers makes it as it writes, never the start, so that a run that only reads
// leaves nothing behind.

// Makes the folder that holds FilePath, with every missing folder above it. False when no folder stands there
// afterwards (a file in its place, no right to make it); the write that follows then fails as it would have.
bool MakeFolderOf(const QString &FilePath);
