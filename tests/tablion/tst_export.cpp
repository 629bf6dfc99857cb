// Workbook exports through the driver into a private folder: the bytes of
// each writer, per-sheet names, ranges and the refusals.
#include "biffbuilder.h"
#include "scratch.h"

#include "driver.h"
#include "errors.h"
#include "writers/writers.h"

#include <gtest/gtest.h>

using namespace tablion;
using namespace biffbuild;

namespace {

// Two sheets: "Data" with text needing quotes and markup, numbers, a gap
// row and a missing cell; "Empty" with nothing.
std::string makeBook(const Scratch& dir, bool wide = false)
{
    Options o;
    // The cell written with index 16 below is expected to show 1234 as 1,234; the 0.5 beside it
    // names no index and stays plain.
    o.globals = [](Stream& s) { writeXfs(s, {0, 3}); };
    const Bytes stream = buildStream({{"Data", 0,
                                       [wide](Stream& s) {
                                           s.label8(0, 0, "Name");
                                           s.label8(0, 1, "Value");
                                           s.label8(1, 0, "a \"b\", <c>");
                                           s.number(1, 1, 1234, 16);
                                           s.number(1, 2, 0.5);
                                           // The narrow text holds one complete character
                                           // reference and one without digits, which the XML test
                                           // expects to be treated differently.
                                           s.label8(3, 0, wide ? "x" : "&#x41; &#x;");
                                           // The euro sign in B4 is stored in 16-bit characters
                                           // and is what makes this book need Unicode output.
                                           if (wide) {
                                               Bytes b;
                                               s.cellHeader(b, 3, 1, 15);
                                               putStr16(b, u"\u20ac");
                                               s.rec(0x0204, b);
                                           }
                                       }},
                                      {"Empty", 0, {}},
                                      {"R&D", 0, [](Stream& s) { s.label8(0, 0, "x"); }}},
                                     o);
    // The two variants have different file names, so one test can keep both in the same folder.
    return dir.write(wide ? "wide.xls" : "book.xls", wrap(stream));
}

// Turns a refused conversion into its code, with 0 for success. Only convert_exception is caught;
// any other exception reaches the test framework and fails the test.
int run(ConvertImpl& d)
{
    try {
        d.convert();
        return 0;
    } catch (const convert_exception& e) {
        return e.code();
    }
}

} // namespace

TEST(Export, CsvQuotesTextAndAnyFieldHoldingTheDelimiter)
{
    Scratch dir;
    ConvertImpl d;
    d.setInputFile(makeBook(dir));
    d.outputFile = dir.path("out.csv");
    d.sheetList = "1";
    ASSERT_EQ(run(d), 0);
    // The 0.5 in C2 makes the area three columns wide, so the first row ends in an empty field and
    // the last in two. The missing row 3 becomes a blank line. 1,234 is quoted because it holds
    // the comma, while 0.5 is not.
    EXPECT_EQ(Scratch::read(d.outputFile),
              "\"Name\",\"Value\",\r\n\"a \"\"b\"\", <c>\",\"1,234\",0.5\r\n\r\n\"&#x41; &#x;\",,\r\n");
    EXPECT_EQ(d.filesJustCreated, std::vector<std::string>{d.outputFile});
    EXPECT_EQ(d.sheetsJustProcessed, std::vector<std::string>{"Data"});
    // Tab-separated, UTF-16 with CR LF.
    d.delimiter = 9;
    d.setOutputFileType(23);
    // Column C falls outside the range, so the rows no longer end in a delimiter.
    d.xlsRange = "A1:B2";
    ASSERT_EQ(run(d), 0);
    // With a tab as delimiter the comma in 1,234 is ordinary text and the number loses its quotes.
    const std::u16string expected = u"\uFEFF\"Name\"\t\"Value\"\r\n\"a \"\"b\"\", <c>\"\t1,234\r\n";
    std::string bytes;
    // Low byte first: the mark U+FEFF becomes FF FE.
    for (char16_t c : expected) {
        bytes.push_back(char(c & 0xFF));
        bytes.push_back(char(c >> 8));
    }
    EXPECT_EQ(Scratch::read(d.outputFile), bytes);
}

