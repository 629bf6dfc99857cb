// Page layout of extracted PDF text (see pdflayout.h). Each step works on
// the output of the one before and costs about n log n in the words of
// the page: overprints are found through a hash of text and row, lines by
// one sweep over the words sorted by baseline, blocks and flows by sweeps
// that keep only the candidates still within reach.
#include "platform/qrmpdf/pdflayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string_view>
#include <unordered_map>

namespace qrmpdf {
namespace {

constexpr double kTolerance = 0.01; // points: equal positions as a PDF writes them
constexpr double kLimit = 1.0e6;    // points: nothing real lies farther out

double sizeOf(const Word& w)
{
    return w.fontSize > 0 ? w.fontSize : std::max(w.y1 - w.y0, 1.0);
}

double sizeRatio(double a, double b)
{
    if (a <= 0 || b <= 0)
        return std::numeric_limits<double>::infinity();
    return a > b ? a / b : b / a;
}

bool finiteWord(const Word& w)
{
    for (double v : {w.x0, w.y0, w.x1, w.y1, w.fontSize})
        if (!std::isfinite(v) || std::fabs(v) > kLimit)
            return false;
    return !w.text.empty() && w.x1 >= w.x0 && w.y1 >= w.y0;
}

double overlap(double a0, double a1, double b0, double b1)
{
    return std::min(a1, b1) - std::max(a0, b0);
}

// --- Overprints -------------------------------------------------------------

// A word drawn again at (nearly) the same place, as fake bold does, is
// dropped; the first drawing stays.
std::vector<Word> dropOverprints(std::vector<Word> words, const LayoutSettings& s)
{
    double largest = 1.0;
    for (const Word& w : words)
        largest = std::max(largest, sizeOf(w));
    const double cell = std::max(largest * std::max(s.dupMaxDeltaY, 0.0), 1.0);

    // Words seen, by the hash of their text and their row; a candidate's
    // text is compared in full.
    struct Key
    {
        size_t text;
        long long row;
        bool operator==(const Key& o) const { return text == o.text && row == o.row; }
    };
    struct KeyHash
    {
        size_t operator()(const Key& k) const
        {
            return k.text ^ (std::hash<long long>()(k.row) * 0x9E3779B97F4A7C15ull);
        }
    };
    std::unordered_map<Key, std::vector<size_t>, KeyHash> seen;

    std::vector<Word> kept;
    kept.reserve(words.size());
    for (Word& w : words) {
        const double fs = sizeOf(w);
        const long long row = static_cast<long long>(std::floor(w.y0 / cell));
        const size_t textHash = std::hash<std::string_view>()(w.text);
        bool duplicate = false;
        for (long long r = row - 1; r <= row + 1 && !duplicate; ++r) {
            const auto it = seen.find(Key{textHash, r});
            if (it == seen.end())
                continue;
            for (size_t k : it->second) {
                const Word& o = kept[k];
                if (o.text == w.text && std::fabs(o.x0 - w.x0) <= s.dupMaxDeltaX * fs + kTolerance
                    && std::fabs(o.y0 - w.y0) <= s.dupMaxDeltaY * fs + kTolerance
                    && std::fabs(sizeOf(o) - fs) <= 0.1 * fs) {
                    duplicate = true;
                    break;
                }
            }
        }
        if (duplicate)
            continue;
        seen[Key{textHash, row}].push_back(kept.size());
        kept.push_back(std::move(w));
    }
    return kept;
}

// --- Rows: words on one baseline ---------------------------------------------

struct Row
{
    std::vector<LaidWord> words;
    double base = 0; // baseline (bottom) of the founding word
    double refY0 = 0, refY1 = 0;
    double fs = 0;
    double x0 = 0, x1 = 0; // extent of its words
};

std::vector<Row> buildRows(std::vector<Word> words, const LayoutSettings& s)
{
    // The order is sorted, not the words: each word then moves once, into
    // its row. The same comparisons in the same sequence give the same
    // order as sorting the words themselves.
    std::vector<size_t> order(words.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&words](size_t i, size_t j) {
        const Word& a = words[i];
        const Word& b = words[j];
        return a.y1 != b.y1 ? a.y1 < b.y1 : a.x0 < b.x0;
    });
    std::vector<Row> rows;
    for (const size_t index : order) {
        Word& w = words[index];
        const double fs = sizeOf(w);
        if (!rows.empty()) {
            Row& r = rows.back();
            const double slack = s.lineOverlapSlack * r.fs;
            const bool sizeFits = sizeRatio(fs, r.fs) <= s.lineMaxFontSizeRatio;
            const bool baseFits = std::fabs(w.y1 - r.base) <= s.lineMaxBaselineDelta * r.fs;
            // Off the baseline, a word of another size joins only the
            // words it stands beside: small print at the foot of one
            // column is not a line of the other column's larger text.
            // Words of one size within the slack share the row however
            // far apart they stand (labels scattered over a chart), so
            // such a page does not break into rows of a word or two.
            constexpr double kSameSize = 1.05;
            const double reach = s.wordMaxSpaceWidth * std::max(fs, r.fs);
            const bool beside = sizeRatio(fs, r.fs) <= kSameSize || (w.x0 <= r.x1 + reach && w.x1 >= r.x0 - reach);
            const bool insideSlack = beside && w.y0 >= r.refY0 - slack && w.y1 <= r.refY1 + slack;
            if (sizeFits && (baseFits || insideSlack)) {
                if (fs > r.fs) {
                    r.fs = fs;
                    r.base = w.y1;
                    r.refY0 = w.y0;
                    r.refY1 = w.y1;
                }
                r.x0 = std::min(r.x0, w.x0);
                r.x1 = std::max(r.x1, w.x1);
                r.words.push_back({std::move(w), Script::Normal, false});
                continue;
            }
        }
        Row r;
        r.base = w.y1;
        r.refY0 = w.y0;
        r.refY1 = w.y1;
        r.fs = fs;
        r.x0 = w.x0;
        r.x1 = w.x1;
        r.words.push_back({std::move(w), Script::Normal, false});
        rows.push_back(std::move(r));
    }
    for (Row& r : rows)
        std::sort(r.words.begin(), r.words.end(),
                  [](const LaidWord& a, const LaidWord& b) { return a.word.x0 < b.word.x0; });
    return rows;
}

// --- Superscripts and subscripts --------------------------------------------

// The row a smaller raised (or lowered) word belongs to, if any: near in
// baseline order, the size ratio within the script's range, enough of the
// word inside the row's box, and a larger word of the row close to its
// left (or, for a leading mark, to its right), closer than the nearest
// word of its own size in its own row (ownGap): a line of smaller text
// beside a larger heading of the next column stays a line.
int scriptTarget(const std::vector<Row>& rows, int i, const LaidWord& lw, double ownGap, const LayoutSettings& s,
                 Script* script)
{
    const Word& w = lw.word;
    const double h = std::max(w.y1 - w.y0, kTolerance);
    const double fs = sizeOf(w);
    constexpr int kReach = 3;
    for (int d = 1; d <= kReach; ++d) {
        for (int j : {i + d, i - d}) {
            if (j < 0 || j >= static_cast<int>(rows.size()) || rows[j].words.empty())
                continue;
            const Row& t = rows[j];
            if (t.fs <= fs * 1.0001)
                continue; // only a word smaller than the line's own text is a script
            const double ratio = fs / t.fs;
            const double inside = overlap(w.y0, w.y1, t.refY0, t.refY1);
            Script kind;
            if (w.y1 < t.base - kTolerance && ratio >= s.lineMinSuperscriptFontSizeRatio
                && ratio <= s.lineMaxSuperscriptFontSizeRatio && inside >= s.lineMinSuperscriptOverlap * h)
                kind = Script::Superscript;
            else if (w.y1 > t.base + kTolerance && ratio >= s.lineMinSubscriptFontSizeRatio
                     && ratio <= s.lineMaxSubscriptFontSizeRatio && inside >= s.lineMinSubscriptOverlap * h)
                kind = Script::Subscript;
            else
                continue;
            const double reach = s.wordMaxSpaceWidth * t.fs;
            // Nearest word of the row to the left, then to the right.
            const auto right = std::lower_bound(t.words.begin(), t.words.end(), w.x0,
                                                [](const LaidWord& a, double x) { return a.word.x0 < x; });
            const Word* beside = nullptr;
            double gap = 0;
            if (right != t.words.begin()) {
                const Word& left = std::prev(right)->word;
                gap = w.x0 - left.x1;
                if (gap <= reach && gap >= s.lineMinDeltaX * t.fs)
                    beside = &left;
            }
            if (!beside && right != t.words.end() && right->word.x0 - w.x1 <= reach
                && right->word.x0 - w.x1 >= s.lineMinDeltaX * t.fs) {
                beside = &right->word;
                gap = right->word.x0 - w.x1;
            }
            // A script is smaller than the word it stands beside: small
            // print in a row that another column's larger text founded
            // stays a line of its own.
            if (!beside || sizeOf(*beside) <= fs * 1.0001 || ownGap < gap)
                continue;
            *script = kind;
            return j;
        }
    }
    return -1;
}

// For each word of the row, whether it stands in a run of at least three
// words of its size on one baseline, each a word space from the next: a
// line of text, whose words are no scripts of larger text beside it (the
// last word of a column's line next to a heading in the next column).
void wordsInLines(const Row& row, const LayoutSettings& s, std::vector<char>& inLine)
{
    constexpr size_t kLineWords = 3;
    constexpr double kSameSize = 1.05;
    const std::vector<LaidWord>& words = row.words;
    inLine.assign(words.size(), 0);
    size_t begin = 0;
    for (size_t i = 1; i <= words.size(); ++i) {
        bool joins = false;
        if (i < words.size()) {
            const Word& a = words[i - 1].word;
            const Word& b = words[i].word;
            const double fs = sizeOf(a);
            joins = sizeRatio(fs, sizeOf(b)) <= kSameSize && b.x0 - a.x1 <= s.wordMaxSpaceWidth * fs
                    && b.x0 - a.x1 >= s.lineMinDeltaX * fs && std::fabs(a.y1 - b.y1) <= s.lineMaxBaselineDelta * fs;
        }
        if (joins)
            continue;
        if (i - begin >= kLineWords)
            std::fill(inLine.begin() + static_cast<std::ptrdiff_t>(begin),
                      inLine.begin() + static_cast<std::ptrdiff_t>(i), 1);
        begin = i;
    }
}

void attachScripts(std::vector<Row>& rows, const LayoutSettings& s)
{
    std::vector<std::vector<LaidWord>> incoming(rows.size());
    std::vector<char> inLine;
    std::vector<double> ownGaps;
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        std::vector<LaidWord>& words = rows[i].words;
        // For each word, the gap to the nearest word of its size in the row.
        ownGaps.assign(words.size(), std::numeric_limits<double>::infinity());
        for (size_t k = 1; k < words.size(); ++k) {
            const Word& a = words[k - 1].word;
            const Word& b = words[k].word;
            if (sizeRatio(sizeOf(a), sizeOf(b)) <= 1.05) {
                ownGaps[k - 1] = std::min(ownGaps[k - 1], b.x0 - a.x1);
                ownGaps[k] = std::min(ownGaps[k], b.x0 - a.x1);
            }
        }
        std::vector<LaidWord> stay;
        stay.reserve(words.size());
        wordsInLines(rows[i], s, inLine);
        for (size_t k = 0; k < words.size(); ++k) {
            LaidWord& lw = words[k];
            Script kind = Script::Normal;
            const int j = inLine[k] ? -1 : scriptTarget(rows, i, lw, ownGaps[k], s, &kind);
            if (j < 0) {
                stay.push_back(std::move(lw));
                continue;
            }
            lw.script = kind;
            incoming[j].push_back(std::move(lw));
        }
        rows[i].words = std::move(stay);
    }
    for (size_t j = 0; j < rows.size(); ++j) {
        if (incoming[j].empty())
            continue;
        for (LaidWord& lw : incoming[j])
            rows[j].words.push_back(std::move(lw));
        std::stable_sort(rows[j].words.begin(), rows[j].words.end(),
                         [](const LaidWord& a, const LaidWord& b) { return a.word.x0 < b.word.x0; });
    }
}

