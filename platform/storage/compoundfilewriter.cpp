/*
 * Builds a complete compound file in memory and saves it in one go. bytes() first works out how
 * many sectors each part needs, then allocates them front to back: large streams, mini stream,
 * mini FAT, directory, FAT, DIFAT. The buffer and the in-memory FAT are sized from those counts,
 * so counting and placing must use the same rounding and the same cutoff. The FAT is written out
 * after the last allocation, and the header, which needs the start sectors, comes near the end.
 */
#include "platform/storage/compoundfile.h"
#include "platform/storage/utf8.h"

#include "platform/core/safesavefile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform::storage {

namespace {

constexpr std::uint32_t kSector = 512;
constexpr std::uint32_t kMini = 64;
constexpr std::uint32_t kCutoff = 4096;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kFatSect = 0xFFFFFFFD;
constexpr std::uint32_t kDifSect = 0xFFFFFFFC;
constexpr std::uint32_t kFree = 0xFFFFFFFF;

void put16(std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v)
{
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}
void put32(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + i] = std::uint8_t(v >> (8 * i));
}
std::uint32_t ceilDiv(std::uint64_t a, std::uint64_t b)
{
    return std::uint32_t((a + b - 1) / b);
}

std::u16string utf16(const std::string& s)
{
    return utf8ToUtf16(s);
}

char16_t upper(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

// Directory order of siblings: shorter names first, then by upper case.
bool nameLess(const std::u16string& a, const std::u16string& b)
{
    // Length decides before spelling, so "Zoo" sorts ahead of "Book".
    if (a.size() != b.size())
        return a.size() < b.size();
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i]))
            return upper(a[i]) < upper(b[i]);
    return false;
}

} // namespace

void CompoundFileWriter::addStream(const std::string& name, std::vector<std::uint8_t> data)
{
    Stream s;
    // The name field has 64 bytes, room for 31 UTF-16 units and a terminating zero. Longer names
    // are cut, so two that differ only after that become equal.
    s.name = utf16(name).substr(0, 31);
    s.data = std::move(data);
    m_streams.push_back(std::move(s));
}

