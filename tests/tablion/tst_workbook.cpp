// Workbooks built record by record: globals, every cell record, both sheet
// walks, and the refusals.
#include "biffbuilder.h"
#include "scratch.h"
#include "sheetdump.h"

#include "errors.h"
#include "reader/biff.h"
#include "reader/workbook.h"

#include "platform/storage/propertyset.h"

#include <gtest/gtest.h>

using namespace tablion;
using namespace biffbuild;

namespace {

// Parses a bare workbook stream, with no compound file around it; the file path is covered by the
// test that calls Workbook::open. Whatever openStream throws passes through to the caller, which
// the damaged INDEX case relies on. Tests that inspect the workbook after a refusal can't use this
// helper, since the object is lost with the exception.
std::unique_ptr<Workbook> read(const Bytes& stream)
{
    auto wb = std::make_unique<Workbook>();
    wb->openStream(stream);
    return wb;
}

// Fills rows 0 to 2 of one sheet. CellRecordsOfEveryKind spells out the dump of these rows, so a
// cell added or moved here must be changed there too.
void everyCellKind(Stream& s)
{
    s.number(0, 0, 1.5);
    // An RK value keeps two flags in its low bits: bit 1 says integer, bit 0 says divide by 100.
    // Here (42 << 2) | 2 is 170, and shifting it right by two gives 42, undivided.
    s.rk(0, 1, (42u << 2) | 2);
    s.label8(0, 2, "caf\xe9");
    s.boolErr(0, 3, 1, 0);
    // The last argument tells the two kinds apart: with 0 the value is a boolean, with 1 it is an
    // error code, so 0x07 reads as #DIV/0!.
    s.boolErr(0, 4, 0x07, 1);
    s.blank(0, 5);
    // MULRK over columns 1..3 of row 1, MULBLANK over 5..6.
    Bytes m;
    put16(m, 1);
    put16(m, 1);
    for (int i = 0; i < 3; ++i) {
        put16(m, 15);
        put32(m, (std::uint32_t(10 + i) << 2) | 2);
    }
    // The last column follows the cells, so a reader must take it from the end of the record. The
    // body is 4 + 3 * 6 + 2 = 24 bytes, which leaves three cells for columns 1 to 3.
    put16(m, 3);
    s.rec(0x00BD, m);
    Bytes mb;
    put16(mb, 1);
    put16(mb, 5);
    put16(mb, 15);
    put16(mb, 15);
    put16(mb, 6);
    s.rec(0x00BE, mb);
    // A formula with a string result, its STRING record after a SHRFMLA.
    Bytes f;
    s.cellHeader(f, 2, 0, 15);
    // The eight bytes of the result. 0xFFFF in the last two says it is not a number, and 0 in the
    // first says it is a string whose text comes in a later STRING record.
    f.insert(f.end(), {0, 0, 0, 0, 0, 0, 0xFF, 0xFF});
    put16(f, 0);
    put32(f, 0);
    put16(f, 0);
    s.rec(0x0006, f);
    // Stands between the formula and its text: the reader has to keep the cell at row 2, column 0
    // waiting across this record, or "from formula" would be lost.
    s.rec(0x04BC, Bytes(10, 0));
    Bytes str;
    putStr8(str, "from formula");
    s.rec(0x0207, str);
    // A formula with a number result.
    Bytes g;
    s.cellHeader(g, 2, 1, 15);
    // The same eight bytes as a plain double. 7.25 has 0x401D as its top 16 bits, not 0xFFFF, so
    // no STRING record is expected.
    putF64(g, 7.25);
    put16(g, 0);
    put32(g, 0);
    put16(g, 0);
    s.rec(0x0006, g);
}

} // namespace

TEST(Workbook, CellRecordsOfEveryKind)
{
    const auto wb = read(buildStream({{"One", 0, everyCellKind}}));
    ASSERT_EQ(wb->sheets.size(), 1u);
    EXPECT_EQ(wb->versionText, "Microsoft Excel 97 or high");
    const std::vector<std::string> expected = {"0:0=1.5|1=42|2=caf\u00e9|3=True|4=#DIV/0!|5=|",
                                               "1:1=10|2=11|3=12|5=|6=|", "2:0=from formula|1=7.25|"};
    EXPECT_EQ(dump(*wb, *wb->sheets[0]), expected);
}

