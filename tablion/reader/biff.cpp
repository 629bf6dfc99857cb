/*
 * Turns the bytes of a workbook stream into records, and the fields and strings of a record body
 * into plain values. RecordStream::next hands out one record at a time, and a FieldReader takes
 * the fields of its body in file order. Strings go through decode8 or decode16, and decode8
 * chooses the character set by readingState().isBiff8, so that flag must be set before text is
 * read. SharedStrings joins the table's bodies, finds where each string starts in one pass, and
 * decodes a string by walking it again with the same function.
 */
#include "biff.h"

#include "text.h"

#include <algorithm>
#include <cstring>

namespace tablion {

// One object for the whole process, made at the first call; callers get a reference, so a flag set
// through it is seen by later reads.
ReadingState& readingState()
{
    static ReadingState state;
    return state;
}

bool RecordStream::next(RawRecord& r)
{
    // A lone last byte can't hold a type and ends the walk. Two or three bytes left still make a
    // record, with length 0.
    if (m_ended || m_pos + 2 > m_size)
        return false;
    r.position = std::uint32_t(m_pos);
    r.type = std::uint16_t(m_data[m_pos] | (m_data[m_pos + 1] << 8));
    m_pos += 2;
    r.length = 0;
    if (m_pos + 2 <= m_size) {
        r.length = std::uint16_t(m_data[m_pos] | (m_data[m_pos + 1] << 8));
        m_pos += 2;
    }
    if (m_pos + r.length > m_size) {
        // The body runs past the stream: zeros, and the walk ends here.
        m_zeroBody.assign(r.length, 0);
        // This body lives in the stream object and goes away with it; other bodies point straight
        // into the caller's data.
        r.body = m_zeroBody.data();
        m_pos = m_size;
        m_ended = true;
        return true;
    }
    r.body = m_data + m_pos;
    m_pos += r.length;
    return true;
}

std::uint8_t FieldReader::u8()
{
    if (m_pos + 1 > m_size)
        return 0;
    return m_data[m_pos++];
}

std::uint16_t FieldReader::u16()
{
    // Checked as a whole before the first byte is taken: with one byte left the result is 0 and
    // that byte stays unread.
    if (m_pos + 2 > m_size)
        return 0;
    const std::uint16_t v = std::uint16_t(m_data[m_pos] | (m_data[m_pos + 1] << 8));
    m_pos += 2;
    return v;
}

std::uint32_t FieldReader::u32()
{
    if (m_pos + 4 > m_size)
        return 0;
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = (v << 8) | m_data[m_pos + std::size_t(i)];
    m_pos += 4;
    return v;
}

double FieldReader::f64()
{
    if (m_pos + 8 > m_size)
        return 0.0;
    std::uint64_t bits = 0;
    for (int i = 7; i >= 0; --i)
        bits = (bits << 8) | m_data[m_pos + std::size_t(i)];
    m_pos += 8;
    double d;
    // Copying the bits is the defined way to view them as a double; a pointer cast would break the
    // aliasing rules.
    std::memcpy(&d, &bits, 8);
    return d;
}

// The text stops at the first NUL, though chars8 still moves past all n bytes.
std::string decode8(const std::uint8_t* p, std::size_t n)
{
    std::string_view bytes(reinterpret_cast<const char*>(p), n);
    const std::size_t nul = bytes.find('\0');
    if (nul != std::string_view::npos)
        bytes = bytes.substr(0, nul);
    if (readingState().isBiff8) {
        std::string out;
        out.reserve(bytes.size());
        for (unsigned char c : bytes)
            appendUtf8(out, c); // compressed UTF-16: the high byte is zero
        return out;
    }
    return cp1252ToUtf8(bytes);
}

std::string decode16(const std::uint8_t* p, std::size_t n)
{
    // Set even when n is 0 or the first unit is NUL: it records that 16-bit storage was met, not
    // that text came out.
    readingState().unicodeSeen = true;
    std::u16string units;
    units.reserve(n);
    for (std::size_t i = 0; i < n; ++i) {
        const char16_t c = char16_t(p[2 * i] | (p[2 * i + 1] << 8));
        if (c == 0)
            break;
        units.push_back(c);
    }
    return utf16ToUtf8(units.data(), units.size());
}

std::string FieldReader::chars8(std::size_t count)
{
    // A count past the end gives an empty string, not a shortened one, and leaves the position at
    // the characters.
    if (count > remaining())
        return std::string();
    std::string s = decode8(m_data + m_pos, count);
    m_pos += count;
    return s;
}

std::string FieldReader::chars16(std::size_t count)
{
    readingState().unicodeSeen = true;
    if (count > remaining() / 2)
        return std::string();
    std::string s = decode16(m_data + m_pos, count);
    m_pos += 2 * count;
    return s;
}

std::string FieldReader::unicodeString()
{
    const std::uint16_t count = u16();
    const std::uint8_t options = u8();
    return (options & 0x01) ? chars16(count) : chars8(count);
}

std::string FieldReader::unicodeString8()
{
    const std::uint8_t count = u8();
    const std::uint8_t options = u8();
    return (options & 0x01) ? chars16(count) : chars8(count);
}

namespace {

// A cursor over the joined SST data that knows where each CONTINUE began.
class SstCursor
{
public:
    SstCursor(const std::vector<std::uint8_t>& data, const std::vector<std::size_t>& bounds, std::size_t pos = 0)
        : m_data(data)
        , m_bounds(bounds)
        , m_pos(pos)
    {}
    std::size_t position() const { return m_pos; }
    std::size_t remaining() const { return m_pos < m_data.size() ? m_data.size() - m_pos : 0; }
    bool atBoundary() const { return std::binary_search(m_bounds.begin(), m_bounds.end(), m_pos); }
    // The search is for a bound strictly after the position, so at the start of a CONTINUE body
    // this gives the length of that body, not 0.
    std::size_t untilBoundary() const
    {
        const auto it = std::upper_bound(m_bounds.begin(), m_bounds.end(), m_pos);
        const std::size_t end = it != m_bounds.end() ? *it : m_data.size();
        return end > m_pos ? std::min(end, m_data.size()) - std::min(m_pos, m_data.size()) : 0;
    }
    // Bytes past the end count as 0 but the position still moves, which lets remaining() drop to 0
    // and end the loops that depend on it.
    std::uint32_t read(int bytes)
    {
        std::uint32_t v = 0;
        for (int i = 0; i < bytes; ++i)
            v |= std::uint32_t(m_pos + std::size_t(i) < m_data.size() ? m_data[m_pos + std::size_t(i)] : 0) << (8 * i);
        m_pos += std::size_t(bytes);
        return v;
    }
    const std::uint8_t* here() const { return m_data.data() + m_pos; }
    void skip(std::size_t n) { m_pos += n; }

private:
    const std::vector<std::uint8_t>& m_data;
    const std::vector<std::size_t>& m_bounds;
    std::size_t m_pos = 0;
};

// Reads one string of the table at the cursor, its characters into units
// when given; answers whether any character was stored in 16 bits.
bool walkString(SstCursor& c, std::u16string* units)
{
    const std::uint16_t cch = std::uint16_t(c.read(2));
    const std::uint8_t grbit = std::uint8_t(c.read(1));
    std::uint32_t runs = 0, ext = 0;
    if (grbit & 0x08)
        runs = c.read(2);
    if (grbit & 0x04)
        ext = c.read(4);
    bool wide = grbit & 0x01;
    bool anyWide = false;
    std::size_t left = cch;
    // Each round takes the characters up to the next boundary. With 10 characters left in 16 bits
    // and 13 bytes before the boundary, it takes 6, drops the odd byte, reads the new option byte
    // and goes on with 4.
    while (left > 0 && c.remaining() > 0) {
        if (c.atBoundary())
            wide = c.read(1) & 0x01; // a continued string names its width again
        const std::size_t avail = c.untilBoundary();
        const std::size_t width = wide ? 2 : 1;
        std::size_t take = std::min(left, avail / width);
        if (take == 0) {
            if (avail == 0)
                continue;  // exactly at a boundary: its option byte comes next
            c.skip(avail); // a dangling odd byte before a boundary
            continue;
        }
        if (units) {
            const std::uint8_t* p = c.here();
            for (std::size_t i = 0; i < take; ++i)
                units->push_back(wide ? char16_t(p[2 * i] | (p[2 * i + 1] << 8)) : char16_t(p[i]));
        }
        anyWide |= wide;
        c.skip(take * width);
        left -= take;
    }
    // Formatting runs (4 bytes each) and the extra block come after the characters; without
    // stepping over them the next string's start would be wrong.
    c.skip(std::size_t(runs) * 4 + ext);
    return anyWide;
}

} // namespace

SharedStrings::SharedStrings(const std::vector<std::vector<std::uint8_t>>& parts)
{
    if (parts.empty())
        return;
    std::size_t total = 0;
    for (const auto& p : parts)
        total += p.size();
    m_data.reserve(total);
    for (const auto& p : parts) {
        // One bound for each part after the first, even when the first is empty. Bodies of 8,000
        // and 500 bytes give the single bound 8,000, and the bounds come out in the ascending
        // order that the cursor's searches need.
        if (!m_data.empty() || &p != &parts.front())
            m_bounds.push_back(m_data.size());
        m_data.insert(m_data.end(), p.begin(), p.end());
    }
    SstCursor c(m_data, m_bounds);
    c.read(4); // total count, not used
    std::uint32_t unique = c.read(4);
    // Every string takes at least three bytes: no count beyond what is there.
    unique = std::uint32_t(std::min<std::size_t>(unique, c.remaining() / 3));
    // With the cap in place, a claimed 4,000,000,000 strings over 300 remaining bytes reserves 100
    // places.
    m_starts.reserve(unique);
    bool anyWide = false;
    for (std::uint32_t n = 0; n < unique && c.remaining() >= 3; ++n) {
        // The start must be noted before walkString moves the cursor; with null units that walk
        // only measures.
        m_starts.push_back(c.position());
        anyWide |= walkString(c, nullptr);
    }
    if (anyWide)
        readingState().unicodeSeen = true;
}

std::string SharedStrings::text(std::uint32_t index) const
{
    if (index >= m_starts.size())
        return std::string();
    SstCursor c(m_data, m_bounds, m_starts[index]);
    std::u16string units;
    walkString(c, &units);
    std::size_t end = 0;
    while (end < units.size() && units[end] != 0)
        ++end;
    return utf16ToUtf8(units.data(), end);
}

std::vector<std::string> decodeSharedStrings(const std::vector<std::vector<std::uint8_t>>& parts)
{
    const SharedStrings table(parts);
    std::vector<std::string> out;
    out.reserve(table.size());
    for (std::uint32_t i = 0; i < table.size(); ++i)
        out.push_back(table.text(i));
    return out;
}

// Bit 1 picks a signed 30-bit integer over the top bits of a double, and bit 0 divides by 100:
// 0x0000C0E7 is 12345 / 100 = 123.45, while 0x3FF00000 is 1.0.
double decodeRk(std::uint32_t rk)
{
    double v;
    if (rk & 0x02) {
        v = double(std::int32_t(rk) >> 2);
    } else {
        const std::uint64_t bits = std::uint64_t(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&v, &bits, 8);
    }
    if (rk & 0x01)
        v /= 100.0;
    return v;
}

bool boolErrText(std::uint8_t code, std::uint8_t isError, std::string& text, bool& isBool)
{
    // Only the value 1 marks an error; with another flag the code is a boolean, and a code other
    // than 1 reads as "0".
    isBool = isError != 1;
    const char* t = nullptr;
    if (isBool) {
        t = code == 1 ? "1" : "0";
    } else {
        switch (code) {
        case 0x00: t = "#NULL!"; break;
        case 0x07: t = "#DIV/0!"; break;
        case 0x0F: t = "#VALUE!"; break;
        case 0x17: t = "#REF!"; break;
        case 0x1D: t = "#NAME?"; break;
        case 0x24: t = "#NUM!"; break;
        case 0x2A: t = "#N/A"; break;
        default: break;
        }
    }
    text.assign(t ? t : "", t ? std::strlen(t) : 0);
    return t != nullptr;
}

} // namespace tablion
