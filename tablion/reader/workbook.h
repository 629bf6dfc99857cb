// A workbook read into memory: its visible sheets with rows of cells, the
// number formats and styles their texts go through, the version text and
// the summary title and author.
#ifndef TABLION_WORKBOOK_H
#define TABLION_WORKBOOK_H

#include "numberformat.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace tablion {

struct RawRecord;
class RecordStream;
class SharedStrings;

struct Cell
{
    enum Kind : std::uint8_t { Empty, Number, Bool, String };
    std::uint16_t column = 0;
    Kind kind = Empty;
    bool numericRecord = false; // from a NUMBER or RK record
    bool hasFormula = false;
    std::uint16_t xf = 0xFFFF; // style index; 0xFFFF for none
    union
    {
        std::uint32_t text; // String: index into the workbook's texts
        double number = 0;  // Number; Bool 0 or 1
    };
};

struct Row
{
    std::vector<Cell> cells; // ascending column
    const Cell* find(int column) const;
    void put(const Cell& cell);
};

class Workbook;

class Worksheet
{
public:
    std::string name;
    std::uint32_t bofPosition = 0;
    std::map<int, Row> rows;
    int defaultColumnWidth = 0;
    std::map<int, int> columnWidths;
    int exportType = 0;
    // Formula texts (without "=") by row << 8 | column, as indices of the
    // workbook's texts.
    std::unordered_map<std::uint32_t, std::uint32_t> formulas;
    // The same by cell, once the sheet is built.
    std::unordered_map<const Cell*, std::uint32_t> formulaOf;

    // The row of that index, made when there is none. Rows usually hold
    // as many cells as the one made before them, so a new row reserves that.
    Row& row(int index)
    {
        if (m_last && index == m_lastIndex)
            return *m_last;
        auto [it, made] = rows.try_emplace(index);
        if (made) {
            if (m_lastMade)
                m_hint = m_lastMade->cells.size();
            it->second.cells.reserve(m_hint);
            m_lastMade = &it->second;
        }
        m_last = &it->second;
        m_lastIndex = index;
        return it->second;
    }
    void setColumnWidths(int first, int last, int width);
    int columnWidth(int column) const;
    int maxLastColumn() const;
    int minFirstColumn() const;

    // Used range over 1-based limits (0 or less leaves an end open).
    void resetUsedRange();
    void computeUsedRange(int r1, int r2, int c1, int c2);
    int firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;

private:
    Row* m_last = nullptr;
    Row* m_lastMade = nullptr;
    int m_lastIndex = 0;
    std::size_t m_hint = 0;
};

class Workbook
{
public:
    Workbook();
    ~Workbook();
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // Reads the workbook; throws convert_exception (-13, -14, -16, -21) or
    // biff_exception.
    void open(const std::string& path);
    // Reads a workbook stream held in memory (no compound file).
    void openStream(const std::vector<std::uint8_t>& stream);

    std::vector<std::unique_ptr<Worksheet>> sheets; // visible sheets in order
    Worksheet* sheetByName(const std::string& name) const;
    int indexOf(const std::string& name) const; // 0-based, -1 when none

    std::string versionText;
    std::string title, author;
    bool exportDataAlways = true;
    bool date1904 = false;
    // Whether this workbook stored any text in 16-bit characters (the HTML
    // and XML exports of it are then UTF-16).
    bool hasWideStrings = false;

    // The text a writer puts out for a cell (none: empty).
    std::string cellText(const Worksheet& sheet, const Cell* cell) const;
    // The stored text itself when a cell's export text is exactly that
    // (a text under General), else null: writers append it without a copy.
    const std::string* storedText(const Worksheet& sheet, const Cell& cell) const;
    // A cell's value text through its style (the value export).
    std::string valueText(const Cell& cell) const;
    // Whether the CSV writer writes the cell bare: numbers and booleans.
    bool isNumberCell(const Cell& cell) const { return cell.kind != Cell::String; }

    const std::string& text(std::uint32_t index) const { return m_texts[index]; }

private:
    void readStream(const std::vector<std::uint8_t>& stream);
    // Builds the rows from the sheet's records, which end before `end`.
    void buildSheet(Worksheet& sheet, std::size_t end);
    std::uint32_t addText(std::string text);
    // The text of shared string index, decoded when a cell first names it.
    std::uint32_t sharedText(std::uint32_t index);

    void addCell(Worksheet& sheet, const RawRecord& r, std::uint32_t formulaText);
    // A FORMULA with a string result: the text of the STRING record after it.
    std::uint32_t formulaStringText(const RawRecord& r, RecordStream& rs, bool keep = true);
    // SHRFMLA and ARRAY records of the sheet being built, by first cell.
    void keepFormulaBase(const RawRecord& r);
    void renderCellFormula(Worksheet& sheet, const RawRecord& r);
    void resolvePendingFormulas(Worksheet& sheet);
    struct Pending
    {
        int row, column, baseRow, baseColumn;
    };
    std::vector<Pending> m_pending;
    std::map<std::uint32_t, std::pair<bool, std::vector<std::uint8_t>>> m_bases; // array?, tokens
    std::vector<std::string> m_names;
    std::vector<std::string> m_allSheets;
    std::vector<std::string> m_externSheets;

    std::map<int, std::string> m_formats;
    std::vector<int> m_styles; // format index per XF, -1 for General
    std::vector<std::string> m_texts;
    std::unique_ptr<SharedStrings> m_sharedStrings; // while the sheets are built
    std::vector<std::uint32_t> m_sstTexts;          // text of each shared string, 0 until decoded
    std::vector<CompiledFormat> m_compiled;         // per style
    const std::vector<std::uint8_t>* m_stream = nullptr;
};

} // namespace tablion

#endif
