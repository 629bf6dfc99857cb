/*
 * Turns a binary Excel workbook into sheets of cells and renders those cells as text. Opening a
 * file takes the workbook stream out of its compound document. One pass over that stream then
 * gathers sheet positions, names, formats, styles and shared strings, and a second step builds
 * each visible sheet from its own byte range. Cells don't hold strings but indexes into one text
 * list, where 0 is the empty text. Formulas are rendered while a sheet is built, except those that
 * borrow another cell's tokens, which wait until the sheet's records are read. The text methods
 * then combine value, style and export mode, so they need a finished read.
 */
#include "workbook.h"

#include "biff.h"
#include "errors.h"
#include "formula.h"
#include "text.h"

#include "platform/storage/compoundfile.h"
#include "platform/storage/propertyset.h"

#include <algorithm>
#include <set>

namespace tablion {

namespace {

// The built-in formats by key. Key 14 takes the locale's short date.
const std::pair<int, const char*> kBuiltInFormats[] = {{0, ""},
                                                       {1, "0"},
                                                       {2, "0.00"},
                                                       {3, "#,##0"},
                                                       {4, "#,##0.00"},
                                                       {5, "\"$\"#,##0;(\"$\"#,##0)"},
                                                       {6, "\"$\"#,##0;(\"$\"#,##0)"},
                                                       {7, "\"$\"#,##0.00;(\"$\"#,##0.00)"},
                                                       {8, "\"$\"#,##0.00;(\"$\"#,##0.00)"},
                                                       {9, "0%"},
                                                       {10, "0.00%"},
                                                       {11, "0.00E+00"},
                                                       {12, "# ?/?"},
                                                       {13, "# ??"
                                                            "/??"},
                                                       {14, "M/D/YY"},
                                                       {15, "D-MMM-YY"},
                                                       {16, "D-MMM"},
                                                       {17, "MMM-YY"},
                                                       {18, "h:mm AM/PM"},
                                                       {19, "h:mm:ss AM/PM"},
                                                       {20, "h:mm"},
                                                       {21, "h:mm:ss"},
                                                       {22, "M/D/YY h:mm"},
                                                       {37, "_(#,##0_);(#,##0)"},
                                                       {38, "_(#,##0_);(#,##0)"},
                                                       {39, "_(#,##0.00_);(#,##0.00)"},
                                                       {40, "_(#,##0.00_);(#,##0.00)"},
                                                       {41, "\"$\"#,##0"},
                                                       {42, "\"$\"#,##0"},
                                                       {43, "\"$\"#,##0.00"},
                                                       {44, "\"$\"#,##0.00"},
                                                       {45, "mm:ss"},
                                                       {46, "[h]:mm:ss"},
                                                       {47, "mm:ss.0"},
                                                       {48, "##0.0E+0"},
                                                       {49, "@"},
                                                       {56, "MM/DD/YYYY"}};

// Both walks in buildSheet send exactly these types to addCell. A type added here needs a case
// there too, or addCell drops it without a word.
bool isCellRecord(std::uint16_t t)
{
    switch (t) {
    case rec::Formula:
    case rec::MulRk:
    case rec::MulBlank:
    case rec::RString:
    case rec::LabelSst:
    case rec::Blank:
    case rec::Number:
    case rec::Label:
    case rec::BoolErr:
    case rec::Rk: return true;
    default: return false;
    }
}

// Cell records plus the ones that give a sheet its structure. The first of these after a sheet's
// BOF decides how the sheet is walked, and the walk by index skips records outside this set.
bool isStoredRecord(std::uint16_t t)
{
    return isCellRecord(t) || t == rec::Bof || t == rec::Eof || t == rec::Index || t == rec::DbCell || t == rec::Row;
}

// Setting bit 0x20 folds ASCII capitals to small letters, so "General", "GENERAL" and "general"
// all match: 'G' is 0x47 and becomes 0x67, 'g'.
bool isGeneralName(const std::string& f)
{
    if (f.size() != 7)
        return false;
    for (std::size_t i = 0; i < 7; ++i)
        if ((f[i] | 0x20) != "general"[i])
            return false;
    return true;
}

// A sheet has 256 columns; a cell record naming a column beyond them comes
// from a damaged file and is left out, so it cannot widen the sheet.
constexpr int kLastColumn = 255;

// Reads two bytes, low byte first, without a bounds check; the caller must know that both exist.
std::uint16_t get16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | (p[1] << 8));
}

} // namespace

// A binary search, so it depends on the ascending column order that put keeps. The pointer leads
// into the row's own vector, and a later put may invalidate it.
const Cell* Row::find(int column) const
{
    auto it =
        std::lower_bound(cells.begin(), cells.end(), column, [](const Cell& c, int col) { return c.column < col; });
    return (it != cells.end() && it->column == column) ? &*it : nullptr;
}

// Keeps cells sorted by column with one cell per column. Records usually come in column order, so
// the common case is a plain append and the search runs only for a cell that comes late or twice.
void Row::put(const Cell& cell)
{
    if (cells.empty() || cells.back().column < cell.column) {
        cells.push_back(cell);
        return;
    }
    auto it = std::lower_bound(cells.begin(), cells.end(), cell.column,
                               [](const Cell& c, int col) { return c.column < col; });
    if (it != cells.end() && it->column == cell.column)
        *it = cell; // a later cell of the same column takes its place
    else
        cells.insert(it, cell);
}