// --- Lines: stretches of a row ------------------------------------------------

void grow(Line& line, const LaidWord& lw)
{
    const Word& w = lw.word;
    if (line.words.empty()) {
        line.x0 = w.x0;
        line.y0 = w.y0;
        line.x1 = w.x1;
        line.y1 = w.y1;
    } else {
        line.x0 = std::min(line.x0, w.x0);
        line.y0 = std::min(line.y0, w.y0);
        line.x1 = std::max(line.x1, w.x1);
        line.y1 = std::max(line.y1, w.y1);
    }
    if (lw.script == Script::Normal)
        line.fontSize = std::max(line.fontSize, sizeOf(w));
}

void finishLine(Line& line, std::vector<Line>& lines)
{
    if (line.words.empty())
        return;
    if (line.fontSize <= 0)
        for (const LaidWord& lw : line.words)
            line.fontSize = std::max(line.fontSize, sizeOf(lw.word));
    lines.push_back(std::move(line));
    line = Line();
}

// The gutters between columns: strips of the page that stay free of words
// down many rows while a column's text stands on both sides of them, the
// text on the right starting at one left edge. Found by one sweep down the
// rows that carries, for each stretch of free space in a row, the strips
// of the rows above that go on through it (a cover of the page's empty
// space by tall rectangles). A river of blanks in justified prose does not
// line up so, nor do the blanks of a short table or the gap after a list's
// marks, so a gap narrower than wordMaxSpaceWidth can be a gutter and a
// wider one a word space. A gutter ends where text crosses it or where,
// two rows running, the text right of it starts elsewhere than at its
// edge or another gutter's (a table under the columns); a centred heading
// or equation in a column does not end it. Only the words' boxes are read,
// which stay in place while splitRows moves the words into lines.
class Gutters
{
public:
    // Where a gutter separates columns, for the reading order: from its
    // first row to its last whose text on the right starts at its edge
    // (to its last row at all where the page ends under it, so a longer
    // left column stays in it).
    struct Span
    {
        double x0, x1, y0, y1;
        bool ended; // by text under it that is no column's (a table, the next section)
    };

