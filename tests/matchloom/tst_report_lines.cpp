// Report line arrays: reading and cleaning lines, pairing them difference
// by difference, the manual adjustments, and the shared heading pieces.
#include "matchloom/control/cmatchloomctrl.h"
#include "matchloom/reports/reportformat.h"
#include "matchloom/reports/reportlinearray.h"
#include "matchloom/reports/reportwriter.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>

using matchloom::AlignmentChange;
using matchloom::FileCompareResult;
using matchloom::ReportLineArray;
using matchloom::ReportWriter;

namespace {

QString writeTemp(const QTemporaryDir& dir, const QByteArray& bytes)
{
    // The counter is static, so the names run on across calls and tests, and a case that writes
    // two files into one folder does not overwrite the first. The QFile closes and flushes as it
    // goes out of scope at the return, before the caller opens the path.
    static int n = 0;
    const QString p = dir.filePath(QStringLiteral("f%1.txt").arg(++n));
    QFile f(p);
    // An EXPECT, because a fatal ASSERT cannot be used in a function that returns a value.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return p;
}

// The rows as "number:type:text" up to the end record.
std::vector<std::string> rows(const ReportLineArray& a)
{
    std::vector<std::string> out;
    const qsizetype end = a.endIndex();
    for (qsizetype i = 0; i < end; ++i) {
        const matchloom::ReportLine& l = a.at(i);
        // The change type comes out as a decimal number: 97, 99 and 100 are the letters a, c and d
        // of the difference records, 0 a row without a difference. A filler row has neither number
        // nor text, so the one opposite an added line reads ":97:".
        out.push_back((l.LineNumber + ':' + QByteArray::number(l.ChangeType) + ':' + l.Text).toStdString());
    }
    return out;
}

// Read from a file; the same bytes read from memory (as a report of texts
// compared in memory reads them) must give the same records.
ReportLineArray readLines(const QTemporaryDir& dir, const QByteArray& bytes)
{
    ReportLineArray a;
    EXPECT_GE(a.read(writeTemp(dir, bytes), 5000), 0);
    ReportLineArray fromMemory;
    EXPECT_EQ(fromMemory.readBytes(bytes, 5000), a.endIndex());
    EXPECT_EQ(rows(fromMemory), rows(a));
    // rows() stops before the end record, so the array size and the end record's number are
    // compared on their own.
    EXPECT_EQ(fromMemory.size(), a.size());
    EXPECT_EQ(fromMemory.at(fromMemory.endIndex()).LineNumber, a.at(a.endIndex()).LineNumber);
    return a;
}

TEST(ReportLineArray, ReadsCleanedLinesAndAnEndRecord)
{
    QTemporaryDir dir;
    // Some literals are split after a hex escape because the escape takes in all hex digits that
    // follow: "\x1b" directly before a "b" would be read as one longer escape instead of two
    // bytes.
    struct Case
    {
        const char* what;
        QByteArray bytes;
        std::vector<std::string> rows;
    } cases[] = {
        {"empty file", "", {}},
        {"last line without end", "a\nb", {"1:0:a", "2:0:b"}},
        {"CR LF, empty lines", "a\r\n\r\nb\r\n", {"1:0:a", "2:0:", "3:0:b"}},
        {"tab and angles", "x\t<y> & \"z\"\n", {"1:0:x  &lt;y&gt; & \"z\""}},
        {"lone CR inside, CR CR LF, CR at the end", "a\rb\nc\r\r\nd\r", {"1:0:ab", "2:0:c", "3:0:d"}},
        {"angle before CR LF, LF after a long plain run",
         "<\r\n0123456789abcdefghij\n",
         {"1:0:&lt;", "2:0:0123456789abcdefghij"}},
        {"control bytes dropped, high bytes kept",
         "a\x01\x1b"
         "b\x7f\xe4\xff\n",
         {"1:0:ab\x7f\xe4\xff"}},
    };
    for (const Case& c : cases) {
        const ReportLineArray a = readLines(dir, c.bytes);
        EXPECT_EQ(rows(a), c.rows) << c.what;
        const qsizetype end = a.endIndex();
        ASSERT_EQ(end, qsizetype(c.rows.size())) << c.what;
        // The end record carries the number after the last line: "1" for an empty file, "3" for
        // "a\nb".
        EXPECT_EQ(a.at(end).LineNumber, QByteArray::number(end + 1)) << c.what;
        // The array is at least as large as the hint even when nothing was read, so its size says
        // nothing about the number of lines; endIndex() does.
        EXPECT_GE(a.size(), 5000) << c.what;
    }
}

// A byte the report changes, at every place of lines from 1 to 48 bytes
// long (lines are looked at in blocks of sixteen bytes), in a text and an
// HTML report's reading.
TEST(ReportLineArray, EveryByteToCleanOrEscapeIsFoundWhereverItStands)
{
    QTemporaryDir dir;
    const struct
    {
        char byte;
        bool forHtml;
        const char* atEnd;  // what it becomes as the line's last byte
        const char* inside; // ... and before an "a"
    } cases[] = {
        {'<', false, "&lt;", "&lt;"}, {'>', false, "&gt;", "&gt;"}, {'\t', false, "  ", "  "},
        {'\x01', false, "", ""},      {'\x1f', false, "", ""},      {'&', false, "&", "&"},
        {'&', true, "&", "&amp;"},    {' ', false, " ", " "},       {'\x7f', false, "\x7f", "\x7f"},
        {'=', false, "=", "="},       {'?', false, "?", "?"},       {'\xbe', false, "\xbe", "\xbe"},
    };
    for (const auto& c : cases) {
        QByteArray bytes;
        std::vector<std::string> expected;
        for (int length = 1; length <= 48; ++length) {
            // Lengths up to 48 give up to three full blocks and also tails of 1 to 15 bytes, so
            // the byte stands in both. That makes 48 * 49 / 2 = 1176 lines for one case, read in
            // one go.
            for (int at = 0; at < length; ++at) {
                QByteArray line(length, 'a');
                line[at] = c.byte;
                bytes += line + '\n';
                // For length 3 and place 1 the text is "a", the inside form, "a"; for place 2 it
                // is "aa" and the end form. The two forms differ just for "&" in an HTML reading,
                // which stays bare at the end of a line but becomes "&amp;" before a letter.
                const QByteArray text =
                    QByteArray(at, 'a') + (at + 1 == length ? c.atEnd : c.inside) + QByteArray(length - at - 1, 'a');
                expected.push_back(std::to_string(expected.size() + 1) + ":0:" + text.toStdString());
            }
        }
        ReportLineArray a;
        // The HTML reading is asked for by the third argument of readBytes, which readLines does
        // not pass, so this case is read from memory alone.
        if (c.forHtml)
            a.readBytes(bytes, 5000, true);
        else
            a = readLines(dir, bytes);
        EXPECT_EQ(rows(a), expected) << int(c.byte) << c.forHtml;
    }
}

// The records show the text as it was read, whatever becomes of the bytes
// handed over: also bytes the caller does not own, changed after the read.
TEST(ReportLineArray, RecordsKeepTheirTextAfterTheBytesReadChange)
{
    QByteArray owner = "first <line>\nsecond line\n";
    // fromRawData makes no copy: the view points into the owner's buffer, so the fill below
    // changes the very bytes that were read.
    const QByteArray view = QByteArray::fromRawData(owner.constData(), owner.size());
    ReportLineArray a;
    a.readBytes(view, 5000);
    owner.fill('z');
    // One line needs escaping and the other does not. The second is the harder case, since its
    // text equals the bytes read and a record could be tempted to point at them.
    const std::vector<std::string> expected = {"1:0:first &lt;line&gt;", "2:0:second line"};
    EXPECT_EQ(rows(a), expected);
    const ReportLineArray copy = a;
    // Replacing the array must not take away the text its copy shows, so the records may not
    // depend on storage that belongs to the first array alone.
    a = ReportLineArray();
    EXPECT_EQ(rows(copy), expected);
}

TEST(ReportLineArray, LongLinesStayOneWholeLine)
{
    QTemporaryDir dir;
    const ReportLineArray a = readLines(dir, QByteArray(200000, 'x') + "\nnext\n");
    // An ASSERT, so that a wrong line count ends the test before records are looked up by index.
    ASSERT_EQ(a.endIndex(), 2);
    EXPECT_EQ(a.at(0).Text, QByteArray(200000, 'x'));
    EXPECT_EQ(a.at(1).LineNumber, QByteArray("2"));
    EXPECT_EQ(a.at(1).Text, QByteArray("next"));

    // Escaping keeps the whole text too.
    QByteArray angles(60000, '<');
    ReportLineArray::escapeHtmlAngles(angles);
    // An angle grows from one byte to the four of "&lt;", hence 60000 * 4.
    EXPECT_EQ(angles.size(), 240000);
}

TEST(ReportLineArray, TheTextEndsAtAByte26AsForTheComparison)
{
    QTemporaryDir dir;
    // Text before the byte on the same line is kept as a line, the rest of the file is not. Where
    // the byte opens a line, no empty line is added for it, so "a\n\x1a\nc\n" gives one row and
    // not two.
    struct Case
    {
        const char* what;
        QByteArray bytes;
        std::vector<std::string> rows;
    } cases[] = {
        {"inside a line", "a\nb\x1a tail\nc\n", {"1:0:a", "2:0:b"}},
        {"at the start of a line", "a\n\x1a\nc\n", {"1:0:a"}},
        {"first byte",
         "\x1a"
         "a\n",
         {}},
    };
    for (const Case& c : cases) {
        const ReportLineArray a = readLines(dir, c.bytes);
        EXPECT_EQ(rows(a), c.rows) << c.what;
        EXPECT_EQ(a.at(a.endIndex()).LineNumber, QByteArray::number(qsizetype(c.rows.size()) + 1)) << c.what;
    }
}

TEST(ReportLineArray, UnreadableFilesLeaveTheArrayAsItWas)
{
    QTemporaryDir dir;
    ReportLineArray a = readLines(dir, "kept\n");
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    // A plain open of a FIFO for reading waits until some process opens it for writing, and here
    // none does. The read must therefore turn it down without waiting, or the test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& p : {dir.filePath(QStringLiteral("missing")), dir.path(), fifo})
        EXPECT_EQ(a.read(p, 5000), -1) << p.toStdString();
    // The earlier row is still there after three failed reads, so a read may not empty the array
    // before it knows that the file can be read.
    EXPECT_EQ(rows(a), std::vector<std::string>{"1:0:kept"});
}

TEST(ReportLineArray, GrowsPastTheHint)
{
    QTemporaryDir dir;
    QByteArray bytes;
    for (int i = 0; i < 12001; ++i)
        bytes += "l\n";
    ReportLineArray a;
    // With a hint of 100 the array has to grow far beyond its first size, and no line may be lost
    // or numbered twice on the way.
    EXPECT_EQ(a.read(writeTemp(dir, bytes), 100), 12001);
    EXPECT_EQ(a.endIndex(), 12001);
    EXPECT_EQ(a.at(12000).LineNumber, QByteArray("12001"));
}

// Line feeds are counted in blocks before the lines are read; every line,
// its number and the array's size in hint steps come out the same whatever
// the line lengths, runs of empty lines included.
TEST(ReportLineArray, EveryLineIsNumberedWhateverTheLineLengths)
{
    // The fixed seed gives the same line lengths on every run, so a failure can be repeated.
    // bounded(0, 90) yields 0 to 89, which includes empty lines.
    QRandomGenerator rng(20261218);
    const QByteArray onlyBreaks(70001, '\n');
    QByteArray mixed;
    qsizetype mixedLines = 0;
    for (int i = 0; i < 30000; ++i) {
        const int length = int(rng.bounded(0, 90));
        mixed += QByteArray(length, 'x') + '\n';
        ++mixedLines;
    }
    // The tail has no line feed but still counts as a line, hence mixedLines + 1 below.
    mixed += "tail";
    const struct
    {
        QByteArray bytes;
        qsizetype lines;
    } cases[] = {{onlyBreaks, 70001}, {mixed, mixedLines + 1}, {QByteArray(4999, '\n'), 4999}};
    for (const auto& c : cases) {
        ReportLineArray a;
        EXPECT_EQ(a.readBytes(c.bytes, 5000), c.lines);
        ASSERT_EQ(a.endIndex(), c.lines);
        EXPECT_EQ(a.at(c.lines - 1).LineNumber, QByteArray::number(c.lines));
        EXPECT_EQ(a.at(c.lines / 2).LineNumber, QByteArray::number(c.lines / 2 + 1));
        EXPECT_EQ(a.at(c.lines).LineNumber, QByteArray::number(c.lines + 1));
        // The size is the next multiple of the hint that also has room for the end record: 4999
        // lines and the end record just fill 5000, 30001 lines take 35000 and 70001 take 75000.
        EXPECT_EQ(a.size(), 5000 * (c.lines / 5000 + 1));
    }
}

struct AlignCase
{
    const char* what;
    QByteArray master;
    QByteArray source;
    std::vector<FileCompareResult> records;
    std::vector<std::string> masterRows;
    std::vector<std::string> sourceRows;
};

TEST(AlignReportLines, PairsTheLinesDifferenceByDifference)
{
    QTemporaryDir dir;
    const AlignCase cases[] = {
        {"addition at the top",
         "c\n",
         "a\nb\nc\n",
         {{'a', 0, 0, 1, 2}},
         {":97:", ":97:", "1:0:c"},
         {"1:97:a", "2:97:b", "3:0:c"}},
        {"change of one line against three",
         "a\nx\nz\n",
         "a\n1\n2\n3\nz\n",
         {{'c', 2, 2, 2, 4}},
         {"1:0:a", "2:99:x", ":99:", ":99:", "3:0:z"},
         {"1:0:a", "2:99:1", "3:99:2", "4:99:3", "5:0:z"}},
        {"change of three lines against one",
         "a\n1\n2\n3\n",
         "a\nx\n",
         {{'c', 2, 4, 2, 2}},
         {"1:0:a", "2:99:1", "3:99:2", "4:99:3"},
         {"1:0:a", "2:99:x", ":99:", ":99:"}},
        {"deletion, then an addition at the end",
         "a\nb\nc\n",
         "a\nc\nd\n",
         {{'d', 2, 2, 1, 1}, {'a', 3, 3, 3, 3}},
         {"1:0:a", "2:100:b", "3:0:c", ":97:"},
         {"1:0:a", ":100:", "2:0:c", "3:97:d"}},
        // Records from another pair of files: nothing past the arrays.
        {"records beyond the lines",
         "a\n",
         "b\n",
         {{'c', 40, 41, 7000, 7001}, {'d', -3, -1, -9, -9}},
         {"1:0:a"},
         {"1:0:b"}},
    };
    for (const AlignCase& c : cases) {
        ReportLineArray m = readLines(dir, c.master);
        ReportLineArray s = readLines(dir, c.source);
        ReportWriter::AlignReportLines(m, s, c.records);
        EXPECT_EQ(rows(m), c.masterRows) << c.what;
        EXPECT_EQ(rows(s), c.sourceRows) << c.what;
    }
}

TEST(AlignReportLines, StretchesAroundDifferencesWithoutRecordKeepTheirPairs)
{
    // A comparison that ignores empty lines or a pattern records no
    // difference for those lines: the rest must still pair line with line,
    // and no line may fall off the end.
    QTemporaryDir dir;
    // The fillers have type 0, so they do not look like differences. In the first case four master
    // lines stand before the change against two source lines; "b" must meet "b", so the fillers go
    // opposite the two empty lines and not to the end of the stretch.
    const AlignCase cases[] = {
        {"ignored empty lines before a change",
         "a\n\n\nb\nc\nlast\n",
         "a\nb\nC\nlast\n",
         {{'c', 5, 5, 3, 3}},
         {"1:0:a", "2:0:", "3:0:", "4:0:b", "5:99:c", "6:0:last"},
         {"1:0:a", ":0:", ":0:", "2:0:b", "3:99:C", "4:0:last"}},
        {"ignored lines at the end of the master",
         "a\nb\nx1\nx2\n",
         "A\nb\n",
         {{'c', 1, 1, 1, 1}},
         {"1:99:a", "2:0:b", "3:0:x1", "4:0:x2"},
         {"1:99:A", "2:0:b", ":0:", ":0:"}},
        {"an ignored source line before an addition",
         "a\nb\n",
         "a\nx\nb\nnew\n",
         {{'a', 2, 2, 4, 4}},
         {"1:0:a", ":0:", "2:0:b", ":97:"},
         {"1:0:a", "2:0:x", "3:0:b", "4:97:new"}},
        {"ignored lines on both sides around a deletion",
         "a\nb\nold\nc\n",
         "x\na\nb\nc\ny\n",
         {{'d', 3, 3, 3, 3}},
         {":0:", "1:0:a", "2:0:b", "3:100:old", "4:0:c", ":0:"},
         {"1:0:x", "2:0:a", "3:0:b", ":100:", "4:0:c", "5:0:y"}},
    };
    for (const AlignCase& c : cases) {
        ReportLineArray m = readLines(dir, c.master);
        ReportLineArray s = readLines(dir, c.source);
        ReportWriter::AlignReportLines(m, s, c.records);
        EXPECT_EQ(rows(m), c.masterRows) << c.what;
        EXPECT_EQ(rows(s), c.sourceRows) << c.what;
        // Rows belong together by their index, so both arrays have to end at the same row.
        EXPECT_EQ(m.endIndex(), s.endIndex()) << c.what;
    }
}

struct AdjustCase
{
    const char* what;
    std::vector<AlignmentChange> changes;
    bool result;
    std::vector<std::string> masterRows;
    std::vector<std::string> sourceRows;
};

TEST(ApplyAlignmentChanges, InsertsAndExchangesRows)
{
    QTemporaryDir dir;
    const std::vector<std::string> m0{"1:0:a", "2:0:b", "3:0:c"};
    const std::vector<std::string> s0{"1:0:A", "2:0:B", "3:0:C"};
    // Types 1 and 2 insert empty rows into the source or the master before the row given second,
    // as many as the last value says; the other side gets type 0 rows at its end to stay level.
    // Types 3 and 4 exchange blocks in the source or the master, starting at the second and third
    // values. For {4, 1, 2, 2} rows 2 and 3 first receive "a" and "b", then rows 1 and 2 receive
    // "b" and "c", so "a" is gone and "b" stands twice.
    const AdjustCase cases[] = {
        {"empty rows into the source",
         {{1, 2, 0, 2}},
         true,
         {"1:0:a", "2:0:b", "3:0:c", ":0:", ":0:"},
         {"1:0:A", ":1:", ":1:", "2:0:B", "3:0:C"}},
        {"empty rows into the master",
         {{2, 1, 0, 1}},
         true,
         {":2:", "1:0:a", "2:0:b", "3:0:c"},
         {"1:0:A", "2:0:B", "3:0:C", ":0:"}},
        {"source blocks exchanged", {{3, 1, 3, 1}}, true, m0, {"3:11:C", "2:0:B", "1:11:A"}},
        {"overlapping master blocks: the second write wins", {{4, 1, 2, 2}}, true, {"2:11:b", "3:11:c", "2:11:b"}, s0},
        {"no rows, unknown type", {{1, 2, 0, 0}, {7, 1, 2, 3}, {3, 1, 2, -4}}, true, m0, s0},
        // Rows a host should never send: refused, later changes not applied.
        {"row 0", {{3, 0, 2, 1}, {1, 1, 0, 1}}, false, m0, s0},
        {"negative row", {{2, -4, 0, 1}}, false, {"1:0:a", "2:0:b", "3:0:c"}, {"1:0:A", "2:0:B", "3:0:C", ":0:"}},
        {"far past the end", {{4, 1, 2000000000, 1}}, false, m0, s0},
        {"an enormous count", {{1, 1, 0, 2000000000}}, false, m0, s0},
    };
    // The call changes the arrays in place, so both are read anew for each case. False does not
    // mean they are untouched: after the insert at row -4 the source has one more empty row.
    for (const AdjustCase& c : cases) {
        ReportLineArray m = readLines(dir, "a\nb\nc\n");
        ReportLineArray s = readLines(dir, "A\nB\nC\n");
        QList<AlignmentChange> list(c.changes.begin(), c.changes.end());
        EXPECT_EQ(ReportWriter::ApplyAlignmentChanges(m, s, list), c.result) << c.what;
        EXPECT_EQ(rows(m), c.masterRows) << c.what;
        EXPECT_EQ(rows(s), c.sourceRows) << c.what;
    }
}

TEST(ApplyAlignmentChanges, EmptyFilesGetNoFiller)
{
    QTemporaryDir dir;
    ReportLineArray m = readLines(dir, "");
    ReportLineArray s = readLines(dir, "A\n");
    EXPECT_TRUE(ReportWriter::ApplyAlignmentChanges(m, s, {{1, 1, 0, 2}}));
    // Elsewhere the other side is levelled with empty rows, but an array without lines stays
    // empty, so here the two ends differ.
    EXPECT_EQ(m.endIndex(), 0);
    EXPECT_EQ(rows(s), (std::vector<std::string>{":1:", ":1:", "1:0:A"}));
}

TEST(ReportFormat, DateAndTimeInEnglishWithTwelveHourClock)
{
    // The hours cover both ends of the twelve-hour clock: 0 is 12 AM and 12 is 12 PM. Day, month
    // and year are padded with zeros, the year to four digits.
    struct Case
    {
        QDateTime when;
        const char* text;
    } cases[] = {
        {QDateTime(QDate(2025, 12, 16), QTime(21, 37, 5)), "Tue, 12/16/2025 9:37:05 PM"},
        {QDateTime(QDate(2024, 2, 4), QTime(0, 0, 0)), "Sun, 02/04/2024 12:00:00 AM"},
        {QDateTime(QDate(2024, 3, 9), QTime(12, 5, 59)), "Sat, 03/09/2024 12:05:59 PM"},
        {QDateTime(QDate(999, 1, 1), QTime(11, 59, 0)), "Tue, 01/01/0999 11:59:00 AM"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(matchloom::formatReportDateTime(c.when), QByteArray(c.text));
}

TEST(ReportFormat, ColoursAndEscaping)
{
    // The quotes are part of the result, so markup can place it directly after "color=". The value
    // is padded to six digits, and bits above the lowest 24 are dropped.
    EXPECT_EQ(matchloom::FormatHtmlColor(0), QByteArray("\"000000\""));
    EXPECT_EQ(matchloom::FormatHtmlColor(0x9000), QByteArray("\"009000\""));
    EXPECT_EQ(matchloom::FormatHtmlColor(0x12ABCDEF), QByteArray("\"ABCDEF\""));
    EXPECT_EQ(matchloom::escapeHtmlText("a<b>&\"c\""), QByteArray("a&lt;b&gt;&amp;\"c\""));
}

QByteArray readAll(const QString& path)
{
    // An unreadable file and an empty one give the same result here, so the callers compare with
    // text that is not empty.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A report that cannot be written whole leaves the earlier one as it was,
// and says so. A file-size limit stands in for a full disk.
TEST(ReportFormat, SavingIsAllOrNothing)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString report = dir.filePath(QStringLiteral("report.txt"));
    // Saving turns a line feed into CR LF, so the file holds one byte more than was handed over.
    ASSERT_TRUE(matchloom::saveReportFile(report, "earlier\n"));
    EXPECT_EQ(readAll(report), QByteArray("earlier\r\n"));

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // A write beyond the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
    // the write fail with an error that the save can report.
    auto* const oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Just the soft limit is lowered. The hard limit stays, so the process may raise the soft one
    // again afterwards.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    // 65536 bytes against a limit of 4096. The limit holds for the whole process, so the result is
    // kept and checked after limit and handler are back; an ASSERT at this point could leave the
    // test early and spoil later ones.
    const bool written = matchloom::saveReportFile(report, QByteArray(64 * 1024, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(readAll(report), QByteArray("earlier\r\n"));
    // Hidden files are listed too, as a temporary file may have a name that begins with a dot.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("report.txt")})
        << "no temporary file is left";
    EXPECT_FALSE(matchloom::saveReportFile(dir.path(), "x")) << "a folder is not a report";
}

} // namespace
