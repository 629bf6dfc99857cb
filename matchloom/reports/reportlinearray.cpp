// Reading and reshaping the report line arrays.
#include "matchloom/reports/reportlinearray.h"

#include <QFile>
#include <QFileInfo>

#include <charconv>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace matchloom {

namespace {

constexpr int kMinHint = 5000;
constexpr int kMaxHint = 50000;
// An adjustment comes from a host's row numbers; one that would make the
// array this much longer than it is names rows that do not exist, and
// following it would only exhaust memory.
constexpr qint64 kMaxGrowth = 1000000;
// Room for any line number's digits.
constexpr qsizetype kCounterDigits = 16;

// The first byte of [p, end) that is a control byte or an angle bracket,
// or end: the line feed that ends a plain line, or the first byte the report
// has to change. Sixteen bytes at a time where SSE2 is there.
const unsigned char* firstSpecial(const unsigned char* p, const unsigned char* const end)
{
#if defined(__SSE2__)
    // '<' and '>' are the two bytes that are '>' with bit 1 set.
    const __m128i angleBit = _mm_set1_epi8(2);
    const __m128i gt = _mm_set1_epi8('>');
    const __m128i lastControl = _mm_set1_epi8(31);
    const __m128i zero = _mm_setzero_si128();
    const auto specials = [&](const unsigned char* q) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
        const __m128i m = _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(x, angleBit), gt),
                                       _mm_cmpeq_epi8(_mm_subs_epu8(x, lastControl), zero));
        return unsigned(_mm_movemask_epi8(m));
    };
    const unsigned char* const begin = p;
    for (; end - p >= 32; p += 32) {
        if (const unsigned bits = specials(p) | specials(p + 16) << 16)
            return p + __builtin_ctz(bits);
    }
    if (end - p >= 16) {
        if (const unsigned bits = specials(p))
            return p + __builtin_ctz(bits);
        p += 16;
    }
    if (p < end && end - begin >= 16) {
        // The last sixteen bytes, overlapping those already looked at,
        // whose bits are shifted out.
        const unsigned bits = specials(end - 16) >> (16 - (end - p));
        return bits ? p + __builtin_ctz(bits) : end;
    }
#endif
    while (p < end && *p >= 32 && *p != '<' && *p != '>')
        ++p;
    return p;
}

// The line feeds in [p, end), sixteen bytes at a time where SSE2 is there.
qsizetype countLineFeeds(const char* p, const char* const end)
{
    qsizetype count = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i zero = _mm_setzero_si128();
    const auto lineFeeds = [&](const char* q) {
        return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(q)), lf);
    };
    while (end - p >= 16) {
        // Byte counters, each raised by at most four a round, summed before
        // any of them could pass 255.
        __m128i counts = zero;
        for (int round = 0; round < 63 && end - p >= 64; ++round, p += 64) {
            const __m128i pair1 = _mm_add_epi8(lineFeeds(p), lineFeeds(p + 16));
            const __m128i pair2 = _mm_add_epi8(lineFeeds(p + 32), lineFeeds(p + 48));
            counts = _mm_sub_epi8(counts, _mm_add_epi8(pair1, pair2));
        }
        for (; end - p >= 16 && end - p < 64; p += 16)
            counts = _mm_sub_epi8(counts, lineFeeds(p));
        const __m128i sums = _mm_sad_epu8(counts, zero);
        count += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
    }
#endif
    for (; p < end; ++p)
        count += *p == '\n' ? 1 : 0;
    return count;
}

// A line holding a byte the report changes: [begin, stop) with its line
// end. The cleaning drops the line end (and every other control byte): a
// line whose only control bytes are its end is taken without it.
QByteArray otherLine(const char* const begin, const char* const stop, bool forHtml)
{
    const char* textEnd = stop;
    if (textEnd > begin && textEnd[-1] == '\n')
        --textEnd;
    if (textEnd > begin && textEnd[-1] == '\r')
        --textEnd;
    const auto* first = reinterpret_cast<const unsigned char*>(begin);
    const auto* const last = reinterpret_cast<const unsigned char*>(textEnd);
    while (first < last && *first >= 32)
        ++first;
    QByteArray text =
        first == last ? QByteArray::fromRawData(begin, textEnd - begin) : QByteArray::fromRawData(begin, stop - begin);
    if (first != last)
        ReportLineArray::sanitizeReportLine(text);
    if (forHtml)
        ReportLineArray::escapeHtmlAmpersands(text);
    ReportLineArray::escapeHtmlAngles(text);
    return text;
}

ReportLine endRecord(const QByteArray& lineNumber)
{
    return ReportLine{lineNumber, 0, ReportLineArray::kEndText};
}

} // namespace