    explicit Gutters(const std::vector<Row>& rows)
        : m_rows(rows)
        , m_byRow(rows.size())
    {
        m_top.reserve(rows.size());
        m_bottom.reserve(rows.size());
        for (const Row& row : rows) {
            double top = kLimit;
            double bottom = -kLimit;
            for (const LaidWord& lw : row.words) {
                top = std::min(top, lw.word.y0);
                bottom = std::max(bottom, lw.word.y1);
            }
            m_top.push_back(top);
            m_bottom.push_back(bottom);
        }
        std::vector<Strip> active; // sorted by left edge
        std::vector<std::pair<size_t, Strip>> next;
        std::vector<std::pair<double, double>> free;
        std::vector<double> narrowest;
        std::vector<double> edges;
        std::vector<std::pair<double, double>> runs;
        for (size_t r = 0; r < rows.size(); ++r) {
            const Row& row = rows[r];
            freeSpaceOf(row, free, narrowest);
            // The left edges of the columns found so far.
            edges.clear();
            for (const Strip& s : active)
                if (s.aligned >= 2)
                    edges.push_back(s.edge);
            std::sort(edges.begin(), edges.end());
            next.clear();
            // Each strip goes on through the free stretches it overlaps
            // (narrowed to them); the stretches are sorted and apart.
            for (Strip& s : active) {
                auto f = std::upper_bound(free.begin(), free.end(), s.x0,
                                          [](double x, const std::pair<double, double>& p) { return x < p.second; });
                for (; f != free.end() && f->first < s.x1; ++f) {
                    const double x0 = std::max(s.x0, f->first);
                    const double x1 = std::min(s.x1, f->second);
                    if (x1 - x0 < narrowest[static_cast<size_t>(f - free.begin())])
                        continue;
                    Strip c = s;
                    c.x0 = x0;
                    c.x1 = x1;
                    next.emplace_back(static_cast<size_t>(f - free.begin()), c);
                    s.continued = true;
                }
            }
            for (size_t f = 0; f < free.size(); ++f)
                if (free[f].second - free[f].first >= narrowest[f]) {
                    Strip fresh;
                    fresh.x0 = free[f].first;
                    fresh.x1 = free[f].second;
                    fresh.first = r;
                    next.emplace_back(f, fresh);
                }
            for (const Strip& s : active)
                if (!s.continued)
                    finish(s, true);
            // Per free stretch the oldest strips that no older, wider one
            // contains, as many of those that reach the page's outside as
            // of those with text on both sides: where the rows of two
            // columns do not line up, a row of one column holds one
            // stretch from the gutter to the margin, and the margin's
            // strips must not crowd out the gutter's.
            std::stable_sort(next.begin(), next.end(), [](const auto& a, const auto& b) {
                return a.first != b.first ? a.first < b.first : a.second.first < b.second.first;
            });
            active.clear();
            for (size_t i = 0; i < next.size();) {
                const size_t begin = active.size();
                size_t outside = 0;
                size_t j = i;
                for (; j < next.size() && next[j].first == next[i].first; ++j) {
                    const Strip& s = next[j].second;
                    const bool open = s.x0 <= -kLimit || s.x1 >= kLimit;
                    bool dominated = (open ? outside : active.size() - begin - outside) >= kNest;
                    for (size_t k = begin; k < active.size() && !dominated; ++k)
                        dominated = active[k].x0 <= s.x0 && active[k].x1 >= s.x1;
                    if (!dominated) {
                        active.push_back(s);
                        outside += open ? 1 : 0;
                    }
                }
                i = j;
            }
            runsOf(row, runs);
            size_t kept = 0;
            for (Strip& s : active) {
                s.continued = false;
                if (count(s, r, row, runs, edges)) {
                    s.last = r;
                    if (s.astray == 0)
                        s.settled = r;
                    active[kept++] = s;
                } else {
                    finish(s, true);
                }
            }
            active.resize(kept);
            std::sort(active.begin(), active.end(), [](const Strip& a, const Strip& b) { return a.x0 < b.x0; });
        }
        for (const Strip& s : active)
            finish(s, false);
    }

    // The gap between left and right in row r holds a gutter.
    bool isGutter(size_t r, double left, double right) const
    {
        for (const auto& [x0, x1] : m_byRow[r])
            if (x0 >= left - kTolerance && x1 <= right + kTolerance)
                return true;
        return false;
    }

    // A gutter runs through row r: the row stands in columns, and its
    // other gaps are word spaces, however wide justification made them.
    bool inColumns(size_t r) const { return !m_byRow[r].empty(); }

    const std::vector<Span>& spans() const { return m_spans; }

private:
    static constexpr double kMinWidth = 0.7;   // of the size: wider than a fixed pitch's blank
    static constexpr double kColumn = 6.0;     // of the size: a column's text on a side
    static constexpr double kRunGap = 4.0;     // of the size: gaps within such text
    static constexpr size_t kMinRows = 4;      // rows with such text on each side
    static constexpr double kEdge = 1.0;       // points: one left edge
    static constexpr double kIndent = 3.0;     // of the size: a first line's indent
    static constexpr size_t kAstray = 2;       // rows running whose text starts elsewhere
    static constexpr size_t kNest = 4;         // strips kept per free stretch
    static constexpr double kCentredGap = 2.0; // of the size: a centred line under a column's line
    // Beside kLongColumn rows of a column's text on the left, kShortColumn
    // on the right will do.
    static constexpr size_t kLongColumn = 8;
    static constexpr size_t kShortColumn = 2;

    struct Strip
    {
        double x0 = 0, x1 = 0;
        size_t first = 0, last = 0;
        double fs = 0;      // the size of its first row
        size_t left = 0;    // rows with a column's text left of the strip
        double edge = 0;    // leftmost start of such text right of it
        size_t aligned = 0; // rows whose text right of it starts at edge
        size_t firstAligned = 0, lastAligned = 0;
        size_t astray = 0;  // rows running whose text right of it starts elsewhere
        size_t settled = 0; // the last row before those
        bool continued = false;
    };

    // Stretches of a row free of words, the page's outside included,
    // and for each the narrowest a gutter there may be: kMinWidth of the
    // smaller of the words beside it (a heading set larger than the
    // columns beside a narrow gutter).
    static void freeSpaceOf(const Row& row, std::vector<std::pair<double, double>>& free,
                            std::vector<double>& narrowest)
    {
        free.clear();
        narrowest.clear();
        double x = -kLimit;
        double before = kLimit; // the size of the word left of the stretch
        for (const LaidWord& lw : row.words) {
            const double fs = sizeOf(lw.word);
            if (lw.word.x0 > x) {
                free.emplace_back(x, lw.word.x0);
                narrowest.push_back(kMinWidth * std::min(before, fs));
            }
            if (lw.word.x1 >= x)
                before = fs;
            x = std::max(x, lw.word.x1);
        }
        free.emplace_back(x, kLimit);
        narrowest.push_back(kMinWidth * std::min(before, row.fs));
    }