// Both ends are 0-based and included; a range with last below first sets nothing. Later calls
// override earlier widths for the columns they share.
void Worksheet::setColumnWidths(int first, int last, int width)
{
    for (int c = first; c <= last; ++c)
        columnWidths[c] = width;
}

int Worksheet::columnWidth(int column) const
{
    auto it = columnWidths.find(column);
    return it != columnWidths.end() ? it->second : defaultColumnWidth;
}

// The last cell of a sorted row has its highest column, so one look per row is enough. A sheet
// without cells gives 0, the same answer as a sheet that uses only the first column.
int Worksheet::maxLastColumn() const
{
    int m = 0;
    for (const auto& [i, r] : rows)
        if (!r.cells.empty())
            m = std::max<int>(m, r.cells.back().column);
    return m;
}

// Unlike maxLastColumn this tells an empty sheet apart, by returning -1.
int Worksheet::minFirstColumn() const
{
    int m = -1;
    for (const auto& [i, r] : rows)
        if (!r.cells.empty() && (m < 0 || r.cells.front().column < m))
            m = r.cells.front().column;
    return m;
}

// These start values make the first row that is counted win: 65536 lies above any column for the
// min, -1 below any for the max. computeUsedRange only adds to the range, so a fresh range needs
// this call first.
void Worksheet::resetUsedRange()
{
    firstRow = -1;
    lastRow = -1;
    firstColumn = 65536;
    lastColumn = -1;
}

// Bounds are 1-based and 0 leaves a side open; rows and columns inside are 0-based. So r1=2, r2=5
// covers stored rows 1 to 4, and r2=0 runs to the last stored row. With c2=0 each row ends at its
// own last cell and the widest one counts. With c2 given, a stored row without cells still counts
// towards the range.
void Worksheet::computeUsedRange(int r1, int r2, int c1, int c2)
{
    if (rows.empty())
        return;
    const int from = r1 > 0 ? r1 - 1 : r1;
    const int to = r2 > 0 ? r2 - 1 : rows.rbegin()->first;
    for (auto it = rows.lower_bound(from); it != rows.end() && it->first <= to; ++it) {
        const Row& r = it->second;
        const int start = c1 > 0 ? c1 - 1 : c1;
        int end;
        if (c2 > 0)
            end = c2 - 1;
        else if (r.cells.empty())
            continue; // no last cell to give the open end
        else
            end = r.cells.back().column;
        if (start < 0 || end < 0)
            continue;
        firstColumn = std::min(firstColumn, start);
        lastColumn = std::max(lastColumn, end);
        if (firstRow == -1)
            firstRow = it->first;
        lastRow = it->first;
    }
}

// The match is exact, including case, and covers visible sheets only, as hidden ones never enter
// the list. The workbook keeps ownership of the result.
Worksheet* Workbook::sheetByName(const std::string& name) const
{
    for (const auto& s : sheets)
        if (s->name == name)
            return s.get();
    return nullptr;
}

// The index counts visible sheets, so it can differ from the positions in m_allSheets that formula
// references use.
int Workbook::indexOf(const std::string& name) const
{
    for (std::size_t i = 0; i < sheets.size(); ++i)
        if (sheets[i]->name == name)
            return int(i);
    return -1;
}

Workbook::Workbook() = default;
Workbook::~Workbook() = default;

// Each way the container can fail gets its own error; whatever is neither missing nor locked
// counts as not a workbook.
void Workbook::open(const std::string& path)
{
    using platform::storage::CompoundFile;
    // Declared outside the block so that the compound file is closed before parsing starts, while
    // the bytes stay alive for all of readStream, which reads them in place.
    std::vector<std::uint8_t> stream;
    {
        CompoundFile cf;
        switch (cf.open(path)) {
        case CompoundFile::Ok: break;
        case CompoundFile::NotFound: throw convert_exception(ErrFileNotFound);
        case CompoundFile::AccessDenied: throw convert_exception(ErrFileLocked);
        default: throw convert_exception(ErrNotAWorkbook);
        }
        // The root storage must carry one of these class ids; the last entry admits a storage
        // whose id is left at its default.
        static const platform::storage::ClassId accepted[] = {
            platform::storage::classIdFromString("00020820-0000-0000-C000-000000000046"),
            platform::storage::classIdFromString("00020810-0000-0000-C000-000000000046"), platform::storage::ClassId{}};
        if (std::find(std::begin(accepted), std::end(accepted), cf.rootClassId()) == std::end(accepted))
            throw convert_exception(ErrNotAWorkbook);
        std::vector<std::uint8_t> summary;
        // The summary is optional: without it, or without one of the two properties, title and
        // author keep what they had.
        if (cf.readStream(platform::storage::kSummaryInformationStream, summary)) {
            const auto props = platform::storage::readSummaryStrings(summary);
            if (auto it = props.find(2); it != props.end())
                title = bytesToUtf8(it->second);
            if (auto it = props.find(4); it != props.end())
                author = bytesToUtf8(it->second);
        }
        // "Workbook" is tried first, so it wins in a file that holds both streams.
        if (!cf.readStream("Workbook", stream) && !cf.readStream("Book", stream))
            throw convert_exception(ErrNotAWorkbook);
    }
    readStream(stream);
}

