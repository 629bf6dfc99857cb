// The exports: each takes the library's lock, runs its work on the one
// driver and turns every failure into a code; nothing escapes.
#include "tablion.h"

#include "driver.h"
#include "errors.h"

#include <cstring>
#include <mutex>

using namespace tablion;

namespace {

// One mutex serves all guarded exports. It is not recursive, so work run under guarded() must not
// call another guarded export.
std::mutex& libraryLock()
{
    static std::mutex m;
    return m;
}

// Built on the first guarded call and shared by the later ones, which is how options set through
// one export are still there for the next. Call it only with the lock held.
ConvertImpl& driver()
{
    static ConvertImpl d;
    return d;
}

// Runs the work and passes its int through. A convert_exception becomes its own code, anything
// else ErrUnknown. A lambda with several returns needs the same type in each, hence the int(...)
// casts on the enum values below.
template<typename F> int guarded(F work)
{
    // Taken before driver() is called, so both the creation and the use of the driver are
    // serialized, and held until the work has finished or its exception is handled.
    std::lock_guard<std::mutex> lock(libraryLock());
    try {
        return work(driver());
    } catch (const convert_exception& e) {
        return e.code();
    } catch (...) {
        return ErrUnknown;
    }
}

// The caller-buffer rule: min(n + 1, L) bytes zeroed, min(n, L - 1) copied.
int copyOut(const std::string& text, char* buffer, unsigned length)
{
    if (buffer == nullptr)
        return ErrIncorrectBuffer;
    const std::size_t n = text.size();
    // With "Sheet1" (6 bytes) and a length of 4, 4 bytes are zeroed and 3 copied, leaving "She"
    // and its terminator. With a length of 10, 7 are zeroed and 6 copied, and the last 3 bytes of
    // the buffer stay untouched.
    const std::size_t zeroed = std::min<std::size_t>(n + 1, length);
    std::memset(buffer, 0, zeroed);
    // length is unsigned, so at 0 the subtraction would wrap to a huge number and the copy would
    // run past the buffer.
    if (length > 0)
        std::memcpy(buffer, text.data(), std::min<std::size_t>(n, length - 1));
    // The count includes the terminator: an empty text gives 1 when there is room, and a length of
    // 0 gives 0.
    return int(zeroed);
}

// Keeps the low byte so the value fits the driver's one-byte flags: 1 stays 1, -1 becomes 255 and
// 256 becomes 0.
int flag(int value)
{
    return value & 0xFF;
}

} // namespace

