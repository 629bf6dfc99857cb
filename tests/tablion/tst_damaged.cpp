// Workbooks damaged in ways the mutation runs found: each keeps the cells
// that are sound and does not let a broken record reach past itself.
#include "biffbuilder.h"
#include "sheetdump.h"

#include "errors.h"
#include "reader/workbook.h"

#include <gtest/gtest.h>

using namespace tablion;
using namespace biffbuild;

namespace {

// A FORMULA record of (row, col) whose tokens are one integer; a string
// result when asked, whose STRING record the caller writes or leaves out.
void formula(Stream& s, int row, int col, bool stringResult, std::uint16_t value = 7)
{
    Bytes f;
    s.cellHeader(f, row, col, 15);
    if (stringResult)
        f.insert(f.end(), {0, 0, 0, 0, 0, 0, 0xFF, 0xFF});
    else
        putF64(f, value);
    put16(f, 0);
    put32(f, 0);
    put16(f, 3);
    f.push_back(0x1E); // tInt
    put16(f, value);
    s.rec(0x0006, f);
}

} // namespace

TEST(Damaged, FormulaWithoutItsStringRecordKeepsTheCellsAfterIt)
{
    // The string result's STRING record is missing: the search for it stops
    // at the next cell, which the sheet keeps, in both walks. A STRING after
    // a SHRFMLA still belongs to its formula.
    auto body = [](Stream& s) {
        const std::uint32_t r0 = s.pos();
        s.row(0);
        s.row(1);
        formula(s, 0, 0, true);
        s.number(0, 1, 1.5);
        s.label8(1, 0, "kept");
        formula(s, 1, 1, true);
        s.rec(0x04BC, Bytes(10, 0));
        Bytes str;
        putStr8(str, "text result");
        s.rec(0x0207, str);
        s.number(1, 2, 3);
        s.dbcell(r0);
    };
    const std::vector<std::string> expected = {"0:0=|1=1.5|", "1:0=kept|1=text result|2=3|"};
    for (bool withIndex : {false, true}) {
        Workbook wb;
        wb.openStream(buildStream({{"S", 0, body, withIndex}, {"T", 0, [](Stream& s) { s.number(0, 0, 9); }}}));
        ASSERT_EQ(wb.sheets.size(), 2u);
        EXPECT_EQ(dump(wb, *wb.sheets[0]), expected) << withIndex;
        EXPECT_EQ(dump(wb, *wb.sheets[1]), std::vector<std::string>{"0:0=9|"}) << withIndex;
        Worksheet& sheet = *wb.sheets[0];
        sheet.exportType = 1;
        EXPECT_EQ(wb.cellText(sheet, sheet.rows.at(0).find(0)), "=7");
    }
}

TEST(Damaged, CellsBeyondTheLastColumnAreLeftOut)
{
    // A sheet has columns 0 to 255. A cell record naming a column beyond
    // them does not widen the sheet, and a formula there does not land on
    // the cell whose column it matches in its low byte.
    Workbook wb;
    wb.openStream(buildStream({{"S", 0, [](Stream& s) {
                                    s.number(0, 0, 1);
                                    s.number(0, 1, 2);
                                    s.number(0, 32767, 3);
                                    s.label8(0, 256, "far");
                                    formula(s, 0, 257, false, 99);
                                    // MULRK over columns 254..257: only 254 and 255 are cells.
                                    Bytes m;
                                    put16(m, 1);
                                    put16(m, 254);
                                    for (int i = 0; i < 4; ++i) {
                                        put16(m, 15);
                                        put32(m, (std::uint32_t(10 + i) << 2) | 2);
                                    }
                                    put16(m, 257);
                                    s.rec(0x00BD, m);
                                }}}));
    Worksheet& sheet = *wb.sheets[0];
    EXPECT_EQ(dump(wb, sheet), (std::vector<std::string>{"0:0=1|1=2|", "1:254=10|255=11|"}));
    EXPECT_EQ(sheet.maxLastColumn(), 255);
    sheet.exportType = 1;
    EXPECT_EQ(wb.cellText(sheet, sheet.rows.at(0).find(1)), "2");
}

