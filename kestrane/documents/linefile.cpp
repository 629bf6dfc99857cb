#include "kestrane/documents/linefile.h"

#include "platform/core/safesave.h"
#include "platform/core/textfile.h"

#include <QFile>

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace comparefiles {

namespace {

constexpr char kCtrlZ = 0x1A;

// Whether bytes hold a line feed without a carriage return before it.
bool hasBareLineFeed(const QByteArray& bytes)
{
    const char* const begin = bytes.constData();
    const char* const end = begin + bytes.size();
    for (const char* p = begin; p < end;) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        if (!lf)
            return false;
        if (lf == begin || lf[-1] != '\r')
            return true;
        p = lf + 1;
    }
    return false;
}

// The UTF-8 form of text, converted a slice at a time: a conversion of the
// whole text at once reserves three bytes a character before it shrinks.
// A slice never ends between the two halves of a surrogate pair, so the
// bytes are the whole text's.
QByteArray utf8InSlices(const QString& text)
{
    constexpr qsizetype kSlice = 1 << 20;
    if (text.size() <= kSlice)
        return text.toUtf8();
    QByteArray bytes;
    bytes.reserve(text.size() + text.size() / 8 + 16);
    for (qsizetype at = 0; at < text.size();) {
        qsizetype length = qMin(kSlice, text.size() - at);
        if (at + length < text.size() && text.at(at + length - 1).isHighSurrogate())
            ++length;
        bytes += QStringView(text).mid(at, length).toUtf8();
        at += length;
    }
    return bytes;
}

// Where, from `from` on, the first byte stands that a line file does not
// take over as it is, or n: a break other than CR LF, Ctrl-Z, or a byte of
// a character beyond ASCII. A CR LF pair is taken over: its CR is one whose
// next byte is LF, its LF one whose byte before is CR. (A CR before an LF
// is always read with it, so an LF after a CR never starts what is read.)
qsizetype nextToConvert(const unsigned char* d, qsizetype from, qsizetype n)
{
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i ctrlZ = _mm_set1_epi8(kCtrlZ);
    // Each block looks at the byte after it, so the vector loop stops one
    // byte short of the end.
    for (; i + 16 < n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
        const unsigned crs = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, cr)));
        const unsigned lfs = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf)));
        // A byte from 0x80 has its top bit set already.
        const unsigned others = unsigned(_mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, ctrlZ), v)));
        if (!(crs | lfs | others))
            continue;
        const unsigned lfAfter = (lfs >> 1) | (d[i + 16] == '\n' ? 0x8000u : 0u);
        const unsigned crBefore = ((crs << 1) & 0xFFFFu) | (i > 0 && d[i - 1] == '\r' ? 1u : 0u);
        const unsigned convert = (crs & ~lfAfter) | (lfs & ~crBefore) | others;
        if (convert)
            return i + qsizetype(__builtin_ctz(convert));
    }
#endif
    for (; i < n; ++i) {
        const unsigned char c = d[i];
        if (c == '\r') {
            if (i + 1 == n || d[i + 1] != '\n')
                return i;
        } else if (c == '\n') {
            if (i == 0 || d[i - 1] != '\r')
                return i;
        } else if (c == kCtrlZ || c >= 0x80) {
            return i;
        }
    }
    return n;
}

// The bytes of a line file as they are made from a file's: the file's own
// bytes from `start` on while none needed a change (nothing is copied),
// from the first change on a buffer of their own.
class LineBytes
{
public:
    LineBytes(const QByteArray& file, qsizetype start)
        : m_file(file.constData())
        , m_size(file.size())
        , m_start(start)
        , m_kept(start)
    {}

    // The file's bytes [from, to) go over as they are.
    void keep(qsizetype from, qsizetype to)
    {
        if (m_out.isNull() && from == m_kept) {
            m_kept = to;
            return;
        }
        put(from, m_file + from, to - from);
    }

    // In place of the file's bytes from `at` on: these bytes.
    void put(qsizetype at, const char* bytes, qsizetype length)
    {
        if (m_out.isNull())
            ownFrom(at);
        if (m_written + length > m_out.size())
            grow(m_written + length);
        std::memcpy(m_out.data() + m_written, bytes, size_t(length));
        m_written += length;
    }

