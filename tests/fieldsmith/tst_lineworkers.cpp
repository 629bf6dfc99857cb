// The exported line workers: exact results on small lines, and that no
// result ever reaches past the caller's 32,000-byte buffer.
#include "fieldsmith.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// One row of the table: the worker rewrites line in place, must return answer and must leave
// expected in the buffer.
struct WorkerCase
{
    const char* name;
    // A std::function, because the rows mix plain exports with the lambdas of changeTo, which
    // carry a delimiter along.
    std::function<int(char*)> worker;
    std::string line;
    std::string expected;
    int answer;
};

// Fits the two-argument export to the one-argument form of the table. The lambda keeps the
// pointer, not a copy, so the delimiter must outlive the row; string literals do.
std::function<int(char*)> changeTo(const char* delimiter)
{
    return [delimiter](char* line) { return CSVLineChangeDelimitationChar(line, delimiter); };
}

// Only a line without any character answers 0; a lone line feed still answers 1. Quoting and
// trimming end their result with a line feed even where the input had none, while the other two
// leave the line's end as it was.
const WorkerCase kWorkerCases[] = {
    {"delimiter keeps quoted commas", changeTo(";"), "a,\"b,c\",d\n", "a;\"b,c\";d\n", 1},
    {"delimiter: doubled quote stays inside", changeTo(";"), "a,\"x\"\"y,z\",w", "a;\"x\"\"y,z\";w", 1},
    {"delimiter: quote state restarts per line", changeTo("\t"), "\"a,b\n", "\"a,b\n", 1},
    {"delimiter: only the first character counts", changeTo("|;"), "a,b", "a|b", 1},
    {"delimiter: empty delimiter changes nothing", changeTo(""), "a,b\n", "a,b\n", 1},
    {"delimiter: no characters", changeTo(";"), "", "", 0},
    {"quotes around every field", PadCSVLineWithQuotes, "a,b,c\n", "\"a\",\"b\",\"c\"\n", 1},
    {"quotes ignore quotes already there", PadCSVLineWithQuotes, "a,\"b\"\n", "\"a\",\"\"b\"\"\n", 1},
    {"quotes: empty line", PadCSVLineWithQuotes, "\n", "\"\"\n", 1},
    {"quotes: last line gains a line feed", PadCSVLineWithQuotes, "x", "\"x\"\n", 1},
    {"quotes: no characters", PadCSVLineWithQuotes, "", "", 0},
    {"spaces around commas outside quotes", PadCSVLineWithSpaces, "a,\"b,c\",d\n", "a , \"b,c\" , d\n", 1},
    {"spaces: last line keeps no line feed", PadCSVLineWithSpaces, ",x", " , x", 1},
    {"spaces: no characters", PadCSVLineWithSpaces, "", "", 0},
    {"trim trailing commas", TrimCSVLine, "a,b,,\n", "a,b\n", 1},
    {"trim keeps the first character", TrimCSVLine, ",,,\n", ",\n", 1},
    {"trim stops at a blank", TrimCSVLine, "a, ,\n", "a, \n", 1},
    {"trim: empty line stays empty", TrimCSVLine, "\n", "\n", 1},
    {"trim: last line gains a line feed", TrimCSVLine, "a,b,,", "a,b\n", 1},
    {"trim: no characters", TrimCSVLine, "", "", 0},
};

// GoogleTest finds this overload through the namespace of WorkerCase and shows the row's name
// instead of a dump of its bytes.
void PrintTo(const WorkerCase& c, std::ostream* os)
{
    *os << c.name;
}

class LineWorker : public ::testing::TestWithParam<WorkerCase>
{};

TEST_P(LineWorker, RewritesInPlace)
{
    const WorkerCase& c = GetParam();
    // The workers get no size, so the buffer has the full length they may use; quoting turns the
    // one character of "x" into four.
    std::vector<char> buffer(FIELDSMITH_LINE_BUFFER, '\0');
    std::memcpy(buffer.data(), c.line.c_str(), c.line.size() + 1);
    EXPECT_EQ(c.worker(buffer.data()), c.answer);
    EXPECT_EQ(std::string(buffer.data()), c.expected);
}

