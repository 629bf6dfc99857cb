// The difference search. Works on 32-bit class numbers only; lines that
// cannot match are set aside first so that the O((N+M)D) search runs on
// what is left.

#include "matchloom/diff/diffsearch.h"

#include "matchloom/diff/difffile.h"
#include "matchloom/diff/diffsettings.h"
#include "matchloom/diff/filereader.h"
#include "matchloom/diff/hunkemitter.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdint>
#include <cstdlib>

namespace matchloom::diff {

namespace {

// These three steer the speed heuristic in find(): a round must follow more than kBigSnake
// matching lines, after more than kHeuristicMinCost rounds, and the chosen split must touch
// kHeuristicSnake matching lines.
constexpr std::int32_t kBigSnake = 20;
constexpr std::int32_t kHeuristicMinCost = 200;
constexpr std::int32_t kHeuristicSnake = 20;

// For 3 lines the block holds 6 flags, reached as changed[-1] to changed[4]. slideOne() and
// BuildEditScript() scan without bounds checks and stop at these zero flags. Resizing changeBlock
// later would leave changed dangling.
void allocateFlags(DiffFile& file)
{
    // A zero flag before the first line and two behind the last one.
    file.changeBlock.assign(std::size_t(file.lines) + 3, 0);
    file.changed = file.changeBlock.data() + 1;
}

// Marks are 0 for keep, 1 for a certain discard and 2 for a provisional one. The rules turn some
// 2s back into 0, so that a frequent line is left out of the search only when it sits well inside
// a stretch of lines that have no match.
void discardRunRules(char* d, std::int32_t i, std::int32_t j)
{
    // The run [i, j) starts with a discarded line; provisional lines at its
    // end do not belong to it.
    while (j > i && d[j - 1] == 2)
        d[--j] = 0;
    const std::int32_t length = j - i;
    std::int32_t provisional = 0;
    for (std::int32_t k = i; k < j; ++k)
        provisional += d[k] == 2;

    // More than a quarter provisional puts them all back: 3 in a run of 10 give 12 > 10, while 2
    // give 8 and the run goes on to the finer rules.
    if (4 * std::int64_t(provisional) > length) {
        for (std::int32_t k = i; k < j; ++k) {
            if (d[k] == 2)
                d[k] = 0;
        }
        return;
    }

    // The length at which a provisional stretch is put back grows roughly with the square root of
    // the run: 2 below 16 lines, 3 from 16, 5 from 64 and 9 from 256.
    std::int32_t minimum = 2;
    for (std::int64_t t = 16; length >= t; t *= 4)
        minimum = 2 * minimum - 1;

    for (std::int32_t k = i; k < j;) {
        if (d[k] != 2) {
            ++k;
            continue;
        }
        const std::int32_t s = k;
        while (k < j && d[k] == 2)
            ++k;
        // A stretch this long returns to the search whole; shorter ones stay marked and are left
        // to the trimming below.
        if (k - s >= minimum) {
            for (std::int32_t m = s; m < k; ++m)
                d[m] = 0;
        }
    }

    // Provisional lines near either end of the run go back into the search
    // until three discarded lines in a row are met.
    auto trimEnd = [&](auto lineAt) {
        std::int32_t consec = 0;
        for (std::int32_t k = 0; k < length; ++k) {
            char& v = d[lineAt(k)];
            // From the ninth line inward a single certain discard ends the trimming; closer to the
            // end it takes three in a row.
            if (k >= 8 && v == 1)
                break;
            if (v == 2) {
                consec = 0;
                v = 0;
            } else if (v == 0) {
                consec = 0;
            } else if (++consec == 3) {
                break;
            }
        }
    };
    // The same walk runs from the front and then from the back, and the second one sees the marks
    // that the first has cleared.
    trimEnd([i](std::int32_t k) { return i + k; });
    trimEnd([j](std::int32_t k) { return j - 1 - k; });
}

// The cost limit of one comparison: a search that has spent this many
// rounds (edits) on a range without its two ends meeting stops there and
// splits the range at the furthest point either end has reached. It grows
// with the square root of the lines searched and is never below 4096, so
// ordinary edits never come near it; it keeps the search on two unrelated
// texts close to linear.
std::int64_t searchCostLimit(std::size_t searchedLines)
{
    // Half the bit width serves as the square root. 1,000,000 lines have width 20 and give 1 << 10
    // = 1024, so the floor of 4096 applies; 100,000,000 have width 27 and give 1 << 14 = 16384.
    const unsigned width = unsigned(std::bit_width(std::uint64_t(searchedLines) + 3));
    return std::max<std::int64_t>(4096, std::int64_t(1) << ((width + 1) / 2));
}

// How many diagonals are explored between two calls of the caller's
// keep-going question: a few milliseconds of search.
constexpr std::int64_t kDiagonalsPerPoll = std::int64_t(1) << 20;

// Looks for a point to split a range at by searching from both of its ends at once. For a diagonal
// d = x - y, m_fd holds the furthest x reached from the start and m_bd the lowest x reached from
// the end; where the two overlap, the range can be divided. One object serves all ranges of a
// comparison, so its cost count runs on between calls. It points into keptClasses, which must not
// change while it lives.
class MiddleSnakeSearch
{
public:
    MiddleSnakeSearch(const DiffFile files[2], const DiffSettings& settings)
        : m_x(files[0].keptClasses.data())
        , m_y(files[1].keptClasses.data())
        , m_heuristic(settings.speedHeuristic)
        , m_costLimit(searchCostLimit(files[0].keptClasses.size() + files[1].keptClasses.size()))
        , m_keepGoing(settings.keepGoing)
        , m_keepGoingContext(settings.keepGoingContext)
    {
        const std::size_t n0 = files[0].keptClasses.size();
        const std::size_t n1 = files[1].keptClasses.size();
        // Diagonals run from -n1 to n0, and a round may write a sentinel one step outside them.
        // With n0 = 4 and n1 = 3 that takes 10 entries, and a base shifted by 4 makes indexes -4
        // to 5 valid.
        m_forward.assign(n0 + n1 + 3, 0);
        m_backward.assign(n0 + n1 + 3, 0);
        m_fd = m_forward.data() + n1 + 1;
        m_bd = m_backward.data() + n1 + 1;
    }