// Parses bytes that are already out of their container, so there is no class id check and title
// and author are not read. The vector is read in place and must stay unchanged during the call.
void Workbook::openStream(const std::vector<std::uint8_t>& stream)
{
    readStream(stream);
}

// Equal texts are not merged here. readStream puts the empty text at 0 first, so the texts added
// after that get indexes from 1 up.
std::uint32_t Workbook::addText(std::string text)
{
    m_texts.push_back(std::move(text));
    return std::uint32_t(m_texts.size() - 1);
}

// Copies a shared string into the text list on its first use and remembers where, so a thousand
// cells with the same string share one copy and unused strings are never copied. 0 can mean "not
// copied yet" because addText gives no 0 once the list is started. The caller checks that index is
// in range.
std::uint32_t Workbook::sharedText(std::uint32_t index)
{
    std::uint32_t& text = m_sstTexts[index];
    if (text == 0)
        text = addText(m_sharedStrings->text(index));
    return text;
}

// Walks the whole stream once, sheets included, since column records lie inside the sheets.
// References and formats are resolved after that walk and the cells are built last, because
// rendering them needs the complete names, sheets and styles.
void Workbook::readStream(const std::vector<std::uint8_t>& stream)
{
    ReadingState& state = readingState();
    // The process-wide flag stays set once set; this workbook notes its own.
    struct WideGuard
    {
        ReadingState& state;
        bool& own;
        bool before;
        // Runs on an exception too. The workbook's own flag must be taken before the old value is
        // merged back: if an earlier workbook had set the flag and this one has no wide strings,
        // own becomes false while the shared flag returns to true.
        ~WideGuard()
        {
            own = state.unicodeSeen;
            state.unicodeSeen = state.unicodeSeen || before;
        }
    } guard{state, hasWideStrings, state.unicodeSeen};
    state.unicodeSeen = false;
    m_stream = &stream;
    m_texts.assign(1, std::string()); // text 0 is the empty text
    m_formats.clear();
    m_styles.clear();
    for (const auto& [key, text] : kBuiltInFormats)
        m_formats[key] = text;
    // Replaces the table's text before any record is read. FORMAT records never overwrite a key
    // that exists, so a file cannot change this one.
    m_formats[14] = FormatLocale::current().shortDate;

    // Every sheet by the position of its BOF (hidden ones too, so their
    // column records do not land on another sheet).
    std::map<std::uint32_t, Worksheet*> sheetAtBof;
    // The sheet that column records apply to; null inside a hidden sheet, so those records are
    // dropped.
    Worksheet* current = nullptr;
    std::vector<bool> supBooks; // whether each SUPBOOK is this workbook
    struct ExternRef
    {
        std::uint16_t book, first, last;
    };
    std::vector<ExternRef> externRefs;
    m_names.clear();
    m_allSheets.clear();
    m_externSheets.clear();
    bool sstSeen = false;

    RecordStream rs(stream.data(), stream.size());
    RawRecord r;
    // Set when reading the string table has already fetched the record after it; fetching again
    // would lose that record.
    bool pending = false;
    for (;;) {
        if (!pending && !rs.next(r))
            break;
        pending = false;
        FieldReader f(r.body, r.length);
        switch (r.type) {
        case rec::FilePass:
        case rec::WriteProt: throw convert_exception(ErrPasswordProtected);
        case rec::Bof: {
            const std::uint16_t vers = f.u16();
            const std::uint16_t dt = f.u16();
            f.u16();
            const std::uint16_t year = f.u16();
            // The workbook's own BOF sets the layout that later records are read by, so it must
            // come before them. Version 0x0500 covers two programs, told apart by the year: 1993
            // gives Excel 5 and the plain record walk, 1995 gives Excel 95, which may use the
            // index.
            if (dt == 0x0005) {
                state.walkSheetRecordsInOrder = false;
                if (vers == 0x0600) {
                    versionText = "Microsoft Excel 97 or high";
                    state.isBiff8 = true;
                } else if (vers == 0x0500) {
                    state.isBiff8 = false;
                    if (year < 1994) {
                        versionText = "Microsoft Excel 5";
                        state.walkSheetRecordsInOrder = true;
                    } else {
                        versionText = "Microsoft Excel 95";
                    }
                } else {
                    // Set before the throw, so the text remains on the workbook after the failure.
                    versionText = "Microsoft Excel 4 or low";
                    throw biff_exception(BiffIncorrectVersion);
                }
            } else {
                // A hidden sheet is found here with a null pointer, which switches column records
                // off. Another kind of BOF at an unlisted position, such as a chart within a
                // sheet, leaves current alone, so the sheet's later column records still reach it.
                auto it = sheetAtBof.find(r.position);
                if (it != sheetAtBof.end())
                    current = it->second;
                else if (dt == 0x0010)
                    current = nullptr;
            }
            break;
        }
        case rec::BoundSheet: {
            const std::uint32_t pos = f.u32();
            const std::uint8_t visibility = f.u8();
            f.u8();
            std::string name;
            if (state.isBiff8) {
                const std::uint8_t count = f.u8();
                const std::uint8_t options = f.u8();
                name = options ? f.chars16(count) : f.chars8(count);
            } else {
                name = f.chars8(f.u8());
            }
            // Hidden sheets are listed too, because references count sheets in this order.
            m_allSheets.push_back(name);
            if (visibility == 0) {
                auto sheet = std::make_unique<Worksheet>();
                sheet->name = name;
                sheet->bofPosition = pos;
                // The map holds a plain pointer and the sheets list owns the object; moving the
                // unique_ptr doesn't move the sheet, so the pointer stays good.
                sheetAtBof[pos] = sheet.get();
                sheets.push_back(std::move(sheet));
            } else {
                // emplace doesn't displace a visible sheet already listed at this position. The
                // null entry is still useful as the place where the sheet before it ends.
                sheetAtBof.emplace(pos, nullptr);
            }
            break;
        }
        case rec::ColInfo:
            if (current) {
                const int first = f.u16();
                // The file may name a column past the last one; the cut keeps the loop in
                // setColumnWidths short.
                const int last = std::min<int>(f.u16(), 255);
                // The width is stored in 1/256 of a character. The fraction is dropped and one
                // added: 2340 / 256 gives 9, so the width is 10.
                const int width = f.u16() / 256 + 1;
                current->setColumnWidths(first, last, width);
            }
            break;
        case rec::DefColWidth:
            if (current)
                current->defaultColumnWidth = f.u16();
            break;
        case rec::Xf: {
            f.u16();
            const int key = f.u16();
            // A cell's xf is a position in this list, so every XF record must add an entry, even
            // one whose format is unknown. -1 then stands for General. Only formats read so far
            // are known, so a FORMAT record after its XF comes too late.
            m_styles.push_back(m_formats.count(key) ? key : -1);
            break;
        }
        case rec::Format: {
            const int key = f.u16();
            std::string text = state.isBiff8 ? f.unicodeString() : f.chars8(f.u8());
            m_formats.emplace(key, std::move(text)); // a built-in or earlier one stays
            break;
        }
        case rec::DateMode: date1904 = f.u16() != 0; break;
        case rec::Name: {
            const std::uint16_t grbit = f.u16();
            f.u8();
            const std::uint8_t cch = f.u8();
            f.skip(state.isBiff8 ? 10 : 10);
            std::string name;
            if (state.isBiff8) {
                const std::uint8_t options = f.u8();
                name = (options & 1) ? f.chars16(cch) : f.chars8(cch);
            } else {
                name = f.chars8(cch);
            }
            // For a built-in name the text is a single code: 6 becomes "Print_Area". Codes of 14
            // and up keep the character as it is.
            if ((grbit & 0x20) && !name.empty()) {
                static const char* const kBuiltIn[] = {
                    "Consolidate_Area", "Auto_Open",       "Auto_Close",   "Extract",        "Database",
                    "Criteria",         "Print_Area",      "Print_Titles", "Recorder",       "Data_Form",
                    "Auto_Activate",    "Auto_Deactivate", "Sheet_Title",  "_FilterDatabase"};
                const unsigned code = static_cast<unsigned char>(name[0]);
                if (code < 14)
                    name = kBuiltIn[code];
            }
            // Added even when empty, so that a name's position still equals its record's place in
            // the file.
            m_names.push_back(name);
            break;
        }
        // A four-byte record ending in 01 04 marks references into this workbook. Other books are
        // noted as false to keep the positions that EXTERNSHEET refers to.
        case rec::SupBook: supBooks.push_back(r.length == 4 && r.body[2] == 0x01 && r.body[3] == 0x04); break;
        case rec::ExternSheet:
            if (state.isBiff8) {
                const std::uint16_t count = f.u16();
                // The count comes from the file, so the loop also stops when no full six-byte
                // entry is left.
                for (std::uint16_t i = 0; i < count && f.remaining() >= 6; ++i) {
                    const std::uint16_t book = f.u16();
                    const std::uint16_t first = f.u16();
                    const std::uint16_t last = f.u16();
                    externRefs.push_back({book, first, last});
                }
            }
            break;
        case rec::CodePage: state.codePage = f.u16(); break;
        case rec::Sst:
            // Only the first table counts; the sizes and indexes set up below belong to it.
            if (!sstSeen) {
                sstSeen = true;
                std::vector<std::vector<std::uint8_t>> parts;
                // The pieces are copied, since r is overwritten by the next read, and kept apart
                // rather than joined: a string cut by a CONTINUE record resumes there with a new
                // flag byte, so the reader must know where each piece ends.
                parts.emplace_back(r.body, r.body + r.length);
                while (rs.next(r)) {
                    if (r.type != rec::Continue) {
                        pending = true;
                        break;
                    }
                    parts.emplace_back(r.body, r.body + r.length);
                }
                m_sharedStrings = std::make_unique<SharedStrings>(parts);
                m_sstTexts.assign(m_sharedStrings->size(), 0);
                // Skips the formula check at the end of the loop, since r now holds the next
                // record, which has not been handled yet.
                continue;
            }
            break;
        default: break;
        }
        if (r.type == rec::Formula)
            formulaStringText(r, rs, false); // its STRING record is not a record of its own
    }
    // 3-D references name sheets through EXTERNSHEET and SUPBOOK, counting
    // hidden sheets too.
    for (const ExternRef& e : externRefs) {
        // A reference to another book or a sheet out of range still takes its place as "#REF", so
        // later references keep their numbers. With first 0 and last 2 over Jan, Feb and Mar the
        // text is "Jan:Mar"; if only last is out of range, the first sheet alone is named.
        std::string text = "#REF";
        if (e.book < supBooks.size() && supBooks[e.book] && e.first < m_allSheets.size()) {
            text = quotedSheetName(m_allSheets[e.first]);
            if (e.last != e.first && e.last < m_allSheets.size()) {
                text.push_back(':');
                text += quotedSheetName(m_allSheets[e.last]);
            }
        }
        m_externSheets.push_back(text);
    }
    // Runs parallel to m_styles, so a cell's xf indexes both lists. Each format is parsed once
    // here instead of once per cell.
    m_compiled.clear();
    for (int key : m_styles)
        m_compiled.emplace_back(key < 0 ? std::string_view() : std::string_view(m_formats[key]));
    // A sheet's records lie between its BOF and the next sheet's BOF. Two
    // sheets that name the same BOF would read the same records twice; the
    // later ones stay empty, so a damaged file cannot multiply its cells.
    std::set<std::uint32_t> built;
    for (auto& sheet : sheets) {
        if (!built.insert(sheet->bofPosition).second)
            continue;
        // The map is ordered by position, so the next entry, hidden or not, bounds this sheet; the
        // last sheet runs to the end of the stream.
        const auto next = sheetAtBof.upper_bound(sheet->bofPosition);
        buildSheet(*sheet, next == sheetAtBof.end() ? stream.size() : next->first);
    }
    // Cells now refer only to m_texts, so the shared strings can go. sharedText must not be called
    // after this point.
    m_stream = nullptr;
    m_sharedStrings.reset();
    m_sstTexts = {};
}

