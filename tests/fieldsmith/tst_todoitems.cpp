// Item lists: what the parser stores and answers, the membership test and
// the field picker of the column transforms.
#include "fieldsmith.h"
#include "todoitems.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace {

// Filler that no expected result contains: an int that still holds it was not written.
constexpr int kUntouched = 0x7B7B7B7B;

struct FillCase
{
    const char* list;
    // The number of pairs, without the end pair; 0 also stands for a list that was refused,
    // although some ints may have been stored by then.
    int answer;
    std::vector<int> stored; // the ints written from the start of the array
};

// Each item becomes a first and last number, so "1-3,5" gives (1,3) and (5,5), then the end pair
// (-1,-1). A star discards what came before it and stores 1 up to the third argument, here 1000,
// with no end pair. A refused list such as "2-" still leaves its 2 and the end pair behind.
const FillCase kFillCases[] = {
    {"1-3,5", 2, {1, 3, 5, 5, -1, -1}},
    {"7", 1, {7, 7, -1, -1}},
    {"", 0, {}},
    {"2-", 0, {2, -1, -1}},
    {"1-2-3", 0, {1, 2, 3, -1, -1}},
    {"1,,2", 2, {1, 1, 2, 2, -1, -1}},
    {"1,", 1, {1, 1, -1, -1}},
    {"x", 1, {0, 0, -1, -1}},
    {"3,*", 1, {1, 1000}},
    {"5-3", 1, {5, 3, -1, -1}},
    {"-4", 1, {0, 4, -1, -1}},
    {" 4 ,+6, -2x", 3, {4, 4, 6, 6, 0, 2, -1, -1}}, // a dash always opens a range
    {"99999999999", 1, {INT_MAX, INT_MAX, -1, -1}},
};

TEST(FillToDoItemsArray, StoresPairsInListOrder)
{
    for (const FillCase& c : kFillCases) {
        SCOPED_TRACE(c.list);
        std::vector<int> pairs(FIELDSMITH_TODO_INTS, kUntouched);
        EXPECT_EQ(FillToDoItemsArray(c.list, pairs.data(), 1000), c.answer);
        const std::vector<int> head(pairs.begin(), pairs.begin() + c.stored.size());
        EXPECT_EQ(head, c.stored);
        // The int right after the expected ones must be untouched, which also proves that the
        // empty list writes nothing at the start and that the star writes no end pair.
        EXPECT_EQ(pairs[c.stored.size()], kUntouched);
    }
}

TEST(FillToDoItemsArray, NullListOrArrayStoresNothing)
{
    std::vector<int> pairs(4, kUntouched);
    EXPECT_EQ(FillToDoItemsArray(nullptr, pairs.data(), 10), 0);
    EXPECT_EQ(FillToDoItemsArray("1-2", nullptr, 10), 0);
    EXPECT_EQ(pairs, std::vector<int>(4, kUntouched));
}

// Builds "1,1,1," and so on. The comma at the end adds no item of its own, so without a tail the
// list has exactly count items.
std::string repeatedItems(int count, const std::string& tail = {})
{
    std::string list;
    for (int i = 0; i < count; ++i)
        list += "1,";
    return list + tail;
}

