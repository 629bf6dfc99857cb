// The compound-file reader against files our writer makes, and against
// damaged ones: every structural fault is Corrupt, quickly.
#include "biffbuilder.h"
#include "scratch.h"

#include "platform/storage/compoundfile.h"
#include "platform/storage/propertyset.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace platform::storage;
using biffbuild::Bytes;
using biffbuild::get32;
using biffbuild::set32;

namespace {

// Checks the compound-file reader by building files in memory with the writer and reading them
// back, whole or after a deliberate change. Stream contents come from a repeatable byte pattern,
// so a test can compute the expected bytes again instead of keeping them. Most tests open bytes
// directly; one goes through real files in a scratch folder to check how path errors and lock
// files are reported. The last test covers the summary property set on its own.
Bytes pattern(std::size_t n, int seed)
{
    Bytes b(n);
    // The bytes repeat every 251 positions, which does not line up with sectors of 64 or 512
    // bytes, so swapped sectors change the result. With seed 1 the first bytes are 7, 138 and 18
    // (269 - 251).
    for (std::size_t i = 0; i < n; ++i)
        b[i] = std::uint8_t((i * 131 + std::size_t(seed) * 7) % 251);
    return b;
}

} // namespace

TEST(CompoundFile, WrittenStreamsReadBackWhateverTheirSize)
{
    // Sizes around the mini-stream cutoff and one large enough to need DIFAT
    // sectors (more than 109 FAT sectors).
    const std::vector<std::size_t> sizes = {0, 1, 63, 64, 4095, 4096, 70000, 7 * 1024 * 1024};
    CompoundFileWriter w;
    const ClassId id = classIdFromString("{00020820-0000-0000-C000-000000000046}");
    w.setRootClassId(id);
    // The index is both the name's number and the seed, so contents handed back under the wrong
    // name do not match.
    for (std::size_t i = 0; i < sizes.size(); ++i)
        w.addStream(std::string("S") + std::to_string(i), pattern(sizes[i], int(i)));
    CompoundFile cf;
    ASSERT_EQ(cf.openBytes(w.bytes()), CompoundFile::Ok);
    EXPECT_EQ(cf.rootClassId(), id);
    EXPECT_EQ(cf.rootClassId()[0], 0x20); // first group stored little-endian
    EXPECT_EQ(cf.streamNames().size(), sizes.size());
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        Bytes got;
        ASSERT_TRUE(cf.readStream(std::string("s") + std::to_string(i), got)) << "lookup ignores case";
        EXPECT_EQ(got, pattern(sizes[i], int(i))) << sizes[i];
    }
    Bytes none;
    EXPECT_FALSE(cf.readStream("Workbook", none));
}

TEST(CompoundFile, OpenMapsMissingLockedAndForeignFiles)
{
    Scratch s;
    CompoundFile cf;
    EXPECT_EQ(cf.open(s.path("missing.xls")), CompoundFile::NotFound);
    // A missing folder gives the same status as a missing file.
    EXPECT_EQ(cf.open(s.path("nofolder/missing.xls")), CompoundFile::NotFound);
    EXPECT_EQ(cf.open(s.dir().string()), CompoundFile::AccessDenied);
    EXPECT_EQ(cf.open(s.write("text.xls", Bytes{'h', 'e', 'l', 'l', 'o'})), CompoundFile::Corrupt);
    CompoundFileWriter w;
    w.addStream("Workbook", pattern(100, 1));
    const std::string good = s.write("good.xls", w.bytes());
    EXPECT_EQ(cf.open(good), CompoundFile::Ok);
    // A workbook LibreOffice holds open.
    s.write(".~lock.good.xls#", Bytes{'x'});
    // The same file opened as Ok just before, so only the lock file beside it changes the answer.
    EXPECT_EQ(cf.open(good), CompoundFile::AccessDenied);
}

