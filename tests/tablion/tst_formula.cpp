// Formula tokens to formula text, in the BIFF8 and BIFF5 layouts, and
// formula export of shared formulas and 3-D references.
#include "biffbuilder.h"

#include "reader/formula.h"
#include "reader/workbook.h"

#include <gtest/gtest.h>

using namespace tablion;
using biffbuild::Bytes;

namespace {

std::string render(const Bytes& tokens, bool biff8 = true, int row = 0, int col = 0, bool* ok = nullptr)
{
    static const std::vector<std::string> names = {"Rate", "Total"};
    static const std::vector<std::string> sheets = {"One", "Hidden", "Two words"};
    static const std::vector<std::string> extern8 = {"One", "Hidden", "'Two words'"};
    FormulaContext ctx;
    ctx.biff8 = biff8;
    ctx.row = row;
    ctx.column = col;
    ctx.names = &names;
    ctx.allSheets = &sheets;
    ctx.externSheets = &extern8;
    std::string text;
    const bool complete = renderFormula(tokens.data(), tokens.size(), ctx, text);
    if (ok)
        *ok = complete;
    return text;
}

} // namespace

TEST(Formula, TokensOfEveryClass)
{
    struct Case
    {
        Bytes tokens;
        const char* biff8;
    };
    const std::vector<Case> cases = {
        {{0x24, 0, 0, 0, 0xC0, 0x1E, 1, 0, 0x03}, "A1+1"},                         // ref, int, add
        {{0x44, 0, 0, 0, 0xC0, 0x44, 0, 0, 1, 0xC0, 0x42, 2, 4, 0}, "SUM(A1,B1)"}, // funcvar
        {{0x44, 0,    0, 0, 0xC0, 0x1E, 0, 0,    0x0D, 0x19, 0x02, 8,    0, 0x1E, 1, 0,
          0x19, 0x08, 4, 0, 0x1E, 2,    0, 0x19, 0x08, 3,    0,    0x42, 3, 1,    0},
         "IF(A1>0,1,2)"},                                                  // attr IF / goto
        {{0x23, 1, 0, 0, 0, 0x1E, 2, 0, 0x05}, "Rate*2"},                  // name
        {{0x3A, 1, 0, 4, 0, 2, 0xC0}, "Hidden!C5"},                        // 3-D after a hidden sheet
        {{0x3B, 2, 0, 0, 0, 1, 0, 0, 0xC0, 1, 0xC0}, "'Two words'!A1:B2"}, // 3-D area
        {{0x24, 0xFF, 0xFF, 0xFF, 0x00}, "$IV$65536"},                     // absolute, last cell
        {{0x25, 0, 0, 9, 0, 0, 0x80, 2, 0x40}, "$A1:C$10"},                // mixed area
        {{0x1F, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F, 0x14, 0x13}, "-1.5%"},       // num, percent, uminus
        {{0x17, 3, 0, 'a', '"', 'b', 0x17, 1, 1, 0xAC, 0x20, 0x08}, "\"a\"\"b\"&\"\u20ac\""}, // strings, concatenation
        {{0x1D, 1, 0x1C, 0x07, 0x10}, "TRUE,#DIV/0!"},                                        // bool, err, union
        {{0x24, 0, 0, 0, 0xC0, 0x15, 0x19, 0x10, 0, 0}, "SUM((A1))"},                         // paren, attr SUM
        {{0x1E, 1, 0, 0x22, 1, 0x10, 0}, "COS(1)"},                                           // funcvar, one argument
        {{0x1E, 1, 0, 0x21, 0x18, 0}, "ABS(1)"},                                              // func, fixed count
        {{0x16, 0x1E, 1, 0, 0x22, 2, 0xFF, 0}, "(1)"}, // missing arg, user function
        {{0x2A, 0, 0, 0, 0, 0x2B, 0, 0, 0, 0, 0, 0, 0, 0, 0x11}, "#REF!:#REF!"},
    };
    for (const Case& c : cases) {
        bool ok = false;
        EXPECT_EQ(render(c.tokens, true, 0, 0, &ok), c.biff8);
        EXPECT_TRUE(ok) << c.biff8;
    }
}

