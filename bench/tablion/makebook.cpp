// Writes a seeded BIFF8 workbook of about the given size for the Tablion
// bench: sheets of 60,000 rows with numbers, whole numbers, dates and shared
// strings, in a compound file made by our own writer.
//   tablion_makebook <out.xls> <megabytes> [seed]
#include "platform/storage/compoundfile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Low byte first, as BIFF stores its integers; taking the bytes by shifts gives the same file on a
// host of either byte order.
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
// The bits are copied into an integer first, so that the double can be written low byte first by
// shifts too.
void putF64(Bytes& b, double d)
{
    std::uint64_t bits;
    std::memcpy(&bits, &d, 8);
    for (int i = 0; i < 8; ++i)
        b.push_back(std::uint8_t(bits >> (8 * i)));
}
// Frames a body as a record: type, 16-bit body length, body. The four header bytes are what the
// sheet offset patches below count on, and a body over 65535 bytes would get a wrapped length.
void rec(Bytes& s, std::uint16_t type, const Bytes& body)
{
    put16(s, type);
    put16(s, std::uint16_t(body.size()));
    s.insert(s.end(), body.begin(), body.end());
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: tablion_makebook <out.xls> <megabytes> [seed]\n");
        return 2;
    }
    const double megabytes = std::atof(argv[2]);
    // A given seed and size produce the same cells again, because this generator's sequence is
    // fixed by the C++ standard.
    std::mt19937 rng(argc > 3 ? unsigned(std::atoi(argv[3])) : 42u);
    const int columns = 10;
    const int rowsPerSheet = 60000;
    // About 120 bytes of records per row.
    const long totalRows = long(megabytes * 1024 * 1024 / 122);
    // Rounded up so that a partly filled last sheet counts: 8 MB gives 68759 rows, hence 2 sheets,
    // of 60000 and 8759 rows.
    const int sheetCount = int((totalRows + rowsPerSheet - 1) / rowsPerSheet);
    const int uniqueStrings = 50000;

    Bytes globals;
    Bytes b;
    put16(b, 0x0600);
    put16(b, 0x0005);
    put16(b, 0x0DBB);
    put16(b, 1997);
    put32(b, 0);
    put32(b, 0x0600);
    rec(globals, 0x0809, b);
    b.clear();
    put16(b, 1200);
    rec(globals, 0x0042, b); // CODEPAGE
    for (int i = 0; i < 5; ++i) {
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
        b.push_back(5);
        b.push_back(0);
        for (char c : std::string("Arial"))
            b.push_back(std::uint8_t(c));
        rec(globals, 0x0031, b);
    }
    b.clear();
    // The date format's id, which the last XF below refers to; the 10 after it is the length of
    // the format text and must change with it.
    put16(b, 164);
    put16(b, 10);
    b.push_back(0);
    for (char c : std::string("yyyy-mm-dd"))
        b.push_back(std::uint8_t(c));
    rec(globals, 0x041E, b);
    // Cells name an XF by its position here, so the order matters: 15, 16 and 17 are the ones the
    // cell records use.
    for (int i = 0; i < 18; ++i) { // 15 style XFs, then General, 0.00 and the date
        b.clear();
        put16(b, 0);
        put16(b, std::uint16_t(i == 16 ? 2 : i == 17 ? 164 : 0));
        put16(b, i < 15 ? 0xFFF5 : 0x0001);
        b.resize(20, 0);
        rec(globals, 0x00E0, b);
    }
    std::vector<std::size_t> patches;
    for (int s = 0; s < sheetCount; ++s) {
        b.clear();
        // Remembers where this sheet's 32-bit stream offset will lie: past the four header bytes
        // of the record about to be appended. The zero written now is replaced once the sheet's
        // start is known.
        patches.push_back(globals.size() + 4);
        put32(b, 0);
        b.push_back(0);
        b.push_back(0);
        const std::string name = "Sheet" + std::to_string(s + 1);
        b.push_back(std::uint8_t(name.size()));
        b.push_back(0);
        for (char c : name)
            b.push_back(std::uint8_t(c));
        rec(globals, 0x0085, b);
    }
    // The shared strings, split between records only between strings.
    std::vector<Bytes> parts(1);
    put32(parts[0], std::uint32_t(totalRows * 2));
    put32(parts[0], std::uint32_t(uniqueStrings));
    const char* words[] = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel"};
    for (int i = 0; i < uniqueStrings; ++i) {
        // The number in the middle makes each string unique; i = 9 gives "bravo 9 bravo".
        std::string text = std::string(words[i % 8]) + " " + std::to_string(i) + " " + words[(i / 8) % 8];
        Bytes str;
        put16(str, std::uint16_t(text.size()));
        str.push_back(0);
        str.insert(str.end(), text.begin(), text.end());
        // 8224 bytes is BIFF8's limit for a record body. With 8210 bytes in the part, a 16-byte
        // string would make 8226, so it opens a new part. A string cut in two would need its flag
        // byte repeated in the next record.
        if (parts.back().size() + str.size() > 8224)
            parts.emplace_back();
        parts.back().insert(parts.back().end(), str.begin(), str.end());
    }
    rec(globals, 0x00FC, parts[0]);
    // Continuation records must follow the string table directly and in order, since readers join
    // them to the record before.
    for (std::size_t i = 1; i < parts.size(); ++i)
        rec(globals, 0x003C, parts[i]);
    rec(globals, 0x000A, {});

    // The globals stay at the front of the stream, so the patch positions taken in them remain
    // valid here.
    Bytes stream = globals;
    long rowsLeft = totalRows;
    for (int s = 0; s < sheetCount; ++s) {
        const std::uint32_t start = std::uint32_t(stream.size());
        // Overwrites the placeholder with the offset of this sheet's first record, low byte first
        // like put32.
        for (int k = 0; k < 4; ++k)
            stream[patches[std::size_t(s)] + std::size_t(k)] = std::uint8_t(start >> (8 * k));
        b.clear();
        put16(b, 0x0600);
        put16(b, 0x0010);
        put16(b, 0x0DBB);
        put16(b, 1997);
        put32(b, 0);
        put32(b, 0x0600);
        rec(stream, 0x0809, b);
        const int rows = int(std::min<long>(rowsLeft, rowsPerSheet));
        rowsLeft -= rows;
        b.clear();
        put32(b, 0);
        // The row and column ends are one past the last used, so the counts serve as they are.
        put32(b, std::uint32_t(rows));
        put16(b, 0);
        put16(b, columns);
        put16(b, 0);
        rec(stream, 0x0200, b); // DIMENSIONS
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < columns; ++c) {
                b.clear();
                put16(b, std::uint16_t(r));
                put16(b, std::uint16_t(c));
                // Ten columns run through the pattern twice: strings in 0, 3, 5 and 8, decimals in
                // 1 and 6, whole numbers in 2 and 7, dates in 4 and 9.
                switch (c % 5) {
                case 0:
                case 3:
                    put16(b, 15);
                    // The index must stay below uniqueStrings, or the cell would point past the
                    // shared string table.
                    put32(b, std::uint32_t(rng() % uniqueStrings));
                    rec(stream, 0x00FD, b);
                    break;
                case 1:
                    put16(b, 16);
                    putF64(b, double(rng() % 10000000) / 1000.0);
                    rec(stream, 0x0203, b);
                    break;
                case 2:
                    put16(b, 15);
                    // An RK value keeps an integer in its upper 30 bits; bit 1 marks it as an
                    // integer and a clear bit 0 means it is not divided by 100. 1234 becomes 4936
                    // | 2 = 4938.
                    put32(b, ((rng() % 100000) << 2) | 2);
                    rec(stream, 0x027E, b);
                    break;
                default:
                    put16(b, 17);
                    // Day serials from 36526, which is 2000-01-01, up to 45525, 2024-08-21; the
                    // XF's format makes them show as dates.
                    putF64(b, 36526.0 + double(rng() % 9000));
                    rec(stream, 0x0203, b);
                    break;
                }
            }
        }
        rec(stream, 0x000A, {});
    }
    platform::storage::CompoundFileWriter w;
    w.setRootClassId(platform::storage::classIdFromString("00020820-0000-0000-C000-000000000046"));
    // The stream is moved from here, so its offsets must be patched before this point.
    w.addStream("Workbook", std::move(stream));
    if (!w.save(argv[1])) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
