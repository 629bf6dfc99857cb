// The search pattern of the find-in-files control: plain text, or a small
// wildcard syntax of its own ("^" and "$" anchors, "?" and "*", "[...]"
// sets of literal bytes, "\" escapes). Works on bytes and scans in the
// Boyer-Moore manner: the fixed part is compared right to left and a
// mismatch moves the window by a 256-entry table of last occurrences.
//
// A pattern holds one fixed part and owns the rest of the pattern (after a
// "?" or "*") as a chained pattern. One pattern serves every line of a
// file; searching never changes it, so it gives the same answer for the
// same text whatever it found before.
#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace seekloom {

class CSearchPattern
{
public:
    // Builds the pattern (see SetPattern). The file search passes false for
    // both anchor flags.
    CSearchPattern(const QByteArray& pattern, bool regularExpression, bool caseSensitive, bool anchoredAtStart = false,
                   bool anchoredAtEnd = false);
    ~CSearchPattern();
    CSearchPattern(const CSearchPattern&) = delete;
    CSearchPattern& operator=(const CSearchPattern&) = delete;

    // Compiles text. False when the compile step fails (a "[" without its
    // "]"); the positions built before the "[" are kept.
    bool SetPattern(const QByteArray& text, bool anchoredAtStart, bool anchoredAtEnd);
    bool isValid() const { return m_valid; }

    // Searches text[0, length): the offset of the match, or -1; matchLength
    // covers what the wildcards took as well as the fixed parts.
    int Find(const char* text, int length, int* matchLength) const;

    // The pattern's own first part is anchored at the start or the end:
    // the file search then takes only the first match of a line.
    bool isAnchored() const { return m_anchoredAtStart || m_anchoredAtEnd; }
    // A single fixed part without anchors or lead: its leftmost match in a
    // buffer of many lines is the leftmost match of any line, so a caller
    // may search whole buffers first and look at single lines only there.
    bool isSimple() const { return !m_next && !m_anchoredAtStart && !m_anchoredAtEnd && m_lead == 0 && n() > 0; }

    int n() const { return int(m_accept.size()); }

private:
    enum : int { Unlimited = -1 };

    bool Compile(bool topLevel);
    void BuildShiftTable();
    int FindSimple(const unsigned char* text, int length) const;
    void BuildSkipTable();
    bool MatchesAt(unsigned char b, int j) const { return m_accept[size_t(j)][b] != 0; }
    int Search(const char* text, int length, int* matchLength) const;
    void addByte(unsigned char b, bool fold);

    QByteArray m_text;
    // One acceptance table per position of the fixed part: a one-byte
    // position accepts its byte, a set every member.
    std::vector<std::array<uint8_t, 256>> m_accept;
    std::array<int, 256> m_skip{};
    int m_lead = 0; // 0, k (leading "?"s) or Unlimited (a leading "*")
    std::unique_ptr<CSearchPattern> m_next;
    bool m_caseSensitive = false;
    bool m_regularExpression = false;
    bool m_anchoredAtStart = false;
    bool m_anchoredAtEnd = false;
    bool m_valid = false;
    // A simple pattern is scanned in the Horspool manner: the window's last
    // byte is tested first and decides the shift (its last occurrence
    // among the other positions).
    bool m_simple = false;
    std::array<int, 256> m_shift{};
    // Or, once a long text has shown which bytes are rare in what is
    // searched, memchr looks for the bytes (at most two) of the position
    // whose bytes are rarest there, and each place found is tested whole.
    // Where even the rarest byte is common (text of random letters), memchr
    // would stop every few bytes: two positions are then looked for
    // together, sixteen places at a time, and only the places where both
    // match are tested whole. Chosen at the first long search; it changes
    // only the speed.
    int chooseRarePosition(const unsigned char* sample, int length) const;
    int findRarePair(const unsigned char* text, int length) const;
    mutable int m_rare = -2; // -2 not chosen yet, -1 none fits
    mutable unsigned char m_rareBytes[2] = {0, 0};
    mutable int m_pair = -1; // the second position of the pair, or -1: memchr
    mutable unsigned char m_pairBytes[2] = {0, 0};
};

} // namespace seekloom
