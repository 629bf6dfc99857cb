#include "platform/core/safesavefile.h"

#include "platform/core/readfiles.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace platform::safesave {

namespace {

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string realFolder(const std::string& path)
{
    char buffer[PATH_MAX];
    return ::realpath(folderOf(path).c_str(), buffer) ? std::string(buffer) : std::string();
}

// The room a test leaves for a file: none in the folder it names as a full
// disk, no limit elsewhere.
long long roomFor(const std::string& path)
{
    const char* full = std::getenv("KESTRANE_TEST_FULL_DISK");
    if (full == nullptr || *full == '\0')
        return -1;
    char buffer[PATH_MAX];
    const std::string folder = realFolder(path);
    return !folder.empty() && ::realpath(full, buffer) && folder == buffer ? 0 : -1;
}

// The process's umask, read without changing it where the system tells it.
mode_t currentUmask()
{
    if (std::FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return mode_t(mask);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// A file without a name in the private temporary folder (or the system's
// one), for the new content of a file written in place: it is gone with
// its descriptor, even when the process is killed.
int openScratch()
{
    std::vector<std::string> folders;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && *runtime == '/')
        folders.push_back(std::string(runtime) + "/kestrane");
    const char* tmp = std::getenv("TMPDIR");
    const std::string system = tmp != nullptr && *tmp == '/' ? std::string(tmp) : std::string("/tmp");
    folders.push_back(system + "/kestrane-" + std::to_string(::geteuid()));
    folders.push_back(system);
    int error = ENOENT;
    for (const std::string& folder : folders) {
        int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR)) {
            std::string pattern = folder + "/.scratch-XXXXXX";
            fd = ::mkostemp(pattern.data(), O_CLOEXEC);
            if (fd >= 0)
                ::unlink(pattern.c_str());
        }
        if (fd >= 0)
            return fd;
        error = errno;
    }
    errno = error;
    return -1;
}

// Takes the room for size bytes of fd before any of its bytes is replaced:
// the file grows to size (zeros past its end) or stays as it was.
int reserve(int fd, long long size)
{
    struct stat before
    {};
    if (::fstat(fd, &before) != 0)
        return errno;
    if (size <= 0)
        return 0;
    int result = 0;
    do {
        result = ::fallocate(fd, 0, 0, off_t(size)) == 0 ? 0 : errno;
    } while (result == EINTR);
    if (result == EOPNOTSUPP || result == ENOSYS) {
        // Without fallocate: zeros written past the end hold the room.
        static const char zeros[65536] = {};
        result = 0;
        for (long long at = before.st_size; result == 0 && at < size;) {
            const ssize_t n = ::pwrite(fd, zeros, std::size_t(std::min<long long>(sizeof zeros, size - at)), off_t(at));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                result = n < 0 ? errno : ENOSPC;
            else
                at += n;
        }
    }
    struct stat after
    {};
    if (result != 0 && ::fstat(fd, &after) == 0 && after.st_size != before.st_size)
        (void)::ftruncate(fd, before.st_size);
    return result;
}