// Returns the text index of a formula's string result, or 0 if it has none. Bytes 12 and 13 at FF
// with byte 6 at 0 mark such a result. The first pass calls it with keep false, only to move past
// the companion records; buildSheet also wants the text and the formula bases.
std::uint32_t Workbook::formulaStringText(const RawRecord& r, RecordStream& rs, bool keep)
{
    if (!(r.length >= 14 && r.body[12] == 0xFF && r.body[13] == 0xFF && r.body[6] == 0))
        return 0;
    const ReadingState& state = readingState();
    // The STRING record follows its FORMULA, with at most the records that
    // complete the formula in between. Any other record ends the search and
    // stays in the stream: a damaged file without the STRING loses no cell.
    RecordStream ahead = rs;
    RawRecord s;
    while (ahead.next(s)) {
        if (s.type == rec::ShrFmla || s.type == rec::Array || s.type == rec::Table) {
            // The caller's walk resumes behind this record and will not see it, so a shared or
            // array formula has to be kept here.
            if (keep && s.type != rec::Table)
                keepFormulaBase(s);
            // Moves the caller's stream up one accepted record at a time; a record that ends the
            // search is never consumed.
            rs = ahead;
            continue;
        }
        if (s.type != rec::String)
            break;
        rs = ahead;
        if (!keep)
            return 0;
        FieldReader sf(s.body, s.length);
        return addText(state.isBiff8 ? sf.unicodeString() : sf.chars8(sf.u16()));
    }
    return 0;
}

