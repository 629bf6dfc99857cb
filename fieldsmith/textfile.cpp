// File plumbing shared by every Fieldsmith transform.
#include "textfile.h"

#include "platform/core/readfiles.h"
#include "platform/core/safesavefile.h"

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
    // Anything that is not a regular file, or whose size cannot be read, keeps the full block.
    std::size_t size = kReadBlock;
    struct stat st;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0)
        size = std::min<std::size_t>(size, static_cast<std::size_t>(st.st_size) + 1);
    if (limit >= 0)
        size = std::min<std::size_t>(size, static_cast<std::size_t>(limit) + 1);
    // A file of 100 bytes gets 4096, one of 10000 gets 10001. The size is only a hint: a file that
    // grows meanwhile is still read to its end by further fills.
    return std::max(size, kSmallestReadBlock);
}

// O_NONBLOCK keeps the open of a FIFO without a writer from hanging; the
// flag is dropped again once the file is known to be a regular one.
int openRegular(const char* path)
{
    if (isEmptyText(path))
        return -1;
    int fd;
    do {
        fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    struct stat st;
    // Tests the opened descriptor, not the path, so the file checked is the file that will be
    // read. Folders, FIFOs and devices are refused.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// write() may take only part of the data, so the loop goes on from where it stopped; an
// interrupted call is simply repeated.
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
    // Both ends are included: the array holds 36 characters and a NUL, so sizeof is 37 and the
    // last valid index 35.
    std::uniform_int_distribution<int> pick(0, sizeof(alphabet) - 2);
    std::string tag(6, 'A');
    for (char& c : tag)
        c = alphabet[pick(generator)];
    return tag;
}

void pause(const RetryPolicy& policy)
{
    // A sleep function in the policy replaces the real wait.
    if (policy.sleep)
        policy.sleep(policy.delay);
    else
        std::this_thread::sleep_for(policy.delay);
}

} // namespace

bool FileHandle::close()
{
    if (m_fd < 0)
        return true;
    const bool ok = ::close(m_fd) == 0;
    // Forgotten even when the close failed: the number may soon belong to another file, which a
    // second close would hit. Closing again answers true.
    m_fd = -1;
    return ok;
}

int openForReading(const char* path)
{
    return openRegular(path);
}

int appendWhole(const char* path, const std::string& bytes)
{
    if (isEmptyText(path))
        return ENOENT;
    return platform::safesave::appendBytes(path, bytes.data(), bytes.size());
}

int replaceWhole(const char* path, const std::string& bytes)
{
    if (isEmptyText(path))
        return ENOENT;
    return platform::safesave::saveBytes(path, bytes.data(), bytes.size());
}

