// Engine reports end to end: real comparisons of small file pairs, each
// report compared byte for byte with its golden file, and the results of
// FileCompareCreateReport for the cases a host must be able to tell apart.
#include "tst_controlsupport.h"
#include "tst_reportsupport.h"

#include "matchloom/reports/reportwriter.h"
#include "platform/core/folders.h"

#include <QDirIterator>
#include <QSignalSpy>

#include <functional>
#include <thread>

#include <sys/stat.h>

using matchloom::CMatchloomCtrl;
using tst::ControlTest;
using tst::FakeDiff;

namespace {

// Both texts of a case that uses this are equal, so its report covers a run without differences.
const QByteArray kSameText = "alpha\nbravo\n";

// One change, one deletion, two additions; angle brackets and an
// ampersand in an unchanged line.
const QByteArray kKindsMaster = "alpha\nbravo charlie delta\nmike\necho\nfoxtrot\ngolf\nhotel <x> & y\n";
const QByteArray kKindsSource = "alpha\nbravo CHARLIE delta\nmike\nfoxtrot\ngolf\ngolf two\nhotel <x> & y\nindia\n";

// Ends the last line with a break too, so a case built from this never differs by a missing final
// break.
QByteArray numberedLines(const std::vector<const char*>& lines)
{
    QByteArray out;
    for (const char* l : lines)
        out += QByteArray(l) + '\n';
    return out;
}

const QByteArray kManyMaster =
    numberedLines({"l1", "l2", "l3", "l4", "l5", "l6", "l7", "l8", "l9", "l10", "l11", "l12"});
const QByteArray kManySource =
    numberedLines({"l1", "L2 x", "l3", "l4", "L5 y", "l6", "l8", "l9", "new", "l10", "l11", "l12 end"});

using Setup = std::function<void(CMatchloomCtrl&)>;

struct GoldenCase
{
    const char* golden;
    QByteArray master;
    QByteArray source;
    int format;
    int style;
    // Called after the comparison and before the report, so it suits report settings and alignment
    // changes. An option that steers the comparison itself would come too late here.
    Setup setup;
};

void noSetup(CMatchloomCtrl&) {}

// GoogleTest finds this operator when it prints a parameter, so a failing case is shown by its
// golden file's name instead of a dump of the object's bytes.
std::ostream& operator<<(std::ostream& os, const GoldenCase& c)
{
    return os << c.golden;
}

// Shared steps of the report tests. The pair is stored under the same two names each time, so a
// second compare in one test replaces the files of the first, even when it is made with another
// control.
class ReportTest : public ControlTest
{
protected:
    // A control that has compared the pair, with fixed heading names.
    void compare(CMatchloomCtrl& ctrl, const QByteArray& master, const QByteArray& source)
    {
        ctrl.SetFileMaster(writeFile(QStringLiteral("master.txt"), master));
        ctrl.SetFileSource(writeFile(QStringLiteral("source.txt"), source));
        nameHeadings(ctrl);
        // A failed ASSERT leaves only this helper, not the test that called it. The test is marked
        // as failed but runs on with a control that has no finished comparison.
        ASSERT_TRUE(ctrl.FileCompareBeginSynchronous());
    }
    // The pair's files named, not written, for texts handed over in memory;
    // the same heading names.
    void nameInMemoryPair(CMatchloomCtrl& ctrl) const
    {
        ctrl.SetFileMaster(masterPath());
        ctrl.SetFileSource(sourcePath());
        nameHeadings(ctrl);
    }
    QString masterPath() const { return path(QStringLiteral("master.txt")); }
    QString sourcePath() const { return path(QStringLiteral("source.txt")); }
    static void nameHeadings(CMatchloomCtrl& ctrl)
    {
        ctrl.SetReportFileMaster(QStringLiteral("Master name"));
        ctrl.SetReportFileSource(QStringLiteral("Source name"));
        ctrl.SetReportFileTitle(QStringLiteral("Report title"));
    }
    QByteArray report(CMatchloomCtrl& ctrl, int format, int style, int expectedResult = 0)
    {
        const QString target = path(QStringLiteral("report.out"));
        // Removes the output of an earlier call, so that a report that was not written cannot pass
        // by way of old bytes.
        QFile::remove(target);
        // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
        EXPECT_EQ(ctrl.FileCompareCreateReport(target, format, style), expectedResult);
        return tst::normalizedReport(readFile(target), m_dir.path());
    }
};

// Adds the table's parameter to the shared fixture. Plain tests use ReportTest directly and so run
// once, not once for each golden case.
class GoldenReportTest : public ReportTest, public ::testing::WithParamInterface<GoldenCase>
{};

TEST_P(GoldenReportTest, MatchesGoldenFile)
{
    const GoldenCase& c = GetParam();
    CMatchloomCtrl ctrl;
    compare(ctrl, c.master, c.source);
    c.setup(ctrl);
    tst::expectGolden(QString::fromLatin1(c.golden), report(ctrl, c.format, c.style));
}

// The same pair handed over in memory: no file is read or written by the
// comparison, and the report (which writes the two files it reads) is the
// same to the byte.
TEST_P(GoldenReportTest, InMemoryTextsMatchGoldenFile)
{
    const GoldenCase& c = GetParam();
    CMatchloomCtrl ctrl;
    const QString master = masterPath(), source = sourcePath();
    nameInMemoryPair(ctrl);
    ASSERT_TRUE(ctrl.FileCompareTextsSynchronous(c.master, c.source));
    // Checked before the report is made, because the report is what puts the two files there; the
    // checks at the end then compare their bytes with the texts handed over.
    EXPECT_FALSE(QFileInfo::exists(master));
    EXPECT_FALSE(QFileInfo::exists(source));
    c.setup(ctrl);
    tst::expectGolden(QString::fromLatin1(c.golden), report(ctrl, c.format, c.style));
    EXPECT_EQ(readFile(master), c.master);
    EXPECT_EQ(readFile(source), c.source);
}

// A host whose input files nobody reads keeps the texts in memory: every
// report of the run, of both families and more than one of each, is the
// same to the byte, and no file is written.
TEST_P(GoldenReportTest, TextsKeptInMemoryMatchGoldenFileWithoutFiles)
{
    const GoldenCase& c = GetParam();
    CMatchloomCtrl ctrl;
    const QString master = masterPath(), source = sourcePath();
    nameInMemoryPair(ctrl);
    ctrl.setReportsWriteComparedTexts(false);
    ASSERT_TRUE(ctrl.FileCompareTextsSynchronous(c.master, c.source));
    c.setup(ctrl);
    // Asks for the case's own format, then one of the other family, then its own again: 1, 2, 1
    // for an HTML case and 3, 1, 3 for a .csv one. The first and third are compared with the
    // golden file; the middle one shows that a report of the other family does not disturb them.
    for (int format : {c.format, c.format == 1 ? 2 : 1, c.format}) {
        const QByteArray written = report(ctrl, format, format == c.format ? c.style : 2);
        if (format == c.format)
            tst::expectGolden(QString::fromLatin1(c.golden), written);
    }
    EXPECT_FALSE(QFileInfo::exists(master));
    EXPECT_FALSE(QFileInfo::exists(source));
}

// Copies the texts defined above during static initialization, which follows the order of
// definition within a source file. Those texts must stay above this table, or the cases would be
// built from arrays not yet constructed.
const GoldenCase kGoldenCases[] = {
    {"same_sbs.html", kSameText, kSameText, 1, 2, noSetup},
    {"same_single.html", kSameText, kSameText, 1, 1, noSetup},
    {"same.txt", kSameText, kSameText, 2, 0, noSetup},
    {"kinds_sbs.html", kKindsMaster, kKindsSource, 1, 2, noSetup},
    {"kinds_single.html", kKindsMaster, kKindsSource, 1, 0, noSetup},
    {"kinds.txt", kKindsMaster, kKindsSource, 2, 2, noSetup},
    {"kinds.csv", kKindsMaster, kKindsSource, 3, 0, noSetup},
    {"kinds.tsv", kKindsMaster, kKindsSource, 4, 0, noSetup},
    {"many_sbs.html", kManyMaster, kManySource, 1, 2, noSetup},
    {"many.txt", kManyMaster, kManySource, 2, 0, noSetup},
    {"many.csv", kManyMaster, kManySource, 3, 0, noSetup},
    {"many.tsv", kManyMaster, kManySource, 4, 0, noSetup},
    {"kinds_highdetail_sbs.html", kKindsMaster, kKindsSource, 1, 2,
     [](CMatchloomCtrl& c) { c.SetReportHTMLHighDetail(true); }},
    {"many_highdetail_single.html", kManyMaster, kManySource, 1, 1,
     [](CMatchloomCtrl& c) { c.SetReportHTMLHighDetail(true); }},
    {"kinds_doublewide_single.html", kKindsMaster, kKindsSource, 1, 1,
     [](CMatchloomCtrl& c) {
         c.SetReportDoubleWideCharset(true);
         // Replaces the title that the fixture set, so this golden file also covers an empty
         // title.
         c.SetReportFileTitle(QString());
     }},
    // Without report names the headings show the paths; markup in a title
    // or name is shown, not obeyed.
    {"kinds_paths_single.html", kKindsMaster, kKindsSource, 1, 1,
     [](CMatchloomCtrl& c) {
         c.SetReportFileMaster(QString());
         c.SetReportFileSource(QString());
         c.SetReportFileTitle(QStringLiteral("A & B <script>x</script>"));
     }},
    {"kinds_paths_sbs.html", kKindsMaster, kKindsSource, 1, 2,
     [](CMatchloomCtrl& c) {
         c.SetReportFileMaster(QString());
         c.SetReportFileSource(QStringLiteral("<i>Source</i>"));
     }},
    {"kinds_onlysource_single.html", kKindsMaster, kKindsSource, 1, 1,
     [](CMatchloomCtrl& c) { c.SetReportFileMaster(QString()); }},
    {"adjust_insert_source_sbs.html", kKindsMaster, kKindsSource, 1, 2,
     [](CMatchloomCtrl& c) { c.AlignmentChangeAdd(1, 3, 0, 2); }},
    {"adjust_insert_master_single.html", kKindsMaster, kKindsSource, 1, 1,
     [](CMatchloomCtrl& c) { c.AlignmentChangeAdd(2, 2, 0, 1); }},
    {"adjust_swap_source_sbs.html", kKindsMaster, kKindsSource, 1, 2,
     [](CMatchloomCtrl& c) { c.AlignmentChangeAdd(3, 1, 7, 1); }},
    {"adjust_swap_master_sbs.html", kKindsMaster, kKindsSource, 1, 2,
     [](CMatchloomCtrl& c) { c.AlignmentChangeAdd(4, 1, 4, 2); }},
    // Undo and clear bring back the report without what they removed.
    {"adjust_insert_source_sbs.html", kKindsMaster, kKindsSource, 1, 2,
     [](CMatchloomCtrl& c) {
         // The undo takes away the second entry (3, 1, 7, 1) and leaves (1, 3, 0, 2), the same
         // list as in the adjust_insert_source_sbs case above, hence the same golden file.
         c.AlignmentChangeAdd(1, 3, 0, 2);
         c.AlignmentChangeAdd(3, 1, 7, 1);
         c.AlignmentChangeUndo();
     }},
    {"kinds_sbs.html", kKindsMaster, kKindsSource, 1, 2,
     [](CMatchloomCtrl& c) {
         c.AlignmentChangeAdd(4, 1, 4, 2);
         c.AlignmentChangeClear();
     }},
    // Kept but without effect: a zero count and an unknown type.
    {"kinds_sbs.html", kKindsMaster, kKindsSource, 1, 2,
     [](CMatchloomCtrl& c) {
         c.AlignmentChangeAdd(1, 3, 0, 0);
         c.AlignmentChangeAdd(7, 1, 2, 3);
     }},
};

INSTANTIATE_TEST_SUITE_P(Reports, GoldenReportTest, ::testing::ValuesIn(kGoldenCases),
                         [](const ::testing::TestParamInfo<GoldenCase>& param) {
                             // Test names must be unique and may not hold a dot. Golden names
                             // repeat in the table, so the index is appended: "kinds_sbs.html" at
                             // index 3 becomes "kinds_sbs_html3".
                             QString name = QString::fromLatin1(param.param.golden) + QString::number(param.index);
                             name.replace(QLatin1Char('.'), QLatin1Char('_'));
                             return name.toStdString();
                         });

TEST_F(ReportTest, SeparatedReportsAreNotWrittenWithoutDifferences)
{
    CMatchloomCtrl ctrl;
    compare(ctrl, kSameText, kSameText);
    // With equal texts, formats 3 and 4 return 0 and leave an existing target as it was. A result
    // of 0 is therefore no proof that a file was written.
    for (int format : {3, 4}) {
        const QString target = writeFile(QStringLiteral("existing.csv"), "keep me");
        EXPECT_EQ(ctrl.FileCompareCreateReport(target, format, 0), 0) << format;
        EXPECT_EQ(readFile(target), QByteArray("keep me")) << format;
    }
    // Format 2 does write a report for equal texts. The golden file goes through the same
    // normalization as the report, so both sides are compared in the same form.
    EXPECT_EQ(report(ctrl, 2, 0),
              tst::normalizedReport(readFile(tst::goldenPath(QStringLiteral("same.txt"))), m_dir.path()));
}

TEST_F(ReportTest, FilesThatDifferWithoutAListSaySoInEveryReport)
{
    // A quick comparison knows only that the files differ, and binary
    // content gives no lines to list: no report may read "0 Differences".
    struct Case
    {
        const char* what;
        // The binary pair is built with an explicit length of 7 because it holds a zero byte.
        // Taken as plain C strings, both would end before it as the same four bytes, and the files
        // would not differ at all.
        QByteArray master;
        QByteArray source;
        bool quick;
    } cases[] = {{"quick", kSameText, "alpha\nother\n", true},
                 {"binary", QByteArray("PK\x03\x04\0\x01\x02", 7), QByteArray("PK\x03\x04\0\x07\x08", 7), false}};
    for (const Case& c : cases) {
        CMatchloomCtrl ctrl;
        ctrl.SetFileQuickCompare(c.quick);
        compare(ctrl, c.master, c.source);
        // A count of -1 means that there is no list, as opposed to 0 for a list without entries.
        // The report texts checked below depend on this distinction.
        ASSERT_EQ(ctrl.FileCompareResultsCount(), -1) << c.what;
        for (const auto& [format, style] : {std::pair{1, 1}, {1, 2}, {2, 0}, {3, 0}, {4, 0}}) {
            const QByteArray text = report(ctrl, format, style);
            EXPECT_TRUE(text.contains("The files differ, but no list of their differences could be made"))
                << c.what << ' ' << format << '/' << style << '\n'
                << text.toStdString();
            EXPECT_FALSE(text.contains("0 Differences found")) << c.what << ' ' << format;
        }
    }
}

TEST_F(ReportTest, ResultsForRunsAndInputsThatCannotGiveAReport)
{
    CMatchloomCtrl ctrl;
    compare(ctrl, kKindsMaster, kKindsSource);
    const QString target = path(QStringLiteral("r.out"));
    // Watches the control for the whole test; it is cleared before each report so that the counts
    // below belong to that report alone.
    QSignalSpy errors(&ctrl, &CMatchloomCtrl::OnError);

    struct Case
    {
        const char* what;
        QString master;
        QString source;
        QString target;
        int format;
        // Expected return value: 0 for a format outside 1 to 4, -3 when the master cannot be read,
        // -4 for the source and -5 for the target. With both inputs missing the result is -3, so
        // the master's failure is the one reported.
        int result;
    } cases[] = {
        {"format 0", ctrl.FileMaster(), ctrl.FileSource(), target, 0, 0},
        {"format 5", ctrl.FileMaster(), ctrl.FileSource(), target, 5, 0},
        {"both missing", path(QStringLiteral("no1")), path(QStringLiteral("no2")), target, 2, -3},
        {"master a folder", m_dir.path(), ctrl.FileSource(), target, 1, -3},
        {"source missing", ctrl.FileMaster(), path(QStringLiteral("no2")), target, 1, -4},
        {"source missing, text", ctrl.FileMaster(), path(QStringLiteral("no2")), target, 3, -4},
        {"no such folder", ctrl.FileMaster(), ctrl.FileSource(), path(QStringLiteral("none/r.html")), 1, -5},
        {"target a folder", ctrl.FileMaster(), ctrl.FileSource(), m_dir.path(), 2, -5},
    };
    // Kept aside because the loop puts other names into the control, while each new comparison
    // needs the real pair again.
    const QString master = ctrl.FileMaster();
    const QString source = ctrl.FileSource();
    for (const Case& c : cases) {
        // Each case after a fresh comparison, so the report reads the files.
        ctrl.SetFileMaster(master);
        ctrl.SetFileSource(source);
        ASSERT_TRUE(ctrl.FileCompareBeginSynchronous());
        // The names are switched only after the comparison has succeeded, so it is the report, not
        // the run, that meets the missing file or the folder.
        ctrl.SetFileMaster(c.master);
        ctrl.SetFileSource(c.source);
        errors.clear();
        EXPECT_EQ(ctrl.FileCompareCreateReport(c.target, c.format, 2), c.result) << c.what;
        // Only a target that cannot be opened raises OnError. Unknown formats and unreadable
        // inputs are told by the return value alone, and they must not leave a target file behind.
        if (c.result != -5) {
            EXPECT_FALSE(QFileInfo::exists(target)) << c.what;
            EXPECT_EQ(errors.size(), 0) << c.what;
            continue;
        }
        ASSERT_EQ(errors.size(), 1) << c.what;
        EXPECT_EQ(errors.at(0).at(0).toInt(), 504);
        // The text is compared exactly, with two spaces after the colon and the target path as it
        // was passed in.
        EXPECT_EQ(errors.at(0).at(1).toString(), QStringLiteral("Unable to open file:  ") + c.target);
    }
}

TEST_F(ReportTest, RunningAndAbortedComparisonsGiveNoReport)
{
    // The fake stands in for the real comparison, with one change record and status 1, so that the
    // test decides when the run ends.
    FakeDiff::install({{'c', 1, 1, 1, 1}}, 1);
    CMatchloomCtrl ctrl;
    ctrl.SetFileMaster(writeFile(QStringLiteral("m.txt"), "a\n"));
    ctrl.SetFileSource(writeFile(QStringLiteral("s.txt"), "b\n"));
    const QString target = path(QStringLiteral("r.out"));
    // Must be set before the run starts; otherwise the fake could finish before the checks for -2
    // are made.
    FakeDiff::hold() = true;
    ASSERT_TRUE(ctrl.FileCompareBegin());
    // Waits until the run is inside the fake, so the checks below meet a comparison that is really
    // under way.
    ASSERT_TRUE(tst::pollUntil([] { return FakeDiff::entered().load(); }));
    for (int format = 1; format <= 4; ++format)
        EXPECT_EQ(ctrl.FileCompareCreateReport(target, format, 2), -2) << format;

    // The hold is released from a second thread because this one is busy in FileCompareAbort.
    // Waiting for the aborted flag first matters: released earlier, the run could finish normally,
    // and the reports below would not return -1.
    std::thread release([&] {
        tst::pollUntil([&] { return ctrl.fileCompareAborted(); });
        FakeDiff::hold() = false;
    });
    ctrl.FileCompareAbort();
    // The thread uses ctrl by reference, so it must have ended before the control goes out of
    // scope.
    release.join();
    for (int format = 1; format <= 4; ++format)
        EXPECT_EQ(ctrl.FileCompareCreateReport(target, format, 2), -1) << format;
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(ReportTest, LinesAreReadOncePerComparisonAndFamily)
{
    CMatchloomCtrl ctrl;
    compare(ctrl, kKindsMaster, kKindsSource);
    const QByteArray html = report(ctrl, 1, 2);
    const QByteArray text = report(ctrl, 2, 0);
    // With both files gone, a report that had to read them again would return -3, so equal output
    // proves that the lines were kept.
    QFile::remove(ctrl.FileMaster());
    QFile::remove(ctrl.FileSource());
    // Both families reuse what they read.
    EXPECT_EQ(report(ctrl, 1, 2), html);
    EXPECT_EQ(report(ctrl, 2, 0), text);
    // An undo, even on an empty list, makes the next HTML report read again.
    EXPECT_TRUE(ctrl.AlignmentChangeUndo());
    // The master is the first file found missing, hence -3. The text report after it still
    // succeeds, because the undo drops only the lines kept for HTML.
    report(ctrl, 1, 2, -3);
    EXPECT_EQ(report(ctrl, 2, 0), text);
}

TEST_F(ReportTest, AdjustmentsApplyOnlyToTheLinesTheyWereSentFor)
{
    CMatchloomCtrl ctrl;
    compare(ctrl, kKindsMaster, kKindsSource);
    ctrl.AlignmentChangeAdd(1, 3, 0, 2);
    const QByteArray adjusted = report(ctrl, 1, 2);
    tst::expectGolden(QStringLiteral("adjust_insert_source_sbs.html"), adjusted);
    // A new comparison reads and pairs again; the list, already applied,
    // is not applied again.
    ASSERT_TRUE(ctrl.FileCompareBeginSynchronous());
    tst::expectGolden(QStringLiteral("kinds_sbs.html"), report(ctrl, 1, 2));
    // The entry is still in the list, so the plain report above comes from its having been applied
    // already, not from its removal.
    ASSERT_EQ(ctrl.alignmentChanges().size(), 1);
}

TEST_F(ReportTest, AdjustmentsOutsideTheLinesDoNotBreakTheReport)
{
    struct Case
    {
        // Arguments of AlignmentChangeAdd in order. The rows try zero and negative positions, an
        // end far past the seven or eight lines of the texts, and values of 2000000000, near the
        // int limit of 2147483647, where careless sums overflow and loops or allocations sized by
        // the count get out of hand.
        int type, start, end, count;
    } cases[] = {{1, 0, 0, 2},      {2, -5, 0, 1},         {3, 1, 0, 1},          {4, -1, 2, 3},
                 {3, 2, 400000, 2}, {1, 2000000000, 0, 1}, {2, 1, 0, 2000000000}, {4, 1, 2, 2000000000}};
    for (const Case& c : cases) {
        CMatchloomCtrl ctrl;
        compare(ctrl, kKindsMaster, kKindsSource);
        ctrl.AlignmentChangeAdd(c.type, c.start, c.end, c.count);
        const QByteArray html = report(ctrl, 1, 2);
        // No golden file is used, since the test does not fix how such lines are paired. A report
        // that ends with the closing tag was at least written through to its end.
        EXPECT_TRUE(html.endsWith("</html>\r\n")) << c.type << ' ' << c.start;
    }
}

TEST_F(ReportTest, LongLinesKeepTheComparisonsLineNumbers)
{
    // Lines far longer than any read piece: line 3 must still be line 3.
    const QByteArray longLine(200000, 'x');
    CMatchloomCtrl ctrl;
    compare(ctrl, longLine + "\nb\nc\n", longLine + "\nb\nC\n");
    const QByteArray csv = report(ctrl, 3, 0);
    EXPECT_TRUE(csv.endsWith("\r\n  Original 1,C,3 Master ,c\r\n\r\n  Modified 1,C,3 Source ,C\r\n"))
        << csv.right(80).data();
    const QByteArray html = report(ctrl, 1, 2);
    EXPECT_TRUE(html.contains("align=\"center\">3&nbsp;</td>\r\n<td width=\"48%\"bgcolor=\"FFFFFF\">\r\n"
                              "<font color=\"000000\"> <b><font color=\"FF0000\">c</font></b>&nbsp;"));
    // The long line itself is shown in one row, not spread over several.
    EXPECT_EQ(html.count("<tr>"), 4);
}

TEST_F(ReportTest, EveryReportHoldsTheWholeOfALongLine)
{
    // Long lines that differ only past their first 150000 characters, or
    // are added or deleted whole: each report must show every such line
    // that it shows at all, whole and once.
    const QByteArray head(150000, 'x');
    const QByteArray one = head + " tail\tone <m>";
    const QByteArray two = head + " tail\ttwo <s>";
    // The form in which the line must appear in all formats of the table, the text ones included:
    // the tab as two spaces and the angle brackets as entities.
    const QByteArray oneShown = head + " tail  one &lt;m&gt;";
    const QByteArray twoShown = head + " tail  two &lt;s&gt;";
    struct Case
    {
        const char* what;
        QByteArray master, source;
        int format, style;
        // Holds both lines for a change, but only the one that exists for a deletion or an
        // addition.
        std::vector<QByteArray> shown;
    } cases[] = {
        {"change", "a\n" + one + "\nz\n", "a\n" + two + "\nz\n", 1, 2, {oneShown, twoShown}},
        {"change", "a\n" + one + "\nz\n", "a\n" + two + "\nz\n", 1, 1, {oneShown, twoShown}},
        {"change", "a\n" + one + "\nz\n", "a\n" + two + "\nz\n", 2, 0, {oneShown, twoShown}},
        {"change", "a\n" + one + "\nz\n", "a\n" + two + "\nz\n", 3, 0, {oneShown, twoShown}},
        {"change", "a\n" + one + "\nz\n", "a\n" + two + "\nz\n", 4, 0, {oneShown, twoShown}},
        {"deletion", "a\n" + one + "\nz\n", "a\nz\n", 1, 2, {oneShown}},
        {"deletion", "a\n" + one + "\nz\n", "a\nz\n", 1, 1, {oneShown}},
        {"addition", "a\nz\n", "a\n" + two + "\nz\n", 1, 2, {twoShown}},
        {"addition", "a\nz\n", "a\n" + two + "\nz\n", 1, 1, {twoShown}},
    };
    for (const Case& c : cases) {
        CMatchloomCtrl ctrl;
        compare(ctrl, c.master, c.source);
        const QByteArray text = report(ctrl, c.format, c.style);
        // A count of 0 means that the line was cut or broken up, and 2 that it was repeated. The
        // tails differ, so neither line can be counted as the other.
        for (const QByteArray& line : c.shown)
            EXPECT_EQ(text.count(line), 1)
                << c.what << ' ' << c.format << ' ' << c.style << ' ' << line.right(20).data();
    }
}

TEST_F(ReportTest, IgnoredDifferencesDoNotShiftTheHtmlRows)
{
    // Empty lines the comparison ignores have no record; the rows after
    // them must still pair "last" (master line 6) with "last" (source
    // line 4), and no line may be missing.
    struct Case
    {
        int style;
        // Style 2 has two text columns of 48% and style 1 a single one of 96%. In both, the number
        // on the left is the master's 6 and the one on the right the source's 4.
        QByteArray lastRow;
    } cases[] = {
        {2,
         "align=\"center\">6&nbsp;</td>\r\n<td width=\"48%\">last&nbsp;</td>\r\n<td width=\"48%\">last&nbsp;</td>\r\n"
         "<td width=\"2%\" nowrap bgcolor=\"C0C0C0\"\r\nalign=\"center\">4&nbsp;</td>"},
        {1, "align=\"center\">6&nbsp;</td>\r\n<td width=\"96%\">last&nbsp;</td>\r\n"
            "<td width=\"2%\" nowrap bgcolor=\"C0C0C0\"\r\nalign=\"center\">4&nbsp;</td>"},
    };
    CMatchloomCtrl ctrl;
    ctrl.SetFileIgnoreEmptyLines(true);
    compare(ctrl, "a\n\n\nb\nc\nlast\n", "a\nb\nC\nlast\n");
    // Only "c" against "C" is recorded; the two empty master lines are ignored. The HTML report
    // therefore has to find the shift of two lines without help from a record.
    ASSERT_EQ(ctrl.FileCompareResultsCount(), 1);
    for (const Case& c : cases) {
        const QByteArray html = report(ctrl, 1, c.style);
        EXPECT_TRUE(html.contains(c.lastRow)) << c.style << html.data();
        // Six rows for the lines (a, two empty ones, b, c with C, last) and one more that is not a
        // line.
        EXPECT_EQ(html.count("<tr>"), 7) << c.style;
    }
}

TEST_F(ReportTest, LinesPastAByte26AreNotShownAsCompared)
{
    // The comparison ends each text at its byte 26; the rows must not go
    // on to pair lines it never saw (here "c" against "d") as unchanged.
    CMatchloomCtrl ctrl;
    compare(ctrl, "a\nb\x1a\nc\nsame\n", "a\nB\x1a\nd\nsame\nextra\n");
    ASSERT_EQ(ctrl.FileCompareResultsCount(), 1);
    for (int style : {1, 2}) {
        const QByteArray html = report(ctrl, 1, style);
        // Two rows, "a" and the changed "b", and one more that is not a line.
        EXPECT_EQ(html.count("<tr>"), 3) << style;
        // The leading ">" ties the single letters to the start of a cell, so that a "c" or "d"
        // elsewhere in the markup does not count.
        for (const char* unseen : {">c&nbsp;", ">d&nbsp;", "same", "extra"})
            EXPECT_FALSE(html.contains(unseen)) << style << ' ' << unseen;
    }
}

TEST_F(ReportTest, ScratchFilesArePrivateAndUserFilesUntouched)
{
    CMatchloomCtrl ctrl;
    compare(ctrl, kKindsMaster, kKindsSource);
    const QString target = path(QStringLiteral("r.html"));
    // A file with the target's name plus .TMP, where a scratch file could easily land. It must
    // come through both styles unchanged.
    const QString userTmp = writeFile(QStringLiteral("r.html.TMP"), "the user's own file");
    for (int style : {1, 2})
        ASSERT_EQ(ctrl.FileCompareCreateReport(target, 1, style), 0);
    EXPECT_EQ(readFile(userTmp), QByteArray("the user's own file"));

    // No word file in a folder other processes share.
    for (const QString& shared : {m_sysDir, platform::tempFolder()}) {
        QDirIterator it(shared, {QStringLiteral("cf_*_paragraph.TXT")}, QDir::Files);
        EXPECT_FALSE(it.hasNext()) << shared.toStdString();
    }
    // Two controls writing at once each keep their own words.
    CMatchloomCtrl other;
    // The subfolder keeps this pair apart from the files that the first control compared.
    other.SetFileMaster(writeFile(QStringLiteral("o/m.txt"), kManyMaster));
    other.SetFileSource(writeFile(QStringLiteral("o/s.txt"), kManySource));
    nameHeadings(other);
    other.SetReportHTMLHighDetail(true);
    ASSERT_TRUE(other.FileCompareBeginSynchronous());
    // Both controls have finished comparing before either of these reports is made, so words
    // shared between them would show up in one of the two golden comparisons.
    tst::expectGolden(QStringLiteral("kinds_sbs.html"), report(ctrl, 1, 2));
    tst::expectGolden(QStringLiteral("many_highdetail_single.html"), report(other, 1, 1));
}

TEST_F(ReportTest, HighDetailCountsTheMarkedWordRuns)
{
    // One changed line whose words differ in three separate runs.
    CMatchloomCtrl ctrl;
    // The differing words are b/X, d/Y and f/Z, each followed by an equal word, which keeps them
    // three runs instead of one.
    compare(ctrl, "a b c d e f g\n", "a X c Y e Z g\n");
    ctrl.SetReportHTMLHighDetail(true);
    EXPECT_TRUE(report(ctrl, 1, 2).contains("<font color=\"FF0000\">3     Changes Found</font><br>"));
    // ASSERT, because the next line follows the pointer and the test must stop here if it is null.
    ASSERT_NE(ctrl.reportWriter(), nullptr);
    EXPECT_EQ(ctrl.reportWriter()->lastWordCounters().changes, 3);
    // Without high detail the heading counts changed lines, not words, so the same comparison now
    // gives 1, with the noun in the singular.
    ctrl.SetReportHTMLHighDetail(false);
    EXPECT_TRUE(report(ctrl, 1, 2).contains("<font color=\"FF0000\">1    Change Found</font><br>"));
}

} // namespace

namespace {

TEST_F(ReportTest, NamesAreWrittenInTheDeclaredCharacterSet)
{
    // U+65E5 U+672C: UTF-8 e6 97 a5 e6 9c ac, Shift_JIS 93 fa 96 7b. Line
    // texts keep their own bytes either way.
    struct Case
    {
        bool doubleWide;
        QByteArray charset, name;
    } cases[] = {{false, "charset=UTF-8'", "\xe6\x97\xa5\xe6\x9c\xac"},
                 {true, "charset=Shift_JIS'", "\x93\xfa\x96\x7b"}};
    for (const Case& c : cases) {
        CMatchloomCtrl ctrl;
        // The second line is equal on both sides and is not valid UTF-8. It must reach the page
        // byte for byte under either declared character set.
        compare(ctrl, "a\n\x93\xfa\n", "b\n\x93\xfa\n");
        // Replaces the master name set by the fixture, and has to come after compare, which sets
        // that one.
        ctrl.SetReportFileMaster(QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac"));
        ctrl.SetReportDoubleWideCharset(c.doubleWide);
        const QByteArray html = report(ctrl, 1, 2);
        EXPECT_TRUE(html.contains(c.charset)) << c.doubleWide;
        EXPECT_TRUE(html.contains("Original:  " + c.name + "<br>")) << c.doubleWide;
        EXPECT_TRUE(html.contains("<td width=\"48%\">\x93\xfa&nbsp;</td>")) << c.doubleWide;
        // The text reports declare nothing and keep UTF-8 names.
        EXPECT_TRUE(report(ctrl, 2, 0).contains("Original File: \xe6\x97\xa5\xe6\x9c\xac\r\n")) << c.doubleWide;
    }
}

} // namespace

namespace {

TEST_F(ReportTest, TheWordComparisonsStateDoesNotReplaceItsOwners)
{
    // Both the control and its word-comparing helper keep the default
    // state name; what the control saves must be its own settings.
    QString master;
    {
        // The inner scope destroys this control before the next one is created, so reread sees the
        // state as its predecessor left it.
        CMatchloomCtrl ctrl;
        compare(ctrl, kKindsMaster, kKindsSource);
        master = ctrl.FileMaster();
        report(ctrl, 1, 2);
        // Set after the report, so the title found later must come from what the control saved at
        // its end and not from a state stored while the report was being made.
        ctrl.SetReportFileTitle(QStringLiteral("changed after the report"));
    }
    CMatchloomCtrl reread;
    EXPECT_EQ(reread.FileMaster(), master);
    EXPECT_EQ(reread.ReportFileTitle(), QStringLiteral("changed after the report"));
}

} // namespace

namespace {

std::vector<matchloom::FileCompareResult> results(CMatchloomCtrl& ctrl)
{
    std::vector<matchloom::FileCompareResult> out;
    // A count of -1, meaning no list, runs the loop zero times and gives an empty vector, the same
    // as a list without entries. Callers that care compare the counts as well.
    for (int i = 0; i < ctrl.FileCompareResultsCount(); ++i) {
        matchloom::FileCompareResult r;
        EXPECT_TRUE(
            ctrl.FileCompareResultsGet(i, r.ChangeType, r.MasterStart, r.MasterEnd, r.SourceStart, r.SourceEnd));
        out.push_back(r);
    }
    return out;
}

} // namespace

TEST_F(ReportTest, InMemoryRunGivesTheFileRunsHunksEventsAndReports)
{
    struct Case
    {
        const char* what;
        // Texts with a zero byte are given an explicit length, 16 in the case below, so that the
        // bytes after the zero are part of the comparison.
        QByteArray master, source;
        // May be empty, as for the nullptr cases; calling an empty std::function throws, hence the
        // test before each call. Options are set before the comparison because they decide what it
        // finds.
        std::function<void(CMatchloomCtrl&)> options;
    } const cases[] = {
        {"kinds", kKindsMaster, kKindsSource, nullptr},
        {"added at start and end", "b\r\nc\r\n", "a\r\nb\r\nc\r\nd\r\n", nullptr},
        {"no final break", "a\r\nb", "a\r\nB", nullptr},
        {"ctrl-z and nul", QByteArray("a\r\nx\x1Ay\r\nz\0w\r\nq\r\n", 16),
         QByteArray("a\r\nx\x1Ay\r\nz\0W\r\nq\r\n", 16), nullptr},
        {"non-Latin", "\xD0\xBC\xD0\xB8\xD1\x80\r\n\xE4\xB8\x96\r\n", "\xD0\x9C\xD0\xB8\xD1\x80\r\n\xE4\xB8\x96\r\n",
         [](CMatchloomCtrl& c) { c.SetFileIgnoreCase(true); }},
        {"blank lines and patterns", "a\r\n\r\n# note\r\nb\r\n", "a\r\nb\r\n# other\r\n",
         [](CMatchloomCtrl& c) {
             c.SetFileIgnoreEmptyLines(true);
             c.SetFileIgnoreRegularExpression(QStringLiteral("^#@@zzz"));
             c.SetFileUseIgnoreRegularExpression(true);
         }},
        {"many", kManyMaster, kManySource, [](CMatchloomCtrl& c) { c.SetFileShowChangesInLargerSections(true); }},
    };
    for (const Case& c : cases) {
        CMatchloomCtrl files;
        if (c.options)
            c.options(files);
        compare(files, c.master, c.source);
        // Taken now and kept as bytes, because the later report call removes and rewrites the same
        // output file.
        const QByteArray fileReport = report(files, 2, 0);

        CMatchloomCtrl texts;
        if (c.options)
            c.options(texts);
        // Other names than those of the first control, so the second report cannot be built from
        // the files that compare wrote.
        texts.SetFileMaster(path(QStringLiteral("m2.txt")));
        texts.SetFileSource(path(QStringLiteral("s2.txt")));
        nameHeadings(texts);
        QSignalSpy started(&texts, &CMatchloomCtrl::FileCompareStarted);
        QSignalSpy completed(&texts, &CMatchloomCtrl::FileCompareCompleted);
        ASSERT_TRUE(texts.FileCompareTextsSynchronous(c.master, c.source)) << c.what;
        EXPECT_FALSE(texts.FileCompareActive()) << c.what;
        EXPECT_EQ(started.count(), 1) << c.what;
        // The signal may arrive before the call returns or later from the event loop. The count is
        // tested first because wait looks for a further signal and would time out after 5000 ms if
        // the only one had already come.
        EXPECT_TRUE(completed.count() == 1 || completed.wait(5000)) << c.what;
        EXPECT_EQ(texts.FileCompareResultsCount(), files.FileCompareResultsCount()) << c.what;
        const auto a = results(files), b = results(texts);
        // Must stop the test on a mismatch, since the loop uses the size of a to index b.
        ASSERT_EQ(a.size(), b.size()) << c.what;
        for (size_t i = 0; i < a.size(); ++i) {
            EXPECT_EQ(a[i].ChangeType, b[i].ChangeType) << c.what << i;
            EXPECT_EQ(a[i].MasterStart, b[i].MasterStart) << c.what << i;
            EXPECT_EQ(a[i].MasterEnd, b[i].MasterEnd) << c.what << i;
            EXPECT_EQ(a[i].SourceStart, b[i].SourceStart) << c.what << i;
            EXPECT_EQ(a[i].SourceEnd, b[i].SourceEnd) << c.what << i;
        }
        // The heading names are the same for both controls, so equal runs must give equal bytes
        // although the paths differ.
        EXPECT_EQ(report(texts, 2, 0), fileReport) << c.what;
    }
}