std::vector<std::uint8_t> CompoundFileWriter::bytes() const
{
    std::vector<const Stream*> streams;
    for (const Stream& s : m_streams)
        streams.push_back(&s);
    std::sort(streams.begin(), streams.end(),
              [](const Stream* a, const Stream* b) { return nameLess(a->name, b->name); });

    // Sector counts of each part.
    std::uint32_t bigSectors = 0;
    // Small streams are counted in whole mini sectors: 100 and 10 bytes take two and one, so
    // miniBytes is 192 and one sector each is enough for the mini stream and its FAT.
    std::uint64_t miniBytes = 0;
    for (const Stream* s : streams) {
        if (s->data.size() >= kCutoff)
            bigSectors += ceilDiv(s->data.size(), kSector);
        else
            miniBytes += std::uint64_t(ceilDiv(s->data.size(), kMini)) * kMini;
    }
    const std::uint32_t miniStreamSectors = ceilDiv(miniBytes, kSector);
    const std::uint32_t miniFatSectors = ceilDiv(miniBytes / kMini, kSector / 4);
    const std::uint32_t dirSectors = ceilDiv(streams.size() + 1, kSector / 128);
    const std::uint32_t dataSectors = bigSectors + miniStreamSectors + miniFatSectors + dirSectors;
    std::uint32_t fatSectors = 1, difatSectors = 0;
    // The FAT also has to describe its own sectors and those of the DIFAT, so the counts are
    // repeated until they settle. With 128 data sectors the first round finds 129 in total and
    // needs two FAT sectors; the second finds 130, still two, and stops.
    for (;;) {
        const std::uint32_t total = dataSectors + fatSectors + difatSectors;
        const std::uint32_t f = ceilDiv(total, kSector / 4);
        const std::uint32_t x = f > 109 ? ceilDiv(f - 109, kSector / 4 - 1) : 0;
        if (f == fatSectors && x == difatSectors)
            break;
        fatSectors = f;
        difatSectors = x;
    }
    const std::uint32_t total = dataSectors + fatSectors + difatSectors;
    std::vector<std::uint8_t> out(std::size_t(total + 1) * kSector, 0);
    std::vector<std::uint32_t> fat(std::size_t(fatSectors) * (kSector / 4), kFree);
    auto sectorAt = [](std::uint32_t s) { return std::size_t(s + 1) * kSector; };

    std::uint32_t next = 0;
    // Takes the next count sectors as one unbroken run and links them: with next at 5 and a count
    // of 3, entries 5 and 6 point to 6 and 7, entry 7 ends the chain, and 5 is returned. A count
    // of zero takes nothing and returns the end marker.
    auto placeChain = [&](std::uint32_t count) {
        const std::uint32_t first = next;
        for (std::uint32_t i = 0; i < count; ++i)
            fat[first + i] = (i + 1 == count) ? kEndOfChain : first + i + 1;
        next += count;
        return count ? first : kEndOfChain;
    };

    struct Placed
    {
        std::uint32_t start;
        std::uint64_t size;
    };
    std::vector<Placed> placed(streams.size());
    for (std::size_t i = 0; i < streams.size(); ++i) {
        const Stream* s = streams[i];
        if (s->data.size() < kCutoff)
            continue;
        const std::uint32_t n = ceilDiv(s->data.size(), kSector);
        placed[i] = {placeChain(n), s->data.size()};
        // One copy is enough because the run is unbroken; the rest of the last sector keeps the
        // buffer's zeros.
        std::memcpy(out.data() + sectorAt(placed[i].start), s->data.data(), s->data.size());
    }
    // The mini stream and its FAT.
    const std::uint32_t miniStart = placeChain(miniStreamSectors);
    std::vector<std::uint32_t> miniFat(std::size_t(miniFatSectors) * (kSector / 4), kFree);
    std::uint32_t miniNext = 0;
    for (std::size_t i = 0; i < streams.size(); ++i) {
        const Stream* s = streams[i];
        if (s->data.size() >= kCutoff)
            continue;
        const std::uint32_t n = ceilDiv(s->data.size(), kMini);
        placed[i] = {n ? miniNext : kEndOfChain, s->data.size()};
        for (std::uint32_t k = 0; k < n; ++k) {
            miniFat[miniNext + k] = (k + 1 == n) ? kEndOfChain : miniNext + k + 1;
            // Finds the ordinary sector that holds the mini sector, then the place inside it. Mini
            // sector 9 begins at byte 576 of the mini stream, which is 64 bytes into its second
            // sector.
            const std::size_t at =
                sectorAt(miniStart + (miniNext + k) * kMini / kSector) + ((miniNext + k) * kMini) % kSector;
            const std::size_t len = std::min<std::size_t>(kMini, s->data.size() - k * kMini);
            std::memcpy(out.data() + at, s->data.data() + k * kMini, len);
        }
        miniNext += n;
    }
    const std::uint32_t miniFatStart = placeChain(miniFatSectors);
    for (std::size_t i = 0; i < miniFat.size(); ++i)
        put32(out, sectorAt(miniFatStart + std::uint32_t(i / (kSector / 4))) + (i % (kSector / 4)) * 4, miniFat[i]);

    // The directory: the root, then the streams chained as right siblings in
    // sorted order (a valid, if lopsided, search tree).
    const std::uint32_t dirStart = placeChain(dirSectors);
    auto writeEntry = [&](std::uint32_t index, const std::u16string& name, std::uint8_t type, std::uint32_t left,
                          std::uint32_t right, std::uint32_t child, std::uint32_t start, std::uint64_t size) {
        // Four entries of 128 bytes fit in a sector, so entry 5 is in the second directory sector
        // at offset 128.
        const std::size_t at = sectorAt(dirStart + index / 4) + (index % 4) * 128;
        for (std::size_t i = 0; i < name.size() && i < 31; ++i)
            put16(out, at + 2 * i, name[i]);
        // The length is in bytes and includes the terminating zero: "Root Entry" has ten
        // characters and gives 22.
        put16(out, at + 0x40, std::uint16_t((std::min<std::size_t>(name.size(), 31) + 1) * 2));
        out[at + 0x42] = type;
        out[at + 0x43] = 1; // black
        put32(out, at + 0x44, left);
        put32(out, at + 0x48, right);
        put32(out, at + 0x4C, child);
        if (type == 5)
            std::memcpy(out.data() + at + 0x50, m_rootClassId.data(), 16);
        put32(out, at + 0x74, start);
        put32(out, at + 0x78, std::uint32_t(size));
    };
    writeEntry(0, u"Root Entry", 5, kFree, kFree, streams.empty() ? kFree : 1,
               miniStreamSectors ? miniStart : kEndOfChain, miniNext * std::uint64_t(kMini));
    for (std::size_t i = 0; i < streams.size(); ++i)
        writeEntry(std::uint32_t(i + 1), streams[i]->name, 2, kFree,
                   i + 1 < streams.size() ? std::uint32_t(i + 2) : kFree, kFree, placed[i].start, placed[i].size);
    // Unused entries need explicit empty links, since the zeros already in the buffer would point
    // at the root entry.
    for (std::uint32_t i = std::uint32_t(streams.size() + 1); i < dirSectors * 4; ++i) {
        const std::size_t at = sectorAt(dirStart + i / 4) + (i % 4) * 128;
        put32(out, at + 0x44, kFree);
        put32(out, at + 0x48, kFree);
        put32(out, at + 0x4C, kFree);
    }

    // FAT and DIFAT sectors.
    const std::uint32_t fatStart = next;
    for (std::uint32_t i = 0; i < fatSectors; ++i)
        fat[fatStart + i] = kFatSect;
    next += fatSectors;
    const std::uint32_t difatStart = next;
    for (std::uint32_t i = 0; i < difatSectors; ++i)
        fat[difatStart + i] = kDifSect;
    next += difatSectors;
    for (std::size_t i = 0; i < fat.size(); ++i)
        put32(out, sectorAt(fatStart + std::uint32_t(i / (kSector / 4))) + (i % (kSector / 4)) * 4, fat[i]);

    // Header.
    const std::uint8_t sig[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(out.data(), sig, 8);
    put16(out, 0x18, 0x003E);
    put16(out, 0x1A, 3);
    put16(out, 0x1C, 0xFFFE);
    // The shifts must match kSector and kMini: 1 << 9 is 512 and 1 << 6 is 64.
    put16(out, 0x1E, 9);
    put16(out, 0x20, 6);
    put32(out, 0x2C, fatSectors);
    put32(out, 0x30, dirStart);
    put32(out, 0x38, kCutoff);
    put32(out, 0x3C, miniFatSectors ? miniFatStart : kEndOfChain);
    put32(out, 0x40, miniFatSectors);
    put32(out, 0x44, difatSectors ? difatStart : kEndOfChain);
    put32(out, 0x48, difatSectors);
    for (std::uint32_t i = 0; i < 109; ++i)
        put32(out, 0x4C + 4 * i, i < fatSectors ? fatStart + i : kFree);
    std::uint32_t listed = std::min<std::uint32_t>(fatSectors, 109);
    // Lists the FAT sectors that do not fit in the header's 109 slots, 127 to a sector, with the
    // last number linking to the next. For 240 FAT sectors, 131 are left over: 127 go in the first
    // DIFAT sector and 4 in the second.
    for (std::uint32_t d = 0; d < difatSectors; ++d) {
        const std::size_t at = sectorAt(difatStart + d);
        for (std::uint32_t i = 0; i < kSector / 4 - 1; ++i)
            put32(out, at + 4 * i, listed < fatSectors ? fatStart + listed++ : kFree);
        put32(out, at + kSector - 4, d + 1 < difatSectors ? difatStart + d + 1 : kEndOfChain);
    }
    return out;
}

bool CompoundFileWriter::save(const std::string& path) const
{
    const std::vector<std::uint8_t> data = bytes();
    return platform::safesave::saveBytes(path, data.data(), data.size()) == 0;
}

} // namespace platform::storage
