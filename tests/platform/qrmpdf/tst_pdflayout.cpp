// The page layout on words placed by hand: what the text-drawing order of
// a PDF cannot show directly (reading order of flows, subscripts, words
// drawn over each other, values a damaged file may carry).
#include "platform/qrmpdf/pdflayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace qrmpdf;

namespace {

// A word of size fs at (x, baseline); boxes as poppler gives them.
Word word(const char* text, double x, double base, double fs = 10, double width = 0)
{
    const double w = width > 0 ? width : 0.5 * fs * std::strlen(text);
    return {text, x, base - 0.8 * fs, x + w, base + 0.2 * fs, fs, "Helvetica"};
}

std::string render(const PageLayout& page)
{
    std::string out;
    for (const Block& b : page.blocks) {
        if (!out.empty())
            out += "|";
        for (size_t i = 0; i < b.lines.size(); ++i) {
            if (i)
                out += '/';
            out += lineText(b.lines[i]);
        }
    }
    return out;
}

TEST(PdfLayout, ReadingOrderAndScripts)
{
    // Left column with a large gap inside; the right column ends early.
    const std::vector<Word> columns = {
        word("L1", 72, 100), word("L2", 72, 112),  word("L3", 72, 400),
        word("L4", 72, 412), word("R1", 300, 100), word("R2", 300, 112),
    };
    // H2O: the 2 lowered and smaller.
    const std::vector<Word> water = {word("H", 72, 100, 12, 8), word("2", 80.5, 103, 7, 4), word("O", 85, 100, 12, 8)};
    // A gap of 0.12 of the size: narrower than the blank's threshold, but
    // a word space where poppler's text output marks one.
    const std::vector<Word> narrow = {word("Kes", 72, 100, 10, 15), word("trane", 88.2, 100, 10, 25)};
    std::vector<Word> marked = narrow;
    marked[0].listIndex = 0;
    marked[0].spaceAfter = true;
    marked[1].listIndex = 1;
    // Words drawn over each other (a stamp over text): not one line.
    const std::vector<Word> stacked = {word("under", 72, 100, 10, 40), word("over", 80, 100, 10, 30)};

    struct Case
    {
        const char* name;
        std::vector<Word> words;
        void (*set)(LayoutSettings&);
        const char* expected;
    };
    const Case cases[] = {
        {"columns one after the other", columns, [](LayoutSettings&) {}, "L1/L2|L3/L4|R1/R2"},
        {"a short flow reach splits the left column", columns, [](LayoutSettings& s) { s.flowMaxDeltaY = 0.1; },
         "L1/L2|R1/R2|L3/L4"},
        {"subscript attached", water, [](LayoutSettings&) {}, "H2O"},
        {"subscript overlap required", water, [](LayoutSettings& s) { s.lineMinSubscriptOverlap = 0.99; }, "H O|2"},
        {"overlap allowed by the minimum delta", stacked, [](LayoutSettings& s) { s.lineMinDeltaX = -5; }, "underover"},
        {"overlap starts a new line", stacked, [](LayoutSettings&) {}, "under|over"},
        {"a narrow gap joins", narrow, [](LayoutSettings&) {}, "Kestrane"},
        {"a narrow gap is a blank at a lower minimum", narrow, [](LayoutSettings& s) { s.wordMinSpaceWidth = 0.1; },
         "Kes trane"},
        {"a narrow gap poppler marks as a word space", marked, [](LayoutSettings&) {}, "Kes trane"},
        {"a marked gap under the default minimum joins", marked,
         [](LayoutSettings& s) { s.wordDefMinSpaceWidth = 0.13; }, "Kestrane"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutSettings s;
        c.set(s);
        EXPECT_EQ(render(layoutPage(c.words, 792, s)), c.expected);
    }
}

TEST(PdfLayout, WordsAndValuesAPdfShouldNotHaveAreSurvived)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    std::vector<Word> words = {
        word("kept", 72, 100),
        {"nan", nan, 0, 10, 10, 10, ""},
        {"inf", 0, 0, inf, 10, 10, ""},
        {"huge", 1e300, 0, 1e300, 10, 10, ""},
        {"", 72, 200, 80, 210, 10, ""},
        {"reversed", 90, 0, 80, 10, 10, ""},
        {"zero size", 72, 300, 72, 300, 0, ""},
    };
    EXPECT_EQ(render(layoutPage(words, 792, LayoutSettings())), "kept|zero size");

    LayoutSettings odd;
    odd.dupMaxDeltaY = 1e300;
    odd.blkMaxSpacing = -1;
    odd.wordMaxSpaceWidth = -1;
    odd.flowMaxDeltaY = 0;
    EXPECT_EQ(render(layoutPage({word("a", 72, 100), word("b", 90, 100), word("a", 72, 100)}, 0, odd)), "a|b");
    EXPECT_TRUE(layoutPage({}, 792, LayoutSettings()).blocks.empty());
}

} // namespace

