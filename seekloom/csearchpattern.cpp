// Search pattern of the find-in-files control.
#include "seekloom/csearchpattern.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace seekloom {

namespace {

// ASCII letters only. Bytes from 0x80 up pass through unchanged, so the letters of a multi-byte
// encoding such as UTF-8 are not folded.
unsigned char upperAscii(unsigned char b)
{
    return (b >= 'a' && b <= 'z') ? b - 'a' + 'A' : b;
}
unsigned char lowerAscii(unsigned char b)
{
    return (b >= 'A' && b <= 'Z') ? b - 'A' + 'a' : b;
}

} // namespace

CSearchPattern::CSearchPattern(const QByteArray& pattern, bool regularExpression, bool caseSensitive,
                               bool anchoredAtStart, bool anchoredAtEnd)
    : m_caseSensitive(caseSensitive)
    , m_regularExpression(regularExpression)
{
    // Compile() reads both flags set above, so they must be in place before this call. The result
    // is dropped here but stays in m_valid.
    SetPattern(pattern, anchoredAtStart, anchoredAtEnd);
}

CSearchPattern::~CSearchPattern() = default;

// Replaces the text and the anchors but keeps the case and expression flags. Compile() appends to
// m_accept and counts m_lead up, so both must be cleared first.
bool CSearchPattern::SetPattern(const QByteArray& text, bool anchoredAtStart, bool anchoredAtEnd)
{
    m_accept.clear();
    m_next.reset();
    m_lead = 0;
    m_anchoredAtStart = anchoredAtStart;
    m_anchoredAtEnd = anchoredAtEnd;
    m_text = text;
    // An anchor given by the caller turns off the reading of "^" and "$" at the ends of the text;
    // they are then ordinary bytes.
    m_valid = Compile(!anchoredAtStart && !anchoredAtEnd);
    // The table is built from what was compiled even when compiling
    // stopped early, so a search never reads a stale table.
    BuildSkipTable();
    BuildShiftTable();
    return m_valid;
}

// Shifts for FindSimple(), indexed by the text byte under the window's last position. That
// position is left out, so a shift is at least 1 and the scan always advances. For "abca": a gives
// 3, b 2, c 1, any other byte 4.
void CSearchPattern::BuildShiftTable()
{
    m_simple = isSimple();
    if (!m_simple)
        return;
    const int count = n();
    m_shift.fill(count);
    for (int j = 0; j + 1 < count; ++j) {
        for (int b = 0; b < 256; ++b) {
            if (m_accept[size_t(j)][size_t(b)])
                m_shift[size_t(b)] = count - 1 - j;
        }
    }
}

// Adds one fixed position as a table of the bytes it accepts, so a letter in both cases costs no
// more to test than a single byte.
void CSearchPattern::addByte(unsigned char b, bool fold)
{
    std::array<uint8_t, 256> accept{};
    accept[b] = 1;
    if (fold && !m_caseSensitive) {
        accept[upperAscii(b)] = 1;
        accept[lowerAscii(b)] = 1;
    }
    m_accept.push_back(accept);
}

