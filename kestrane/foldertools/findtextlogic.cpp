/*
 * Turns control characters into readable text, loads the lines around a search hit, keeps
 * recent-entry lists in an ini file, and computes pane positions for a window with two draggable
 * dividers. The functions hold no state between calls: results come back as values or through the
 * caller's arguments. ReadHitViewLines passes each kept line through StringToCode.
 * ApplyDividerDrop converts a drop position into the two ratios from which ComputeLayout places
 * the dividers, so both must agree on what each ratio is a fraction of.
 */
#include "kestrane/foldertools/findtextlogic.h"

#include "kestrane/common/modutilitystring.h"
#include "platform/core/ini.h"
#include "platform/core/textfile.h"

#include <QFile>
#include <QLocale>

#include <cmath>
#include <limits>

namespace findtext {

// Builds a Basic-like expression: runs of characters from code 32 up go between quotes, and lower
// codes become tokens outside them. A quote inside a run is doubled, so a"b becomes "a""b". Code 1
// followed by A gives Chr$(1) & "A".
QString StringToCode(const QString& source)
{
    QString out;
    bool open = false;
    for (const QChar ch : source) {
        const ushort code = ch.unicode();
        if (code >= 32) {
            if (!open) {
                out += QLatin1Char('"');
                open = true;
            }
            out += ch;
            if (code == '"')
                out += QLatin1Char('"');
            continue;
        }
        if (open) {
            out += QStringLiteral("\" & ");
            open = false;
        }
        switch (code) {
        case 0: out += QStringLiteral("vbNullChar & "); break;
        case 9: out += QStringLiteral("  "); break;
        case 10: out += QStringLiteral("<LF> & "); break;
        case 13: out += QStringLiteral("<CR>& "); break;
        default: out += QStringLiteral("Chr$(%1) & ").arg(code); break;
        }
    }
    // An open run needs its closing quote; otherwise the text may end in a joining " & " with
    // nothing after it, which is cut off.
    if (open)
        out += QLatin1Char('"');
    else if (out.endsWith(QLatin1String(" & ")))
        out.chop(3);
    out.replace(QStringLiteral("vbCr & vbLf"), QStringLiteral("vbCrLf"));
    if (out.isEmpty())
        out = QStringLiteral("\"\"");
    return out;
}

bool ReadHitViewLines(const QString& fileName, int lineNumber, HitViewLines* out)
{
    *out = HitViewLines();
    // Only a regular file: a pipe would keep the window waiting for a
    // writer and a device could be read without end. The file may have
    // been replaced by one since the search.
    QFile file;
    if (!platform::textfile::openRegularFile(fileName, file))
        return false;
    // Read in blocks: the file is read to its end, however long, but only
    // the lines of the window are kept. Lines are numbered as Seekloom
    // numbers its hits: a line ends at CR or LF, and a CR or LF that begins
    // a line is dropped (so CR LF is one line end, and an empty line ended
    // by a single LF is taken into the next one). Seekloom's last line is
    // empty when the file ends in a line end: it is shown only as a hit's.
    QByteArray line;
    // Counts finished lines, so the line being read is number n + 1.
    qint64 n = 0;
    // Tracked apart from the buffer because bytes of lines outside the window are not stored, yet
    // such a line must still be counted at end of file.
    bool lineHasText = false;
    auto finishLine = [&] {
        ++n;
        if (n > qint64(lineNumber) - 100 && n < qint64(lineNumber) + 100) {
            // Decoding waits for the whole line, so a multi-byte character split between two read
            // blocks stays intact.
            out->rows << StringToCode(QString::fromUtf8(line));
            if (n == lineNumber)
                out->markedRow = int(out->rows.size()) - 1;
        }
        line.clear();
        lineHasText = false;
    };
    bool atLineStart = true;
    char buffer[65536];
    for (;;) {
        const qint64 got = file.read(buffer, sizeof buffer);
        // A read error can come after rows were stored, so on false the contents of *out may be
        // partial.
        if (got < 0)
            return false;
        if (got == 0)
            break;
        for (qint64 i = 0; i < got; ++i) {
            const char c = buffer[i];
            const bool lineEnd = c == '\r' || c == '\n';
            if (atLineStart) {
                atLineStart = false;
                if (lineEnd)
                    continue; // the line's first byte, dropped
            }
            if (lineEnd) {
                finishLine();
                atLineStart = true;
                continue;
            }
            lineHasText = true;
            if (n + 1 > qint64(lineNumber) - 100 && n + 1 < qint64(lineNumber) + 100)
                line.append(c);
        }
    }
    if (lineHasText || n + 1 == lineNumber)
        finishLine();
    // Leaves three rows of context above the hit: marked row 10 gives top row 7, while row 2 gives
    // 0.
    out->topRow = out->markedRow >= 3 ? out->markedRow - 3 : 0;
    return true;
}

// Rounds up, so a partly filled last line counts in full: width 250 in a column of 100 gives 3. A
// column without width gives 1 and avoids the division.
int RowTextLines(double textWidth, double columnWidth)
{
    if (columnWidth <= 0)
        return 1;
    return int(std::ceil(textWidth / columnWidth));
}

// Keeps the list ordered from oldest to newest. A value already present in any letter case is
// removed and appended again, so it moves to the end with its new spelling.
void AddUniqueItemToCollection(QStringList& list, const QString& value)
{
    if (value.isEmpty())
        return;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).compare(value, Qt::CaseInsensitive) == 0) {
            list.removeAt(i);
            break;
        }
    }
    list.append(value);
}

