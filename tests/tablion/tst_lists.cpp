// Sheet lists, range lists and per-sheet output names.
#include "biffbuilder.h"

#include "errors.h"
#include "reader/lists.h"
#include "reader/workbook.h"

#include <gtest/gtest.h>

using namespace tablion;

namespace {

// Checks how text specs for sheets and ranges become lists, and how output names are built from a
// path and a sheet mark. workbookOf makes an in-memory workbook whose sheets carry the given
// names, because sheet specs are resolved against a real workbook. The sheets and ranges helpers
// flatten the parsed list, or the code of a thrown convert_exception, into one string, so a table
// row can expect a result or a refusal in the same way.
std::unique_ptr<Workbook> workbookOf(const std::vector<std::string>& names)
{
    std::vector<biffbuild::Sheet> sheets;
    for (const std::string& n : names)
        sheets.push_back({n, 0, {}, false});
    auto wb = std::make_unique<Workbook>();
    wb->openStream(biffbuild::buildStream(sheets));
    return wb;
}

// Writes an entry as its number, a colon and its name, then a space; an entry without a name shows
// the number alone, as in "7 ".
std::string sheets(const std::string& spec, const Workbook& wb)
{
    try {
        std::string out;
        for (const SheetEntry& e : parseSheetList(spec, wb))
            out += std::to_string(e.number) + (e.name.empty() ? "" : ":" + e.name) + " ";
        return out;
    } catch (const convert_exception& e) {
        return "error " + std::to_string(e.code());
    }
}

std::string ranges(const std::string& spec)
{
    try {
        std::string out;
        for (const CellRange& r : parseRangeList(spec)) {
            // Appended piece by piece: GCC 12 misreads the sum as an overlap.
            out += '{';
            for (int v : {r.firstColumn, r.firstRow, r.lastColumn, r.lastRow})
                out += std::to_string(v) + ',';
            // The loop leaves a comma after the last number, so "{1,1,2,5," becomes "{1,1,2,5}" by
            // overwriting it.
            out.back() = '}';
        }
        return out;
    } catch (const convert_exception& e) {
        return "error " + std::to_string(e.code());
    }
}

} // namespace

TEST(Lists, SheetLists)
{
    // The fifth sheet is named like a number on purpose: the spec "2005" is taken as a sheet
    // number and yields an entry without a name, not sheet 5.
    const auto wb = workbookOf({"First", "Q1", "Q2", "Last", "2005"});
    struct Case
    {
        const char* spec;
        const char* result;
    };
    // A huge upper bound stops one past the last sheet, so five sheets give entries 1 to 6. A star
    // adds the five sheets even after an earlier 1, but the 1 after a star adds nothing.
    const Case cases[] = {
        {"1,3", "1:First 3:Q2 "},
        {"2-4", "2:Q1 3:Q2 4:Last "},
        {"4-2", ""},
        {" 2 , 3 ", "2:Q1 3:Q2 "},
        {"*", "1:First 2:Q1 3:Q2 4:Last 5:2005 "},
        {"1,*", "1:First 1:First 2:Q1 3:Q2 4:Last 5:2005 "},
        {"*,1", "1:First 2:Q1 3:Q2 4:Last 5:2005 "},
        {"Q1-Q2", "2:Q1 3:Q2 "},
        {"First-Last", "1:First 2:Q1 3:Q2 4:Last "},
        {"2005", "2005 "},
        {"first", "error -4"},
        {"First ", "error -4"},
        {"7", "7 "},
        {"---", ""},
        {"-3", "3:Q2 "},
        {"3-", "3:Q2 "},
        {",,", ""},
        {"1-2000000000", "1:First 2:Q1 3:Q2 4:Last 5:2005 6 "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(sheets(c.spec, *wb), c.result) << c.spec;
}

TEST(Lists, RangeTexts)
{
    struct Case
    {
        const char* spec;
        const char* result;
    };
    // Numbers count from 1 and 0 marks a side the text leaves open, so "3:7" has rows but no
    // columns. Letters count in base 26: AB is 1 * 26 + 2 = 28.
    const Case cases[] = {
        {"A1:B5", "{1,1,2,5}"},
        {"B2", "{2,2,0,0}"},
        {"3:7", "{0,3,0,7}"},
        {"A:C", "{1,0,3,0}"},
        {"C3:IV65536", "{3,3,256,65536}"},
        {"AA1:B5", "error -15"},
        {"A1:AB5", "{1,1,28,5}"},
        {"A0", "error -15"},
        {"A", "{1,0,0,0}"},
        {"A:B", "{1,0,2,0}"},
        {"A1:B0", "error -15"},
        {"A:B5", "{1,0,2,5}"},
        {"A1:B2, C3:D4", "{1,1,2,2}{3,3,4,4}"},
        {",,A1:B2,", "{1,1,2,2}"},
        {"   ", "error -15"},
        {"a1:b2", "{1,1,2,2}"},
        {"A1:ABC5", "error -15"},
        {"01", "{0,1,0,0}"},
        {"?1", "error -15"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ranges(c.spec), c.result) << c.spec;
    // An empty spec means no ranges, while the blank one in the table is an error.
    EXPECT_EQ(ranges(""), "");
}

TEST(Lists, OutputNamesStayInTheirFolder)
{
    EXPECT_EQ(pathName("/out/book.csv"), "book");
    EXPECT_EQ(pathWithName("/out/book.csv", "book-2"), "/out/book-2.csv");
    EXPECT_EQ(pathWithName("report", "report-Sheet1"), "report-Sheet1");
    // The dot belongs to the folder, so the name has no extension to carry over.
    EXPECT_EQ(pathWithName("/out.d/book", "x"), "/out.d/x");
    // Separators become underscores but dots stay, which keeps the mark a single path component.
    // Marks that are just "." or ".." are refused, as they would name a folder.
    std::string mark;
    ASSERT_TRUE(safeFileMark("../../etc/x", mark));
    EXPECT_EQ(mark, ".._.._etc_x");
    ASSERT_TRUE(safeFileMark("a\\b", mark));
    EXPECT_EQ(mark, "a_b");
    EXPECT_FALSE(safeFileMark("..", mark));
    EXPECT_FALSE(safeFileMark(".", mark));
}
