// Joining text files: appending one file to another, with an optional page
// break or path headers, and the list-joining exports that have no list.
#include "fieldsmith.h"
#include "filetransforms.h"

#include <exception>

#include <sys/stat.h>
#include <unistd.h>

namespace fieldsmith {

namespace {

bool endsWithLineFeed(const char* path, int appendFd)
{
    struct stat st;
    if (::fstat(appendFd, &st) != 0 || st.st_size == 0)
        return true;
    FileHandle reader(openForReading(path));
    char last = '\n';
    if (reader.isOpen() && ::pread(reader.fd(), &last, 1, st.st_size - 1) != 1)
        last = '\n';
    return last == '\n';
}

long long sizeOf(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// Writes `text` into a new working file beside `base`, with the
// permissions of `base`; the file's path is left in `work` (empty on
// failure).
bool writeWorkingFile(const std::string& base, const std::string& text, WorkingFile& work)
{
    if (!createWorkingFile(base, work))
        return false;
    FileHandle file(work.fd);
    adoptPermissions(file.fd(), base);
    TextWriter writer(file.fd());
    writer.write(text);
    if (writer.finish() && file.close())
        return true;
    ::unlink(work.path.c_str());
    work.path.clear();
    return false;
}

} // namespace

int appendTextFile(const char* source, const char* target, bool pageBreak)
{
    FileHandle output(openForAppending(target));
    if (!output.isOpen())
        return FieldsmithCannotWrite;
    FileHandle input(openForReading(source));
    if (!input.isOpen())
        return FieldsmithCannotRead;

    bool readFailed = false;
    bool written = false;
    try {
        TextWriter writer(output.fd());
        if (!endsWithLineFeed(target, output.fd()))
            writer.writeChar('\n');
        if (pageBreak)
            writer.writeChar('\f');
        // Only what the source held when opened is copied, so a file
        // appended to itself ends instead of growing without end.
        TextReader reader(input.fd(), sizeOf(input.fd()));
        std::string line;
        while (reader.readLine(line))
            writer.write(line);
        readFailed = reader.failed();
        written = writer.finish();
    } catch (const std::exception&) {
        written = false;
    }
    written = output.close() && written;
    if (!written)
        return FieldsmithCannotWrite;
    return readFailed ? FieldsmithCannotRead : FieldsmithDone;
}

int prependPathAndConcatenate(const char* source, const char* target, int pageBreak, const RetryPolicy& policy)
{
    if (isEmptyText(target))
        return FieldsmithCannotRead;
    const std::string targetPath = target;

    WorkingFile work;
    if (!writeWorkingFile(targetPath, targetPath + '\n', work))
        return FieldsmithCannotRead;

    if (const int code = appendTextFile(target, work.path.c_str(), false); code != FieldsmithDone) {
        ::unlink(work.path.c_str());
        return code;
    }
    if (!renameWithRetry(work.path, targetPath, policy))
        return FieldsmithCannotRead;

    std::string header;
    if (pageBreak != 0)
        header += '\f';
    header += isEmptyText(source) ? "" : source;
    header += '\n';
    WorkingFile second;
    if (!writeWorkingFile(targetPath, header, second))
        return FieldsmithCannotRead;
    const int code = appendTextFile(second.path.c_str(), target, false);
    const bool removed = deleteWithRetry(second.path, policy);
    if (code != FieldsmithDone)
        return code;
    if (!removed)
        return FieldsmithCannotRead;
    return appendTextFile(source, target, false);
}

namespace {

// The list-joining exports keep no list of files, so all they can do is
// start the target afresh.
int emptyTarget(const char* target)
{
    if (isEmptyText(target))
        return FieldsmithCannotWrite;
    FileHandle file(openTruncated(target));
    return file.isOpen() ? FieldsmithDone : FieldsmithCannotWrite;
}

} // namespace

} // namespace fieldsmith

using namespace fieldsmith;

extern "C" {

int ConcatenateTwoTextFiles(const char* source, const char* target)
{
    return appendTextFile(source, target, false);
}

// Only the value 1 turns either flag on here; inside the path-header form
// any page-break value but 0 counts.
int ConcatenateTwoTextFilesEx(const char* source, const char* target, int addPageBreak, int placeFilePath)
{
    if (placeFilePath == 1)
        return prependPathAndConcatenate(source, target, addPageBreak, RetryPolicy{});
    return appendTextFile(source, target, addPageBreak == 1);
}

int ConcatenateAll(const char* target)
{
    return emptyTarget(target);
}

int ConcatenateAllSkipFirstLine(const char* target)
{
    return emptyTarget(target);
}

int ConcatenateSpreadsheet(const char* target)
{
    return emptyTarget(target);
}

} // extern "C"