// Numbers entries downward from kRecentKeys, starting with the newest, so when the list is too
// long the oldest are left out. An empty list writes nothing and counts as success.
bool WriteCollectionToIniFile(const QString& iniFile, const QString& identifier, const QStringList& list)
{
    QList<QPair<QString, QString>> values;
    int key = kRecentKeys;
    for (qsizetype i = list.size() - 1; i >= 0 && key >= 1; --i, --key)
        values.append({identifier + QString::number(key), list.at(i)});
    if (values.isEmpty())
        return true;
    return platform::ini::writeStrings(iniFile, identifier, values);
}

void ReadIniFileIntoCollection(const QString& iniFile, const QString& identifier, QStringList& list)
{
    // Ascending keys match the order of writing: the newest entry has the highest key and is
    // appended last. The list is not cleared first, so entries read here are merged into what it
    // holds.
    for (int key = 1; key <= kRecentKeys; ++key) {
        const QString value =
            TrimAtNull(platform::ini::readString(iniFile, identifier, identifier + QString::number(key), kNoEntry));
        if (value != kNoEntry)
            AddUniqueItemToCollection(list, value);
    }
}

int WholeNumberHalfEven(const QString& text, int def)
{
    // NaN as the fallback makes unparsable text distinguishable from every real number, including
    // def.
    const double value = StringToDouble(text, std::numeric_limits<double>::quiet_NaN());
    if (!std::isfinite(value))
        return def;
    const double r = std::nearbyint(value); // the default rounding mode: halves to even
    // Checked before the cast, since converting a double outside the int range is undefined.
    // Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
    if (r < double(std::numeric_limits<int>::min()) || r > double(std::numeric_limits<int>::max()))
        return def;
    return int(r);
}

double RatioFromText(const QString& text, double def)
{
    if (text == kRatioUnset)
        return def;
    const double value = StringToDouble(text, def);
    return std::isfinite(value) ? value : def;
}

namespace {

// Zero sizes still give a rectangle; only a negative width or height yields no value, as when the
// window is too small for a pane.
std::optional<QRect> rectIfValid(int left, int top, int width, int height)
{
    if (width < 0 || height < 0)
        return std::nullopt;
    return QRect(left, top, width, height);
}

} // namespace

