// The exported file transforms: each one is the working-file pattern with
// its own line worker.
#include "filetransforms.h"
#include "fieldsmith.h"
#include "lineworkers.h"
#include "todoitems.h"

#include <exception>

#include <unistd.h>

namespace fieldsmith {

int rewriteThroughWorkingFile(const char* in, const char* out, const LineWorker& worker, const RetryPolicy& policy,
                              int replaceFailure)
{
    FileHandle input(openForReading(in));
    if (!input.isOpen())
        return FieldsmithCannotRead;
    WorkingFile work;
    if (!createWorkingFile(in, work))
        return FieldsmithCannotWrite;
    FileHandle output(work.fd);

    bool readFailed = false;
    bool written = false;
    try {
        TextReader reader(input.fd());
        TextWriter writer(output.fd());
        std::string line;
        while (reader.readLine(line)) {
            if (worker(line))
                writer.write(line);
        }
        readFailed = reader.failed();
        written = writer.finish();
    } catch (const std::exception&) {
        written = false;
    }
    adoptPermissions(output.fd(), out);
    input.close();
    written = output.close() && written;
    if (readFailed || !written) {
        ::unlink(work.path.c_str());
        return readFailed ? FieldsmithCannotRead : FieldsmithCannotWrite;
    }
    if (!renameWithRetry(work.path, out, policy))
        return replaceFailure;
    return FieldsmithDone;
}

int transformFile(const char* in, const char* out, const LineWorker& worker, const RetryPolicy& policy)
{
    if (isEmptyText(out))
        return FieldsmithCannotWrite;
    if (isEmptyText(in))
        return FieldsmithCannotRead;
    return rewriteThroughWorkingFile(in, out, worker, policy, FieldsmithCannotRead);
}

int deleteEmptyLinesFromTextFile(const char* in, const char* out, const RetryPolicy& policy)
{
    if (isEmptyText(in))
        return FieldsmithCannotRead;
    // An empty output could never be renamed to; answer at once rather than
    // after every retry, and leave no working file behind.
    if (isEmptyText(out)) {
        FileHandle probe(openForReading(in));
        return probe.isOpen() ? FieldsmithCannotWrite : FieldsmithCannotRead;
    }
    const auto worker = [](std::string& line) {
        lastBreakToBlank(line);
        line.resize(lengthWithoutTrailingSpace(line));
        if (line.empty())
            return false;
        line += '\n';
        return true;
    };
    return rewriteThroughWorkingFile(in, out, worker, policy, FieldsmithCannotWrite);
}

namespace {

int transform(const char* in, const char* out, const LineWorker& worker)
{
    return transformFile(in, out, worker, RetryPolicy{});
}

// For workers that write each line anew into a second buffer; the buffer
// lives across lines so its storage is reused.
template<typename Rewrite> int transformEachLine(const char* in, const char* out, Rewrite rewrite)
{
    std::string scratch;
    return transform(in, out, [&scratch, rewrite](std::string& line) {
        rewrite(line, scratch);
        line.swap(scratch);
        return true;
    });
}

char firstChar(const char* text)
{
    return text == nullptr ? '\0' : text[0];
}

std::string_view trimmed(std::string_view field)
{
    field.remove_suffix(field.size() - lengthWithoutTrailingSpace(field));
    std::size_t lead = 0;
    while (lead < field.size()
           && (field[lead] == ' ' || field[lead] == '\t' || field[lead] == '\n' || field[lead] == '\v'
               || field[lead] == '\f' || field[lead] == '\r'))
        ++lead;
    field.remove_prefix(lead);
    return field;
}

} // namespace

} // namespace fieldsmith

using namespace fieldsmith;