    // Where a range is divided, and whether each half must be searched
    // without the cost limit. stopped: the caller asked to stop.
    struct Split
    {
        // Positions in the kept sequences, not line numbers of the files.
        std::int32_t x = 0;
        std::int32_t y = 0;
        bool lowMinimal = false;
        bool highMinimal = false;
        bool stopped = false;
    };

    std::int64_t explored() const { return m_explored; }

    // Both sides of the range must be non-empty and differ at their first and last lines, which
    // DiffRange() ensures by trimming. Each round c allows both searches one more edit. The loop
    // ends when they meet, when the caller asks to stop, when the heuristic finds a split, or at
    // the cost limit. minimal switches off only the cost limit; the heuristic depends on the
    // settings alone.
    Split find(std::int32_t xoff, std::int32_t xlim, std::int32_t yoff, std::int32_t ylim, bool minimal)
    {
        const std::int32_t* X = m_x;
        const std::int32_t* Y = m_y;
        std::int32_t* fd = m_fd;
        std::int32_t* bd = m_bd;
        const std::int32_t dmin = xoff - ylim;
        const std::int32_t dmax = xlim - yoff;
        const std::int32_t fmid = xoff - yoff;
        const std::int32_t bmid = xlim - ylim;
        std::int32_t fmin = fmid, fmax = fmid;
        std::int32_t bmin = bmid, bmax = bmid;
        // A round moves each search to diagonals of the other parity. If the start diagonals are
        // an odd distance apart, the two share diagonals just after a forward step, otherwise just
        // after a backward step, so each loop tests for a meeting in its own case only.
        const bool odd = ((fmid - bmid) & 1) != 0;
        fd[fmid] = xoff;
        bd[bmid] = xlim;
        // The two ends met: each half costs no more than this search did.
        auto met = [minimal](std::int32_t x, std::int32_t y) { return Split{x, y, minimal, minimal, false}; };

        for (std::int64_t c = 1;; ++c) {
            bool bigSnake = false;

            // While inside the box the window widens by one diagonal, and the -1 outside it makes
            // the new edge take its value from its one real neighbour. At the border the window
            // narrows instead, which keeps the step of 2 on the right parity.
            if (fmin > dmin)
                fd[--fmin - 1] = -1;
            else
                ++fmin;
            if (fmax < dmax)
                fd[++fmax + 1] = -1;
            else
                --fmax;
            for (std::int32_t d = fmax; d >= fmin; d -= 2) {
                const std::int32_t tlo = fd[d - 1];
                const std::int32_t thi = fd[d + 1];
                // Coming from d - 1 deletes a line of the first file and adds one to x; coming
                // from d + 1 inserts a line of the second and leaves x alone. The larger result
                // wins: 4 and 7 give 7, while 7 and 7 give 8.
                std::int32_t x = tlo >= thi ? tlo + 1 : thi;
                const std::int32_t oldx = x;
                std::int32_t y = x - d;
                // Matching lines cost no edit, so they are followed as far as they go.
                while (x < xlim && y < ylim && X[x] == Y[y]) {
                    ++x;
                    ++y;
                }
                if (x - oldx > kBigSnake)
                    bigSnake = true;
                fd[d] = x;
                // Reaching or passing the backward x on the same diagonal means that the two paths
                // overlap.
                if (odd && bmin <= d && d <= bmax && bd[d] <= x)
                    return met(bd[d], bd[d] - d);
            }

            // The backward search keeps the lowest x, so its sentinel is the largest value instead
            // of -1.
            if (bmin > dmin)
                bd[--bmin - 1] = INT32_MAX;
            else
                ++bmin;
            if (bmax < dmax)
                bd[++bmax + 1] = INT32_MAX;
            else
                --bmax;
            for (std::int32_t d = bmax; d >= bmin; d -= 2) {
                const std::int32_t tlo = bd[d - 1];
                const std::int32_t thi = bd[d + 1];
                // The mirror of the forward choice: 5 and 9 give 5, while 9 and 9 give 8.
                std::int32_t x = tlo < thi ? tlo : thi - 1;
                const std::int32_t oldx = x;
                std::int32_t y = x - d;
                while (x > xoff && y > yoff && X[x - 1] == Y[y - 1]) {
                    --x;
                    --y;
                }
                if (oldx - x > kBigSnake)
                    bigSnake = true;
                bd[d] = x;
                if (!odd && fmin <= d && d <= fmax && x <= fd[d])
                    return met(x, x - d);
            }

            // Diagonals visited in this round by both searches: a window from -3 to 3 in steps of
            // 2 holds 6 / 2 + 1 = 4.
            m_explored += (fmax - fmin) / 2 + (bmax - bmin) / 2 + 2;
            // The count carries over between ranges, so a long series of small ranges also gets to
            // ask the caller.
            if (m_keepGoing && m_explored >= m_nextPoll) {
                m_nextPoll = m_explored + kDiagonalsPerPoll;
                if (!m_keepGoing(m_keepGoingContext)) {
                    Split stop;
                    stop.stopped = true;
                    return stop;
                }
            }

            if (m_heuristic && c > kHeuristicMinCost && bigSnake) {
                std::int64_t best = 0;
                bool found = false;
                Split split;
                for (std::int32_t d = fmax; d >= fmin; d -= 2) {
                    const std::int64_t dd = std::int64_t(d) - fmid;
                    const std::int32_t x = fd[d];
                    const std::int32_t y = x - d;
                    const std::int64_t absdd = dd < 0 ? -dd : dd;
                    // 2 * (x - xoff) - dd is the number of lines passed in both files together. It
                    // must exceed 12 times the rounds plus the distance from the start diagonal:
                    // after 300 rounds on that diagonal, more than 3600 lines. The distance tests
                    // stand before matchesBefore() because it reads 20 lines back without
                    // checking.
                    if (2 * std::int64_t(x - xoff) - dd > 12 * (c + absdd) && 2 * std::int64_t(x) - dd > best
                        && x - xoff > kHeuristicSnake && y - yoff > kHeuristicSnake && matchesBefore(x, y)) {
                        best = 2 * std::int64_t(x) - dd;
                        // The low half, which the forward search has already crossed, is to be
                        // searched without the cost limit; the high half inherits the setting of
                        // this range.
                        split = Split{x, y, true, minimal, false};
                        found = true;
                    }
                }
                if (found)
                    return split;
                best = 0;
                for (std::int32_t d = bmax; d >= bmin; d -= 2) {
                    const std::int64_t dd = std::int64_t(d) - bmid;
                    const std::int32_t x = bd[d];
                    const std::int32_t y = x - d;
                    const std::int64_t absdd = dd < 0 ? -dd : dd;
                    // Lines of both files between this point and the end of the range, the
                    // backward counterpart of the forward measure.
                    const std::int64_t value = 2 * std::int64_t(xlim - x) + dd;
                    if (value > 12 * (c + absdd) && value > best && xlim - x > kHeuristicSnake
                        && ylim - y > kHeuristicSnake && matchesFrom(x, y)) {
                        best = value;
                        split = Split{x, y, minimal, true, false};
                        found = true;
                    }
                }
                if (found)
                    return split;
            }

            if (!minimal && c >= m_costLimit)
                return furthestReach(xoff, xlim, yoff, ylim, fmin, fmax, bmin, bmax);
        }
    }

private:
    // The search has cost too much: the range is split where the forward
    // or the backward search got furthest from its start, measured along
    // both files. The part that search covered has a known cost and is
    // searched in full; the rest keeps the limit.
    Split furthestReach(std::int32_t xoff, std::int32_t xlim, std::int32_t yoff, std::int32_t ylim, std::int32_t fmin,
                        std::int32_t fmax, std::int32_t bmin, std::int32_t bmax) const
    {
        std::int64_t forwardSum = -1;
        std::int32_t forwardX = xoff;
        for (std::int32_t d = fmin; d <= fmax; d += 2) {
            // An entry may lie outside the box, so it is drawn back along its diagonal. With xlim
            // = 10, ylim = 6, d = 2 and x = 10, y would be 8, so x becomes 8 and y becomes 6.
            std::int32_t x = std::min(m_fd[d], xlim);
            if (x - d > ylim)
                x = ylim + d;
            if (std::int64_t(x) + (x - d) > forwardSum) {
                forwardSum = std::int64_t(x) + (x - d);
                forwardX = x;
            }
        }
        std::int64_t backwardSum = INT64_MAX;
        std::int32_t backwardX = xlim;
        for (std::int32_t d = bmin; d <= bmax; d += 2) {
            std::int32_t x = std::max(m_bd[d], xoff);
            if (x - d < yoff)
                x = yoff + d;
            if (std::int64_t(x) + (x - d) < backwardSum) {
                backwardSum = std::int64_t(x) + (x - d);
                backwardX = x;
            }
        }
        // Each gain counts the lines passed in both files from that search's own start, which
        // makes the two comparable.
        const std::int64_t forwardGain = forwardSum - (std::int64_t(xoff) + yoff);
        const std::int64_t backwardGain = (std::int64_t(xlim) + ylim) - backwardSum;
        // A tie goes to the forward search. The sum also gives back y: a sum of 30 with x = 18
        // means y = 12.
        if (forwardGain >= backwardGain)
            return Split{forwardX, std::int32_t(forwardSum - forwardX), true, false, false};
        return Split{backwardX, std::int32_t(backwardSum - backwardX), false, true, false};
    }

