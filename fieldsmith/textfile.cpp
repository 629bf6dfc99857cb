// File plumbing shared by every Fieldsmith transform.
#include "textfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fieldsmith {

namespace {

constexpr std::size_t kReadBlock = 1 << 20;
constexpr std::size_t kSmallestReadBlock = 4096;
constexpr std::size_t kWriteBlock = 1 << 20;

// A read buffer for the file behind fd, of which at most `limit` bytes
// (negative: no limit) are read: the file's size, up to kReadBlock. A
// small file (one sheet of a large workbook) then costs what it holds, not
// a megabyte set up each time.
std::size_t readBlockFor(int fd, long long limit)
{
    std::size_t size = kReadBlock;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0)
        size = std::min<std::size_t>(size, static_cast<std::size_t>(st.st_size) + 1);
    if (limit >= 0)
        size = std::min<std::size_t>(size, static_cast<std::size_t>(limit) + 1);
    return std::max(size, kSmallestReadBlock);
}

// O_NONBLOCK keeps the open of a FIFO without a writer from hanging; the
// flag is dropped again once the file is known to be a regular one.
int openRegular(const char* path, int flags, mode_t mode = 0)
{
    if (isEmptyText(path))
        return -1;
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC | O_NONBLOCK, mode);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string randomTag()
{
    static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, sizeof(alphabet) - 2);
    std::string tag(6, 'A');
    for (char& c : tag)
        c = alphabet[pick(generator)];
    return tag;
}

void pause(const RetryPolicy& policy)
{
    if (policy.sleep)
        policy.sleep(policy.delay);
    else
        std::this_thread::sleep_for(policy.delay);
}

// Copies `from` into a new working file beside `to` and moves that over
// `to`; used when the two lie on different file systems.
bool copyAcrossAndRename(const std::string& from, const std::string& to)
{
    FileHandle source(openRegular(from.c_str(), O_RDONLY));
    if (!source.isOpen())
        return false;
    WorkingFile copy;
    if (!createWorkingFile(to, copy))
        return false;
    FileHandle target(copy.fd);
    struct stat st;
    if (::fstat(source.fd(), &st) == 0)
        ::fchmod(target.fd(), st.st_mode & 07777);
    const std::size_t blockSize = readBlockFor(source.fd(), -1);
    const std::unique_ptr<char[]> block(new char[blockSize]);
    bool ok = true;
    for (;;) {
        const ssize_t n = ::read(source.fd(), block.get(), blockSize);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        if (!writeAll(target.fd(), block.get(), static_cast<std::size_t>(n))) {
            ok = false;
            break;
        }
    }
    ok = target.close() && ok;
    if (ok && ::rename(copy.path.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
        return true;
    }
    ::unlink(copy.path.c_str());
    return false;
}

} // namespace

bool FileHandle::close()
{
    if (m_fd < 0)
        return true;
    const bool ok = ::close(m_fd) == 0;
    m_fd = -1;
    return ok;
}

int openForReading(const char* path)
{
    return openRegular(path, O_RDONLY);
}

int openForAppending(const char* path)
{
    return openRegular(path, O_WRONLY | O_APPEND | O_CREAT, 0666);
}

int openTruncated(const char* path)
{
    return openRegular(path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
}

TextReader::TextReader(int fd, long long limit)
    : m_fd(fd)
    , m_left(limit)
    , m_capacity(readBlockFor(fd, limit))
    , m_buffer(new char[m_capacity])
{}

bool TextReader::fill()
{
    if (m_left == 0)
        return false;
    std::size_t want = m_capacity;
    if (m_left > 0 && static_cast<unsigned long long>(m_left) < want)
        want = static_cast<std::size_t>(m_left);
    for (;;) {
        const ssize_t n = ::read(m_fd, m_buffer.get(), want);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            m_failed = true;
        if (n <= 0)
            return false;
        m_pos = 0;
        m_end = static_cast<std::size_t>(n);
        if (m_left > 0)
            m_left -= n;
        return true;
    }
}

bool TextReader::readLine(std::string& line)
{
    line.clear();
    for (;;) {
        if (m_pos == m_end && !fill())
            return !line.empty();
        const char* start = m_buffer.get() + m_pos;
        const auto* lf = static_cast<const char*>(std::memchr(start, '\n', m_end - m_pos));
        if (lf == nullptr) {
            line.append(start, m_end - m_pos);
            m_pos = m_end;
            continue;
        }
        line.append(start, static_cast<std::size_t>(lf - start) + 1);
        m_pos += static_cast<std::size_t>(lf - start) + 1;
        const std::size_t size = line.size();
        if (size >= 2 && line[size - 2] == '\r')
            line.erase(size - 2, 1);
        return true;
    }
}

TextWriter::TextWriter(int fd)
    : m_fd(fd)
{
    // The buffer grows with what is written, up to a block and a line.
}

void TextWriter::write(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        if (lf == std::string_view::npos) {
            m_buffer.append(text);
            text = {};
        } else {
            m_buffer.append(text.substr(0, lf));
            m_buffer.append("\r\n", 2);
            text.remove_prefix(lf + 1);
        }
        if (m_buffer.size() >= kWriteBlock)
            flush();
    }
}

void TextWriter::flush()
{
    if (!m_failed && !writeAll(m_fd, m_buffer.data(), m_buffer.size()))
        m_failed = true;
    m_buffer.clear();
}

bool TextWriter::finish()
{
    flush();
    return !m_failed;
}

bool createWorkingFile(const std::string& base, WorkingFile& file)
{
    constexpr int kNameTries = 100;
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        std::string name = base;
        if (attempt > 0)
            name += '.' + randomTag();
        name += ".TMP";
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            file.path = std::move(name);
            file.fd = fd;
            return true;
        }
        if (errno != EEXIST && errno != EINTR)
            return false;
    }
    return false;
}

void adoptPermissions(int workingFd, const std::string& replaced)
{
    struct stat st;
    if (::stat(replaced.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(workingFd, st.st_mode & 07777);
}

bool renameWithRetry(const std::string& from, const std::string& to, const RetryPolicy& policy)
{
    for (int attempt = 1; attempt <= policy.attempts; ++attempt) {
        if (::rename(from.c_str(), to.c_str()) == 0)
            return true;
        if (errno == EXDEV && copyAcrossAndRename(from, to))
            return true;
        if (attempt < policy.attempts)
            pause(policy);
    }
    return false;
}

bool deleteWithRetry(const std::string& path, const RetryPolicy& policy)
{
    for (int attempt = 1; attempt <= policy.attempts; ++attempt) {
        if (::unlink(path.c_str()) == 0 || errno == ENOENT)
            return true;
        if (attempt < policy.attempts)
            pause(policy);
    }
    return false;
}

} // namespace fieldsmith
