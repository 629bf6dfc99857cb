// Line comparison: exact records for small inputs under the reading,
// search and hunk rules and under each option; option parsing; folders.

#include "tst_diffsupport.h"

#include "matchloom/diff/comparetexts.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include <cctype>
#include <clocale>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <sys/stat.h>

using namespace difftest;

namespace {

// Counting starts at 1, so the default replaced value 0 matches no line and numbered(5) is plain
// line1 to line5. numbered(10, 5, "new") keeps nine lines and puts "new" in the place of line5,
// which the tables expect as "c5,5,5,5".
std::string numbered(int count, int replaced = 0, const std::string& with = std::string())
{
    std::string s;
    for (int i = 1; i <= count; ++i)
        s += (i == replaced ? with : "line" + std::to_string(i)) + '\n';
    return s;
}

// The master's lines 1 to 5, then count new lines, then lines 6 to 10.
std::string withUniqueBlock(int count)
{
    std::string s = numbered(5);
    for (int i = 0; i < count; ++i)
        s.append("new").append(std::to_string(i)).append(1, '\n');
    for (int i = 6; i <= 10; ++i)
        s.append("line").append(std::to_string(i)).append(1, '\n');
    return s;
}

// Lines joined with line feeds.
std::string lines(std::initializer_list<const char*> items)
{
    std::string s;
    for (const char* item : items)
        s.append(item).append(1, '\n');
    return s;
}

const std::string kSixBraces = lines({"v1", "}", "}", "}", "}", "}", "}", "v2"});

struct RecordCase
{
    // Also becomes part of the test's name, with everything but letters and digits turned into
    // underscores. Two names that differ just in punctuation would therefore collide, and
    // googletest refuses duplicate names.
    const char* name;
    std::string master;
    std::string source;
    std::vector<std::string> options;
    // 0 for no difference that counts, 1 for a difference. It is kept apart from the records
    // because a byte comparison and -q report 1 with no records at all.
    int status;
    const char* records;
};

// The explicit length of 4 is needed because construction from a plain literal would stop at the
// NUL and leave just "a". The two strings differ in the byte after the NUL, so a comparison that
// stopped there would wrongly find them equal.
const std::string kNul("a\0b\n", 4);
const std::string kNulOther("a\0c\n", 4);
// 9001 bytes with its line feed. In the row that appends "x\0y\n" the NUL lands at offset 9002,
// and the row expects an ordinary text record, so this line must stay longer than the block that
// is searched for NULs.
const std::string kLongLine = std::string(9000, 'a') + '\n';

const RecordCase kRecordCases[] = {
    {"identical", "a\nb\nc\n", "a\nb\nc\n", {}, 0, ""},
    {"one line replaced in the middle", numbered(10), numbered(10, 5, "new"), {}, 1, "c5,5,5,5"},
    {"first line deleted", "a\nb\nc\n", "b\nc\n", {}, 1, "d1,1,0,0"},
    {"two lines appended", "a\nb\nc\n", "a\nb\nc\nd\ne\n", {}, 1, "a3,3,4,5"},
    {"two lines inserted after line 5",
     numbered(10),
     "line1\nline2\nline3\nline4\nline5\nX\nY\nline6\nline7\nline8\nline9\nline10\n",
     {},
     1,
     "a5,5,6,7"},
    {"first two lines missing", numbered(5), "line3\nline4\nline5\n", {}, 1, "d1,2,0,0"},
    {"insertion before the first line", "b\n", "a\nb\n", {}, 1, "a0,0,1,1"},
    {"all lines replaced", "a\nb\n", "c\n", {}, 1, "c1,2,1,1"},
    {"empty master", "", "a\nb\n", {}, 1, "a0,0,1,2"},
    {"block of lines without counterpart", numbered(10), withUniqueBlock(300), {}, 1, "a5,5,6,305"},
    {"empty source", "a\n", "", {}, 1, "d1,1,0,0"},
    // New lines with a few lines between them that are frequent in the other
    // file: the frequent ones are set aside with them unless they stand in a
    // longer stretch or near the run's ends.
    {"frequent lines inside a run of new lines",
     lines({"u1", "u2", "u3", "}", "u4", "u5", "u6", "}", "u7", "u8", "u9"}),
     kSixBraces,
     {},
     1,
     "c1,11,1,8"},
    {"lines not frequent enough take part",
     lines({"u1", "u2", "u3", "}", "u4", "u5", "u6", "}", "u7", "u8", "u9"}),
     lines({"v1", "}", "}", "}", "}", "}", "v2"}),
     {},
     1,
     "c1,3,1,1 d5,7,2,2 c9,11,4,7"},
    {"a stretch of frequent lines in a run takes part",
     lines({"u1", "u2", "u3", "u4", "}", "}", "u5", "u6", "u7", "u8"}),
     kSixBraces,
     {},
     1,
     "c1,4,1,1 c7,10,4,8"},
    {"a frequent line near a run's start takes part",
     lines({"u1", "}", "u2", "u3", "u4", "u5", "u6", "u7", "u8"}),
     kSixBraces,
     {},
     1,
     "c1,1,1,1 c3,9,3,8"},
    {"-d split point of the search", "b\na\nb\nc\na\nb\n", "a\n", {"-d"}, 1, "d1,4,0,0 d6,6,1,1"},
    {"lines without counterpart form one change", "p\nb\nb\nq\n", "P\nb\nq\n", {}, 1, "c1,2,1,1"},

    {"missing final newline is a change", "a\nx\n", "a\nx", {}, 1, "c2,2,2,2"},
    {"missing final newline in master", "a\nx", "a\nx\nz\n", {}, 1, "c2,2,2,3"},
    {"both missing final newline, last lines differ", "a\nx", "a\ny", {}, 1, "c2,2,2,2"},
    {"both missing final newline, same", "a\nx", "a\nx", {}, 0, ""},
    {"missing final newline counts for nothing under -B", "a\nx\n", "a\nx", {"-B"}, 0, ""},
    {"missing final newline equal under -w", "a\nx\n", "a\nx", {"-w"}, 0, ""},
    {"missing final newline equal under -b", "a\nx\n", "a\nx", {"-b"}, 0, ""},
    {"missing final newline still differs under -i", "a\nx\n", "a\nx", {"-i"}, 1, "c2,2,2,2"},

    {"CR LF reads as LF", "a\r\nb\r\n", "a\nb\n", {}, 0, ""},
    {"lone CR stays in the line", "a\rb\n", "a\nb\n", {}, 1, "c1,1,1,2"},
    {"line of a CR alone is not blank", "a\nb\n", "a\n\r\r\nb\n", {"-B"}, 1, "a1,1,2,2"},
    {"byte 26 ends the text", "a\nb\n", "a\nb\n\x1a junk\n", {}, 0, ""},
    {"CR LF kept as bytes under -a", "a\r\n", "a\n", {"-a"}, 1, "c1,1,1,1"},
    {"NUL in the first block: byte comparison", kNul, kNulOther, {}, 1, ""},
    {"NUL in the first block, same bytes", kNul, kNul, {}, 0, ""},
    {"NUL compared as text under -a", kNul + "x\n", kNul + "y\n", {"-a"}, 1, "c2,2,2,2"},
    {"NUL behind the first block is text", kLongLine + std::string("x\0y\n", 4), kLongLine + "q\n", {}, 1, "c2,2,2,2"},

    {"case differs", "Hello\n", "hello\n", {}, 1, "c1,1,1,1"},
    {"-i ignores case", "Hello\nWORLD\n", "hello\nworld\n", {"-i"}, 0, ""},
    {"-i only ASCII letters", "\xC9\n", "\xE9\n", {"-i"}, 1, "c1,1,1,1"},
    {"-i -b amount of white space", "A b\n", "a  b\n", {"-i", "-b"}, 0, ""},
    {"-b keeps a blank between words", "ab\n", "a b\n", {"-b"}, 1, "c1,1,1,1"},
    {"-b leading blank matters", "a\n", " a\n", {"-b"}, 1, "c1,1,1,1"},
    {"-b trailing blanks", "a\n", "a \t\n", {"-b"}, 0, ""},
    {"-w drops every blank", "ab\n", " a\tb \f\n", {"-w"}, 0, ""},
    {"-i -w", "A b\n", "ab\n", {"-i", "-w"}, 0, ""},
    {"-w is not -B", "a\nb\n", "a\n \nb\n", {"-w"}, 1, "a1,1,2,2"},

    {"-B inserted empty lines only", "a\nb\n", "a\n\n\nb\n", {"-B"}, 0, ""},
    {"-B hunk with an empty line and x is whole", "a\n\nx\nb\n", "a\nb\n", {"-B"}, 1, "d2,3,1,1"},
    {"-B drops only the ignorable hunk", "a\nb\nc\n", "a\n\nb\nC\n", {"-B"}, 1, "c3,3,4,4"},
    {"-I form feed with -B", "a\nb\n", "a\nx\fy\nb\n", {"-B", "-I\f"}, 0, ""},
    {"-I ^$ matches every line", "a\nb\n", "c\nd\n", {"-I^$"}, 0, ""},
    {"-I anchored pattern", "a\n#x\nb\n", "a\n#y\nb\n", {"-I^#"}, 0, ""},
    {"-I anchor only at the line start", "a\nx#\nb\n", "a\ny#\nb\n", {"-I^#"}, 1, "c2,2,2,2"},
    {"-I leading blank makes ^ literal", "a\n#x\nb\n", "a\n#y\nb\n", {"-I ^#"}, 1, "c2,2,2,2"},
    {"-I leading blank matches literal text", "a\nq ^#\nb\n", "a\nr ^#\nb\n", {"-I ^#"}, 0, ""},
    {"-I alternation", "a\nfoo\n", "a\nbar\n", {"-Ifoo\\|bar"}, 0, ""},
    {"-I no intervals", "a\nxx\n", "a\nyy\n", {"-Ix{2}"}, 1, "c2,2,2,2"},
    {"-I every pattern is tried", "a\nfoo\n", "a\nbar\n", {"-Ifoo", "-Ibar"}, 0, ""},
    {"-I bad pattern matches nothing", "a\n", "b\n", {"-I\\("}, 1, "c1,1,1,1"},
    {"-I searches the line feed", "a\nb\n", "a\nc\n", {"-I\n"}, 0, ""},
    {"-I leaves out the appended line feed", "a\nb\n", "a\nc", {"-I\n"}, 1, "c2,2,2,2"},

    {"-q differs without records", "a\n", "b\n", {"-q"}, 1, ""},
    {"-q same", "a\n", "a\n", {"-q"}, 0, ""},
    {"-q compares bytes even with -i", "A\n", "a\n", {"-q", "-i"}, 1, ""},
    {"-q -a -i compares text", "A\n", "a\n", {"-q", "-a", "-i"}, 0, ""},
    {"-q CR LF against LF", "a\r\n", "a\n", {"-q"}, 1, ""},

    {"--horizon-lines keeps file line numbers",
     numbered(10),
     numbered(10, 5, "new"),
     {"--horizon-lines=3"},
     1,
     "c5,5,5,5"},
    {"--horizon-lines near the start", numbered(10), numbered(10, 2, "new"), {"--horizon-lines=5"}, 1, "c2,2,2,2"},
    {"--horizon-lines insertion", "a\nb\n", "a\na\nb\n", {"--horizon-lines=2"}, 1, "a1,1,2,2"},
    {"negative horizon ignored", numbered(10), numbered(10, 5, "new"), {"--horizon-lines=-2"}, 1, "c5,5,5,5"},
    {"non-numeric horizon ignored", numbered(10), numbered(10, 5, "new"), {"--horizon-lines=x"}, 1, "c5,5,5,5"},
    {"-d on files without unique lines", "a\nb\na\n", "b\na\nb\n", {"-d"}, 1, "d1,1,0,0 a3,3,3,3"},
    {"ignored options and their arguments",
     numbered(10),
     numbered(10, 5, "new"),
     {"-x", "pattern", "-c", "--unified=3", "--label", "L", "-C", "5", "--width", "9", "-y", "-7", "--no-such-option"},
     1,
     "c5,5,5,5"},
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// RecordCase. Without it a failing row would be printed as a dump of the struct's bytes.
void PrintTo(const RecordCase& c, std::ostream* os)
{
    *os << c.name;
}

class RecordTest : public ::testing::TestWithParam<RecordCase>
{};

TEST_P(RecordTest, recordsAndStatus)
{
    const RecordCase& c = GetParam();
    // Each row gets its own folder, so the fixed names "master" and "source" cannot pick up the
    // files of another row.
    Workspace ws;
    ASSERT_TRUE(ws.isValid());
    // As the engine builds it: the names first, the options behind them.
    std::vector<std::string> args{ws.write("master", c.master), ws.write("source", c.source)};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const Outcome o = runDiff(args);
    // Both checks are needed: the records alone cannot tell "same" from "differs without records",
    // as in the NUL and -q rows.
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(formatRecords(o.records), c.records);
}

// The typed entry on texts in memory, given the vector read into options,
// answers exactly what the vector gives on files holding the same bytes.
TEST_P(RecordTest, textsInMemoryAsFiles)
{
    const RecordCase& c = GetParam();
    // The first element takes the place of the program name. The other two are plain words that
    // come back as operands; the texts themselves are handed over in memory below.
    std::vector<std::string> args{"Matchloom", "master", "source"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    std::vector<char*> argv;
    // The pointers lead into the strings held by args, so args must not grow or be changed from
    // here until the options have been parsed.
    for (std::string& a : args)
        argv.push_back(a.data());
    // Ends the vector the way main() receives it. The count passed below is args.size(), which
    // leaves this entry out.
    argv.push_back(nullptr);
    matchloom::diff::LineCompareOptions options;
    std::vector<std::string> operands;
    matchloom::diff::ParseOptionVector(int(args.size()), argv.data(), options, operands);
    // Checks that arguments of ignored options are swallowed with their option. In the row with
    // "-x pattern" and "-C 5", neither "pattern" nor "5" may show up here as a file name.
    ASSERT_EQ(operands, (std::vector<std::string>{"master", "source"}));
    Outcome o;
    o.status = matchloom::diff::CompareTexts(c.master, c.source, options, &collect, &o.records);
    EXPECT_EQ(o.status, c.status);
    EXPECT_EQ(formatRecords(o.records), c.records);
}

// ValuesIn copies the table while statics are being initialised, so this must stay below
// kRecordCases.
INSTANTIATE_TEST_SUITE_P(Diff, RecordTest, ::testing::ValuesIn(kRecordCases),
                         [](const ::testing::TestParamInfo<RecordCase>& param) {
                             std::string name;
                             // googletest accepts only letters, digits and underscores here, so
                             // "-i -w" becomes "_i__w". The cast is needed because isalnum is
                             // undefined for negative char values.
                             for (const char* p = param.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(DiffOptions, optionsInFrontParseAsBehind)
{
    Workspace ws;
    const std::string m = ws.write("m", "Alpha\nb\n\nc\n");
    const std::string s = ws.write("s", "alpha\nb\nc\nd\n");
    const Outcome behind = runDiff({m, s, "-i", "-B"});
    const Outcome front = runDiff({"-i", "-B", m, s});
    const Outcome between = runDiff({"-i", m, "-B", s});
    EXPECT_EQ(behind.status, 1);
    EXPECT_EQ(formatRecords(behind.records), "a4,4,4,4");
    EXPECT_EQ(front.records, behind.records);
    EXPECT_EQ(between.records, behind.records);
}

// Runs in one process follow each other, each with an option and then without it. The second of
// each pair would repeat the first one's answer if case folding, the list of patterns or the brief
// mode leaked into the next run.
TEST(DiffOptions, settingsDoNotSurviveARun)
{
    Workspace ws;
    const std::string m = ws.write("m", "Hello\n");
    const std::string s = ws.write("s", "hello\n");
    EXPECT_EQ(runDiff({m, s, "-i"}).status, 0);
    EXPECT_EQ(runDiff({m, s}).status, 1);
    // Both patterns are needed: "Hello" is on the master side and "hello" on the source side, and
    // a hunk is dropped when all its lines match some pattern.
    EXPECT_EQ(runDiff({m, s, "-Ihello", "-IHello"}).status, 0);
    EXPECT_EQ(runDiff({m, s}).status, 1);
    EXPECT_EQ(runDiff({m, s, "-q"}).records.size(), 0u);
    EXPECT_EQ(runDiff({m, s}).records.size(), 1u);
}

// With this variable set, the usual getopt stops at the first operand and would take "-i" for a
// third file name. The engine puts the names first, so its options must still be read.
TEST(DiffOptions, posixlyCorrectDoesNotDropTrailingOptions)
{
    Workspace ws;
    const std::string m = ws.write("m", "Hello\n");
    const std::string s = ws.write("s", "hello\n");
    const QByteArray saved = qgetenv("POSIXLY_CORRECT");
    // qgetenv gives an empty array both for an unset variable and for one set to nothing, so this
    // flag is needed to put back the exact state.
    const bool wasSet = qEnvironmentVariableIsSet("POSIXLY_CORRECT");
    qputenv("POSIXLY_CORRECT", "1");
    const Outcome o = runDiff({m, s, "-i"});
    // Restored before the check, since the environment belongs to the whole process and later
    // tests read it too.
    if (wasSet)
        qputenv("POSIXLY_CORRECT", saved);
    else
        qunsetenv("POSIXLY_CORRECT");
    // "Hello" and "hello" are equal just when the trailing -i was honoured.
    EXPECT_EQ(o.status, 0);
}

TEST(DiffOptions, operandsAfterDoubleDash)
{
    Workspace ws;
    ws.write("-i", "a\n");
    ws.write("m", "b\n");
    // A relative name that looks like an option, given after "--".
    const std::string here = ws.path("");
    const std::string previous = std::filesystem::current_path();
    // The operand has to begin with a dash to test anything, and a full path to the file would
    // not. The working folder is therefore switched to make the bare name "-i" reachable.
    std::filesystem::current_path(here);
    const Outcome o = runDiff({"--", "m", "-i"});
    // Switched back before the workspace goes away, so the process is not left standing in a
    // removed folder.
    std::filesystem::current_path(previous);
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(formatRecords(o.records), "c1,1,1,1");
}

// Status 2 covers a missing file on either side or both, too few operands, and operands that are
// neither a regular file nor a folder. The empty row runs with no arguments at all, and the row
// with "-i" shows that an option does not count as an operand.
TEST(DiffOptions, troubleStatus)
{
    Workspace ws;
    const std::string m = ws.write("m", "a\n");
    const std::string missing = ws.path("missing");
    const std::string fifo = ws.path("fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const struct
    {
        std::vector<std::string> args;
    } cases[] = {
        {{m, missing}},
        {{missing, m}},
        {{missing, ws.path("missing2")}},
        {{m}},
        {{}},
        {{"-i", m}},
        // Never opened: reading a FIFO or a device could block for ever.
        {{m, fifo}},
        {{"/dev/null", m}},
    };
    for (const auto& c : cases) {
        const Outcome o = runDiff(c.args);
        // The arguments are printed with a failure because the rows have no names.
        EXPECT_EQ(o.status, 2) << ::testing::PrintToString(c.args);
        EXPECT_TRUE(o.records.empty());
    }
}

TEST(DiffOptions, patternsSeeBytesInAUtf8Locale)
{
    Workspace ws;
    // The byte E9 followed by a line feed is not valid UTF-8. A matcher that decoded characters by
    // the locale would find nothing for "." there and the deleted line would be reported. Status 0
    // shows that "^.$" took it as one byte.
    const std::string m = ws.write("m", "a\n\xE9\n");
    const std::string s = ws.write("s", "a\n");
    // Copied into a string because the pointer setlocale returns may be overwritten by the next
    // call.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C.UTF-8");
    const Outcome o = runDiff({m, s, "-I^.$"});
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(o.status, 0);
}

// Gives each test a fresh pair of empty folders, m for the master and s for the source. googletest
// builds a new fixture object per test, so files do not carry over.
class DiffFolders : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ws.isValid());
        ASSERT_EQ(::mkdir(ws.path("m").c_str(), 0700), 0);
        ASSERT_EQ(::mkdir(ws.path("s").c_str(), 0700), 0);
    }
    Workspace ws;
};

// Records come from b.txt alone. a.txt and c.txt each exist on one side, which affects the status
// but yields no record, and the hidden file is passed over.
TEST_F(DiffFolders, walkComparesSameNamedFiles)
{
    ws.write("m/a.txt", "a\n");
    ws.write("m/b.txt", "one\ntwo\n");
    ws.write("s/b.txt", "one\nTWO\n");
    ws.write("s/c.txt", "c\n");
    ws.write("m/.hidden", "x\n");
    const Outcome o = runDiff({ws.path("m"), ws.path("s")});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(formatRecords(o.records), "c2,2,2,2");
}

TEST_F(DiffFolders, walkOrderIsByteOrder)
{
    // "B" sorts before "a"; records come pair after pair in that order.
    ws.write("m/a", "1\n");
    // The pair "a" gives "a1,1,2,2" and the pair "B" gives "d1,1,0,0". The expected string has the
    // deletion first, so an order that ignored case or followed a language's rules would fail.
    ws.write("s/a", "1\n2\n");
    ws.write("m/B", "x\ny\n");
    ws.write("s/B", "y\n");
    const Outcome o = runDiff({ws.path("m"), ws.path("s")});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(formatRecords(o.records), "d1,1,0,0 a1,1,2,2");
}

TEST_F(DiffFolders, statusOfEntries)
{
    struct Case
    {
        const char* name;
        // A plain function pointer, so the lambdas below cannot capture anything and get the
        // folder to fill as their argument.
        void (*prepare)(const Workspace&);
        int status;
    };
    const Case cases[] = {
        {"equal files and a hidden one-sided entry",
         [](const Workspace& w) {
             // The visible files are equal, so the status depends on whether the one-sided hidden
             // entry counts; the expected 0 says it does not.
             w.write("m/f", "a\n");
             w.write("s/f", "a\n");
             w.write("s/.only", "a\n");
         },
         0},
        {"sub-folders are not entered",
         [](const Workspace& w) {
             ::mkdir(w.path("m/sub").c_str(), 0700);
             ::mkdir(w.path("s/sub").c_str(), 0700);
             // The two inner files differ on purpose. Entering the sub-folders would give status 1
             // and a record.
             w.write("m/sub/f", "a\n");
             w.write("s/sub/f", "b\n");
         },
         0},
        {"folder against file of the same name",
         [](const Workspace& w) {
             ::mkdir(w.path("m/x").c_str(), 0700);
             w.write("s/x", "a\n");
         },
         1},
        {"entry on one side only", [](const Workspace& w) { w.write("m/only", "a\n"); }, 1},
        {"a FIFO is not opened",
         [](const Workspace& w) {
             ::mkfifo(w.path("m/p").c_str(), 0600);
             ::mkfifo(w.path("s/p").c_str(), 0600);
         },
         1},
        {"two empty folders", [](const Workspace&) {}, 0},
    };
    for (const Case& c : cases) {
        // A new workspace per case, in place of the fixture's own, keeps the entries of one case
        // from changing the status of the next.
        Workspace w;
        ::mkdir(w.path("m").c_str(), 0700);
        ::mkdir(w.path("s").c_str(), 0700);
        c.prepare(w);
        const Outcome o = runDiff({w.path("m"), w.path("s")});
        EXPECT_EQ(o.status, c.status) << c.name;
        // Holds for all cases, including those with status 1: a mismatch of kind or a one-sided
        // entry is told by the status alone.
        EXPECT_TRUE(o.records.empty()) << c.name;
    }
}

TEST_F(DiffFolders, manyEntriesAreAllCompared)
{
    // Large folders: the last file in byte order still takes part.
    for (int i = 0; i < 1100; ++i) {
        char name[32];
        // Padding to four digits makes byte order equal number order, so f1099 is the last name.
        // Unpadded, "f999" would sort behind "f1099".
        std::snprintf(name, sizeof name, "f%04d", i);
        ws.write(std::string("m/") + name, "same\n");
        // The single difference sits in the last pair. A walk that cut its list short would answer
        // 0 with no records.
        ws.write(std::string("s/") + name, i == 1099 ? "other\n" : "same\n");
    }
    const Outcome o = runDiff({ws.path("m"), ws.path("s")});
    EXPECT_EQ(o.status, 1);
    EXPECT_EQ(formatRecords(o.records), "c1,1,1,1");
}

TEST_F(DiffFolders, folderAndFile)
{
    ws.write("m/f.txt", "a\nb\n");
    ws.write("s/f.txt", "a\nc\n");
    // The folder is completed with the file's own last name, so this compares m/f.txt with
    // s/f.txt. The reversed call below does the same for a folder on the source side, given with a
    // trailing slash.
    const Outcome joined = runDiff({ws.path("m"), ws.path("s/f.txt")});
    EXPECT_EQ(joined.status, 1);
    EXPECT_EQ(formatRecords(joined.records), "c2,2,2,2");
    const Outcome reversed = runDiff({ws.path("m/f.txt"), ws.path("s") + "/"});
    EXPECT_EQ(formatRecords(reversed.records), "c2,2,2,2");
    ws.write("other.txt", "a\n");
    // Completing the folder gives m/other.txt, which does not exist, so this is trouble and not a
    // difference.
    EXPECT_EQ(runDiff({ws.path("m"), ws.path("other.txt")}).status, 2);
    // A file path without "/" is joined whole.
    EXPECT_EQ(runDiff({ws.path("m"), "C:\\x\\f.txt"}).status, 2);
}

} // namespace