    // For each word of the row, where the run of text it belongs to (words
    // apart by no more than kRunGap) starts and ends.
    static void runsOf(const Row& row, std::vector<std::pair<double, double>>& runs)
    {
        const std::vector<LaidWord>& words = row.words;
        runs.resize(words.size());
        const double gap = kRunGap * row.fs;
        for (size_t i = 0; i < words.size(); ++i) {
            const bool joins = i > 0 && words[i].word.x0 - runs[i - 1].second <= gap;
            runs[i].first = joins ? runs[i - 1].first : words[i].word.x0;
            runs[i].second = joins ? std::max(runs[i - 1].second, words[i].word.x1) : words[i].word.x1;
        }
        for (size_t i = words.size(); i-- > 1;)
            if (words[i].word.x0 - runs[i - 1].second <= gap)
                runs[i - 1].second = runs[i].second;
    }

    // What row r shows beside the strip: a column's text on the left (a
    // run of words reaching kColumn sizes past it), and on the right where
    // such text starts. False when the strip ends above the row.
    static bool count(Strip& s, size_t r, const Row& row, const std::vector<std::pair<double, double>>& runs,
                      const std::vector<double>& edges)
    {
        const double reach = kColumn * row.fs;
        const auto right = std::lower_bound(row.words.begin(), row.words.end(), s.x1 - kTolerance,
                                            [](const LaidWord& lw, double x) { return lw.word.x0 < x; });
        const size_t k = static_cast<size_t>(right - row.words.begin());
        if (k > 0 && runs[k - 1].first <= s.x0 - reach)
            ++s.left;
        if (right == row.words.end() || runs[k].second < s.x1 + reach)
            return true;
        const double x = right->word.x0;
        if (s.aligned > 0 && x >= s.edge - kEdge && x <= s.edge + kEdge) {
            s.edge = std::min(s.edge, x);
            ++s.aligned;
            s.lastAligned = r;
            s.astray = 0;
            return true;
        }
        if (s.aligned > 0 && x > s.edge + kEdge && x <= s.edge + kIndent * row.fs)
            return true; // an indented first line
        const auto other = std::lower_bound(edges.begin(), edges.end(), x - kEdge);
        if (other != edges.end() && *other <= x + kEdge && std::fabs(*other - s.edge) > kEdge)
            return true; // the next column's edge: this one is empty here
        if (s.aligned >= kMinRows && x > s.edge)
            return ++s.astray < kAstray;
        if (s.aligned > 0 && x > s.edge)
            return true; // a centred line, a heading: the edge stays
        // The text on the right starts at a new edge (the first column
        // line under a float or a table set to one side).
        s.edge = x;
        s.aligned = 1;
        s.firstAligned = s.lastAligned = r;
        s.astray = 0;
        return true;
    }

    // Row r holds a word that starts at x (a column's short first line,
    // a heading at its top).
    bool startsAt(size_t r, double x) const
    {
        const std::vector<LaidWord>& words = m_rows[r].words;
        const auto it = std::lower_bound(words.begin(), words.end(), x - kEdge,
                                         [](const LaidWord& lw, double v) { return lw.word.x0 < v; });
        return it != words.end() && it->word.x0 <= x + kEdge;
    }

    // The text of row r right of the strip starts beyond its edge, within
    // the reach of a column's text.
    bool centredRight(size_t r, const Strip& s) const
    {
        const std::vector<LaidWord>& words = m_rows[r].words;
        const auto right = std::lower_bound(words.begin(), words.end(), s.x1 - kTolerance,
                                            [](const LaidWord& lw, double x) { return lw.word.x0 < x; });
        return right != words.end() && right->word.x0 > s.edge + kEdge;
    }

    void finish(Strip s, bool broken)
    {
        // Beside a long column a short one will do (the last lines of a
        // document in the right column).
        if (s.left < kMinRows || s.aligned < (s.left >= kLongColumn ? kShortColumn : kMinRows))
            return;
        // Above its first full row, rows with nothing right of it or a
        // word at its edge still belong to it, and so do rows just under
        // such a word whose text right of it starts beyond its edge (an
        // equation centred in the column under the end of a paragraph
        // the column goes on with; not a table's cells under a heading).
        double centredTop = kLimit; // top of the highest such row passed
        for (size_t r = s.firstAligned; r-- > s.first;) {
            const std::vector<LaidWord>& words = m_rows[r].words;
            if (startsAt(r, s.edge)) {
                if (centredTop < kLimit && centredTop - m_bottom[r] > kCentredGap * m_rows[r].fs)
                    break;
                s.firstAligned = r;
                centredTop = kLimit;
            } else if (!words.empty() && words.back().word.x0 >= s.x1 - kTolerance) {
                if (!centredRight(r, s))
                    break;
                centredTop = m_top[r];
            }
        }
        for (size_t r = s.firstAligned; r <= (broken ? s.settled : s.last); ++r)
            m_byRow[r].emplace_back(s.x0, s.x1);
        const size_t bottom = broken ? s.lastAligned : s.last;
        m_spans.push_back({s.x0, s.x1, m_top[s.firstAligned], m_bottom[bottom], broken});
    }

    const std::vector<Row>& m_rows;
    std::vector<std::vector<std::pair<double, double>>> m_byRow;
    std::vector<double> m_top, m_bottom;
    std::vector<Span> m_spans;
};

// True when poppler's text output puts a word space between the two
// words (pdftotext writes a blank there).
bool markedSpace(const Word& before, const Word& after)
{
    return before.spaceAfter && before.listIndex >= 0 && before.listIndex + 1 == after.listIndex;
}

// The threshold of a gap poppler marks as a word space, as a share of the
// size: the default minimum, but in a row set tight throughout (condensed
// type, small print) half the row's middle marked gap, so its word spaces
// part the words as pdftotext parts them while the letters of a word,
// closer still, stay together.
double markedThreshold(const Row& row, double fallback, std::vector<double>& gaps)
{
    constexpr size_t kMinGaps = 3;
    gaps.clear();
    for (size_t i = 1; i < row.words.size(); ++i) {
        const Word& before = row.words[i - 1].word;
        const Word& after = row.words[i].word;
        if (markedSpace(before, after) && after.x0 > before.x1)
            gaps.push_back(after.x0 - before.x1);
    }
    if (gaps.size() < kMinGaps || row.fs <= 0)
        return fallback;
    std::nth_element(gaps.begin(), gaps.begin() + static_cast<std::ptrdiff_t>(gaps.size() / 2), gaps.end());
    return std::min(fallback, 0.5 * gaps[gaps.size() / 2] / row.fs);
}

