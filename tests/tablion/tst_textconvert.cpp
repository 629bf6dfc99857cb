// Text to workbook: the delimited and fixed-width readers, our BIFF8
// writer read back by our own reader (its INDEX walk), the limits, and the
// log with its switch forced on.
#include "scratch.h"

#include "driver.h"
#include "errors.h"
#include "log.h"
#include "reader/biff.h"
#include "reader/textreaders.h"
#include "reader/workbook.h"
#include "writers/workbookwriter.h"

#include <gtest/gtest.h>

using namespace tablion;

namespace {

// Runs text files through the readers alone, then through whole conversions whose workbooks are
// opened again and compared cell by cell, and finally checks the log. Input and output live in a
// Scratch folder; convert turns a thrown convert_exception into a code, and sheetLines turns the
// first sheet into text lines. The log's path and switch are shared by the whole process, so the
// log tests must call freeLog before reading the file and reset both at the end.
std::vector<std::vector<std::string>> readAll(TextReader& r)
{
    r.open();
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> fields;
    while (r.readRow(fields))
        rows.push_back(fields);
    return rows;
}

// Copies the bytes as they are, zero bytes included, which the UTF-16 input below depends on.
std::vector<std::uint8_t> bytesOf(const std::string& s)
{
    return {s.begin(), s.end()};
}

// The sheet's cells as lines "r:text|text|".
std::vector<std::string> sheetLines(const std::string& path, std::string* name = nullptr)
{
    Workbook wb;
    wb.open(path);
    std::vector<std::string> out;
    // Without a sheet the list is empty and the caller's name stays untouched.
    if (wb.sheets.empty())
        return out;
    if (name)
        *name = wb.sheets[0]->name;
    for (const auto& [i, row] : wb.sheets[0]->rows) {
        // A line reads "1:0=5|1=6|": the row, then each column and its text, both counted from 0.
        // Rows without cells are absent from the map, so gaps show only in the row numbers.
        std::string line = std::to_string(i) + ":";
        for (const Cell& c : row.cells)
            line += std::to_string(c.column) + "=" + wb.cellText(*wb.sheets[0], &c) + "|";
        out.push_back(line);
    }
    return out;
}

// Returns 0 on success. An exception of another type is not caught here and fails the test.
int convert(ConvertImpl& d)
{
    try {
        d.convert();
        return 0;
    } catch (const convert_exception& e) {
        return e.code();
    }
}

} // namespace

TEST(TextReaders, DelimitedLines)
{
    struct Case
    {
        const char* line;
        std::vector<std::string> fields;
    };
    const std::vector<Case> cases = {
        {"a,b,c", {"a", "b", "c"}},
        {"a,,c", {"a", "", "c"}},
        {"a,b,", {"a", "b"}},
        {"a,b,,", {"a", "b", ""}},
        {",b", {"", "b"}},
        {",,,", {}},
        {"", {}},
        {"abc", {"abc"}},
        {"\"x,y\",z", {"x,y", "z"}},
        {"\"he said \"\"hi\"\"\"", {"he said \"hi\""}},
        {"ab\"c,d\"e", {"abc,de"}},
        {"a\rb,c", {"a"}},
        {"caf\xc3\xa9,x", {"caf\u00e9", "x"}},
        {"\xe9t\xe9", {"\u00e9t\u00e9"}},
    };
    Scratch dir;
    for (const Case& c : cases) {
        CsvReader r(dir.write("in.csv", bytesOf(std::string(c.line) + "\r\n")));
        const auto rows = readAll(r);
        // Must stop here on a wrong count, because the next line indexes the first row.
        ASSERT_EQ(rows.size(), 1u) << c.line;
        EXPECT_EQ(rows[0], c.fields) << c.line;
    }
    CsvReader semi(dir.write("semi.csv", bytesOf("a,b;c\n")));
    // The delimiter is set before the file is opened; with a semicolon, a comma is ordinary text.
    semi.delimiter = u';';
    EXPECT_EQ(readAll(semi), (std::vector<std::vector<std::string>>{{"a,b", "c"}}));
    // A long line stays one row.
    CsvReader longLine(dir.write("long.csv", bytesOf(std::string(40000, 'x') + "\nend")));
    const auto rows = readAll(longLine);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].size(), 40000u);
    EXPECT_EQ(rows[1][0], "end");
    // UTF-16 with its byte-order mark, which stays in the first field.
    std::string wide = "\xFF\xFE";
    // Low byte first, matching the FF FE mark: U+65E5 is written as E5 65.
    for (char16_t c : std::u16string(u"\u65e5,b\r\n")) {
        wide.push_back(char(c & 0xFF));
        wide.push_back(char(c >> 8));
    }
    CsvReader w(dir.write("wide.csv", bytesOf(wide)));
    EXPECT_EQ(readAll(w), (std::vector<std::vector<std::string>>{{"\uFEFF\u65e5", "b"}}));
    EXPECT_TRUE(w.isUnicode());
    // Constructing a reader on a missing file succeeds; it is open that reports the error.
    CsvReader missing(dir.path("none.csv"));
    try {
        missing.open();
        FAIL();
    } catch (const convert_exception& e) {
        EXPECT_EQ(e.code(), ErrIncorrectInputType);
    }
}

