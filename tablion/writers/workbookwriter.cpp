/*
 * Builds a one-sheet BIFF8 workbook in memory and saves it as a compound file. setSheetName and
 * writeCells only collect state. workbookStream then lays out the whole stream from it, the
 * workbook's records first and the sheet after them, building each body in a scratch buffer that
 * rec appends. Some records hold stream positions that are known only later, so they go out with
 * zeros and set32 overwrites those bytes. save wraps the finished stream and writes the file.
 */
#include "workbookwriter.h"

#include "text.h"

#include "platform/core/safesavefile.h"
#include "platform/storage/compoundfile.h"

#include <map>

namespace tablion {

namespace {

using Bytes = std::vector<std::uint8_t>;
// Largest body one BIFF8 record may carry, in bytes, without its 4-byte header. rec does not check
// it, so longer data has to be split before the call, as sharedStrings does.
constexpr std::size_t kMaxBody = 8224;

void put16(Bytes& b, std::uint16_t v)
{
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
void put32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(std::uint8_t(v >> (8 * i)));
}
void set32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}
// The length field counts the body alone. A record therefore takes body size + 4 bytes, and
// s.size() + 4 taken just before a call is where its body will start.
void rec(Bytes& s, std::uint16_t type, const Bytes& body)
{
    put16(s, type);
    put16(s, std::uint16_t(body.size()));
    s.insert(s.end(), body.begin(), body.end());
}

// One character above 0xFF makes the whole string two bytes wide: "é" (0xE9) stays narrow, "€"
// (0x20AC) does not.
bool needsWide(const std::u16string& s)
{
    for (char16_t c : s)
        if (c > 0xFF)
            return true;
    return false;
}

// A BIFF8 string with a 16-bit count, whole (for names and short texts).
void putString(Bytes& b, const std::u16string& s, bool countIs8 = false)
{
    // The count is in UTF-16 units, not bytes. An 8-bit count holds up to 255, enough for a sheet
    // name cut to 31.
    if (countIs8)
        b.push_back(std::uint8_t(s.size()));
    else
        put16(b, std::uint16_t(s.size()));
    const bool wide = needsWide(s);
    b.push_back(wide ? 1 : 0);
    for (char16_t c : s) {
        b.push_back(std::uint8_t(c));
        if (wide)
            b.push_back(std::uint8_t(c >> 8));
    }
}

// The SST record and its CONTINUE records; a string split between records
// repeats its option byte at the start of the next one.
std::vector<Bytes> sharedStrings(const std::vector<std::u16string>& strings, std::uint32_t total)
{
    std::vector<Bytes> parts(1);
    put32(parts[0], total);
    put32(parts[0], std::uint32_t(strings.size()));
    for (const std::u16string& s : strings) {
        // A string's count and option byte take 3 bytes and must stay together, so they start a
        // new record unless a fourth byte is free too.
        if (kMaxBody - parts.back().size() < 4)
            parts.emplace_back();
        const bool wide = needsWide(s);
        put16(parts.back(), std::uint16_t(s.size()));
        parts.back().push_back(wide ? 1 : 0);
        std::size_t i = 0;
        const std::size_t width = wide ? 2 : 1;
        while (i < s.size()) {
            // Dividing by the width keeps both bytes of a wide character in one record; an odd
            // byte left over stays unused. A new CONTINUE part spends one byte on the option,
            // leaving room for 8223 narrow or 4111 wide characters.
            std::size_t room = (kMaxBody - parts.back().size()) / width;
            if (room == 0) {
                parts.emplace_back();
                parts.back().push_back(wide ? 1 : 0);
                room = (kMaxBody - 1) / width;
            }
            for (std::size_t n = 0; n < room && i < s.size(); ++n, ++i) {
                parts.back().push_back(std::uint8_t(s[i]));
                if (wide)
                    parts.back().push_back(std::uint8_t(s[i] >> 8));
            }
        }
    }
    return parts;
}

} // namespace

void WorkbookWriter::setSheetName(const std::string& name)
{
    std::u16string u = utf8ToUtf16(name.empty() ? std::string("ExportSh") : name);
    for (char16_t& c : u)
        if (c == u':' || c == u'\\' || c == u'/' || c == u'?' || c == u'*' || c == u'[' || c == u']')
            c = u'_';
    if (u.size() > 31)
        u.resize(31);
    m_sheetName = utf16ToUtf8(u.data(), u.size());
}