const QByteArray ReportLineArray::kEndText = QByteArrayLiteral("*&^%$#@!END*&^%$#@!");

int ReportLineArray::read(const QString& path, int hint, bool forHtml)
{
    // Only regular files: a FIFO or device could block the caller for ever.
    if (!QFileInfo(path).isFile())
        return -1;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return -1;
    return readBytes(bytes, hint, forHtml);
}

int ReportLineArray::readBytes(const QByteArray& bytes, int hint, bool forHtml)
{
    hint = qBound(kMinHint, hint, kMaxHint);
    m_lines.clear();
    // The records point into the bytes, so the array keeps them: shared
    // with the caller's, or copied when the caller's are not its own.
    m_bytes = bytes;
    if (!m_bytes.data_ptr().isMutable())
        m_bytes = QByteArray(bytes.constData(), bytes.size());

    // A byte 26 ends the text, as it ends it for the comparison: the lines
    // after it were never compared.
    const qsizetype eof = m_bytes.indexOf('\x1a');
    const qsizetype end = eof >= 0 ? eof : m_bytes.size();
    const char* const data = m_bytes.constData();
    // Room for every record at once: grown by the hint step after step, a
    // long file's array was copied over and over. The array holds the lines,
    // the end record and empty records up to a whole number of hint steps.
    const qsizetype lineFeeds = countLineFeeds(data, data + end);
    m_lines.reserve(size_t(hint * ((lineFeeds + 1) / hint + 1)));
    // The numbers of all lines one after the other, sized once for the
    // longest of them (and the last copy's spare bytes) so that the views
    // into it never move. The number is counted up in its decimal digits.
    char digits[24];
    const qsizetype numberWidth = std::to_chars(digits, digits + sizeof digits, lineFeeds + 1).ptr - digits;
    m_numbers = QByteArray();
    m_numbers.resize((lineFeeds + 1) * numberWidth + kCounterDigits);
    char* numbers = m_numbers.data();
    char counter[2 * kCounterDigits];
    std::memset(counter, '0', sizeof counter);
    char* const counterEnd = counter + kCounterDigits;
    char* counterFirst = counterEnd - 1;
    *counterFirst = '1';
    qsizetype n = 0;
    qsizetype start = 0;
    // Whole lines, however long: splitting a long line would number every
    // later line wrongly against the comparison's line numbers. A line
    // keeps its line feed, which the cleaning below drops.
    while (start < end) {
        // One scan finds both the line's end and whether the report takes
        // the line as it is: a plain line's first special byte is its line
        // feed, or the CR of its CR LF.
        const auto* const first = reinterpret_cast<const unsigned char*>(data + start);
        const auto* const fileEnd = reinterpret_cast<const unsigned char*>(data + end);
        const unsigned char* const special = firstSpecial(first, fileEnd);
        const qsizetype at = start + (special - first);
        qsizetype stop;
        QByteArray text;
        if (special == fileEnd || *special == '\n' || (*special == '\r' && at + 1 < end && data[at + 1] == '\n')) {
            stop = special == fileEnd ? end : at + (*special == '\n' ? 1 : 2);
            text = QByteArray::fromRawData(data + start, at - start);
            if (forHtml)
                escapeHtmlAmpersands(text);
        } else {
            const void* lf = std::memchr(data + at, '\n', size_t(end - at));
            stop = lf ? static_cast<const char*>(lf) - data + 1 : end;
            text = otherLine(data + start, data + stop, forHtml);
        }
        start = stop;
        // A whole block of the counter is copied, a fixed size, and the
        // view takes the digits.
        std::memcpy(numbers, counterFirst, kCounterDigits);
        const qsizetype numberLength = counterEnd - counterFirst;
        m_lines.push_back(ReportLine{QByteArray::fromRawData(numbers, numberLength), 0, std::move(text)});
        numbers += numberLength;
        ++n;
        char* digit = counterEnd - 1;
        while (digit >= counterFirst && *digit == '9')
            *digit-- = '0';
        if (digit < counterFirst)
            *--counterFirst = '1';
        else
            ++*digit;
    }
    m_lines.push_back(endRecord(QByteArray::number(n + 1)));
    m_lines.resize(size_t(hint * (n / hint + 1)));
    return int(n);
}

qsizetype ReportLineArray::endIndex() const
{
    for (qsizetype i = size() - 1; i >= 0; --i) {
        if (m_lines[size_t(i)].Text == kEndText)
            return i;
    }
    return -1;
}

ReportLine ReportLineArray::lineAt(qsizetype index) const
{
    if (index < 0 || index >= size())
        return ReportLine();
    return m_lines[size_t(index)];
}