// Turns m_text into a run of fixed positions in m_accept, preceded by m_lead optional bytes and
// followed, from the first later wildcard on, by a chained pattern in m_next. Returns false for an
// unclosed "[", here or further down the chain; the positions compiled before it remain.
bool CSearchPattern::Compile(bool topLevel)
{
    const QByteArray& t = m_text;
    const qsizetype size = t.size();
    if (!m_regularExpression) {
        for (qsizetype i = 0; i < size; ++i)
            addByte(static_cast<unsigned char>(t[i]), true);
        return true;
    }

    qsizetype end = size;
    qsizetype i = 0;
    if (topLevel) {
        if (end > 0 && t[end - 1] == '$') {
            m_anchoredAtEnd = true;
            --end;
            // t refers to m_text, so this shortens t as well; from here on end is the limit, not
            // size.
            m_text.truncate(end);
        }
        if (end > 0 && t[0] == '^') {
            m_anchoredAtStart = true;
            i = 1;
        }
    }
    // The leading run of wildcards sets how far from the start of the text
    // the fixed part may begin.
    for (; i < end && (t[i] == '?' || t[i] == '*'); ++i) {
        if (m_lead == Unlimited)
            continue;
        if (t[i] == '*') {
            m_lead = Unlimited;
            m_anchoredAtStart = false;
        } else {
            ++m_lead;
            m_anchoredAtStart = true;
        }
    }
    for (; i < end; ++i) {
        const unsigned char c = static_cast<unsigned char>(t[i]);
        if (c == '?' || c == '*') {
            // The rest, wildcard first, is the chained pattern; the end
            // anchor belongs to the last pattern of the chain.
            m_next = std::make_unique<CSearchPattern>(QByteArray(), m_regularExpression, m_caseSensitive);
            const bool atEnd = m_anchoredAtEnd;
            m_anchoredAtEnd = false;
            m_next->m_anchoredAtStart = c == '?';
            m_next->m_anchoredAtEnd = atEnd;
            // The chained text begins with the wildcard, which its own leading run consumes, so
            // each link is shorter than the last and the recursion ends. It is compiled with
            // topLevel false, so a "^" after the wildcard is a plain byte.
            m_next->m_text = t.mid(i, end - i);
            m_next->m_valid = m_next->Compile(false);
            // Needed again because the constructor built this table for an empty pattern.
            m_next->BuildSkipTable();
            return m_next->m_valid;
        }
        if (c == '\\') {
            // An escaped byte matches exactly itself; a lone "\" at the end
            // stands for itself.
            if (i + 1 < end)
                ++i;
            addByte(static_cast<unsigned char>(t[i]), false);
            continue;
        }
        if (c == '[') {
            // A set is a plain list of bytes: "-" and "^" have no special meaning, a backslash
            // takes the next byte literally, and letters are not folded even when case is ignored.
            std::array<uint8_t, 256> accept{};
            qsizetype k = i + 1;
            bool closed = false;
            for (; k < end; ++k) {
                unsigned char m = static_cast<unsigned char>(t[k]);
                if (m == ']') {
                    closed = true;
                    break;
                }
                if (m == '\\' && k + 1 < end)
                    m = static_cast<unsigned char>(t[++k]);
                accept[m] = 1;
            }
            if (!closed)
                return false;
            m_accept.push_back(accept);
            i = k;
            continue;
        }
        addByte(c, true);
    }
    return true;
}

// For each byte, the distance from the last position that accepts it to the end of the pattern.
// Later positions overwrite earlier ones, so the smallest distance stays and no match is jumped
// over. For "abca": a gives 0, c 1, b 2, any other byte 4.
void CSearchPattern::BuildSkipTable()
{
    const int count = n();
    m_skip.fill(count);
    for (int j = 0; j < count; ++j) {
        for (int b = 0; b < 256; ++b) {
            if (m_accept[size_t(j)][size_t(b)])
                m_skip[size_t(b)] = count - 1 - j;
        }
    }
}

int CSearchPattern::Find(const char* text, int length, int* matchLength) const
{
    return Search(text, length, matchLength);
}

// Compares a window of count bytes from its last byte backwards, then asks m_next to match what
// follows. Returns the start of the match or -1, and matchLength stays 0 on failure.
int CSearchPattern::Search(const char* text, int length, int* matchLength) const
{
    *matchLength = 0;
    if (!text || length <= 0)
        return -1;
    const int count = n();
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    if (count == 0) {
        if (m_lead == 0)
            return -1;
        *matchLength = m_lead == Unlimited ? length : std::min(m_lead, length);
        return 0;
    }
    if (length < count)
        return -1;
    // FindSimple() looks at neither anchors, leading wildcards nor the chain, so m_simple must be
    // false for a pattern that has them.
    if (m_simple) {
        const int at = FindSimple(bytes, length);
        if (at >= 0)
            *matchLength = count;
        return at;
    }

    // Stops the scan when the window has left the text, or has moved past
    // where an anchored fixed part may begin.
    const auto outOfRange = [&](int p, int j) {
        return p >= length || (m_anchoredAtStart && m_lead != Unlimited && p - j > m_lead);
    };
    int j = count - 1;
    // Anchored at the end, the one possible window is the last; a mismatch moves p to length or
    // beyond and ends the search.
    int p = m_anchoredAtEnd ? length - 1 : count - 1;
    for (;;) {
        while (j >= 0) {
            if (MatchesAt(bytes[p], j)) {
                --p;
                --j;
                continue;
            }
            // p has moved back with j, so count - j puts the window's end just one byte further
            // on. The table may allow more, but its value can be too small after a partial match,
            // hence the larger of the two.
            p += std::max(count - j, m_skip[bytes[p]]);
            j = count - 1;
            if (outOfRange(p, j))
                return -1;
        }
        const int s = p + 1;
        if (m_anchoredAtStart && m_lead != Unlimited && s > m_lead)
            return -1;
        int length2 = 0;
        if (m_next) {
            const int rest = length - s - count;
            // The chain starts right behind the fixed part and, when it matches, does so at offset
            // 0, so the lengths simply add up. "a?b" on "axb": "a" at 0, then "?b" on "xb" gives
            // length 2, in all 3.
            if (m_next->Search(text + s + count, rest, &length2) < 0) {
                // The fixed part fits here but the rest does not: try again with the window one
                // byte further on.
                p = s + count;
                j = count - 1;
                if (outOfRange(p, j))
                    return -1;
                continue;
            }
        }
        if (m_lead == Unlimited) {
            *matchLength = s + count + length2;
            return 0;
        }
        // Optional bytes are taken as far as the text has them: with m_lead 2 and the fixed part
        // at 1, the match starts at 0.
        const int m = std::min(m_lead, s);
        *matchLength = count + m + length2;
        return s - m;
    }
}

