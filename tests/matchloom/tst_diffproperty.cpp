// Line comparison on generated inputs: applying the records to the master
// must give the source; with -d the script must be a shortest one. And two
// threads never compare at the same time.

#include "tst_diffsupport.h"

#include "matchloom/diff/comparetexts.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

using namespace difftest;

namespace {

// The last line gets a line feed too, so generated files stay clear of the rule on a missing final
// newline. An empty list gives an empty text, and an empty string gives a blank line.
std::string joinLines(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& l : lines)
        out += l + '\n';
    return out;
}

// Walks both files along the records; returns an empty string when the
// records turn the master into the source, else what went wrong.
std::string checkRecords(const std::vector<std::string>& master, const std::vector<std::string>& source,
                         const std::vector<Record>& records)
{
    // m and s are the next lines not yet accounted for, numbered from 1 like the records, hence
    // the minus one at each access to the vectors.
    long m = 1;
    long s = 1;
    // Steps over the unchanged lines in front of a record, up to but not including masterLine, and
    // insists that they are equal pair by pair. This catches records that leave out a real
    // difference or have slipped by a line.
    auto copyUntil = [&](long masterLine) -> std::string {
        while (m < masterLine) {
            if (m > long(master.size()) || s > long(source.size()))
                return "ran past the end at master " + std::to_string(m);
            if (master[std::size_t(m - 1)] != source[std::size_t(s - 1)])
                return "unpaired lines master " + std::to_string(m) + " source " + std::to_string(s);
            ++m;
            ++s;
        }
        return std::string();
    };
    for (const Record& r : records) {
        std::string error;
        switch (r.type) {
        case 'a':
            // An addition names the master line it follows, so that line itself must be copied
            // first, hence the plus one. With "a3,3,4,5" the copy leaves both positions at 4,
            // which must be the record's source start, and s then moves on to 6.
            error = copyUntil(r.masterStart + 1);
            if (error.empty() && (r.masterStart != r.masterEnd || s != r.sourceStart || r.sourceEnd < r.sourceStart))
                error = "bad addition";
            s = r.sourceEnd + 1;
            break;
        case 'd':
            error = copyUntil(r.masterStart);
            // A deletion names the source line before the gap, which is the last one passed, s -
            // 1. For "d1,1,0,0" nothing has been passed yet, so s is 1 and the record must say 0.
            if (error.empty()
                && (r.sourceStart != r.sourceEnd || s - 1 != r.sourceStart || r.masterEnd < r.masterStart))
                error = "bad deletion";
            m = r.masterEnd + 1;
            break;
        case 'c':
            error = copyUntil(r.masterStart);
            if (error.empty() && (s != r.sourceStart || r.masterEnd < r.masterStart || r.sourceEnd < r.sourceStart))
                error = "bad change";
            m = r.masterEnd + 1;
            s = r.sourceEnd + 1;
            break;
        default: error = "unknown letter";
        }
        if (!error.empty())
            return error + " at " + formatRecords({r});
    }
    // What follows the last record must be equal as well. The plus one takes in the last master
    // line.
    const std::string error = copyUntil(long(master.size()) + 1);
    if (!error.empty())
        return error;
    // The copy above is driven by the master, so extra lines at the end of the source would go
    // unnoticed without this check.
    if (s != long(source.size()) + 1)
        return "source lines left over";
    return std::string();
}

