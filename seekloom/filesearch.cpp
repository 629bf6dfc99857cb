// File search, line reader and folder walk of the find-in-files control.
#include "seekloom/filesearch.h"
#include "platform/core/folders.h"
#include "platform/core/longpath.h"
#include "platform/core/textfile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace seekloom {

namespace {

constexpr size_t kBufferSize = 256 * 1024;
constexpr int kMaxTextFound = 2046;

const char* findByte(const char* from, const char* end, char c)
{
    return from < end ? static_cast<const char*>(std::memchr(from, c, size_t(end - from))) : nullptr;
}

class Fd
{
public:
    explicit Fd(int fd)
        : m_fd(fd)
    {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

// --- Line reader ----------------------------------------------------------------

namespace {

struct LineFeedCounts
{
    long lfs = 0;     // LF bytes
    long pairs = 0;   // LFs followed by another
    long triples = 0; // LFs followed by two more
};

#if defined(__SSE2__)
long byteSum(__m128i bytes)
{
    const __m128i sums = _mm_sad_epu8(bytes, _mm_setzero_si128());
    return long(_mm_cvtsi128_si32(sums)) + long(_mm_cvtsi128_si32(_mm_unpackhi_epi64(sums, sums)));
}
#endif

// Counts the LF bytes of p[0, n) and the places where a second follows,
// sixteen bytes at a time where SSE2 is there; with triples, also the
// places where a third follows the second.
LineFeedCounts countLineFeeds(const unsigned char* p, long n, bool triples)
{
    LineFeedCounts c;
    long i = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    // Each place is compared with the ones after it, so the vector loop
    // stops two bytes short of the end.
    while (i + 18 <= n) {
        // Byte-wide counters, added up before any can pass 255.
        __m128i ones = _mm_setzero_si128();
        __m128i twos = ones;
        __m128i threes = ones;
        for (int k = 0; k < 255 && i + 18 <= n; ++k, i += 16) {
            const __m128i a = _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i)), lf);
            const __m128i ab =
                _mm_and_si128(a, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1)), lf));
            // A match is all ones, -1: subtracting it counts one.
            ones = _mm_sub_epi8(ones, a);
            twos = _mm_sub_epi8(twos, ab);
            if (triples) {
                const __m128i abc =
                    _mm_and_si128(ab, _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 2)), lf));
                threes = _mm_sub_epi8(threes, abc);
            }
        }
        c.lfs += byteSum(ones);
        c.pairs += byteSum(twos);
        c.triples += byteSum(threes);
    }
#endif
    for (; i < n; ++i) {
        if (p[i] != '\n')
            continue;
        ++c.lfs;
        if (i + 1 < n && p[i + 1] == '\n') {
            ++c.pairs;
            c.triples += triples && i + 2 < n && p[i + 2] == '\n';
        }
    }
    return c;
}

} // namespace

namespace {
// One read buffer per thread, lent to the reader of each file: a fresh one
// per file would cost an allocation and its page faults every time.
thread_local std::vector<char> t_spareBuffer;
} // namespace

LineReader::LineReader(int fd)
    : m_fd(fd)
{
    m_buffer.swap(t_spareBuffer);
    m_buffer.resize(kBufferSize);
}

LineReader::~LineReader()
{
    m_buffer.swap(t_spareBuffer);
}

void LineReader::invalidate()
{
    ++m_generation;
    m_lfKnown = m_crKnown = false;
}

bool LineReader::fill()
{
    if (m_eof)
        return false;
    if (m_begin > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, m_end - m_begin);
        m_end -= m_begin;
        m_begin = 0;
    }
    invalidate();
    if (m_end == m_buffer.size())
        return true; // full: the caller handles a line longer than the buffer
    for (;;) {
        const ssize_t got = ::read(m_fd, m_buffer.data() + m_end, m_buffer.size() - m_end);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            m_eof = true;
            return false;
        }
        m_end += size_t(got);
        return true;
    }
}

const char* LineReader::findLineEnd(const char* from)
{
    // The next LF and CR are remembered until the reading passes them, so
    // a file with one kind of line end is not scanned twice for the other.
    const char* end = m_buffer.data() + m_end;
    if (!m_lfKnown || (m_nextLf && m_nextLf < from)) {
        m_nextLf = findByte(from, end, '\n');
        m_lfKnown = true;
    }
    if (!m_crKnown || (m_nextCr && m_nextCr < from)) {
        m_nextCr = findByte(from, end, '\r');
        m_crKnown = true;
    }
    if (m_nextLf && m_nextCr)
        return std::min(m_nextLf, m_nextCr);
    return m_nextLf ? m_nextLf : m_nextCr;
}

