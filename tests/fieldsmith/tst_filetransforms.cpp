// The file transforms: exact output bytes, the result codes, the working
// file and the replace of the output.
#include "fieldsmith.h"
#include "filetransforms.h"
#include "scratchdir.h"

#include <cctype>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using Transform = std::function<int(const char* in, const char* out)>;

// Pairs a transform, reduced to an input and an output path, with the name shown when a check on
// it fails.
struct NamedTransform
{
    const char* name;
    Transform run;
};

// Lets the shared rules on paths, permissions and working files be checked on each transform in
// one loop. Extra arguments are fixed in the lambdas. The first entry must stay the change to
// semicolons, since the output cases take it by index, and the table must stay above theirs,
// because both are filled at run time in the order they are defined.
const NamedTransform kTransforms[] = {
    {"CSVFileChangeDelimitationChar",
     [](const char* i, const char* o) { return CSVFileChangeDelimitationChar(i, o, ";"); }},
    {"TXTFileChangeDelimitationChar",
     [](const char* i, const char* o) { return TXTFileChangeDelimitationChar(i, o, "\t", ","); }},
    {"EncaseEachFieldWithQuotes", EncaseEachFieldWithQuotes},
    {"PadCSVFileWithASpaces", PadCSVFileWithASpaces},
    {"TrimCSVFile", TrimCSVFile},
    {"RemoveEmptyLinesFromCSVFile", RemoveEmptyLinesFromCSVFile},
    {"RemoveControlCharactersFromFileInQuotesOnly", RemoveControlCharactersFromFileInQuotesOnly},
    {"CropCSVFileToSpecificRows", [](const char* i, const char* o) { return CropCSVFileToSpecificRows(i, o, "1-2"); }},
    {"CropCSVFileToSpecificColumns",
     [](const char* i, const char* o) { return CropCSVFileToSpecificColumns(i, o, "2,1"); }},
    {"PadCSVFileForFixedLengthFields",
     [](const char* i, const char* o) { return PadCSVFileForFixedLengthFields(i, o, 3, " ", 1, "*"); }},
    {"DeleteEmptyLinesFromTextFile", DeleteEmptyLinesFromTextFile},
};

// One input with the exact bytes it must produce. The name also becomes the test's name, so it
// must stay unique once its punctuation is replaced.
struct OutputCase
{
    const char* name;
    Transform run;
    std::string input;
    std::string output;
};

// The returned function holds copies of the pointers, not of the texts, so the arguments must
// outlive it. The string literals in the table do. The same goes for the three helpers below.
Transform padFixed(int length, const char* pad, int padLeft, const char* columns)
{
    return [=](const char* i, const char* o) {
        return PadCSVFileForFixedLengthFields(i, o, length, pad, padLeft, columns);
    };
}

Transform cropColumns(const char* columns)
{
    return [=](const char* i, const char* o) { return CropCSVFileToSpecificColumns(i, o, columns); };
}

Transform cropRows(const char* rows)
{
    return [=](const char* i, const char* o) { return CropCSVFileToSpecificRows(i, o, rows); };
}

Transform txtDelimiter(const char* from, const char* to)
{
    return [=](const char* i, const char* o) { return TXTFileChangeDelimitationChar(i, o, from, to); };
}

