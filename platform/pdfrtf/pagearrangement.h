// What the PDF-to-RTF converter does with a page's laid-out lines before it
// writes them: the reading order the document layout asks for, headers and
// footers repeated from page to page, the line numbers of pleading paper,
// the lines that share a row, and the paragraphs of a block. Pure geometry
// over the PDF library's page layout, so each rule can be tested on lines
// placed by hand.
#pragma once

#include "platform/qrmpdf/pdflayout.h"

#include <utility>
#include <vector>

namespace platform::pdfrtf {

// One page as the converter keeps it between reading and writing.
struct ArrangedPage
{
    qrmpdf::PageLayout layout;
    double width = 0;
    double height = 0;
    // Set by measurePage:
    double textLeft = 0;                               // where most lines start
    std::vector<std::pair<double, double>> lineStarts; // left and right edges of the lines, sorted
    // Set by setAsideRunningFurniture: the page's running heads, footers
    // and page numbers, top to bottom, taken out of its blocks.
    std::vector<qrmpdf::Line> furniture;
    bool headSetAside = false; // some of it stood at the top of the page
    bool footSetAside = false; // some at the foot
    // Set by noteDocumentColumns: the left and right edges of the columns
    // that the document's pages in columns show.
    std::vector<std::pair<double, double>> documentColumns;
};

// Sets the page's textLeft and lineStarts.
void measurePage(ArrangedPage& page);

// Notes in every page the columns (left and right edge) that the
// document's pages in columns show, each edge from blocks of three lines
// or more, so that the last page's one ragged column keeps its width.
// After measurePage.
void noteDocumentColumns(std::vector<ArrangedPage>& pages);

// Blocks top to bottom, whatever columns the page shows (a single-column
// document: text side by side belongs to one line of reading).
void orderTopDown(qrmpdf::PageLayout& page);

// Joins each drop cap to the word it opens: a line of one or two letters,
// at least 1.8 times the size of the text, whose right edge stands just
// left of the first line beside its top (the letters go before that
// line's first word).
void attachDropCaps(qrmpdf::PageLayout& page);

// Drops the numbers pleading paper prints down its left margin: lines of
// one to two digits standing left of all the other text of the page.
void dropMarginNumbers(qrmpdf::PageLayout& page);

// Drops the lines near the top or bottom of the page whose text (digits
// aside, so page numbers count) stands at the same height on more than
// half of the pages, and on two at least.
void dropRepeatedHeadersAndFooters(std::vector<ArrangedPage>& pages);

// Takes the running heads, footers and page numbers out of the blocks
// of the pages into each page's furniture, so that they never stand between
// the parts of a paragraph that crosses a column or a page. Read from the
// top (bottom) edge of the page down (up), within its top (bottom) 15 %,
// each row whose lines all are furniture is taken until a row that holds
// other text: a line whose text (digits made alike) stands at about the
// same height on two pages at least, or a page number standing alone
// (digits or a small roman numeral, perhaps between dashes); and the
// lines of the page's first (last) row beside such a page number.
void setAsideRunningFurniture(std::vector<ArrangedPage>& pages);

// The right edge of the column a block stands in: the farthest right edge
// of the page's lines that start where the block starts and end before
// the next column (a block to its right at the same height); on a page
// read as one column, a block at the left margin with nothing beside it
// reaches at least as far right as that margin (textLeft) is from the
// left edge of the page, unless it stands where a column of another page
// stood and ends within it (the short last column of a document).
double columnRightOf(const qrmpdf::Block& block, const ArrangedPage& page, bool singleColumn);

// The first line of each paragraph of a block (indices into its lines;
// the first is always 0). A paragraph starts where the font size changes,
// where the gap above exceeds the block's line pitch, where the first line
// is indented (or outdented) from the block's common left edge (a line
// under the text of a list item above goes on with it), where a
// list mark opens the line, or where the line above ended short of the
// column's right edge: the first word would have fitted there, or the line
// ended a sentence well short of it.
std::vector<size_t> paragraphStarts(const qrmpdf::Block& block, double columnRight);

// Whether the first line of next goes on with the paragraph whose last
// line is above, ended by the foot of a column or a page: the same size,
// no list mark, not indented from next's common left edge, and above
// reached the right edge (columnRight) of a column of prose (eight sizes
// wide at least) so that next's first word would not have fitted after
// it.
bool continuesParagraph(const qrmpdf::Line& above, double columnRight, const qrmpdf::Block& next);

// True when some other line of the page starts where line starts (within
// a point): the left edge of a column, where a centred heading does not
// start.
bool startsAtAColumnEdge(const qrmpdf::Line& line, const ArrangedPage& page);

// For each block of the page, its furniture as the layout finds it; none
// at the top (foot) of a page whose running head (footer) was set aside.
using Furniture = qrmpdf::Furniture;
std::vector<Furniture> pageFurniture(const ArrangedPage& page);

// True when block k's last line stands at the foot of its column: no
// line of another block below it overlaps it horizontally, a footer and
// smaller print (footnotes) aside.
bool endsColumn(size_t k, const qrmpdf::PageLayout& page, const std::vector<Furniture>& furniture);

// True when block, all of it in smaller print than the last line of
// above (a block of two lines or more), stands under that line and
// overlaps it horizontally: a footnote or a notice under the column, not
// the text under a heading.
bool smallPrintUnder(const qrmpdf::Block& block, const qrmpdf::Block& above);

// True when block k stands at the head of its column beside the block
// tail: no line of the page above it overlaps it horizontally, but lines
// that reach over tail's column too (a title or heading across both).
bool headsColumnBeside(size_t k, const qrmpdf::Block& tail, const qrmpdf::PageLayout& page);

// How two lines of a paragraph meet when they are joined, given the last
// word of the upper line and the first word of the lower one.
enum class LineJoin {
    Blank,      // a blank between them
    DropHyphen, // a word broken at a hyphen: "in-" "corporates" is "incorporates"
    KeepHyphen, // a hyphen between two words: "Anglo-" "Saxon" is "Anglo-Saxon"
};
LineJoin lineJoinOf(const std::string& lastWord, const std::string& nextWord);

// The lines of a page grouped into rows of one height, top to bottom, each
// left to right.
std::vector<std::vector<const qrmpdf::Line*>> rowsOf(const qrmpdf::PageLayout& page);

// The leftmost start of the page's lines (0 for an empty page).
double leftMarginOf(const qrmpdf::PageLayout& page);

} // namespace platform::pdfrtf
