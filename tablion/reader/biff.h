// The BIFF record layer: records of a workbook stream, a bounded field
// reader over one record body with the BIFF5 and BIFF8 string layouts, the
// shared-string table, and the process-wide reading flags.
#ifndef TABLION_BIFF_H
#define TABLION_BIFF_H

#include <cstdint>
#include <string>
#include <vector>

namespace tablion {

// Process-wide reading state. The library's one lock guards it; it
// describes the workbook read last (and unicodeSeen stays set once set).
struct ReadingState
{
    bool isBiff8 = true;
    bool walkSheetRecordsInOrder = false;
    bool unicodeSeen = false;
    // The workbook's 8-bit code page for BIFF5 text (1252 unless a
    // CODEPAGE record says otherwise).
    int codePage = 1252;
};
ReadingState& readingState();

namespace rec {
enum : std::uint16_t {
    Formula = 0x0006,
    Eof = 0x000A,
    DateMode = 0x0022,
    FilePass = 0x002F,
    Font = 0x0031,
    Continue = 0x003C,
    CodePage = 0x0042,
    DefColWidth = 0x0055,
    ColInfo = 0x007D,
    BoundSheet = 0x0085,
    WriteProt = 0x0086,
    MulRk = 0x00BD,
    MulBlank = 0x00BE,
    RString = 0x00D6,
    DbCell = 0x00D7,
    Xf = 0x00E0,
    Sst = 0x00FC,
    LabelSst = 0x00FD,
    Blank = 0x0201,
    Number = 0x0203,
    Label = 0x0204,
    BoolErr = 0x0205,
    String = 0x0207,
    Row = 0x0208,
    Index = 0x020B,
    Rk = 0x027E,
    Format = 0x041E,
    Bof = 0x0809,
    Formula2 = 0x0206,
    Formula4 = 0x0406,
    Name = 0x0018,
    ExternSheet = 0x0017,
    SupBook = 0x01AE,
    ShrFmla = 0x04BC,
    Array = 0x0221,
    Table = 0x0236
};
}

struct RawRecord
{
    std::uint32_t position = 0; // stream offset of the header
    std::uint16_t type = 0;
    std::uint16_t length = 0;
    const std::uint8_t* body = nullptr;
};

// Sequential records of a stream held in memory. A record whose length
// runs past the stream gets a zero-filled body and is the last one.
class RecordStream
{
public:
    RecordStream(const std::uint8_t* data, std::size_t size, std::size_t start = 0)
        : m_data(data)
        , m_size(size)
        , m_pos(start)
    {}
    // False at the end (fewer than 2 bytes left, or after a cut record). A
    // record of type 0 is a record like any other: the walk goes on past it
    // by its length, so a damaged type never hides what follows.
    bool next(RawRecord& r);
    std::size_t position() const { return m_pos; }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos;
    bool m_ended = false;
    std::vector<std::uint8_t> m_zeroBody;
};

// Bounded little-endian reads over one body; a field beyond the data reads
// as 0 (or empty) and does not move the position.
class FieldReader
{
public:
    FieldReader(const std::uint8_t* data, std::size_t size)
        : m_data(data)
        , m_size(size)
    {}
    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    double f64();
    void skip(std::size_t n) { m_pos += n; }
    std::size_t position() const { return m_pos; }
    std::size_t remaining() const { return m_pos < m_size ? m_size - m_pos : 0; }
    // 8-bit characters: compressed UTF-16 in BIFF8, the code page in BIFF5.
    std::string chars8(std::size_t count);
    std::string chars16(std::size_t count);
    // BIFF8 string: 16-bit count, option byte, characters.
    std::string unicodeString();
    // BIFF8 string with an 8-bit count (sheet names use their own layout).
    std::string unicodeString8();

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_pos = 0;
};

std::string decode8(const std::uint8_t* p, std::size_t n);
std::string decode16(const std::uint8_t* p, std::size_t n);

// The shared-string table from the SST body and the CONTINUE bodies that
// follow it, read on demand: the bodies are kept and the place of each
// string found once; a string is decoded when it is asked for, so a sheet
// that shows a few of fifty thousand strings decodes only those. The count
// is capped by the bytes present.
class SharedStrings
{
public:
    explicit SharedStrings(const std::vector<std::vector<std::uint8_t>>& parts);
    std::uint32_t size() const { return std::uint32_t(m_starts.size()); }
    // The string of that index as UTF-8 (up to a NUL); empty past the end.
    std::string text(std::uint32_t index) const;

private:
    std::vector<std::uint8_t> m_data;
    std::vector<std::size_t> m_bounds; // where each CONTINUE body begins
    std::vector<std::size_t> m_starts; // where each string begins
};

// Every string of the table, decoded.
std::vector<std::string> decodeSharedStrings(const std::vector<std::vector<std::uint8_t>>& parts);

// An RK value.
double decodeRk(std::uint32_t rk);
// A BOOLERR / formula result pair; false when the error code is unknown
// (the value is then empty).
bool boolErrText(std::uint8_t code, std::uint8_t isError, std::string& text, bool& isBool);

} // namespace tablion

#endif