// Some results are easy to misread. When a line ends with a break, its last column comes out with
// a blank behind it unless it is padded, wherever the list puts it: columns 3,1 of "a,b,c" give "c
// ,a". Pad text is added once per missing character, so "a" padded to 2 with "xy" becomes "xya", 3
// characters wide, while the longer "abcdef" is not cut. Trimming turns ",,," into a single comma
// but leaves an empty line empty.
const OutputCase kOutputCases[] = {
    {"delimiter: quoted comma kept, LF becomes CR LF", kTransforms[0].run, "a,\"b,c\",d\nx,y", "a;\"b,c\";d\r\nx;y"},
    {"delimiter: CR LF input", kTransforms[0].run, "a,b\r\nc,d\r\n", "a;b\r\nc;d\r\n"},
    {"delimiter: lone CR is data", kTransforms[0].run, "a\r,b\r\r\n", "a\r;b\r\r\n"},
    {"txt delimiter: tabs inside quotes stay", txtDelimiter("\t", ","), "a\t\"b\tc\"\td\n", "a,\"b\tc\",d\r\n"},
    {"txt delimiter: a quote is never replaced", txtDelimiter("\"", ";"), "a\"b\"\n", "a\"b\"\r\n"},
    {"quotes: last line gains a break", EncaseEachFieldWithQuotes, "a,b,c\n\nd",
     "\"a\",\"b\",\"c\"\r\n\"\"\r\n\"d\"\r\n"},
    {"blank padding: last line keeps no break", PadCSVFileWithASpaces, "a,b\nc,\"d,e\"", "a , b\r\nc , \"d,e\""},
    {"trim: trailing commas", TrimCSVFile, "a,b,,\n,,,\n\nx,,", "a,b\r\n,\r\n\r\nx\r\n"},
    {"empty CSV lines dropped", RemoveEmptyLinesFromCSVFile, ",,,\n, ,\n \t \n,a,\n a  \n\nlast",
     ",a,\r\n a  \r\nlast"},
    {"control characters: quoted field over two lines", RemoveControlCharactersFromFileInQuotesOnly,
     "\"a\r\nb\",c\td\n\"x\ty\xC3\xA9\x01\"\n", "\"ab\",c\td\r\n\"xy\xC3\xA9\"\r\n"},
    {"rows 2-3 of five", cropRows("2-3"), "1\n2\n3\n4\n5\n", "2\r\n3\r\n"},
    {"rows beyond the file", cropRows("9"), "1\n2\n", ""},
    {"rows in list order do not reorder", cropRows("3,1"), "1\n2\n3", "1\r\n3"},
    {"columns 3,1", cropColumns("3,1"), "a,b,c\n", "c ,a\r\n"},
    {"columns 5,1: the first missing column ends the line", cropColumns("5,1"), "a,b,c\n", "\r\n"},
    {"columns 1,5,2", cropColumns("1,5,2"), "a,b,c\n", "a\r\n"},
    {"columns 2-3", cropColumns("2-3"), "a,b,c\n", "b,c \r\n"},
    {"columns 3-2 come out ascending", cropColumns("3-2"), "a,b,c\n", "b,c \r\n"},
    {"columns: last line without break", cropColumns("3"), "a,b,c", "c\r\n"},
    {"columns: commas split quoted fields too", cropColumns("2"), "\"x,y\",z\n", "y\"\r\n"},
    {"fixed length: every column, pad in front", padFixed(4, " ", 1, "*"), "ab, c\n", "  ab,   c\r\n"},
    {"fixed length: chosen column, pad behind", padFixed(3, "*", 0, "2"), "a,b,c\n", "a,b**,c \r\n"},
    {"fixed length: the list 0 means every column", padFixed(2, "-", 1, "0"), "a,b,c\n", "-a,-b,-c\r\n"},
    {"fixed length: an empty list selects nothing", padFixed(2, "-", 1, ""), "a,b\n", "a,b \r\n"},
    {"fixed length: pad text repeated whole", padFixed(2, "xy", 1, "*"), "a,abcdef\n", "xya,abcdef\r\n"},
    {"fixed length: empty fields padded", padFixed(2, ".", 0, "*"), ",\n", "..,..\r\n"},
    {"delete empty text lines", DeleteEmptyLinesFromTextFile, "  a  \n\n \nb", "  a\r\nb\r\n"},
};

// Googletest finds this through the namespace of OutputCase and prints the case's name in its
// messages. Without it, the raw bytes of the struct would be shown.
void PrintTo(const OutputCase& c, std::ostream* os)
{
    *os << c.name;
}