TEST(Workbook, IndexWalkAndRecordWalkGiveTheSameRows)
{
    // Two row blocks, each closed by a DBCELL that is given the position where its first ROW
    // record starts. That position has to be taken before the rows are written. The jump from row
    // 1 to row 40 checks that neither walk makes up rows in between.
    auto body = [](Stream& s) {
        const std::uint32_t r0 = s.pos();
        s.row(0);
        s.row(1);
        s.number(0, 0, 1);
        s.label8(1, 1, "b");
        s.dbcell(r0);
        const std::uint32_t r1 = s.pos();
        s.row(40);
        s.number(40, 2, 3);
        s.dbcell(r1);
    };
    // The last field of the sheet entry asks for an INDEX record; the cells are the same in both
    // streams.
    const auto indexed = read(buildStream({{"S", 0, body, true}}));
    const auto walked = read(buildStream({{"S", 0, body, false}}));
    const std::vector<std::string> expected = {"0:0=1|", "1:1=b|", "40:2=3|"};
    EXPECT_EQ(dump(*indexed, *indexed->sheets[0]), expected);
    EXPECT_EQ(dump(*walked, *walked->sheets[0]), expected);
    // The INDEX walk keeps rows that only a ROW record names.
    const auto rowOnly = read(buildStream({{"S", 0,
                                            [](Stream& s) {
                                                const std::uint32_t r0 = s.pos();
                                                s.row(0);
                                                s.row(1);
                                                s.number(1, 0, 5);
                                                s.dbcell(r0);
                                            },
                                            true}}));
    EXPECT_EQ(dump(*rowOnly, *rowOnly->sheets[0]), (std::vector<std::string>{"0:", "1:0=5|"}));
    // A crafted INDEX whose blocks overlap: the stream is not walked over
    // and over, and the cell that only an overlapping block holds is not
    // dropped in silence: the workbook is damaged.
    EXPECT_THROW(read(buildStream({{"S", 0,
                                    [](Stream& s) {
                                        const std::uint32_t r0 = s.pos();
                                        s.row(0);
                                        s.number(0, 0, 1);
                                        s.dbcell(r0);
                                        // Written after the first DBCELL has closed its block, so
                                        // this cell lies only in the ranges of the later ones,
                                        // which start again at r0.
                                        s.number(1, 0, 2);
                                        for (int i = 0; i < 1000; ++i)
                                            s.dbcell(r0); // each reaching back to the first block
                                    },
                                    true}})),
                 biff_exception);
}

TEST(Workbook, HiddenSheetsAreLeftOutAndKeepTheirColumnWidths)
{
    // Makes a sheet body that sets one width for columns 0 and 1 and writes the same number into a
    // cell, so a sheet's width and content can be matched.
    auto colinfo = [](int width) {
        return [width](Stream& s) {
            Bytes b;
            put16(b, 0);
            put16(b, 1);
            // Widths are stored in 1/256 of a character: 7 becomes 1792, which columnWidth reports
            // as 1792 / 256 + 1 = 8.
            put16(b, std::uint16_t(width * 256));
            put16(b, 15);
            put16(b, 0);
            put16(b, 0);
            s.rec(0x007D, b);
            s.number(0, 0, width);
        };
    };
    // The hidden sheet stands in the middle on purpose. B is third in the file but second in
    // wb->sheets, so widths looked up by the wrong position would give 41 for B instead of 8.
    const auto wb = read(buildStream({{"A", 0, colinfo(3)}, {"Hidden", 1, colinfo(40)}, {"B", 0, colinfo(7)}}));
    ASSERT_EQ(wb->sheets.size(), 2u);
    EXPECT_EQ(wb->sheets[0]->name, "A");
    EXPECT_EQ(wb->sheets[1]->name, "B");
    EXPECT_EQ(wb->sheets[0]->columnWidth(0), 4); // coldx / 256 + 1
    EXPECT_EQ(wb->sheets[1]->columnWidth(1), 8);
    EXPECT_EQ(dump(*wb, *wb->sheets[1]), std::vector<std::string>{"0:0=7|"});
}