TEST(Formula, Biff5LayoutsAndRelativeTokens)
{
    // BIFF5: relative flags in the row word, 8-bit column.
    EXPECT_EQ(render({0x24, 0, 0xC0, 0, 0x1E, 1, 0, 0x03}, false), "A1+1");
    EXPECT_EQ(render({0x25, 0, 0x80, 4, 0x80, 0, 1}, false), "$A1:$B5");
    EXPECT_EQ(render({0x23, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false), "Total");
    EXPECT_EQ(render({0x3A, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0xC0, 2}, false), "Hidden!C1");
    EXPECT_EQ(render({0x17, 2, 'h', 'i'}, false), "\"hi\"");
    // Shared-formula tokens are relative to the cell: one row up and one
    // column left of D10 is C9.
    EXPECT_EQ(render({0x2C, 0xFF, 0xFF, 0xFF, 0xC0}, true, 9, 3), "C9");
    EXPECT_EQ(render({0x2D, 0, 0, 1, 0, 0, 0xC0, 1, 0xC0}, true, 4, 2), "C5:D6");
}

TEST(Formula, DamagedStreamsKeepWhatWasRendered)
{
    struct Case
    {
        Bytes tokens;
        const char* text;
    };
    const std::vector<Case> cases = {
        {{0x1E, 1, 0, 0x24, 0}, "1"},                             // a cut operand
        {{0x1E, 1, 0, 0xFF}, "1"},                                // an unknown token
        {{0x03}, "+"},                                            // an operator without operands
        {{0x22, 30, 4, 0}, "SUM(,,,,,,,,,,,,,,,,,,,,,,,,,,,,,)"}, // more arguments than the stack
        {{0x21, 4, 0}, ""},                                       // a fixed-argument token for a variable function
        {{0x19, 0x04, 0xFF, 0x7F}, ""},                           // a jump table past the end
        {{}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(render(c.tokens), c.text);
}

TEST(Formula, SharedFormulasRenderForEveryCell)
{
    using namespace biffbuild;
    auto body = [](Stream& s) {
        s.number(0, 0, 1);
        s.number(1, 0, 2);
        for (int row = 0; row < 2; ++row) {
            Bytes f;
            s.cellHeader(f, row, 1, 15);
            putF64(f, 0);
            put16(f, 0x0008);
            put32(f, 0);
            put16(f, 5);
            f.insert(f.end(), {0x01, 0, 0, 1, 0}); // exp: the formula of B1
            s.rec(0x0006, f);
            if (row == 0) {
                Bytes sh;
                put16(sh, 0);
                put16(sh, 1);
                sh.push_back(1);
                sh.push_back(1);
                put16(sh, 0);
                put16(sh, 8);
                sh.insert(sh.end(), {0x2C, 0, 0, 0xFF, 0xC0, 0x1E, 2, 0}); // RefN one column left
                sh.push_back(0x05);
                sh[8] = 9;
                s.rec(0x04BC, sh);
            }
        }
    };
    Workbook wb;
    wb.openStream(buildStream({{"S", 0, body}}));
    Worksheet& sheet = *wb.sheets[0];
    sheet.exportType = 1;
    EXPECT_EQ(wb.cellText(sheet, sheet.rows.at(0).find(1)), "=A1*2");
    EXPECT_EQ(wb.cellText(sheet, sheet.rows.at(1).find(1)), "=A2*2");
    EXPECT_EQ(wb.cellText(sheet, sheet.rows.at(1).find(0)), "2"); // data always
    wb.exportDataAlways = false;
    EXPECT_EQ(wb.cellText(sheet, sheet.rows.at(1).find(0)), "");
    sheet.exportType = 0;
    EXPECT_EQ(wb.cellText(sheet, sheet.rows.at(1).find(1)), "0");
}
