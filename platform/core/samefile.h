// One rule for every converter: a target that is its own source is refused
// before anything is opened for writing. Two names are one file when they
// reach the same device and inode, so a symbolic link or a hard link to the
// source counts as the source. Plain POSIX, so that the Qt-free libraries
// share it.
#pragma once

#include <sys/stat.h>

namespace platform {

// True when both paths exist and name one file.
inline bool isSameFile(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr || *a == '\0' || *b == '\0')
        return false;
    struct stat first
    {};
    struct stat second
    {};
    return ::stat(a, &first) == 0 && ::stat(b, &second) == 0 && first.st_dev == second.st_dev
           && first.st_ino == second.st_ino;
}

} // namespace platform