TEST(Export, FixedWidthHtmlAndXmlBytes)
{
    Scratch dir;
    ConvertImpl d;
    d.setInputFile(makeBook(dir));
    d.sheetList = "1";
    d.xlsRange = "A1:B2";
    d.outputFile = dir.path("out.txt");
    d.setOutputFileType(21);
    d.addExtraSpaceBetweenFields = 1;
    ASSERT_EQ(run(d), 0);
    // Each column is as wide as its longest text in the range. Column A takes 10 from the second
    // row's text, so "Name" gets 6 spaces of padding and 1 more from the extra space between
    // fields.
    EXPECT_EQ(Scratch::read(d.outputFile), "Name       Value\r\na \"b\", <c> 1,234\r\n");
    // Text longer than a given width is cut: "Name" becomes "Nam". Column 2 still fits its
    // contents.
    d.setTxtColumnWidth(1, 3); // only column 1 takes the given width
    ASSERT_EQ(run(d), 0);
    EXPECT_EQ(Scratch::read(d.outputFile), "Nam Value\r\na \" 1,234\r\n");

    d.outputFile = dir.path("out.xml");
    d.setOutputFileType(46);
    d.xlsRange = "A3:B4"; // the area starts at the first row that exists
    ASSERT_EQ(run(d), 0);
    // Only row 4 exists in the range, so there is one Row element. The complete reference passes
    // through, the one without digits has its ampersand escaped, and the missing cell B4 is
    // written as a single space.
    EXPECT_EQ(Scratch::read(d.outputFile), "<?xml version=\"1.0\"?>\r\n<?mso-application progid=\"Excel.Sheet\"?>\r\n"
                                           "<Workbook xmlns=\"urn:schemas-microsoft-com:office:spreadsheet\"\r\n"
                                           " xmlns:o=\"urn:schemas-microsoft-com:office:office\"\r\n"
                                           " xmlns:x=\"urn:schemas-microsoft-com:office:excel\"\r\n"
                                           " xmlns:ss=\"urn:schemas-microsoft-com:office:spreadsheet\"\r\n"
                                           " xmlns:html=\"http://www.w3.org/TR/REC-html40\">\r\n"
                                           "<Worksheet ss:Name=\"Data\">\n<Table>\n"
                                           "<Row>\n\t<Cell><Data ss:Type=\"String\">&#x41; &amp;#x;</Data></Cell>\n"
                                           "\t<Cell><Data ss:Type=\"String\"> </Data></Cell>\n</Row>\n"
                                           "</Table>\n</Worksheet>\n</Workbook>");

    d.outputFile = dir.path("out.html");
    d.setOutputFileType(44);
    d.sheetList = "3";
    // The converter keeps its settings between runs, so the range from the XML step has to be
    // cleared; the third sheet has only A1.
    d.xlsRange = "";
    ASSERT_EQ(run(d), 0);
    const std::string html = Scratch::read(d.outputFile);
    EXPECT_EQ(html.substr(0, 57), "<html xmlns:o=\"urn:schemas-microsoft-com:office:office\"\r\n");
    EXPECT_NE(html.find("<meta http-equiv=Content-Type content=\"text/html\">\r\n"), std::string::npos);
    const std::string tail = "<body>\r\n<table border=\"1\">\r\n<tr>\n\t<td class=\"xl1516552\">x</td>\n</tr>\n"
                             "</table>\r\n\r\n\r\n</body>\r\n</html>\r\n";
    // The sizes are unsigned: with a shorter file the subtraction below would wrap around and
    // substr would throw.
    ASSERT_GE(html.size(), tail.size());
    EXPECT_EQ(html.substr(html.size() - tail.size()), tail);
}

