// The command-line grammar with POSIX paths: every option, default, path
// rule, the two-path form, the long options and the checks, as a table of
// whole lines. Each case names only the values that differ from the
// defaults, so a stray option (a path read as flags) fails the case.
#include "tst_startupfixture.h"

#include "kestrane/app/modmain.h"
#include "kestrane/app/modparsecommandline.h"

#include <QMap>

namespace {

using Values = QMap<QString, QString>;

// Result of the latest parse, shared by parse(), snapshot() and the tests. Only parse() assigns
// it, and it replaces the whole object, so a test must read its values before the next parse. It
// is not the full result: the exit flag, the message box flag, the log file and the report title
// are read from process-wide globals instead.
CommandLine g_parsed;

// Parses as start-up does: the line's process-wide flags applied and its
// problems logged; line comes back without /J and the password options.
bool parse(QString& line)
{
    g_parsed = ParseCommandLine(line);
    // The caller's string is overwritten with what remains of the text, so a test that reuses its
    // variable must refill or clear it before parsing again.
    line = g_parsed.sText;
    // The result says whether the line is usable. Both calls must have run before snapshot() reads
    // the process-wide globals, or it would show those of an earlier line.
    return AcceptCommandLine(g_parsed);
}

// Turns a flag into the same "1" or "0" text that the case table uses, so that flags, numbers and
// paths can all be compared as strings.
QString flag(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// Every parsed value by its option name.
Values snapshot()
{
    // The keys are the names that LineCase::changed uses. /U has no entry: a case passes it and
    // expects no value to differ because of it.
    Values v;
    // The path is stored after the path rule has been applied. A bare a.txt is expected as a.txt
    // in the program folder, while Jobs\j.txt is expected as the relative Jobs/j.txt.
    v[QStringLiteral("M")] = g_parsed.sCmdMaster;
    v[QStringLiteral("S")] = g_parsed.sCmdSource;
    v[QStringLiteral("D")] = flag(g_parsed.bCmdCompareFolders);
    v[QStringLiteral("C")] = flag(g_parsed.bCmdSubFolders);
    v[QStringLiteral("T")] = g_parsed.sCmdReportFile;
    // Numbers are compared as decimal text. Ties go to the even neighbour, so /R2.5 and /F1.5 both
    // give "2". In /R3 /Rx the second value is no number and the 3 stays, whereas /R0 /R-1 ends at
    // "-1" and is refused only by the later check.
    v[QStringLiteral("R")] = QString::number(g_parsed.lCmdReportFormat);
    v[QStringLiteral("F")] = QString::number(g_parsed.lCmdViewFormat);
    v[QStringLiteral("I")] = flag(g_parsed.bCmdIgnoreCase);
    v[QStringLiteral("W")] = flag(g_parsed.bCmdIgnoreWhiteSpace);
    v[QStringLiteral("Q")] = flag(g_parsed.bCmdCompareFaster);
    v[QStringLiteral("B")] = flag(g_parsed.bCmdBeepWhenDone);
    // Read from a global, which outlives a single parse. A value left over from an earlier line
    // would therefore show up here as a stray option.
    v[QStringLiteral("X")] = flag(gbExitWhenDone);
    v[QStringLiteral("O")] = flag(g_parsed.bCmdOpenReport);
    v[QStringLiteral("K")] = flag(g_parsed.bCmdNoReportWhenSame);
    v[QStringLiteral("E")] = flag(g_parsed.bCmdRemoveBlankLines);
    v[QStringLiteral("P")] = flag(g_parsed.bCmdRemoveBlankLinesP);
    v[QStringLiteral("N")] = flag(g_parsed.bCmdRemoveFormatting);
    v[QStringLiteral("A")] = flag(g_parsed.bCmdCompareFormulas);
    v[QStringLiteral("H")] = flag(g_parsed.bCmdCompareHtmlSource);
    v[QStringLiteral("Y")] = g_parsed.sCmdSheetsMaster;
    v[QStringLiteral("Z")] = g_parsed.sCmdSheetsSource;
    v[QStringLiteral("1")] = g_parsed.sCmdRowsMaster;
    v[QStringLiteral("2")] = g_parsed.sCmdColumnsMaster;
    v[QStringLiteral("3")] = g_parsed.sCmdRowsSource;
    v[QStringLiteral("4")] = g_parsed.sCmdColumnsSource;
    v[QStringLiteral("G")] = flag(g_parsed.bCmdExitCode);
    v[QStringLiteral("L")] = gsLogFile;
    v[QStringLiteral("V")] = flag(gbShowMessageBoxes);
    v[QStringLiteral("5")] = g_parsed.sCmdReportNameMaster;
    v[QStringLiteral("6")] = g_parsed.sCmdReportNameSource;
    v[QStringLiteral("7")] = gsReportTitle;
    v[QStringLiteral("8")] = g_parsed.sCmdPdfPasswordUser;
    v[QStringLiteral("9")] = g_parsed.sCmdPdfPasswordOwner;
    // The pattern is everything after the last /J, with its leading blank: /J Jobs gives " Jobs".
    // Text that looks like an option belongs to it too, so /J ^#.*@@x /X leaves X at its default.
    v[QStringLiteral("J")] = g_parsed.sCmdIgnorePattern;
    // These longer names are recognised in upper case only. /xpoo abc is read as the one-letter
    // option X and leaves this value at its default; likewise /wpoo d sets W.
    v[QStringLiteral("XPOO")] = g_parsed.sCmdXPOO;
    v[QStringLiteral("XPWO")] = g_parsed.sCmdXPWO;
    v[QStringLiteral("XPOM")] = g_parsed.sCmdXPOM;
    v[QStringLiteral("XPWM")] = g_parsed.sCmdXPWM;
    v[QStringLiteral("WPOO")] = g_parsed.sCmdWPOO;
    v[QStringLiteral("WPWO")] = g_parsed.sCmdWPWO;
    v[QStringLiteral("WPOTO")] = g_parsed.sCmdWPOTO;
    v[QStringLiteral("WPOTWO")] = g_parsed.sCmdWPOTWO;
    v[QStringLiteral("WPOM")] = g_parsed.sCmdWPOM;
    v[QStringLiteral("WPWM")] = g_parsed.sCmdWPWM;
    v[QStringLiteral("WPOTM")] = g_parsed.sCmdWPOTM;
    v[QStringLiteral("WPOTWM")] = g_parsed.sCmdWPOTWM;
    return v;
}

// The values of an empty line, which each table case starts from. They are taken from the parser
// rather than written out here, so the table checks differences from the defaults and not the
// defaults themselves.
const Values& defaults()
{
    // A function-local static, so the lambda runs once and later calls return the stored map
    // without touching g_parsed. The first call does parse, and therefore has to come before the
    // parse whose values a test wants to look at; SetUp() sees to that.
    static const Values d = [] {
        QString empty;
        // Empty text makes the parser fall back to the process command line, so that must be empty
        // as well or its options would end up in the defaults.
        SetProcessCommandLine(QString());
        // The result is dropped on purpose: an empty line is not usable, but its values are still
        // the ones wanted.
        parse(empty);
        return snapshot();
    }();
    return d;
}

// One command line with what it must produce. "%H" is expanded in the line, the changed values and
// the messages alike, so the table needs no knowledge of where the program folder lies.
struct LineCase
{
    const char* name;
    const char* line; // "%H" stands for the program folder
    // The expected result of parse(). When it is false the line must contain /V, which the test
    // checks, because the messages are only seen as boxes.
    bool usable;
    std::vector<std::pair<const char*, const char*>> changed; // values other than the defaults
    std::vector<const char*> messages;                        // logged, in order
};

// A logged check makes a line unusable, so an unusable case carries /V and
// its messages are checked as boxes. A check of a path names the path
// tried, when there is one.
const char* const kBadSource = "Invalid Source file specified";
const char* const kBadMaster = "Invalid Master file specified";
// A logged check makes a line unusable, so an unusable case carries /V and
// its messages are checked as boxes.
const char* const kBadSourceFolder = "Invalid Source folder specified";
// The two folder texts serve the log file test, which appends the path itself; the table writes
// out the messages that end in a path.
const char* const kBadMasterFolder = "Invalid Master folder specified";
const char* const kDocumentReport = "Document report type is only available for ALL IN ONE format (use /F1).";
const char* const kBadPattern = "Invalid regular expression in /J";
const char* const kUnknownReport = "Unknown report format specified (use /R1, /R2, /R3 or /R4)";

// The files every case can name: a.txt, "b b.txt", Jobs/j.txt, folders d1 and d2.
const LineCase kLines[] = {
    {"quoted absolute paths and flag chain",
     R"(/M "%H/a.txt" /S "%H/b b.txt" /X/G)",
     true,
     {{"M", "%H/a.txt"}, {"S", "%H/b b.txt"}, {"X", "1"}, {"G", "1"}},
     {}},
    {"bare names are taken in the program folder",
     "/M a.txt /S b b.txt",
     true,
     {{"M", "%H/a.txt"}, {"S", "%H/b b.txt"}},
     {}},
    {"backslashes become slashes and keep the path relative",
     R"(/M Jobs\j.txt /S "%H/a.txt" /V)",
     false,
     {{"M", "Jobs/j.txt"}, {"S", "%H/a.txt"}, {"V", "1"}},
     {"Invalid Master file specified: Jobs/j.txt"}},
    {"free text before the first option changes nothing",
     R"("x" to "y" /M "%H/a.txt" /S "%H/b b.txt")",
     true,
     {{"M", "%H/a.txt"}, {"S", "%H/b b.txt"}},
     {}},
    {"two-path form from two quoted paths",
     R"("%H/a.txt" "%H/b b.txt")",
     true,
     {{"M", "%H/a.txt"}, {"S", "%H/b b.txt"}},
     {}},
    {"two-path form splits at the blank before the second absolute path",
     R"("%H/b b.txt %H/a.txt")",
     true,
     {{"M", "%H/b b.txt"}, {"S", "%H/a.txt"}},
     {}},
    {"two-path form followed by /V",
     R"("%H/a.txt" "%H/b b.txt" /V)",
     true,
     {{"M", "%H/a.txt"}, {"S", "%H/b b.txt"}, {"V", "1"}},
     {}},
    {"/M without /S is replaced by the two-path form",
     R"("%H/a.txt" "%H/b b.txt" /M other.txt)",
     true,
     {{"M", "%H/a.txt"}, {"S", "%H/b b.txt"}},
     {}},
    {"one relative path and no second path", "a.txt /V", false, {{"V", "1"}}, {kBadSource, kBadMaster}},
    {"/J runs to the end, options after it included",
     R"(/M "%H/a.txt" /S "%H/b b.txt" /J ^#.*@@x /X)",
     true,
     {{"M", "%H/a.txt"}, {"S", "%H/b b.txt"}, {"J", " ^#.*@@x /X"}},
     {}},
    {"/J inside a quoted path is not the pattern",
     R"(/M "%H/Jobs/j.txt" /S "%H/a.txt" /J Jobs)",
     true,
     {{"M", "%H/Jobs/j.txt"}, {"S", "%H/a.txt"}, {"J", " Jobs"}},
     {}},
    {"an earlier /J loses its name, its value stays",
     R"(/M "%H/a.txt" /S "%H/b b.txt" /K/Jfoo /X /J bar)",
     true,
     {{"M", "%H/a.txt"}, {"S", "%H/b b.txt"}, {"K", "1"}, {"X", "1"}, {"J", " bar"}},
     {}},
    {"earlier /J are deleted in one pass",
     R"(/M "%H/a.txt" /S "%H/b b.txt" //JJK /J z)",
     true,
     {{"M", "%H/a.txt"}, {"S", "%H/b b.txt"}, {"J", " z"}},
     {}},
    {"lower-case /j is not cut",
     R"(/M "%H/a.txt" /S "%H/b b.txt" /j abc)",
     true,
     {{"M", "%H/a.txt"}, {"S", "%H/b b.txt"}},
     {}},
    {"password options",
     R"(/M "%H/a.txt" /XPOO secret /S "%H/b b.txt" /WPOTWM "p w" /WPOTM t)",
     true,
     {{"M", "%H/a.txt"}, {"S", "%H/b b.txt"}, {"XPOO", "secret"}, {"WPOTWM", "p w"}, {"WPOTM", "t"}},
     {}},
    {"a password option in lower case is a one-letter option",
     R"(/M "%H/a.txt" /S "%H/b b.txt" /xpoo abc /wpoo d)",
     true,
     {{"M", "%H/a.txt"}, {"S", "%H/b b.txt"}, {"X", "1"}, {"W", "1"}},
     {}},
    {"an unquoted password is cut at the next slash",
     R"(/M "%H/a.txt" /S "%H/b b.txt" /WPOO ab/Xc)",
     true,
     {{"M", "%H/a.txt"}, {"S", "%H/b b.txt"}, {"WPOO", "ab"}, {"X", "1"}},
     {}},
    {"a quoted password keeps its slash",
     R"(/M "%H/a.txt" /S "%H/b b.txt" /XPWM "a/b")",
     true,
     {{"M", "%H/a.txt"}, {"S", "%H/b b.txt"}, {"XPWM", "a/b"}},
     {}},
    {"lower-case letters act as upper-case ones",
     R"(/m "%H/a.txt" /s "%H/b b.txt" /r2 /f1 /x/g/i/w)",
     true,
     {{"M", "%H/a.txt"}, {"S", "%H/b b.txt"}, {"R", "2"}, {"F", "1"}, {"X", "1"}, {"G", "1"}, {"I", "1"}, {"W", "1"}},
     {}},
    {"two slashes and a final slash add nothing",
     R"(/M "%H/a.txt" /S "%H/b b.txt" // /X /)",
     true,
     {{"M", "%H/a.txt"}, {"S", "%H/b b.txt"}, {"X", "1"}},
     {}},
    {"a slash followed by a blank is no option",
     R"(/M "%H/a.txt" /S "%H/b b.txt" / X)",
     true,
     {{"M", "%H/a.txt"}, {"S", "%H/b b.txt"}},
     {}},
    {"a quoted slash in a title is literal",
     R"(/M "%H/a.txt" /S "%H/b b.txt" /7 "A/B Title" /5 "Old" /6 New)",
     true,
     {{"M", "%H/a.txt"}, {"S", "%H/b b.txt"}, {"7", "A/B Title"}, {"5", "Old"}, {"6", "New"}},
     {}},
    {"an unpaired quote protects nothing",
     R"(/M "%H/a.txt" /S "%H/b b.txt" /7 My "title /X)",
     true,
     {{"M", "%H/a.txt"}, {"S", "%H/b b.txt"}, {"7", "My title"}, {"X", "1"}},
     {}},
    {"sheets, rows, columns and PDF passwords are kept as given",
     R"(/M "%H/a.txt" /S "%H/b b.txt" /Y 1-2 /Z * /1 3-9 /2 A /3 4 /4 B-C /8 "u" /9 o)",
     true,
     {{"M", "%H/a.txt"},
      {"S", "%H/b b.txt"},
      {"Y", "1-2"},
      {"Z", "*"},
      {"1", "3-9"},
      {"2", "A"},
      {"3", "4"},
      {"4", "B-C"},
      {"8", "u"},
      {"9", "o"}},
     {}},
    {"every remaining flag",
     R"(/M "%H/a.txt" /S "%H/b b.txt" /Q/B/O/K/E/P/N/A/H/C/U)",
     true,
     {{"M", "%H/a.txt"},
      {"S", "%H/b b.txt"},
      {"Q", "1"},
      {"B", "1"},
      {"O", "1"},
      {"K", "1"},
      {"E", "1"},
      {"P", "1"},
      {"N", "1"},
      {"A", "1"},
      {"H", "1"},
      {"C", "1"}},
     {}},
    {"report file and log file follow the path rule",
     R"(/M "%H/a.txt" /S "%H/b b.txt" /T out.html /L "%H/k.log")",
     true,
     {{"M", "%H/a.txt"}, {"S", "%H/b b.txt"}, {"T", "%H/out.html"}, {"L", "%H/k.log"}},
     {}},
    {"an empty report file means no report",
     R"(/M "%H/a.txt" /S "%H/b b.txt" /T)",
     true,
     {{"M", "%H/a.txt"}, {"S", "%H/b b.txt"}},
     {}},
    {"folders with /D",
     R"(/D /C /M "%H/d1" /S "%H/d2")",
     true,
     {{"M", "%H/d1"}, {"S", "%H/d2"}, {"D", "1"}, {"C", "1"}},
     {}},
    {"files are not folders",
     R"(/D /M "%H/a.txt" /S "%H/b b.txt" /v)",
     false,
     {{"M", "%H/a.txt"}, {"S", "%H/b b.txt"}, {"D", "1"}, {"V", "1"}},
     {"Invalid Source folder specified: %H/b b.txt", "Invalid Master folder specified: %H/a.txt"}},
    {"folders are not files",
     R"(/M "%H/d1" /S "%H/d2" /V)",
     false,
     {{"M", "%H/d1"}, {"S", "%H/d2"}, {"V", "1"}},
     {"Invalid Source file specified: %H/d2", "Invalid Master file specified: %H/d1"}},
    {"a missing source is reported before the master",
     R"(/M "%H/a.txt" /S "%H/none.txt" /V)",
     false,
     {{"M", "%H/a.txt"}, {"S", "%H/none.txt"}, {"V", "1"}},
     {"Invalid Source file specified: %H/none.txt"}},
    {"document report needs All In One",
     R"(/M "%H/a.txt" /S "%H/b b.txt" /F2 /R4 /V)",
     false,
     {{"M", "%H/a.txt"}, {"S", "%H/b b.txt"}, {"R", "4"}, {"V", "1"}},
     {kDocumentReport}},
    {"document report alone is refused too",
     R"(/M "%H/a.txt" /S "%H/b b.txt" /R4 /V)",
     false,
     {{"M", "%H/a.txt"}, {"S", "%H/b b.txt"}, {"R", "4"}, {"V", "1"}},
     {kDocumentReport}},
    {"document report with All In One",
     R"(/M "%H/a.txt" /S "%H/b b.txt" /F1 /R4)",
     true,
     {{"M", "%H/a.txt"}, {"S", "%H/b b.txt"}, {"R", "4"}, {"F", "1"}},
     {}},
    {"a pattern the engine cannot compile is refused",
     R"(/M "%H/a.txt" /S "%H/b b.txt" /V /J ^ok@@\(open)",
     false,
     {{"M", "%H/a.txt"}, {"S", "%H/b b.txt"}, {"V", "1"}, {"J", " ^ok@@\\(open"}},
     {kBadPattern}},
    {"patterns the engine compiles pass",
     R"(/M "%H/a.txt" /S "%H/b b.txt" /J ^#.*@@[a-z]+ x\(y\)@@)",
     true,
     {{"M", "%H/a.txt"}, {"S", "%H/b b.txt"}, {"J", " ^#.*@@[a-z]+ x\\(y\\)@@"}},
     {}},
    {"a report format above the last is refused",
     R"(/M "%H/a.txt" /S "%H/b b.txt" /R5 /V)",
     false,
     {{"M", "%H/a.txt"}, {"S", "%H/b b.txt"}, {"R", "5"}, {"V", "1"}},
     {kUnknownReport}},
    {"report formats below the first are refused",
     R"(/M "%H/a.txt" /S "%H/b b.txt" /R0 /R-1 /V)",
     false,
     {{"M", "%H/a.txt"}, {"S", "%H/b b.txt"}, {"R", "-1"}, {"V", "1"}},
     {kUnknownReport}},
    {"a password option given twice is cut out twice",
     R"(/M "%H/a.txt" /WPOO a /S "%H/b b.txt" /WPOO b)",
     true,
     {{"M", "%H/a.txt"}, {"S", "%H/b b.txt"}, {"WPOO", "b"}},
     {}},
    {"numbers that are not numbers keep the previous value",
     R"(/M "%H/a.txt" /S "%H/b b.txt" /R3 /Rx /F)",
     true,
     {{"M", "%H/a.txt"}, {"S", "%H/b b.txt"}, {"R", "3"}},
     {}},
    {"numbers round half to even",
     R"(/M "%H/a.txt" /S "%H/b b.txt" /R2.5 /F1.5)",
     true,
     {{"M", "%H/a.txt"}, {"S", "%H/b b.txt"}, {"R", "2"}, {"F", "2"}},
     {}},
    {"a letter given twice keeps its last value",
     R"(/M "%H/d1" /M "%H/a.txt" /S "%H/b b.txt")",
     true,
     {{"M", "%H/a.txt"}, {"S", "%H/b b.txt"}},
     {}},
};

QString expand(const QString& text, const QString& home)
{
    // QString::replace() changes the string it is called on, so it works on a copy and the
    // caller's text stays as it was.
    QString out = text;
    return out.replace(QStringLiteral("%H"), home);
}

class CommandLineTest : public StartupTest
{
protected:
    // Prepares the defaults, then the files and folders that the cases name, and last an empty
    // process command line.
    void SetUp() override
    {
        StartupTest::SetUp();
        (void)defaults();
        // The paths must really exist, since the checks distinguish files, folders and missing
        // entries: d1 is refused as a file, a.txt as a folder under /D, and none.txt, which is not
        // created, as a missing source.
        makeFile(QStringLiteral("a.txt"));
        makeFile(QStringLiteral("b b.txt"));
        // Exists in the program folder, yet the case that names it as Jobs\j.txt expects a
        // refusal: only bare names are looked up there. Its folder name also puts a /J inside a
        // quoted path.
        makeFile(QStringLiteral("Jobs/j.txt"));
        makeFolder(QStringLiteral("d1"));
        makeFolder(QStringLiteral("d2"));
        // One test sets a process command line of its own; clearing it here keeps each test
        // independent of the order in which they run.
        SetProcessCommandLine(QString());
    }
};

// Runs each table line through parse() and compares the complete snapshot, not just the values the
// case names. The lines share one process, so this also shows that nothing carries over from one
// line to the next.
TEST_F(CommandLineTest, LinesParseToTheirValues)
{
    for (const LineCase& c : kLines) {
        SCOPED_TRACE(c.name);
        // The boxes of the previous case are still in the list and would otherwise be compared
        // with this case's messages.
        m_boxes.clear();
        Values expected = defaults();
        // Overwrites single entries of the copied defaults. {"M", "%H/a.txt"}, for instance, makes
        // the expected M the full path of a.txt, while the options not named keep their default.
        for (const auto& [key, value] : c.changed)
            expected[QString::fromUtf8(key)] = expand(QString::fromUtf8(value), home());
        QStringList messages;
        for (const char* m : c.messages)
            messages << expand(QString::fromUtf8(m), home());

        // Expanded before parsing, so the parser gets real absolute paths. Cases about bare names
        // leave out "%H" in the line but have it in the expected value.
        QString line = expand(QString::fromUtf8(c.line), home());
        const bool usable = parse(line);
        // Taken straight after the parse, while g_parsed and the globals still belong to this
        // line.
        const Values got = snapshot();

        EXPECT_EQ(usable, c.usable);
        // Compares option by option so that a failure names the option. A key that snapshot() does
        // not know reads as an empty string, so a mistyped key with a non-empty value fails as
        // well.
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            EXPECT_EQ(got.value(it.key()), it.value()) << "option " << it.key().toStdString();
        // With /V every logged line is also a box; without it none is.
        // Every check that fails makes the line unusable; the unusable
        // cases carry /V so their messages show as boxes, in order.
        EXPECT_EQ(m_boxes, messages);
        // Guards the table itself. Without /V no box appears, and an unusable case with an empty
        // message list would pass without its reasons being looked at.
        EXPECT_TRUE(c.usable || gbShowMessageBoxes) << "an unusable case needs /V";
    }
}

// /L stands last in the line, yet the messages of all three failed checks must reach its file, so
// checking has to wait until the whole line has been read.
TEST_F(CommandLineTest, ChecksAreLoggedToTheLogFileOfTheSameLine)
{
    const QString log = path(QStringLiteral("run.log"));
    // The two-argument form of arg() fills %1 and %2 in one pass, so a "%2" that happened to be in
    // the folder's name would not be replaced in turn.
    QString line = QStringLiteral(R"(/V /D /M "%1/none1" /S "%1/none2" /R4 /L "%2")").arg(home(), log);
    EXPECT_FALSE(parse(line));
    // The source comes before the master although /M precedes /S in the line: the order is that of
    // the checks, not of the options.
    const QStringList expected{
        QString::fromUtf8(kBadSourceFolder) + QStringLiteral(": ") + home() + QStringLiteral("/none2"),
        QString::fromUtf8(kBadMasterFolder) + QStringLiteral(": ") + home() + QStringLiteral("/none1"),
        QString::fromUtf8(kDocumentReport)};
    // Each message ends with CR LF, the last included: join() supplies the two between the three
    // messages and the final one is added. Comparing the whole file also rules out any other
    // content.
    EXPECT_EQ(QString::fromUtf8(readBytes(log)), expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
    EXPECT_EQ(m_boxes, expected);
}

TEST_F(CommandLineTest, LongOptionsComeBackCutOutOfTheText)
{
    QString line = QStringLiteral(R"(/M "%1/a.txt" /XPOO pw /S "%1/b b.txt" /J ^x)").arg(home());
    EXPECT_TRUE(parse(line));
    // The blank at the end is expected. /J is cut from its slash to the end of the line, which
    // leaves the blank before it, while /XPOO pw goes together with one of the blanks around it.
    EXPECT_EQ(line, QStringLiteral(R"(/M "%1/a.txt" /S "%1/b b.txt" )").arg(home()));

    // No copy of a password comes back, PDF passwords included.
    line = QStringLiteral(R"(/WPOO first /M "%1/a.txt" /8 "u/x"/S "%1/b b.txt" /WPOO second /9 own /X)").arg(home());
    EXPECT_TRUE(parse(line));
    // Covers a password option at the very start, one given twice, and /8 whose quoted value holds
    // a slash and is followed by /S without a blank.
    EXPECT_EQ(line, QStringLiteral(R"(/M "%1/a.txt" /S "%1/b b.txt" /X)").arg(home()));
    // Cutting an option out of the text does not lose its value, and the quoted slash did not end
    // it.
    EXPECT_EQ(g_parsed.sCmdPdfPasswordUser, QStringLiteral("u/x"));
    EXPECT_EQ(g_parsed.sCmdPdfPasswordOwner, QStringLiteral("own"));
}

TEST_F(CommandLineTest, LinesOfTensOfThousandsOfOptionsParse)
{
    // More tokens than a 16-bit count holds, and enough to show a parse
    // that re-scans the line for every token.
    QString line = QStringLiteral(R"(/M "%1/a.txt" /S "%1/b b.txt")").arg(home());
    // Only the last of the 40000 options is /X, so finding its flag set shows that the parse
    // reached the far end of the run.
    for (int i = 0; i < 40000; ++i)
        line += i == 39999 ? QStringLiteral(" /X") : QStringLiteral(" /U");
    // The password option comes twice, so cutting must also work at the end of a very long line,
    // and the later value wins.
    line += QStringLiteral(" /WPOO a /WPOO b");
    EXPECT_TRUE(parse(line));
    EXPECT_TRUE(gbExitWhenDone);
    EXPECT_EQ(g_parsed.sCmdWPOO, QStringLiteral("b"));
    // The count is taken on the text that came back, without the two /WPOO. /M, /S, 39999 times /U
    // and one /X make 40002 options, and the piece before the first slash makes 40003, above the
    // 32767 of a signed 16-bit number. Slashes inside the quoted paths do not count, or the result
    // would depend on the folder.
    EXPECT_EQ(CountCommandLineTokens(line, QLatin1Char('/')), 40003);
}

// Parses twice with empty text: first with a process command line to fall back on, then with none,
// when the line must be unusable.
TEST_F(CommandLineTest, EmptyTextTakesTheProcessCommandLine)
{
    SetProcessCommandLine(QStringLiteral(R"("%1/a.txt" "%1/b b.txt" /X)").arg(home()));
    QString line;
    EXPECT_TRUE(parse(line));
    EXPECT_EQ(g_parsed.sCmdMaster, path(QStringLiteral("a.txt")));
    EXPECT_TRUE(gbExitWhenDone);

    SetProcessCommandLine(QString());
    // The first parse wrote its remaining text into the variable. Without clearing it, that text
    // would be parsed again and the fallback would not be tested.
    line.clear();
    EXPECT_FALSE(parse(line));
    // The flag was true after the first parse, so this shows that a new parse resets it.
    EXPECT_FALSE(gbExitWhenDone);
}

// The help request counts as an unusable line, so nothing is compared after it.
TEST_F(CommandLineTest, QuestionMarkOpensTheCommandLineTopic)
{
    QString line = QStringLiteral("/?");
    EXPECT_FALSE(parse(line));
    const QStringList opened = openedAddresses(1);
    // An assertion that ends the test, because first() must not be called on an empty list.
    ASSERT_EQ(opened.size(), 1);
    EXPECT_TRUE(opened.first().endsWith(QStringLiteral("/help/Kestrane.html#22"))) << opened.first().toStdString();
    EXPECT_TRUE(opened.first().startsWith(QStringLiteral("file://"))) << opened.first().toStdString();
}

TEST_F(CommandLineTest, ArgumentsBecomeOneLineThatParsesBack)
{
    // The arguments already hold real paths, whereas the expected text uses "%H" and is expanded
    // when compared.
    struct JoinCase
    {
        const char* name;
        QStringList arguments;
        const char* text;
    };
    const QString a = path(QStringLiteral("a.txt"));
    const QString b = path(QStringLiteral("b b.txt"));
    // Values after /M, /S, /T and /L are quoted whether or not the path exists, and become "" when
    // an option follows instead. Elsewhere only existing paths are quoted. A quote inside a path
    // refuses the whole line with empty text, while in other words an unpaired quote costs the
    // word all its quotes. After /J the text stays as it is.
    const JoinCase cases[] = {
        {"path options quote their value",
         {QStringLiteral("/M"), a, QStringLiteral("/S"), b, QStringLiteral("/X"), QStringLiteral("/G")},
         R"(/M "%H/a.txt" /S "%H/b b.txt" /X /G)"},
        {"existing paths are quoted", {a, b}, R"("%H/a.txt" "%H/b b.txt")"},
        {"any case of a path option quotes even a missing path",
         {QStringLiteral("/t"), QStringLiteral("/no/such/out.html"), QStringLiteral("/l"), QStringLiteral("x.log")},
         R"(/t "/no/such/out.html" /l "x.log")"},
        {"other words go in as they are",
         {QStringLiteral("/7"), QStringLiteral("My title"), QStringLiteral("/J"), QStringLiteral("^#"),
          QStringLiteral("/X/G")},
         "/7 My title /J ^# /X/G"},
        {"no arguments", {}, ""},
        {"a quote inside a path is refused", {QStringLiteral("/T"), QStringLiteral(R"(r" /L "v)")}, ""},
        {"a path option without its value leaves the next option alone",
         {QStringLiteral("/T"), QStringLiteral("/X"), QStringLiteral("/G")},
         R"(/T "" /X /G)"},
        {"also options in one argument and in any case",
         {QStringLiteral("/l"), QStringLiteral("/x/g"), QStringLiteral("/M"), QStringLiteral("/R4"),
          QStringLiteral("/S"), QStringLiteral("/XPOO"), QStringLiteral("pw")},
         R"(/l "" /x/g /M "" /R4 /S "" /XPOO pw)"},
        {"a word with an unpaired quote loses its quotes, the pattern keeps them",
         {QStringLiteral("/7"), QStringLiteral(R"(12" ruler)"), QStringLiteral("/5"),
          QStringLiteral(R"(the "old" one)"), QStringLiteral("/J"), QStringLiteral(R"(^"x)")},
         R"(/7 12 ruler /5 the "old" one /J ^"x)"},
        {"a path that looks like a path is still the value",
         {QStringLiteral("/T"), QStringLiteral("/no/such.html"), QStringLiteral("/L"), QStringLiteral("/Xlog")},
         R"(/T "/no/such.html" /L "/Xlog")"},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.name);
        // QString treats null and empty as equal, so an expected "" accepts either, both for no
        // arguments and for a refused path.
        EXPECT_EQ(JoinCommandLineArguments(c.arguments), expand(QString::fromUtf8(c.text), home()));
    }

    // Both files exist, so they are quoted and form the two-path form. Parsing the line gives back
    // the original paths without quotes, although b contains a blank.
    QString line = JoinCommandLineArguments({a, b, QStringLiteral("/X")});
    EXPECT_TRUE(parse(line));
    EXPECT_EQ(g_parsed.sCmdMaster, a);
    EXPECT_EQ(g_parsed.sCmdSource, b);
    EXPECT_TRUE(gbExitWhenDone);

    // A report or log path left out: no report, no log, and the run still
    // ends with its count.
    line = JoinCommandLineArguments({QStringLiteral("/M"), a, QStringLiteral("/S"), b, QStringLiteral("/L"),
                                     QStringLiteral("/T"), QStringLiteral("/X"), QStringLiteral("/G")});
    EXPECT_TRUE(parse(line));
    EXPECT_EQ(g_parsed.sCmdReportFile, QString());
    EXPECT_EQ(gsLogFile, QString());
    EXPECT_TRUE(gbExitWhenDone);
    EXPECT_TRUE(g_parsed.bCmdExitCode);

    // A quote in a name given for the report quotes none of the options
    // after it: the report is still written, and the run still ends.
    const QString report = path(QStringLiteral("r.html"));
    // Left in, the quote before old would pair with the opening quote of the /T value, and /T
    // would become part of the name.
    line = JoinCommandLineArguments({QStringLiteral("/M"), a, QStringLiteral("/S"), b, QStringLiteral("/5"),
                                     QStringLiteral(R"(the "old)"), QStringLiteral("/T"), report, QStringLiteral("/X"),
                                     QStringLiteral("/G")});
    EXPECT_TRUE(parse(line));
    EXPECT_EQ(g_parsed.sCmdReportNameMaster, QStringLiteral("the old"));
    EXPECT_EQ(g_parsed.sCmdReportFile, report);
    EXPECT_TRUE(gbExitWhenDone);
    EXPECT_TRUE(g_parsed.bCmdExitCode);
}

TEST(ExitStatus, CountsAreClampedAndFailuresDistinct)
{
    // Counts up to 253 pass unchanged, larger ones stop at 254, and -1 shares that value. Only -2
    // gives 255, the status an unusable command line ends with. Clamping matters because POSIX
    // passes on just the low eight bits of an exit status: 256 would arrive as 0, the same as no
    // count at all.
    const std::pair<long, int> cases[] = {{0, 0},     {1, 1},        {253, 253}, {254, 254},
                                          {255, 254}, {100000, 254}, {-1, 254},  {-2, 255}};
    for (const auto& [count, status] : cases)
        EXPECT_EQ(ExitStatusForCount(count), status) << "count " << count;
}

} // namespace
