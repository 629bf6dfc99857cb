// Every file the suite writes goes through here, so a full disk, a quota or
// a file-size limit never leaves a cut or empty file in place of the earlier
// one and never passes for success.
//
// A whole file is written beside its target without buffering (every failed
// write is seen), flushed and synced to disk, and only then renamed over the
// target; any failure on the way removes the new copy, keeps the earlier file
// whole and answers false with the system's reason. Only where no file can be
// made beside the target (a folder the user cannot write holding a file the
// user may write, such as a log in a shared folder) is the file written in
// place, and then too whole or not at all: its bytes are replaced only once
// the whole new content is written elsewhere and its room is taken. An
// appended record is written with one write() and, when it cannot be
// written whole, cut off again. Only a regular file (or a link to one), or a name not yet taken, is
// written: a pipe or a device in its place is refused without being opened,
// so nothing ever waits on one.
//
// Tests stand in for a full disk with the environment variable
// KESTRANE_TEST_FULL_DISK naming a folder: every file written here in that
// folder finds no room, and fails as on a full disk.
#pragma once

#include "platform/core/platformexport.h"

#include <QByteArray>
#include <QString>

KESTRANE_PLATFORM_API_BEGIN

namespace platform::safesave {

// True when path names a regular file (or a link to one), or nothing yet in
// an existing folder.
bool isWritableTarget(const QString& path);

// True when both paths exist and name one file (links included): a
// converter refuses such a target before it writes anything.
bool isSameFile(const QString& a, const QString& b);

// Replaces path with bytes, whole or not at all. A new file gets 0666 less
// the umask, an earlier one keeps its permissions. systemError receives the
// errno of a failure (ENOSPC for a full disk).
bool saveWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr, int* systemError = nullptr);

// A scratch file (an engine's input, a copy only this run reads again) is
// written in place and not synced, which costs nothing per file; a write that
// fails still fails the call.
bool writeScratch(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Appends bytes to path (created when missing), whole or not at all.
bool appendWhole(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// Removes a name (a link itself, never what it names); a folder, or a file
// this run reads, is refused.
bool removeFile(const QString& path, QString* error = nullptr);

// Gives a file another name, replacing what to names; refused when from or
// the file named to is one this run reads. Across file systems the file is
// copied whole, then removed.
bool renameFile(const QString& from, const QString& to, QString* error = nullptr);

// Moves a file to the user's trash; a file this run reads is refused.
bool moveToTrash(const QString& path, QString* error = nullptr);

// The reason to show for a system error of the calls above: a full disk or
// quota says "the disk is full", a run input "it is one of the files this
// run reads", anything else the system's own text.
QString failureText(int systemError);

// The system error of this thread's last saveWhole, appendWhole,
// removeFile or renameFile (0 when it succeeded): the reason behind a
// writer that answers only that it failed.
int lastFailure();

} // namespace platform::safesave
KESTRANE_PLATFORM_API_END
