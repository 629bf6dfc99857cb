// Reading and hashing of a file pair. The files are read whole with one
// read each; identical leading and trailing stretches are found on raw bytes
// before any line is split, so identical files and long common stretches
// cost no hashing.

#include "matchloom/diff/filereader.h"

#include "matchloom/diff/difffile.h"
#include "matchloom/diff/diffsettings.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <unistd.h>

namespace matchloom::diff {

namespace {

// Serves twice: as the smallest buffer a text gets, and as the number of leading bytes searched
// for a zero byte when deciding whether a file is binary.
constexpr std::size_t kFirstBlock = 8192;
// Room behind the text: an appended line feed and four zero bytes.
constexpr std::size_t kSlack = 5;
// Keeps the lines of both files together within 32 bits: twice this limit is 1073741822, so sums
// of two line counts still fit a signed index.
constexpr std::int32_t kMaxLines = INT32_MAX / 4;

// White space and letters are the ASCII ones only; the process locale
// (Qt sets it from the environment) must not change how lines compare.
inline bool isBlank(unsigned char c)
{
    // The line feed is left out on purpose. The loops that skip blanks here have no other bound,
    // so counting it as blank would carry them into the next line.
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
}

inline unsigned char toLower(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// Folds the other way from toLower, which the hash uses. Both join exactly the same pairs of ASCII
// letters, so lines equal under one are equal under the other.
inline unsigned char toUpper(unsigned char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - ('a' - 'A')) : c;
}

inline std::uint32_t rotl7(std::uint32_t h)
{
    return (h << 7) | (h >> 25);
}

inline std::uint64_t load64(const char* p)
{
    // Copying through memcpy allows any alignment; the text positions passed in are seldom
    // multiples of eight.
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Drops a carriage return directly before a line feed and ends the text at
// the first byte 26, as the files' home platform reads text files.
std::size_t translateTextMode(char* buf, std::size_t n)
{
    // The cut comes before the carriage returns are handled, so one standing directly before the
    // byte 26 becomes the last byte and is kept.
    if (const void* eof = std::memchr(buf, 26, n))
        n = std::size_t(static_cast<const char*>(eof) - buf);
    char* cr = static_cast<char*>(std::memchr(buf, '\r', n));
    if (!cr)
        return n;
    const char* end = buf + n;
    char* out = cr;
    const char* in = cr;
    for (;;) {
        // A carriage return at the very end has no line feed behind it and stays. For the six
        // bytes "a\r\nb\rc" the first return is dropped and the second kept, which leaves the five
        // bytes "a\nb\rc".
        const bool drop = in + 1 < end && in[1] == '\n';
        if (!drop)
            *out++ = '\r';
        ++in;
        const char* next = static_cast<const char*>(std::memchr(in, '\r', std::size_t(end - in)));
        const char* stop = next ? next : end;
        // Source and target lie in the same buffer and may overlap once a byte has been dropped,
        // so memcpy would not do.
        std::memmove(out, in, std::size_t(stop - in));
        out += stop - in;
        in = stop;
        if (!next)
            break;
    }
    return std::size_t(out - buf);
}

// Repeats short and interrupted reads until the wanted count or the end of the input. On true, a
// count below the wanted one therefore means the end was reached; on false, part of the data may
// already be in dest.
bool readAll(int fd, char* dest, std::size_t want, std::size_t& got)
{
    got = 0;
    while (got < want) {
        const ssize_t n = ::read(fd, dest + got, want - got);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (n == 0)
            break;
        got += std::size_t(n);
    }
    return true;
}

bool readFirstBlockIsBinary(const DiffFile& file, bool skip, const DiffSettings& settings)
{
    if (skip)
        return false;
    // Brief mode answers without looking at the text, which makes LoadFilePair return before any
    // trimming or hashing.
    if (settings.brief)
        return true;
    return std::memchr(file.text(), 0, std::min(file.chars, kFirstBlock)) != nullptr;
}

// Needs kSlack bytes behind the text: one for the line feed, four for the zeros. Run it once per
// loaded text, since a second run would find the added line feed and clear missingNewline. An
// empty text stays empty.
void EnsureFinalNewline(DiffFile& file, const DiffSettings& settings)
{
    char* text = file.buffer.get();
    file.missingNewline = false;
    if (file.chars > 0 && text[file.chars - 1] != '\n') {
        text[file.chars++] = '\n';
        // When blank lines are ignored the added line feed is treated as if it had been in the
        // file, so its absence is not recorded.
        file.missingNewline = !settings.ignoreBlankLines;
    }
    std::memset(text + file.chars, 0, 4);
}

std::size_t commonPrefixLength(const char* a, const char* b, std::size_t n)
{
    // Each loop resumes where the coarser one stopped. With the first difference at byte 5003, the
    // blocks reach 4096, the eight-byte words 5000 and the single bytes 5003.
    constexpr std::size_t chunk = 4096;
    std::size_t i = 0;
    while (i + chunk <= n && std::memcmp(a + i, b + i, chunk) == 0)
        i += chunk;
    while (i + 8 <= n && load64(a + i) == load64(b + i))
        i += 8;
    while (i < n && a[i] == b[i])
        ++i;
    return i;
}

void TrimIdenticalEnds(DiffFile files[2], const DiffSettings& settings)
{
    DiffFile& f0 = files[0];
    DiffFile& f1 = files[1];
    EnsureFinalNewline(f0, settings);
    EnsureFinalNewline(f1, settings);
    const char* t0 = f0.text();
    const char* t1 = f1.text();
    const std::size_t len0 = f0.chars;
    const std::size_t len1 = f1.chars;

    // The shorter text always mismatches right behind its end.
    std::size_t p = commonPrefixLength(t0, t1, std::min(len0, len1));

    // A missing final line feed never counts in the prefix.
    const bool behind0 = p > len0 - (f0.missingNewline ? 1 : 0);
    const bool behind1 = p > len1 - (f1.missingNewline ? 1 : 0);
    // Only one side reached a line feed that was added to it, so the last lines differ although
    // the bytes agree. For "a" against "a\n" the prefix shrinks from 2 to 1, and the search for
    // the line start below then takes it to 0.
    if (behind0 != behind1)
        --p;

    // Back to the start of the mismatching line, then over the horizon lines.
    const long long horizon = settings.horizonLines;
    // The extra one pays for the line feed just before the mismatching line. In "a\nb\nc" with the
    // mismatch at c, horizon 0 ends the prefix at byte 4 and horizon 1 at byte 2, which gives line
    // b back to the comparison.
    long long toPass = horizon + 1;
    std::size_t q = p;
    while (q > 0) {
        const void* nl = memrchr(t0, '\n', q);
        if (!nl) {
            q = 0;
            break;
        }
        const std::size_t pos = std::size_t(static_cast<const char*>(nl) - t0);
        if (--toPass == 0) {
            q = pos + 1;
            break;
        }
        q = pos;
    }
    f0.prefixEnd = f1.prefixEnd = q;

    std::size_t e0 = len0;
    std::size_t e1 = len1;
    // If just one side lacks its final line feed the last lines differ, so there is no common
    // suffix and both ends stay at the text's end.
    if (f0.missingNewline == f1.missingNewline) {
        // Stops the suffix from running into the prefix of the shorter file. With lengths 10 and 6
        // and a prefix of 2, e0 may fall to 6, where e1 has reached 2.
        const std::size_t limit0 = q + (len0 > len1 ? len0 - len1 : 0);
        while (e0 >= limit0 + 8 && load64(t0 + e0 - 8) == load64(t1 + e1 - 8)) {
            e0 -= 8;
            e1 -= 8;
        }
        while (e0 > limit0 && t0[e0 - 1] == t1[e1 - 1]) {
            --e0;
            --e1;
        }
        const bool atStart0 = e0 == 0 || t0[e0 - 1] == '\n';
        const bool atStart1 = e1 == 0 || t1[e1 - 1] == '\n';
        // The match may have stopped inside a line on either side, and that line must go back
        // whole. For "b\n" against "ab\n" it stops at 0 and 1; the second is not a line start, so
        // one line is returned.
        long long giveBack = horizon + ((atStart0 && atStart1) ? 0 : 1);
        const std::size_t old0 = e0;
        while (giveBack > 0 && e0 < len0) {
            const void* nl = std::memchr(t0 + e0, '\n', len0 - e0);
            e0 = nl ? std::size_t(static_cast<const char*>(nl) - t0) + 1 : len0;
            --giveBack;
        }
        // The bytes given back are identical in both files, so the same distance applies to the
        // second one.
        e1 += e0 - old0;
    }
    f0.suffixBegin = e0;
    f1.suffixBegin = e1;

    long prefixLines = 0;
    // When nothing is left between prefix and suffix on either side the count is skipped and stays
    // 0, which spares identical files a pass over their text.
    if (!(q == e0 && q == e1))
        prefixLines = long(std::count(t0, t0 + q, '\n'));
    f0.prefixLines = f1.prefixLines = prefixLines;
}

// Hash of a line compared byte for byte; any good hash will do here since
// only the equality of lines is observable.
inline std::uint32_t plainHash(const char* p, std::size_t n)
{
    // The length goes into the seed because the tail is padded with zeros; otherwise a line ending
    // in zero bytes could hash like a shorter one.
    std::uint64_t h = 0x9E3779B97F4A7C15ull ^ n;
    while (n >= 8) {
        h = (h ^ load64(p)) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
        p += 8;
        n -= 8;
    }
    std::uint64_t tail = 0;
    std::memcpy(&tail, p, n);
    h = (h ^ tail) * 0xC4CEB9FE1A85EC53ull;
    // Folds the upper half into the lower, as only the lower 32 bits are returned.
    h ^= h >> 32;
    return std::uint32_t(h);
}

// Hash under the ignore settings; returns the position of the line feed.
inline const char* normalizedHash(const char* p, const DiffSettings& s, std::uint32_t& hash)
{
    // Must follow the same rules as LinesDiffer: lines equal there have to hash alike, because
    // classOf passes over classes with another hash. The scan ends only at a line feed, so one
    // must stand at or behind p.
    std::uint32_t h = 0;
    for (;;) {
        unsigned char c = static_cast<unsigned char>(*p++);
        if (c == '\n')
            break;
        if (s.ignoreAllSpace) {
            if (isBlank(c))
                continue;
        } else if (s.ignoreSpaceChange && isBlank(c)) {
            // A run of blanks counts as one space, and as nothing before the line feed: "a \t b  "
            // hashes like "a b". After the loop c holds the first character behind the run, which
            // is hashed after the space.
            do
                c = static_cast<unsigned char>(*p++);
            while (isBlank(c));
            if (c == '\n')
                break;
            h = rotl7(h) + ' ';
        }
        if (s.ignoreCase)
            c = toLower(c);
        h = rotl7(h) + c;
    }
    hash = h;
    return p - 1;
}

// One distinct line, represented by the first one met. The pointer leads into a file's buffer,
// which must outlive the table; next is an index into the class vector, with 0 ending the chain.
struct LineClass
{
    std::uint32_t next;
    std::uint32_t hash;
    const char* line;
    std::size_t length;
};

// Numbers lines so that equal lines share a number, using a hash table with chained buckets.
// Numbers start at 1, which leaves 0 free to mark an empty bucket.
class ClassTable
{
public:
    explicit ClassTable(std::size_t lines)
    {
        // One bucket or more per line: chains stay short, and the table is
        // sized once because both files' line counts are known.
        std::size_t buckets = 1024;
        // The count must be a power of two, because bucketOf picks a bucket by its top bits. 5000
        // lines get 8192 buckets.
        while (buckets < lines)
            buckets <<= 1;
        resizeBuckets(buckets);
        m_classes.reserve(lines + 1);
        m_classes.push_back(LineClass{0, 0, nullptr, 0}); // class 0 is never used
    }

    void prefetchBucket(std::uint32_t hash) const { __builtin_prefetch(&m_buckets[bucketOf(hash)]); }
    // Reads the bucket itself to find the class, so it pays off only after prefetchBucket has had
    // time to bring that bucket in.
    void prefetchClass(std::uint32_t hash) const { __builtin_prefetch(&m_classes.data()[m_buckets[bucketOf(hash)]]); }

    std::int32_t classOf(const char* line, std::size_t length, std::uint32_t hash, const DiffSettings& s, bool plain)
    {
        std::uint32_t& head = m_buckets[bucketOf(hash)];
        for (std::uint32_t c = head; c != 0; c = m_classes[c].next) {
            const LineClass& k = m_classes[c];
            if (k.hash != hash)
                continue;
            if (plain) {
                if (k.length == length && std::memcmp(k.line, line, length) == 0)
                    return std::int32_t(c);
                continue;
            }
            // With lengthsMayVary off, lines of unequal length are different without a closer
            // look. That holds for case folding, which keeps lengths, but the flag must be on when
            // ignored blanks should make such lines equal.
            if (!s.lengthsMayVary && k.length != length)
                continue;
            if (LinesDiffer(k.line, k.length, line, length, s) == 0)
                return std::int32_t(c);
        }
        const std::uint32_t c = std::uint32_t(m_classes.size());
        // The new class takes over the old head as its successor before the head is replaced; the
        // other order would lose the rest of the chain.
        m_classes.push_back(LineClass{head, hash, line, length});
        head = c;
        return std::int32_t(c);
    }

    // One more than the highest number given out, so it can size an array indexed by class.
    std::int32_t limit() const { return std::int32_t(m_classes.size()); }

private:
    // The product wraps at 32 bits and its top bits choose the bucket.
    std::size_t bucketOf(std::uint32_t hash) const { return std::size_t((hash * 0x9E3779B1u) >> m_shift); }
    void resizeBuckets(std::size_t count)
    {
        m_buckets.assign(count, 0);
        int bits = 0;
        while ((std::size_t(1) << bits) < count)
            ++bits;
        // For 1024 buckets this is 32 - 10 = 22, which leaves indexes 0 to 1023.
        m_shift = 32 - bits;
    }

    std::vector<LineClass> m_classes;
    std::vector<std::uint32_t> m_buckets;
    int m_shift = 22;
};

// First pass over a file: split it into lines and hash each one. The hash
// is kept in the class slot until the classes are known.
bool SplitLines(DiffFile& file, const DiffSettings& s)
{
    const bool plain = !s.ignoreCase && !s.ignoreAllSpace && !s.ignoreSpaceChange;
    const char* text = file.text();
    const char* p = text + file.prefixEnd;
    const char* end = text + file.suffixBegin;
    // Assumes about 32 bytes a line to avoid most regrowth; a wrong guess costs time or memory but
    // no correctness.
    const std::size_t estimate = std::size_t(end - p) / 32 + 6;
    file.lineStarts.clear();
    file.classes.clear();
    file.lineStarts.reserve(estimate);
    file.classes.reserve(estimate);
    while (p < end) {
        const char* nl;
        std::uint32_t hash;
        if (plain) {
            nl = static_cast<const char*>(std::memchr(p, '\n', std::size_t(end - p)));
            // The hash leaves the line feed out, while the length later taken from lineStarts
            // includes it. A last line without its line feed thus hashes like the complete one but
            // is one byte shorter, which keeps them apart in a plain comparison.
            hash = plainHash(p, std::size_t(nl - p));
        } else {
            nl = normalizedHash(p, s, hash);
        }
        file.lineStarts.push_back(p);
        file.classes.push_back(std::int32_t(hash));
        p = nl + 1;
    }
    // Lines are indexed with 32 bits, and both files' lines together size
    // the search's vectors.
    if (file.classes.size() > std::size_t(kMaxLines))
        return false;
    // The end of the last line; a missing final line feed is left out.
    if (file.suffixBegin == file.chars && file.missingNewline)
        file.lineStarts.push_back(text + file.chars - 1);
    else
        file.lineStarts.push_back(end);
    // lineStarts now has one entry more than there are lines, so the length of line i is the
    // distance from entry i to entry i + 1, even for the last.
    file.lines = std::int32_t(file.classes.size());
    return true;
}

// Second pass: give every line its class. The table is far larger than
// the caches, so the buckets and classes of lines a little ahead are
// fetched while this line is looked up.
void HashLines(DiffFile& file, ClassTable& table, const DiffSettings& s)
{
    const bool plain = !s.ignoreCase && !s.ignoreAllSpace && !s.ignoreSpaceChange;
    const std::int32_t n = file.lines;
    std::int32_t* slots = file.classes.data();
    const char* const* starts = file.lineStarts.data();
    constexpr std::int32_t bucketAhead = 16;
    constexpr std::int32_t classAhead = 8;
    for (std::int32_t i = 0; i < n; ++i) {
        // Slots ahead of i still hold hashes and those behind it hold classes, so only later slots
        // may be used for prefetching.
        if (i + bucketAhead < n)
            table.prefetchBucket(std::uint32_t(slots[i + bucketAhead]));
        // Eight lines nearer than the bucket prefetch, so the bucket this reads was requested
        // eight rounds earlier.
        if (i + classAhead < n)
            table.prefetchClass(std::uint32_t(slots[i + classAhead]));
        const std::size_t length = std::size_t(starts[i + 1] - starts[i]);
        slots[i] = table.classOf(starts[i], length, std::uint32_t(slots[i]), s, plain);
    }
}

} // namespace

bool readWholeFile(DiffFile& file, const DiffSettings& settings)
{
    std::size_t capacity = kFirstBlock;
    // The size on disk only sizes the buffer; chars comes from what the reads delivered. Other
    // inputs start with one block and grow.
    if (file.isRegular && file.sizeOnDisk >= 0)
        capacity = std::max(std::size_t(file.sizeOnDisk) + kSlack, kFirstBlock);
    file.buffer.reset(new char[capacity]);
    file.capacity = capacity;
    file.chars = 0;
    std::size_t got = 0;
    if (file.isRegular) {
        if (!readAll(file.fd, file.buffer.get(), capacity - kSlack, got))
            return false;
        file.chars = got;
    } else {
        for (;;) {
            // Keeps kSlack bytes free at all times. The first block takes 8187 bytes, then the
            // buffer doubles to 16384. As room is made before reading, a count of 0 can only mean
            // the end of the input.
            if (file.capacity - file.chars <= kSlack) {
                std::unique_ptr<char[]> bigger(new char[file.capacity * 2]);
                std::memcpy(bigger.get(), file.buffer.get(), file.chars);
                file.buffer = std::move(bigger);
                file.capacity *= 2;
            }
            if (!readAll(file.fd, file.buffer.get() + file.chars, file.capacity - kSlack - file.chars, got))
                return false;
            file.chars += got;
            if (got == 0)
                break;
        }
    }
    if (!settings.textOnly)
        file.chars = translateTextMode(file.buffer.get(), file.chars);
    std::memset(file.buffer.get() + file.chars, 0, std::min(kSlack, file.capacity - file.chars));
    return true;
}

// Copies the text, so the caller's view need not outlive the call, and applies the same text
// translation as readWholeFile.
void setText(DiffFile& file, std::string_view text, const DiffSettings& settings)
{
    const std::size_t capacity = std::max(text.size() + kSlack, kFirstBlock);
    file.buffer.reset(new char[capacity]);
    file.capacity = capacity;
    std::memcpy(file.buffer.get(), text.data(), text.size());
    file.chars = text.size();
    if (!settings.textOnly)
        file.chars = translateTextMode(file.buffer.get(), file.chars);
    std::memset(file.buffer.get() + file.chars, 0, std::min(kSlack, file.capacity - file.chars));
}

// Returns 0 when lines and classes are ready, 1 when the pair is to be treated as binary, and -1
// when a file has too many lines. In the last two cases classLimit stays 1, meaning no classes.
int LoadFilePair(DiffFile files[2], bool pretendBinary, const DiffSettings& settings, std::int32_t& classLimit)
{
    classLimit = 1;
    const bool skip = settings.textOnly || pretendBinary;
    bool binary = pretendBinary || readFirstBlockIsBinary(files[0], skip, settings);
    // Once the first file is found binary the second is not searched, since one is enough to
    // decide.
    binary = binary || readFirstBlockIsBinary(files[1], skip || binary, settings);
    if (binary)
        return 1;

    TrimIdenticalEnds(files, settings);
    if (!SplitLines(files[0], settings) || !SplitLines(files[1], settings))
        return -1;
    // Both files are split first because the table is sized from both counts. They share one
    // table, so equal class numbers mean equal lines across the files as well as within one.
    ClassTable table(std::size_t(files[0].lines) + std::size_t(files[1].lines));
    HashLines(files[0], table, settings);
    HashLines(files[1], table, settings);
    classLimit = table.limit();
    return 0;
}

int compareBytes(const DiffFile files[2])
{
    // Regular files of unequal size on disk are different without a look at the text; the sizes
    // are those before any text translation.
    if (files[0].isRegular && files[1].isRegular && files[0].sizeOnDisk != files[1].sizeOnDisk)
        return 1;
    if (files[0].chars != files[1].chars)
        return 1;
    return std::memcmp(files[0].text(), files[1].text(), files[0].chars) == 0 ? 0 : 1;
}

// Returns 0 for equal and 1 for different. Past the quick test the lengths are not used: both
// lines are walked to their line feed, so each must have one in its buffer, even if its length
// leaves it out.
int LinesDiffer(const char* a, std::size_t lengthA, const char* b, std::size_t lengthB, const DiffSettings& s)
{
    if (lengthA == lengthB && std::memcmp(a, b, lengthA) == 0)
        return 0;
    if (!s.ignoreCase && !s.ignoreAllSpace && !s.ignoreSpaceChange)
        return 1;
    for (;;) {
        unsigned char c1 = static_cast<unsigned char>(*a++);
        unsigned char c2 = static_cast<unsigned char>(*b++);
        if (s.ignoreAllSpace) {
            while (isBlank(c1))
                c1 = static_cast<unsigned char>(*a++);
            while (isBlank(c2))
                c2 = static_cast<unsigned char>(*b++);
        } else if (s.ignoreSpaceChange) {
            if (isBlank(c1)) {
                do
                    c1 = static_cast<unsigned char>(*a++);
                while (isBlank(c1));
                if (c1 != '\n') {
                    // Steps back so that the character behind the run is compared in the next
                    // round, after the space standing for the run. "a  b" thus equals "a b" but
                    // not "ab". A run before the line feed yields the line feed itself, so
                    // trailing blanks vanish.
                    --a;
                    c1 = ' ';
                }
            }
            if (isBlank(c2)) {
                do
                    c2 = static_cast<unsigned char>(*b++);
                while (isBlank(c2));
                if (c2 != '\n') {
                    --b;
                    c2 = ' ';
                }
            }
        }
        if (s.ignoreCase) {
            c1 = toUpper(c1);
            c2 = toUpper(c2);
        }
        // Testing for a difference first means that a line feed seen below is on both sides, so
        // neither pointer runs past its line.
        if (c1 != c2)
            return 1;
        if (c1 == '\n')
            return 0;
    }
}

} // namespace matchloom::diff