extern "C" {

int ConvertFile(void)
{
    return guarded([](ConvertImpl& d) {
        d.convert();
        return 0;
    });
}

// Copies no property out itself: it opens the workbook and answers 0, and the texts are fetched by
// the getters below.
int ExcelGetProperties(void)
{
    return guarded([](ConvertImpl& d) {
        d.openWorkbook();
        return 0;
    });
}

int GetNumberOfSheets(void)
{
    return guarded([](ConvertImpl& d) { return d.numberOfSheets(); });
}

int GetSheetName(int index, char* buffer, unsigned length)
{
    return guarded([&](ConvertImpl& d) {
        // Tested before the sheet is looked up, so a null buffer is reported even when the index
        // is bad as well.
        if (buffer == nullptr)
            return int(ErrIncorrectBuffer);
        // The byte count is dropped: success is 0 here, while GetAuthor, GetTitle and
        // GetExcelVersion return the count.
        copyOut(d.sheetName(index), buffer, length);
        return 0;
    });
}

int GetAuthor(char* buffer, unsigned length)
{
    return guarded([&](ConvertImpl& d) {
        if (buffer == nullptr)
            return int(ErrIncorrectBuffer);
        return copyOut(d.author(), buffer, length);
    });
}

int GetTitle(char* buffer, unsigned length)
{
    return guarded([&](ConvertImpl& d) {
        if (buffer == nullptr)
            return int(ErrIncorrectBuffer);
        return copyOut(d.title(), buffer, length);
    });
}

int GetExcelVersion(char* buffer, unsigned length)
{
    return guarded([&](ConvertImpl& d) {
        if (buffer == nullptr)
            return int(ErrIncorrectBuffer);
        return copyOut(d.excelVersion(), buffer, length);
    });
}

// Works without the lock or the driver, since the texts are constants. There is no result, so a
// null buffer simply leaves nothing written.
void GetErrorString(int code, char* buffer, unsigned length)
{
    copyOut(convertErrorText(code), buffer, length);
}

int OptInputFileSet(const char* path)
{
    return guarded([&](ConvertImpl& d) {
        // A std::string must not be built from a null pointer, so null is turned into a code
        // before the setter is reached.
        if (path == nullptr)
            return int(ErrNoInputFile);
        d.setInputFile(path);
        return 0;
    });
}

int OptInputFileGet(char* buffer, unsigned length)
{
    // No null test is needed here, as copyOut() makes it and returns ErrIncorrectBuffer.
    return guarded([&](ConvertImpl& d) { return copyOut(d.inputFile, buffer, length); });
}

int OptOutputFileSet(const char* path)
{
    return guarded([&](ConvertImpl& d) {
        if (path == nullptr)
            return int(ErrNoOutputFile);
        d.outputFile = path;
        return 0;
    });
}

int OptOutputFileGet(char* buffer, unsigned length)
{
    return guarded([&](ConvertImpl& d) { return copyOut(d.outputFile, buffer, length); });
}

int OptInputFileTypeSet(int type)
{
    return guarded([&](ConvertImpl& d) {
        d.setInputFileType(type);
        return 0;
    });
}

int OptInputFileTypeGet(void)
{
    // The default is itself negative (-4143), so a result below zero is not always an error code.
    return guarded([](ConvertImpl& d) { return d.inputFileType; });
}

int OptOutputFileTypeSet(int type)
{
    return guarded([&](ConvertImpl& d) {
        d.setOutputFileType(type);
        return 0;
    });
}

int OptOutputFileTypeGet(void)
{
    return guarded([](ConvertImpl& d) { return d.outputFileType; });
}

int OptOutputFileMultipleSet(int value)
{
    return guarded([&](ConvertImpl& d) {
        d.outputFileMultiple = std::uint8_t(flag(value));
        return 0;
    });
}

int OptOutputFileMultipleGet(void)
{
    return guarded([](ConvertImpl& d) { return int(d.outputFileMultiple); });
}

int OptOutputFileScratchSet(int value)
{
    return guarded([&](ConvertImpl& d) {
        d.outputFileScratch = std::uint8_t(flag(value));
        return 0;
    });
}

int OptOutputFileScratchGet(void)
{
    return guarded([](ConvertImpl& d) { return int(d.outputFileScratch); });
}

int OptOutputFileUseSheetNamesSet(int value)
{
    return guarded([&](ConvertImpl& d) {
        d.outputFileUseSheetNames = std::uint8_t(flag(value));
        return 0;
    });
}

int OptOutputFileUseSheetNamesGet(void)
{
    return guarded([](ConvertImpl& d) { return int(d.outputFileUseSheetNames); });
}

int OptSheetsSet(const char* list)
{
    return guarded([&](ConvertImpl& d) {
        // Unlike the file names, null is accepted here and clears the option, the same as passing
        // an empty string.
        d.sheetList = list ? list : "";
        return 0;
    });
}

int OptSheetsGet(char* buffer, unsigned length)
{
    return guarded([&](ConvertImpl& d) { return copyOut(d.sheetList, buffer, length); });
}

int OptXLSRangeSet(const char* ranges)
{
    return guarded([&](ConvertImpl& d) {
        d.xlsRange = ranges ? ranges : "";
        return 0;
    });
}

int OptXLSRangeGet(char* buffer, unsigned length)
{
    return guarded([&](ConvertImpl& d) { return copyOut(d.xlsRange, buffer, length); });
}

int OptDelimiterUsedSet(int character)
{
    return guarded([&](ConvertImpl& d) {
        // Stored as the full int, without the cut to one byte that the flags get.
        d.delimiter = character;
        return 0;
    });
}

int OptDelimiterUsedGet(void)
{
    return guarded([](ConvertImpl& d) { return d.delimiter; });
}

int OptXLSExportTypeSet(int type)
{
    return guarded([&](ConvertImpl& d) {
        d.setXlsExportType(type);
        return 0;
    });
}

int OptXLSExportTypeGet(void)
{
    return guarded([](ConvertImpl& d) { return d.xlsExportType; });
}

int OptXLSExportDataAlwaysSet(int value)
{
    return guarded([&](ConvertImpl& d) {
        d.xlsExportDataAlways = std::uint8_t(flag(value));
        return 0;
    });
}

int OptXLSExportDataAlwaysGet(void)
{
    return guarded([](ConvertImpl& d) { return int(d.xlsExportDataAlways); });
}

int OptCreateFileEvenIfSheetEmptySet(int value)
{
    return guarded([&](ConvertImpl& d) {
        d.createFileEvenIfSheetEmpty = std::uint8_t(flag(value));
        return 0;
    });
}

int OptCreateFileEvenIfSheetEmptyGet(void)
{
    return guarded([](ConvertImpl& d) { return int(d.createFileEvenIfSheetEmpty); });
}

int OptOutputFileTXTAutoSizeColumnsSet(int value)
{
    return guarded([&](ConvertImpl& d) {
        // Goes through the driver's setter, where the other flags are written straight to their
        // fields.
        d.setAutoSizeColumns(flag(value));
        return 0;
    });
}

int OptOutputFileTXTAutoSizeColumnsGet(void)
{
    return guarded([](ConvertImpl& d) { return int(d.txtAutoSizeColumns); });
}

// Column and width are passed on unchecked; if the driver's setter throws, the code becomes the
// result.
int OptOutputFileTXTUseSpecifiedColumnWidthsSet(int column, int width)
{
    return guarded([&](ConvertImpl& d) {
        d.setTxtColumnWidth(column, width);
        return 0;
    });
}

int OptOutputFileTXTUseSpecifiedColumnWidthsGet(int column)
{
    return guarded([&](ConvertImpl& d) { return d.txtColumnWidth(column); });
}

int OptOutputFixedWidthAddExtraSpaceBetweenFieldsSet(int value)
{
    return guarded([&](ConvertImpl& d) {
        d.addExtraSpaceBetweenFields = std::uint8_t(flag(value));
        return 0;
    });
}

int OptOutputFixedWidthAddExtraSpaceBetweenFieldsGet(void)
{
    return guarded([](ConvertImpl& d) { return int(d.addExtraSpaceBetweenFields); });
}

int OptInputFixedWidthCharacterCountSet(int column, int count)
{
    return guarded([&](ConvertImpl& d) {
        d.setInputFixedWidthCharacterCount(column, count);
        return 0;
    });
}

int OptInputFixedWidthCharacterCountGet(int column)
{
    return guarded([&](ConvertImpl& d) { return d.inputFixedWidthCharacterCount(column); });
}

// Also the highest index that FilesJustCreated accepts.
int FilesJustCreatedCount(void)
{
    return guarded([](ConvertImpl& d) { return int(d.filesJustCreated.size()); });
}

int FilesJustCreated(int index, char* buffer, unsigned length)
{
    return guarded([&](ConvertImpl& d) {
        if (buffer == nullptr)
            return int(ErrIncorrectBuffer);
        // Indexes start at 1: with two files, 1 and 2 read elements 0 and 1, while 0 and 3 give
        // ErrIncorrectFileIndex. An empty list refuses every index.
        if (index < 1 || index > int(d.filesJustCreated.size()))
            return int(ErrIncorrectFileIndex);
        copyOut(d.filesJustCreated[std::size_t(index - 1)], buffer, length);
        return 0;
    });
}

int SheetsJustProcessedCount(void)
{
    return guarded([](ConvertImpl& d) { return int(d.sheetsJustProcessed.size()); });
}

// Numbered from 1 like FilesJustCreated, but a bad index gives ErrIncorrectSheetIndex. Success is
// 0 even when the name was cut to fit the buffer.
int SheetsJustProcessed(int index, char* buffer, unsigned length)
{
    return guarded([&](ConvertImpl& d) {
        if (buffer == nullptr)
            return int(ErrIncorrectBuffer);
        if (index < 1 || index > int(d.sheetsJustProcessed.size()))
            return int(ErrIncorrectSheetIndex);
        copyOut(d.sheetsJustProcessed[std::size_t(index - 1)], buffer, length);
        return 0;
    });
}

} // extern "C"
