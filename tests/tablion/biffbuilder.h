// Builds BIFF8 and BIFF5 workbook streams record by record for the tests,
// and wraps them in a compound file with our own writer.
#ifndef TESTS_TABLION_BIFFBUILDER_H
#define TESTS_TABLION_BIFFBUILDER_H

#include "platform/storage/compoundfile.h"

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace biffbuild {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, as BIFF stores its numbers: 0x0809 becomes 09 08.
inline void put16(Bytes& b, std::uint16_t v)
{
    b.push_back(std::uint8_t(v));
    b.push_back(std::uint8_t(v >> 8));
}
inline void put32(Bytes& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(std::uint8_t(v >> (8 * i)));
}
// A little-endian 32-bit value at a place in b, read or overwritten.
inline std::uint32_t get32(const Bytes& b, std::size_t at)
{
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16)
           | (std::uint32_t(b[at + 3]) << 24);
}
// Overwrites in place and never grows b, so at + 3 must already lie inside it.
inline void set32(Bytes& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
}
// The bits are copied into an integer and written low byte first, so the result does not depend on
// the host's byte order. 1.0 ends in F0 3F.
inline void putF64(Bytes& b, double d)
{
    std::uint64_t bits;
    std::memcpy(&bits, &d, 8);
    for (int i = 0; i < 8; ++i)
        b.push_back(std::uint8_t(bits >> (8 * i)));
}
// Writes no length; callers that need one put it before the bytes.
inline void putBytes(Bytes& b, const std::string& s)
{
    b.insert(b.end(), s.begin(), s.end());
}
// A BIFF8 string with a 16-bit count: 8-bit characters (Latin-1 bytes given).
inline void putStr8(Bytes& b, const std::string& latin1)
{
    put16(b, std::uint16_t(latin1.size()));
    b.push_back(0);
    putBytes(b, latin1);
}
// The count is in 16-bit units, not bytes, and the flag byte 1 marks two-byte characters: u"A"
// gives 01 00 01 41 00.
inline void putStr16(Bytes& b, const std::u16string& s)
{
    put16(b, std::uint16_t(s.size()));
    b.push_back(1);
    for (char16_t c : s)
        put16(b, c);
}

// Collects records back to back. Positions are reckoned from base, so base must be set before the
// first dbcell() call if the offsets noted in dbcells are to hold in the finished stream.
struct Stream
{
    Bytes data;
    std::uint32_t base = 0; // offset of data[0] in the final stream
    std::vector<std::uint32_t> dbcells;
    std::uint32_t pos() const { return base + std::uint32_t(data.size()); }
    // A record is a type, a body length and the body. The length has 16 bits, so a body must stay
    // below 65,536 bytes.
    void rec(std::uint16_t type, const Bytes& body)
    {
        put16(data, type);
        put16(data, std::uint16_t(body.size()));
        data.insert(data.end(), body.begin(), body.end());
    }
    void cellHeader(Bytes& b, int row, int col, int xf)
    {
        put16(b, std::uint16_t(row));
        put16(b, std::uint16_t(col));
        put16(b, std::uint16_t(xf));
    }
    // The default xf of 15 is the first format record after the 15 plain ones that writeXfs puts
    // out.
    void number(int row, int col, double v, int xf = 15)
    {
        Bytes b;
        cellHeader(b, row, col, xf);
        putF64(b, v);
        rec(0x0203, b);
    }
    // The value is written as given, so the caller passes it already packed in RK form.
    void rk(int row, int col, std::uint32_t rkv, int xf = 15)
    {
        Bytes b;
        cellHeader(b, row, col, xf);
        put32(b, rkv);
        rec(0x027E, b);
    }
    void label8(int row, int col, const std::string& latin1, int xf = 15)
    {
        Bytes b;
        cellHeader(b, row, col, xf);
        putStr8(b, latin1);
        rec(0x0204, b);
    }
    // Same record type as label8, but without the flag byte between count and characters, so it
    // belongs in a BIFF5 stream.
    void labelBiff5(int row, int col, const std::string& cp1252, int xf = 15)
    {
        Bytes b;
        cellHeader(b, row, col, xf);
        put16(b, std::uint16_t(cp1252.size()));
        putBytes(b, cp1252);
        rec(0x0204, b);
    }
    // isst is an index into the shared string table, which the caller has to write through
    // Options::globals.
    void labelSst(int row, int col, std::uint32_t isst, int xf = 15)
    {
        Bytes b;
        cellHeader(b, row, col, xf);
        put32(b, isst);
        rec(0x00FD, b);
    }
    void boolErr(int row, int col, int v, int isErr, int xf = 15)
    {
        Bytes b;
        cellHeader(b, row, col, xf);
        b.push_back(std::uint8_t(v));
        b.push_back(std::uint8_t(isErr));
        rec(0x0205, b);
    }
    void blank(int row, int col, int xf = 15)
    {
        Bytes b;
        cellHeader(b, row, col, xf);
        rec(0x0201, b);
    }
    // Only the row number varies; the other fields are fixed and fill the body to 16 bytes.
    void row(int r)
    {
        Bytes b;
        put16(b, std::uint16_t(r));
        put16(b, 0);
        put16(b, 1);
        put16(b, 0xFF);
        put32(b, 0);
        put32(b, 0x100);
        rec(0x0208, b);
    }
    // Stores the distance back to the first ROW record, so take pos() before calling row(). A row
    // (20 bytes) and a number (18 bytes) give 38. The position is noted before rec() moves it on.
    void dbcell(std::uint32_t firstRowPos)
    {
        const std::uint32_t p = pos();
        dbcells.push_back(p);
        Bytes b;
        put32(b, p - firstRowPos);
        rec(0x00D7, b);
    }
    void eof() { rec(0x000A, {}); }
};

