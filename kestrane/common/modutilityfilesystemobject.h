// Helpers that the old code ran through a file-system object: folder
// trees, moving a file by copy and delete, and a path's file name.
#pragma once

#include <QString>

// The folder and every missing parent exist afterwards when they can be
// made; errors are ignored.
void CreateFolderTree(const QString& path);
// Copies source over target and then deletes source; False when either
// step fails (a copy made before a failed delete stays).
bool MoveFile(const QString& source, const QString& target);
// Base name, ".", extension of the last part of path ("b." for a name
// without an extension); the empty text when there is no name.
QString FileNameOfPath(const QString& path);
