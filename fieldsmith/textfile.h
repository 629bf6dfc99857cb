// File plumbing shared by every Fieldsmith transform: opening only regular
// files, text-mode reading and writing, the working file beside a path and
// the retried replace of an output.
#ifndef FIELDSMITH_TEXTFILE_H
#define FIELDSMITH_TEXTFILE_H

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace fieldsmith {

// How often a failing rename or delete is tried, and how long to wait
// between tries. The exported functions always use the default; tests pass
// their own sleeper so that they neither wait nor guess at the count.
struct RetryPolicy
{
    int attempts = 21;
    std::chrono::milliseconds delay{1000};
    std::function<void(std::chrono::milliseconds)> sleep; // empty: really sleep
};

inline bool isEmptyText(const char* text)
{
    return text == nullptr || *text == '\0';
}

class FileHandle
{
public:
    explicit FileHandle(int fd = -1)
        : m_fd(fd)
    {}
    ~FileHandle() { close(); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int fd() const { return m_fd; }
    bool isOpen() const { return m_fd >= 0; }
    bool close();

private:
    int m_fd;
};

// Opens a regular file (or a symlink to one) for reading; never a FIFO,
// socket, device or folder, which could block or make no sense as text.
int openForReading(const char* path);

// Appends bytes to a file (created when missing), whole or not at all;
// 0 or the errno.
int appendWhole(const char* path, const std::string& bytes);

// Replaces a file with bytes, whole or not at all; 0 or the errno.
int replaceWhole(const char* path, const std::string& bytes);

// True for a regular file (or a link to one), or a name not yet taken in
// an existing folder.
bool isWritableTarget(const char* path);

// Records input as a file the open run reads, unless it is output itself.
void recordInput(const char* input, const char* output);

// Reads a file in text mode: a CR directly before a LF is dropped, every
// other byte comes through. Lines are returned whole with their LF, however
// long they are.
class TextReader
{
public:
    // limit: the most raw bytes to read (a file that grows while it is read
    // is read as it was).
    explicit TextReader(int fd, long long limit = -1);

    bool readLine(std::string& line);
    bool failed() const { return m_failed; }

private:
    bool fill();

    int m_fd;
    long long m_left;
    std::size_t m_capacity;
    std::unique_ptr<char[]> m_buffer; // filled by read(), never cleared
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    bool m_failed = false;
};

// Appends text to out in text mode: every LF becomes CR LF.
void appendTextMode(std::string& out, std::string_view text);

// Writes in text mode: every LF becomes CR LF. Errors are remembered and
// reported by finish().
class TextWriter
{
public:
    explicit TextWriter(int fd);

    void write(std::string_view text);
    void writeChar(char c) { write(std::string_view(&c, 1)); }
    bool finish();
    bool failed() const { return m_failed; }

private:
    void flush();

    int m_fd;
    std::string m_buffer;
    bool m_failed = false;
};

// A working file created exclusively beside `base`: "<base>.TMP" when that
// name is free, else "<base>.<random>.TMP", so an unrelated file of that name
// is never emptied or later renamed over the output.
struct WorkingFile
{
    std::string path;
    int fd = -1;
};
bool createWorkingFile(const std::string& base, WorkingFile& file);

// Gives the working file the permissions of the file it is about to
// replace, so rewriting a private file in place keeps it private.
void adoptPermissions(int workingFd, const std::string& replaced);

// Removes a working file that is not wanted any more.
bool removeWorkingFile(WorkingFile& file);

// Moves `from` over `to` in one step (the output is never missing, and a
// reader sees the old or the new file). Across file systems the file is first
// copied beside `to`. A file the run reads is refused at once.
bool renameWithRetry(const std::string& from, const std::string& to, const RetryPolicy& policy);

// Removes a file; a file that is not there counts as removed.
bool deleteWithRetry(const std::string& path, const RetryPolicy& policy);

} // namespace fieldsmith

#endif
