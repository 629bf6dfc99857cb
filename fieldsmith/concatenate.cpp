// Joining text files: appending one file to another, with an optional page
// break or path headers, and the list-joining exports that have no list.
#include "fieldsmith.h"
#include "filetransforms.h"

#include "platform/core/readfiles.h"
#include "platform/core/safesavefile.h"

#include <exception>

#include <sys/stat.h>
#include <unistd.h>

namespace fieldsmith {

namespace {

bool endsWithLineFeed(const char* path)
{
    FileHandle reader(openForReading(path));
    struct stat st;
    if (!reader.isOpen() || ::fstat(reader.fd(), &st) != 0 || st.st_size == 0)
        return true;
    char last = '\n';
    if (::pread(reader.fd(), &last, 1, st.st_size - 1) != 1)
        last = '\n';
    return last == '\n';
}

long long sizeOf(int fd)
{
    struct stat st;
    return ::fstat(fd, &st) == 0 ? static_cast<long long>(st.st_size) : -1;
}

// Hands each line of the file behind fd to sink, only what it held when
// opened, so a file appended to itself ends instead of growing without
// end. False when it could not be read.
template<typename Sink> bool forEachLine(int fd, Sink sink)
{
    TextReader reader(fd, sizeOf(fd));
    std::string line;
    while (reader.readLine(line))
        sink(line);
    return !reader.failed();
}

// Leaves a missing target created empty, as callers of a concatenation
// whose source cannot be read have always found it.
void createIfMissing(const char* target)
{
    const int fd = platform::safesave::createNewFile(target, 0666);
    if (fd >= 0)
        ::close(fd);
}

} // namespace

int appendTextFile(const char* source, const char* target, bool pageBreak)
{
    if (!isWritableTarget(target))
        return FieldsmithCannotWrite;
    FileHandle input(openForReading(source));
    if (!input.isOpen()) {
        createIfMissing(target);
        return FieldsmithCannotRead;
    }
    // The whole addition is made first and appended in one piece: on a
    // full disk the target stays as it was, never cut inside a line.
    std::string text;
    try {
        if (!endsWithLineFeed(target))
            text += "\r\n";
        if (pageBreak)
            text += '\f';
        if (!forEachLine(input.fd(), [&](const std::string& line) { appendTextMode(text, line); }))
            return FieldsmithCannotRead;
    } catch (const std::exception&) {
        return FieldsmithCannotWrite;
    }
    return appendWhole(target, text) == 0 ? FieldsmithDone : FieldsmithCannotWrite;
}

int prependPathAndConcatenate(const char* source, const char* target, int pageBreak, const RetryPolicy& policy)
{
    if (isEmptyText(target))
        return FieldsmithCannotRead;
    const std::string targetPath = target;
    FileHandle old(openForReading(target));
    if (!old.isOpen())
        return FieldsmithCannotRead;
    FileHandle input(openForReading(source));
    if (!input.isOpen())
        return FieldsmithCannotRead;

    // The target's path, its text, then the source's path and its text:
    // all of it in the working file, which replaces the target at once.
    WorkingFile work;
    if (!createWorkingFile(targetPath, work))
        return FieldsmithCannotRead;
    FileHandle file(work.fd);
    adoptPermissions(file.fd(), targetPath);
    bool read = false;
    bool written = false;
    try {
        TextWriter writer(file.fd());
        writer.write(targetPath + '\n');
        char last = '\n';
        const auto copy = [&](const std::string& line) {
            writer.write(line);
            last = line.empty() ? last : line.back();
        };
        read = forEachLine(old.fd(), copy);
        if (last != '\n')
            writer.writeChar('\n');
        if (pageBreak != 0)
            writer.writeChar('\f');
        writer.write(std::string(isEmptyText(source) ? "" : source) + '\n');
        read = read && forEachLine(input.fd(), copy);
        written = writer.finish();
    } catch (const std::exception&) {
        written = false;
    }
    written = file.close() && written;
    if (!read || !written) {
        removeWorkingFile(work);
        return FieldsmithCannotRead;
    }
    if (!renameWithRetry(work.path, targetPath, policy))
        return FieldsmithCannotRead;
    return FieldsmithDone;
}

namespace {

// The list-joining exports keep no list of files, so all they can do is
// start the target afresh.
int emptyTarget(const char* target)
{
    if (!isWritableTarget(target))
        return FieldsmithCannotWrite;
    return replaceWhole(target, std::string()) == 0 ? FieldsmithDone : FieldsmithCannotWrite;
}

} // namespace

} // namespace fieldsmith

using namespace fieldsmith;

extern "C" {

int ConcatenateTwoTextFiles(const char* source, const char* target)
{
    const platform::readfiles::RunScope run;
    recordInput(source, target);
    return appendTextFile(source, target, false);
}

// Only the value 1 turns either flag on here; inside the path-header form
// any page-break value but 0 counts.
int ConcatenateTwoTextFilesEx(const char* source, const char* target, int addPageBreak, int placeFilePath)
{
    const platform::readfiles::RunScope run;
    recordInput(source, target);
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
