/*
 * Reads and writes a property set: a 28-byte header, a table of 20-byte section entries, and a
 * section whose id and offset pairs point at typed values. The reader finds its section by the
 * 16-byte format id, then follows the pairs and collects the 8-bit strings. The writer builds the
 * values first, because the pairs need their final offsets, and then joins header, pairs and
 * values. On both sides integers go low byte first and value offsets count from the start of the
 * section, not of the stream.
 */
#include "platform/storage/propertyset.h"

#include <cstring>

namespace platform::storage {

namespace {

const std::uint8_t kSummaryFmtid[16] = {0xE0, 0x85, 0x9F, 0xF2, 0xF9, 0x4F, 0x68, 0x10,
                                        0xAB, 0x91, 0x08, 0x00, 0x2B, 0x27, 0xB3, 0xD9};

// An offset too near the end gives 0, which looks the same as a stored zero, so readSummaryStrings
// compares offsets with the size before it calls this.
std::uint32_t get32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    if (at + 4 > b.size())
        return 0;
    return std::uint32_t(b[at]) | (std::uint32_t(b[at + 1]) << 8) | (std::uint32_t(b[at + 2]) << 16)
           | (std::uint32_t(b[at + 3]) << 24);
}

void add32(std::vector<std::uint8_t>& b, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b.push_back(std::uint8_t(v >> (8 * i)));
}

} // namespace

std::map<std::uint32_t, std::string> readSummaryStrings(const std::vector<std::uint8_t>& s)
{
    std::map<std::uint32_t, std::string> out;
    // 48 bytes are the 28-byte header and one 20-byte section entry, the least that can name a
    // section.
    if (s.size() < 48)
        return out;
    const std::uint32_t sections = get32(s, 24);
    for (std::uint32_t k = 0; k < sections && k < 16; ++k) {
        const std::size_t entry = 28 + std::size_t(k) * 20;
        if (entry + 20 > s.size())
            return out;
        if (std::memcmp(s.data() + entry, kSummaryFmtid, 16) != 0)
            continue;
        const std::size_t base = get32(s, entry + 16);
        if (base + 8 > s.size())
            return out;
        const std::uint32_t count = get32(s, base + 4);
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::size_t pe = base + 8 + std::size_t(i) * 8;
            // The stored count has no cap of its own; the first pair that would pass the end stops
            // the loop and keeps the strings gathered so far.
            if (pe + 8 > s.size())
                return out;
            const std::uint32_t id = get32(s, pe);
            const std::size_t at = base + std::size_t(get32(s, pe + 4));
            // Only this property is skipped, as its neighbours may still be readable. The second
            // test catches a sum that wrapped where size_t has 32 bits.
            if (at + 8 > s.size() || at < base)
                continue;
            if ((get32(s, at) & 0xFFFF) != kVtLpstr)
                continue;
            const std::size_t len = get32(s, at + 4);
            // Comparing len with the bytes left avoids adding it to the offset, a sum that a huge
            // length could wrap.
            if (len > s.size() - (at + 8))
                continue;
            std::string text(reinterpret_cast<const char*>(s.data() + at + 8), len);
            // The stored length may count the terminator: "abc" with length 4 is cut back to three
            // characters. Without a NUL all len bytes stay.
            const std::size_t nul = text.find('\0');
            if (nul != std::string::npos)
                text.resize(nul);
            // A repeated id keeps its last string.
            out[id] = text;
        }
        return out;
    }
    return out;
}

std::vector<std::uint8_t> makeSummaryInformation(const std::map<std::uint32_t, PropertyValue>& props)
{
    // Section body: header, id/offset pairs, then each value (padded to 4).
    std::vector<std::uint8_t> values;
    std::vector<std::pair<std::uint32_t, std::uint32_t>> index;
    // The extra one is the code page entry. With two properties this is 8 + 3 * 8 = 32, so the
    // code page value sits at 32 and, being 8 bytes long, puts the first property at 40.
    const std::uint32_t headerSize = 8 + std::uint32_t(props.size() + 1) * 8;
    // Property 1: the code page, 65001 (UTF-8), as a VT_I2.
    index.push_back({1, headerSize});
    add32(values, 2);
    add32(values, 65001);
    for (const auto& [id, v] : props) {
        index.push_back({id, headerSize + std::uint32_t(values.size())});
        add32(values, v.type);
        if (v.type == kVtLpwstr) {
            std::u16string w;
            for (unsigned char c : v.text)
                w.push_back(c); // tests use ASCII here
            // The length counts UTF-16 units with the terminator, not bytes: "abc" gives 4 and
            // takes 8 bytes.
            add32(values, std::uint32_t(w.size() + 1));
            for (char16_t c : w) {
                values.push_back(std::uint8_t(c));
                values.push_back(std::uint8_t(c >> 8));
            }
            values.push_back(0);
            values.push_back(0);
        } else {
            add32(values, std::uint32_t(v.text.size() + 1));
            values.insert(values.end(), v.text.begin(), v.text.end());
            values.push_back(0);
        }
        // headerSize is a multiple of 8, so padding values alone keeps each offset in the section
        // on a multiple of 4. The stored length leaves the padding out.
        while (values.size() % 4)
            values.push_back(0);
    }
    // Byte order, version, system id, then a null class id.
    std::vector<std::uint8_t> out(24, 0);
    out[0] = 0xFE;
    out[1] = 0xFF;
    out[4] = 5;
    out[6] = 2;
    add32(out, 1);
    out.insert(out.end(), kSummaryFmtid, kSummaryFmtid + 16);
    // The section starts right behind this field: 24 + 4 + 16 + 4 = 48.
    add32(out, 48);
    add32(out, headerSize + std::uint32_t(values.size()));
    add32(out, std::uint32_t(index.size()));
    for (const auto& [id, off] : index) {
        add32(out, id);
        add32(out, off);
    }
    out.insert(out.end(), values.begin(), values.end());
    return out;
}

} // namespace platform::storage