namespace {

// A page of many small labels scattered over the page (a chart): every
// word is read once, top down, and the layout stays quick.
TEST(PdfLayout, ScatteredLabelsAreReadTopDown)
{
    std::vector<Word> words;
    for (int i = 0; i < 3000; ++i)
        words.push_back(word("x", 10 + (i * 37) % 580, 20 + 0.25 * i, 6));
    const PageLayout page = layoutPage(words, 792, LayoutSettings());
    size_t count = 0;
    double lastTop = -1;
    bool topDown = true;
    for (const Block& b : page.blocks) {
        topDown = topDown && b.y0 >= lastTop;
        lastTop = b.y0;
        for (const Line& l : b.lines)
            count += l.words.size();
    }
    EXPECT_EQ(count, words.size());
    EXPECT_TRUE(topDown);
}

} // namespace

namespace {

// Lines of one column: "<name>1" ... "<name>n", each filling the column
// from x0 to x1, 12 points apart from base down.
std::vector<Word> column(const char* name, int n, double x0, double x1, double base)
{
    std::vector<Word> words;
    for (int i = 0; i < n; ++i) {
        std::string text(name);
        text += std::to_string(i + 1);
        words.push_back({text, x0, base + 12 * i - 8, x1, base + 12 * i + 2, 10, "Helvetica"});
    }
    return words;
}

// n lines of prose, three words "<name><i>a" .. "<name><i>c" from x0 to
// x1 half a size apart, 1.2 sizes from baseline to baseline from base down.
std::vector<Word> prose(const char* name, int n, double x0, double x1, double base, double fs = 10)
{
    std::vector<Word> words;
    const double width = (x1 - x0 - fs) / 3;
    for (int i = 0; i < n; ++i)
        for (int k = 0; k < 3; ++k) {
            std::string text(name);
            text += std::to_string(i + 1);
            text += static_cast<char>('a' + k);
            const double x = x0 + k * (width + 0.5 * fs);
            const double y = base + 1.2 * fs * i;
            words.push_back({text, x, y - 0.8 * fs, x + width, y + 0.2 * fs, fs, "Helvetica"});
        }
    return words;
}

std::vector<Word> joined(std::initializer_list<std::vector<Word>> parts)
{
    std::vector<Word> all;
    for (const std::vector<Word>& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// n justified lines of three words "<name><i>a" .. "<name><i>c" from x0
// to x1, 12 points apart from base down, the gaps between words 2.1 to
// 3.1 times the size; the widths change from line to line, so the gaps
// do not line up.
std::vector<Word> justified(const char* name, int n, double x0, double x1, double base)
{
    std::vector<Word> words;
    for (int i = 0; i < n; ++i) {
        std::string stem(name);
        stem.append(std::to_string(i + 1));
        const double y = base + 12 * i;
        const double middle = 22 + 4 * (i % 4);
        const double last = 32 + 3 * (i % 3);
        const double left = x0 + 35 + (x1 - x0 - 35 - last - middle) / 2;
        words.push_back({stem + "a", x0, y - 8, x0 + 35, y + 2, 10, "Helvetica"});
        words.push_back({stem + "b", left, y - 8, left + middle, y + 2, 10, "Helvetica"});
        words.push_back({stem + "c", x1 - last, y - 8, x1, y + 2, 10, "Helvetica"});
    }
    return words;
}

// The lines of a rendered column: "<name>1 ... /<name>2 ..." as justified
// sets them.
std::string justifiedText(const char* name, int n)
{
    std::string out;
    for (int i = 1; i <= n; ++i) {
        std::string stem(name);
        stem.append(std::to_string(i));
        if (i > 1)
            out.append("/");
        for (const char* end : {"a ", "b ", "c"})
            out.append(stem).append(end);
    }
    return out;
}

// Gutters are the gaps that line up down the page beside a column's edge,
// however narrow; the wide word gaps of justified lines, the blank after
// a list's marks and a table's short cells do not line up so. Columns are
// read left to right; text between two sections of columns after the
// upper columns, before the lower ones.
TEST(PdfLayout, GuttersLineUpDownThePage)
{
    const Word top{"Top", 72, 92, 110, 102, 10, "Helvetica"};
    const Word middle{"Middle", 72, 200, 120, 210, 10, "Helvetica"};
    std::vector<Word> list;
    for (int i = 0; i < 6; ++i) {
        const double y = 116 + 12 * i;
        std::string item("item");
        item.append(std::to_string(i + 1));
        std::string mark(std::to_string(i + 1));
        mark.append(".");
        list.push_back({mark, 72, y - 8, 80, y + 2, 10, "Helvetica"});
        list.push_back({item, 92, y - 8, 300, y + 2, 10, "Helvetica"});
    }
    struct Case
    {
        const char* name;
        std::vector<Word> words;
        std::string expected;
    };
    const Case cases[] = {
        {"three justified columns with word gaps wider than the gutters",
         joined({justified("A", 6, 72, 222, 116), justified("B", 6, 236, 386, 116), justified("C", 6, 400, 550, 116)}),
         justifiedText("A", 6) + "|" + justifiedText("B", 6) + "|" + justifiedText("C", 6)},
        {"two columns 0.75 of the size apart (0.3 cm at 11 points)",
         joined({column("L", 5, 72, 280, 116), column("R", 5, 287.5, 500, 116)}), "L1/L2/L3/L4/L5|R1/R2/R3/R4/R5"},
        {"a larger heading atop the right column, 0.75 of the text's size from the left one",
         joined({column("L", 6, 72, 280, 116),
                 {{"Methods", 287.5, 104.8, 340, 118.8, 14, "Helvetica"}},
                 column("R", 5, 287.5, 500, 140)}),
         "L1/L2/L3/L4/L5/L6|Methods|R1/R2/R3/R4/R5"},
        {"a heading between two sections of columns",
         joined({{top},
                 column("L", 5, 72, 280, 116),
                 column("R", 5, 300, 500, 116),
                 {middle},
                 column("M", 5, 72, 280, 224),
                 column("N", 5, 300, 500, 224)}),
         "Top|L1/L2/L3/L4/L5|R1/R2/R3/R4/R5|Middle|M1/M2/M3/M4/M5|N1/N2/N3/N4/N5"},
        {"a numbered list: the marks stay with their items", list,
         "1. item1/2. item2/3. item3/4. item4/5. item5/6. item6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(render(layoutPage(c.words, 842, LayoutSettings())), c.expected);
    }
}

// Page furniture and lines across the page on a page of two columns:
// each keeps its place in reading order and stays a block of its own.
TEST(PdfLayout, LinesAcrossColumnsAndPageFurnitureKeepTheirPlace)
{
    const Word heading{"Heading", 72, 92, 500, 102, 10, "Helvetica"};
    const Word across{"Across", 72, 152, 500, 162, 10, "Helvetica"};
    const Word header{"Header", 72, 40, 120, 50, 10, "Helvetica"};
    // A column's heading set larger, level between two lines of the
    // column beside it.
    const Word levelHeading{"Heading", 297, 95.6, 367, 108.6, 13, "Helvetica"};
    // Below the left column's last line (base 700 + 12 * 9), a little
    // farther than its line pitch: LibreOffice's footer under a full
    // column.
    const Word footer{"Page 1", 72, 820, 110, 830, 10, "Helvetica"};
    struct Case
    {
        const char* name;
        std::vector<Word> words;
        const char* expected;
    };
    const Case cases[] = {
        {"a heading above two columns",
         joined({{heading}, column("L", 3, 72, 280, 116), column("R", 3, 310, 500, 116)}), "Heading|L1/L2/L3|R1/R2/R3"},
        {"a line across two columns below them",
         joined({column("L", 3, 72, 280, 116), column("R", 3, 310, 500, 116), {across}}), "L1/L2/L3|R1/R2/R3|Across"},
        {"a footer under the longer left column",
         joined({column("L", 10, 72, 280, 700), column("R", 3, 310, 500, 700), {footer}}),
         "L1/L2/L3/L4/L5/L6/L7/L8/L9/L10|R1/R2/R3|Page 1"},
        {"a header above the longer right column",
         joined({{header}, column("L", 3, 72, 280, 70), column("R", 10, 310, 500, 62)}),
         "Header|L1/L2/L3|R1/R2/R3/R4/R5/R6/R7/R8/R9/R10"},
        {"two columns a little more than a word space apart",
         joined({column("L", 5, 72, 280, 116), column("R", 5, 293, 500, 116)}), "L1/L2/L3/L4/L5|R1/R2/R3/R4/R5"},
        {"a table's short cells as far apart stay rows",
         joined({column("a", 5, 72, 112, 116), column("b", 5, 125, 165, 116)}), "a1 b1/a2 b2/a3 b3/a4 b4/a5 b5"},
        {"one column: the last line stays with its block", column("L", 10, 72, 280, 724),
         "L1/L2/L3/L4/L5/L6/L7/L8/L9/L10"},
        {"a heading level with the other column's lines takes none of their words",
         joined({prose("L", 5, 72, 280, 100), {levelHeading}, prose("R", 4, 297, 500, 124)}),
         "L1a L1b L1c/L2a L2b L2c/L3a L3b L3c/L4a L4b L4c/L5a L5b L5c|Heading|R1a R1b R1c/R2a R2b R2c/R3a R3b "
         "R3c/R4a R4b R4c"},
        {"a footnote below the rule under the left column is a block of its own",
         joined({prose("L", 10, 72, 280, 600), prose("R", 8, 310, 500, 600), prose("N", 2, 72, 280, 730, 8)}),
         "L1a L1b L1c/L2a L2b L2c/L3a L3b L3c/L4a L4b L4c/L5a L5b L5c/L6a L6b L6c/L7a L7b L7c/L8a L8b L8c/L9a L9b "
         "L9c/L10a L10b L10c|R1a R1b R1c/R2a R2b R2c/R3a R3b R3c/R4a R4b R4c/R5a R5b R5c/R6a R6b R6c/R7a R7b R7c/R8a "
         "R8b R8c|N1a N1b N1c/N2a N2b N2c"},
        // A note the right column reaches down beside is no footer: it is
        // read after the column above it, before the next column.
        {"a notice under the left column, set apart by less than its size, beside a longer right column",
         joined({prose("L", 10, 72, 280, 600), prose("R", 12, 310, 500, 600), prose("N", 2, 72, 280, 724, 8)}),
         "L1a L1b L1c/L2a L2b L2c/L3a L3b L3c/L4a L4b L4c/L5a L5b L5c/L6a L6b L6c/L7a L7b L7c/L8a L8b L8c/L9a L9b "
         "L9c/L10a L10b L10c|N1a N1b N1c/N2a N2b N2c|R1a R1b R1c/R2a R2b R2c/R3a R3b R3c/R4a R4b R4c/R5a R5b "
         "R5c/R6a R6b R6c/R7a R7b R7c/R8a R8b R8c/R9a R9b R9c/R10a R10b R10c/R11a R11b R11c/R12a R12b R12c"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(render(layoutPage(c.words, 842, LayoutSettings())), c.expected);
    }
}

} // namespace