// The rows' lines; columned tells for each whether a gutter parts it from
// a line beside it.
std::vector<Line> splitRows(std::vector<Row> rows, const LayoutSettings& s, std::vector<Gutters::Span>* spans,
                            std::vector<char>* columned)
{
    // The blank's threshold, kept within the default space widths.
    const double blank = std::max(s.wordDefMinSpaceWidth, std::min(s.wordMinSpaceWidth, s.wordDefMaxSpaceWidth));
    const Gutters gutters(rows);
    *spans = gutters.spans();
    std::vector<Line> lines;
    std::vector<double> gaps; // reused from row to row
    for (size_t r = 0; r < rows.size(); ++r) {
        Row& row = rows[r];
        const double marked = markedThreshold(row, std::min(s.wordDefMinSpaceWidth, blank), gaps);
        Line line;
        bool besideGutter = false;
        const auto finish = [&](bool nextBeside) {
            if (!line.words.empty())
                columned->push_back(besideGutter ? 1 : 0);
            finishLine(line, lines);
            besideGutter = nextBeside;
        };
        double prevX1 = 0;
        for (LaidWord& lw : row.words) {
            if (!line.words.empty()) {
                const double fs = row.fs;
                const double gap = lw.word.x0 - prevX1;
                // In columns only a gutter parts the row; elsewhere a gap
                // wider than the widest word space does too.
                const bool wide = gap > s.wordMaxSpaceWidth * fs && !gutters.inColumns(r);
                const bool gutter = gutters.isGutter(r, prevX1, lw.word.x0);
                if (gutter)
                    besideGutter = true;
                if (wide || gap < s.lineMinDeltaX * fs || gutter) {
                    finish(gutter);
                } else if (lw.script == Script::Superscript) {
                    lw.blankBefore = gap > s.lineMaxSuperscriptDeltaX * fs;
                } else if (lw.script == Script::Subscript) {
                    lw.blankBefore = gap > s.lineMaxSubscriptDeltaX * fs;
                } else {
                    // Where poppler's text output puts a word space
                    // between the two (pdftotext writes a blank there),
                    // the default minimum is the threshold: a space set
                    // narrower than the usual estimate (tight justified
                    // lines, a change of font, condensed type) still
                    // parts the words.
                    lw.blankBefore = gap >= (markedSpace(line.words.back().word, lw.word) ? marked : blank) * fs;
                    // A raised mark that opens the line numbers a note:
                    // the note's text is a word of its own.
                    if (line.words.size() == 1 && line.words.front().script == Script::Superscript)
                        lw.blankBefore = true;
                }
            }
            if (line.words.empty())
                lw.blankBefore = false;
            prevX1 = line.words.empty() ? lw.word.x1 : std::max(prevX1, lw.word.x1);
            grow(line, lw);
            line.words.push_back(std::move(lw));
        }
        finish(false);
    }
    return lines;
}

// --- Blocks ---------------------------------------------------------------------

void growBlock(Block& b, const Line& l)
{
    if (b.lines.empty()) {
        b.x0 = l.x0;
        b.y0 = l.y0;
        b.x1 = l.x1;
        b.y1 = l.y1;
    } else {
        b.x0 = std::min(b.x0, l.x0);
        b.y0 = std::min(b.y0, l.y0);
        b.x1 = std::max(b.x1, l.x1);
        b.y1 = std::max(b.y1, l.y1);
    }
}

// True when the two lines share a row: most of the shorter one's height
// lies within the other's.
bool sameRow(const Line& a, const Line& b)
{
    return overlap(a.y0, a.y1, b.y0, b.y1) > 0.5 * std::min(a.y1 - a.y0, b.y1 - b.y0);
}

constexpr double kSmallerPrint = 1.1; // size ratio of notes to the text above them
constexpr double kNoteApart = 0.5;    // of a note's size: its space beyond the spacing of the lines above