// The body is 16 bytes for BIFF8 and 8 for BIFF5; bofLen in buildStream counts on these sizes.
inline Bytes bof(bool biff8, std::uint16_t dt, std::uint16_t year = 1997)
{
    Bytes b;
    put16(b, biff8 ? 0x0600 : 0x0500);
    put16(b, dt);
    put16(b, 0x0DBB);
    put16(b, year);
    if (biff8) {
        put32(b, 0);
        put32(b, 0x0600);
    }
    return b;
}

struct Sheet
{
    std::string name;
    std::uint8_t visibility = 0;
    // Called twice when withIndex is set, so it must write the same records each time. Left empty,
    // the sheet holds just its frame records.
    std::function<void(Stream&)> body;
    bool withIndex = false;
};

struct Options
{
    bool biff8 = true;
    std::uint16_t year = 1997;
    // Records after BOF and before the BOUNDSHEETs (FORMAT, XF, SST, ...).
    std::function<void(Stream&)> globals;
    int styles = 16; // XF records with format 0 written when globals is empty
};

// XF records naming the given format keys (one each), after 15 plain ones.
inline void writeXfs(Stream& s, const std::vector<int>& formats)
{
    // XF number 15 + i names formats[i]: with {0, 14}, cells using xf 16 get format key 14.
    for (int i = 0; i < 15 + int(formats.size()); ++i) {
        Bytes b;
        put16(b, 0);
        put16(b, std::uint16_t(i < 15 ? 0 : formats[std::size_t(i - 15)]));
        b.resize(20, 0);
        s.rec(0x00E0, b);
    }
}

inline Bytes buildStream(const std::vector<Sheet>& sheets, const Options& o = {})
{
    Stream g;
    g.rec(0x0809, bof(o.biff8, 0x0005, o.year));
    // A globals function replaces the default XF records, so it has to write any that the cells
    // refer to.
    if (o.globals)
        o.globals(g);
    else
        writeXfs(g, {0});
    std::vector<std::size_t> patch;
    for (const Sheet& sh : sheets) {
        Bytes b;
        // Remembers where the sheet's offset field will be: the record starts at the current end
        // and its header takes 4 bytes. The field stays zero until the sheet's start is known.
        patch.push_back(g.data.size() + 4);
        put32(b, 0);
        b.push_back(sh.visibility);
        b.push_back(0);
        b.push_back(std::uint8_t(sh.name.size()));
        if (o.biff8)
            b.push_back(0);
        putBytes(b, sh.name);
        g.rec(0x0085, b);
    }
    g.eof();
    Bytes out = g.data;
    for (std::size_t i = 0; i < sheets.size(); ++i) {
        const Sheet& sh = sheets[i];
        const std::uint32_t start = std::uint32_t(out.size());
        for (int k = 0; k < 4; ++k)
            out[patch[i] + std::size_t(k)] = std::uint8_t(start >> (8 * k));
        const std::size_t bofLen = 4 + (o.biff8 ? 16 : 8);
        // The INDEX record comes before the cells but lists DBCELL positions behind it, and its
        // own size shifts them. A first pass counts the entries, a second runs with the right
        // base. For BIFF8 with two entries the index takes 4 + 16 + 8 = 28 bytes, so base is start
        // + 20 + 28.
        auto emit = [&](std::size_t indexEntries) {
            Stream s;
            const std::size_t indexLen = sh.withIndex ? 4 + (o.biff8 ? 16 : 12) + 4 * indexEntries : 0;
            s.base = std::uint32_t(start + bofLen + indexLen);
            if (sh.body)
                sh.body(s);
            s.eof();
            return s;
        };
        Stream body = emit(0);
        if (sh.withIndex)
            body = emit(body.dbcells.size());
        Stream head;
        head.base = start;
        head.rec(0x0809, bof(o.biff8, 0x0010, o.year));
        if (sh.withIndex) {
            // The fixed part must match indexLen above: 16 bytes for BIFF8, 12 for BIFF5, whose
            // two middle fields are half as wide.
            Bytes b;
            put32(b, 0);
            if (o.biff8) {
                put32(b, 0);
                put32(b, 0);
            } else {
                put16(b, 0);
                put16(b, 0);
            }
            put32(b, 0);
            for (std::uint32_t d : body.dbcells)
                put32(b, d);
            head.rec(0x020B, b);
        }
        // BOF and INDEX first, then the body with its EOF, the layout that base was computed for.
        out.insert(out.end(), head.data.begin(), head.data.end());
        out.insert(out.end(), body.data.begin(), body.data.end());
    }
    return out;
}

inline Bytes wrap(const Bytes& stream, bool biff8 = true, const Bytes* summary = nullptr)
{
    platform::storage::CompoundFileWriter w;
    w.setRootClassId(platform::storage::classIdFromString(biff8 ? "00020820-0000-0000-C000-000000000046"
                                                                : "00020810-0000-0000-C000-000000000046"));
    // Stream name and class id both follow the version, so biff8 must agree with the Options the
    // stream was built with.
    w.addStream(biff8 ? "Workbook" : "Book", stream);
    if (summary)
        w.addStream("\005SummaryInformation", *summary);
    return w.bytes();
}

} // namespace biffbuild

#endif