    // The line file's bytes, with the break that closes the last line, in
    // bytes; what was made from them took all of them.
    void finish(QByteArray& bytes, bool* asTheyWere)
    {
        if (asTheyWere)
            *asTheyWere = m_out.isNull() && m_start == 0;
        if (m_out.isNull()) {
            if (m_start > 0)
                bytes.remove(0, m_start);
            bytes.append("\r\n");
            return;
        }
        put(m_size, "\r\n", 2);
        m_out.truncate(m_written);
        m_out.squeeze();
        bytes = std::move(m_out);
    }

private:
    // A buffer of its own from here, holding what was kept so far; room
    // for the rest of the file an eighth larger, as a file of LF breaks
    // needs for lines of 8 bytes or more.
    void ownFrom(qsizetype at)
    {
        const qsizetype rest = m_size - at;
        m_out.resize(m_kept - m_start + rest + rest / 8 + 64);
        std::memcpy(m_out.data(), m_file + m_start, size_t(m_kept - m_start));
        m_written = m_kept - m_start;
    }

    void grow(qsizetype needed) { m_out.resize(qMax(needed, m_out.size() + m_out.size() / 2)); }

    const char* m_file;
    qsizetype m_size;
    qsizetype m_start;
    qsizetype m_kept;
    QByteArray m_out;
    qsizetype m_written = 0;
};

void putUtf8(LineBytes& out, qsizetype at, char16_t u)
{
    char bytes[3];
    int length;
    if (u < 0x80) {
        bytes[0] = char(u);
        length = 1;
    } else if (u < 0x800) {
        bytes[0] = char(0xC0 | (u >> 6));
        bytes[1] = char(0x80 | (u & 0x3F));
        length = 2;
    } else {
        bytes[0] = char(0xE0 | (u >> 12));
        bytes[1] = char(0x80 | ((u >> 6) & 0x3F));
        bytes[2] = char(0x80 | (u & 0x3F));
        length = 3;
    }
    out.put(at, bytes, length);
}

// The characters of Windows-1252 from 0x80 to 0x9F, as the editors decode
// them.
const QString& windows1252High()
{
    static const QString high = [] {
        QByteArray bytes(32, '\0');
        for (int k = 0; k < 32; ++k)
            bytes[k] = char(0x80 + k);
        return platform::textfile::decodeWindows1252(bytes);
    }();
    return high;
}

// The file's bytes [start, n) as the editor's text, read as UTF-8 (or as
// Windows-1252 when utf8 is false), into out: each break of the file, and
// each character the editor takes for a break, CR LF; Ctrl-Z as U+FFFD.
// False at the first byte that is not UTF-8.
template<bool utf8>
bool convertText(const unsigned char* d, qsizetype start, qsizetype unchanged, qsizetype n, bool softHyphens,
                 LineBytes& out)
{
    static constexpr char kBreak[] = "\r\n";
    if (unchanged > start)
        out.keep(start, unchanged);
    for (qsizetype r = qMax(start, unchanged); r < n;) {
        const qsizetype at = nextToConvert(d, r, n);
        if (at > r)
            out.keep(r, at);
        r = at;
        if (r == n)
            break;
        const unsigned char c = d[r];
        if (c == '\r') {
            // No LF follows this CR: with the CR LF after it (CR CR LF),
            // or alone, it is one break.
            out.put(r, kBreak, 2);
            r += r + 2 < n && d[r + 1] == '\r' && d[r + 2] == '\n' ? 3 : 1;
        } else if (c == '\n') {
            out.put(r, kBreak, 2);
            ++r;
        } else if (c == kCtrlZ) {
            out.put(r, "\xEF\xBF\xBD", 3); // U+FFFD
            ++r;
        } else if constexpr (utf8) {
            char32_t cp = 0;
            const int length = platform::textfile::utf8CharacterAt(d, r, n, cp);
            if (length == 0)
                return false;
            if (cp == 0x2029 || cp == 0xFDD0 || cp == 0xFDD1)
                out.put(r, kBreak, 2);
            else if (cp == 0x2028)
                out.put(r, "\v", 1);
            else if (cp == 0x00AD && softHyphens)
                out.put(r, "-", 1);
            else
                out.keep(r, r + length);
            r += length;
        } else {
            const char16_t u = c == 0xAD && softHyphens ? u'-'
                               : c < 0xA0               ? windows1252High().at(c - 0x80).unicode()
                                                        : c;
            putUtf8(out, r, u);
            ++r;
        }
    }
    return true;
}

} // namespace