// Reads one sheet from its BOF up to end, which is excluded, either block by block through the
// INDEX or record by record. Both ways create the same cells and formulas; afterwards the waiting
// formulas are resolved and tied to their cells.
void Workbook::buildSheet(Worksheet& sheet, std::size_t end)
{
    const std::vector<std::uint8_t>& stream = *m_stream;
    const ReadingState& state = readingState();
    end = std::min(end, stream.size());
    RecordStream rs(stream.data(), end, sheet.bofPosition);
    RawRecord r;
    // A sheet whose BOF is not where its record says (outside the stream,
    // at another record, at the workbook's own BOF) is damage, not an
    // empty sheet: reading on would pass a broken workbook off as empty.
    if (!rs.next(r) || r.type != rec::Bof || (r.length >= 4 && (r.body[2] | (r.body[3] << 8)) == 0x0005))
        throw biff_exception(BiffIncorrectStructure);
    // The first record after the BOF that the reader keeps decides the walk.
    bool have = false;
    while (rs.next(r)) {
        if (isStoredRecord(r.type)) {
            have = true;
            break;
        }
    }
    if (!have)
        return;
    // Both are keyed by row and column without a sheet, so entries left from another sheet would
    // match the wrong cells.
    m_pending.clear();
    m_bases.clear();
    // The INDEX leads to the sheet's rows only when every block it lists is
    // a DBCELL whose first row lies inside the sheet. An index that leads
    // elsewhere (an offset past the stream or at the INDEX itself, a back
    // offset of 0 or before the sheet) is damage to the index alone: the
    // rows are still there, and the sheet is read record by record.
    struct Block
    {
        std::uint32_t dbcell;
        std::uint32_t firstRow;
    };
    std::vector<Block> blocks;
    bool useIndex = !state.walkSheetRecordsInOrder && r.type == rec::Index;
    if (useIndex) {
        // The list of DBCELL positions starts after this many bytes, four bytes per position.
        const std::size_t header = state.isBiff8 ? 16 : 12;
        if (r.length < header)
            throw biff_exception(BiffIncorrectStructure);
        for (std::size_t at = header; useIndex && at + 4 <= r.length; at += 4) {
            const std::uint32_t d = std::uint32_t(r.body[at]) | (std::uint32_t(r.body[at + 1]) << 8)
                                    | (std::uint32_t(r.body[at + 2]) << 16) | (std::uint32_t(r.body[at + 3]) << 24);
            RecordStream ds(stream.data(), end, d);
            RawRecord db;
            if (!ds.next(db) || db.type != rec::DbCell) {
                useIndex = false;
                break;
            }
            // The DBCELL says how far back its block begins: at position 5000 with a distance of
            // 1200 the block starts at 3800, which must lie after the sheet's BOF. Checking back
            // against d first keeps the unsigned subtraction from wrapping.
            const std::uint32_t back = FieldReader(db.body, db.length).u32();
            if (back == 0 || back > d || d - back <= sheet.bofPosition) {
                useIndex = false;
                break;
            }
            RecordStream fs(stream.data(), end, d - back);
            RawRecord f;
            // The block has to open with a record ahead of its own DBCELL that isn't itself
            // structural; anything else discards the whole index, not just this block.
            if (!fs.next(f) || f.position >= d || f.type == rec::Bof || f.type == rec::Eof || f.type == rec::Index
                || f.type == rec::DbCell) {
                useIndex = false;
                break;
            }
            blocks.push_back(Block{d, d - back});
        }
    }
    if (useIndex) {
        std::uint32_t walkedTo = 0;
        for (const Block& b : blocks) {
            const std::uint32_t d = b.dbcell;
            // Blocks follow one another in the stream: one that starts inside
            // one already read loops back, and reading it again would repeat
            // cells while passing it over would drop them.
            if (b.firstRow < walkedTo)
                throw biff_exception(BiffIncorrectStructure);
            walkedTo = d;
            RecordStream bs(stream.data(), end, b.firstRow);
            RawRecord x;
            bool rowsDone = false;
            bool first = true;
            while (bs.position() < d && bs.next(x)) {
                if (x.position >= d)
                    break;
                // Reached for formulas without a string result; for the others formulaStringText
                // has already taken the base record.
                if (x.type == rec::ShrFmla || x.type == rec::Array)
                    keepFormulaBase(x);
                if (!isStoredRecord(x.type))
                    continue;
                if (first && x.type != rec::Row && !isCellRecord(x.type))
                    break; // the block does not start at a record we keep
                first = false;
                // A ROW record creates its row even if no cell follows, so such rows appear in
                // sheet.rows. Once another kept record has come, further ROW records of the block
                // are ignored.
                if (x.type == rec::Row && !rowsDone) {
                    FieldReader rf(x.body, x.length);
                    sheet.row(rf.u16());
                    continue;
                }
                rowsDone = true;
                if (isCellRecord(x.type)) {
                    if (x.type == rec::Formula)
                        renderCellFormula(sheet, x);
                    addCell(sheet, x, x.type == rec::Formula ? formulaStringText(x, bs) : 0);
                }
            }
        }
        resolvePendingFormulas(sheet);
    } else {
        // Record by record up to the sheet's EOF; charts inside a sheet bring
        // their own BOF and EOF.
        int depth = 0;
        // r already holds the first kept record, so the body must run before the next read. The
        // sheet's own BOF is behind us and depth starts at 0: a chart's BOF raises it to 1, its
        // EOF brings it back to 0, and the next EOF is the sheet's and ends the loop.
        do {
            if (r.type == rec::Bof)
                ++depth;
            if (r.type == rec::Eof && depth-- == 0)
                break;
            if (r.type == rec::ShrFmla || r.type == rec::Array)
                keepFormulaBase(r);
            if (isCellRecord(r.type)) {
                if (r.type == rec::Formula)
                    renderCellFormula(sheet, r);
                addCell(sheet, r, r.type == rec::Formula ? formulaStringText(r, rs) : 0);
            }
        } while (rs.next(r));
    }
    resolvePendingFormulas(sheet);
    // Must come before the loop below: shrinking may move the cells, and formulaOf is keyed by
    // their addresses. For the same reason no cell may be added to a row once this method is done.
    for (auto& [index, row] : sheet.rows)
        if (row.cells.capacity() > row.cells.size())
            row.cells.shrink_to_fit();
    // The key is the row shifted left by 8 plus the column: row 3, column 2 gives 770, and 770 >>
    // 8 is 3 while 770 & 0xFF is 2. A formula whose cell was not stored is dropped.
    for (const auto& [key, text] : sheet.formulas) {
        auto it = sheet.rows.find(int(key >> 8));
        if (it == sheet.rows.end())
            continue;
        if (const Cell* c = it->second.find(int(key & 0xFF)))
            sheet.formulaOf[c] = text;
    }
    sheet.formulas.clear();
}

