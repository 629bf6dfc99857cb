// The search pattern: a table of whole-text searches in both modes, and
// the properties the file search relies on when it searches again and
// again with one pattern.
#include "seekloom/csearchpattern.h"

#include <gtest/gtest.h>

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