bool toLineFileBytes(QByteArray& bytes, bool softHyphens, bool* asTheyWere, qsizetype unchanged)
{
    const auto* d = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    const auto markAt = [&](qsizetype at, QByteArrayView mark) {
        return QByteArrayView(bytes).sliced(at).startsWith(mark);
    };
    const QByteArrayView utf8Mark("\xEF\xBB\xBF");
    if (!markAt(0, utf8Mark) && (markAt(0, "\xFF\xFE") || markAt(0, "\xFE\xFF")))
        return false;
    const qsizetype body = markAt(0, utf8Mark) ? 3 : 0;
    // Bytes that need no change are ASCII: a file starting with them has
    // no mark.
    unchanged = body > 0 ? 0 : qBound<qsizetype>(0, unchanged, n);
    {
        // The UTF-8 decoder drops a byte-order mark at the start of what it
        // is given, one after the mark already dropped too.
        const qsizetype text = body > 0 && markAt(body, utf8Mark) ? body + 3 : body;
        LineBytes out(bytes, text);
        if (convertText<true>(d, text, unchanged, n, softHyphens, out)) {
            out.finish(bytes, asTheyWere);
            return true;
        }
    }
    // Not all UTF-8: as the editors read such a file, each line (up to and
    // with its LF) is UTF-8 when its bytes are, else Windows-1252.
    LineBytes out(bytes, body);
    for (qsizetype from = body; from < n;) {
        const auto* lf = static_cast<const unsigned char*>(std::memchr(d + from, '\n', size_t(n - from)));
        const qsizetype to = lf ? lf - d + 1 : n;
        const qsizetype known = qBound(from, unchanged, to);
        if (platform::textfile::isValidUtf8(QByteArray::fromRawData(bytes.constData() + from, to - from))) {
            const qsizetype start = from == body && body > 0 && markAt(body, utf8Mark) ? body + 3 : from;
            convertText<true>(d, start, qMax(start, known), to, softHyphens, out);
        } else {
            convertText<false>(d, from, known, to, softHyphens, out);
        }
        from = to;
    }
    out.finish(bytes, asTheyWere);
    return true;
}

qsizetype unchangedUpTo(QByteArrayView bytes, qsizetype from, bool moreToCome, bool* found)
{
    const auto* d = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    const qsizetype at = nextToConvert(d, from, n);
    if (found)
        *found = at < n && !(moreToCome && at == n - 1 && d[at] == '\r');
    return at;
}

QByteArray lineFileBytes(const QString& text, bool closingBreak)
{
    QByteArray bytes = utf8InSlices(text);
    // Most texts are in the engine's form already: one scan each and no copy.
    if (!bytes.contains(kCtrlZ) && !hasBareLineFeed(bytes)) {
        // The bytes of the text and a break are the text's and the break's.
        // The conversion leaves room for three bytes a character (the break
        // fits in it); a caller may keep these bytes a while.
        if (closingBreak)
            bytes.append("\r\n");
        bytes.squeeze();
        return bytes;
    }
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 16 + 16);
    const char* const d = bytes.constData();
    const qsizetype n = bytes.size();
    qsizetype run = 0; // start of the bytes not yet copied
    for (qsizetype i = 0; i < n; ++i) {
        const char c = d[i];
        if (c == kCtrlZ) {
            out.append(d + run, i - run);
            out.append("\xEF\xBF\xBD"); // U+FFFD
            run = i + 1;
        } else if (c == '\n' && (i == 0 || d[i - 1] != '\r')) {
            out.append(d + run, i - run);
            out.append('\r');
            run = i; // the line feed itself goes with the next run
        }
    }
    out.append(d + run, n - run);
    if (closingBreak)
        out.append("\r\n");
    out.squeeze();
    return out;
}

bool writeLineFile(const QString& path, const QString& text)
{
    return platform::safesave::writeScratch(path, lineFileBytes(text));
}

} // namespace comparefiles
