/*
 * Reads an OLE2 container from a memory-mapped file or a byte vector and hands out copies of the
 * streams in its root storage. Both ways of opening end in parse(), which builds the tables in the
 * order they depend on each other: FAT, directory, mini FAT, mini stream, list of root streams.
 * readStream() then looks a name up in that list and collects the data sector by sector through
 * chain() and readChain(). The tables describe the bytes behind m_data, so release() drops them
 * together.
 */
#include "platform/storage/compoundfile.h"
#include "platform/storage/utf8.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::storage {

namespace {

// The markers are larger than the index of any table entry, so a plain range check turns them
// away. A free sector and a missing directory link happen to share one number but belong to
// different fields.
constexpr std::uint32_t kFreeSect = 0xFFFFFFFF;
constexpr std::uint32_t kEndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t kNoStream = 0xFFFFFFFF;
constexpr std::uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
// Far more sectors than any file we accept can hold; guards size arithmetic.
constexpr std::uint64_t kMaxFileSize = std::uint64_t(1) << 32;

std::uint16_t u16(const std::uint8_t* p)
{
    return std::uint16_t(p[0] | (p[1] << 8));
}
std::uint32_t u32(const std::uint8_t* p)
{
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) | (std::uint32_t(p[3]) << 24);
}

char16_t foldAscii(char16_t c)
{
    return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c;
}

std::u16string widen(std::string_view name)
{
    // Stream names here are ASCII or use the \005 prefix; UTF-8 beyond that
    // is decoded properly so a caller may name any stream.
    return utf8ToUtf16(name);
}

std::string narrow(const std::u16string& name)
{
    std::string out;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char32_t cp = name[i];
        if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < name.size() && name[i + 1] >= 0xDC00 && name[i + 1] < 0xE000) {
            // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200, which is U+1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (name[i + 1] - 0xDC00);
            ++i;
        }
        appendUtf8(out, cp);
    }
    return out;
}

