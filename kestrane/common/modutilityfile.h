// File and folder helpers shared by the windows of the program. They report
// failure by their result only and never show a message. Paths use "/".
#pragma once

#include <QString>

// A new, empty, exclusively created file "<3 prefix chars><hex>.DOC" in the
// private temporary folder; the empty text when there is none. The file
// exists on return, so the name is ours until the caller removes it.
QString MakeTempFileName(const QString& prefix);
// True for an existing regular file (or a link to one); the path is
// trimmed; False for an empty path, folders and anything else.
bool FileExists(const QString& path);
// True when path names a folder that can be listed.
bool FolderExists(const QString& path);
// Copies source over target; a target that cannot be written is made
// writable for the copy and gets its old permissions back. On failure
// errorNumber gets the error number: 53 source missing, 76 target folder
// missing, 75 access refused, 70 source and target are one file, 61 disk
// full, 57 input/output error.
bool CopyFileSafe(const QString& source, const QString& target, short& errorNumber);
// The copy of CopyFileSafe without letting events run first; 0 or the
// error number.
short copyFileOver(const QString& source, const QString& target);
// The text up to and including the last "/"; the empty text without one.
QString FolderOfPath(const QString& path);

// True when the file is gone or was never there. A file that cannot be
// deleted is tried again after each wait, maxWaits waits of waitMs apart.
bool DeleteFileWithRetry(const QString& path, int maxWaits = 21, int waitMs = 1000);
// One delete attempt. A name with "*" or "?" deletes every matching file of
// its folder (True when at least one matched and all went).
bool KillFile(const QString& path);
// The private temporary folder, ending in "/".
QString GetTempFolder();
// One trailing "/" removed from a non-empty text; the root "/" stays.
QString RemoveTrailingBackslash(const QString& path);