// Picks the position whose accepted bytes are rarest in the sample, for memchr to look for. Sets
// m_rareBytes, and m_pair with m_pairBytes when one position is too common; returns -1 when no
// position accepts just one or two bytes.
int CSearchPattern::chooseRarePosition(const unsigned char* sample, int length) const
{
    std::array<int, 256> counts{};
    for (int i = 0; i < length; ++i)
        ++counts[sample[i]];
    // The positions of at most two bytes, by how often their bytes occur.
    struct Candidate
    {
        int position;
        long long score;
        unsigned char bytes[2];
    };
    std::vector<Candidate> candidates;
    for (int j = 0; j < n(); ++j) {
        Candidate c{j, 0, {0, 0}};
        int count = 0;
        // Stops at the third accepted byte, which already rules the position out. Going upwards
        // keeps the two bytes in order, so equal sets compare equal below.
        for (int b = 0; b < 256 && count <= 2; ++b) {
            if (!m_accept[size_t(j)][size_t(b)])
                continue;
            if (count < 2)
                c.bytes[count] = static_cast<unsigned char>(b);
            ++count;
            c.score += counts[size_t(b)];
        }
        if (count == 0 || count > 2)
            continue;
        // A single byte is stored twice, so the scans can test both slots without asking how many
        // there are.
        if (count == 1)
            c.bytes[1] = c.bytes[0];
        candidates.push_back(c);
    }
    m_pair = -1;
    if (candidates.empty())
        return -1;
    // Stable: of positions as rare, the first.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.score < b.score; });
    const Candidate& best = candidates.front();
    m_rareBytes[0] = best.bytes[0];
    m_rareBytes[1] = best.bytes[1];
    // A byte in more than one place of 64 stops memchr too often: a second
    // position joins the scan, the rarest of those whose bytes differ (or
    // else the next rarest).
    if (best.score * 64 > length && candidates.size() > 1) {
        const Candidate* second = &candidates[1];
        for (size_t k = 1; k < candidates.size(); ++k) {
            if (candidates[k].bytes[0] != best.bytes[0] || candidates[k].bytes[1] != best.bytes[1]) {
                second = &candidates[k];
                break;
            }
        }
        m_pair = second->position;
        m_pairBytes[0] = second->bytes[0];
        m_pairBytes[1] = second->bytes[1];
    }
    return best.position;
}

// Tests two positions of each possible start before comparing the whole pattern. Starts are tried
// in rising order, so the first hit is the leftmost match. Search() has made sure that length is
// at least count.
int CSearchPattern::findRarePair(const unsigned char* text, int length) const
{
    const int count = n();
    const int first = m_rare;
    const int second = m_pair;
    const auto matchesWhole = [&](int start) {
        int j = 0;
        while (j < count && MatchesAt(text[start + j], j))
            ++j;
        return j == count;
    };
    const int lastStart = length - count; // the last place a match may start
    int start = 0;
#if defined(__SSE2__)
    const __m128i a0 = _mm_set1_epi8(char(m_rareBytes[0]));
    const __m128i a1 = _mm_set1_epi8(char(m_rareBytes[1]));
    const __m128i b0 = _mm_set1_epi8(char(m_pairBytes[0]));
    const __m128i b1 = _mm_set1_epi8(char(m_pairBytes[1]));
    // Sixteen starts at a time: the bytes at both positions of each.
    for (; start + 15 <= lastStart; start += 16) {
        // Both loads stay inside the text: the last start of the block is at most lastStart, and
        // first and second are at most count - 1.
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + start + first));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + start + second));
        const __m128i hits = _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(x, a0), _mm_cmpeq_epi8(x, a1)),
                                           _mm_or_si128(_mm_cmpeq_epi8(y, b0), _mm_cmpeq_epi8(y, b1)));
        unsigned mask = unsigned(_mm_movemask_epi8(hits));
        while (mask) {
            // Bit k stands for start + k, so the lowest set bit is the leftmost candidate;
            // clearing it below moves on to the next.
            const int at = start + __builtin_ctz(mask);
            if (matchesWhole(at))
                return at;
            mask &= mask - 1;
        }
    }