bool sameName(const std::u16string& a, const std::u16string& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (foldAscii(a[i]) != foldAscii(b[i]))
            return false;
    return true;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

ClassId classIdFromString(std::string_view text)
{
    std::vector<std::uint8_t> raw;
    int high = -1;
    for (char c : text) {
        const int v = hexValue(c);
        // Braces, hyphens and anything else that is not a hex digit are skipped, so grouping is
        // not checked. Only the number of whole bytes counts: unless it is 16, the result is all
        // zeros.
        if (v < 0)
            continue;
        if (high < 0) {
            high = v;
        } else {
            raw.push_back(std::uint8_t(high * 16 + v));
            high = -1;
        }
    }
    ClassId id{};
    if (raw.size() != 16)
        return id;
    // The first three groups are stored little-endian.
    const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
    // Text starting "00020820" is collected as 00 02 08 20 and stored as 20 08 02 00.
    for (int i = 0; i < 16; ++i)
        id[i] = raw[order[i]];
    return id;
}

CompoundFile::Status CompoundFile::open(const std::string& path)
{
    // A workbook LibreOffice holds open has its lock file beside it; the
    // spreadsheet application's exclusive open refused such a file.
    const std::filesystem::path p(path);
    const std::filesystem::path lock = p.parent_path() / (".~lock." + p.filename().string() + "#");
    // Opened before the lock file is looked for, so a missing file is NotFound even beside a
    // leftover lock file.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return NotFound;
        if (errno == EACCES || errno == EPERM)
            return AccessDenied;
        return Corrupt;
    }
    struct stat st
    {};
    if (::fstat(fd, &st) != 0) {
        ::close(fd);
        return Corrupt;
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return AccessDenied;
    }
    std::error_code ec;
    if (!path.empty() && std::filesystem::exists(lock, ec)) {
        ::close(fd);
        return AccessDenied;
    }
    if (!S_ISREG(st.st_mode) || std::uint64_t(st.st_size) > kMaxFileSize) {
        ::close(fd);
        return Corrupt;
    }
    // The checks above return without touching what is already open. From here on the earlier
    // content is gone, whatever the outcome.
    release();
    m_rootClassId = {};
    // mmap() refuses a length of zero, so an empty file is settled before it.
    if (st.st_size == 0) {
        ::close(fd);
        return Corrupt;
    }
    void* map = ::mmap(nullptr, std::size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    if (map == MAP_FAILED)
        return Corrupt;
    m_map = map;
    m_mapSize = std::size_t(st.st_size);
    m_data = static_cast<const std::uint8_t*>(map);
    m_size = m_mapSize;
    const Status s = parse();
    if (s != Ok)
        release();
    return s;
}

CompoundFile::~CompoundFile()
{
    release();
}

// Can be called repeatedly, because the cleared m_map keeps a second call from unmapping again.
// m_rootClassId is not reset here; both ways of opening do that themselves.
void CompoundFile::release()
{
    if (m_map)
        ::munmap(m_map, m_mapSize);
    m_map = nullptr;
    m_mapSize = 0;
    m_owned.clear();
    m_data = nullptr;
    m_size = 0;
    m_fat.clear();
    m_miniFat.clear();
    m_miniStream.clear();
    m_entries.clear();
    m_rootStreams.clear();
}

CompoundFile::Status CompoundFile::openBytes(std::vector<std::uint8_t> bytes)
{
    release();
    m_rootClassId = {};
    m_owned = std::move(bytes);
    // m_data points into m_owned's buffer, so m_owned must not be changed while the file is open.
    m_data = m_owned.data();
    m_size = m_owned.size();
    const Status s = parse();
    if (s != Ok)
        release();
    return s;
}

const std::uint8_t* CompoundFile::sector(std::uint32_t index) const
{
    if (index >= m_sectorCount)
        return nullptr;
    // The header takes up the first sector's space, so sector 0 starts one sector into the file:
    // with 512-byte sectors, sector 3 is at 2048.
    return m_data + std::size_t(index + 1) * m_sectorSize;
}

// Follows the links from start and lists the sectors in stream order. With the table {2, end, 1}
// and start 0 the result is 0, 2, 1. The seen flags limit the walk to one visit per table entry,
// so it ends on damaged input too. A start of kEndOfChain is a valid empty chain; on false, out
// holds the part walked so far.
bool CompoundFile::chain(std::uint32_t start, const std::vector<std::uint32_t>& table,
                         std::vector<std::uint32_t>& out) const
{
    out.clear();
    std::vector<bool> seen(table.size(), false);
    std::uint32_t s = start;
    while (s != kEndOfChain) {
        if (s >= table.size() || seen[s])
            return false; // out of range, free marker or a cycle
        seen[s] = true;
        out.push_back(s);
        s = table[s];
    }
    return true;
}

bool CompoundFile::readChain(std::uint32_t start, std::uint64_t size, bool mini, std::vector<std::uint8_t>& out) const
{
    out.clear();
    // An empty stream has no sectors, so its start is not looked at.
    if (size == 0)
        return true;
    std::vector<std::uint32_t> sectors;
    if (!chain(start, mini ? m_miniFat : m_fat, sectors))
        return false;
    const std::uint32_t unit = mini ? m_miniSectorSize : m_sectorSize;
    if (std::uint64_t(sectors.size()) * unit < size)
        return false; // the stream claims more than its chain holds
    // Reserving only after the length check keeps a made-up size from asking for more memory than
    // the chain accounts for.
    out.reserve(std::size_t(size));
    for (std::uint32_t s : sectors) {
        if (out.size() >= size)
            break;
        // The last sector is usually taken in part: 1000 bytes in 512-byte sectors are read as 512
        // and 488.
        const std::size_t n = std::min<std::size_t>(unit, std::size_t(size) - out.size());
        if (mini) {
            // Mini sectors are numbered from the start of the mini stream, without a header:
            // number 5 is at 320. The mini FAT is not cut to the mini stream's length, so a chain
            // may name a sector past the end, and the check below is what stops it.
            const std::uint64_t at = std::uint64_t(s) * unit;
            if (at + n > m_miniStream.size())
                return false;
            out.insert(out.end(), m_miniStream.begin() + std::ptrdiff_t(at),
                       m_miniStream.begin() + std::ptrdiff_t(at + n));
        } else {
            const std::uint8_t* p = sector(s);
            if (p == nullptr)
                return false;
            // The last sector of a file that is not padded may be short.
            const std::size_t offset = std::size_t(p - m_data);
            const std::size_t have = offset < m_size ? std::min(n, m_size - offset) : 0;
            out.insert(out.end(), p, p + have);
            out.insert(out.end(), n - have, 0);
        }
    }
    return true;
}

CompoundFile::Status CompoundFile::parse()
{
    if (m_size < 512 || std::memcmp(m_data, kSignature, 8) != 0)
        return Corrupt;
    const std::uint8_t* h = m_data;
    const std::uint16_t major = u16(h + 0x1A);
    const std::uint16_t sectorShift = u16(h + 0x1E);
    const std::uint16_t miniShift = u16(h + 0x20);
    if (!((major == 3 && sectorShift == 9) || (major == 4 && sectorShift == 12)) || miniShift != 6)
        return Corrupt;
    m_sectorSize = 1u << sectorShift;
    m_miniSectorSize = 1u << miniShift;
    const std::uint32_t fatCount = u32(h + 0x2C);
    const std::uint32_t dirStart = u32(h + 0x30);
    m_miniCutoff = u32(h + 0x38);
    const std::uint32_t miniFatStart = u32(h + 0x3C);
    const std::uint32_t miniFatCount = u32(h + 0x40);
    std::uint32_t difatStart = u32(h + 0x44);
    const std::uint32_t difatCount = u32(h + 0x48);
    // Version 4 has 4096-byte sectors, so the 512 bytes checked at the top are not enough; without
    // this the subtraction below would wrap.
    if (m_size < m_sectorSize)
        return Corrupt;
    // A trailing partial sector counts only for stream data (read with its
    // missing bytes as zeros); tables must lie in whole sectors.
    m_sectorCount = std::uint32_t((m_size - m_sectorSize) / m_sectorSize);
    const bool partialTail = (m_size - m_sectorSize) % m_sectorSize != 0;
    // Holds fatCount to the sectors present before it is used to reserve memory for the FAT.
    if (fatCount > m_sectorCount)
        return Corrupt;

    // The FAT sectors: 109 in the header, the rest in the DIFAT chain.
    std::vector<std::uint32_t> fatSectors;
    for (int i = 0; i < 109 && fatSectors.size() < fatCount; ++i) {
        const std::uint32_t s = u32(h + 0x4C + 4 * i);
        if (s == kFreeSect)
            break;
        fatSectors.push_back(s);
    }
    const std::uint32_t perSector = m_sectorSize / 4;
    std::vector<bool> difatSeen(m_sectorCount, false);
    for (std::uint32_t n = 0; fatSectors.size() < fatCount && n <= difatCount; ++n) {
        if (difatStart >= m_sectorCount || difatSeen[difatStart])
            return Corrupt;
        difatSeen[difatStart] = true;
        const std::uint8_t* p = sector(difatStart);
        // The last number in a DIFAT sector links to the next one, so a 512-byte sector lists 127
        // FAT sectors, not 128. difatStart was checked just above, so p is not null.
        for (std::uint32_t i = 0; i + 1 < perSector && fatSectors.size() < fatCount; ++i) {
            const std::uint32_t s = u32(p + 4 * i);
            if (s == kFreeSect)
                continue;
            fatSectors.push_back(s);
        }
        difatStart = u32(p + 4 * (perSector - 1));
    }
    if (fatSectors.size() < fatCount)
        return Corrupt;
    m_fat.reserve(std::size_t(fatCount) * perSector);
    for (std::uint32_t s : fatSectors) {
        const std::uint8_t* p = sector(s);
        if (p == nullptr)
            return Corrupt;
        for (std::uint32_t i = 0; i < perSector; ++i)
            m_fat.push_back(u32(p + 4 * i));
    }
    // FAT sectors are filled up with entries for sectors the file does not have: one sector
    // describes 128, even in a file of ten. Cutting them off means that chain() over m_fat yields
    // only numbers sector() can resolve. The directory and mini FAT loops below rely on this and
    // use the pointer without a null check.
    if (m_fat.size() > m_sectorCount)
        m_fat.resize(m_sectorCount);

    // The directory.
    std::vector<std::uint32_t> dirSectors;
    if (!chain(dirStart, m_fat, dirSectors) || dirSectors.empty())
        return Corrupt;
    for (std::uint32_t s : dirSectors) {
        const std::uint8_t* p = sector(s);
        for (std::uint32_t off = 0; off + 128 <= m_sectorSize; off += 128) {
            const std::uint8_t* e = p + off;
            Entry entry;
            // The stored length is in bytes and counts the terminating zero. It is capped at the
            // 64-byte name field, so a wrong length cannot pull in the fields behind it.
            const std::uint16_t nameBytes = std::min<std::uint16_t>(u16(e + 0x40), 64);
            for (std::uint16_t i = 0; i + 1 < nameBytes; i += 2) {
                const char16_t c = char16_t(u16(e + i));
                if (c == 0)
                    break;
                entry.name.push_back(c);
            }
            entry.type = e[0x42];
            entry.left = u32(e + 0x44);
            entry.right = u32(e + 0x48);
            entry.child = u32(e + 0x4C);
            std::memcpy(entry.clsid.data(), e + 0x50, 16);
            entry.start = u32(e + 0x74);
            entry.size = u32(e + 0x78);
            // Version 3 files may carry leftover data in the upper half of the size, so it is read
            // for version 4 only.
            if (major == 4)
                entry.size |= std::uint64_t(u32(e + 0x7C)) << 32;
            // Unused slots are kept as well, because the left, right and child links are positions
            // in this list.
            m_entries.push_back(std::move(entry));
        }
    }
    if (m_entries.empty() || m_entries[0].type != 5)
        return Corrupt;
    const Entry& root = m_entries[0];
    m_rootClassId = root.clsid;

    // The mini FAT and the mini stream (held by the root entry).
    if (miniFatCount > 0 && miniFatStart != kEndOfChain) {
        std::vector<std::uint32_t> mfs;
        if (!chain(miniFatStart, m_fat, mfs))
            return Corrupt;
        for (std::uint32_t s : mfs) {
            const std::uint8_t* p = sector(s);
            for (std::uint32_t i = 0; i < perSector; ++i)
                m_miniFat.push_back(u32(p + 4 * i));
        }
    }
    if (partialTail)
        ++m_sectorCount; // only stream reads reach it, and they are bounded
    if (root.size > m_size)
        return Corrupt;
    // The mini stream itself lies in ordinary sectors, even when it is smaller than the cutoff,
    // hence mini is false.
    if (root.size > 0 && !readChain(root.start, root.size, false, m_miniStream))
        return Corrupt;

    // The root's children: a binary tree over left and right siblings.
    if (root.child != kNoStream) {
        // Walks the tree with its own stack, so a long one-sided tree cannot exhaust the call
        // stack. Right is pushed before left, so a node is followed by its left subtree and then
        // its right. The child links of entries met here are not followed, which leaves streams in
        // nested storages out of the list.
        std::vector<bool> visited(m_entries.size(), false);
        std::vector<std::uint32_t> stack{root.child};
        while (!stack.empty()) {
            const std::uint32_t i = stack.back();
            stack.pop_back();
            if (i == kNoStream)
                continue;
            if (i == 0 || i >= m_entries.size() || visited[i])
                return Corrupt; // a loop or a link out of the directory
            visited[i] = true;
            if (m_entries[i].type == 2)
                m_rootStreams.push_back(i);
            stack.push_back(m_entries[i].right);
            stack.push_back(m_entries[i].left);
        }
    }
    return Ok;
}

std::vector<std::string> CompoundFile::streamNames() const
{
    std::vector<std::string> out;
    for (std::uint32_t i : m_rootStreams)
        out.push_back(narrow(m_entries[i].name));
    return out;
}

bool CompoundFile::readStream(std::string_view name, std::vector<std::uint8_t>& out) const
{
    const std::u16string wanted = widen(name);
    for (std::uint32_t i : m_rootStreams) {
        const Entry& e = m_entries[i];
        if (!sameName(e.name, wanted))
            continue;
        if (e.size > m_size)
            return false; // longer than the whole file
        // The size alone decides where the data lies: with a cutoff of 4096, a stream of 4095
        // bytes is in the mini stream and one of 4096 in ordinary sectors.
        const bool mini = e.size < m_miniCutoff;
        return readChain(e.start, e.size, mini, out);
    }
    return false;
}

} // namespace platform::storage
