#include "log.h"

#include <cstdio>
#include <cstdlib>

namespace tablion {

namespace {

std::FILE*& logFile()
{
    static std::FILE* f = nullptr;
    return f;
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
    std::FILE*& f = logFile();
    if (f == nullptr) {
        std::string path = logFilePath();
        if (path.empty()) {
            const char* tmp = std::getenv("TMPDIR");
            path = std::string(tmp && *tmp ? tmp : "/tmp") + "/tablion.log";
        }
        f = std::fopen(path.c_str(), "w"); // truncated: no stale tail
        if (f == nullptr)
            return;
    }
    std::fprintf(f, "%s: %.8191s\n", logLevelName(level), text.c_str());
    std::fflush(f);
}

void freeLog()
{
    if (logFile())
        std::fclose(logFile());
    logFile() = nullptr;
}

} // namespace tablion