void LineReader::skipBefore(const char* target)
{
    const char* b = m_buffer.data() + m_begin;
    if (m_begin >= m_end || target <= b + 256 || *b == '\n' || *b == '\r')
        return;
    // Only LF line ends are counted in bulk: stop before the first CR.
    if (!m_crKnown || (m_nextCr && m_nextCr < b)) {
        m_nextCr = findByte(b, m_buffer.data() + m_end, '\r');
        m_crKnown = true;
    }
    if (m_nextCr && m_nextCr < target)
        target = m_nextCr;
    const char* last = target > b ? static_cast<const char*>(::memrchr(b, '\n', size_t(target - b))) : nullptr;
    if (!last || last == b)
        return;
    // A line longer than MaxLine would fill a whole 1024-byte block
    // without an LF; such a region is read line by line.
    for (const char* block = b; block + 1024 <= last; block += 1024) {
        if (!std::memchr(block, '\n', 1024))
            return;
    }
    // Every LF ends a line, except the second of two in a row, which is
    // the dropped first byte of an empty line's successor. Three in a row
    // are left to the line-by-line reading.
    // Text seldom holds two line feeds in a row: three are looked for only
    // where two are.
    const auto* u = reinterpret_cast<const unsigned char*>(b);
    const long n = long(last - b) + 1;
    const LineFeedCounts counts = countLineFeeds(u, n, false);
    if (counts.pairs && countLineFeeds(u, n, true).triples)
        return;
    m_number += int(counts.lfs - counts.pairs);
    // The last LF, when it is the second of a pair, begins the next line.
    const bool lastDropped = last[-1] == '\n';
    m_begin = size_t(last - m_buffer.data()) + (lastDropped ? 0 : 1);
}

bool LineReader::next()
{
    if (m_done)
        return false;
    ++m_number;
    m_cut = false;
    if (m_begin == m_end)
        fill();
    if (m_begin == m_end) {
        // The file ended where a line would begin: an empty last line.
        m_done = true;
        m_data = m_buffer.data();
        m_length = 0;
        return true;
    }
    const char first = m_buffer[m_begin];
    if (first == '\r' || first == '\n')
        ++m_begin;

    for (;;) {
        const char* start = m_buffer.data() + m_begin;
        const char* end = findLineEnd(start);
        if (end) {
            const size_t raw = size_t(end - start);
            m_data = start;
            m_length = int(std::min<size_t>(raw, MaxLine));
            m_cut = raw > size_t(MaxLine);
            m_begin += raw + 1;
            return true;
        }
        if (m_eof) {
            const size_t raw = m_end - m_begin;
            m_data = start;
            m_length = int(std::min<size_t>(raw, MaxLine));
            m_cut = raw > size_t(MaxLine);
            m_begin = m_end;
            m_done = true;
            return true;
        }
        if (m_begin == 0 && m_end == m_buffer.size())
            break; // a line longer than the buffer
        fill();
    }

    // Keep the first MaxLine bytes; read and drop the rest of the line.
    m_long = QByteArray(m_buffer.data(), MaxLine);
    m_cut = true;
    m_data = m_long.constData();
    m_length = MaxLine;
    for (;;) {
        m_begin = m_end = 0;
        fill();
        const char* start = m_buffer.data();
        const char* end = findLineEnd(start);
        if (end) {
            m_begin = size_t(end - start) + 1;
            return true;
        }
        if (m_eof) {
            m_done = true;
            return true;
        }
    }
}

// --- Matching ---------------------------------------------------------------------