// noteOf: per block, the block whose lines it stands under as smaller
// print set apart from them (a footnote under a column), or -1.
std::vector<Block> buildBlocks(std::vector<Line> lines, const std::vector<char>& besideGutter, const LayoutSettings& s,
                               std::vector<Gutters::Span> gutters, std::vector<long>& noteOf)
{
    noteOf.clear();
    // Columns that end together above something else (a heading between
    // two sections of columns): a line standing apart below them starts a
    // block of its own, so the columns are read before it.
    std::sort(gutters.begin(), gutters.end(),
              [](const Gutters::Span& a, const Gutters::Span& b) { return a.y1 < b.y1; });
    const auto endsAbove = [&gutters](const Line& last, const Line& l) {
        const double fs = std::max(last.fontSize, l.fontSize);
        if (l.y0 - last.y1 <= 0.75 * fs)
            return false; // the column's next line or paragraph
        const double mid = (last.y0 + last.y1) / 2;
        auto g = std::lower_bound(gutters.begin(), gutters.end(), mid,
                                  [](const Gutters::Span& span, double y) { return span.y1 < y; });
        for (; g != gutters.end() && g->y1 <= l.y0 + kTolerance; ++g)
            if (g->ended && g->y0 <= mid)
                return true;
        return false;
    };
    std::vector<size_t> order(lines.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::sort(order.begin(), order.end(), [&lines](size_t i, size_t j) {
        const Line& a = lines[i];
        const Line& b = lines[j];
        return a.y0 != b.y0 ? a.y0 < b.y0 : a.x0 < b.x0;
    });
    std::vector<Line> sorted;
    sorted.reserve(lines.size());
    // A line a gutter parts from another in its row stands in columns.
    std::vector<char> columned;
    columned.reserve(lines.size());
    for (size_t i : order) {
        sorted.push_back(std::move(lines[i]));
        columned.push_back(i < besideGutter.size() ? besideGutter[i] : 0);
    }
    lines = std::move(sorted);
    // Where each line stands, kept apart from the lines moved into blocks.
    std::vector<Line> boxes(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        boxes[i].x0 = lines[i].x0;
        boxes[i].y0 = lines[i].y0;
        boxes[i].x1 = lines[i].x1;
        boxes[i].y1 = lines[i].y1;
    }
    // A line above that also stands over another stretch of this line's
    // row spans columns (a heading across the page): the columns under it
    // start blocks of their own.
    const auto spansRowOf = [&boxes](size_t i, const Line& above) {
        const Line& l = boxes[i];
        const double reach = std::max(l.y1 - l.y0, 1.0);
        for (size_t j = i; j-- > 0 && boxes[j].y0 >= l.y0 - reach;)
            if (sameRow(boxes[j], l) && overlap(boxes[j].x0, boxes[j].x1, l.x0, l.x1) <= 0
                && overlap(boxes[j].x0, boxes[j].x1, above.x0, above.x1) > 0)
                return true;
        for (size_t j = i + 1; j < boxes.size() && boxes[j].y0 <= l.y0 + reach; ++j)
            if (sameRow(boxes[j], l) && overlap(boxes[j].x0, boxes[j].x1, l.x0, l.x1) <= 0
                && overlap(boxes[j].x0, boxes[j].x1, above.x0, above.x1) > 0)
                return true;
        return false;
    };
    std::vector<Block> blocks;
    std::vector<size_t> open;
    // Per block: its first line's index, and whether that line alone
    // stands by itself above columns (a heading over them).
    std::vector<std::pair<size_t, bool>> heads;
    for (size_t i = 0; i < lines.size(); ++i) {
        Line& l = lines[i];
        const bool inColumns = columned[i] != 0;
        long best = -1;
        double bestGap = std::numeric_limits<double>::infinity();
        std::vector<size_t> stillOpen;
        // Blocks side by side whose last lines this line reaches under:
        // it spans their columns (a line across the page under them).
        std::vector<size_t> under;
        long apartFrom = -1; // the nearest block this line is a note under
        double apartGap = std::numeric_limits<double>::infinity();
        for (size_t b : open) {
            const Line& last = blocks[b].lines.back();
            const double reach = s.blkMaxSpacing * last.fontSize;
            const double gap = l.y0 - last.y1;
            if (gap > std::max(reach, 0.0) + kTolerance)
                continue; // out of reach for this and every later line
            stillOpen.push_back(b);
            if (gap > reach + kTolerance)
                continue;
            const double fs = std::max(last.fontSize, l.fontSize);
            if (gap < -0.5 * fs)
                continue; // beside it, not below it
            if (sizeRatio(l.fontSize, last.fontSize) > s.blkMaxFontSizeRatio)
                continue;
            const double slack = s.blkOverlapSlack * fs;
            if (overlap(l.x0, l.x1, last.x0 - slack, last.x1 + slack) <= 0)
                continue;
            // Smaller print set apart from the lines of a block by more
            // than half its size beyond their spacing (a footnote under a
            // column, below the note's rule; a notice at a column's foot
            // however far the column's text reaches down) is a block of
            // its own, however close the sizes; it is read after that
            // block.
            const std::vector<Line>& above = blocks[b].lines;
            if (above.size() >= 2 && l.fontSize * kSmallerPrint < last.fontSize
                && gap > kNoteApart * l.fontSize + std::max(last.y0 - above[above.size() - 2].y1, 0.0)) {
                if (gap < apartGap) {
                    apartGap = gap;
                    apartFrom = static_cast<long>(b);
                }
                continue;
            }
            under.push_back(b);
            // A line of columns does not go on from a heading standing
            // alone above them, set apart by more than a line's leading.
            if (spansRowOf(i, last) || endsAbove(last, l)
                || (inColumns && blocks[b].lines.size() == 1 && heads[b].second && gap > 0.45 * fs))
                continue;
            if (gap < bestGap) {
                bestGap = gap;
                best = static_cast<long>(b);
            }
        }
        // A block whose last line stands above the chosen block's last
        // line (a table's cells over the first line of a column) is not
        // beside it.
        const auto shadowed = [&](size_t b) {
            if (best < 0 || b == static_cast<size_t>(best))
                return false;
            const Line& chosen = blocks[static_cast<size_t>(best)].lines.back();
            const Line& other = blocks[b].lines.back();
            return overlap(chosen.x0, chosen.x1, other.x0, other.x1) > 0 && chosen.y0 > other.y0 + kTolerance;
        };
        for (size_t a = 0; a < under.size() && best >= 0; ++a)
            for (size_t c = a + 1; c < under.size() && best >= 0; ++c) {
                const Line& la = blocks[under[a]].lines.back();
                const Line& lc = blocks[under[c]].lines.back();
                if (overlap(la.x0, la.x1, lc.x0, lc.x1) <= 0 && !shadowed(under[a]) && !shadowed(under[c]))
                    best = -1;
            }
        open = std::move(stillOpen);
        if (best < 0) {
            blocks.emplace_back();
            heads.emplace_back(i, !gutters.empty() && !inColumns);
            noteOf.push_back(apartFrom);
            best = static_cast<long>(blocks.size() - 1);
            open.push_back(static_cast<size_t>(best));
        }
        Block& b = blocks[static_cast<size_t>(best)];
        growBlock(b, l);
        b.lines.push_back(std::move(l));
    }
    return blocks;
}

// --- Page furniture -----------------------------------------------------------

constexpr double kFurnitureBand = 0.15; // share of the page height at top and bottom

void refit(Block& b)
{
    for (size_t i = 0; i < b.lines.size(); ++i) {
        const Line& l = b.lines[i];
        b.x0 = i == 0 ? l.x0 : std::min(b.x0, l.x0);
        b.y0 = i == 0 ? l.y0 : std::min(b.y0, l.y0);
        b.x1 = i == 0 ? l.x1 : std::max(b.x1, l.x1);
        b.y1 = i == 0 ? l.y1 : std::max(b.y1, l.y1);
    }
}

// The line pitch of lines first..last-1 of a block: the middle of the
// steps between their baselines (two header lines set close above a
// double-spaced column do not set it).
double pitchOf(const std::vector<Line>& lines, size_t first, size_t last)
{
    std::vector<double> steps;
    for (size_t i = first + 1; i < last; ++i) {
        const double step = lines[i].y1 - lines[i - 1].y1;
        if (step > kTolerance)
            steps.push_back(step);
    }
    if (steps.empty())
        return std::numeric_limits<double>::infinity();
    const auto middle = steps.begin() + static_cast<std::ptrdiff_t>((steps.size() - 1) / 2);
    std::nth_element(steps.begin(), middle, steps.end());
    return *middle;
}

// A footer (header) line that a block took in from the column above
// (below) it: the page's lowest (highest) line, alone in its row, within
// the bottom (top) band of the page and farther from its neighbour than
// the block's line pitch. It becomes a block of its own.
void splitFurniture(std::vector<Block>& blocks, double pageHeight)
{
    if (pageHeight <= 0 || blocks.empty())
        return;
    size_t low = 0;
    size_t high = 0;
    for (size_t b = 1; b < blocks.size(); ++b) {
        if (blocks[b].lines.back().y0 > blocks[low].lines.back().y0)
            low = b;
        if (blocks[b].lines.front().y1 < blocks[high].lines.front().y1)
            high = b;
    }
    const auto alone = [&blocks](const Line& l, bool below) {
        for (const Block& b : blocks)
            for (const Line& o : b.lines)
                if (&o != &l && (below ? o.y1 > l.y0 + kTolerance : o.y0 < l.y1 - kTolerance))
                    return false;
        return true;
    };
    std::vector<Block> split;
    {
        std::vector<Line>& lines = blocks[low].lines;
        const size_t n = lines.size();
        if (n >= 3 && lines.back().y0 >= (1 - kFurnitureBand) * pageHeight) {
            const double pitch = pitchOf(lines, 0, n - 1);
            const double step = lines[n - 1].y1 - lines[n - 2].y1;
            if (std::isfinite(pitch) && step > pitch + 0.5 * lines.back().fontSize && alone(lines.back(), true)) {
                Block b;
                b.lines.push_back(std::move(lines.back()));
                lines.pop_back();
                refit(b);
                refit(blocks[low]);
                split.push_back(std::move(b));
            }
        }
    }
    {
        std::vector<Line>& lines = blocks[high].lines;
        const size_t n = lines.size();
        if (n >= 3 && lines.front().y1 <= kFurnitureBand * pageHeight) {
            const double pitch = pitchOf(lines, 1, n);
            const double step = lines[1].y1 - lines[0].y1;
            if (std::isfinite(pitch) && step > pitch + 0.5 * lines.front().fontSize && alone(lines.front(), false)) {
                Block b;
                b.lines.push_back(std::move(lines.front()));
                lines.erase(lines.begin());
                refit(b);
                refit(blocks[high]);
                split.push_back(std::move(b));
            }
        }
    }
    for (Block& b : split)
        blocks.push_back(std::move(b));
}

// --- Flows and reading order ---------------------------------------------------

struct Flow
{
    std::vector<size_t> blocks;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool open = true;
};

} // namespace