// Stores the tokens of a shared or array formula under the first row and column of its range,
// which is how the dependent cells name it.
void Workbook::keepFormulaBase(const RawRecord& r)
{
    FieldReader f(r.body, r.length);
    const std::uint16_t row = f.u16();
    f.u16();
    const std::uint8_t col = f.u8();
    const bool array = r.type == rec::Array;
    // Where the tokens start; their length is in the two bytes before. It is cut to what the
    // record holds, and a record too short for the length field is passed over.
    const std::size_t at = array ? 14 : 10;
    if (r.length < at)
        return;
    const std::size_t cce = std::size_t(r.body[at - 2] | (r.body[at - 1] << 8));
    const std::size_t n = std::min<std::size_t>(cce, r.length - at);
    m_bases[(std::uint32_t(row) << 8) | col] = {array, std::vector<std::uint8_t>(r.body + at, r.body + at + n)};
}

// Renders the tokens that follow the 22 bytes of cell header, result, flags and token length. The
// column check matches addCell's and also protects the key, which has 8 bits for the column: 256
// would otherwise land on column 0.
void Workbook::renderCellFormula(Worksheet& sheet, const RawRecord& r)
{
    if (r.length < 22)
        return;
    const int row = r.body[0] | (r.body[1] << 8);
    const int col = r.body[2] | (r.body[3] << 8);
    if (col > kLastColumn)
        return;
    const std::size_t cce = std::size_t(r.body[20] | (r.body[21] << 8));
    const std::size_t n = std::min<std::size_t>(cce, r.length - 22u);
    const std::uint8_t* tokens = r.body + 22;
    // Token 0x01 is followed by the row and column of the base cell, two bytes each, hence the
    // five bytes needed.
    if (n >= 5 && tokens[0] == 0x01) {
        // The formula of another cell, shared or an array: resolved after
        // the sheet's records, when its SHRFMLA or ARRAY record is known.
        m_pending.push_back({row, col, tokens[1] | (tokens[2] << 8), tokens[3] | (tokens[4] << 8)});
        return;
    }
    FormulaContext ctx;
    ctx.biff8 = readingState().isBiff8;
    ctx.row = row;
    ctx.column = col;
    ctx.names = &m_names;
    ctx.externSheets = &m_externSheets;
    ctx.allSheets = &m_allSheets;
    std::string text;
    renderFormula(tokens, n, ctx, text); // a damaged stream keeps what was rendered
    sheet.formulas[(std::uint32_t(row) << 8) | std::uint32_t(col & 0xFF)] = addText(std::move(text));
}