bool isWordBoundary(unsigned char b)
{
    if (b >= 0x80)
        return false;
    const bool alnum = (b >= '0' && b <= '9') || (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z');
    return b == ' ' || (b >= '\t' && b <= '\r') || (b > ' ' && b < 0x7F && !alnum);
}

void SearchSink::addHitText(const QString& filePath, int lineNumber, int columnNumber, const char* text, int length)
{
    FindHit hit;
    hit.FilePath = filePath;
    hit.LineNumber = lineNumber;
    hit.ColumnNumber = columnNumber;
    hit.TextFound = QByteArray(text, length);
    addHit(std::move(hit));
}

void searchLine(const char* line, int length, int lineNumber, const QString& filePath, const CSearchPattern& pattern,
                SearchSink& sink)
{
    const char* nul = static_cast<const char*>(std::memchr(line, 0, size_t(length)));
    const int size = nul ? int(nul - line) : length;
    int matchLength = 0;
    int offset = 0;
    int at = pattern.Find(line, size, &matchLength);
    while (at >= 0 && !sink.aborted()) {
        const int start = offset + at;
        bool accept = true;
        if (sink.wholeWordOnly()) {
            const int after = start + matchLength;
            accept = (start == 0 || isWordBoundary(static_cast<unsigned char>(line[start - 1])))
                     && (after >= size || isWordBoundary(static_cast<unsigned char>(line[after])));
        }
        if (accept) {
            sink.addHitText(filePath, lineNumber, start + 1, line + start, std::min(size - start, kMaxTextFound));
            if (pattern.isAnchored())
                break;
        }
        // Again from one byte after the match start, so overlapping
        // matches count as well.
        offset = start + 1;
        at = pattern.Find(line + offset, size - offset, &matchLength);
    }
}

void searchFileBytes(const QString& readPath, const QString& filePath, const CSearchPattern& pattern, SearchSink& sink)
{
    searchFileBytes(QFile::encodeName(readPath), filePath, pattern, sink);
}

void searchFileBytes(const QByteArray& readPath, const QString& filePath, const CSearchPattern& pattern,
                     SearchSink& sink)
{
    // O_NONBLOCK so that a name swapped for a FIFO cannot block the
    // worker; only regular files are read.
    Fd fd(platform::openLongPath(readPath, O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat st;
    if (fd.get() < 0 || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) {
        sink.postError(MsgUnableToOpenFile, filePath);
        return;
    }
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0)
        ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);

    LineReader reader(fd.get());
    bool reportedLongLine = false;
    // A simple pattern is first looked for in all that is read: lines
    // before its next match cannot match and are only counted.
    const bool lookAhead = pattern.isSimple();
    const char* candidate = nullptr;
    unsigned candidateGeneration = ~0u;
    for (;;) {
        if (lookAhead && reader.position()) {
            // Lines before the next match are only counted.
            const char* at = reader.position();
            if (candidateGeneration != reader.generation() || candidate < at) {
                int matchLength = 0;
                const int found = pattern.Find(at, int(reader.readEnd() - at), &matchLength);
                candidate = found < 0 ? reader.readEnd() : at + found;
                candidateGeneration = reader.generation();
            }
            reader.skipBefore(candidate);
        }
        if (!reader.next())
            break;
        if (reader.cut() && !reportedLongLine) {
            reportedLongLine = true;
            sink.postError(MsgLongLine, filePath);
        }
        if (lookAhead && !reader.cut()) {
            const char* start = reader.data();
            if (candidateGeneration != reader.generation() || candidate < start) {
                int matchLength = 0;
                const int at = pattern.Find(start, int(reader.bufferEnd() - start), &matchLength);
                candidate = at < 0 ? reader.bufferEnd() : start + at;
                candidateGeneration = reader.generation();
            }
            if (candidate >= start + reader.length())
                continue;
        }
        searchLine(reader.data(), reader.length(), reader.number(), filePath, pattern, sink);
    }
}

bool isSpecialFile(const QByteArray& localPath)
{
    struct stat st;
    return ::stat(localPath.constData(), &st) == 0 && !S_ISREG(st.st_mode);
}

QByteArray hitFileField(const QString& filePath)
{
    return QFile::encodeName(platform::textfile::tabField(filePath));
}

// --- Folder walk --------------------------------------------------------------------

bool MatchesFileTypes(const QString& name, const QString& types)
{
    return platform::matchesFileTypes(name, types);
}

namespace {

struct Entry
{
    QByteArray name;
    QByteArray key;
};

// The names of a folder, sorted by their upper-cased bytes (exact bytes
// break ties), split into files and real subfolders.
void listFolder(const QByteArray& folder, std::vector<Entry>& files, std::vector<Entry>& folders)
{
    const int fd = platform::openLongPath(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd < 0 ? nullptr : ::fdopendir(fd);
    if (!dir) {
        if (fd >= 0)
            ::close(fd);
        return;
    }
    std::vector<Entry> all;
    while (const dirent* d = ::readdir(dir)) {
        const char* n = d->d_name;
        if (std::strcmp(n, ".") == 0 || std::strcmp(n, "..") == 0)
            continue;
        Entry e;
        e.name = QByteArray(n);
        e.key = e.name.toUpper();
        all.push_back(std::move(e));
    }
    std::sort(all.begin(), all.end(), [](const Entry& a, const Entry& b) {
        const int c = a.key.compare(b.key);
        return c != 0 ? c < 0 : a.name < b.name;
    });
    // Each entry is looked at relative to the open folder.
    for (Entry& e : all) {
        struct stat st;
        if (::fstatat(fd, e.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(st.st_mode)) {
            folders.push_back(std::move(e));
        } else if (S_ISREG(st.st_mode)
                   || (S_ISLNK(st.st_mode) && ::fstatat(fd, e.name.constData(), &st, 0) == 0 && S_ISREG(st.st_mode))) {
            files.push_back(std::move(e));
        } else {
            // FIFOs, sockets, devices and links to folders are passed over
            // but still paced like any entry.
            files.push_back(Entry{e.name, QByteArray()});
        }
    }
    ::closedir(dir);
}

} // namespace

namespace {

void searchFolderAt(const QByteArray& base, WalkClient& client)
{
    std::vector<Entry> files;
    std::vector<Entry> folders;
    listFolder(base, files, folders);
    for (const Entry& e : files) {
        if (!e.key.isEmpty() && MatchesFileTypes(QFile::decodeName(e.name), client.fileTypes()))
            client.searchLocalFile(QFile::decodeName(base + e.name), base + e.name);
        client.pauseAfterEntry();
        if (client.aborted())
            return;
    }
    for (size_t i = 0; i < folders.size(); ++i) {
        client.pauseAfterEntry();
        if (client.aborted())
            return;
    }
    if (!client.lookInSubfolders())
        return;
    for (const Entry& e : folders) {
        if (client.aborted())
            return;
        searchFolderAt(base + e.name + '/', client);
    }
}

} // namespace

void WalkClient::searchFile(const QString& path)
{
    searchLocalFile(path, QFile::encodeName(path));
}

void searchFolder(const QString& folder, WalkClient& client)
{
    searchFolderAt(QFile::encodeName(folder), client);
}

} // namespace seekloom