extern "C" {

int CSVFileChangeDelimitationChar(const char* inFile, const char* outFile, const char* newChar)
{
    const char replacement = firstChar(newChar);
    return transform(inFile, outFile, [replacement](std::string& line) {
        changeDelimiter(line.data(), line.size(), ',', replacement);
        return true;
    });
}

int TXTFileChangeDelimitationChar(const char* inFile, const char* outFile, const char* oldChar, const char* newChar)
{
    const char from = firstChar(oldChar);
    const char to = firstChar(newChar);
    return transform(inFile, outFile, [from, to](std::string& line) {
        changeDelimiter(line.data(), line.size(), from, to);
        return true;
    });
}

int EncaseEachFieldWithQuotes(const char* inFile, const char* outFile)
{
    return transformEachLine(inFile, outFile, [](std::string_view in, std::string& out) { quoteFields(in, out); });
}

int PadCSVFileWithASpaces(const char* inFile, const char* outFile)
{
    return transformEachLine(inFile, outFile,
                             [](std::string_view in, std::string& out) { padCommasWithSpaces(in, out); });
}

int TrimCSVFile(const char* inFile, const char* outFile)
{
    return transformEachLine(inFile, outFile,
                             [](std::string_view in, std::string& out) { trimTrailingCommas(in, out); });
}

int RemoveEmptyLinesFromCSVFile(const char* inFile, const char* outFile)
{
    return transform(inFile, outFile, [](std::string& line) { return !isEmptyCsvLine(line); });
}

// One quote state runs through the whole file, so a quoted field written
// over several lines comes out as one line.
int RemoveControlCharactersFromFileInQuotesOnly(const char* inFile, const char* outFile)
{
    bool inQuotes = false;
    return transform(inFile, outFile, [&inQuotes](std::string& line) {
        std::size_t kept = 0;
        for (const char c : line) {
            if (c == '"')
                inQuotes = !inQuotes;
            else if (inQuotes && static_cast<unsigned char>(c) < 32)
                continue;
            line[kept++] = c;
        }
        line.resize(kept);
        return !line.empty();
    });
}

int CropCSVFileToSpecificRows(const char* inFile, const char* outFile, const char* rows)
{
    if (rows != nullptr && std::string_view(rows).find('*') != std::string_view::npos)
        return FieldsmithDone;
    const ToDoList list(rows);
    if (list.count == 0)
        return FieldsmithBadItemList;
    int row = 0;
    return transform(inFile, outFile, [&list, &row](std::string&) { return list.contains(++row); });
}

int CropCSVFileToSpecificColumns(const char* inFile, const char* outFile, const char* columns)
{
    if (columns != nullptr && std::string_view(columns).find('*') != std::string_view::npos)
        return FieldsmithDone;
    const ToDoList list(columns);
    if (list.count == 0)
        return FieldsmithBadItemList;
    std::string result;
    std::string fields;
    return transform(inFile, outFile, [&](std::string& line) {
        lastBreakToBlank(line);
        result.clear();
        for (int i = 0; i < list.count; ++i) {
            // The first range a line lacks ends the line's columns.
            if (!getCsvFields(line, list.ints[2 * i], list.ints[2 * i + 1], fields))
                break;
            if (i > 0)
                result += ',';
            result += fields;
        }
        result += '\n';
        line.swap(result);
        return true;
    });
}

int PadCSVFileForFixedLengthFields(const char* inFile, const char* outFile, int length, const char* padText,
                                   int padLeft, const char* columns)
{
    if (columns == nullptr)
        return FieldsmithNoColumnList;
    const ToDoList list(columns);
    const bool everyColumn = list.count == 1 && list.ints[0] == 0 && list.ints[1] == 0;
    const std::string_view pad = padText == nullptr ? std::string_view() : padText;
    std::string result;
    return transform(inFile, outFile, [&](std::string& line) {
        lastBreakToBlank(line);
        result.clear();
        const std::string_view text = line;
        std::size_t start = 0;
        // Fields are split at every comma; the line's empty text has none.
        for (int field = 1; !text.empty(); ++field) {
            const std::size_t comma = text.find(',', start);
            const std::size_t end = comma == std::string_view::npos ? text.size() : comma;
            std::string_view value = text.substr(start, end - start);
            if (field > 1)
                result += ',';
            if (everyColumn || list.contains(field)) {
                value = trimmed(value);
                std::string padding;
                if (length > 0 && value.size() < static_cast<std::size_t>(length)) {
                    for (std::size_t n = static_cast<std::size_t>(length) - value.size(); n > 0; --n)
                        padding += pad;
                }
                if (padLeft != 0)
                    result.append(padding).append(value);
                else
                    result.append(value).append(padding);
            } else {
                result += value;
            }
            if (comma == std::string_view::npos)
                break;
            start = comma + 1;
        }
        result += '\n';
        line.swap(result);
        return true;
    });
}

int DeleteEmptyLinesFromTextFile(const char* inFile, const char* outFile)
{
    return deleteEmptyLinesFromTextFile(inFile, outFile, RetryPolicy{});
}

} // extern "C"
