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

} // namespace

SafeSaveFile::SafeSaveFile(std::string path)
    : m_path(std::move(path))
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
    if (exists && readfiles::isRecorded(target))
        return fail(readfiles::kTargetIsInput);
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
    if (exists && ::access(folder.c_str(), W_OK) != 0 && errno == EACCES) {
        m_inPlace = true;
        m_fd = ::open(m_final.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        return m_fd < 0 ? fail(errno) : 0;
    }
    std::string pattern = folder + "/." + nameOf(m_final) + ".XXXXXX";
    m_fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (m_fd < 0)
        return fail(errno);
    m_temp = pattern;
    const mode_t mode = exists ? (target.st_mode & 07777) : (0666 & ~currentUmask());
    if (::fchmod(m_fd, mode) != 0)
        return fail(errno);
    return 0;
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
    if (m_error == 0 && m_inPlace && ::ftruncate(m_fd, off_t(m_written)) != 0)
        fail(errno);
    if (m_error == 0 && ::fsync(m_fd) != 0)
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

void SafeSaveFile::discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
    }
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
}

int saveBytes(const std::string& path, const void* data, std::size_t size)
{
    SafeSaveFile file(path);
    if (const int error = file.open())
        return error;
    if (const int error = file.write(data, size))
        return error;
    return file.commit();
}

} // namespace platform::safesave
