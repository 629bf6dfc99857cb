// The search pattern: a table of whole-text searches in both modes, and
// the properties the file search relies on when it searches again and
// again with one pattern.
#include "seekloom/csearchpattern.h"

#include <QList>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

using seekloom::CSearchPattern;

namespace {

enum Mode { Plain, PlainCase, Regex, RegexCase };

struct Row
{
    Mode mode;
    const char* pattern;
    const char* text;
    int start; // -1: no match
    int length;
};

int find(const CSearchPattern& p, const QByteArray& text, int* length)
{
    return p.Find(text.constData(), int(text.size()), length);
}

} // namespace

TEST(SeekloomPattern, FindsWhatTheTableSays)
{
    const Row rows[] = {
        {Plain, "abc", "xABCx", 1, 3},
        {PlainCase, "abc", "xABCx", -1, 0},
        {Plain, "a*c", "abbc", -1, 0},
        {Plain, "a*c", "xa*c", 1, 3},
        {Plain, "a[c", "xa[c", 1, 3},
        {Regex, "^abc", "abcd", 0, 3},
        {Regex, "^abc", "xabc", -1, 0},
        {Regex, "abc$", "xxabc", 2, 3},
        {Regex, "abc$", "abcx", -1, 0},
        {Regex, "^abc$", "abc", 0, 3},
        {Regex, "^abc$", "abcabc", -1, 0},
        {Regex, "^abc$", "xabc", -1, 0},
        {Regex, "a?c", "abc", 0, 3},
        {Regex, "a?c", "ac", 0, 2},
        {Regex, "a?c", "abbc", -1, 0},
        {Regex, "a*c", "abbbc", 0, 5},
        {Regex, "a*c", "abcbc", 0, 3},
        {Regex, "[xyz]1", "z1", 0, 2},
        {Regex, "[a-c]", "b", -1, 0},
        {Regex, "[a-c]", "-", 0, 1},
        {Regex, "[^a]", "^", 0, 1},
        {Regex, "[]", "]", -1, 0},
        {Regex, "[\\]]", "]", 0, 1},
        {Regex, "a\\*b", "a*b", 0, 3},
        {Regex, "a\\*b", "axb", -1, 0},
        {Regex, "?abc", "abc", 0, 3},
        {Regex, "?abc", "Xabc", 0, 4},
        {Regex, "?abc", "XXabc", -1, 0},
        {Regex, "??abc", "XXabc", 0, 5},
        {Regex, "*abc", "xxabc", 0, 5},
        {Regex, "*", "some text", 0, 9},
        {Regex, "?", "some text", 0, 1},
        {Regex, "A[b]", "ab", 0, 2},
        {Regex, "A[b]", "aB", -1, 0},
        {Regex, "\\A", "a", -1, 0},
        {Regex, "ab*cd?e", "xxabZZcdYe", 2, 8},
        {RegexCase, "A[b]", "ab", -1, 0},
        {Regex, "abc", "", -1, 0},
        {Regex, "abcd", "abc", -1, 0},
        // Bytes above 127 match themselves, in sets too.
        {Plain, "caf\xC3\xA9", "un caf\xC3\xA9!", 3, 5},
        {Regex, "[\xC3]\xA9", "\xC3\xA9", 0, 2},
        {Plain, "\xC3\xA9", "\xC3\x89", -1, 0},
    };
    for (const Row& r : rows) {
        const bool regex = r.mode == Regex || r.mode == RegexCase;
        const bool caseSensitive = r.mode == PlainCase || r.mode == RegexCase;
        const CSearchPattern p(QByteArray(r.pattern), regex, caseSensitive);
        int length = -7;
        const int start = find(p, QByteArray(r.text), &length);
        EXPECT_EQ(start, r.start) << r.pattern << " in " << r.text;
        if (r.start >= 0) {
            EXPECT_EQ(length, r.length) << r.pattern << " in " << r.text;
        }
    }
}

TEST(SeekloomPattern, AnUnterminatedSetDoesNotCompile)
{
    for (const char* bad : {"ab[cd", "[", "a*[x", "x\\]["}) {
        const CSearchPattern p(QByteArray(bad), true, false);
        EXPECT_FALSE(p.isValid()) << bad;
    }
    // In plain mode nothing is special.
    EXPECT_TRUE(CSearchPattern(QByteArray("ab[cd"), false, false).isValid());
    EXPECT_TRUE(CSearchPattern(QByteArray("a[]b"), true, false).isValid());
}

TEST(SeekloomPattern, OnePatternGivesTheSameAnswersWhateverItFoundBefore)
{
    const CSearchPattern p(QByteArray("?abc"), true, false);
    int length = 0;
    EXPECT_EQ(find(p, "abc", &length), 0);
    EXPECT_EQ(find(p, "zzzz", &length), -1);
    EXPECT_EQ(find(p, "Xabc", &length), 0);
    EXPECT_EQ(length, 4);
}