// GoogleTest takes only letters, digits and underscores in these names and needs them unique, so
// "trim: no characters" becomes "trim__no_characters". Two rows must not differ in punctuation
// alone.
INSTANTIATE_TEST_SUITE_P(Fieldsmith, LineWorker, ::testing::ValuesIn(kWorkerCases), [](const auto& testCase) {
    std::string name;
    // The cast matters: std::isalnum is undefined for a negative char.
    for (const char ch : std::string(testCase.param.name))
        name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : '_';
    return name;
});

TEST(FieldsmithLineBounds, NullLineAnswersZero)
{
    EXPECT_EQ(CSVLineChangeDelimitationChar(nullptr, ";"), 0);
    EXPECT_EQ(PadCSVLineWithQuotes(nullptr), 0);
    EXPECT_EQ(PadCSVLineWithSpaces(nullptr), 0);
    EXPECT_EQ(TrimCSVLine(nullptr), 0);
}

// A full line whose result would not fit: the result is cut inside the
// buffer, and the bytes after the buffer are never touched.
TEST(FieldsmithLineBounds, GrowingResultsStayInsideTheBuffer)
{
    // None of the lines or the added blanks, quotes and line feeds contain this byte, and it is
    // not zero, so even a stray terminating null shows up.
    constexpr char kGuard = '\x5A';
    constexpr std::size_t kGuardBytes = 256;
    struct Case
    {
        const char* name;
        int (*worker)(char*);
        std::string line;
        std::size_t shortest;
        std::size_t longest;
    };
    // Quoting 31,997 commas would need 95,994 characters, but 31,999 is the most that fits beside
    // the terminating null. Blank padding adds three characters per comma, and 10,666 whole groups
    // make 31,998, hence the range. The trimmed line already fills the buffer, so an added line
    // feed cannot lengthen it.
    const Case cases[] = {
        {"quoting many commas", PadCSVLineWithQuotes, std::string(31997, ',') + '\n', 31999, 31999},
        {"blank padding many commas", PadCSVLineWithSpaces, std::string(20000, ',') + '\n', 31997, 31999},
        {"trimming a full line without line feed", TrimCSVLine, std::string(31999, 'a'), 31999, 31999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char> buffer(FIELDSMITH_LINE_BUFFER + kGuardBytes, kGuard);
        std::memcpy(buffer.data(), c.line.c_str(), c.line.size() + 1);
        EXPECT_EQ(c.worker(buffer.data()), 1);
        const std::size_t length = std::strlen(buffer.data());
        EXPECT_GE(length, c.shortest);
        EXPECT_LE(length, c.longest);
        // ASSERT ends the test at the first changed byte rather than reporting up to 256 of them.
        for (std::size_t i = FIELDSMITH_LINE_BUFFER; i < buffer.size(); ++i)
            ASSERT_EQ(buffer[i], kGuard) << "byte " << i << " written";
    }
}

// The blank padding stops at the cut and drops the rest of the line, its
// line feed included; a started group is written whole.
TEST(FieldsmithLineBounds, BlankPaddingCutDropsTheRest)
{
    std::vector<char> buffer(FIELDSMITH_LINE_BUFFER, '\0');
    // The first group takes the text from 31,993 to 31,996 characters and b makes 31,997. A second
    // group would need 32,000 plus the terminating null, so it is dropped together with c.
    const std::string line = std::string(31993, 'a') + ",b,c\n";
    std::memcpy(buffer.data(), line.c_str(), line.size() + 1);
    ASSERT_EQ(PadCSVLineWithSpaces(buffer.data()), 1);
    EXPECT_EQ(std::string(buffer.data()), std::string(31993, 'a') + " , b");
}

} // namespace