    bool matchesBefore(std::int32_t x, std::int32_t y) const
    {
        for (std::int32_t k = 1; k <= kHeuristicSnake; ++k) {
            if (m_x[x - k] != m_y[y - k])
                return false;
        }
        return true;
    }
    // Reads 20 lines onward from the point, so the caller must first have checked that both files
    // have more than that left in the range.
    bool matchesFrom(std::int32_t x, std::int32_t y) const
    {
        for (std::int32_t k = 0; k < kHeuristicSnake; ++k) {
            if (m_x[x + k] != m_y[y + k])
                return false;
        }
        return true;
    }

    const std::int32_t* m_x;
    const std::int32_t* m_y;
    bool m_heuristic;
    std::int64_t m_costLimit;
    bool (*m_keepGoing)(void*);
    void* m_keepGoingContext;
    std::int64_t m_explored = 0;
    std::int64_t m_nextPoll = kDiagonalsPerPoll;
    std::vector<std::int32_t> m_forward;
    std::vector<std::int32_t> m_backward;
    // These point into the two vectors above, shifted so that negative diagonals can serve as
    // indexes. A copy of the object would still point into the vectors of its source.
    std::int32_t* m_fd = nullptr;
    std::int32_t* m_bd = nullptr;
};

// Marks the changes between kept lines [xoff, xlim) and [yoff, ylim).
// Iterative: the depth of the division grows with the number of
// differing stretches and must not exhaust the stack. False: the caller
// asked to stop.
bool DiffRange(DiffFile files[2], const DiffSettings& settings)
{
    const std::int32_t* X = files[0].keptClasses.data();
    const std::int32_t* Y = files[1].keptClasses.data();
    const std::int32_t* xIndex = files[0].keptIndexes.data();
    const std::int32_t* yIndex = files[1].keptIndexes.data();
    char* changed0 = files[0].changed;
    char* changed1 = files[1].changed;
    MiddleSnakeSearch search(files, settings);
    // The destructor reports the cost on each way out, the early return on a stop included. It
    // reads search, so search has to be declared first and thus outlive it.
    struct Explored
    {
        const MiddleSnakeSearch& search;
        std::int64_t* out;
        ~Explored()
        {
            if (out)
                *out = search.explored();
        }
    } report{search, settings.searchCost};

    struct Range
    {
        std::int32_t xoff, xlim, yoff, ylim;
        bool minimal;
    };
    std::vector<Range> pending;
    pending.push_back(Range{0, std::int32_t(files[0].keptClasses.size()), 0, std::int32_t(files[1].keptClasses.size()),
                            settings.keepAllLines});
    while (!pending.empty()) {
        Range r = pending.back();
        pending.pop_back();
        // Equal lines at both ends need no search, and find() relies on the ends being different.
        while (r.xoff < r.xlim && r.yoff < r.ylim && X[r.xoff] == Y[r.yoff]) {
            ++r.xoff;
            ++r.yoff;
        }
        while (r.xlim > r.xoff && r.ylim > r.yoff && X[r.xlim - 1] == Y[r.ylim - 1]) {
            --r.xlim;
            --r.ylim;
        }
        // With one side used up, what is left of the other is all change. The index table leads
        // from the kept position back to the line whose flag is set.
        if (r.xoff == r.xlim) {
            for (std::int32_t y = r.yoff; y < r.ylim; ++y)
                changed1[yIndex[y]] = 1;
            continue;
        }
        if (r.yoff == r.ylim) {
            for (std::int32_t x = r.xoff; x < r.xlim; ++x)
                changed0[xIndex[x]] = 1;
            continue;
        }
        const MiddleSnakeSearch::Split s = search.find(r.xoff, r.xlim, r.yoff, r.ylim, r.minimal);
        if (s.stopped)
            return false;
        // A split on a corner would give one empty part and one equal to the range just taken,
        // which would then come back without end.
        const bool inside = s.x >= r.xoff && s.x <= r.xlim && s.y >= r.yoff && s.y <= r.ylim;
        const bool progress = !(s.x == r.xoff && s.y == r.yoff) && !(s.x == r.xlim && s.y == r.ylim);
        if (!inside || !progress) {
            // Cannot happen for ranges with differing ends; mark the range
            // rather than loop for ever.
            for (std::int32_t x = r.xoff; x < r.xlim; ++x)
                changed0[xIndex[x]] = 1;
            for (std::int32_t y = r.yoff; y < r.ylim; ++y)
                changed1[yIndex[y]] = 1;
            continue;
        }
        // The first half is handled first, as in the recursive form.
        pending.push_back(Range{s.x, r.xlim, s.y, r.ylim, s.highMinimal});
        pending.push_back(Range{r.xoff, s.x, r.yoff, s.y, s.lowMinimal});
    }
    return true;
}

// Moves each changed run towards the end of the file as far as equal lines allow; the number of
// changed lines stays the same. For lines x, a, b, a, y with a, b at 1 and 2 changed, the a at 3
// equals the first line of the run, so the run becomes b, a at 2 and 3. j follows in the other
// file.
void slideOne(DiffFile& file, const DiffFile& other)
{
    char* changed = file.changed;
    const char* otherChanged = other.changed;
    const std::int32_t* classes = file.classes.data();
    const std::int32_t n = file.lines;
    std::int32_t i = 0;
    std::int32_t j = 0;
    std::int32_t preceding = -1;
    std::int32_t otherPreceding = -1;
    for (;;) {
        while (i < n && !changed[i]) {
            // Steps over changed lines of the other file, so that j stands on the partner of the
            // unchanged line i.
            while (otherChanged[j])
                otherPreceding = ++j;
            ++j;
            ++i;
        }
        if (i == n)
            break;
        std::int32_t start = i;
        const std::int32_t otherStart = j;
        for (;;) {
            // Repeated after each shift, so a run that slides up against the next one absorbs it
            // and goes on as one.
            while (i < n && changed[i])
                ++i;
            // The line behind the run must equal its first line, and the other file must have no
            // change at this place, so that a deletion paired with an insertion stays beside it.
            if (i < n && classes[start] == classes[i] && !otherChanged[j] && start != preceding
                && otherStart != otherPreceding) {
                // The first line becomes unchanged and the line behind the run changed; j moves on
                // because one more unchanged pair now lies before the run.
                changed[start++] = 0;
                changed[i] = 1;
                ++j;
                continue;
            }
            break;
        }
        preceding = i;
        otherPreceding = j;
    }
}

} // namespace

// Decides which lines enter the search. Classes must be below classLimit, since they index the
// counts, and the change flags must already be allocated, since lines left out are flagged as
// changed here. With keepAllLines the marks stay 0 and each line is kept.
void DiscardFrequentLines(DiffFile files[2], std::int32_t classLimit, bool keepAllLines)
{
    std::vector<std::int32_t> counts[2];
    for (int f = 0; f < 2; ++f) {
        counts[f].assign(std::size_t(classLimit), 0);
        for (std::int32_t c : files[f].classes)
            ++counts[f][std::size_t(c)];
    }
    for (int f = 0; f < 2; ++f) {
        DiffFile& file = files[f];
        const std::int32_t n = file.lines;
        std::vector<char> marks(std::size_t(n), 0);
        if (!keepAllLines) {
            const std::vector<std::int32_t>& other = counts[1 - f];
            std::int64_t threshold = 5;
            // The limit is 5 below 256 lines, then 10, and doubles again at 1024, 4096 and so on.
            for (std::int64_t t = 256; n >= t; t *= 4)
                threshold *= 2;
            for (std::int32_t i = 0; i < n; ++i) {
                const std::int32_t oc = other[std::size_t(file.classes[std::size_t(i)])];
                // A line whose class is missing from the other file is surely a change. In a file
                // of 300 lines, one found there 11 times is provisional and one found 10 times is
                // kept.
                marks[std::size_t(i)] = oc == 0 ? 1 : (oc > threshold ? 2 : 0);
            }
            char* d = marks.data();
            for (std::int32_t i = 0; i < n;) {
                // Provisional lines can be discarded only in a run opened by a certain discard;
                // outside one they go back to the search.
                if (d[i] == 2) {
                    d[i++] = 0;
                    continue;
                }
                if (d[i] == 0) {
                    ++i;
                    continue;
                }
                std::int32_t j = i;
                while (j < n && d[j] != 0)
                    ++j;
                // The rules only clear marks inside [i, j), so the scan can go on at j.
                discardRunRules(d, i, j);
                i = j;
            }
        }
        file.keptClasses.clear();
        file.keptIndexes.clear();
        file.keptClasses.reserve(std::size_t(n));
        file.keptIndexes.reserve(std::size_t(n));
        for (std::int32_t i = 0; i < n; ++i) {
            if (marks[std::size_t(i)] != 0) {
                file.changed[i] = 1;
                continue;
            }
            file.keptClasses.push_back(file.classes[std::size_t(i)]);
            // DiffRange() needs this to turn a kept position back into a line number.
            file.keptIndexes.push_back(i);
        }
    }
}

void SlideChangeBoundaries(DiffFile files[2])
{
    // The second file slides against the flags the first has just moved, so swapping the two calls
    // could give other boundaries.
    slideOne(files[0], files[1]);
    slideOne(files[1], files[0]);
}

// Walks both files backwards in step. Both must have the same number of unchanged lines, so that
// the indexes reach 0 together. For a, b, c against a, X, b, c the walk meets the flag of X at i0
// = 1 and i1 = 2 and records line0 = 1, line1 = 1, deleted 0, inserted 1.
std::vector<EditChange> BuildEditScript(const DiffFile files[2])
{
    const char* changed0 = files[0].changed;
    const char* changed1 = files[1].changed;
    std::vector<EditChange> script;
    std::int32_t i0 = files[0].lines;
    std::int32_t i1 = files[1].lines;
    while (i0 >= 0 || i1 >= 0) {
        if (changed0[i0 - 1] || changed1[i1 - 1]) {
            const std::int32_t line0 = i0;
            const std::int32_t line1 = i1;
            // The zero flag before the first line ends this scan and the next when a change
            // reaches the top.
            while (changed0[i0 - 1])
                --i0;
            while (changed1[i1 - 1])
                --i1;
            EditChange change;
            change.line0 = i0;
            change.line1 = i1;
            change.deleted = line0 - i0;
            change.inserted = line1 - i1;
            script.push_back(change);
        }
        --i0;
        --i1;
    }
    // Collected from the end; the script runs forward.
    return std::vector<EditChange>(script.rbegin(), script.rend());
}

// Files are read here first; texts in memory already have their buffers filled and enter at
// DiffReadPair().
int DiffFilePair(DiffFile files[2], const DiffSettings& settings)
{
    for (int f = 0; f < 2; ++f) {
        if (!readWholeFile(files[f], settings))
            return 2;
    }
    return DiffReadPair(files, settings);
}

// The steps build on each other: loading gives the classes, the flags must exist before lines are
// discarded, the search needs the kept sequences, and sliding and the script work on the finished
// flags.
int DiffReadPair(DiffFile files[2], const DiffSettings& settings)
{
    std::int32_t classLimit = 1;
    // Comparing bytes is asked for only when the status alone is wanted and no option lets
    // differing bytes count as equal.
    const int load = LoadFilePair(files, settings.brief && !settings.someIgnorable, settings, classLimit);
    if (load < 0)
        return 2;
    if (load == 1)
        return compareBytes(files);
    if (files[0].lines == 0 && files[1].lines == 0)
        return 0;

    allocateFlags(files[0]);
    allocateFlags(files[1]);
    DiscardFrequentLines(files, classLimit, settings.keepAllLines);
    if (!DiffRange(files, settings))
        return kDiffStopped;
    // The kept sequences are only needed by the search.
    for (int f = 0; f < 2; ++f) {
        // Swapping with an empty vector gives the memory back, which clear() would not do.
        std::vector<std::int32_t>().swap(files[f].keptClasses);
        std::vector<std::int32_t>().swap(files[f].keptIndexes);
    }
    SlideChangeBoundaries(files);
    const std::vector<EditChange> script = BuildEditScript(files);
    return EmitScript(files, script, settings);
}

} // namespace matchloom::diff