// Adds the parameter to the ScratchDir fixture. WithParamInterface is used because TestWithParam
// would bring in a second Test base class.
class FileTransform : public ScratchDir, public ::testing::WithParamInterface<OutputCase>
{};

TEST_P(FileTransform, WritesExactBytes)
{
    const OutputCase& c = GetParam();
    const std::string in = write("in.csv", c.input);
    const std::string out = path("out.csv");
    // A failed transform ends the test here, since comparing its output would only add noise.
    ASSERT_EQ(c.run(in.c_str(), out.c_str()), FieldsmithDone);
    EXPECT_EQ(read(out), c.output);
    EXPECT_EQ(read(in), c.input);
    // Exactly the input and the output may remain, so a forgotten working file fails the case.
    EXPECT_EQ(entries(), QStringList({QStringLiteral("in.csv"), QStringLiteral("out.csv")}));
}

// Test names may hold only letters, digits and underscores, so every other character becomes an
// underscore: "rows 2-3 of five" turns into "rows_2_3_of_five". Two names that become equal this
// way would clash.
INSTANTIATE_TEST_SUITE_P(Fieldsmith, FileTransform, ::testing::ValuesIn(kOutputCases), [](const auto& testCase) {
    std::string name;
    for (const char ch : std::string(testCase.param.name))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

// Gives the tests on result codes and file handling a suite of their own; the helpers come from
// ScratchDir.
class FieldsmithCodes : public ScratchDir
{};

// The path checks every transform shares: nothing is created when a path
// is empty or the input cannot be read.
TEST_F(FieldsmithCodes, PathErrorsTouchNothing)
{
    const std::string existing = write("data.csv", "a,b\n");
    ::mkfifo(path("pipe").c_str(), 0600);
    ::mkdir(path("folder").c_str(), 0700);
    // Taken after the input, the pipe and the folder were made, so any later difference comes from
    // a transform.
    const QStringList before = entries();
    struct Case
    {
        const char* name;
        std::string in;
        std::string out;
        int code;
    };
    // The FIFO has no writer, so an ordinary blocking open for reading would hang. The transform
    // has to recognise it and answer like any other unreadable input.
    const Case cases[] = {
        {"empty output", existing, "", FieldsmithCannotWrite},
        {"empty input", "", path("out.csv"), FieldsmithCannotRead},
        {"missing input", path("missing.csv"), path("out.csv"), FieldsmithCannotRead},
        {"input is a FIFO", path("pipe"), path("out.csv"), FieldsmithCannotRead},
        {"input is a folder", path("folder"), path("out.csv"), FieldsmithCannotRead},
    };
    // Eleven transforms times five cases. The folder is compared after every single call, so a
    // stray file is reported with the pair that made it.
    for (const NamedTransform& t : kTransforms) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << t.name << ": " << c.name);
            EXPECT_EQ(t.run(c.in.c_str(), c.out.c_str()), c.code);
            EXPECT_EQ(entries(), before);
        }
    }
    EXPECT_EQ(read(existing), "a,b\n");
}

// Uses one transform of the common pattern and the one for plain text lines, which reports some
// failures with a different code, as the replace tests show.
TEST_F(FieldsmithCodes, NullPathsCountAsEmpty)
{
    const std::string in = write("data.csv", "a,b\n");
    EXPECT_EQ(TrimCSVFile(in.c_str(), nullptr), FieldsmithCannotWrite);
    EXPECT_EQ(TrimCSVFile(nullptr, in.c_str()), FieldsmithCannotRead);
    EXPECT_EQ(DeleteEmptyLinesFromTextFile(nullptr, in.c_str()), FieldsmithCannotRead);
    EXPECT_EQ(DeleteEmptyLinesFromTextFile(in.c_str(), nullptr), FieldsmithCannotWrite);
    EXPECT_EQ(entries(), QStringList({QStringLiteral("data.csv")}));
}

