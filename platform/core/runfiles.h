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
// Termination: watchTermination() turns SIGTERM, SIGINT and SIGHUP into a
// call on a thread of its own, which runs the registered termination steps
// (the office layer ends its processes there) and hands over to the
// program; removeTempFilesOfThisRun() is what the program then runs before
// it ends.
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
// Removes every noted file still there and not kept, and the run's list.
// Answers how many files were removed. Safe from any thread.
int removeTempFilesOfThisRun();

// True when no process with this id runs any more.
bool processIsGone(qint64 pid);
// Removes what runs that are gone left behind: the files their lists name
// (when they are still the files noted), office folders and the office's
// pipe sockets. Leftovers of running processes, and anything not ours, are
// never touched. Answers how many entries were removed.
int removeLeftoversOfEndedRuns();

// A step run on the termination thread as soon as a signal arrives, before
// the program is told; it must be safe to run from any thread.
void addTerminationStep(std::function<void()> step);
// Catches SIGTERM, SIGINT and SIGHUP from now on. When one arrives the
// termination steps run, then onSignal(signal) is called on the watcher's
// thread; the program should end soon after. Called once, early in main().
void watchTermination(std::function<void(int signal)> onSignal);

} // namespace platform
KESTRANE_PLATFORM_API_END