std::vector<Furniture> furnitureOf(const std::vector<Block>& blocks, double pageHeight)
{
    std::vector<Furniture> kind(blocks.size(), Furniture::None);
    if (pageHeight <= 0 || blocks.size() < 2)
        return kind;
    // The two highest tops and lowest bottoms, so each block can be
    // compared with all the others.
    double top[2] = {kLimit, kLimit};
    double bottom[2] = {-kLimit, -kLimit};
    for (const Block& b : blocks) {
        if (b.y0 < top[0])
            top[1] = top[0], top[0] = b.y0;
        else if (b.y0 < top[1])
            top[1] = b.y0;
        if (b.y1 > bottom[0])
            bottom[1] = bottom[0], bottom[0] = b.y1;
        else if (b.y1 > bottom[1])
            bottom[1] = b.y1;
    }
    for (size_t i = 0; i < blocks.size(); ++i) {
        const Block& b = blocks[i];
        if (b.lines.empty() || b.lines.size() > 2)
            continue;
        const double othersTop = b.y0 == top[0] ? top[1] : top[0];
        const double othersBottom = b.y1 == bottom[0] ? bottom[1] : bottom[0];
        if (b.y1 <= kFurnitureBand * pageHeight && b.y1 <= othersTop + kTolerance)
            kind[i] = Furniture::Header;
        else if (b.y0 >= (1 - kFurnitureBand) * pageHeight && b.y0 >= othersBottom - kTolerance)
            kind[i] = Furniture::Footer;
    }
    return kind;
}