#endif
    // The last starts, fewer than sixteen, or all of them without SSE2.
    for (; start <= lastStart; ++start) {
        const unsigned char a = text[start + first];
        const unsigned char b = text[start + second];
        if ((a == m_rareBytes[0] || a == m_rareBytes[1]) && (b == m_pairBytes[0] || b == m_pairBytes[1])
            && matchesWhole(start))
            return start;
    }
    return -1;
}

int CSearchPattern::FindSimple(const unsigned char* text, int length) const
{
    const int count = n();
    // -2 means no choice has been made yet. It is made at the first text of at least 4096 bytes,
    // from at most its first 65536, and then kept; -1 leads to the shift scan below.
    if (m_rare == -2 && length >= 4096)
        m_rare = chooseRarePosition(text, std::min(length, 65536));
    if (m_rare >= 0 && m_pair >= 0)
        return findRarePair(text, length);
    if (m_rare >= 0) {
        // One past the last place where the rare byte may stand with room for the rest of the
        // pattern. With count 5 and m_rare 1, the last three bytes are left out.
        const unsigned char* end = text + length - (count - 1 - m_rare);
        const bool two = m_rareBytes[1] != m_rareBytes[0];
        // With two bytes (a letter's two cases), each is looked for in a
        // window that doubles: searched to the end at every call, the
        // byte that is not there read the rest of the buffer for every hit.
        const unsigned char* from = text + m_rare;
        size_t window = 256;
        while (from < end) {
            // A single byte needs no window, so one pass runs to the end.
            const unsigned char* limit = two && size_t(end - from) > window ? from + window : end;
            window *= 2;
            const auto next = [&](const unsigned char* p, unsigned char b) -> const unsigned char* {
                return p < limit ? static_cast<const unsigned char*>(std::memchr(p, b, size_t(limit - p))) : nullptr;
            };
            const unsigned char* a = next(from, m_rareBytes[0]);
            const unsigned char* b = two ? next(from, m_rareBytes[1]) : nullptr;
            for (;;) {
                // The nearer of the two hits goes first, so candidates come in text order and the
                // first full match is the leftmost.
                const unsigned char* at = (a && b) ? std::min(a, b) : (a ? a : b);
                if (!at)
                    break;
                const unsigned char* start = at - m_rare;
                int j = 0;
                while (j < count && MatchesAt(start[j], j))
                    ++j;
                if (j == count)
                    return int(start - text);
                if (at == a)
                    a = next(at + 1, m_rareBytes[0]);
                else
                    b = next(at + 1, m_rareBytes[1]);
            }
            from = limit;
        }
        return -1;
    }

    // The leftmost place where every position matches: the same answer as
    // the window scan of Search, with fewer tests per byte.
    const int last = n() - 1;
    // Needs at least one position; Search() has already returned for a pattern without any.
    const uint8_t* lastAccepts = m_accept[size_t(last)].data();
    int end = last;
    for (;;) {
        // Moves on until the window's last byte fits, without looking at the others. "abca" in
        // "xxxabca": the a at 3 fits but the start does not, the shift of 3 leads to the a at 6,
        // and the match is at 3.
        while (end < length && !lastAccepts[text[end]])
            end += m_shift[text[end]];
        if (end >= length)
            return -1;
        const unsigned char* start = text + end - last;
        int j = 0;
        while (j < last && MatchesAt(start[j], j))
            ++j;
        if (j == last)
            return end - last;
        // The last byte fits here, but its shift comes from the earlier positions only and so
        // cannot be 0.
        end += m_shift[text[end]];
    }
}

} // namespace seekloom
