// Our BIFF8 workbook writer: one sheet of text cells in the "Workbook"
// stream of a compound file, with INDEX and DBCELL records so our own
// reader's INDEX walk reads it back.
#ifndef TABLION_WORKBOOKWRITER_H
#define TABLION_WORKBOOKWRITER_H

#include <cstdint>
#include <string>
#include <vector>

namespace tablion {

class WorkbookWriter
{
public:
    static constexpr int kMaxRows = 65536;
    static constexpr int kMaxColumns = 256;
    static constexpr std::size_t kMaxCellCharacters = 32767;

    // The sheet's name ("ExportSh" when empty); characters a sheet name
    // cannot hold become "_" and it is cut to 31 characters.
    void setSheetName(const std::string& name);
    const std::string& sheetName() const { return m_sheetName; }
    // Appends one row of texts (UTF-8) at the next row; false when the
    // sheet is full. Texts longer than a cell holds are cut (counted).
    bool writeCells(const std::vector<std::string>& texts);
    int rowCount() const { return int(m_rows.size()); }
    int cutCells() const { return m_cut; }
    // The workbook stream and the whole file; 0 or the errno.
    std::vector<std::uint8_t> workbookStream() const;
    int save(const std::string& path) const;

private:
    std::string m_sheetName = "ExportSh";
    std::vector<std::vector<std::string>> m_rows;
    int m_cut = 0;
};

} // namespace tablion

#endif
