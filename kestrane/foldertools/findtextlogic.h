// The find-text window's rules that need no widget: the visible form of a
// line, the lines shown around a hit, row heights, the recent lists and
// their settings sections, the settings' reading rules, and the layout of
// the window's grid area with its two dividers. All sizes are twips.
#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

#include <optional>

namespace findtext {

// A line as a quoted expression: printable runs in quotes (a quote
// doubled), control characters by name or code, joined by " & ".
QString StringToCode(const QString& source);

// The lines of a file around hit line L: lines L - 99 to L + 99 as the
// line reader numbers them, each in its visible form. A line ends at CR,
// CR LF or LF, as the find-in-files control counts them, so the hits of
// files with LF line ends (the rule here) land on their lines.
struct HitViewLines
{
    QStringList rows;
    int markedRow = 3; // the row of line L; 3 when no line carries L
    int topRow = 0;    // first visible row: three lines above the hit
};
// False when the file cannot be opened or read, or is no regular file.
bool ReadHitViewLines(const QString& fileName, int lineNumber, HitViewLines* out);

// Text lines a cell needs: w the text's width, c the column's width.
int RowTextLines(double textWidth, double columnWidth);

// Recent lists: oldest first, one entry per text without regard to case,
// the later spelling kept.
void AddUniqueItemToCollection(QStringList& list, const QString& value);
// Newest under <id>20, next older under <id>19 ... down to 1.
bool WriteCollectionToIniFile(const QString& iniFile, const QString& identifier, const QStringList& list);
// Keys <id>1 to <id>20 in order; the marker "+-!#" means no entry.
void ReadIniFileIntoCollection(const QString& iniFile, const QString& identifier, QStringList& list);
inline constexpr int kRecentKeys = 20;
inline const QString kNoEntry = QStringLiteral("+-!#");

// Reading rules of the window's own keys (exact, case-sensitive).
inline bool ReadUnlessFalse(const QString& text)
{
    return text != QLatin1String("FALSE");
}
inline bool ReadOnlyTrue(const QString& text)
{
    return text == QLatin1String("TRUE");
}
// A number text rounded to the nearest whole number, halves to even;
// def when the text is no number in either decimal notation.
int WholeNumberHalfEven(const QString& text, int def);
// A divider ratio: the marker "12345" and texts that are no number give def.
double RatioFromText(const QString& text, double def);
inline const QString kRatioUnset = QStringLiteral("12345");

// The layout of the window in twips.
struct LayoutInput
{
    int scaleWidth = 0;     // W
    int scaleHeight = 0;    // SH
    int statusHeight = 0;   // sbStatus
    int tbMainHeight = 0;   // first toolbar row
    int tbMain2Height = 0;  // second toolbar row
    int dividerHeight = 72; // both dividers
    int regularButtonWidth = 312;
    int folderButtonWidth = 312;
    int searchForLeft = 2685;
    int directoryLeft = 5280;
    double primaryRatio = 1;
    double secondaryRatio = 0.5;
};
struct LayoutResult
{
    // A step whose height comes out negative gives no rectangle: that
    // control keeps its place.
    std::optional<QRect> tabStrip;
    std::optional<QRect> page; // each of the three pages
    QRect tbMain, tbMain2;
    int regularButtonLeft = 0, searchForWidth = 0;
    int folderButtonLeft = 0, directoryWidth = 0;
    int areaTop = 0, areaHeight = 0; // T and H, in the page's coordinates
    std::optional<QRect> dividerPrimary, dividerSecondary;
    std::optional<QRect> hitView, hitList, errorList;
    int hitViewColumn0 = 0; // the hit view's first column; the second is 260
};
LayoutResult ComputeLayout(const LayoutInput& in);
inline constexpr int kPageTabRow = 350;
inline constexpr int kHitViewFillerColumn = 260;

// Dropping a divider on a grid.
enum class DropTarget { HitView, HitList, ErrorList };
enum class Divider { Primary, Secondary };
struct DropInput
{
    DropTarget target = DropTarget::HitList;
    Divider divider = Divider::Primary;
    double y = 0;           // drop point from the grid's top
    int measuredHeight = 0; // H': the area measured 300 twips short
    double primaryRatio = 1;
    double secondaryRatio = 0.5;
    int hitViewHeight = 0;
    int dividerSecondaryHeight = 72;
    int dividerPrimaryHeight = 72;
};
struct DropResult
{
    bool layout = false; // the window lays itself out again
    double primaryRatio = 1;
    double secondaryRatio = 0.5;
};
DropResult ApplyDividerDrop(const DropInput& in);
// H' of the drop handlers.
int MeasuredDropHeight(int scaleHeight, int statusHeight, int tbMainHeight, int tbMain2Height);

} // namespace findtext