// Checks only that the path is a regular file, or is missing from a folder that exists;
// permissions are not tested.
bool isWritableTarget(const char* path)
{
    if (isEmptyText(path))
        return false;
    struct stat st;
    if (::stat(path, &st) == 0)
        return S_ISREG(st.st_mode);
    if (errno != ENOENT)
        return false;
    std::string folder = path;
    const std::size_t slash = folder.find_last_of('/');
    // "a/b" gives "a" and "b" gives "."; for "/b" the slash is at 0, and the minimum length of 1
    // keeps the root "/".
    folder = slash == std::string::npos ? std::string(".") : folder.substr(0, std::max<std::size_t>(slash, 1));
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void recordInput(const char* input, const char* output)
{
    if (isEmptyText(input))
        return;
    // A file rewritten in place, or appended to itself, is the call's own
    // target: it is not kept from being written.
    struct stat in;
    struct stat out;
    // Device and inode are compared rather than names, so a link or another spelling of the path
    // is recognised as the same file. An output that does not exist yet cannot match, and the
    // input is recorded.
    if (!isEmptyText(output) && ::stat(input, &in) == 0 && ::stat(output, &out) == 0 && in.st_dev == out.st_dev
        && in.st_ino == out.st_ino)
        return;
    platform::readfiles::record(input);
}

TextReader::TextReader(int fd, long long limit)
    : m_fd(fd)
    , m_left(limit)
    , m_capacity(readBlockFor(fd, limit))
    , m_buffer(new char[m_capacity])
{}

// Overwrites the buffer from its start, so it may be called only when everything in it has been
// used. `m_left` counts down to 0 at the limit and stays negative when there is none.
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
        // Only an error sets the flag; a read of 0 bytes is the normal end of the file.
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

// Gives the line with its LF and turns CRLF into LF; a CR elsewhere stays. A last line without LF
// is still returned, and the next call answers false.
bool TextReader::readLine(std::string& line)
{
    line.clear();
    for (;;) {
        if (m_pos == m_end && !fill())
            return !line.empty();
        const char* start = m_buffer.get() + m_pos;
        const auto* lf = static_cast<const char*>(std::memchr(start, '\n', m_end - m_pos));
        if (lf == nullptr) {
            // The line goes on in the next block, so its pieces are gathered until a LF turns up.
            line.append(start, m_end - m_pos);
            m_pos = m_end;
            continue;
        }
        line.append(start, static_cast<std::size_t>(lf - start) + 1);
        m_pos += static_cast<std::size_t>(lf - start) + 1;
        const std::size_t size = line.size();
        // Tested on the assembled line, so a CR that ended one block and a LF that starts the next
        // are still joined. "ab\r\n" has size 4, and the character at 2 is erased.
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

// The reverse of what readLine() does to line ends. Every LF gets a CR, even one that already
// follows a CR.
void appendTextMode(std::string& out, std::string_view text)
{
    for (;;) {
        const std::size_t lf = text.find('\n');
        if (lf == std::string_view::npos) {
            out.append(text);
            return;
        }
        out.append(text.substr(0, lf));
        out.append("\r\n", 2);
        text.remove_prefix(lf + 1);
    }
}

void TextWriter::write(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        const std::size_t cut = lf == std::string_view::npos ? text.size() : lf + 1;
        // Added line by line, so the buffer is tested after each line and exceeds a block by less
        // than one converted line.
        appendTextMode(m_buffer, text.substr(0, cut));
        text.remove_prefix(cut);
        if (m_buffer.size() >= kWriteBlock)
            flush();
    }
}

void TextWriter::flush()
{
    // A failure is final: later text is thrown away unwritten, so the file gets no gap and the
    // buffer does not grow. finish() reports it.
    if (!m_failed && !writeAll(m_fd, m_buffer.data(), m_buffer.size()))
        m_failed = true;
    m_buffer.clear();
}

bool TextWriter::finish()
{
    flush();
    return !m_failed;
}

// For "a.csv" the first try is "a.csv.TMP"; later ones put a random tag before the ending. A name
// already taken is left alone.
bool createWorkingFile(const std::string& base, WorkingFile& file)
{
    constexpr int kNameTries = 100;
    for (int attempt = 0; attempt < kNameTries; ++attempt) {
        std::string name = base;
        if (attempt > 0)
            name += '.' + randomTag();
        name += ".TMP";
        const int fd = platform::safesave::createNewFile(name, 0666);
        if (fd >= 0) {
            file.path = std::move(name);
            file.fd = fd;
            return true;
        }
        // Only a taken name or an interruption is worth another try; other errors end the search
        // at once.
        if (fd != -EEXIST && fd != -EINTR)
            return false;
    }
    return false;
}

void adoptPermissions(int workingFd, const std::string& replaced)
{
    struct stat st;
    // The mask keeps the permission, setuid, setgid and sticky bits and drops the file type. When
    // there is no file to replace, the working file keeps the mode it was made with.
    if (::stat(replaced.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        ::fchmod(workingFd, st.st_mode & 07777);
}

bool removeWorkingFile(WorkingFile& file)
{
    const bool removed = file.path.empty() || platform::safesave::removeFile(file.path) == 0;
    // Cleared even if the removal failed, so a second call does nothing and answers true.
    file.path.clear();
    return removed;
}

bool renameWithRetry(const std::string& from, const std::string& to, const RetryPolicy& policy)
{
    for (int attempt = 1; attempt <= policy.attempts; ++attempt) {
        const int error = platform::safesave::renameFile(from, to);
        if (error == 0)
            return true;
        // A file the run reads is refused for good: no wait changes that.
        if (error == platform::readfiles::kTargetIsInput)
            return false;
        // Waits only between tries: 3 attempts mean at most 2 pauses. With no attempts allowed,
        // the answer is false without a try.
        if (attempt < policy.attempts)
            pause(policy);
    }
    return false;
}

bool deleteWithRetry(const std::string& path, const RetryPolicy& policy)
{
    for (int attempt = 1; attempt <= policy.attempts; ++attempt) {
        const int error = platform::safesave::removeFile(path);
        // A file that is already gone counts as deleted.
        if (error == 0 || error == ENOENT)
            return true;
        if (error == platform::readfiles::kTargetIsInput)
            return false;
        if (attempt < policy.attempts)
            pause(policy);
    }
    return false;
}

} // namespace fieldsmith
