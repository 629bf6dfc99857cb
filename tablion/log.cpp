#include "log.h"

#include "platform/core/safesavefile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>

namespace tablion {

namespace {

// The log's file once its first line is in: that line replaced any earlier
// log, and the lines after it are appended, each whole or not at all.
std::string& openedLog()
{
    static std::string path;
    return path;
}

} // namespace

bool& logEnabled()
{
    static bool enabled = false;
    return enabled;
}

std::string& logFilePath()
{
    static std::string path;
    return path;
}

const char* logLevelName(int level)
{
    switch (level) {
    case LogError: return "LOG ERROR";
    case LogWarning: return "LOG WARNING";
    case LogInfo: return "LOG INFO";
    default: return "NOT IMPLEMENTED LEVEL:";
    }
}

void logMessage(int level, const std::string& text)
{
    if (!logEnabled() || level > LogInfo || level < 0)
        return;
    char line[8192 + 64];
    const int n = std::snprintf(line, sizeof line, "%s: %.8191s\n", logLevelName(level), text.c_str());
    if (n <= 0)
        return;
    const std::size_t size = std::min(std::size_t(n), sizeof line - 1);
    std::string& opened = openedLog();
    if (!opened.empty()) {
        platform::safesave::appendBytes(opened, line, size);
        return;
    }
    std::string path = logFilePath();
    if (path.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        path = std::string(tmp && *tmp ? tmp : "/tmp") + "/tablion.log";
        // A name of the library's own in a shared folder: a link found
        // there is replaced as a name, never written through.
        struct stat link
        {};
        if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) && platform::safesave::removeFile(path) != 0)
            return;
    }
    // Through the safe save, so no stale tail stays and no file the run
    // reads is written over.
    if (platform::safesave::saveBytes(path, line, size) == 0)
        opened = path;
}

void freeLog()
{
    openedLog().clear();
}

} // namespace tablion
