// Files that live only in this user's private temporary folder: a run's
// intermediates (per-sheet files of a conversion, copies handed to the
// office, engine inputs) and the run folders. They are nobody else's, so
// they are written in place and not synced; every call refuses, touching
// nothing, a path that does not lie in the private folder (tempFolder(),
// or this run's own folders in the system folder) once its links are
// followed, so no user's file is reached through here.
#pragma once

#include "platform/core/platformexport.h"

#include <QByteArray>
#include <QString>

KESTRANE_PLATFORM_API_BEGIN

namespace platform::scratch {

// True when path (existing or not) lies in the private folder.
bool isPrivate(const QString& path);

// Writes bytes as the whole content of path, replacing a file there (a
// link is replaced as a name, never written through).
bool writeFile(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Copies the regular file source (read from anywhere) to target, written
// as by writeFile().
bool copyFile(const QString& source, const QString& target, QString* error = nullptr);

// Removes a file (or a link itself).
bool removeFile(const QString& path);

// Gives a file or folder another name; both names in the private folder.
// A folder is put only where nothing is yet, or an empty folder.
bool renameEntry(const QString& from, const QString& to);

// Removes a file the run made, wherever it lies: in the private folder as
// a scratch file (one the run also reads, such as an engine's input),
// elsewhere through the safe save, which never removes a file this run
// reads.
bool removeRunFile(const QString& path);

// Removes a folder and everything in it, never following a link out of it.
bool removeFolder(const QString& folder);

} // namespace platform::scratch
KESTRANE_PLATFORM_API_END