// Finds the length of the longest common subsequence by table; every line outside it has to be
// deleted or added once. For a, b, c against b, c it is 2, and 3 + 2 - 2 * 2 gives one edit. Time
// and memory grow with the product of both lengths, so this suits just the small cases.
long shortestEditLength(const std::vector<std::string>& a, const std::vector<std::string>& b)
{
    std::vector<std::vector<int>> lcs(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    // Filled from the ends backwards, because each cell needs its neighbours below and to the
    // right. The extra row and column stay 0 and stand for an exhausted side.
    for (std::size_t i = a.size(); i-- > 0;) {
        for (std::size_t j = b.size(); j-- > 0;)
            lcs[i][j] = a[i] == b[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    }
    return long(a.size() + b.size()) - 2L * lcs[0][0];
}

long editLength(const std::vector<Record>& records)
{
    long n = 0;
    for (const Record& r : records) {
        // On an addition the master pair is just a position, and on a deletion the source pair is,
        // so those are not counted. A change counts on both sides: "c5,5,5,5" is two edits, one
        // line out and one in.
        if (r.type != 'a')
            n += r.masterEnd - r.masterStart + 1;
        if (r.type != 'd')
            n += r.sourceEnd - r.sourceStart + 1;
    }
    return n;
}

// A master from a small vocabulary (many repeated lines, like code with
// braces and blank lines) and a source made by scattered edits.
std::pair<std::vector<std::string>, std::vector<std::string>> generatePair(std::mt19937& rng, int lines, int edits,
                                                                           int vocabulary)
{
    std::uniform_int_distribution<int> word(0, vocabulary - 1);
    auto line = [&]() {
        const int w = word(rng);
        std::string text;
        // Word 0 stays an empty string, so blank lines occur as often as any other word.
        if (w != 0)
            text.append(1, 'w').append(std::to_string(w));
        return text;
    };
    std::vector<std::string> master;
    for (int i = 0; i < lines; ++i)
        master.push_back(line());
    std::vector<std::string> source = master;
    for (int e = 0; e < edits; ++e) {
        // The upper bound is included, so the position may lie one past the last line; the edit
        // then appends there.
        std::uniform_int_distribution<std::size_t> pos(0, source.size());
        const std::size_t at = pos(rng);
        // 0 inserts, 1 deletes, 2 overwrites with a word of the vocabulary, and 3 overwrites with
        // a text found nowhere else.
        const int kind = std::uniform_int_distribution<int>(0, 3)(rng);
        const int length = std::uniform_int_distribution<int>(1, 4)(rng);
        // The position stays fixed over the whole edit. Repeated deletion thus removes
        // neighbouring lines as they move up, while repeated overwriting hits the same line and
        // leaves the last text.
        for (int k = 0; k < length; ++k) {
            // Tested anew at every step since deletions shrink the source. Once the position is
            // past the end, any kind of edit turns into an insertion, which keeps erase and the
            // assignments within bounds.
            if (kind == 0 || source.empty() || at >= source.size())
                source.insert(source.begin() + long(std::min(at, source.size())), line());
            else if (kind == 1)
                source.erase(source.begin() + long(at));
            else if (kind == 2)
                source[at] = line();
            else
                source[at] = std::string("unique").append(std::to_string(e)).append(1, '_').append(std::to_string(k));
        }
    }
    return {master, source};
}

struct PropertyCase
{
    const char* name;
    std::vector<std::string> options;
    int lines;
    int edits;
    int vocabulary;
    int rounds;
    // Set just for rows with -d, the option that promises a shortest script. The other rows may
    // give a longer one as long as it is correct.
    bool shortest;
};

void PrintTo(const PropertyCase& c, std::ostream* os)
{
    *os << c.name;
}

class DiffProperty : public ::testing::TestWithParam<PropertyCase>
{};

TEST_P(DiffProperty, recordsTurnMasterIntoSource)
{
    const PropertyCase& c = GetParam();
    Workspace ws;
    ASSERT_TRUE(ws.isValid());
    // A fixed seed makes a failing round repeatable. Rows with the same number of lines and edits
    // start from the same seed, and with an equal vocabulary they get the same pairs, as "default
    // small" and "speed heuristic" do.
    std::mt19937 rng(20261216u + unsigned(c.lines) * 7u + unsigned(c.edits));
    for (int round = 0; round < c.rounds; ++round) {
        const auto [master, source] = generatePair(rng, c.lines, c.edits, c.vocabulary);
        std::vector<std::string> args{ws.write("m", joinLines(master)), ws.write("s", joinLines(source))};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Outcome o = runDiff(args);
        // Edits can cancel out or replace a line by itself, so the expected status is taken from
        // the texts and not assumed to be 1.
        ASSERT_EQ(o.status, master == source ? 0 : 1) << "round " << round;
        ASSERT_EQ(checkRecords(master, source, o.records), "") << "round " << round;
        if (c.shortest) {
            ASSERT_EQ(editLength(o.records), shortestEditLength(master, source)) << "round " << round;
        }
    }
}

// The rows of 30000 lines must not ask for the shortest check: its table would have about 900
// million cells, some 3.6 GB of int.
const PropertyCase kPropertyCases[] = {
    {"default small", {}, 40, 4, 5, 300, false},
    {"default unique words", {}, 60, 6, 1000, 200, false},
    {"minimal is shortest", {"-d"}, 50, 5, 4, 300, true},
    {"minimal wide vocabulary", {"-d"}, 80, 8, 30, 200, true},
    {"horizon lines", {"--horizon-lines=2"}, 40, 3, 5, 200, false},
    {"speed heuristic", {"-H"}, 40, 4, 5, 100, false},
    {"speed heuristic on a long file", {"-H"}, 30000, 1500, 40, 2, false},
    {"long file", {}, 30000, 1500, 40, 1, false},
};

INSTANTIATE_TEST_SUITE_P(Diff, DiffProperty, ::testing::ValuesIn(kPropertyCases),
                         [](const ::testing::TestParamInfo<PropertyCase>& param) {
                             std::string name;
                             for (const char* p = param.param.name; *p; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

// The first run's hook waits inside the run until the second thread is
// about to call; a second run that overlapped would deliver its record
// while the first is still waiting.
struct Overlap
{
    // Guards secondCalling for the condition variable. The counters are atomic and are used
    // without it.
    std::mutex mutex;
    std::condition_variable changed;
    bool secondCalling = false;
    // Number of hooks being executed at this moment; a hook that finds it above 0 on entry has met
    // the other run.
    std::atomic<int> active{0};
    std::atomic<bool> overlapped{false};
    std::atomic<int> firstRecords{0};
    std::atomic<int> secondRecords{0};
};

// The hooks reach the shared state through this pointer, since the runs are given a null context.
// It is set before the threads start and cleared after both are joined.
Overlap* g_overlap = nullptr;

void firstHook(void*, char, long, long, long, long)
{
    Overlap& o = *g_overlap;
    if (o.active.fetch_add(1) != 0)
        o.overlapped = true;
    // Waits on the first record alone. The time limit keeps the test from hanging should the
    // second thread not get as far as its call.
    if (o.firstRecords.fetch_add(1) == 0) {
        std::unique_lock<std::mutex> lock(o.mutex);
        o.changed.wait_for(lock, std::chrono::seconds(10), [&] { return o.secondCalling; });
        lock.unlock();
        // Give an unguarded second run time to show itself.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    o.active.fetch_sub(1);
}

void secondHook(void*, char, long, long, long, long)
{
    Overlap& o = *g_overlap;
    // The first run delivers exactly two records, so a count below 2 means that the second run got
    // in before the first was finished, even if no two hooks were active at the same moment.
    if (o.active.fetch_add(1) != 0 || o.firstRecords.load() < 2)
        o.overlapped = true;
    o.secondRecords.fetch_add(1);
    o.active.fetch_sub(1);
}

TEST(DiffThreads, twoRunsAreSerialised)
{
    Workspace ws;
    const std::string m = ws.write("m", "a\nb\nc\nd\n");
    const std::string s = ws.write("s", "a\nB\nc\nD\n");
    Overlap overlap;
    g_overlap = &overlap;
    auto run = [&](matchloom::diff::StoreHunkFn hook) {
        // Copies, because the argument vector needs writable characters. Each thread calls with
        // its own set.
        std::string a0 = "Matchloom", a1 = m, a2 = s;
        char* argv[] = {a0.data(), a1.data(), a2.data(), nullptr};
        return matchloom::diff::RunDiff(3, argv, hook, nullptr);
    };
    int firstStatus = -1;
    int secondStatus = -1;
    std::thread first([&] { firstStatus = run(&firstHook); });
    // The second thread starts after the first is known to be inside its hook, so the order of the
    // two runs is fixed.
    while (overlap.firstRecords.load() == 0)
        std::this_thread::yield();
    std::thread second([&] {
        {
            std::lock_guard<std::mutex> lock(overlap.mutex);
            // Must be set before the call, which is expected to block until the first run ends.
            // Set afterwards, the first hook would sit out its full ten seconds.
            overlap.secondCalling = true;
        }
        overlap.changed.notify_all();
        secondStatus = run(&secondHook);
    });
    first.join();
    second.join();
    g_overlap = nullptr;
    EXPECT_EQ(firstStatus, 1);
    EXPECT_EQ(secondStatus, 1);
    EXPECT_EQ(overlap.firstRecords.load(), 2);
    EXPECT_EQ(overlap.secondRecords.load(), 2);
    EXPECT_FALSE(overlap.overlapped.load());
}

// The typed entry has no shared state: a comparison whose hook waits for a
// second one to deliver its records lets that second one run meanwhile,
// and each gets its own records.
TEST(DiffThreads, textsInMemoryRunSideBySide)
{
    struct Meeting
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool secondDone = false;
        bool firstSawSecond = false;
    } meeting;
    struct Sink
    {
        Meeting* meeting;
        std::vector<Record> records;
        bool waits;
    };
    // Captures nothing, so that it converts to the plain function pointer the comparison takes;
    // everything it needs comes in through the context.
    auto hook = [](void* context, char type, long ms, long me, long ss, long se) {
        auto* sink = static_cast<Sink*>(context);
        // Also protects the records, which the main thread looks at while the first comparison is
        // running.
        std::unique_lock<std::mutex> lock(sink->meeting->mutex);
        sink->records.push_back(Record{type, ms, me, ss, se});
        if (sink->waits && sink->records.size() == 1) {
            // Waiting releases the mutex, which lets the second comparison's hook take it. The
            // stored result is false when the time ran out, as it would if the two comparisons
            // were serialised.
            sink->meeting->firstSawSecond = sink->meeting->changed.wait_for(lock, std::chrono::seconds(10),
                                                                            [&] { return sink->meeting->secondDone; });
        }
    };
    matchloom::diff::LineCompareOptions options;
    Sink first{&meeting, {}, true};
    Sink second{&meeting, {}, false};
    int firstStatus = -1;
    std::thread one(
        [&] { firstStatus = matchloom::diff::CompareTexts("a\nb\nc\n", "a\nB\nc\nD\n", options, hook, &first); });
    // Polls until the first comparison has delivered a record and is therefore held in its hook.
    // The lock is released on each pass so that the hook can get in.
    while (true) {
        std::lock_guard<std::mutex> lock(meeting.mutex);
        if (!first.records.empty())
            break;
    }
    const int secondStatus = matchloom::diff::CompareTexts("x\n", "y\nx\n", options, hook, &second);
    {
        std::lock_guard<std::mutex> lock(meeting.mutex);
        meeting.secondDone = true;
    }
    meeting.changed.notify_all();
    one.join();
    EXPECT_TRUE(meeting.firstSawSecond);
    EXPECT_EQ(firstStatus, 1);
    EXPECT_EQ(secondStatus, 1);
    EXPECT_EQ(formatRecords(first.records), "c2,2,2,2 a3,3,4,4");
    EXPECT_EQ(formatRecords(second.records), "a0,0,1,1");
}

// Two texts drawn from the same vocabulary in unrelated orders: every line
// matches many lines of the other side, so nothing is set aside and the
// search meets the worst case.
std::vector<std::string> unrelatedWords(unsigned seed, int lines)
{
    std::mt19937 rng(seed);
    // 2000 different words, so in 40000 lines each turns up about 20 times on either side.
    std::uniform_int_distribution<int> word(0, 1999);
    std::vector<std::string> out;
    out.reserve(std::size_t(lines));
    for (int i = 0; i < lines; ++i)
        out.push_back("w" + std::to_string(word(rng)));
    return out;
}

struct CostedRun
{
    int status = -1;
    std::vector<Record> records;
    std::int64_t cost = 0;
    int polls = 0;
};

CostedRun costedRun(const std::vector<std::string>& master, const std::vector<std::string>& source, bool minimal,
                    bool (*keepGoing)(void*) = nullptr)
{
    CostedRun run;
    matchloom::diff::LineCompareOptions options;
    options.minimal = minimal;
    options.searchCost = &run.cost;
    options.keepGoing = keepGoing;
    // Lets a callback count its calls in the polls field of this very run. The pointers to run
    // stay valid because the comparison finishes before the function returns.
    options.keepGoingContext = &run;
    run.status = matchloom::diff::CompareTexts(joinLines(master), joinLines(source), options, &collect, &run.records);
    return run;
}

// Unrelated texts: the search stops spending at its cost limit, so twice
// the text costs about twice as much (an unbounded search costs four
// times as much), and the records still turn one text into the other,
// with about the same share of the lines changed at every size.
TEST(DiffCost, unrelatedTextsCostGrowsLinearly)
{
    // Each size doubles the one before, which the factor between neighbouring costs below relies
    // on.
    const int sizes[] = {10000, 20000, 40000};
    std::vector<CostedRun> runs;
    std::vector<double> changedShares;
    for (const int lines : sizes) {
        const std::vector<std::string> master = unrelatedWords(7u, lines);
        const std::vector<std::string> source = unrelatedWords(11u, lines);
        runs.push_back(costedRun(master, source, false));
        const CostedRun& run = runs.back();
        ASSERT_EQ(run.status, 1) << lines;
        ASSERT_EQ(checkRecords(master, source, run.records), "") << lines;
        // Share of all lines on both sides that the script touches: 1.0 would mean that no line
        // was paired. The bounds catch a search that gives up at its limit and reports nearly
        // everything as changed.
        changedShares.push_back(double(editLength(run.records)) / (2.0 * lines));
        EXPECT_GT(changedShares.back(), 0.5) << lines;
        EXPECT_LT(changedShares.back(), 0.99) << lines;
        EXPECT_NEAR(changedShares.back(), changedShares.front(), 0.02) << lines;
    }
    for (std::size_t k = 1; k < runs.size(); ++k) {
        EXPECT_GT(runs[k].cost, runs[k - 1].cost) << sizes[k];
        // 2.6 leaves room above the factor 2 of linear growth and stays well below the 4 of
        // quadratic growth.
        EXPECT_LT(double(runs[k].cost), 2.6 * double(runs[k - 1].cost)) << sizes[k];
    }
}

// Asked for a shortest script, the search has no cost limit: its cost
// grows with the square of the text, and its script is never longer.
TEST(DiffCost, minimalSearchHasNoCostLimit)
{
    std::int64_t costs[2] = {0, 0};
    const int sizes[] = {5000, 10000};
    for (int k = 0; k < 2; ++k) {
        const std::vector<std::string> master = unrelatedWords(7u, sizes[k]);
        const std::vector<std::string> source = unrelatedWords(11u, sizes[k]);
        const CostedRun minimal = costedRun(master, source, true);
        ASSERT_EQ(minimal.status, 1);
        ASSERT_EQ(checkRecords(master, source, minimal.records), "");
        // The same texts are compared again without the option, so the shortest script is measured
        // against the limited search's own result.
        EXPECT_LE(editLength(minimal.records), editLength(costedRun(master, source, false).records));
        costs[k] = minimal.cost;
    }
    // The text doubles, so quadratic growth gives about 4. The bound of 3.2 lies above what a
    // limited search may reach in the test before, so the two kinds of growth cannot be confused.
    EXPECT_GT(double(costs[1]), 3.2 * double(costs[0]));
}

// The caller is asked while the search runs: answering yes changes
// nothing, answering no ends the run at once with nothing reported.
TEST(DiffCost, searchAsksWhetherToGoOn)
{
    const std::vector<std::string> master = unrelatedWords(7u, 40000);
    const std::vector<std::string> source = unrelatedWords(11u, 40000);
    const CostedRun plain = costedRun(master, source, false);
    const CostedRun asked = costedRun(master, source, false, [](void* context) {
        ++static_cast<CostedRun*>(context)->polls;
        return true;
    });
    // Shows that the texts are large enough for the question to be asked at all; otherwise the
    // equal results below would prove nothing.
    EXPECT_GT(asked.polls, 0);
    EXPECT_EQ(asked.status, plain.status);
    EXPECT_EQ(asked.records, plain.records);
    const CostedRun stopped = costedRun(master, source, false, [](void* context) {
        ++static_cast<CostedRun*>(context)->polls;
        return false;
    });
    // 3 is a status of its own, so a caller can tell a stopped run from same, different and
    // trouble.
    EXPECT_EQ(stopped.status, 3);
    // After the first no, the question is not asked again.
    EXPECT_EQ(stopped.polls, 1);
    EXPECT_TRUE(stopped.records.empty());
    EXPECT_LT(stopped.cost, plain.cost);
}

} // namespace