TEST(Export, UnicodeOutputFollowsTheWorkbookConverted)
{
    Scratch dir;
    ConvertImpl d;
    d.setOutputFileType(46);
    d.outputFile = dir.path("w.xml");
    // The wide book goes first through the same converter, so Unicode state left over from it
    // would show up in the narrow book's output.
    d.setInputFile(makeBook(dir, true));
    ASSERT_EQ(run(d), 0);
    // FF FE is the UTF-16 little-endian byte order mark.
    EXPECT_EQ(Scratch::read(d.outputFile).substr(0, 2), "\xFF\xFE");
    d.setInputFile(makeBook(dir, false));
    ASSERT_EQ(run(d), 0);
    EXPECT_EQ(Scratch::read(d.outputFile).substr(0, 5), "<?xml");
}

TEST(Export, PerSheetFilesAndEmptySheets)
{
    Scratch dir;
    ConvertImpl d;
    d.setInputFile(makeBook(dir));
    d.outputFile = dir.path("out.csv");
    d.outputFileMultiple = 1;
    ASSERT_EQ(run(d), 0);
    // The number in the name is the sheet's position in the workbook, not a running count: the
    // empty second sheet is skipped and leaves a gap.
    EXPECT_EQ(d.filesJustCreated, (std::vector<std::string>{dir.path("out-1.csv"), dir.path("out-3.csv")}));
    EXPECT_EQ(d.sheetsJustProcessed, (std::vector<std::string>{"Data", "R&D"}));
    d.outputFileUseSheetNames = 1;
    d.createFileEvenIfSheetEmpty = 1;
    // The star is replaced by the sheet name, so "sheet*.csv" gives "sheetData.csv".
    d.outputFile = dir.path("sheet*.csv");
    ASSERT_EQ(run(d), 0);
    EXPECT_EQ(d.filesJustCreated, (std::vector<std::string>{dir.path("sheetData.csv"), dir.path("sheetEmpty.csv"),
                                                            dir.path("sheetR&D.csv")}));
    EXPECT_EQ(Scratch::read(dir.path("sheetEmpty.csv")), "");
    // A range with no cells in a sheet: passed over unless empty files are asked for.
    d.createFileEvenIfSheetEmpty = 0;
    d.xlsRange = "A10:B12";
    // No sheet has cells below row 4. That is still a success, and the list of created files is
    // empty instead of keeping the names from the previous run.
    ASSERT_EQ(run(d), 0);
    EXPECT_TRUE(d.filesJustCreated.empty());
    // One merged file holds each selected sheet once, in ascending order.
    d.xlsRange = "";
    d.outputFileMultiple = 0;
    d.sheetList = "3,1,3";
    d.outputFile = dir.path("merged.csv");
    ASSERT_EQ(run(d), 0);
    EXPECT_EQ(d.sheetsJustProcessed, (std::vector<std::string>{"Data", "R&D"}));
    // The last five characters are the only cell of "R&D", which shows that it follows "Data"
    // although the list names it first.
    EXPECT_EQ(Scratch::read(d.outputFile).substr(Scratch::read(d.outputFile).size() - 5), "\"x\"\r\n");
}