// A full sheet refuses the row before anything is stored or counted. Length is measured in UTF-16
// units, so each text is converted to check it, but one that fits is kept in its original UTF-8.
bool WorkbookWriter::writeCells(const std::vector<std::string>& texts)
{
    if (int(m_rows.size()) >= kMaxRows)
        return false;
    std::vector<std::string> row;
    row.reserve(texts.size());
    for (const std::string& t : texts) {
        std::u16string u = utf8ToUtf16(t);
        if (u.size() > kMaxCellCharacters) {
            u.resize(kMaxCellCharacters);
            ++m_cut;
            row.push_back(utf16ToUtf8(u.data(), u.size()));
        } else {
            row.push_back(t);
        }
    }
    m_rows.push_back(std::move(row));
    return true;
}

std::vector<std::uint8_t> WorkbookWriter::workbookStream() const
{
    // Shared strings, each text once.
    std::map<std::string, std::uint32_t> index;
    std::vector<std::u16string> strings;
    std::uint32_t total = 0;
    int columns = 0;
    for (const auto& row : m_rows) {
        columns = std::max(columns, int(row.size()));
        for (const std::string& t : row) {
            if (t.empty())
                continue;
            ++total;
            // Only a text not seen before gets a number, and that number is its place in strings.
            // Rows {a, b} and {a, empty} give total 3, two strings, a = 0 and b = 1.
            if (index.emplace(t, std::uint32_t(strings.size())).second)
                strings.push_back(utf8ToUtf16(t));
        }
    }

    Bytes s;
    Bytes b;
    put16(b, 0x0600);
    put16(b, 0x0005);
    put16(b, 0x0DBB);
    put16(b, 1997);
    put32(b, 0x000080C9);
    put32(b, 0x0206);
    rec(s, 0x0809, b);
    b.clear();
    put16(b, 1200);
    rec(s, 0x0042, b); // CODEPAGE: UTF-16
    b.clear();
    put16(b, 0x0168);
    put16(b, 0x001E);
    put16(b, 0x3A5C);
    put16(b, 0x23BE);
    put16(b, 0x0038);
    put16(b, 0);
    put16(b, 0);
    put16(b, 1);
    put16(b, 0x0258);
    rec(s, 0x003D, b);            // WINDOW1
    for (int i = 0; i < 5; ++i) { // FONT 0-3 and 5
        b.clear();
        put16(b, 200);
        put16(b, 0);
        put16(b, 0x7FFF);
        put16(b, 400);
        put16(b, 0);
        b.push_back(0);
        b.push_back(0);
        b.push_back(0);
        b.push_back(0);
        putString(b, u"Arial", true);
        rec(s, 0x0031, b);
    }
    // Cell records name their format by position, and the cell XF comes last, at 15. Changing this
    // count means changing the 15 written with each cell.
    for (int i = 0; i < 16; ++i) { // 15 style XFs, 1 cell XF
        b.clear();
        put16(b, 0);
        put16(b, 0);
        put16(b, i < 15 ? 0xFFF5 : 0x0001);
        put16(b, 0x0020);
        put32(b, 0);
        put32(b, 0);
        put16(b, 0x20C0);
        put16(b, 0);
        rec(s, 0x00E0, b);
    }
    b.clear();
    put16(b, 0x8000);
    b.push_back(0);
    b.push_back(0xFF);
    rec(s, 0x0293, b); // STYLE Normal
    // Where the sheet's offset sits in the record about to be written; it is filled in once the
    // workbook part is complete and the sheet's start is known.
    const std::size_t boundSheet = s.size() + 4;
    b.clear();
    put32(b, 0);
    b.push_back(0);
    b.push_back(0);
    putString(b, utf8ToUtf16(m_sheetName), true);
    rec(s, 0x0085, b);
    const std::vector<Bytes> sst = sharedStrings(strings, total);
    rec(s, 0x00FC, sst[0]);
    for (std::size_t i = 1; i < sst.size(); ++i)
        rec(s, 0x003C, sst[i]);
    rec(s, 0x000A, {});

    // The sheet.
    set32(s, boundSheet, std::uint32_t(s.size()));
    b.clear();
    put16(b, 0x0600);
    put16(b, 0x0010);
    put16(b, 0x0DBB);
    put16(b, 1997);
    put32(b, 0x000080C9);
    put32(b, 0x0206);
    rec(s, 0x0809, b);
    std::vector<int> used; // rows that hold cells
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        bool any = false;
        for (const std::string& t : m_rows[r])
            any = any || !t.empty();
        if (any)
            used.push_back(int(r));
    }
    // Rounds up: 33 used rows need 2 blocks. The limit of 65536 rows gives at most 2048 blocks, so
    // the INDEX body of 16 + 4 * 2048 = 8208 bytes still fits one record.
    const std::size_t blocks = (used.size() + 31) / 32;
    const std::size_t indexAt = s.size() + 4;
    b.clear();
    put32(b, 0);
    put32(b, used.empty() ? 0 : std::uint32_t(used.front()));
    put32(b, used.empty() ? 0 : std::uint32_t(used.back() + 1));
    put32(b, 0);
    for (std::size_t i = 0; i < blocks; ++i)
        put32(b, 0);
    rec(s, 0x020B, b);
    b.clear();
    put16(b, 8);
    rec(s, 0x0055, b); // DEFCOLWIDTH
    b.clear();
    put32(b, 0);
    put32(b, std::uint32_t(m_rows.size()));
    put16(b, 0);
    put16(b, std::uint16_t(columns));
    put16(b, 0);
    rec(s, 0x0200, b); // DIMENSIONS
    for (std::size_t blk = 0; blk < blocks; ++blk) {
        const std::size_t from = blk * 32, to = std::min(used.size(), from + 32);
        const std::uint32_t firstRow = std::uint32_t(s.size());
        // All ROW records of a block come before its cells; the DBCELL offsets count on that
        // layout.
        for (std::size_t k = from; k < to; ++k) {
            const auto& row = m_rows[std::size_t(used[k])];
            b.clear();
            put16(b, std::uint16_t(used[k]));
            put16(b, 0);
            put16(b, std::uint16_t(row.size()));
            put16(b, 0x00FF);
            put16(b, 0);
            put16(b, 0);
            put32(b, 0x000F0100);
            rec(s, 0x0208, b);
        }
        std::vector<std::uint32_t> cellStarts;
        for (std::size_t k = from; k < to; ++k) {
            const auto& row = m_rows[std::size_t(used[k])];
            cellStarts.push_back(std::uint32_t(s.size()));
            for (std::size_t c = 0; c < row.size(); ++c) {
                if (row[c].empty())
                    continue;
                b.clear();
                put16(b, std::uint16_t(used[k]));
                put16(b, std::uint16_t(c));
                put16(b, 15);
                put32(b, index.at(row[c]));
                rec(s, 0x00FD, b);
            }
        }
        const std::uint32_t dbcell = std::uint32_t(s.size());
        set32(s, indexAt + 16 + 4 * blk, dbcell);
        b.clear();
        put32(b, dbcell - firstRow);
        // Offsets of each row's first cell: the first from the second ROW
        // record, then from the previous row's first cell.
        std::uint32_t prev = firstRow + 20;
        for (std::uint32_t start : cellStarts) {
            // A ROW record takes 20 bytes and a cell record 14. In a block of two rows with three
            // cells in the first, that row's cells start at firstRow + 40, giving 20, and the
            // second row's start 42 bytes later, giving 42.
            put16(b, std::uint16_t(start - prev));
            prev = start;
        }
        rec(s, 0x00D7, b);
    }
    b.clear();
    put16(b, 0x06B6);
    put16(b, 0);
    put16(b, 0);
    put32(b, 0x40);
    put16(b, 0);
    put16(b, 0);
    put32(b, 0);
    rec(s, 0x023E, b); // WINDOW2
    rec(s, 0x000A, {});
    return s;
}

// The file is complete in memory before the single saveBytes call, whose result is returned
// unchanged.
int WorkbookWriter::save(const std::string& path) const
{
    platform::storage::CompoundFileWriter w;
    w.setRootClassId(platform::storage::classIdFromString("00020820-0000-0000-C000-000000000046"));
    w.addStream("Workbook", workbookStream());
    const std::vector<std::uint8_t> data = w.bytes();
    return platform::safesave::saveBytes(path, data.data(), data.size());
}

} // namespace tablion