// Copies size bytes of from to the start of to.
int copyBytes(int from, int to, long long size)
{
    std::vector<char> buffer(std::size_t(std::min<long long>(size, 1 << 20)));
    for (long long at = 0; at < size;) {
        const ssize_t got =
            ::pread(from, buffer.data(), std::size_t(std::min<long long>(buffer.size(), size - at)), off_t(at));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return got < 0 ? errno : EIO;
        for (ssize_t done = 0; done < got;) {
            const ssize_t n = ::pwrite(to, buffer.data() + done, std::size_t(got - done), off_t(at + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return n < 0 ? errno : ENOSPC;
            done += n;
        }
        at += got;
    }
    return 0;
}

} // namespace

SafeSaveFile::SafeSaveFile(std::string path, Kind kind, const void* owner)
    : m_path(std::move(path))
    , m_kind(kind)
    , m_owner(owner)
{}

SafeSaveFile::~SafeSaveFile()
{
    discard();
}

int SafeSaveFile::fail(int error)
{
    if (m_error == 0)
        m_error = error != 0 ? error : EIO;
    return m_error;
}

int SafeSaveFile::open()
{
    if (m_fd >= 0 || m_error != 0)
        return m_error;
    if (m_path.empty())
        return fail(ENOENT);
    struct stat target
    {};
    const bool exists = ::stat(m_path.c_str(), &target) == 0;
    if (!exists && errno != ENOENT)
        return fail(errno);
    if (exists && !S_ISREG(target.st_mode))
        return fail(EINVAL);
    if (exists && readfiles::isRecordedFor(m_path.c_str(), target, m_owner))
        return fail(readfiles::kTargetIsInput);
    if (!exists && m_kind == Kind::Scratch) {
        // Made new here, so it can be no file the run reads; a name taken
        // meanwhile goes the safe way below.
        const int fd = ::open(m_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
        if (fd >= 0) {
            m_fd = fd;
            m_final = m_path;
            m_created = m_path;
            m_room = roomFor(m_final);
            return 0;
        }
        if (errno != EEXIST)
            return fail(errno);
        m_kind = Kind::Whole;
        return open();
    }
    m_final = m_path;
    if (exists) {
        char buffer[PATH_MAX];
        if (::realpath(m_path.c_str(), buffer))
            m_final = buffer;
        if (::access(m_final.c_str(), W_OK) != 0)
            return fail(errno);
    }
    const std::string folder = folderOf(m_final);
    struct stat folderInfo
    {};
    if (::stat(folder.c_str(), &folderInfo) != 0)
        return fail(errno);
    if (!S_ISDIR(folderInfo.st_mode))
        return fail(ENOTDIR);
    m_room = roomFor(m_final);
    if (exists && ::access(folder.c_str(), W_OK) != 0 && errno == EACCES)
        return openInPlace();
    std::string pattern = folder + "/." + nameOf(m_final) + ".XXXXXX";
    m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (m_fd < 0)
        return fail(errno);
    m_temp = pattern;
    // A replaced file keeps its owner and group; where this user may not
    // give them (another user's file in a shared folder), it is written in
    // place instead, and so stays the file it was.
    if (exists && (target.st_uid != ::geteuid() || target.st_gid != ::getegid())
        && ::fchown(m_fd, target.st_uid, target.st_gid) != 0) {
        if (errno != EPERM)
            return fail(errno);
        ::close(m_fd);
        m_fd = -1;
        ::unlink(m_temp.c_str());
        m_temp.clear();
        return openInPlace();
    }
    const mode_t mode = exists ? (target.st_mode & 07777) : (0666 & ~currentUmask());
    if (::fchmod(m_fd, mode) != 0)
        return fail(errno);
    return 0;
}

// The new content goes to a scratch file first; the target's bytes are
// replaced only once it is whole, and its old bytes are kept in another
// scratch file until the new ones are in.
int SafeSaveFile::openInPlace()
{
    m_inPlace = true;
    m_targetFd = ::open(m_final.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (m_targetFd < 0)
        return fail(errno);
    m_fd = openScratch();
    return m_fd < 0 ? fail(errno) : 0;
}

int SafeSaveFile::write(const void* data, std::size_t size)
{
    if (m_error != 0)
        return m_error;
    if (m_fd < 0)
        return fail(EBADF);
    const char* bytes = static_cast<const char*>(data);
    std::size_t done = 0;
    while (done < size) {
        std::size_t chunk = size - done;
        if (m_room >= 0) {
            if (m_written >= m_room)
                return fail(ENOSPC);
            chunk = std::size_t(std::min<long long>(static_cast<long long>(chunk), m_room - m_written));
        }
        const ssize_t n = ::pwrite(m_fd, bytes + done, chunk, off_t(m_written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return fail(n < 0 ? errno : ENOSPC);
        done += std::size_t(n);
        m_written += n;
    }
    return 0;
}

int SafeSaveFile::commit()
{
    if (m_error == 0 && m_fd < 0)
        fail(EBADF);
    if (!m_created.empty()) {
        // A scratch file is in place already and is not synced.
        if (::close(m_fd) != 0)
            fail(errno);
        m_fd = -1;
        if (m_error == 0)
            m_created.clear();
        const int error = m_error;
        discard();
        return error;
    }
    if (m_error == 0 && m_inPlace)
        replaceInPlace();
    else if (m_error == 0 && ::fsync(m_fd) != 0)
        fail(errno);
    if (m_fd >= 0) {
        if (::close(m_fd) != 0)
            fail(errno);
        m_fd = -1;
    }
    if (m_error == 0 && !m_temp.empty()) {
        if (::rename(m_temp.c_str(), m_final.c_str()) != 0)
            fail(errno);
        else
            m_temp.clear();
    }
    const int error = m_error;
    discard();
    return error;
}

// The target's old bytes go to a scratch file first; then its room for the
// new content is taken, the new bytes are copied over the old ones, the
// file is cut after the last one and synced. A failure at any step puts
// the old bytes back and cuts the file to its old length.
void SafeSaveFile::replaceInPlace()
{
    struct stat before
    {};
    if (::fstat(m_targetFd, &before) != 0) {
        fail(errno);
        return;
    }
    const long long oldSize = before.st_size;
    const int old = openScratch();
    if (old < 0) {
        fail(errno);
        return;
    }
    if (const int error = copyBytes(m_targetFd, old, oldSize)) {
        ::close(old);
        fail(error);
        return;
    }
    if (const int error = reserve(m_targetFd, m_written)) {
        ::close(old);
        fail(error);
        return;
    }
    int error = copyBytes(m_fd, m_targetFd, m_written);
    struct stat now
    {};
    if (error == 0 && ::fstat(m_targetFd, &now) != 0)
        error = errno;
    if (error == 0 && now.st_size != m_written && ::ftruncate(m_targetFd, off_t(m_written)) != 0)
        error = errno;
    if (error == 0 && ::fsync(m_targetFd) != 0)
        error = errno;
    if (error != 0)
        restore(old, oldSize);
    ::close(old);
    if (error != 0)
        fail(error);
}

// Puts the old bytes kept in old back over the target, as long as it was.
void SafeSaveFile::restore(int old, long long oldSize)
{
    if (copyBytes(old, m_targetFd, oldSize) != 0)
        return;
    struct stat now
    {};
    if (::fstat(m_targetFd, &now) == 0 && now.st_size != oldSize)
        (void)::ftruncate(m_targetFd, off_t(oldSize));
    (void)::fsync(m_targetFd);
}

void SafeSaveFile::discard()
{
    if (m_targetFd >= 0) {
        ::close(m_targetFd);
        m_targetFd = -1;
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
    if (!m_created.empty()) {
        ::unlink(m_created.c_str());
        m_created.clear();
    }
}

int saveBytes(const std::string& path, const void* data, std::size_t size, const void* owner)
{
    SafeSaveFile file(path, SafeSaveFile::Kind::Whole, owner);
    if (const int error = file.open())
        return error;
    if (const int error = file.write(data, size))
        return error;
    return file.commit();
}

namespace {

// True when the name itself (not what a link names) is a file this run reads.
bool nameIsInput(const std::string& path, const struct stat& info)
{
    return !S_ISLNK(info.st_mode) && readfiles::isRecordedFor(path.c_str(), info, nullptr);
}

// Writes all of size bytes at the end of fd; 0 or the errno.
int writeAll(int fd, const char* bytes, std::size_t size, long long room)
{
    std::size_t allowed = size;
    if (room >= 0 && static_cast<long long>(size) > room)
        allowed = std::size_t(room);
    for (std::size_t done = 0; done < allowed;) {
        const ssize_t n = ::write(fd, bytes + done, allowed - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        done += std::size_t(n);
    }
    return allowed < size ? ENOSPC : 0;
}

// Copies the regular file from to a new file beside to and renames it over
// to: to is replaced as a name, whole or not at all.
int copyAcross(const std::string& from, const std::string& to, const struct stat& source)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (in < 0)
        return errno;
    std::string pattern = folderOf(to) + "/." + nameOf(to) + ".XXXXXX";
    const int out = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (out < 0) {
        const int error = errno;
        ::close(in);
        return error;
    }
    int error = ::fchmod(out, source.st_mode & 07777) == 0 ? 0 : errno;
    const long long room = roomFor(to);
    std::vector<char> buffer(1 << 16);
    long long copied = 0;
    while (error == 0) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            error = errno;
        if (got <= 0)
            break;
        error = writeAll(out, buffer.data(), std::size_t(got), room < 0 ? -1 : std::max(0LL, room - copied));
        copied += got;
    }
    if (error == 0 && ::fsync(out) != 0)
        error = errno;
    if (::close(out) != 0 && error == 0)
        error = errno;
    ::close(in);
    if (error == 0 && ::rename(pattern.c_str(), to.c_str()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(pattern.c_str());
    return error;
}

} // namespace

int removeFile(const std::string& path)
{
    struct stat info
    {};
    if (path.empty())
        return ENOENT;
    if (::lstat(path.c_str(), &info) != 0)
        return errno;
    if (S_ISDIR(info.st_mode))
        return EISDIR;
    if (nameIsInput(path, info))
        return readfiles::kTargetIsInput;
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
}

int renameFile(const std::string& from, const std::string& to)
{
    struct stat source
    {};
    if (from.empty() || to.empty())
        return ENOENT;
    if (::lstat(from.c_str(), &source) != 0)
        return errno;
    if (nameIsInput(from, source))
        return readfiles::kTargetIsInput;
    struct stat target
    {};
    if (::lstat(to.c_str(), &target) == 0) {
        if (nameIsInput(to, target))
            return readfiles::kTargetIsInput;
    } else if (errno != ENOENT) {
        return errno;
    }
    if (::rename(from.c_str(), to.c_str()) == 0)
        return 0;
    if (errno != EXDEV)
        return errno;
    if (!S_ISREG(source.st_mode))
        return EXDEV;
    if (const int error = copyAcross(from, to, source))
        return error;
    return ::unlink(from.c_str()) == 0 ? 0 : errno;
}

int appendBytes(const std::string& path, const void* data, std::size_t size)
{
    if (path.empty())
        return ENOENT;
    struct stat info
    {};
    if (::stat(path.c_str(), &info) == 0) {
        if (!S_ISREG(info.st_mode))
            return EINVAL;
        if (readfiles::isRecordedFor(path.c_str(), info, nullptr))
            return readfiles::kTargetIsInput;
    }
    // Not waiting on the open: a FIFO put in its place meanwhile would hold
    // it for ever.
    const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY;
    bool created = false;
    int fd = ::open(path.c_str(), flags | O_CREAT | O_EXCL | O_NOFOLLOW, 0666);
    if (fd >= 0)
        created = true;
    else if (errno == EEXIST)
        fd = ::open(path.c_str(), flags);
    if (fd < 0)
        return errno;
    int error = 0;
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (!S_ISREG(info.st_mode))
        error = EINVAL;
    else if (readfiles::isRecordedFor(path.c_str(), info, nullptr))
        error = readfiles::kTargetIsInput;
    const off_t before = error == 0 ? ::lseek(fd, 0, SEEK_END) : off_t(-1);
    if (error == 0 && before < 0)
        error = errno;
    if (error == 0)
        error = writeAll(fd, static_cast<const char*>(data), size, roomFor(path));
    if (error != 0 && before >= 0 && !created)
        (void)::ftruncate(fd, before); // no cut record stays behind
    if (::close(fd) != 0 && error == 0)
        error = errno;
    if (error != 0 && created)
        ::unlink(path.c_str());
    return error;
}

int createNewFile(const std::string& path, unsigned mode)
{
    if (path.empty())
        return -ENOENT;
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, mode_t(mode & 07777));
    return fd >= 0 ? fd : -errno;
}

} // namespace platform::safesave