TEST(CompoundFile, DamagedStructuresAreCorruptNotFollowed)
{
    CompoundFileWriter w;
    w.addStream("Workbook", pattern(20000, 3));
    w.addStream("Small", pattern(100, 4));
    const Bytes good = w.bytes();
    // Header fields: FAT sector list at 0x4C, directory start at 0x30.
    const std::uint32_t fat0 = get32(good, 0x4C);
    const std::uint32_t dirStart = get32(good, 0x30);
    // The header takes the first 512 bytes, so sector n starts at (n + 1) * 512. FAT entries are 4
    // bytes each; this reaches only the 128 entries of the first FAT sector, enough for a file
    // this small.
    auto fatEntry = [&](std::uint32_t sector) { return std::size_t(fat0 + 1) * 512 + 4 * sector; };
    // Directory entries are 128 bytes, four to a sector; entry 0 is the root.
    auto dirEntry = [&](int i) { return std::size_t(dirStart + 1) * 512 + 128 * std::size_t(i); };

    struct Case
    {
        const char* what;
        std::function<void(Bytes&)> damage;
        bool openFails;
    };
    // Within a directory entry, 0x48 is the right sibling, 0x4C the child, 0x74 the start sector
    // and 0x78 the size. The cases that use entry 2 rely on it being "Workbook", the stream read
    // back below.
    const std::vector<Case> cases = {
        {"random bytes", [](Bytes& b) { b = pattern(4096, 9); }, true},
        {"truncated header", [](Bytes& b) { b.resize(300); }, true},
        {"bad sector size", [](Bytes& b) { b[0x1E] = 14; }, true},
        {"FAT sector out of range", [&](Bytes& b) { set32(b, 0x4C, 100000); }, true},
        {"directory chain cycle", [&](Bytes& b) { set32(b, fatEntry(dirStart), dirStart); }, true},
        {"directory loop", [&](Bytes& b) { set32(b, dirEntry(1) + 0x48, 1); }, true},
        {"child out of range", [&](Bytes& b) { set32(b, dirEntry(0) + 0x4C, 999); }, true},
        {"stream chain cycle",
         [&](Bytes& b) { set32(b, fatEntry(get32(b, dirEntry(2) + 0x74)), get32(b, dirEntry(2) + 0x74)); }, false},
        {"stream longer than file", [&](Bytes& b) { set32(b, dirEntry(2) + 0x78, 50000000); }, false},
        {"stream truncated file", [&](Bytes& b) { b.resize(b.size() - 8000); }, false},
    };
    for (const Case& c : cases) {
        Bytes bad = good;
        c.damage(bad);
        CompoundFile cf;
        const CompoundFile::Status st = cf.openBytes(bad);
        if (c.openFails) {
            EXPECT_EQ(st, CompoundFile::Corrupt) << c.what;
        } else {
            Bytes out;
            // Damage to a stream's own chain or length may be noticed on opening or only on
            // reading; either counts.
            EXPECT_TRUE(st == CompoundFile::Corrupt || !cf.readStream("Workbook", out)) << c.what;
        }
    }
}

TEST(CompoundFile, SummaryKeepsOnlyEightBitStrings)
{
    std::map<std::uint32_t, PropertyValue> props;
    props[2] = {kVtLpwstr, "Wide title"};
    props[4] = {kVtLpstr, "Ann Author"};
    props[3] = {kVtLpstr, "Subject"};
    const auto read = readSummaryStrings(makeSummaryInformation(props));
    // The wide string is left out, not converted.
    EXPECT_EQ(read.count(2), 0u);
    EXPECT_EQ(read.at(4), "Ann Author");
    EXPECT_EQ(read.at(3), "Subject");
    // A damaged set gives what it can and never reads past its end.
    Bytes cut = makeSummaryInformation(props);
    cut.resize(cut.size() - 10);
    EXPECT_NO_FATAL_FAILURE(readSummaryStrings(cut));
    EXPECT_TRUE(readSummaryStrings(Bytes(10, 0xFF)).empty());
}