TEST(TextReaders, FixedWidthLines)
{
    Scratch dir;
    FixedWidthReader r(dir.write("in.txt", bytesOf("abcdef\nabcde\nabcdefg\n\nabcd")));
    // Maps a field number to a width. A field not listed takes the width of the nearest listed
    // field before it, so 3 applies to the second and third fields too. A short last field is
    // kept, an empty line gives an empty row, and the last line needs no line end.
    r.widths = {{1, 3}};
    EXPECT_EQ(readAll(r), (std::vector<std::vector<std::string>>{
                              {"abc", "def"}, {"abc", "de"}, {"abc", "def", "g"}, {}, {"abc", "d"}}));
    FixedWidthReader two(dir.path("in.txt"));
    two.widths = {{1, 2}, {3, 4}};
    // Listed are fields 1 and 3, so field 2 takes 2 from field 1, and field 9 takes 4 from field
    // 3.
    EXPECT_EQ(two.width(1), 2);
    EXPECT_EQ(two.width(2), 2);
    EXPECT_EQ(two.width(9), 4);
    FixedWidthReader none(dir.path("in.txt"));
    // With no widths set, a field is 10 characters wide.
    EXPECT_EQ(none.width(1), 10);
}

TEST(TextToWorkbook, CsvRangesAndEveryField)
{
    Scratch dir;
    std::string ten;
    for (int i = 1; i <= 10; ++i)
        ten += "a" + std::to_string(i) + ",b" + std::to_string(i) + ",c" + std::to_string(i) + ",d" + std::to_string(i)
               + "\n";
    const std::string tenLines = dir.write("prices.csv", bytesOf(ten));
    struct Case
    {
        const char* range;
        std::vector<std::string> lines;
    };
    // A range is moved to the top left of the sheet, so C2 lands in row 0, column 0. An empty list
    // of lines marks the full conversion, which is checked separately.
    const std::vector<Case> cases = {
        {"", {}}, // checked below: 10 rows of 4
        {"C2:D3", {"0:0=c2|1=d2|", "1:0=c3|1=d3|"}},
        {"A1:A1", {"0:0=a1|"}},
    };
    for (const Case& c : cases) {
        ConvertImpl d;
        d.inputFile = tenLines;
        d.inputFileType = 6;
        d.outputFileType = -4143;
        d.outputFile = dir.path("out.xls");
        d.xlsRange = c.range;
        ASSERT_EQ(convert(d), 0) << c.range;
        std::string name;
        const auto lines = sheetLines(d.outputFile, &name);
        // The sheet is named after the input file without its extension.
        EXPECT_EQ(name, "prices");
        if (c.lines.empty()) {
            ASSERT_EQ(lines.size(), 10u);
            EXPECT_EQ(lines[9], "9:0=a10|1=b10|2=c10|3=d10|");
        } else {
            EXPECT_EQ(lines, c.lines) << c.range;
        }
        EXPECT_TRUE(d.filesJustCreated.empty());
    }
    // Lines of 4, 2 and 6 fields: every field is written, and 200 lines
    // without fields before more data do not end the conversion.
    std::string ragged = "1,2,3,4\n5,6\n7,8,9,10,11,12\n" + std::string(200, '\n') + "last\n";
    ConvertImpl d;
    d.inputFile = dir.write("ragged.csv", bytesOf(ragged));
    d.inputFileType = 6;
    d.outputFileType = -4143;
    d.outputFile = dir.path("ragged.xls");
    // A lone cell sets only where to start, leaving the end open; "A1:A1" above keeps a single
    // cell instead.
    d.xlsRange = "A1";
    ASSERT_EQ(convert(d), 0);
    const auto lines = sheetLines(d.outputFile);
    // The 200 empty lines write no rows but still count: 3 rows of data and 200 gaps put "last" in
    // row 203.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1], "1:0=5|1=6|");
    EXPECT_EQ(lines[2], "2:0=7|1=8|2=9|3=10|4=11|5=12|");
    EXPECT_EQ(lines[3], "203:0=last|");
}

