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
            // Off the baseline, a word joins only the words it stands
            // beside: small print at the foot of one column is not a line
            // of the other column's larger text.
            const double reach = s.wordMaxSpaceWidth * std::max(fs, r.fs);
            const bool beside = w.x0 <= r.x1 + reach && w.x1 >= r.x0 - reach;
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
// word inside the row's box, and a word of the row close to its left (or,
// for a leading mark, to its right).
int scriptTarget(const std::vector<Row>& rows, int i, const LaidWord& lw, const LayoutSettings& s, Script* script)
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
            bool near = false;
            if (right != t.words.begin()) {
                const Word& left = std::prev(right)->word;
                near = w.x0 - left.x1 <= reach && w.x0 - left.x1 >= s.lineMinDeltaX * t.fs;
            }
            if (!near && right != t.words.end())
                near = right->word.x0 - w.x1 <= reach && right->word.x0 - w.x1 >= s.lineMinDeltaX * t.fs;
            if (!near)
                continue;
            *script = kind;
            return j;
        }
    }
    return -1;
}

void attachScripts(std::vector<Row>& rows, const LayoutSettings& s)
{
    std::vector<std::vector<LaidWord>> incoming(rows.size());
    for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
        std::vector<LaidWord> stay;
        stay.reserve(rows[i].words.size());
        for (LaidWord& lw : rows[i].words) {
            Script kind = Script::Normal;
            const int j = scriptTarget(rows, i, lw, s, &kind);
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

// The gutter between two columns set close together (a gap narrower than
// wordMaxSpaceWidth): a gap of a row whose middle is free of words in
// nearly all the rows around it that run on both sides of it for the
// width of a column. A river of blanks in prose, or a table's cells,
// does not line up so. Only the words' boxes are read, which stay in
// place while splitRows moves the words into lines.
class Gutters
{
public:
    explicit Gutters(const std::vector<Row>& rows)
        : m_rows(rows)
    {
        m_extent.reserve(rows.size());
        for (const Row& r : rows) {
            double x0 = kLimit;
            double x1 = -kLimit;
            for (const LaidWord& lw : r.words) {
                x0 = std::min(x0, lw.word.x0);
                x1 = std::max(x1, lw.word.x1);
            }
            m_extent.emplace_back(x0, x1);
        }
    }

    bool isGutter(size_t row, double left, double right) const
    {
        constexpr double kMinWidth = 0.8;   // of the size: narrower is a word space
        constexpr double kColumn = 10.0;    // of the size: text on each side
        constexpr double kReach = 20.0;     // of the size: rows above and below looked at
        constexpr double kFreeShare = 0.75; // of the rows running across
        constexpr size_t kMinFree = 3;
        const double fs = m_rows[row].fs;
        if (right - left < kMinWidth * fs)
            return false;
        const double x = (left + right) / 2;
        size_t across = 0;
        size_t free = 0;
        const auto look = [&](size_t k) {
            if (std::fabs(m_rows[k].base - m_rows[row].base) > kReach * fs)
                return false;
            if (x - m_extent[k].first >= kColumn * fs && m_extent[k].second - x >= kColumn * fs) {
                ++across;
                free += covered(k, x) ? 0 : 1;
            }
            return true;
        };
        for (size_t k = row; k-- > 0 && look(k);) {
        }
        for (size_t k = row + 1; k < m_rows.size() && look(k); ++k) {
        }
        return free >= kMinFree && free >= kFreeShare * double(across);
    }

private:
    // A word of the row covers x.
    bool covered(size_t k, double x) const
    {
        const std::vector<LaidWord>& words = m_rows[k].words;
        auto it = std::upper_bound(words.begin(), words.end(), x,
                                   [](double v, const LaidWord& lw) { return v < lw.word.x0; });
        // Words are sorted by their left edges; one starting left of x
        // may still reach over it.
        for (int back = 0; it != words.begin() && back < 4; ++back) {
            --it;
            if (it->word.x1 > x)
                return true;
        }
        return false;
    }

    const std::vector<Row>& m_rows;
    std::vector<std::pair<double, double>> m_extent;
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

std::vector<Line> splitRows(std::vector<Row> rows, const LayoutSettings& s)
{
    // The blank's threshold, kept within the default space widths.
    const double blank = std::max(s.wordDefMinSpaceWidth, std::min(s.wordMinSpaceWidth, s.wordDefMaxSpaceWidth));
    const Gutters gutters(rows);
    std::vector<Line> lines;
    std::vector<double> gaps; // reused from row to row
    for (size_t r = 0; r < rows.size(); ++r) {
        Row& row = rows[r];
        const double marked = markedThreshold(row, std::min(s.wordDefMinSpaceWidth, blank), gaps);
        Line line;
        double prevX1 = 0;
        for (LaidWord& lw : row.words) {
            if (!line.words.empty()) {
                const double fs = row.fs;
                const double gap = lw.word.x0 - prevX1;
                if (gap > s.wordMaxSpaceWidth * fs || gap < s.lineMinDeltaX * fs
                    || gutters.isGutter(r, prevX1, lw.word.x0)) {
                    finishLine(line, lines);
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
        finishLine(line, lines);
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

std::vector<Block> buildBlocks(std::vector<Line> lines, const LayoutSettings& s)
{
    std::sort(lines.begin(), lines.end(),
              [](const Line& a, const Line& b) { return a.y0 != b.y0 ? a.y0 < b.y0 : a.x0 < b.x0; });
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
    for (size_t i = 0; i < lines.size(); ++i) {
        Line& l = lines[i];
        long best = -1;
        double bestGap = std::numeric_limits<double>::infinity();
        std::vector<size_t> stillOpen;
        // Blocks side by side whose last lines this line reaches under:
        // it spans their columns (a line across the page under them).
        std::vector<size_t> under;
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
            under.push_back(b);
            if (spansRowOf(i, last))
                continue;
            if (gap < bestGap) {
                bestGap = gap;
                best = static_cast<long>(b);
            }
        }
        for (size_t a = 0; a < under.size() && best >= 0; ++a)
            for (size_t c = a + 1; c < under.size() && best >= 0; ++c) {
                const Line& la = blocks[under[a]].lines.back();
                const Line& lc = blocks[under[c]].lines.back();
                if (overlap(la.x0, la.x1, lc.x0, lc.x1) <= 0)
                    best = -1;
            }
        open = std::move(stillOpen);
        if (best < 0) {
            blocks.emplace_back();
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

// The smallest step between baselines of lines first..last-1 of a block.
double pitchOf(const std::vector<Line>& lines, size_t first, size_t last)
{
    double pitch = std::numeric_limits<double>::infinity();
    for (size_t i = first + 1; i < last; ++i) {
        const double step = lines[i].y1 - lines[i - 1].y1;
        if (step > kTolerance)
            pitch = std::min(pitch, step);
    }
    return pitch;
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

// Where a block of page furniture goes in reading order: a short block in
// the top band above all the other text first, one in the bottom band
// below it all last, whatever columns stand between.
enum class Furniture { None, Header, Footer };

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
        if (b.lines.size() > 2)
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

std::vector<Block> readingOrder(std::vector<Block> blocks, double pageHeight, const LayoutSettings& s)
{
    const std::vector<Furniture> furniture = furnitureOf(blocks, pageHeight);
    std::vector<size_t> byTop;
    byTop.reserve(blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i)
        if (furniture[i] == Furniture::None)
            byTop.push_back(i);
    std::stable_sort(byTop.begin(), byTop.end(), [&](size_t a, size_t b) {
        return blocks[a].y0 != blocks[b].y0 ? blocks[a].y0 < blocks[b].y0 : blocks[a].x0 < blocks[b].x0;
    });
    std::vector<Block> ordered;
    ordered.reserve(blocks.size());
    for (size_t i = 0; i < blocks.size(); ++i)
        if (furniture[i] == Furniture::Header)
            ordered.push_back(std::move(blocks[i]));

    const double reach = s.flowMaxDeltaY * std::max(pageHeight, 1.0);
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

    // Flows top down, but a flow to the left that stands beside the
    // chosen one goes first (the left column before the right). That
    // choice costs the cube of the flows; a page scattered into more flows
    // than any column layout has (a chart's labels) is read top down.
    constexpr size_t kMaxOrderedFlows = 100;
    if (flows.size() > kMaxOrderedFlows) {
        std::stable_sort(flows.begin(), flows.end(),
                         [](const Flow& a, const Flow& b) { return a.y0 != b.y0 ? a.y0 < b.y0 : a.x0 < b.x0; });
        for (const Flow& f : flows)
            for (size_t bi : f.blocks)
                ordered.push_back(std::move(blocks[bi]));
        appendFooters(ordered, blocks, furniture);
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
        for (size_t bi : flows[remaining[pick]].blocks)
            ordered.push_back(std::move(blocks[bi]));
        remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(pick));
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
    std::vector<Line> lines = splitRows(std::move(rows), settings);
    std::vector<Block> blocks = buildBlocks(std::move(lines), settings);
    splitFurniture(blocks, pageHeight);
    PageLayout page;
    page.blocks = readingOrder(std::move(blocks), pageHeight, settings);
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