// Rewriting in place replaces the file whole and keeps its permissions, so
// a private file stays private.
TEST_F(FieldsmithCodes, SamePathIsRewrittenInPlace)
{
    for (const NamedTransform& t : kTransforms) {
        SCOPED_TRACE(t.name);
        // Each round starts again from the same text and mode, because the previous transform
        // rewrote this very file.
        const std::string file = write("same.csv", "a,b\n");
        ::chmod(file.c_str(), 0640);
        EXPECT_EQ(t.run(file.c_str(), file.c_str()), FieldsmithDone);
        // Even a transform that finds nothing to do here turns LF into CR LF, so unchanged bytes
        // would mean that the result was not written back.
        EXPECT_NE(read(file), "a,b\n");
        EXPECT_EQ(entries(), QStringList({QStringLiteral("same.csv")}));
        struct stat st;
        ASSERT_EQ(::stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0640u);
    }
}

// An unrelated file that happens to carry the working file's name is
// neither emptied nor moved over the output.
TEST_F(FieldsmithCodes, ForeignWorkingFileNameIsLeftAlone)
{
    for (const NamedTransform& t : kTransforms) {
        SCOPED_TRACE(t.name);
        const std::string in = write("in.csv", "a,b\n");
        // This is the name the working file normally gets: the input's name with .TMP added. The
        // transform must still succeed without using it.
        const std::string foreign = write("in.csv.TMP", "keep me");
        EXPECT_EQ(t.run(in.c_str(), path("out.csv").c_str()), FieldsmithDone);
        EXPECT_EQ(read(foreign), "keep me");
        EXPECT_NE(read(path("out.csv")), "keep me");
        // The input, the foreign file and the output. A fourth entry would be a working file left
        // behind.
        EXPECT_EQ(entries().size(), 3);
    }
}

// A working file name longer than a file name may be cannot be created.
TEST_F(FieldsmithCodes, WorkingFileThatCannotBeCreatedAnswersMinusTwo)
{
    // 252 characters still fit the usual limit of 255 for a file name, so the input itself can be
    // created. With ".TMP" added the name has 256 and is refused.
    const std::string in = write(std::string(252, 'n'), "a,b\n");
    for (const NamedTransform& t : kTransforms) {
        SCOPED_TRACE(t.name);
        EXPECT_EQ(t.run(in.c_str(), path("out.csv").c_str()), FieldsmithCannotWrite);
        // Only the input is there: the output must not have been created either.
        EXPECT_EQ(entries().size(), 1);
    }
}

// Checks that the list is judged before the paths, and that no output appears in any of these
// cases.
TEST_F(FieldsmithCodes, ListErrorsComeBeforeAnyFile)
{
    const std::string in = write("in.csv", "a,b\n");
    const std::string out = path("out.csv");
    struct Case
    {
        const char* name;
        std::function<int()> run;
        int code;
    };
    // An asterisk anywhere in a crop list answers FieldsmithDone at once and writes nothing, not
    // even a copy of the input, so it succeeds with empty paths too. The padding function tells a
    // missing column list from a bad one by its own code, and reports it even though both paths
    // are empty.
    const Case cases[] = {
        {"rows *", [&] { return CropCSVFileToSpecificRows(in.c_str(), out.c_str(), "2,*"); }, FieldsmithDone},
        {"columns *", [&] { return CropCSVFileToSpecificColumns(in.c_str(), out.c_str(), "*"); }, FieldsmithDone},
        {"rows * with empty paths", [] { return CropCSVFileToSpecificRows("", "", "*"); }, FieldsmithDone},
        {"rows open range", [&] { return CropCSVFileToSpecificRows(in.c_str(), out.c_str(), "4-"); },
         FieldsmithBadItemList},
        {"rows empty list", [&] { return CropCSVFileToSpecificRows(in.c_str(), out.c_str(), ""); },
         FieldsmithBadItemList},
        {"columns null list", [&] { return CropCSVFileToSpecificColumns(in.c_str(), out.c_str(), nullptr); },
         FieldsmithBadItemList},
        {"columns 1-2-3", [&] { return CropCSVFileToSpecificColumns(in.c_str(), out.c_str(), "1-2-3"); },
         FieldsmithBadItemList},
        {"padding null columns", [] { return PadCSVFileForFixedLengthFields("", "", 3, " ", 1, nullptr); },
         FieldsmithNoColumnList},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.run(), c.code);
        // Also holds for the cases that answer FieldsmithDone: no output file was made.
        EXPECT_EQ(entries(), QStringList({QStringLiteral("in.csv")}));
    }
}