TEST(Export, RefusalsAndTheirCodes)
{
    Scratch dir;
    const std::string book = makeBook(dir);
    struct Case
    {
        const char* what;
        // Applied after the valid input and output are set, so a case states only what differs
        // from a conversion that works.
        std::function<void(ConvertImpl&)> set;
        int code;
    };
    const std::vector<Case> cases = {
        {"no input",
         [](ConvertImpl& d) {
             // Both names are empty here, and the missing input is the one reported.
             d.inputFile.clear();
             d.outputFile.clear();
         },
         ErrNoInputFile},
        {"no output", [](ConvertImpl& d) { d.outputFile.clear(); }, ErrNoOutputFile},
        {"unknown sheet", [](ConvertImpl& d) { d.sheetList = "Nope"; }, ErrUnknownSheetName},
        {"no sheets", [](ConvertImpl& d) { d.sheetList = "4-2"; }, ErrIncorrectSheetsRange},
        {"bad range", [](ConvertImpl& d) { d.xlsRange = "A0"; }, ErrIncorrectRange},
        {"workbook to workbook", [](ConvertImpl& d) { d.outputFileType = -4143; }, ErrUnsupportedConversion},
        {"no writer", [](ConvertImpl& d) { d.outputFileType = -1; }, ErrUnknown},
        {"missing input",
         [&](ConvertImpl& d) {
             d.setInputFile(dir.path("none.xls"));
             // This output type is refused for an existing workbook in the case above; with a
             // missing file, the missing file is reported first.
             d.outputFileType = -4143;
         },
         ErrFileNotFound},
        {"csv to csv",
         [](ConvertImpl& d) {
             d.inputFileType = 6;
             d.outputFileType = 44;
         },
         ErrUnsupportedConversion},
        {"output folder missing", [&](ConvertImpl& d) { d.outputFile = dir.path("no/such/out.csv"); }, ErrFileLocked},
    };
    for (const Case& c : cases) {
        ConvertImpl d;
        d.setInputFile(book);
        d.outputFile = dir.path("o.csv");
        c.set(d);
        EXPECT_EQ(run(d), c.code) << c.what;
        // A file that could not be opened must not be listed as created.
        if (c.code == ErrFileLocked) {
            EXPECT_TRUE(d.filesJustCreated.empty());
        }
    }
    // A sheet whose name would leave the output folder.
    ConvertImpl d;
    // With sheet names used for the output files, ".." would become part of a path, so the
    // conversion is refused before any file is listed.
    d.setInputFile(dir.write("dots.xls", wrap(buildStream({{"..", 0, [](Stream& s) { s.number(0, 0, 1); }}}))));
    d.outputFile = dir.path("o.csv");
    d.outputFileMultiple = 1;
    d.outputFileUseSheetNames = 1;
    EXPECT_EQ(run(d), ErrUnknownSheetName);
    EXPECT_TRUE(d.filesJustCreated.empty());
}

TEST(Writers, EscapingPassesOnlyCompleteReferences)
{
    struct Case
    {
        const char* in;
        const char* eight;
        const char* sixteen;
    };
    // A reference passes only with a lower-case x, hex digits and a closing semicolon; seven
    // digits are too many. The 16-bit form writes four digits per code unit, so U+1F600 becomes a
    // surrogate pair: 0xF600 remains after subtracting 0x10000, its upper bits give D83D and its
    // lower ten DE00.
    const Case cases[] = {
        {"a<b>&'\"", "a&lt;b&gt;&amp;&apos;&quot;", "a&lt;b&gt;&amp;&apos;&quot;"},
        {"&#x41;", "&#x41;", "&#x41;"},
        {"&#x<script>", "&amp;#x&lt;script&gt;", "&amp;#x&lt;script&gt;"},
        {"&#x1234567;", "&amp;#x1234567;", "&amp;#x1234567;"},
        {"&#X41;", "&amp;#X41;", "&amp;#X41;"},
        {"&#x41", "&amp;#x41", "&amp;#x41"},
        {"\t\n\r", "&#x09;&#x0A;&#x0D;", "&#x0009;&#x000A;&#x000D;"},
        {"\u00e9\u20ac", "&#xE9;&#x20AC;", "&#x00E9;&#x20AC;"},
        {"\U0001F600", "&#x1F600;", "&#xD83D;&#xDE00;"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(escapeMarkup(c.in, false), c.eight) << c.in;
        EXPECT_EQ(escapeMarkup(c.in, true), c.sixteen) << c.in;
    }
    // With true as second argument a field is quoted only when its contents require it, as for a
    // delimiter or line break; with false it is quoted anyway.
    EXPECT_EQ(csvField("1,234", true, ','), "\"1,234\"");
    EXPECT_EQ(csvField("12.5", true, ','), "12.5");
    // The quote inside is doubled and the field is then enclosed, making four.
    EXPECT_EQ(csvField("\"", false, ','), "\"\"\"\"");
    EXPECT_EQ(csvField("a\nb", true, ';'), "\"a\nb\"");
    EXPECT_EQ(fitToWidth("abc", 5), "abc  ");
    EXPECT_EQ(fitToWidth("abcdefg", 5), "abcde");
    // Width counts characters, not bytes: each é takes two bytes in UTF-8, and two whole ones
    // remain.
    EXPECT_EQ(fitToWidth("\u00e9\u00e9\u00e9", 2), "\u00e9\u00e9");
    EXPECT_EQ(fitToWidth("abc", 0), "");
}
