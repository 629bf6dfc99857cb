// The safe save itself, in plain C++ so that the Qt-free libraries (the
// spreadsheet library, the PDF text library, the compound-file writer) write
// their users' files the way every other writer of the suite does.
//
// A file is written beside its target (a link is followed to the file it
// names), every write checked, then flushed, synced and renamed over the
// target; a failure removes the new copy and keeps the earlier file whole.
// A new file gets 0666 less the umask; a replaced one keeps its
// permissions, its owner and its group. Where no file can be made beside
// the target (a folder the user cannot write holding a file the user may
// write), or the new file cannot be given the old one's owner and group
// (another user's file the user may write), the file is written in place:
// the new content goes to a scratch file without a name first, the
// target's old bytes to another, and only then is the room for the new
// content taken in the target, the new bytes copied over the old ones and
// the file cut after the last one and synced. A failure at any of these
// steps puts the old bytes back. A target that exists but is not a regular
// file, or a file the user may not write, is refused without being opened.
//
// A scratch file (one its writer's caller reads back and removes, such as
// the sheet files of a workbook being compared) is made new in place and
// never synced: it is nobody's file to lose. Only a name not yet taken is
// written that way; a file already there is replaced through the safe save
// as always, and a target this run reads is refused either way.
//
// Tests stand in for a full disk with the environment variable
// KESTRANE_TEST_FULL_DISK naming a folder: every file written here in that
// folder finds no room.
#pragma once

#include "platform/core/platformexport.h"

#include <cstddef>
#include <string>

KESTRANE_PLATFORM_API_BEGIN

namespace platform::safesave {

class SafeSaveFile
{
public:
    enum class Kind { Whole, Scratch };
    // owner: the token a module that owns its file (readfiles::recordOwned)
    // writes that file with; any other run input is refused all the same.
    explicit SafeSaveFile(std::string path, Kind kind = Kind::Whole, const void* owner = nullptr);
    ~SafeSaveFile(); // an uncommitted file is discarded
    SafeSaveFile(const SafeSaveFile&) = delete;
    SafeSaveFile& operator=(const SafeSaveFile&) = delete;

    // 0 or the errno; every call below answers the first failure again.
    int open();
    int write(const void* data, std::size_t size);
    // Puts the written file in the target's place.
    int commit();
    // Forgets what was written; the earlier file stays.
    void discard();
    bool isOpen() const { return m_fd >= 0; }

private:
    int fail(int error);
    int openInPlace();
    void replaceInPlace();
    void restore(int old, long long oldSize);

    std::string m_path;
    std::string m_final;
    std::string m_temp;
    std::string m_created; // a scratch file made new, removed unless committed
    Kind m_kind = Kind::Whole;
    const void* m_owner = nullptr;
    int m_fd = -1;
    int m_targetFd = -1; // the target itself, when it is written in place
    int m_error = 0;
    bool m_inPlace = false;
    long long m_written = 0;
    long long m_room = -1;
};

// Replaces path with the bytes, whole or not at all; 0 or the errno. owner
// as for SafeSaveFile.
int saveBytes(const std::string& path, const void* data, std::size_t size, const void* owner = nullptr);

// Removes a name: a link itself, never what it points to. 0 or the errno:
// ENOENT when nothing is there, EISDIR for a folder, readfiles::kTargetIsInput
// for a file this run reads.
int removeFile(const std::string& path);

// Gives a file another name; 0 or the errno. Refused when from, or a file
// already named to, is one this run reads. Across file systems the file is
// copied whole through the safe save and then removed.
int renameFile(const std::string& from, const std::string& to);

// Appends the bytes to path (made when missing), whole or not at all: a
// failed append leaves the file exactly as it was, and a file it made is
// gone again. A run input or a file that is not a regular one is refused.
int appendBytes(const std::string& path, const void* data, std::size_t size);

// Makes a file under a name not yet taken, never following a link or
// touching a file already there; the open descriptor (write only) or
// -errno.
int createNewFile(const std::string& path, unsigned mode);

} // namespace platform::safesave

KESTRANE_PLATFORM_API_END
