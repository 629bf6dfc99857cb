#include "platform/core/readfiles.h"

#include <climits>
#include <cstdlib>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <tuple>
#include <utility>

namespace platform::readfiles {

namespace {

// A file as it was read: device, inode and change time.
using Key = std::tuple<dev_t, ino_t, time_t, long>;

Key keyOf(const struct stat& info)
{
    return {info.st_dev, info.st_ino, info.st_ctim.tv_sec, info.st_ctim.tv_nsec};
}

// A file as its owner last read it: device and inode.
using Identity = std::pair<dev_t, ino_t>;

struct Registry
{
    std::mutex lock;
    std::set<Key> files;
    int scopes = 0;
    // Owned files by real path: the owner and the file as last read.
    std::map<std::string, std::pair<const void*, Identity>> owned;
};

std::string realPath(const char* path)
{
    char buffer[PATH_MAX];
    return path != nullptr && ::realpath(path, buffer) ? std::string(buffer) : std::string();
}

bool ownedByOther(const Registry& r, const std::string& real, const struct stat& info, const void* writer)
{
    const Identity file{info.st_dev, info.st_ino};
    for (const auto& [path, entry] : r.owned) {
        if (entry.first == writer)
            continue;
        if (path == real)
            return true;
        // Another name of the owned file (a hard link): only while the
        // owned name still holds that file, never a file that merely got
        // a removed one's number.
        struct stat now
        {};
        if (entry.second == file && ::stat(path.c_str(), &now) == 0 && Identity{now.st_dev, now.st_ino} == file)
            return true;
    }
    return false;
}

Registry& registry()
{
    static Registry instance;
    return instance;
}

void add(const struct stat& info)
{
    Registry& r = registry();
    const std::lock_guard guard(r.lock);
    if (r.scopes > 0)
        r.files.insert(keyOf(info));
}

} // namespace

const char* targetIsInputText()
{
    return "it is one of the files this run reads";
}

void record(const char* path)
{
    struct stat info
    {};
    if (path != nullptr && *path != '\0' && ::stat(path, &info) == 0)
        add(info);
}

void recordOpen(int fd)
{
    struct stat info
    {};
    if (fd >= 0 && ::fstat(fd, &info) == 0)
        add(info);
}

bool isRecorded(const struct stat& info)
{
    Registry& r = registry();
    const std::lock_guard guard(r.lock);
    return r.files.count(keyOf(info)) != 0 || ownedByOther(r, std::string(), info, nullptr);
}

void recordOwned(const char* path, const void* owner)
{
    struct stat info
    {};
    const std::string real = realPath(path);
    if (real.empty() || ::stat(real.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    Registry& r = registry();
    const std::lock_guard guard(r.lock);
    r.owned[real] = {owner, Identity{info.st_dev, info.st_ino}};
}

bool isRecordedFor(const char* path, const struct stat& info, const void* writer)
{
    const std::string real = realPath(path);
    Registry& r = registry();
    const std::lock_guard guard(r.lock);
    return r.files.count(keyOf(info)) != 0 || ownedByOther(r, real, info, writer);
}

RunScope::RunScope()
{
    Registry& r = registry();
    const std::lock_guard guard(r.lock);
    ++r.scopes;
}

RunScope::~RunScope()
{
    Registry& r = registry();
    const std::lock_guard guard(r.lock);
    if (--r.scopes == 0)
        r.files.clear();
}

} // namespace platform::readfiles