// Runs once the bases are known, because a base record follows the first formula that uses it.
// Each dependent cell gets its own rendering of the same tokens.
void Workbook::resolvePendingFormulas(Worksheet& sheet)
{
    FormulaContext ctx;
    ctx.biff8 = readingState().isBiff8;
    ctx.names = &m_names;
    ctx.externSheets = &m_externSheets;
    ctx.allSheets = &m_allSheets;
    for (const Pending& p : m_pending) {
        auto it = m_bases.find((std::uint32_t(p.baseRow) << 8) | std::uint32_t(p.baseColumn & 0xFF));
        if (it == m_bases.end())
            continue; // no base: the cell keeps its value
        // The position is that of the dependent cell, not of the base, so relative references come
        // out as seen from this cell.
        ctx.row = p.row;
        ctx.column = p.column;
        std::string text;
        renderFormula(it->second.second.data(), it->second.second.size(), ctx, text);
        // The flag stored with the tokens marks an array formula. The braces and equals sign are
        // added here, and cellText recognises them and adds no second sign.
        if (it->second.first)
            text = "{=" + text + "}";
        sheet.formulas[(std::uint32_t(p.row) << 8) | std::uint32_t(p.column & 0xFF)] = addText(std::move(text));
    }
    m_pending.clear();
    m_bases.clear();
}

// Decodes one cell record into the sheet. formulaText is the text index found by formulaStringText
// and matters only for a formula with a string result.
void Workbook::addCell(Worksheet& sheet, const RawRecord& r, std::uint32_t formulaText)
{
    const ReadingState& state = readingState();
    FieldReader f(r.body, r.length);
    const int row = f.u16();
    Cell c;
    // Advances the reader past column and style, so each case must call it before reading its
    // value. The multi-cell records have a different layout and don't use it.
    auto header = [&] {
        c.column = f.u16();
        c.xf = f.u16();
    };
    switch (r.type) {
    case rec::Number:
        header();
        c.kind = Cell::Number;
        // Set for NUMBER and RK records only; numbers from MULRK records and formulas don't get
        // this mark.
        c.numericRecord = true;
        c.number = f.f64();
        break;
    case rec::Rk:
        header();
        c.kind = Cell::Number;
        c.numericRecord = true;
        c.number = decodeRk(f.u32());
        break;
    case rec::Label:
    case rec::RString:
        header();
        c.kind = Cell::String;
        c.text = addText(state.isBiff8 ? f.unicodeString() : f.chars8(f.u16()));
        break;
    case rec::LabelSst: {
        header();
        const std::uint32_t isst = f.u32();
        c.kind = Cell::String;
        // An index beyond the string table gives the empty text instead of reading out of range.
        c.text = isst < m_sstTexts.size() ? sharedText(isst) : 0;
        break;
    }
    case rec::BoolErr: {
        header();
        const std::uint8_t v = f.u8();
        const std::uint8_t isError = f.u8();
        std::string text;
        bool isBool = false;
        if (!boolErrText(v, isError, text, isBool)) {
            c.kind = Cell::Empty;
        } else if (isBool) {
            c.kind = Cell::Bool;
            c.number = v == 1 ? 1 : 0;
        } else {
            c.kind = Cell::String;
            c.text = addText(std::move(text));
        }
        break;
    }
    case rec::Blank:
        header();
        c.kind = Cell::Empty;
        break;
    case rec::Formula: {
        header();
        // The eight result bytes follow row, column and style. They are read only after the length
        // check below has shown that all 14 bytes exist.
        const std::uint8_t* result = r.body + 6;
        c.hasFormula = true;
        if (r.length < 14) {
            c.kind = Cell::Empty;
        } else if (result[6] == 0xFF && result[7] == 0xFF) {
            std::string text;
            bool isBool = false;
            switch (result[0]) {
            case 0:
                c.kind = Cell::String;
                c.text = formulaText;
                break;
            case 1:
                c.kind = Cell::Bool;
                c.number = result[2] == 1 ? 1 : 0;
                break;
            case 2:
                if (boolErrText(result[2], 1, text, isBool)) {
                    c.kind = Cell::String;
                    c.text = addText(std::move(text));
                }
                break;
            case 3:
                c.kind = Cell::String;
                c.text = 0;
                break;
            default: break;
            }
        } else {
            FieldReader rf(result, 8);
            c.kind = Cell::Number;
            c.number = rf.f64();
        }
        break;
    }
    case rec::MulRk:
    case rec::MulBlank: {
        const int first = f.u16();
        if (r.length < 6)
            return;
        // The last column sits in the final two bytes, after the entries.
        const int last = std::min<int>(get16(r.body + r.length - 2), kLastColumn);
        const std::size_t entry = r.type == rec::MulRk ? 6 : 2;
        // Six bytes are taken by the row and the two columns. A MULRK entry has a style and a
        // number, six bytes; a MULBLANK entry only a style, two. So 24 bytes hold (24 - 6) / 6 = 3
        // numbers, and the loop stops there even if the column range claims more.
        const std::size_t available = (std::size_t(r.length) - 6) / entry;
        Row& target = sheet.row(row);
        for (int col = first; col <= last; ++col) {
            const std::size_t k = std::size_t(col - first);
            if (k >= available)
                break;
            Cell m;
            m.column = std::uint16_t(col);
            m.xf = f.u16();
            if (r.type == rec::MulRk) {
                m.kind = Cell::Number;
                m.number = decodeRk(f.u32());
            }
            target.put(m);
        }
        return;
    }
    default: return;
    }
    // Checked before sheet.row is called, so a rejected cell doesn't leave an empty row behind.
    if (c.column > kLastColumn)
        return;
    sheet.row(row).put(c);
}