// However long the list, nothing is written past the 25,000 ints a caller
// provides; the end pair is written only where it fits.
TEST(FillToDoItemsArray, LongListsStopAtTheArraysEnd)
{
    struct Case
    {
        const char* name;
        std::string list;
        int answer;
        bool endPair;
    };
    // 25,000 ints hold 12,500 pairs. 12,499 pairs use 24,998 ints and leave room for just the end
    // pair; one more single item takes that room. A range in that last place makes the whole
    // answer 0.
    const Case cases[] = {
        {"one pair below the limit", repeatedItems(12499), 12499, true},
        {"exactly full", repeatedItems(12500), 12500, false},
        {"far beyond", repeatedItems(20000), 12500, false},
        {"cut inside a range", repeatedItems(12499, "3-4"), 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 64 extra ints behind the limit serve as a guard zone for the loop below.
        std::vector<int> pairs(FIELDSMITH_TODO_INTS + 64, kUntouched);
        EXPECT_EQ(FillToDoItemsArray(c.list.c_str(), pairs.data(), 1000), c.answer);
        // Two ints per pair, so the end pair starts at 2 * answer, which is 24,998 here.
        if (c.endPair) {
            EXPECT_EQ(pairs[2 * c.answer], -1);
            EXPECT_EQ(pairs[2 * c.answer + 1], -1);
        }
        for (std::size_t i = FIELDSMITH_TODO_INTS; i < pairs.size(); ++i)
            ASSERT_EQ(pairs[i], kUntouched) << "int " << i << " written";
    }
}

// Too many digits give INT_MAX, and the next item is still read as its own pair. The third
// argument, 10, does not limit the numbers stored.
TEST(FillToDoItemsArray, OverlongItemTextIsReadFromItsStart)
{
    std::vector<int> pairs(FIELDSMITH_TODO_INTS, kUntouched);
    const std::string list = "12" + std::string(500, '9') + ",3";
    EXPECT_EQ(FillToDoItemsArray(list.c_str(), pairs.data(), 10), 2);
    EXPECT_EQ(pairs[0], INT_MAX);
    EXPECT_EQ(pairs[2], 3);
}

TEST(bIsValidToDo, AcceptsNumbersInsideForwardPairs)
{
    // Three pairs and the end pair; a count of 3 therefore covers all but the last.
    const int pairs[] = {1, 3, 5, 5, 9, 7, -1, -1};
    struct Case
    {
        int number;
        int count;
        int answer;
    };
    // 2 lies inside (1,3) and is accepted, 4 falls between the first two pairs. With a count of 1
    // the pair (5,5) is out of reach, so 5 is refused.
    const Case cases[] = {
        {1, 3, 1},  {2, 3, 1}, {3, 3, 1}, {5, 3, 1},
        {0, 3, 0},  {4, 3, 0}, {6, 3, 0}, {8, 3, 0}, // (9, 7) is backwards and matches nothing
        {-1, 3, 0},                                  // the end pair is not counted
        {5, 1, 0},                                   // only the first `count` pairs are looked at
        {1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.number << " of " << c.count);
        EXPECT_EQ(bIsValidToDo(pairs, c.number, c.count), c.answer);
    }
    EXPECT_EQ(bIsValidToDo(nullptr, 1, 1), 0);
}

TEST(GetCSVFields, CopiesFromTheFirstToTheLastField)
{
    struct Case
    {
        const char* line;
        int a;
        int b;
        bool found;
        const char* fields;
    };
    // Fields count from 1 and both ends are included. The ends may come in either order, and a
    // last field beyond the line stops at its end, but the smaller one must exist. Quotes do not
    // protect commas here: the second field of "x,y",z is y with its closing quote.
    const Case cases[] = {
        {"a,b,c ", 3, 3, true, "c "},   {"a,b,c ", 1, 1, true, "a"},    {"a,b,c ", 2, 3, true, "b,c "},
        {"a,b,c ", 3, 2, true, "b,c "}, {"a,b,c ", 2, 9, true, "b,c "}, {"a,b,c ", 5, 5, false, ""},
        {"a,b,c ", 0, 1, false, ""},    {"a,b,", 3, 3, true, ""},       {"\"x,y\",z", 2, 2, true, "y\""},
        {"", 1, 1, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line << " " << c.a << "-" << c.b);
        // Starts with old text so that the rows that find nothing prove that dest is emptied.
        std::string dest = "stale";
        EXPECT_EQ(fieldsmith::getCsvFields(c.line, c.a, c.b, dest), c.found);
        EXPECT_EQ(dest, c.fields);
    }
}

} // namespace