bool ReportLineArray::ensureSize(qint64 wanted)
{
    if (wanted <= qint64(size()))
        return true;
    if (wanted > qint64(size()) + kMaxGrowth)
        return false;
    m_lines.resize(size_t(wanted));
    return true;
}

void ReportLineArray::insertEmpty(qsizetype index, qsizetype count, int changeType)
{
    if (index < 0 || count <= 0 || count > kMaxGrowth || !ensureSize(qint64(index)))
        return;
    m_lines.insert(m_lines.begin() + index, size_t(count), ReportLine{QByteArray(), changeType, QByteArray()});
}

void ReportLineArray::setChangeType(qsizetype index, int changeType)
{
    if (index < 0 || index >= size())
        return;
    m_lines[size_t(index)].ChangeType = changeType;
}

void ReportLineArray::appendFillerLines(int n)
{
    const qsizetype end = endIndex();
    if (end <= 0 || n <= 0)
        return;
    if (!ensureSize(qint64(end) + n + 1))
        return;
    for (qsizetype i = end; i < end + n; ++i)
        m_lines[size_t(i)] = ReportLine();
    m_lines[size_t(end + n)] = endRecord(QByteArray());
}

bool ReportLineArray::insertAdjustmentLines(int row, int n, int changeType)
{
    if (endIndex() < 0)
        return false;
    if (n <= 0)
        return true;
    if (row < 1 || n > kMaxGrowth || qint64(row) - 1 > qint64(size()) + kMaxGrowth)
        return false;
    insertEmpty(qsizetype(row) - 1, n, changeType);
    return true;
}

bool ReportLineArray::swapLineBlocks(int a, int b, int n)
{
    if (n <= 0)
        return true;
    if (a < 1 || b < 1 || !ensureSize(qint64(qMax(a, b)) - 1 + n))
        return false;
    const auto first = m_lines.begin() + (a - 1);
    const auto second = m_lines.begin() + (b - 1);
    const std::vector<ReportLine> copyA(first, first + n);
    const std::vector<ReportLine> copyB(second, second + n);
    // Where the blocks overlap, the second write wins.
    for (int k = 0; k < n; ++k) {
        m_lines[size_t(b - 1 + k)] = copyA[size_t(k)];
        m_lines[size_t(b - 1 + k)].ChangeType = 11;
    }
    for (int k = 0; k < n; ++k) {
        m_lines[size_t(a - 1 + k)] = copyB[size_t(k)];
        m_lines[size_t(a - 1 + k)].ChangeType = 11;
    }
    return true;
}

void ReportLineArray::sanitizeReportLine(QByteArray& text)
{
    // The whole line, however long: a cut would hide every difference
    // past it. Most lines hold no control byte but their line end, and
    // are only cut short there.
    const auto* const begin = reinterpret_cast<const unsigned char*>(text.constData());
    const auto* const end = begin + text.size();
    const unsigned char* p = begin;
    while (p < end && *p >= 32)
        ++p;
    if (p == end)
        return;
    if (p + 1 == end && *p == '\n') {
        text.truncate(p - begin);
        return;
    }
    QByteArray out;
    out.reserve(text.size());
    out.append(text.constData(), p - begin);
    for (; p < end; ++p) {
        const unsigned char c = *p;
        if (c >= 32)
            out.append(char(c));
        else if (c == '\t')
            out.append("  ", 2);
    }
    text = out;
}

void ReportLineArray::escapeHtmlAmpersands(QByteArray& text)
{
    const auto startsReference = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#';
    };
    QByteArray out;
    qsizetype copied = 0;
    for (qsizetype at = text.indexOf('&'); at >= 0; at = text.indexOf('&', at + 1)) {
        if (at + 1 >= text.size() || !startsReference(text.at(at + 1)))
            continue;
        out.append(text.constData() + copied, at + 1 - copied);
        out.append("amp;", 4);
        copied = at + 1;
    }
    if (copied == 0)
        return;
    out.append(text.constData() + copied, text.size() - copied);
    text = out;
}

void ReportLineArray::escapeHtmlAngles(QByteArray& text)
{
    const char* const begin = text.constData();
    const char* const end = begin + text.size();
    const char* p = begin;
    while (p < end && *p != '<' && *p != '>')
        ++p;
    if (p == end)
        return;
    QByteArray out;
    out.reserve(text.size() + 16);
    out.append(begin, p - begin);
    for (; p < end; ++p) {
        if (*p == '<')
            out.append("&lt;", 4);
        else if (*p == '>')
            out.append("&gt;", 4);
        else
            out.append(*p);
    }
    text = out;
}

} // namespace matchloom