// A line far longer than the old 32,000-byte line buffer is one line: the
// quote state runs through it and no line breaks appear inside it.
TEST_F(FieldsmithCodes, LongLinesStayWhole)
{
    // A quoted field of 40,002 bytes. Its commas must all stay as they are, so a quote state lost
    // on the way would show at once.
    const std::string quoted = '"' + std::string(40000, ',') + '"';
    const std::string in = write("long.csv", quoted + ",x,,\n2\n");
    const std::string out = path("out.csv");

    ASSERT_EQ(CSVFileChangeDelimitationChar(in.c_str(), out.c_str(), ";"), FieldsmithDone);
    // Only the three commas after the closing quote become semicolons.
    EXPECT_EQ(read(out), quoted + ";x;;\r\n2\r\n");
    ASSERT_EQ(TrimCSVFile(in.c_str(), out.c_str()), FieldsmithDone);
    // Trimming removes the two commas at the end of the line and none of those inside the quotes.
    EXPECT_EQ(read(out), quoted + ",x\r\n2\r\n");
    ASSERT_EQ(CropCSVFileToSpecificRows(in.c_str(), out.c_str(), "2"), FieldsmithDone);
    // Asking for row 2 shows that the long line was counted as one row.
    EXPECT_EQ(read(out), "2\r\n");
    ASSERT_EQ(PadCSVFileWithASpaces(in.c_str(), out.c_str()), FieldsmithDone);
    EXPECT_EQ(read(out), quoted + " , x ,  , \r\n2\r\n");
}

// An output on another file system than the input (where the working file
// is) cannot be renamed to directly; the result still arrives whole and no
// working file is left on either side.
TEST_F(FieldsmithCodes, OutputOnAnotherFileSystem)
{
    // The X characters are replaced to give a unique folder name, and the folder is deleted when
    // the test ends.
    QTemporaryDir other(QStringLiteral("/dev/shm/fieldsmith-XXXXXX"));
    struct stat here;
    struct stat there;
    // Different device numbers prove that the two folders lie on different file systems. The order
    // matters: the numbers are compared only after both stat calls have succeeded. If both folders
    // share one file system, the test would prove nothing and is skipped.
    if (!other.isValid() || ::stat(m_dir.path().toLocal8Bit().constData(), &here) != 0
        || ::stat(other.path().toLocal8Bit().constData(), &there) != 0 || here.st_dev == there.st_dev)
        GTEST_SKIP() << "no second file system for temporary files";
    const std::string in = write("in.csv", "a,b\n");
    const std::string out = other.path().toStdString() + "/out.csv";
    // The output already exists with other content and a private mode, so the test covers
    // replacing a file and keeping its permissions.
    std::ofstream(out, std::ios::binary) << "old";
    ::chmod(out.c_str(), 0600);

    ASSERT_EQ(CSVFileChangeDelimitationChar(in.c_str(), out.c_str(), ";"), FieldsmithDone);
    EXPECT_EQ(read(out), "a;b\r\n");
    // Looks for leftovers beside the input first, then beside the output, hidden files included.
    EXPECT_EQ(entries(), QStringList({QStringLiteral("in.csv")}));
    EXPECT_EQ(QDir(other.path()).entryList(QDir::Files | QDir::Hidden), QStringList({QStringLiteral("out.csv")}));
    ASSERT_EQ(::stat(out.c_str(), &there), 0);
    EXPECT_EQ(there.st_mode & 0777, 0600u);
}

