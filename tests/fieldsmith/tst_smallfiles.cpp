// What a transform of a small file costs: no buffer larger than the file
// (above a small fixed floor) is set up. Each sheet of a workbook is cleaned up by
// several transforms and joined by a concatenation; a megabyte cleared for
// every one of them made a workbook of thousands of small sheets take
// minutes. Every allocation of this program goes through the counting
// operator new below.
#include "fieldsmith.h"
#include "scratchdir.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>

namespace {

std::atomic<bool> g_watching{false};
std::atomic<std::size_t> g_largest{0};

// The largest single allocation while fn runs.
std::size_t largestAllocation(const std::function<void()>& fn)
{
    g_largest = 0;
    g_watching = true;
    fn();
    g_watching = false;
    return g_largest;
}

} // namespace

void* operator new(std::size_t size)
{
    if (g_watching.load(std::memory_order_relaxed)) {
        std::size_t seen = g_largest.load(std::memory_order_relaxed);
        while (size > seen && !g_largest.compare_exchange_weak(seen, size)) {
        }
    }
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using SmallFiles = ScratchDir;

TEST_F(SmallFiles, TransformsOfASmallFileSetUpNoLargeBuffers)
{
    // Room for a parsed item list (25,000 numbers) is the largest fixed
    // need; a megabyte per file is what made the sheets' clean-up slow.
    constexpr std::size_t kFloor = 128 * 1024;
    const std::string sheet = "name,count,,\r\nbolts,12,,\r\n\"nu\tts\",7,,\r\n";
    const std::string file = write("sheet.csv", sheet);
    const std::string other = write("other.csv", sheet);
    struct Case
    {
        const char* name;
        std::function<int()> run;
    } cases[] = {
        {"TrimCSVFile", [&] { return TrimCSVFile(file.c_str(), file.c_str()); }},
        {"PadCSVFileWithASpaces", [&] { return PadCSVFileWithASpaces(file.c_str(), file.c_str()); }},
        {"PadCSVFileForFixedLengthFields",
         [&] { return PadCSVFileForFixedLengthFields(file.c_str(), file.c_str(), 12, " ", 1, "*"); }},
        {"RemoveControlCharactersFromFileInQuotesOnly",
         [&] { return RemoveControlCharactersFromFileInQuotesOnly(file.c_str(), file.c_str()); }},
        {"CropCSVFileToSpecificRows", [&] { return CropCSVFileToSpecificRows(file.c_str(), file.c_str(), "1-2"); }},
        {"ConcatenateTwoTextFilesEx", [&] { return ConcatenateTwoTextFilesEx(other.c_str(), file.c_str(), 0, 0); }},
        {"ConcatenateTwoTextFilesEx with the path",
         [&] { return ConcatenateTwoTextFilesEx(other.c_str(), file.c_str(), 0, 1); }},
    };
    for (const Case& c : cases) {
        int result = -1;
        const std::size_t largest = largestAllocation([&] { result = c.run(); });
        EXPECT_EQ(result, 0) << c.name;
        EXPECT_LE(largest, kFloor) << c.name;
    }
    EXPECT_NE(read(file).find("bolts"), std::string::npos);
}

} // namespace
