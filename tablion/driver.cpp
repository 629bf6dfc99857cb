/*
 * Converts a workbook to delimited text, fixed-width text, HTML or XML, and delimited or
 * fixed-width text back to a workbook. The setters store the options, and convert() checks them
 * and hands over to exportWorkbook() or convertText(). A loaded workbook stays in m_workbook
 * between runs until a new input file is set or a text conversion drops it, and the sheet and
 * property queries need it to be loaded. Each run starts by clearing the lists of files made and
 * sheets processed. Failures leave as convert_exception with an error code.
 */
#include "driver.h"

#include "errors.h"
#include "log.h"
#include "reader/biff.h"
#include "reader/lists.h"
#include "reader/textreaders.h"
#include "text.h"
#include "writers/workbookwriter.h"
#include "writers/writers.h"

#include "platform/core/readfiles.h"

#include <algorithm>

namespace tablion {

namespace {

// Folds ASCII letters of the first text only, so the second must already be in lower case.
bool equalsIgnoreCase(const std::string& a, const char* b)
{
    std::string l = a;
    for (char& c : l)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return l == b;
}

} // namespace

// The numbers pair up as createWriter() and convert() use them: 6 and 23 are delimited text, 21
// and 42 fixed-width text, and -4143 is the workbook.
bool isValidInputFileType(int type)
{
    return type == -4143 || type == 6 || type == 21 || type == 23 || type == 42;
}

// HTML (44) and XML (46) can be written but not read.
bool isValidOutputFileType(int type)
{
    return isValidInputFileType(type) || type == 44 || type == 46;
}

void ConvertImpl::setInputFile(const std::string& path)
{
    inputFile = path;
    // Set even when the path is the same as before, so the next convert() reads the file again
    // from disk.
    m_reloadWorkbook = true;
}

void ConvertImpl::setInputFileType(int type)
{
    // Stored before it is checked: a bad value leaves -1 behind, not the earlier type, and later
    // calls that check the type keep throwing until a valid one is set.
    inputFileType = type;
    checkInputFileType();
}

void ConvertImpl::setOutputFileType(int type)
{
    if (!isValidOutputFileType(type)) {
        outputFileType = -1;
        throw convert_exception(ErrIncorrectOutputType);
    }
    outputFileType = type;
}

void ConvertImpl::setXlsExportType(int type)
{
    // Here a bad value leaves the earlier setting in place, unlike the two file type setters.
    if (type != 0 && type != 1)
        throw convert_exception(ErrIncorrectExportType);
    xlsExportType = type;
}

void ConvertImpl::setAutoSizeColumns(int flag)
{
    txtAutoSizeColumns = std::uint8_t(flag);
    // Widths set earlier are dropped whatever the flag is, so setTxtColumnWidth() has to be called
    // after this.
    txtColumnWidths.clear();
}

void ConvertImpl::setInputFixedWidthCharacterCount(int column, int count)
{
    if (column <= 0)
        throw convert_exception(ErrIncorrectColumnIndex);
    if (count <= 0)
        throw convert_exception(ErrIncorrectColumnWidth);
    inputCharacterCounts[column] = count;
    // The new count also overwrites the entries to its right, so columns are to be set from left
    // to right. With 2:8 and 5:12 stored, setting column 3 to 20 leaves 2:8, 3:20 and 5:20.
    for (auto it = inputCharacterCounts.upper_bound(column); it != inputCharacterCounts.end(); ++it)
        it->second = count;
}

int ConvertImpl::inputFixedWidthCharacterCount(int column) const
{
    if (column <= 0)
        throw convert_exception(ErrIncorrectColumnIndex);
    // upper_bound finds the first entry beyond the column, and the one before it is the nearest
    // entry at or to the left. With only 3:20 stored, column 7 gives 20 and column 2 gives the
    // default 10.
    auto it = inputCharacterCounts.upper_bound(column);
    if (it == inputCharacterCounts.begin())
        return 10;
    return std::prev(it)->second;
}

void ConvertImpl::setTxtColumnWidth(int column, int width)
{
    if (column <= 0)
        throw convert_exception(ErrIncorrectColumnIndex);
    if (width <= 0)
        throw convert_exception(ErrIncorrectColumnWidth);
    txtColumnWidths[column] = width;
}

int ConvertImpl::txtColumnWidth(int column) const
{
    if (column <= 0)
        throw convert_exception(ErrIncorrectColumnIndex);
    // Zero means that no widths were specified; a stored width is at least 1.
    if (txtColumnWidths.empty())
        return 0;
    auto it = txtColumnWidths.find(column);
    if (it != txtColumnWidths.end())
        return it->second;
    // A column without an entry takes the width of the highest column set, even when it lies to
    // the left of it: with 1:5 and 4:9, columns 2 and 7 both give 9.
    return txtColumnWidths.rbegin()->second;
}

void ConvertImpl::checkInputFileName() const
{
    if (inputFile.empty())
        throw convert_exception(ErrNoInputFile);
}

void ConvertImpl::checkOutputFileName() const
{
    if (outputFile.empty())
        throw convert_exception(ErrNoOutputFile);
}

void ConvertImpl::checkInputFileType()
{
    if (!isValidInputFileType(inputFileType)) {
        inputFileType = -1;
        throw convert_exception(ErrIncorrectInputType);
    }
}

void ConvertImpl::checkWorkbookOpen() const
{
    if (!m_workbook)
        throw convert_exception(ErrInputNotOpened);
}

// Exactly one side has to be the workbook. An output type of -1 passes here when the input is a
// workbook; createWriter() then returns null and exportWorkbook() throws.
void ConvertImpl::checkTypeCombination() const
{
    const bool csvIn = inputFileType == 6 || inputFileType == 23;
    const bool txtIn = inputFileType == 21 || inputFileType == 42;
    if ((inputFileType == -4143 && outputFileType == -4143) || ((csvIn || txtIn) && outputFileType != -4143))
        throw convert_exception(ErrUnsupportedConversion);
}

// An empty list and "*" both stand for all sheets.
bool ConvertImpl::hasSheetList() const
{
    return !sheetList.empty() && !equalsIgnoreCase(sheetList, "*");
}

bool ConvertImpl::hasXlsRange() const
{
    return !xlsRange.empty() && !equalsIgnoreCase(xlsRange, "*");
}

void ConvertImpl::openWorkbook()
{
    filesJustCreated.clear();
    sheetsJustProcessed.clear();
    checkInputFileName();
    // The old workbook goes first and the new one is kept only once it has opened, so after a
    // failure the queries report that nothing is open and do not answer for another file.
    m_workbook.reset();
    auto wb = std::make_unique<Workbook>();
    try {
        wb->open(inputFile);
    } catch (const convert_exception& e) {
        // The type is reset as well, so convert() refuses the file until setInputFileType() is
        // called again.
        if (e.code() == ErrNotAWorkbook)
            inputFileType = -1;
        throw;
    } catch (...) {
        throw convert_exception(ErrUnknown);
    }
    m_workbook = std::move(wb);
}

void ConvertImpl::convert()
{
    filesJustCreated.clear();
    sheetsJustProcessed.clear();
    checkInputFileName();
    checkOutputFileName();
    checkInputFileType();
    // One conversion is one run: nothing it writes replaces its input, by
    // any name, and what it read is forgotten when it ends.
    const platform::readfiles::RunScope run;
    // Recorded before any output is opened, so that a target which is the same file can be
    // recognised and refused.
    platform::readfiles::record(inputFile.c_str());
    if (inputFileType == -4143) {
        // The flag is cleared only after openWorkbook() returns. If that throws, the flag stays
        // set and the next run tries again.
        if (m_reloadWorkbook || !m_workbook) {
            m_workbook.reset();
            openWorkbook();
            m_reloadWorkbook = false;
        }
        // Copied on every run, because the workbook may be a kept one while the option has changed
        // since.
        m_workbook->exportDataAlways = xlsExportDataAlways != 0;
        exportWorkbook();
        return;
    }
    // Text to workbook.
    m_workbook.reset();
    convertText(inputFileType == 6 || inputFileType == 23);
}

void ConvertImpl::convertText(bool csv)
{
    checkTypeCombination();
    std::vector<CellRange> ranges;
    if (hasXlsRange()) {
        try {
            ranges = parseRangeList(xlsRange);
        } catch (...) {
            throw convert_exception(ErrIncorrectRange);
        }
        if (ranges.empty())
            throw convert_exception(ErrIncorrectRange);
    }
    std::unique_ptr<TextReader> reader;
    if (csv) {
        auto r = std::make_unique<CsvReader>(inputFile);
        r->delimiter = char16_t(delimiter & 0xFF);
        reader = std::move(r);
    } else {
        auto r = std::make_unique<FixedWidthReader>(inputFile);
        r->widths = inputCharacterCounts;
        reader = std::move(r);
    }
    reader->open();
    // Limits from the first range (0-based; -1 for an open end).
    int firstRow = 0, lastRow = -1, firstColumn = 0, lastColumn = -1;
    if (!ranges.empty()) {
        const CellRange& r = ranges.front();
        // Ranges count from 1 and use 0 for an open end. Rows 2 to 5 become 1 and 4; a first row
        // of 0 or 1 becomes 0, and a last row of 0 becomes -1.
        firstRow = r.firstRow > 1 ? r.firstRow - 1 : 0;
        lastRow = r.lastRow > 0 ? r.lastRow - 1 : -1;
        firstColumn = r.firstColumn > 1 ? r.firstColumn - 1 : 0;
        lastColumn = r.lastColumn > 0 ? r.lastColumn - 1 : -1;
    }
    WorkbookWriter writer;
    writer.setSheetName(csv ? pathName(inputFile) : std::string());
    std::vector<std::string> fields;
    for (long index = 0; reader->readRow(fields); ++index) {
        // Lines ahead of the range still have to be read, as the reader goes line by line, and
        // index counts them too.
        if (index < firstRow)
            continue;
        if (lastRow >= 0 && index > lastRow)
            break;
        // Every field of the line from the first column, up to the range's
        // last column when it gives one; a line without fields is an empty row.
        std::vector<std::string> copied;
        // The size is made signed before 1 is taken off, so a line without fields gives -1 and the
        // loop does not run. With five fields and columns 2 to 4, firstColumn is 1, end is min(3,
        // 4) = 3, and three fields are copied.
        const long end =
            lastColumn >= 0 ? std::min<long>(lastColumn, long(fields.size()) - 1) : long(fields.size()) - 1;
        for (long c = firstColumn; c <= end; ++c)
            copied.push_back(fields[std::size_t(c)]);
        // Tested after the range is applied: a line of 300 fields passes when the range keeps ten
        // of them.
        if (copied.size() > std::size_t(WorkbookWriter::kMaxColumns)) {
            logMessage(LogError, "Line " + std::to_string(index + 1) + " has more than 256 fields");
            throw convert_exception(ErrUnknown);
        }
        // Throwing here leaves the target untouched by this writer, since save() is called only
        // after the last line.
        if (!writer.writeCells(copied)) {
            logMessage(LogError, "More than 65,536 rows");
            throw convert_exception(ErrUnknown);
        }
    }
    reader->close();
    if (writer.cutCells() > 0)
        logMessage(LogWarning, std::to_string(writer.cutCells())
                                   + " fields were longer than a cell holds and were cut to 32,767 characters");
    // The text read, under any name, is not written over.
    if (const int error = writer.save(outputFile))
        throw convert_exception(error == platform::readfiles::kTargetIsInput ? ErrFileLocked : ErrUnknown);
}

// Returns null for a type without a writer, including -4143 and -1. The workbook must be loaded,
// since the HTML and XML cases read it.
std::unique_ptr<FileWriter> ConvertImpl::createWriter() const
{
    std::unique_ptr<FileWriter> w;
    switch (outputFileType) {
    case 6:
    case 23: {
        auto csv = std::make_unique<CsvWriter>();
        csv->delimiter = static_cast<unsigned char>(delimiter & 0xFF);
        // The two numbers of a pair differ only in this flag; the fixed-width pair below works the
        // same way.
        csv->unicode = outputFileType == 23;
        w = std::move(csv);
        break;
    }
    case 21:
    case 42: {
        auto txt = std::make_unique<TxtWriter>();
        txt->extraSpace = addExtraSpaceBetweenFields != 0;
        txt->unicode = outputFileType == 42;
        txt->specifiedWidths = txtColumnWidths;
        w = std::move(txt);
        break;
    }
    case 44:
        w = std::make_unique<HtmlWriter>();
        // HTML has no second type number for wide text, so the workbook's content decides; XML
        // does the same.
        w->unicode = m_workbook->hasWideStrings;
        break;
    case 46:
        w = std::make_unique<XmlWriter>();
        w->unicode = m_workbook->hasWideStrings;
        break;
    default: break;
    }
    return w;
}

std::string ConvertImpl::makeOutputFileName(const std::string& sheetName, int number) const
{
    if (!outputFileMultiple)
        return outputFile;
    std::string mark;
    // The mark is the sheet's name or its number. A mark that safeFileMark() rejects ends the
    // export.
    if (!safeFileMark(outputFileUseSheetNames ? sheetName : std::to_string(number), mark))
        throw convert_exception(ErrUnknownSheetName);
    std::string name = pathName(outputFile);
    const std::size_t star = name.find('*');
    // Only the first star is replaced. With mark 3, the name part "out*" becomes "out3", and "out"
    // without a star becomes "out-3".
    if (star != std::string::npos)
        name.replace(star, 1, mark);
    else
        name += "-" + mark;
    return fullPath(pathWithName(outputFile, name));
}

void ConvertImpl::autoSizeColumns(Worksheet& sheet) const
{
    if (outputFileType != 21 && outputFileType != 42)
        return;
    // With the option off, widths the sheet already has are kept. A sheet without widths is
    // measured in either case.
    if (!txtAutoSizeColumns && !sheet.columnWidths.empty())
        return;
    for (auto it = sheet.rows.lower_bound(sheet.firstRow); it != sheet.rows.end() && it->first <= sheet.lastRow; ++it) {
        for (const Cell& cell : it->second.cells) {
            if (cell.column < sheet.firstColumn || cell.column > sheet.lastColumn)
                continue;
            const int len = int(utf16Length(m_workbook->cellText(sheet, &cell)));
            // Widths only grow: a width of 8 becomes 12 for a text of 12 UTF-16 units and stays 8
            // for one of 5.
            if (sheet.columnWidth(cell.column) < len)
                sheet.setColumnWidths(cell.column, cell.column, len);
        }
    }
}

void ConvertImpl::addFileJustCreated(const std::string& path)
{
    // Keeps the order of creation and lists a path once, even if it is opened again.
    if (std::find(filesJustCreated.begin(), filesJustCreated.end(), path) == filesJustCreated.end())
        filesJustCreated.push_back(path);
}

void ConvertImpl::exportWorkbook()
{
    checkTypeCombination();
    Workbook& wb = *m_workbook;
    // Keyed by sheet number, so sheets are exported in ascending order and once each: entries 3,
    // 1, 3 give 1 and then 3.
    std::map<int, SheetEntry> selected;
    if (hasSheetList()) {
        std::vector<SheetEntry> entries;
        try {
            entries = parseSheetList(sheetList, wb);
        } catch (...) {
            throw convert_exception(ErrUnknownSheetName);
        }
        if (entries.empty())
            throw convert_exception(ErrIncorrectSheetsRange);
        for (const SheetEntry& e : entries)
            selected.emplace(e.number, e);
    } else {
        for (std::size_t i = 0; i < wb.sheets.size(); ++i)
            selected.emplace(int(i + 1), SheetEntry{wb.sheets[i]->name, int(i + 1)});
    }
    std::vector<CellRange> ranges;
    if (hasXlsRange()) {
        try {
            ranges = parseRangeList(xlsRange);
        } catch (...) {
            throw convert_exception(ErrIncorrectRange);
        }
        if (ranges.empty())
            throw convert_exception(ErrIncorrectRange);
    }
    std::unique_ptr<FileWriter> writer = createWriter();
    if (!writer)
        throw convert_exception(ErrUnknown);
    writer->scratch = outputFileScratch != 0;
    writer->derivedName = outputFileMultiple != 0;
    // Matters when all sheets share one file: it is opened at the first sheet to be exported, and
    // later sheets are written into it.
    bool opened = false;
    try {
        for (const auto& [number, entry] : selected) {
            Worksheet* sheet = entry.name.empty() ? nullptr : wb.sheetByName(entry.name);
            // A sheet that cannot be found is skipped even when files for empty sheets are wanted.
            if (sheet == nullptr || (sheet->rows.empty() && !createFileEvenIfSheetEmpty)) {
                if (outputFileMultiple)
                    writer->close();
                continue;
            }
            // The workbook may be kept from an earlier run, so the range computed then is cleared
            // before the test of lastRow and lastColumn below.
            sheet->resetUsedRange();
            sheet->exportType = xlsExportType;
            writer->setFileName(makeOutputFileName(entry.name, number));
            if (!sheet->rows.empty()) {
                if (!ranges.empty()) {
                    // Every range is applied to the sheet here, while convertText() uses only the
                    // first.
                    for (const CellRange& r : ranges)
                        sheet->computeUsedRange(r.firstRow, r.lastRow, r.firstColumn, r.lastColumn);
                } else {
                    // Row keys count from 0 and the arguments from 1, hence the + 1: rows 0 to 9
                    // are passed as 1 to 10. The map is ordered, so its ends are the lowest and
                    // highest row.
                    sheet->computeUsedRange(sheet->rows.begin()->first + 1, sheet->rows.rbegin()->first + 1, 1,
                                            sheet->maxLastColumn() + 1);
                }
            }
            const bool valid = sheet->lastRow >= 0 && sheet->lastColumn >= 0;
            if (!valid && !createFileEvenIfSheetEmpty) {
                if (outputFileMultiple)
                    writer->close();
                continue;
            }
            if (outputFileMultiple || !opened) {
                // The workbook itself, under any name, is refused here too.
                if (writer->open() != 0) {
                    // Not listed: nothing was created.
                    writer->close();
                    throw convert_exception(ErrFileLocked);
                }
                addFileJustCreated(writer->fileName());
                opened = true;
            }
            // An invalid range gets this far only when files for empty sheets are wanted; the file
            // is then opened but receives no sheet.
            if (valid) {
                writer->writeSheetBegin(sheet->name);
                // Has to run before the first row, since a column's width depends on its longest
                // text in all the rows.
                autoSizeColumns(*sheet);
                for (int r = sheet->firstRow; r <= sheet->lastRow; ++r) {
                    // A row number without an entry is passed as null, so gaps between rows still
                    // reach the writer.
                    auto it = sheet->rows.find(r);
                    try {
                        writer->writeRow(wb, *sheet, it == sheet->rows.end() ? nullptr : &it->second,
                                         sheet->firstColumn, sheet->lastColumn);
                    } catch (const std::bad_alloc&) {
                        // Running out of memory is not treated as one lost row; it goes to the
                        // outer handler and ends the export.
                        throw;
                    } catch (...) {
                        // one row lost, the export goes on
                    }
                }
                writer->writeSheetEnd(sheet->name);
            }
            sheetsJustProcessed.push_back(sheet->name);
            if (outputFileMultiple)
                closeWritten(*writer);
        }
    } catch (...) {
        // Gives up the file in progress. Files already closed for earlier sheets stay in the list.
        writer->discard();
        throw;
    }
    closeWritten(*writer);
}

// A file that could not be written whole (a full disk) is not put in place
// and not listed as made.
void ConvertImpl::closeWritten(FileWriter& writer)
{
    // Fetched before close(), because the list entry and the log message below need it.
    const std::string name = writer.fileName();
    if (writer.close() == 0)
        return;
    filesJustCreated.erase(std::remove(filesJustCreated.begin(), filesJustCreated.end(), name), filesJustCreated.end());
    logMessage(LogError, "Could not write " + name);
    throw convert_exception(ErrFileLocked);
}

// Like the other queries below, it tests type, name and workbook in that order, and the first
// failure decides the error code. After a text conversion m_workbook is empty, so they throw
// ErrInputNotOpened.
int ConvertImpl::numberOfSheets()
{
    checkInputFileType();
    checkInputFileName();
    checkWorkbookOpen();
    return int(m_workbook->sheets.size());
}

std::string ConvertImpl::sheetName(int index)
{
    checkInputFileType();
    checkInputFileName();
    checkWorkbookOpen();
    // Callers count sheets from 1 and the vector from 0: with three sheets, 1 to 3 are accepted.
    if (index <= 0 || index > int(m_workbook->sheets.size()))
        throw convert_exception(ErrIncorrectSheetIndex);
    return m_workbook->sheets[std::size_t(index - 1)]->name;
}

std::string ConvertImpl::author()
{
    checkInputFileType();
    checkInputFileName();
    checkWorkbookOpen();
    return m_workbook->author;
}

std::string ConvertImpl::title()
{
    checkInputFileType();
    checkInputFileName();
    checkWorkbookOpen();
    return m_workbook->title;
}

std::string ConvertImpl::excelVersion()
{
    checkInputFileType();
    checkInputFileName();
    checkWorkbookOpen();
    return m_workbook->versionText;
}

} // namespace tablion