namespace {

// The stream offsets of the records of one type.
std::vector<std::size_t> recordsOf(const Bytes& stream, std::uint16_t type)
{
    std::vector<std::size_t> out;
    for (std::size_t at = 0; at + 4 <= stream.size();) {
        const std::uint16_t t = std::uint16_t(stream[at] | (stream[at + 1] << 8));
        const std::size_t n = std::size_t(stream[at + 2] | (stream[at + 3] << 8));
        if (t == type)
            out.push_back(at);
        at += 4 + n;
    }
    return out;
}

} // namespace

TEST(Damaged, EachSheetReadsOnlyItsOwnRecords)
{
    auto cells = [](double v) {
        return [v](Stream& s) {
            const std::uint32_t r0 = s.pos();
            s.row(0);
            s.row(1);
            s.number(0, 0, v);
            s.number(1, 0, v + 1);
            s.dbcell(r0);
        };
    };
    for (bool withIndex : {false, true}) {
        // Three sheets that all name the first sheet's BOF: the first reads
        // it, the others stay empty instead of reading it again.
        Bytes shared =
            buildStream({{"A", 0, cells(1), withIndex}, {"B", 0, cells(5), withIndex}, {"C", 0, cells(7), withIndex}});
        const std::vector<std::size_t> bound = recordsOf(shared, 0x0085);
        ASSERT_EQ(bound.size(), 3u);
        for (std::size_t k = 1; k < 3; ++k)
            set32(shared, bound[k] + 4, get32(shared, bound[0] + 4));
        Workbook wb;
        wb.openStream(shared);
        ASSERT_EQ(wb.sheets.size(), 3u);
        EXPECT_EQ(dump(wb, *wb.sheets[0]), (std::vector<std::string>{"0:0=1|", "1:0=2|"})) << withIndex;
        EXPECT_TRUE(wb.sheets[1]->rows.empty());
        EXPECT_TRUE(wb.sheets[2]->rows.empty());

        // A sheet whose EOF record is missing ends where the next sheet
        // begins and does not take over that sheet's cells.
        Bytes cut = buildStream({{"A", 0, cells(1), withIndex}, {"B", 0, cells(5), withIndex}});
        const std::vector<std::size_t> sheetsAt = recordsOf(cut, 0x0085);
        const std::uint32_t bofB = get32(cut, sheetsAt[1] + 4);
        const std::size_t eofA = bofB - 4;
        ASSERT_EQ(cut[eofA], 0x0A);
        cut[eofA] = 0x99; // a record type the reader does not know
        Workbook wb2;
        wb2.openStream(cut);
        ASSERT_EQ(wb2.sheets.size(), 2u);
        EXPECT_EQ(dump(wb2, *wb2.sheets[0]), (std::vector<std::string>{"0:0=1|", "1:0=2|"})) << withIndex;
        EXPECT_EQ(dump(wb2, *wb2.sheets[1]), (std::vector<std::string>{"0:0=5|", "1:0=6|"})) << withIndex;
    }
}

TEST(Damaged, SheetsThatCannotBeFoundAreAnErrorNotEmptySheets)
{
    // Two sheets of two blocks each; the second sheet is damaged one way per
    // case. Before, each read as a workbook with an empty (or half) sheet.
    auto blocks = [](Stream& s) {
        for (int r = 0; r < 2; ++r) {
            const std::uint32_t at = s.pos();
            s.row(r);
            s.number(r, 0, r + 1);
            s.dbcell(at);
        }
    };
    const Bytes sound = buildStream({{"A", 0, blocks, true}, {"B", 0, blocks, true}});
    const std::vector<std::size_t> bound = recordsOf(sound, 0x0085);
    ASSERT_EQ(bound.size(), 2u);
    const std::uint32_t bofB = get32(sound, bound[1] + 4);
    const std::size_t indexB = bofB + 20; // after the BIFF8 BOF
    ASSERT_EQ(sound[indexB], 0x0B);
    const std::size_t firstDbCell = indexB + 4 + 16;
    struct Case
    {
        const char* name;
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"offset past the stream", [&](Bytes& b) { set32(b, bound[1] + 4, std::uint32_t(b.size() + 100)); }},
        {"offset at the workbook's own BOF", [&](Bytes& b) { set32(b, bound[1] + 4, 0); }},
        {"offset at the sheet's own record", [&](Bytes& b) { set32(b, bound[1] + 4, std::uint32_t(bound[1])); }},
        {"blocks listed backwards",
         [&](Bytes& b) {
             const std::uint32_t first = get32(b, firstDbCell);
             set32(b, firstDbCell, get32(b, firstDbCell + 4));
             set32(b, firstDbCell + 4, first);
         }},
        {"a block listed twice", [&](Bytes& b) { set32(b, firstDbCell + 4, get32(b, firstDbCell)); }},
    };
    {
        Workbook wb;
        wb.openStream(sound);
        ASSERT_EQ(wb.sheets.size(), 2u);
        EXPECT_EQ(dump(wb, *wb.sheets[1]), (std::vector<std::string>{"0:0=1|", "1:0=2|"}));
    }
    for (const Case& c : cases) {
        Bytes damaged = sound;
        c.damage(damaged);
        Workbook wb;
        EXPECT_THROW(wb.openStream(damaged), biff_exception) << c.name;
    }
}

