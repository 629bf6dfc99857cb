#include "platform/core/readfiles.h"

#include <mutex>
#include <set>
#include <tuple>

namespace platform::readfiles {

namespace {

// A file as it was read: device, inode and change time.
using Key = std::tuple<dev_t, ino_t, time_t, long>;

Key keyOf(const struct stat& info)
{
    return {info.st_dev, info.st_ino, info.st_ctim.tv_sec, info.st_ctim.tv_nsec};
}

struct Registry
{
    std::mutex lock;
    std::set<Key> files;
    int scopes = 0;
};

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
    return r.files.count(keyOf(info)) != 0;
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
