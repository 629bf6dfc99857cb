// Page layout of extracted PDF text: words with their boxes and fonts are
// freed of overprinted duplicates, gathered into lines (with superscripts
// and subscripts attached), lines into blocks, blocks into flows (columns),
// and the blocks put in reading order. Pure geometry: no poppler here, so
// the rules can be tested on words made by hand.
//
// Coordinates are points with y growing downwards (top of the page 0).
#pragma once

#include <string>
#include <vector>

#if defined(QRMPDF_BUILDING)
#define QRMPDF_CXX_EXPORT __attribute__((visibility("default")))
#else
#define QRMPDF_CXX_EXPORT
#endif

namespace qrmpdf {

// The layout values. Unless said otherwise each is a multiple of the font
// size of the text concerned.
struct LayoutSettings
{
    double wordMinSpaceWidth = 0.15;    // a gap this wide writes a blank
    double wordMaxSpaceWidth = 2.0;     // a wider gap splits the line (columns)
    double wordDefMinSpaceWidth = 0.09; // the blank's threshold is kept within
    double wordDefMaxSpaceWidth = 1.5;  //   these two
    double dupMaxDeltaX = 0.0;          // an equal word this close is an overprint
    double dupMaxDeltaY = 0.4;
    double lineOverlapSlack = 0.3;        // how far a word may stand out of its line
    double lineMaxBaselineDelta = 0.1;    // baselines of one line
    double lineMaxFontSizeRatio = 1.4;    // sizes of one line
    double lineMinDeltaX = -0.5;          // a word overlapping more starts a new line
    double lineMinSubscriptOverlap = 0.3; // share of a script's height inside its line
    double lineMinSuperscriptOverlap = 0.3;
    double lineMinSuperscriptFontSizeRatio = 0.4;
    double lineMaxSuperscriptFontSizeRatio = 1.01;
    double lineMinSubscriptFontSizeRatio = 0.4;
    double lineMaxSubscriptFontSizeRatio = 1.01;
    double lineMaxSubscriptDeltaX = 0.2; // a script this close joins without a blank
    double lineMaxSuperscriptDeltaX = 0.2;
    double blkMaxSpacing = 2.0;       // vertical gap between lines of one block
    double blkMaxFontSizeRatio = 1.3; // sizes of one block
    double blkOverlapSlack = 0.5;     // horizontal slack for lines of one block
    double flowMaxDeltaY = 1.0;       // gap between blocks of one flow, as a share of the page height
};

// One word as the PDF draws it.
struct Word
{
    std::string text; // UTF-8
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double fontSize = 0;
    std::string fontName;
    // Where poppler's word list gives it: the word's place in the list,
    // and whether poppler's text output writes a blank between it and
    // the next word of the list (pdftotext's word spaces).
    int listIndex = -1;
    bool spaceAfter = false;
};

enum class Script { Normal, Superscript, Subscript };

struct LaidWord
{
    Word word;
    Script script = Script::Normal;
    bool blankBefore = false;
};

struct Line
{
    std::vector<LaidWord> words; // left to right
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    double fontSize = 0; // largest size of its normal words
};

struct Block
{
    std::vector<Line> lines; // top to bottom
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

struct PageLayout
{
    std::vector<Block> blocks; // in reading order
    bool columns = false;      // a gutter runs down the page: its text stands in columns
};

QRMPDF_CXX_EXPORT PageLayout layoutPage(std::vector<Word> words, double pageHeight, const LayoutSettings& settings);

// Page furniture, for each block: a block of one or two lines in the top
// (bottom) 15 % of the page with all the other text below (above) it is a
// header (footer). A header is read first and a footer last, whatever
// columns stand between.
enum class Furniture { None, Header, Footer };
QRMPDF_CXX_EXPORT std::vector<Furniture> furnitureOf(const std::vector<Block>& blocks, double pageHeight);

// The line as text: its words with the blanks the layout decided.
QRMPDF_CXX_EXPORT std::string lineText(const Line& line);

} // namespace qrmpdf
