// The converter's arrangement of laid-out pages (see pagearrangement.h).
// Each step costs about n log n in the lines concerned.
#include "platform/pdfrtf/pagearrangement.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>

namespace platform::pdfrtf {
namespace {

constexpr double kTolerance = 0.01; // points
constexpr double kLimit = 1.0e9;

double sizeRatio(double a, double b)
{
    if (a <= 0 || b <= 0)
        return 1;
    return a > b ? a / b : b / a;
}

// The baseline of a line's own text (its scripts left aside).
double baselineOf(const qrmpdf::Line& line)
{
    double base = -std::numeric_limits<double>::infinity();
    for (const qrmpdf::LaidWord& lw : line.words)
        if (lw.script == qrmpdf::Script::Normal)
            base = std::max(base, lw.word.y1);
    return std::isfinite(base) ? base : line.y1;
}

void fitBounds(qrmpdf::Block& block)
{
    for (size_t i = 0; i < block.lines.size(); ++i) {
        const qrmpdf::Line& l = block.lines[i];
        block.x0 = i == 0 ? l.x0 : std::min(block.x0, l.x0);
        block.y0 = i == 0 ? l.y0 : std::min(block.y0, l.y0);
        block.x1 = i == 0 ? l.x1 : std::max(block.x1, l.x1);
        block.y1 = i == 0 ? l.y1 : std::max(block.y1, l.y1);
    }
}

// Keeps the lines keep() accepts; blocks left without lines go.
template<typename Keep> void filterLines(qrmpdf::PageLayout& page, Keep keep)
{
    for (qrmpdf::Block& b : page.blocks) {
        const size_t before = b.lines.size();
        b.lines.erase(std::remove_if(b.lines.begin(), b.lines.end(), [&](const qrmpdf::Line& l) { return !keep(l); }),
                      b.lines.end());
        if (b.lines.size() != before)
            fitBounds(b);
    }
    page.blocks.erase(
        std::remove_if(page.blocks.begin(), page.blocks.end(), [](const qrmpdf::Block& b) { return b.lines.empty(); }),
        page.blocks.end());
}

bool isMarginNumber(const qrmpdf::Line& line)
{
    const std::string text = qrmpdf::lineText(line);
    return !text.empty() && text.size() <= 2
           && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A line's text with its digits made alike, so "Page 3" and "Page 14"
// read the same.
std::string shapeOf(const qrmpdf::Line& line)
{
    std::string text = qrmpdf::lineText(line);
    for (char& c : text)
        if (c >= '0' && c <= '9')
            c = '#';
    return text;
}

// A page number standing alone: one to four digits, or a small roman
// numeral (front matter), perhaps between dashes ("- 3 -").
bool isPageNumber(const qrmpdf::Line& line)
{
    std::string text;
    for (const qrmpdf::LaidWord& lw : line.words) {
        const std::string& w = lw.word.text;
        if (w == "-" || w == "\xE2\x80\x93" || w == "\xE2\x80\x94")
            continue;
        text += w;
    }
    if (text.empty() || text.size() > 6)
        return false;
    if (std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return text.size() <= 4;
    return std::all_of(text.begin(), text.end(), [](char c) { return c == 'i' || c == 'v' || c == 'x'; });
}

// The most common of the starts, within the tolerance.
double mostCommon(std::vector<double> starts, double tolerance)
{
    std::sort(starts.begin(), starts.end());
    size_t best = 0;
    size_t bestCount = 0;
    for (size_t i = 0, j = 0; i < starts.size(); ++i) {
        while (j < starts.size() && starts[j] <= starts[i] + tolerance)
            ++j;
        if (j - i > bestCount) {
            bestCount = j - i;
            best = i;
        }
    }
    return starts[best];
}

// The most common start of the lines after the first: the left edge the
// lines of the block's paragraphs return to.
double commonLeftOf(const std::vector<qrmpdf::Line>& lines, double tolerance)
{
    std::vector<double> starts;
    for (size_t i = 1; i < lines.size(); ++i)
        starts.push_back(lines[i].x0);
    if (starts.empty())
        return lines.empty() ? 0 : lines.front().x0;
    return mostCommon(std::move(starts), tolerance);
}

bool endsSentence(const qrmpdf::Line& line)
{
    if (line.words.empty())
        return false;
    const std::string& text = line.words.back().word.text;
    size_t end = text.size();
    // Closing quotes and brackets after the stop: ) ] " ' and the UTF-8
    // right quotes (E2 80 99, E2 80 9D).
    while (end > 0) {
        const unsigned char c = static_cast<unsigned char>(text[end - 1]);
        if (c == ')' || c == ']' || c == '"' || c == '\'') {
            --end;
        } else if (end >= 3 && (c == 0x99 || c == 0x9D) && static_cast<unsigned char>(text[end - 2]) == 0x80
                   && static_cast<unsigned char>(text[end - 3]) == 0xE2) {
            end -= 3;
        } else {
            break;
        }
    }
    if (end == 0)
        return false;
    const char c = text[end - 1];
    return c == '.' || c == '!' || c == '?' || c == ':';
}

// A word that opens a list item: a bullet or dash alone, or a number or
// letter followed by "." or ")".
bool isListMark(const std::string& word)
{
    static const std::set<std::string> bullets = {
        "\xE2\x80\xA2", "\xC2\xB7", "\xE2\x96\xAA", "\xE2\x97\xA6", "\xE2\x80\x93", "\xE2\x80\x94", "-", "*"};
    if (bullets.count(word))
        return true;
    if (word.size() < 2 || word.size() > 4 || (word.back() != '.' && word.back() != ')'))
        return false;
    const std::string head = word.substr(0, word.size() - 1);
    const bool digits = std::all_of(head.begin(), head.end(), [](char c) { return c >= '0' && c <= '9'; });
    const bool letter = head.size() == 1 && std::isalpha(static_cast<unsigned char>(head[0]));
    return digits || letter;
}

// The line goes on with the list item above: it starts under the item's
// text, after its mark.
bool underItemText(const qrmpdf::Line& above, const qrmpdf::Line& line, double tolerance)
{
    return above.words.size() >= 2 && isListMark(above.words.front().word.text)
           && std::fabs(line.x0 - above.words[1].word.x0) <= tolerance;
}

// Set smaller than the text of line (by more than 15 %): a footnote or a
// notice under a column.
bool smallerPrint(const qrmpdf::Line& small, const qrmpdf::Line& line)
{
    return small.fontSize > 0 && small.fontSize * 1.15 < line.fontSize;
}

// The left edge of the nearest block standing to the right of the block
// at the same height (the next column); infinite when there is none.
double nextColumnLeftOf(const qrmpdf::Block& block, const qrmpdf::PageLayout& page)
{
    double left = std::numeric_limits<double>::infinity();
    for (const qrmpdf::Block& b : page.blocks)
        if (&b != &block && b.x0 >= block.x1 - kTolerance
            && std::min(b.y1, block.y1) - std::max(b.y0, block.y0) > kTolerance)
            left = std::min(left, b.x0);
    return left;
}

} // namespace

void orderTopDown(qrmpdf::PageLayout& page)
{
    std::stable_sort(page.blocks.begin(), page.blocks.end(), [](const qrmpdf::Block& a, const qrmpdf::Block& b) {
        return std::fabs(a.y0 - b.y0) > kTolerance ? a.y0 < b.y0 : a.x0 < b.x0;
    });
}

void attachDropCaps(qrmpdf::PageLayout& page)
{
    constexpr double kCapRatio = 1.8;
    const auto isCap = [](const qrmpdf::Line& l) {
        if (l.words.size() != 1)
            return false;
        const QString text = QString::fromStdString(l.words.front().word.text);
        return !text.isEmpty() && text.size() <= 2 && text.front().isUpper()
               && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
    };
    std::set<const qrmpdf::Line*> attached;
    for (const qrmpdf::Block& cb : page.blocks)
        for (const qrmpdf::Line& cap : cb.lines) {
            if (!isCap(cap))
                continue;
            // The first line beside the cap's top, right of it.
            qrmpdf::Line* best = nullptr;
            for (qrmpdf::Block& b : page.blocks)
                for (qrmpdf::Line& l : b.lines) {
                    const double size = std::max(l.fontSize, 1.0);
                    if (&l == &cap || l.words.empty() || cap.fontSize < kCapRatio * size || l.x0 < cap.x1 - 1.0
                        || l.x0 > cap.x1 + 2 * size || l.y0 < cap.y0 - size || l.y0 > cap.y0 + 1.5 * size)
                        continue;
                    if (!best || l.y0 < best->y0)
                        best = &l;
                }
            if (!best)
                continue;
            // The line keeps its place: the lines beside the cap start
            // where it starts, and none of them starts a paragraph.
            qrmpdf::Word& first = best->words.front().word;
            first.text = cap.words.front().word.text + first.text;
            attached.insert(&cap);
        }
    if (!attached.empty())
        filterLines(page, [&](const qrmpdf::Line& l) { return !attached.count(&l); });
}

void dropMarginNumbers(qrmpdf::PageLayout& page)
{
    double textLeft = std::numeric_limits<double>::infinity();
    for (const qrmpdf::Block& b : page.blocks)
        for (const qrmpdf::Line& l : b.lines)
            if (!isMarginNumber(l))
                textLeft = std::min(textLeft, l.x0);
    if (!std::isfinite(textLeft))
        return;
    filterLines(page, [&](const qrmpdf::Line& l) { return !isMarginNumber(l) || l.x1 > textLeft; });
}

void dropRepeatedHeadersAndFooters(std::vector<ArrangedPage>& pages)
{
    constexpr double kBand = 0.15; // share of the page height at top and bottom
    constexpr double kRow = 3.0;   // points: one height as pages repeat it
    const auto inBand = [&](const qrmpdf::Line& l, const ArrangedPage& p) {
        return p.height > 0 && (l.y1 <= kBand * p.height || l.y0 >= (1 - kBand) * p.height);
    };
    const auto rowOf = [&](const qrmpdf::Line& l) { return static_cast<long long>(std::floor(l.y0 / kRow)); };
    // Pages per text and height; a page counts once for each.
    std::map<std::pair<std::string, long long>, std::set<size_t>> seen;
    for (size_t i = 0; i < pages.size(); ++i)
        for (const qrmpdf::Block& b : pages[i].layout.blocks)
            for (const qrmpdf::Line& l : b.lines)
                if (inBand(l, pages[i]))
                    seen[{shapeOf(l), rowOf(l)}].insert(i);
    // A height near a row's edge may fall into the row beside it on
    // another page, so the rows either side count too.
    const auto repeated = [&](const qrmpdf::Line& l) {
        const std::string shape = shapeOf(l);
        size_t on = 0;
        for (long long r = rowOf(l) - 1; r <= rowOf(l) + 1; ++r)
            if (const auto it = seen.find({shape, r}); it != seen.end())
                on += it->second.size();
        return on >= 2 && 2 * on > pages.size();
    };
    for (ArrangedPage& p : pages)
        filterLines(p.layout, [&](const qrmpdf::Line& l) { return !inBand(l, p) || !repeated(l); });
}

void setAsideRunningFurniture(std::vector<ArrangedPage>& pages)
{
    constexpr double kBand = 0.15; // share of the page height at top and bottom
    constexpr double kRow = 3.0;   // points: one height as pages repeat it
    const auto rowOf = [&](double y) { return static_cast<long long>(std::floor(y / kRow)); };
    const auto inBand = [&](const qrmpdf::Line& l, const ArrangedPage& p) {
        return p.height > 0 && (l.y1 <= kBand * p.height || l.y0 >= (1 - kBand) * p.height);
    };
    // The pages each text of the bands stands on, by height (its top in
    // the top band, its distance from the foot in the bottom band, so
    // pages of other heights compare).
    const auto heightOf = [&](const qrmpdf::Line& l, const ArrangedPage& p) {
        return l.y1 <= kBand * p.height ? rowOf(l.y0) : -1 - rowOf(p.height - l.y1);
    };
    std::map<std::pair<std::string, long long>, std::set<size_t>> seen;
    for (size_t i = 0; i < pages.size(); ++i)
        for (const qrmpdf::Block& b : pages[i].layout.blocks)
            for (const qrmpdf::Line& l : b.lines)
                if (inBand(l, pages[i]))
                    seen[{shapeOf(l), heightOf(l, pages[i])}].insert(i);
    const auto repeated = [&](const qrmpdf::Line& l, const ArrangedPage& p) {
        const std::string shape = shapeOf(l);
        const long long h = heightOf(l, p);
        std::set<size_t> on;
        for (long long r = h - 1; r <= h + 1; ++r)
            if (const auto it = seen.find({shape, r}); it != seen.end())
                on.insert(it->second.begin(), it->second.end());
        return on.size() >= 2;
    };
    for (ArrangedPage& p : pages) {
        const std::vector<std::vector<const qrmpdf::Line*>> rows = rowsOf(p.layout);
        std::set<const qrmpdf::Line*> furniture;
        // The page's first (last) row may also be a running head that
        // stands on this page alone beside its page number (the head of
        // odd pages in a document of three).
        const auto take = [&](const std::vector<const qrmpdf::Line*>& row, bool edge) {
            const bool numbered =
                edge && row.size() > 1
                && std::any_of(row.begin(), row.end(), [](const qrmpdf::Line* l) { return isPageNumber(*l); });
            for (const qrmpdf::Line* l : row)
                if (!inBand(*l, p) || !(numbered || isPageNumber(*l) || repeated(*l, p)))
                    return false;
            furniture.insert(row.begin(), row.end());
            return true;
        };
        size_t top = 0;
        while (top < rows.size() && take(rows[top], top == 0))
            ++top;
        size_t bottom = rows.size();
        while (bottom > top && take(rows[bottom - 1], bottom == rows.size()))
            --bottom;
        // A page of nothing else keeps its text: it is no furniture there.
        if (furniture.empty() || bottom == top)
            continue;
        p.headSetAside = top > 0;
        p.footSetAside = bottom < rows.size();
        for (const auto& row : rows)
            for (const qrmpdf::Line* l : row)
                if (furniture.count(l))
                    p.furniture.push_back(*l);
        filterLines(p.layout, [&](const qrmpdf::Line& l) { return !furniture.count(&l); });
    }
}

double leftMarginOf(const qrmpdf::PageLayout& page)
{
    double left = std::numeric_limits<double>::infinity();
    for (const qrmpdf::Block& b : page.blocks)
        left = std::min(left, b.x0);
    return std::isfinite(left) ? left : 0;
}

double columnRightOf(const qrmpdf::Block& block, const ArrangedPage& page, bool singleColumn)
{
    double right = block.x1;
    const double fs = block.lines.empty() ? 0 : block.lines.front().fontSize;
    const double reach = std::max(2.0, 0.5 * fs);
    // Lines reaching into the next column (a heading across the page that
    // starts where the column starts) do not set the column's edge.
    const double nextColumn = nextColumnLeftOf(block, page.layout);
    const auto& starts = page.lineStarts;
    auto it = std::lower_bound(starts.begin(), starts.end(), std::make_pair(block.x0 - reach, -kLimit));
    for (; it != starts.end() && it->first <= block.x0 + reach; ++it)
        if (it->second < nextColumn)
            right = std::max(right, it->second);
    // Three lines of the block or more that end at that edge (justified
    // prose) show the column's width: one narrow column on a page whose
    // other columns stay empty keeps it.
    constexpr size_t kEdgeLines = 3;
    constexpr double kEdge = 1.0; // points: one right edge
    size_t atEdge = 0;
    for (const qrmpdf::Line& l : block.lines)
        if (std::fabs(l.x1 - right) <= kEdge)
            ++atEdge;
    if (singleColumn && page.width > 0 && page.textLeft < page.width / 2 && block.x0 <= page.textLeft + reach
        && !std::isfinite(nextColumn) && atEdge < kEdgeLines) {
        for (const auto& [left, edge] : page.documentColumns)
            if (std::fabs(left - block.x0) <= reach && block.x1 <= edge + reach)
                return std::max(right, edge);
        right = std::max(right, page.width - page.textLeft);
    }
    return right;
}

void noteDocumentColumns(std::vector<ArrangedPage>& pages)
{
    constexpr size_t kMinLines = 3;
    constexpr size_t kMaxColumns = 16; // edges kept; a scattered page adds no more
    std::vector<std::pair<double, double>> found;
    for (const ArrangedPage& page : pages) {
        if (!page.layout.columns)
            continue;
        for (const qrmpdf::Block& b : page.layout.blocks) {
            if (b.lines.size() < kMinLines)
                continue;
            const double right = columnRightOf(b, page, false);
            const auto same = std::find_if(found.begin(), found.end(),
                                           [&](const auto& c) { return std::fabs(c.first - b.x0) <= 1.0; });
            if (same == found.end()) {
                if (found.size() < kMaxColumns)
                    found.emplace_back(b.x0, right);
            } else {
                same->second = std::min(same->second, right);
            }
        }
    }
    for (ArrangedPage& page : pages)
        page.documentColumns = found;
}

void measurePage(ArrangedPage& page)
{
    std::vector<double> starts;
    page.lineStarts.clear();
    for (const qrmpdf::Block& b : page.layout.blocks)
        for (const qrmpdf::Line& l : b.lines) {
            starts.push_back(l.x0);
            page.lineStarts.emplace_back(l.x0, l.x1);
        }
    std::sort(page.lineStarts.begin(), page.lineStarts.end());
    // Many lines start and end alike (a justified column): one of each
    // is enough.
    page.lineStarts.erase(std::unique(page.lineStarts.begin(), page.lineStarts.end()), page.lineStarts.end());
    page.textLeft = starts.empty() ? 0 : mostCommon(std::move(starts), 1.0);
}

std::vector<size_t> paragraphStarts(const qrmpdf::Block& block, double columnRight)
{
    const std::vector<qrmpdf::Line>& lines = block.lines;
    std::vector<size_t> starts;
    if (lines.empty())
        return starts;
    starts.push_back(0);
    // For each size of the block's text (footnotes set tight under a
    // column at one and a half spacing have theirs): its line pitch, the
    // most common step between lines of that size, and its blank between
    // lines, the most common gap (double spacing): an empty line must be
    // wider than that.
    struct Spacing
    {
        double size = 0;
        std::vector<double> steps, gaps;
        double pitch = std::numeric_limits<double>::infinity();
        double leading = 0;
    };
    std::vector<Spacing> spacings; // a few sizes at most
    const auto spacingOf = [&](double size) -> Spacing& {
        for (Spacing& sp : spacings)
            if (sizeRatio(sp.size, size) <= 1.15)
                return sp;
        spacings.push_back(Spacing{size, {}, {}});
        return spacings.back();
    };
    for (size_t i = 1; i < lines.size(); ++i) {
        if (sizeRatio(lines[i].fontSize, lines[i - 1].fontSize) > 1.15)
            continue;
        Spacing& sp = spacingOf(lines[i].fontSize);
        const double step = baselineOf(lines[i]) - baselineOf(lines[i - 1]);
        if (step > kTolerance) {
            sp.steps.push_back(step);
            sp.gaps.push_back(lines[i].y0 - lines[i - 1].y1);
        }
    }
    // The most common of the values (within a tenth of the size), the
    // smallest of those equally common: the block's prose, not a few
    // rows of a table set tighter within it.
    const auto commonest = [](std::vector<double> values, double within) {
        std::sort(values.begin(), values.end());
        size_t best = 0;
        size_t bestCount = 0;
        for (size_t i = 0, j = 0; i < values.size(); ++i) {
            while (j < values.size() && values[j] <= values[i] + within)
                ++j;
            if (j - i > bestCount) {
                bestCount = j - i;
                best = i;
            }
        }
        return values[best];
    };
    for (Spacing& sp : spacings) {
        if (sp.steps.empty())
            continue;
        const double within = 0.1 * std::max(sp.size, 1.0);
        sp.pitch = commonest(sp.steps, within);
        if (sp.gaps.size() >= 2)
            sp.leading = commonest(sp.gaps, within);
    }
    const double common = commonLeftOf(lines, 1.0);
    for (size_t i = 1; i < lines.size(); ++i) {
        const qrmpdf::Line& above = lines[i - 1];
        const qrmpdf::Line& line = lines[i];
        const double size = std::max({above.fontSize, line.fontSize, 1.0});
        const double step = baselineOf(line) - baselineOf(above);
        const Spacing& sp = spacingOf(line.fontSize);
        const double pitch = sp.pitch;
        const double blank = sp.leading > 0.3 * size ? sp.leading + 0.6 * size : 0.6 * size;
        const double indent = 0.4 * size;
        const qrmpdf::Word& first = line.words.front().word;
        const double room = columnRight - above.x1;
        const double fits = (first.x1 - first.x0) + 0.3 * size + 0.2 * size;
        const bool start = sizeRatio(above.fontSize, line.fontSize) > 1.15 // the size changes
                           || line.y0 - above.y1 > blank                   // an empty line between
                           || (std::isfinite(pitch) && step > pitch + 0.3 * size)
                           || (line.x0 > above.x0 + indent && above.x0 >= common - indent
                               && !underItemText(above, line, indent))                   // indented
                           || (line.x0 < common - indent && line.x0 < above.x0 - indent) // outdented
                           || isListMark(first.text) || room > fits // the first word would have fitted above
                           || (endsSentence(above) && room > 0.25 * (columnRight - std::min(common, above.x0)));
        if (start)
            starts.push_back(i);
    }
    return starts;
}

bool continuesParagraph(const qrmpdf::Line& above, double columnRight, const qrmpdf::Block& next)
{
    if (next.lines.empty() || above.words.empty())
        return false;
    const qrmpdf::Line& line = next.lines.front();
    const double size = std::max({above.fontSize, line.fontSize, 1.0});
    const double indent = 0.4 * size;
    const qrmpdf::Word& first = line.words.front().word;
    if (sizeRatio(above.fontSize, line.fontSize) > 1.15 || isListMark(first.text))
        return false;
    if (next.lines.size() >= 2) {
        const double common = commonLeftOf(next.lines, 1.0);
        if (std::fabs(line.x0 - common) > indent)
            return false; // a first line indented or hanging: a paragraph of its own
    }
    // A column of prose: short lines side by side (labels, cells) keep
    // apart.
    constexpr double kMinColumn = 8; // sizes: four columns on a page
    if (columnRight - above.x0 < kMinColumn * size)
        return false;
    // The rule within a block: the first word would have fitted after the
    // line above, so that line ended its paragraph.
    const double fits = (first.x1 - first.x0) + 0.3 * size + 0.2 * size;
    return columnRight - above.x1 <= fits;
}

bool startsAtAColumnEdge(const qrmpdf::Line& line, const ArrangedPage& page)
{
    constexpr double kReach = 1.0; // points
    const auto& starts = page.lineStarts;
    for (auto it = std::lower_bound(starts.begin(), starts.end(), std::make_pair(line.x0 - kReach, -kLimit));
         it != starts.end() && it->first <= line.x0 + kReach; ++it)
        if (std::fabs(it->first - line.x0) > kTolerance || std::fabs(it->second - line.x1) > kTolerance)
            return true;
    return false;
}

std::vector<Furniture> pageFurniture(const ArrangedPage& page)
{
    std::vector<Furniture> kind = qrmpdf::furnitureOf(page.layout.blocks, page.height);
    for (Furniture& k : kind)
        if ((k == Furniture::Header && page.headSetAside) || (k == Furniture::Footer && page.footSetAside))
            k = Furniture::None;
    return kind;
}

bool endsColumn(size_t k, const qrmpdf::PageLayout& page, const std::vector<Furniture>& furniture)
{
    if (k >= page.blocks.size() || page.blocks[k].lines.empty())
        return false;
    const qrmpdf::Line& last = page.blocks[k].lines.back();
    for (size_t i = 0; i < page.blocks.size(); ++i) {
        if (i == k || (i < furniture.size() && furniture[i] == Furniture::Footer))
            continue;
        for (const qrmpdf::Line& l : page.blocks[i].lines)
            if (l.y0 > last.y1 - kTolerance && std::min(l.x1, last.x1) - std::max(l.x0, last.x0) > 0
                && !smallerPrint(l, last))
                return false;
    }
    return true;
}

bool smallPrintUnder(const qrmpdf::Block& block, const qrmpdf::Block& above)
{
    // Under a column's text: a heading over smaller text is no column.
    if (block.lines.empty() || above.lines.size() < 2 || block.y0 < above.lines.back().y1 - kTolerance
        || std::min(block.x1, above.x1) - std::max(block.x0, above.x0) <= 0)
        return false;
    return std::all_of(block.lines.begin(), block.lines.end(),
                       [&](const qrmpdf::Line& l) { return smallerPrint(l, above.lines.back()); });
}

bool headsColumnBeside(size_t k, const qrmpdf::Block& tail, const qrmpdf::PageLayout& page)
{
    if (k >= page.blocks.size() || page.blocks[k].lines.empty())
        return false;
    const qrmpdf::Block& block = page.blocks[k];
    const qrmpdf::Line& first = block.lines.front();
    for (size_t i = 0; i < page.blocks.size(); ++i) {
        if (i == k)
            continue;
        for (const qrmpdf::Line& l : page.blocks[i].lines)
            if (l.y1 < first.y0 + kTolerance && std::min(l.x1, block.x1) - std::max(l.x0, block.x0) > 0
                && std::min(l.x1, tail.x1) - std::max(l.x0, tail.x0) <= 0)
                return false;
    }
    return true;
}

LineJoin lineJoinOf(const std::string& lastWord, const std::string& nextWord)
{
    const QString last = QString::fromUtf8(lastWord.data(), static_cast<qsizetype>(lastWord.size()));
    const QString next = QString::fromUtf8(nextWord.data(), static_cast<qsizetype>(nextWord.size()));
    if (last.size() < 2 || next.isEmpty() || !last.at(last.size() - 2).isLetter() || !next.front().isLetter())
        return LineJoin::Blank;
    const char16_t mark = last.back().unicode();
    if (mark == 0x00AD) // a soft hyphen: shown only where the word broke
        return LineJoin::DropHyphen;
    if (mark != u'-' && mark != 0x2010)
        return LineJoin::Blank;
    // A word goes on in lower case; a capital after the hyphen starts a
    // word of its own (a compound such as a double name).
    return next.front().isLower() ? LineJoin::DropHyphen : LineJoin::KeepHyphen;
}

std::vector<std::vector<const qrmpdf::Line*>> rowsOf(const qrmpdf::PageLayout& page)
{
    std::vector<const qrmpdf::Line*> lines;
    for (const qrmpdf::Block& b : page.blocks)
        for (const qrmpdf::Line& l : b.lines)
            lines.push_back(&l);
    std::stable_sort(lines.begin(), lines.end(), [](const qrmpdf::Line* a, const qrmpdf::Line* b) {
        return baselineOf(*a) != baselineOf(*b) ? baselineOf(*a) < baselineOf(*b) : a->x0 < b->x0;
    });
    std::vector<std::vector<const qrmpdf::Line*>> rows;
    double top = 0;
    double bottom = 0;
    for (const qrmpdf::Line* l : lines) {
        if (!rows.empty()) {
            const double shared = std::min(bottom, l->y1) - std::max(top, l->y0);
            if (shared > 0.5 * std::min(bottom - top, l->y1 - l->y0)) {
                rows.back().push_back(l);
                top = std::min(top, l->y0);
                bottom = std::max(bottom, l->y1);
                continue;
            }
        }
        rows.push_back({l});
        top = l->y0;
        bottom = l->y1;
    }
    for (auto& row : rows)
        std::stable_sort(row.begin(), row.end(),
                         [](const qrmpdf::Line* a, const qrmpdf::Line* b) { return a->x0 < b->x0; });
    return rows;
}

} // namespace platform::pdfrtf