LayoutResult ComputeLayout(const LayoutInput& in)
{
    LayoutResult r;
    const int w = in.scaleWidth;
    const int a = std::max(0, in.scaleHeight - in.statusHeight);
    r.tabStrip = rectIfValid(0, 0, w, a);
    r.page = rectIfValid(0, kPageTabRow, w, a - kPageTabRow);
    r.tbMain = QRect(10, 0, w - 20, in.tbMainHeight);
    r.tbMain2 = QRect(10, in.tbMainHeight, w - 20, in.tbMain2Height);
    const int frameWidth = w - 20;
    // The button's right edge stays 50 short of the frame width, and the field beside it fills the
    // space from its own left edge up to the button. The folder row below works the same way.
    r.regularButtonLeft = frameWidth - in.regularButtonWidth - 50;
    r.searchForWidth = r.regularButtonLeft - in.searchForLeft;
    r.folderButtonLeft = frameWidth - in.folderButtonWidth - 50;
    r.directoryWidth = r.folderButtonLeft - in.directoryLeft;

    r.areaTop = in.tbMainHeight + in.tbMain2Height;
    r.areaHeight = in.scaleHeight - in.statusHeight - in.tbMainHeight - in.tbMain2Height - kPageTabRow;
    const int t = r.areaTop;
    const int h = r.areaHeight;
    // The primary ratio is a share of the whole area, the secondary one a share of the part above
    // the primary divider. With t 100, h 1000, ratios 0.6 and 0.5 and divider height 5, p is 600
    // and s is 300: the hit view starts at 100, the hit list at 405 with height 295, and the error
    // list at 705 with height 395.
    const int p = int(std::lround(h * in.primaryRatio));
    const int s = int(std::lround(p * in.secondaryRatio));
    r.dividerPrimary = rectIfValid(0, t + p, w, in.dividerHeight);
    r.dividerSecondary = rectIfValid(0, t + s, w, in.dividerHeight);
    r.hitView = rectIfValid(0, t, w, s);
    r.hitViewColumn0 = std::max(0, w - kHitViewFillerColumn);
    r.hitList = rectIfValid(0, t + s + in.dividerHeight, w, (t + p) - (t + s) - in.dividerHeight);
    r.errorList = rectIfValid(0, t + p + in.dividerHeight, w, h - p - in.dividerHeight);
    return r;
}

// Takes off a fixed 300 where ComputeLayout takes off kPageTabRow, so the two heights match only
// while that constant is 300.
int MeasuredDropHeight(int scaleHeight, int statusHeight, int tbMainHeight, int tbMain2Height)
{
    return scaleHeight - statusHeight - tbMainHeight - tbMain2Height - 300;
}

// Treats in.y as measured from the top of the pane dropped on, and adds the heights above that
// pane before dividing. Combinations of pane and divider that are not handled return the old
// ratios with layout not set here. Results are not limited to the range 0 to 1.
DropResult ApplyDividerDrop(const DropInput& in)
{
    DropResult r;
    r.primaryRatio = in.primaryRatio;
    r.secondaryRatio = in.secondaryRatio;
    const double hp = double(in.measuredHeight);
    const double above = hp * in.primaryRatio;
    switch (in.target) {
    case DropTarget::HitView:
        if (in.divider != Divider::Secondary)
            return r;
        r.layout = true;
        // A zero height would make the division meaningless, so the old ratio stays. With height
        // 1000 and primary ratio 0.6, above is 600, and a drop at y 150 gives 0.25.
        if (above != 0)
            r.secondaryRatio = in.y / above;
        return r;
    case DropTarget::HitList:
        r.layout = true;
        // Either divider can land here, and the same distance is divided by a different base: hit
        // view 300, divider 5 and y 95 make 400, which is 0.667 of 600 for the secondary but 0.4
        // of 1000 for the primary.
        if (in.divider == Divider::Secondary) {
            if (above != 0)
                r.secondaryRatio = (in.hitViewHeight + in.y + in.dividerSecondaryHeight) / above;
        } else if (hp != 0) {
            r.primaryRatio = (in.hitViewHeight + in.dividerSecondaryHeight + in.y) / hp;
        }
        return r;
    case DropTarget::ErrorList:
        if (in.divider != Divider::Primary)
            return r;
        r.layout = true;
        // The error list lies below the primary divider, so the drop moves it down: y 95 plus 600
        // plus 5 is 700, or 0.7 of 1000. The secondary ratio is unchanged, so that divider shifts
        // in proportion at the next layout.
        if (hp != 0)
            r.primaryRatio = (in.y + above + in.dividerPrimaryHeight) / hp;
        return r;
    }
    return r;
}

} // namespace findtext
