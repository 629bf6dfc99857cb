// The files a run reads. Every input is recorded (device, inode and change
// time) as it is opened, by its reader or where the office is handed its
// path, and the safe save refuses to write over any of them before it opens
// anything: a report, a log, a converted copy or the file of one sheet or
// one slide whose name reaches a file the run reads (the same path, a
// symbolic link, a hard link) never replaces it, whichever writer it comes
// from.
//
// A run is the life of a RunScope: each conversion call of a tool or
// component, a whole batch run, each event the interactive programs handle.
// Records are kept only while a scope is open and dropped when the last
// one ends, so a file the user compared earlier can be saved over by a
// later, deliberate action, and a host that converts again and again never
// carries the files of earlier calls.
//
// Plain C++: the Qt-free libraries record and check the same way. The
// record lives in the shared library kestrane_safesave, one for the whole
// process, so what the program or one library records every other
// library's writes refuse as well.
#pragma once

#include "platform/core/platformexport.h"

#include <cerrno>
#include <sys/stat.h>

KESTRANE_PLATFORM_API_BEGIN

namespace platform::readfiles {

// The error the safe save answers for a target that is one of them.
constexpr int kTargetIsInput = ETXTBSY;

// The reason to tell for that error.
const char* targetIsInputText();

// Records the file path names (links followed) for the runs now open;
// nothing when there is none, or no run is open.
void record(const char* path);
// Records the file behind an open descriptor.
void recordOpen(int fd);

// True when the file stat() describes is one this run reads, as it was
// read: a file that has changed since (its change time), or a new file that
// was given the inode of a removed one, is not.
bool isRecorded(const struct stat& info);

// A file its owner (a module of the platform: the settings files) reads
// and rewrites for the whole life of the process: it is an input of every
// run, by its name (links followed) and by the file it is now, and no
// writer may replace, append to or remove it, except the owner itself,
// which names the same owner token (an address only that module knows) to
// the safe save. Recorded again after each read, so a file another process
// replaced is known as well.
void recordOwned(const char* path, const void* owner);

// True when the file at path (stat() describes what it names now) is one
// this run reads, records of writer aside (nullptr: every record counts).
bool isRecordedFor(const char* path, const struct stat& info, const void* writer);

// While one lives, records belong to it; the last to end drops them.
class RunScope
{
public:
    RunScope();
    ~RunScope();
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;
};

} // namespace platform::readfiles

KESTRANE_PLATFORM_API_END