// Gives the cell's text as its style shows it, whatever the export mode.
std::string Workbook::valueText(const Cell& cell) const
{
    if (cell.xf >= m_styles.size()) {
        // No style: the value's own text (booleans as -1 and 0).
        switch (cell.kind) {
        case Cell::Empty: return std::string();
        case Cell::Number: return formatGeneral(cell.number);
        case Cell::Bool: return cell.number != 0 ? "-1" : "0";
        case Cell::String: return m_texts[cell.text];
        }
    }
    const int key = m_styles[cell.xf];
    static const std::string kGeneral;
    // at cannot fail here: a key entered m_styles only if m_formats had it, and formats are not
    // removed after that.
    const std::string& format = key < 0 ? kGeneral : m_formats.at(key);
    // A text under the General format (empty, or named as LibreOffice
    // writes it) keeps its exact text; "007" stays "007".
    if (cell.kind == Cell::String && (format.empty() || isGeneralName(format)))
        return m_texts[cell.text];
    CellValue v;
    switch (cell.kind) {
    // Returned before formatting, so a format with literal text shows nothing in an empty cell.
    case Cell::Empty: return std::string();
    case Cell::Number:
        v.kind = CellValue::Number;
        v.number = cell.number;
        break;
    case Cell::Bool:
        v.kind = CellValue::Bool;
        v.number = cell.number;
        break;
    case Cell::String:
        v.kind = CellValue::String;
        v.text = m_texts[cell.text];
        break;
    }
    std::string out;
    if (!formatValue(v, m_compiled[cell.xf], date1904, out)) {
        // A value the format cannot show keeps its General text.
        formatValue(v, std::string_view(), date1904, out);
    }
    return out;
}

// Lets a caller use a string cell's text without a copy when it is shown unchanged; null means
// that cellText has to build it. The conditions must stay in step with the string cases of
// valueText, or the two would give different texts for one cell. The pointer leads into m_texts
// and lasts only while that list is unchanged.
const std::string* Workbook::storedText(const Worksheet& sheet, const Cell& cell) const
{
    if (cell.kind != Cell::String || sheet.exportType == 1)
        return nullptr;
    if (cell.xf < m_styles.size()) {
        const int key = m_styles[cell.xf];
        if (key >= 0 && !m_formats.at(key).empty() && !isGeneralName(m_formats.at(key)))
            return nullptr;
    }
    return &m_texts[cell.text];
}

// Export type 1 shows formulas in place of values; any other type shows the formatted value. A
// null cell gives an empty text.
std::string Workbook::cellText(const Worksheet& sheet, const Cell* cell) const
{
    if (cell == nullptr)
        return std::string();
    if (sheet.exportType == 1) {
        if (cell->hasFormula) {
            // The lookup goes by address, so cell must point into this sheet's rows; a copy of the
            // cell would not be found.
            auto it = sheet.formulaOf.find(cell);
            if (it != sheet.formulaOf.end()) {
                const std::string& t = m_texts[it->second];
                // Array formulas are stored complete, as in "{=SUM(A1:A3)}", and pass unchanged; a
                // plain "SUM(A1:A3)" gets its equals sign here.
                return t.size() > 1 && t[0] == '{' ? t : "=" + t;
            }
            return valueText(*cell); // a formula we could not read keeps its value
        }
        // In formula mode a cell without a formula is left blank unless the workbook is told to
        // export data as well.
        return exportDataAlways ? valueText(*cell) : std::string();
    }
    return valueText(*cell);
}

} // namespace tablion