TEST(Workbook, FormatsStylesAndDateSystems)
{
    auto globals = [](bool date1904) {
        return [date1904](Stream& s) {
            if (date1904) {
                Bytes d;
                put16(d, 1);
                s.rec(0x0022, d);
            }
            Bytes f;
            put16(f, 164);
            putStr8(f, "0.000");
            s.rec(0x041E, f);
            Bytes f2;
            put16(f2, 2); // a FORMAT record for a built-in key changes nothing
            putStr8(f2, "0.0000000");
            s.rec(0x041E, f2);
            // Cells refer to these from 15 on: XF 15 has format 0, 16 has 2, 17 has 164, and so on
            // to 21 with format 10. The cells below use 16 to 21 in that order.
            writeXfs(s, {0, 2, 164, 14, 22, 30 /* no such format */, 10});
        };
    };
    auto cells = [](Stream& s) {
        s.number(0, 0, 2.999, 16);
        s.number(0, 1, 3.14159, 17);
        // Day 39448 is 1/1/2008 in the 1900 system. The 1904 system starts 1462 days later, so the
        // same number reads as 1/2/2012 in the second workbook.
        s.number(0, 2, 39448, 18);
        s.number(0, 3, 39448.75, 19);
        s.number(0, 4, 1234.5, 20);
        s.number(0, 5, 0.25, 21);
        s.number(0, 6, 9, 999); // no style at all
        // Without a style the boolean comes out as -1, where the styled one in
        // CellRecordsOfEveryKind comes out as True.
        s.boolErr(0, 7, 1, 0, 999);
    };
    Options o;
    o.globals = globals(false);
    const auto wb = read(buildStream({{"S", 0, cells}}, o));
    EXPECT_EQ(dump(*wb, *wb->sheets[0]),
              std::vector<std::string>{"0:0=3.00|1=3.142|2=1/1/2008|3=1/1/08 18:00|4=1234.5|5=25.00%|6=9|7=-1|"});
    o.globals = globals(true);
    const auto wb1904 = read(buildStream({{"S", 0, cells}}, o));
    EXPECT_EQ(wb1904->cellText(*wb1904->sheets[0], wb1904->sheets[0]->rows[0].find(2)), "1/2/2012");
}

TEST(Workbook, Biff5TextAndVersions)
{
    Options o;
    o.biff8 = false;
    // The year is what separates the two BIFF5 versions: 1993 gives Excel 5, and 1995 further down
    // gives Excel 95 from the same body.
    o.year = 1993;
    auto body = [](Stream& s) {
        // BIFF5 text is single bytes in a code page: 0xEF becomes U+00EF and 0x80 becomes the euro
        // sign, U+20AC.
        s.labelBiff5(0, 0, "na\xefve \x80");
        Bytes r; // RSTRING: a formatted string of BIFF5
        s.cellHeader(r, 0, 1, 15);
        put16(r, 4);
        putBytes(r, "rich");
        // One formatting run, then its two bytes: the character it starts at and its font. The
        // expected text is just "rich", so the run must not leak into it.
        r.push_back(1);
        r.insert(r.end(), {0, 0});
        s.rec(0x00D6, r);
        s.labelSst(0, 2, 0); // no SST in BIFF5: empty
    };
    const auto wb5 = read(buildStream({{"Old", 0, body}}, o));
    EXPECT_EQ(wb5->versionText, "Microsoft Excel 5");
    // readingState() is shared by all workbooks, so these flags have to be checked before the next
    // read replaces them.
    EXPECT_TRUE(readingState().walkSheetRecordsInOrder);
    EXPECT_FALSE(readingState().isBiff8);
    EXPECT_EQ(dump(*wb5, *wb5->sheets[0]), std::vector<std::string>{"0:0=na\u00efve \u20ac|1=rich|2=|"});
    o.year = 1995;
    EXPECT_EQ(read(buildStream({{"Old", 0, body}}, o))->versionText, "Microsoft Excel 95");
    // An older version is refused with the reader's version error.
    Bytes v4 = buildStream({{"S", 0, {}}});
    // The stream opens with a BOF record: four bytes of type and length, then the version, low
    // byte first. These two bytes make it 0x0400.
    v4[4] = 0x00;
    v4[5] = 0x04;
    // Declared outside the try so that versionText, which is set even though the stream is
    // refused, can still be checked.
    Workbook wb4;
    try {
        wb4.openStream(v4);
        FAIL() << "BIFF4 read";
    } catch (const biff_exception& e) {
        EXPECT_EQ(e.code(), BiffIncorrectVersion);
    }
    EXPECT_EQ(wb4.versionText, "Microsoft Excel 4 or low");
    read(buildStream({{"S", 0, {}}})); // the flags follow the workbook read last
    EXPECT_TRUE(readingState().isBiff8);
}

