// The one driver behind the library's exports: the options with their
// defaults and checks, the workbook read last and the result lists.
#ifndef TABLION_DRIVER_H
#define TABLION_DRIVER_H

#include "reader/workbook.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tablion {

// A forward declaration is enough: this header uses FileWriter only by reference and as the
// unique_ptr that createWriter() returns.
class FileWriter;

bool isValidInputFileType(int type);
bool isValidOutputFileType(int type);

class ConvertImpl
{
public:
    // Options, with their defaults.
    std::string inputFile;
    std::string outputFile;
    // Flags are kept as single bytes. The exports cut the caller's int to its low byte first, so a
    // flag can hold anything from 0 to 255.
    std::uint8_t outputFileMultiple = 0;
    std::uint8_t outputFileUseSheetNames = 0;
    int inputFileType = -4143;
    int outputFileType = 6;
    std::string sheetList;
    // A character code held as an int; 44 is the ASCII comma.
    int delimiter = 44;
    int xlsExportType = 0;
    std::string xlsRange;
    std::uint8_t createFileEvenIfSheetEmpty = 0;
    std::uint8_t outputFileScratch = 0;
    std::uint8_t xlsExportDataAlways = 1;
    std::uint8_t txtAutoSizeColumns = 1;
    std::uint8_t addExtraSpaceBetweenFields = 0;
    std::map<int, int> inputCharacterCounts;
    std::map<int, int> txtColumnWidths;

    // The exports number these entries from 1, so the order in which they are added is visible to
    // callers.
    std::vector<std::string> filesJustCreated;
    std::vector<std::string> sheetsJustProcessed;

    void setInputFile(const std::string& path);
    // The export answers 0 once this returns, so a refused type can reach the caller only as an
    // exception.
    void setInputFileType(int type);
    void setOutputFileType(int type);
    void setXlsExportType(int type);
    void setAutoSizeColumns(int flag);
    void setInputFixedWidthCharacterCount(int column, int count);
    int inputFixedWidthCharacterCount(int column) const;
    void setTxtColumnWidth(int column, int width);
    int txtColumnWidth(int column) const;

    void convert();
    void openWorkbook();

    int numberOfSheets();
    std::string sheetName(int index);
    std::string author();
    std::string title();
    std::string excelVersion();

private:
    void checkInputFileName() const;
    void checkOutputFileName() const;
    void checkInputFileType();
    void checkWorkbookOpen() const;
    void checkTypeCombination() const;
    bool hasSheetList() const;
    bool hasXlsRange() const;
    void exportWorkbook();
    void closeWritten(FileWriter& writer);
    void convertText(bool csv);
    std::unique_ptr<FileWriter> createWriter() const;
    std::string makeOutputFileName(const std::string& sheetName, int number) const;
    // Const covers the driver alone; the sheet comes in by plain reference and can be changed.
    void autoSizeColumns(Worksheet& sheet) const;
    void addFileJustCreated(const std::string& path);

    // Owned here, and kept between export calls because the one driver outlives them.
    std::unique_ptr<Workbook> m_workbook;
    bool m_reloadWorkbook = true;
};

} // namespace tablion

#endif