TEST(Damaged, AnIndexThatLeadsNowhereIsPassedOverAndEveryRowRead)
{
    // The INDEX of the second sheet is damaged one way per case; its rows are
    // all still in the stream. Before, each read as an empty sheet, and a
    // comparison with the sound workbook showed every row deleted.
    auto blocks = [](Stream& s) {
        for (int r = 0; r < 2; ++r) {
            const std::uint32_t at = s.pos();
            s.row(r);
            s.number(r, 0, r + 1);
            s.label8(r, 1, "t");
            s.dbcell(at);
        }
    };
    const Bytes sound = buildStream({{"A", 0, blocks, true}, {"B", 0, blocks, true}});
    const std::vector<std::size_t> bound = recordsOf(sound, 0x0085);
    ASSERT_EQ(bound.size(), 2u);
    const std::uint32_t bofB = get32(sound, bound[1] + 4);
    const std::size_t indexB = bofB + 20; // after the BIFF8 BOF
    ASSERT_EQ(sound[indexB], 0x0B);
    const std::size_t entries = indexB + 4 + 16;
    const std::uint32_t dbcell1 = get32(sound, entries);
    const std::uint32_t dbcell2 = get32(sound, entries + 4);
    ASSERT_EQ(sound[dbcell1], 0xD7);
    struct Case
    {
        const char* name;
        std::function<void(Bytes&)> damage;
    } cases[] = {
        {"no block anywhere (0xFFFFFFFF)",
         [&](Bytes& b) {
             set32(b, entries, 0xFFFFFFFF);
             set32(b, entries + 4, 0xFFFFFFFF);
         }},
        {"blocks at the INDEX itself",
         [&](Bytes& b) {
             set32(b, entries, std::uint32_t(indexB));
             set32(b, entries + 4, std::uint32_t(indexB));
         }},
        {"the second block at the INDEX", [&](Bytes& b) { set32(b, entries + 4, std::uint32_t(indexB)); }},
        {"a back offset of 0", [&](Bytes& b) { set32(b, dbcell2 + 4, 0); }},
        {"a back offset past the stream's start", [&](Bytes& b) { set32(b, dbcell1 + 4, dbcell1 + 1); }},
        {"a back offset into the workbook's records", [&](Bytes& b) { set32(b, dbcell1 + 4, dbcell1 - 8); }},
        {"a back offset 2 short, inside the first ROW",
         [&](Bytes& b) { set32(b, dbcell1 + 4, get32(b, dbcell1 + 4) - 2); }},
    };
    const std::vector<std::string> whole = {"0:0=1|1=t|", "1:0=2|1=t|"};
    for (const Case& c : cases) {
        Bytes damaged = sound;
        c.damage(damaged);
        Workbook wb;
        ASSERT_NO_THROW(wb.openStream(damaged)) << c.name;
        ASSERT_EQ(wb.sheets.size(), 2u) << c.name;
        EXPECT_EQ(dump(wb, *wb.sheets[0]), whole) << c.name;
        EXPECT_EQ(dump(wb, *wb.sheets[1]), whole) << c.name;
    }
}