TEST(TextToWorkbook, FixedWidthSheetAndRefusals)
{
    Scratch dir;
    ConvertImpl d;
    d.inputFile = dir.write("in.txt", bytesOf("aaabbbccc\nxxxyy\nzzzzzzzzzzzz\n"));
    d.inputFileType = 21;
    d.outputFileType = -4143;
    d.outputFile = dir.path("fixed.xls");
    // Only field 1 is given, and its width carries on, so the 12 letters in the last line split
    // into four fields of 3.
    d.setInputFixedWidthCharacterCount(1, 3);
    ASSERT_EQ(convert(d), 0);
    std::string name;
    EXPECT_EQ(sheetLines(d.outputFile, &name),
              (std::vector<std::string>{"0:0=aaa|1=bbb|2=ccc|", "1:0=xxx|1=yy|", "2:0=zzz|1=zzz|2=zzz|3=zzz|"}));
    // Fixed-width input gets this set sheet name, not the name of the file.
    EXPECT_EQ(name, "ExportSh");

    // Each case changes one setting of a conversion that would otherwise succeed, so the code it
    // expects belongs to that change.
    struct Case
    {
        const char* what;
        std::function<void(ConvertImpl&)> set;
        int code;
    };
    std::string wideLine;
    for (int i = 0; i < 300; ++i)
        wideLine += "f,";
    std::string manyRows;
    for (int i = 0; i < 70000; ++i)
        manyRows += "r\n";
    const std::vector<Case> cases = {
        {"missing input", [&](ConvertImpl& c) { c.inputFile = dir.path("none.csv"); }, ErrIncorrectInputType},
        {"not to a workbook", [](ConvertImpl& c) { c.outputFileType = 6; }, ErrUnsupportedConversion},
        {"bad range", [](ConvertImpl& c) { c.xlsRange = "A0"; }, ErrIncorrectRange},
        {"more than 256 columns", [&](ConvertImpl& c) { c.inputFile = dir.write("wide.csv", bytesOf(wideLine)); },
         ErrUnknown},
        {"more than 65,536 rows", [&](ConvertImpl& c) { c.inputFile = dir.write("rows.csv", bytesOf(manyRows)); },
         ErrUnknown},
    };
    for (const Case& c : cases) {
        ConvertImpl t;
        t.inputFile = dir.write("ok.csv", bytesOf("a\n"));
        t.inputFileType = 6;
        t.outputFileType = -4143;
        t.outputFile = dir.path("refused.xls");
        // Clears any earlier output, so the check after the conversion shows what this one left
        // behind.
        std::filesystem::remove(t.outputFile);
        c.set(t);
        EXPECT_EQ(convert(t), c.code) << c.what;
        // A refused conversion must not leave a partial workbook.
        EXPECT_FALSE(std::filesystem::exists(t.outputFile)) << c.what;
    }
}