namespace {

void appendFooters(std::vector<Block>& ordered, std::vector<Block>& blocks, const std::vector<Furniture>& furniture)
{
    std::vector<size_t> footers;
    for (size_t i = 0; i < blocks.size(); ++i)
        if (furniture[i] == Furniture::Footer)
            footers.push_back(i);
    std::stable_sort(footers.begin(), footers.end(), [&](size_t a, size_t b) {
        return blocks[a].y0 != blocks[b].y0 ? blocks[a].y0 < blocks[b].y0 : blocks[a].x0 < blocks[b].x0;
    });
    for (size_t i : footers)
        ordered.push_back(std::move(blocks[i]));
}

// The blocks of indices (sorted top down) in the order of their flows:
// a block continues the flow of the single block above it that it
// overlaps, and flows are read top down, a flow standing to the left of
// the next one first.
std::vector<size_t> flowOrder(const std::vector<Block>& blocks, std::vector<size_t> byTop, double reach)
{
    std::stable_sort(byTop.begin(), byTop.end(), [&](size_t a, size_t b) {
        return blocks[a].y0 != blocks[b].y0 ? blocks[a].y0 < blocks[b].y0 : blocks[a].x0 < blocks[b].x0;
    });
    std::vector<Flow> flows;
    for (size_t bi : byTop) {
        const Block& b = blocks[bi];
        std::vector<size_t> above;
        for (size_t f = 0; f < flows.size(); ++f) {
            if (!flows[f].open)
                continue;
            const Block& last = blocks[flows[f].blocks.back()];
            if (overlap(b.x0, b.x1, last.x0, last.x1) > 0)
                above.push_back(f);
        }
        long target = -1;
        if (above.size() == 1) {
            Flow& f = flows[above.front()];
            const double gap = b.y0 - blocks[f.blocks.back()].y1;
            if (gap <= reach + kTolerance)
                target = static_cast<long>(above.front());
        }
        // A block under several columns (a footer, a heading across the
        // page) or too far below ends the flows above it.
        if (target < 0)
            for (size_t f : above)
                flows[f].open = false;
        if (target < 0) {
            Flow f;
            f.x0 = b.x0;
            f.y0 = b.y0;
            f.x1 = b.x1;
            f.y1 = b.y1;
            flows.push_back(f);
            target = static_cast<long>(flows.size() - 1);
        }
        Flow& f = flows[static_cast<size_t>(target)];
        f.blocks.push_back(bi);
        f.x0 = std::min(f.x0, b.x0);
        f.y0 = std::min(f.y0, b.y0);
        f.x1 = std::max(f.x1, b.x1);
        f.y1 = std::max(f.y1, b.y1);
    }

    std::vector<size_t> ordered;
    ordered.reserve(byTop.size());
    // Flows top down, but a flow to the left that stands beside the
    // chosen one goes first (the left column before the right). That
    // choice costs the cube of the flows; a page scattered into more flows
    // than any column layout has (a chart's labels) is read top down.
    constexpr size_t kMaxOrderedFlows = 100;
    if (flows.size() > kMaxOrderedFlows) {
        std::stable_sort(flows.begin(), flows.end(),
                         [](const Flow& a, const Flow& b) { return a.y0 != b.y0 ? a.y0 < b.y0 : a.x0 < b.x0; });
        for (const Flow& f : flows)
            ordered.insert(ordered.end(), f.blocks.begin(), f.blocks.end());
        return ordered;
    }
    std::vector<size_t> remaining(flows.size());
    for (size_t i = 0; i < remaining.size(); ++i)
        remaining[i] = i;
    while (!remaining.empty()) {
        size_t pick = 0;
        for (bool moved = true; moved;) {
            moved = false;
            const Flow& c = flows[remaining[pick]];
            long better = -1;
            for (size_t k = 0; k < remaining.size(); ++k) {
                const Flow& g = flows[remaining[k]];
                if (k == pick || g.x1 > c.x0 + kTolerance || overlap(g.y0, g.y1, c.y0, c.y1) <= 0)
                    continue;
                if (better < 0 || g.y0 < flows[remaining[static_cast<size_t>(better)]].y0)
                    better = static_cast<long>(k);
            }
            if (better >= 0) {
                pick = static_cast<size_t>(better);
                moved = true;
            }
        }
        const std::vector<size_t>& picked = flows[remaining[pick]].blocks;
        ordered.insert(ordered.end(), picked.begin(), picked.end());
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    return ordered;
}

// The blocks of a page whose text stands in columns, read as the gutters
// show: the page is cut across where no block and no gutter reaches over
// (a heading between two sections of columns, a table under them), so
// what stands above comes first; a band with a gutter is cut down its
// gutters, the columns read left to right. A band without gutters, or
// one no clean cut parts, is read by its flows.
class ColumnOrder
{
public:
    ColumnOrder(const std::vector<Block>& blocks, const std::vector<Gutters::Span>& gutters, double reach)
        : m_blocks(blocks)
        , m_gutters(gutters)
        , m_reach(reach)
    {}

    void order(std::vector<size_t> set, std::vector<size_t>& out, int depth = 0) const
    {
        constexpr int kMaxDepth = 64;
        if (set.size() <= 1 || set.size() > kMaxCut || depth > kMaxDepth || !holdsGutter(set)) {
            const std::vector<size_t> flows = flowOrder(m_blocks, std::move(set), m_reach);
            out.insert(out.end(), flows.begin(), flows.end());
            return;
        }
        std::vector<std::vector<size_t>> parts = cut(set, true);
        if (parts.size() < 2)
            parts = cut(set, false);
        if (parts.size() < 2) {
            const std::vector<size_t> flows = flowOrder(m_blocks, std::move(set), m_reach);
            out.insert(out.end(), flows.begin(), flows.end());
            return;
        }
        for (std::vector<size_t>& part : parts)
            order(std::move(part), out, depth + 1);
    }

private:
    static constexpr double kSlack = 0.5; // points two blocks may overlap and still be cut apart
    // More blocks than a page of columns holds (a chart's labels) are
    // left to the flows, which read them top down.
    static constexpr size_t kMaxCut = 100;

    // A gutter runs through the middle of the blocks' box.
    bool holdsGutter(const std::vector<size_t>& set) const
    {
        double x0 = kLimit, y0 = kLimit, x1 = -kLimit, y1 = -kLimit;
        for (size_t i : set) {
            x0 = std::min(x0, m_blocks[i].x0);
            y0 = std::min(y0, m_blocks[i].y0);
            x1 = std::max(x1, m_blocks[i].x1);
            y1 = std::max(y1, m_blocks[i].y1);
        }
        for (const Gutters::Span& g : m_gutters) {
            const double mid = (g.x0 + g.x1) / 2;
            if (mid > x0 && mid < x1 && overlap(g.y0, g.y1, y0, y1) > 0)
                return true;
        }
        return false;
    }

    // The blocks of part stand on both sides of the gutter.
    bool twoSided(const std::vector<size_t>& part, const Gutters::Span& g) const
    {
        const double mid = (g.x0 + g.x1) / 2;
        bool left = false;
        bool right = false;
        for (size_t i : part) {
            left = left || m_blocks[i].x1 <= mid;
            right = right || m_blocks[i].x0 >= mid;
        }
        return left && right;
    }

    // The set cut across (bands top down) or down (columns left to
    // right) at the gaps no block reaches over. Across a gutter's columns
    // a cut stays only around text on one side of it between columns on
    // both sides above and below (a heading between two sections of
    // columns); where the columns do not come back (a longer left column
    // under the end of the right one), or both sides go on (headings of
    // the two columns at one height), the columns hold together.
    std::vector<std::vector<size_t>> cut(std::vector<size_t> set, bool across) const
    {
        const auto lo = [&](size_t i) { return across ? m_blocks[i].y0 : m_blocks[i].x0; };
        const auto hi = [&](size_t i) { return across ? m_blocks[i].y1 : m_blocks[i].x1; };
        std::stable_sort(set.begin(), set.end(), [&](size_t a, size_t b) { return lo(a) < lo(b); });
        std::vector<std::vector<size_t>> parts(1);
        std::vector<double> at; // where each cut lies
        double reached = -kLimit;
        for (size_t i : set) {
            if (!parts.back().empty() && lo(i) >= reached - kSlack) {
                parts.emplace_back();
                at.push_back((reached + lo(i)) / 2);
            }
            parts.back().push_back(i);
            reached = std::max(reached, hi(i));
        }
        if (!across || parts.size() < 2)
            return parts;
        std::vector<bool> keep(at.size(), true);
        for (const Gutters::Span& g : m_gutters) {
            std::vector<bool> two(parts.size());
            for (size_t k = 0; k < parts.size(); ++k)
                two[k] = twoSided(parts[k], g);
            std::vector<size_t> before(parts.size() + 1, 0); // two-sided parts before k
            for (size_t k = 0; k < parts.size(); ++k)
                before[k + 1] = before[k] + (two[k] ? 1 : 0);
            for (size_t k = 0; k < at.size(); ++k)
                if (at[k] > g.y0 && at[k] < g.y1
                    && !((!two[k] || !two[k + 1]) && before[k + 1] > 0 && before[parts.size()] > before[k + 1]))
                    keep[k] = false;
        }
        std::vector<std::vector<size_t>> kept(1, parts.front());
        for (size_t k = 0; k < at.size(); ++k) {
            if (keep[k])
                kept.emplace_back();
            kept.back().insert(kept.back().end(), parts[k + 1].begin(), parts[k + 1].end());
        }
        return kept;
    }

    const std::vector<Block>& m_blocks;
    const std::vector<Gutters::Span>& m_gutters;
    double m_reach;
};

// noteOf: per block, the block it is a note under, or -1 (see
// buildBlocks); blocks split off later have none.
std::vector<Block> readingOrder(std::vector<Block> blocks, double pageHeight, const LayoutSettings& s,
                                const std::vector<Gutters::Span>& gutters, std::vector<long> noteOf)
{
    const std::vector<Furniture> furniture = furnitureOf(blocks, pageHeight);
    noteOf.resize(blocks.size(), -1);
    // A note under a block of the body is read right after that block,
    // as if it were the block's last paragraph, wherever the columns'
    // order would put a block standing there.
    std::vector<std::vector<size_t>> notes(blocks.size());
    std::vector<size_t> body;
    body.reserve(blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (furniture[i] != Furniture::None)
            continue;
        const long parent = noteOf[i];
        if (parent >= 0 && furniture[static_cast<size_t>(parent)] == Furniture::None)
            notes[static_cast<size_t>(parent)].push_back(i);
        else
            body.push_back(i);
    }
    std::vector<Block> ordered;
    ordered.reserve(blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i)
        if (furniture[i] == Furniture::Header)
            ordered.push_back(std::move(blocks[i]));
    std::vector<size_t> order;
    order.reserve(body.size());
    ColumnOrder(blocks, gutters, s.flowMaxDeltaY * std::max(pageHeight, 1.0)).order(std::move(body), order);
    // Each block, then the notes under it (a note's block comes before it,
    // so the stack holds no loop).
    std::vector<size_t> stack;
    for (size_t bi : order) {
        stack.push_back(bi);
        while (!stack.empty()) {
            const size_t b = stack.back();
            stack.pop_back();
            ordered.push_back(std::move(blocks[b]));
            stack.insert(stack.end(), notes[b].rbegin(), notes[b].rend());
        }
    }
    appendFooters(ordered, blocks, furniture);
    return ordered;
}

} // namespace

PageLayout layoutPage(std::vector<Word> words, double pageHeight, const LayoutSettings& settings)
{
    words.erase(std::remove_if(words.begin(), words.end(), [](const Word& w) { return !finiteWord(w); }), words.end());
    words = dropOverprints(std::move(words), settings);
    std::vector<Row> rows = buildRows(std::move(words), settings);
    attachScripts(rows, settings);
    std::vector<Gutters::Span> gutters;
    std::vector<char> besideGutter;
    std::vector<Line> lines = splitRows(std::move(rows), settings, &gutters, &besideGutter);
    std::vector<long> noteOf;
    std::vector<Block> blocks = buildBlocks(std::move(lines), besideGutter, settings, gutters, noteOf);
    splitFurniture(blocks, pageHeight);
    PageLayout page;
    page.blocks = readingOrder(std::move(blocks), pageHeight, settings, gutters, std::move(noteOf));
    page.columns = !gutters.empty();
    return page;
}

std::string lineText(const Line& line)
{
    std::string text;
    for (const LaidWord& lw : line.words) {
        if (lw.blankBefore)
            text.push_back(' ');
        text.append(lw.word.text);
    }
    return text;
}

} // namespace qrmpdf