TEST(Workbook, ProtectedWorkbooksAreRefused)
{
    // Either record among the globals is enough for the refusal, even with a body of six zero
    // bytes. The error is a convert_exception, not the biff_exception of a damaged stream.
    for (std::uint16_t type : {std::uint16_t(0x002F), std::uint16_t(0x0086)}) {
        Options o;
        o.globals = [type](Stream& s) {
            s.rec(type, Bytes(6, 0));
            writeXfs(s, {0});
        };
        Workbook wb;
        try {
            wb.openStream(buildStream({{"S", 0, {}}}, o));
            FAIL() << type;
        } catch (const convert_exception& e) {
            EXPECT_EQ(e.code(), ErrPasswordProtected);
        }
    }
}

TEST(Workbook, SharedStringsAndSummaryFromAFile)
{
    Options o;
    o.globals = [](Stream& s) {
        writeXfs(s, {0});
        Bytes sst;
        put32(sst, 2);
        put32(sst, 2);
        putStr8(sst, "first");
        // The one 16-bit string in the table, and the reason hasWideStrings is expected to be
        // true.
        putStr16(sst, u"\u65e5\u672c");
        s.rec(0x00FC, sst);
    };
    const Bytes stream = buildStream({{"S", 0,
                                       [](Stream& s) {
                                           // The cells name the strings in reverse order, so a
                                           // reader that handed them out in sequence instead of by
                                           // index would fail.
                                           s.labelSst(0, 0, 1);
                                           s.labelSst(0, 1, 0);
                                           s.labelSst(0, 2, 7); // beyond the table
                                       }}},
                                     o);
    std::map<std::uint32_t, platform::storage::PropertyValue> props;
    props[2] = {platform::storage::kVtLpstr, "The title"};
    props[4] = {platform::storage::kVtLpstr, "An author"};
    const Bytes summary = platform::storage::makeSummaryInformation(props);
    Scratch dir;
    Workbook wb;
    wb.open(dir.write("s.xls", wrap(stream, true, &summary)));
    EXPECT_EQ(wb.title, "The title");
    EXPECT_EQ(wb.author, "An author");
    EXPECT_TRUE(wb.hasWideStrings);
    EXPECT_EQ(dump(wb, *wb.sheets[0]), std::vector<std::string>{"0:0=\u65e5\u672c|1=first|2=|"});
    // Opening faults map to the library's codes.
    struct Case
    {
        std::string path;
        int code;
    };
    platform::storage::CompoundFileWriter other;
    other.setRootClassId(platform::storage::classIdFromString("00020906-0000-0000-C000-000000000046"));
    other.addStream("WordDocument", Bytes(100, 0));
    platform::storage::CompoundFileWriter noStream;
    noStream.addStream("Other", Bytes(10, 0));
    // The last three are all ErrNotAWorkbook for different reasons: bytes that are no compound
    // file, a compound file with a foreign root class and no workbook stream, and one that merely
    // lacks the stream.
    const Case cases[] = {{dir.path("missing.xls"), ErrFileNotFound},
                          {dir.write("random.xls", Bytes(3000, 0x5A)), ErrNotAWorkbook},
                          {dir.write("word.doc", other.bytes()), ErrNotAWorkbook},
                          {dir.write("nostream.xls", noStream.bytes()), ErrNotAWorkbook}};
    for (const Case& c : cases) {
        Workbook w;
        try {
            w.open(c.path);
            // ADD_FAILURE rather than FAIL, which would return from the test and leave the
            // remaining cases unchecked.
            ADD_FAILURE() << c.path;
        } catch (const convert_exception& e) {
            EXPECT_EQ(e.code(), c.code) << c.path;
        }
    }
}