TEST(TextToWorkbook, WriterSplitsLongStringsAndCutsCells)
{
    // Both strings outgrow the 8224 bytes a BIFF8 record body can hold: 20000 characters of one
    // byte each, and 9000 euro signs of two bytes each. They have to be split over records and
    // joined again when read.
    WorkbookWriter w;
    const std::string longText(20000, 'q');
    std::string wideText;
    for (int i = 0; i < 9000; ++i)
        wideText += "\u20ac";
    const std::string tooLong(40000, 'z');
    ASSERT_TRUE(w.writeCells({longText, wideText}));
    // An empty row moves the position on without storing a row, so the next cells land in row 2
    // and row 1 is absent.
    ASSERT_TRUE(w.writeCells({}));
    ASSERT_TRUE(w.writeCells({tooLong}));
    // A cell holds at most 32767 characters, so only the string of 40000 is cut and counted.
    EXPECT_EQ(w.cutCells(), 1);
    Workbook wb;
    wb.openStream(w.workbookStream());
    const Worksheet& s = *wb.sheets[0];
    EXPECT_EQ(wb.cellText(s, s.rows.at(0).find(0)), longText);
    EXPECT_EQ(wb.cellText(s, s.rows.at(0).find(1)), wideText);
    EXPECT_EQ(wb.cellText(s, s.rows.at(2).find(0)), std::string(32767, 'z'));
    EXPECT_EQ(s.rows.count(1), 0u);
    w.setSheetName("a/b:c[d]*?\\ and a name far longer than thirty-one");
    // Characters a sheet name may not contain become underscores, then the name is cut to 31
    // characters.
    EXPECT_EQ(w.sheetName(), "a_b_c_d____ and a name far long");
}

TEST(Log, WritesOnlyWhenSwitchedOnAndStartsTruncated)
{
    Scratch dir;
    logFilePath() = dir.path("tablion.log");
    // The switch is still off, so not even an empty file may appear.
    logMessage(LogError, "not written");
    EXPECT_FALSE(std::filesystem::exists(logFilePath()));
    logEnabled() = true;
    logMessage(LogInfo, "Cannot convert data value using specified format");
    logMessage(LogWarning, std::string(9000, 'x'));
    logMessage(7, "dropped level");
    // Closes the log so its content can be read. The next message opens it afresh, which is why
    // only "short" is left further down.
    freeLog();
    const std::string first = Scratch::read(logFilePath());
    EXPECT_EQ(first.substr(0, 60), "LOG INFO: Cannot convert data value using specified format\nL");
    // The first line has 59 bytes with its line end. The second has 14 for "LOG WARNING: " and its
    // line end, plus 8191 of the 9000 letters, as a message is cut there. Level 7 adds nothing.
    EXPECT_EQ(first.size(), 59u + 14u + 8191u);
    logMessage(LogError, "short");
    freeLog();
    EXPECT_EQ(Scratch::read(logFilePath()), "LOG ERROR: short\n");
    // Both settings outlive this test, so they are put back for the tests that follow.
    logEnabled() = false;
    logFilePath().clear();
    EXPECT_STREQ(logLevelName(3), "NOT IMPLEMENTED LEVEL:");
}

// A log named as the text being converted (by its path or a link to it) is
// refused: the text stays whole, and the conversion still fails for its own
// reason.
TEST(Log, NeverWritesOverTheFileTheConversionReads)
{
    Scratch dir;
    // 300 fields exceed the 256 columns of a sheet, so the conversion fails with ErrUnknown
    // whatever happens to the log.
    std::string wideLine;
    for (int i = 0; i < 300; ++i)
        wideLine += "f,";
    const std::string input = dir.write("wide.csv", bytesOf(wideLine + "\n"));
    const std::string link = dir.path("log-link");
    std::filesystem::create_symlink(input, link);
    // The link has a different path but leads to the same file, so comparing path texts alone
    // would miss it.
    for (const std::string& log : {input, link}) {
        SCOPED_TRACE(log);
        logFilePath() = log;
        logEnabled() = true;
        ConvertImpl t;
        t.inputFile = input;
        t.inputFileType = 6;
        t.outputFileType = -4143;
        t.outputFile = dir.path("out.xls");
        EXPECT_EQ(convert(t), ErrUnknown);
        freeLog();
        logEnabled() = false;
        logFilePath().clear();
        // Opening the input as a log would have emptied it first, as a log starts truncated.
        EXPECT_EQ(Scratch::read(input), wideLine + "\n");
        // The link itself must survive too, not be replaced by a log file.
        EXPECT_TRUE(std::filesystem::is_symlink(link));
    }
}