// Fixture for the retries around replacing the output. It counts the waits instead of sleeping
// through them.
class FieldsmithReplace : public ScratchDir
{
protected:
    // Replaces only the sleep function and leaves the other settings at their defaults, so the
    // test sees the real number of attempts and the real delay. The function holds a pointer to
    // the fixture, so the policy must not outlive it.
    fieldsmith::RetryPolicy countingPolicy()
    {
        fieldsmith::RetryPolicy policy;
        policy.sleep = [this](std::chrono::milliseconds delay) {
            ++m_sleeps;
            m_slept += delay;
        };
        return policy;
    }

    int m_sleeps = 0;
    std::chrono::milliseconds m_slept{0};
};

// An output that cannot be replaced (here a folder in its place) is retried
// 21 times, 1 s apart, then answered with the transform's code; the result
// waits in the working file and the output is as it was.
TEST_F(FieldsmithReplace, OutputThatCannotBeReplacedKeepsResultInWorkingFile)
{
    // Changes the line in place. It returns true for every line, so the empty second line reaches
    // the result too.
    const auto upper = [](std::string& line) {
        for (char& c : line)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return true;
    };
    struct Case
    {
        const char* name;
        std::function<int(const char*, const char*, const fieldsmith::RetryPolicy&)> run;
        int code;
        const char* result;
    };
    // The same blocked output answers a different code in each case. The expected texts differ as
    // well: the first transform keeps the empty line of the input, the second drops it.
    const Case cases[] = {
        {"file transform pattern",
         [&](const char* i, const char* o, const auto& p) { return fieldsmith::transformFile(i, o, upper, p); },
         FieldsmithCannotRead, "A,B\r\n\r\n"},
        {"empty text lines", fieldsmith::deleteEmptyLinesFromTextFile, FieldsmithCannotWrite, "a,b\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both cases run in the same fixture object, so the counters start again from zero for
        // each.
        m_sleeps = 0;
        m_slept = {};
        const std::string in = write("in.csv", "a,b\n\n");
        const std::string blocked = path("blocked");
        ::mkdir(blocked.c_str(), 0700);
        // A folder that holds a file cannot be replaced by a rename. The file also serves as the
        // witness that the output was left alone.
        write("blocked/inside", "x");

        EXPECT_EQ(c.run(in.c_str(), blocked.c_str(), countingPolicy()), c.code);
        // The waits lie between the attempts, so 21 attempts make 20 waits of 1,000 ms, or 20,000
        // ms in all.
        EXPECT_EQ(m_sleeps, 20);
        EXPECT_EQ(m_slept, std::chrono::milliseconds(20000));
        // The finished result must still be there for the caller. It is deleted after the checks,
        // so the next case finds the working file's name free.
        EXPECT_EQ(read(path("in.csv.TMP")), c.result);
        EXPECT_EQ(read(path("blocked/inside")), "x");
        ::unlink(path("in.csv.TMP").c_str());
    }
}

// A missing output folder is not noticed before the work starts: the transform runs, and the
// replace is retried like any other failure.
TEST_F(FieldsmithReplace, OutputInMissingFolderAnswersMinusThree)
{
    const std::string in = write("in.csv", "a\n");
    fieldsmith::RetryPolicy policy = countingPolicy();
    // Two attempts leave room for one wait, which is the count expected below.
    policy.attempts = 2;
    const auto keep = [](std::string&) { return true; };
    EXPECT_EQ(fieldsmith::transformFile(in.c_str(), path("nowhere/out.csv").c_str(), keep, policy),
              FieldsmithCannotRead);
    EXPECT_EQ(m_sleeps, 1);
}

} // namespace
