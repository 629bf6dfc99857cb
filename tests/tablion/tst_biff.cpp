// The record layer: records at the stream's end, bounded fields, RK and
// BOOLERR values, and the shared-string table with its continuations.
#include "biffbuilder.h"

#include "reader/biff.h"

#include <gtest/gtest.h>

using namespace tablion;
using biffbuild::Bytes;

TEST(BiffRecords, StreamEndsCleanlyAndCutBodiesAreZeros)
{
    struct Case
    {
        Bytes stream;
        std::vector<std::uint16_t> types;
        std::vector<Bytes> bodies;
    };
    const std::vector<Case> cases = {
        {{}, {}, {}},
        {{0x09}, {}, {}},
        {{0x0A, 0x00}, {0x000A}, {{}}}, // header without length
        // A record of type 0 is passed over by its length, like any other.
        {{0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x7F, 0x0A, 0x00, 0x00, 0x00},
         {0x000A, 0x0000, 0x000A},
         {{}, {0x7F}, {}}},
        {{0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, {0x0000, 0x0000}, {{}, {}}},
        // A body of 6 claimed where 2 remain: zeros, and nothing after it.
        {{0x03, 0x02, 0x06, 0x00, 0xAA, 0xBB}, {0x0203}, {Bytes(6, 0)}},
    };
    for (const Case& c : cases) {
        RecordStream rs(c.stream.data(), c.stream.size());
        RawRecord r;
        std::vector<std::uint16_t> types;
        std::vector<Bytes> bodies;
        while (rs.next(r)) {
            types.push_back(r.type);
            bodies.emplace_back(r.body, r.body + r.length);
        }
        EXPECT_EQ(types, c.types);
        EXPECT_EQ(bodies, c.bodies);
        EXPECT_FALSE(rs.next(r));
    }
}

TEST(BiffRecords, FieldsBeyondTheBodyReadAsZero)
{
    const Bytes body = {0x34, 0x12, 0x01};
    FieldReader f(body.data(), body.size());
    EXPECT_EQ(f.u16(), 0x1234);
    EXPECT_EQ(f.u16(), 0); // one byte left: no value, no move
    EXPECT_EQ(f.u8(), 0x01);
    EXPECT_EQ(f.u32(), 0u);
    EXPECT_EQ(f.f64(), 0.0);
    FieldReader g(body.data(), body.size());
    EXPECT_EQ(g.chars8(5), ""); // characters missing: empty text
}

TEST(BiffRecords, RkAndBoolErrValues)
{
    EXPECT_EQ(decodeRk(0x3FF00000), 1.0);  // IEEE high word
    EXPECT_EQ(decodeRk(0x3FF00001), 0.01); // x 0.01
    EXPECT_EQ(decodeRk((1234u << 2) | 2), 1234.0);
    EXPECT_EQ(decodeRk((std::uint32_t(-5) << 2) | 3), -0.05);
    struct Case
    {
        int code, isError;
        bool ok, isBool;
        const char* text;
    };
    const Case cases[] = {{0x07, 1, true, false, "#DIV/0!"}, {0x08, 1, false, false, ""},
                          {1, 0, true, true, "1"},           {2, 0, true, true, "0"},
                          {1, 2, true, true, "1"},           {0x2A, 1, true, false, "#N/A"}};
    for (const Case& c : cases) {
        std::string text;
        bool isBool = false;
        EXPECT_EQ(boolErrText(std::uint8_t(c.code), std::uint8_t(c.isError), text, isBool), c.ok);
        EXPECT_EQ(isBool, c.isBool);
        EXPECT_EQ(text, c.text);
    }
}

TEST(SharedStrings, ContinuationsRunsAndExtendedData)
{
    readingState().isBiff8 = true;
    readingState().unicodeSeen = false;
    Bytes sst;
    biffbuild::put32(sst, 4);
    biffbuild::put32(sst, 4);
    biffbuild::putStr8(sst, "plain");
    // Rich text with 2 runs and 3 bytes of phonetic data, all skipped.
    biffbuild::put16(sst, 3);
    sst.push_back(0x0C);
    biffbuild::put16(sst, 2);
    biffbuild::put32(sst, 3);
    biffbuild::putBytes(sst, "abc");
    sst.insert(sst.end(), 8 + 3, 0xEE);
    // A string whose 8-bit first part ends at the record's end ...
    biffbuild::put16(sst, 6);
    sst.push_back(0);
    biffbuild::putBytes(sst, "abc");
    Bytes cont = {0x01}; // ... and goes on in 16-bit characters.
    for (char16_t c : std::u16string(u"\u00e9\u20acz"))
        biffbuild::put16(cont, c);
    biffbuild::putStr8(cont, "last");
    const std::vector<std::string> strings = decodeSharedStrings({sst, cont});
    ASSERT_EQ(strings.size(), 4u);
    EXPECT_EQ(strings[0], "plain");
    EXPECT_EQ(strings[1], "abc");
    EXPECT_EQ(strings[2], "abc\u00e9\u20acz");
    EXPECT_EQ(strings[3], "last");
    EXPECT_TRUE(readingState().unicodeSeen);
}

TEST(SharedStrings, CountsAreBoundedByTheBytesPresent)
{
    Bytes sst;
    biffbuild::put32(sst, 0xFFFFFFFF);
    biffbuild::put32(sst, 0x7FFFFFFF); // two thousand million strings claimed
    biffbuild::put16(sst, 0xFFFF);     // a count that is negative as a signed value
    sst.push_back(1);
    biffbuild::putBytes(sst, "xy");
    const std::vector<std::string> strings = decodeSharedStrings({sst});
    EXPECT_LE(strings.size(), 2u);
    EXPECT_TRUE(decodeSharedStrings({}).empty());
    EXPECT_TRUE(decodeSharedStrings({Bytes{1, 2, 3}}).empty());
}