TEST(SeekloomPattern, AnchorsDecideWhetherALineTakesOnlyItsFirstMatch)
{
    EXPECT_TRUE(CSearchPattern(QByteArray("^abc"), true, false).isAnchored());
    EXPECT_TRUE(CSearchPattern(QByteArray("abc$"), true, false).isAnchored());
    EXPECT_TRUE(CSearchPattern(QByteArray("?abc"), true, false).isAnchored());
    EXPECT_FALSE(CSearchPattern(QByteArray("*abc"), true, false).isAnchored());
    EXPECT_FALSE(CSearchPattern(QByteArray("a*c$"), true, false).isAnchored()); // the chain holds the anchor
    EXPECT_FALSE(CSearchPattern(QByteArray("^abc"), false, false).isAnchored());
}

// A long text makes a plain pattern look for the bytes of its rarest
// position; in any case that is a letter's two cases, looked for in
// growing stretches of the text. Matches in either case, near and across
// the stretches' ends and at the very end, are found where a byte-by-byte
// comparison finds them.
TEST(SeekloomPattern, AWordInAnyCaseIsFoundWhereverItStandsInALongText)
{
    const CSearchPattern p(QByteArray("tempor"), false, false);
    for (int at : {0, 1, 255, 256, 257, 767, 768, 1791, 5000, 9000, 16378}) {
        QByteArray text(16384, 'x');
        for (int i = 0; i < text.size(); i += 7)
            text[i] = 'p'; // the pattern's letters, but never the whole word
        text.replace(at, 6, at % 2 ? "TeMpOr" : "tempOR");
        int length = 0;
        EXPECT_EQ(find(p, text, &length), at) << at;
        EXPECT_EQ(length, 6) << at;
        EXPECT_EQ(find(p, text.left(at + 5), &length), -1) << at;
    }
}

// Where no byte of the pattern is rare (random letters: every byte comes
// back within a few dozen), two positions are looked for together. Every
// hit, in order, must be where a byte-by-byte comparison finds one: near
// the start and the very end, in either case, for words whose bytes repeat,
// in texts whose common bytes are not the pattern's.
TEST(SeekloomPattern, EveryHitIsWhereAPlainComparisonFindsIt)
{
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    const auto naive = [&](const QByteArray& text, const QList<QByteArray>& positions) {
        QList<int> hits;
        for (int s = 0; s + positions.size() <= text.size(); ++s) {
            int j = 0;
            while (j < positions.size() && positions[j].contains(text[s + j]))
                ++j;
            if (j == positions.size())
                hits << s;
        }
        return hits;
    };
    const auto everyHit = [](const CSearchPattern& p, const QByteArray& text) {
        QList<int> hits;
        for (int from = 0; from < text.size();) {
            int length = 0;
            const int at = p.Find(text.constData() + from, int(text.size()) - from, &length);
            if (at < 0)
                break;
            hits << from + at;
            from += at + 1;
        }
        return hits;
    };
    const struct
    {
        const char* alphabet;
        int size;
    } texts[] = {{"abcdefghijklmnopqrstuvwxyz ", 20000},
                 {"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ\n", 9000},
                 {"akoqu", 5000},
                 {"xyz", 4100}};
    const char* const words[] = {"quokka", "qu", "aaa", "kk", "oq", "ab", "zz", "yzx", "tempor"};
    uint32_t seed = 7;
    const auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return seed >> 8;
    };
    for (const auto& t : texts) {
        QByteArray text(t.size, ' ');
        const int letters = int(std::strlen(t.alphabet));
        for (char& c : text)
            c = t.alphabet[next() % uint32_t(letters)];
        for (const char* word : words) {
            for (bool caseSensitive : {true, false}) {
                SCOPED_TRACE(std::string(word) + (caseSensitive ? " case-sensitive in " : " any case in ")
                             + t.alphabet);
                QByteArray planted = text;
                const int n = int(std::strlen(word));
                for (int at : {0, 1, 4000, t.size - 17, t.size - n - 1, t.size - n}) {
                    for (int j = 0; j < n; ++j)
                        planted[at + j] = (at % 2) ? upper(word[j]) : word[j];
                }
                QList<QByteArray> positions;
                for (int j = 0; j < n; ++j)
                    positions << (caseSensitive ? QByteArray(1, word[j])
                                                : QByteArray(1, word[j]) + QByteArray(1, upper(word[j])));
                const CSearchPattern p(QByteArray(word), false, caseSensitive);
                EXPECT_EQ(everyHit(p, planted), naive(planted, positions));
            }
        }
        // A set of bytes in a position.
        const CSearchPattern set(QByteArray("[ab]c"), true, true);
        EXPECT_EQ(everyHit(set, text), naive(text, {QByteArray("ab"), QByteArray("c")})) << t.alphabet;
    }
}
