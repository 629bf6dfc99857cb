// What a run leaves in the private temporary folder, and how it goes away.
//
// Every temporary file createTempFile() makes is noted, in memory and in a
// list named after the process (run-<pid>.files in the temporary folder),
// with the file's identity. The run's own end removes the noted files that
// are still there and its list; a run that was killed leaves its list, and
// a later run removes what it names once that process is gone. Folders of
// the office processes carry the process id in their names
// (office-<pid>-XXXXXX) and are removed the same way, with the office's
// pipe sockets in /tmp.
//
// Each run also has folders of its own (run-<pid>-XXXXXX, runFolder()):
// what the run, the office or a converter writes there goes with the
// folder, whatever names the office gave its lock and scratch files. The
// run holds a lock file inside while it lives, so a later run knows a
// folder whose run is gone by taking that lock, never by a process id that
// may have been given again. A folder gets its name only once its lock is
// held; until then (and while a run ending on a signal removes it) it is
// named with a dot in front, and goes only with its process.
//
// Termination: watchTermination() turns SIGTERM, SIGINT and SIGHUP into a
// call on a thread of its own, which runs the registered termination steps
// (the office layer ends its processes there) and hands over to the
// program; removeTempFilesOfThisRun() is what the program then runs before
// it ends. installTerminationHandling() is that whole ending as both
// programs use it.
#pragma once

#include "platform/core/platformexport.h"

#include <QString>

#include <functional>

KESTRANE_PLATFORM_API_BEGIN

namespace platform {

// Notes a temporary file this run made (createTempFile() does).
void noteTempFile(const QString& path);
// A noted file that must outlive the run (a report the user was told
// about): it is no longer removed.
void keepTempFile(const QString& path);
// Removes every noted file still there and not kept, the run's list and
// the run's folders. Answers how many noted files were removed. Safe from
// any thread.
int removeTempFilesOfThisRun();

// This run's own folder in parent (the private temporary folder when
// empty), made on first use; ends with "/". It is removed whole when the
// run ends, and by a later run once this one is gone. The empty text when
// it cannot be made.
QString runFolder(const QString& parent = QString());

// True when no process with this id runs any more.
bool processIsGone(qint64 pid);
// Removes what runs that are gone left behind: the files their lists name
// (when they are still the files noted), their run folders (in the private
// temporary folder and the per-user system folder), office folders and the
// office's pipe sockets. Leftovers of running processes, and anything not ours, are
// never touched. Answers how many entries were removed.
int removeLeftoversOfEndedRuns();

// A step run on the termination thread as soon as a signal arrives, before
// the program is told; it must be safe to run from any thread.
void addTerminationStep(std::function<void()> step);
// Catches SIGTERM, SIGINT and SIGHUP from now on. When one arrives the
// termination steps run, then onSignal(signal) is called on the watcher's
// thread; the program should end soon after. Called once, early in main().
void watchTermination(std::function<void(int signal)> onSignal);

// How a program ends on SIGTERM, SIGINT or SIGHUP, and what it clears when
// it starts: removes what ended runs left, then watches the signals. On
// one, the office processes end at once (a termination step), then on the
// application's thread clearFiles() runs (may be empty), the run's
// temporary files and folders go, and the program ends with 128 + the
// signal: through its event loop when it is idle in it and inBatch()
// answers false, else at once, since a run cannot be finished. When the
// application's thread is held by work that lets no events through, the
// files are removed from the watcher's thread and the process ends. Call
// once, after the application object exists.
void installTerminationHandling(std::function<void()> clearFiles, std::function<bool()> inBatch);

} // namespace platform
KESTRANE_PLATFORM_API_END
