// Creation of the LibreOffice spreadsheet application, its save formats,
// and the line ends of its text saves.
#include "platform/office/calcapplication.h"

#include "platform/office/localcapplication.h"

namespace platform::office {

// Creates nothing yet: each call of the returned function makes a new application, which the
// caller owns.
CalcApplicationFactory libreOfficeCalcFactory()
{
    return [] { return std::unique_ptr<CalcApplication>(new LoCalcApplication()); };
}

// Maps a file format number to the filter and options of a save; an unlisted number gives nullopt,
// which the caller has to check. The text formats share one filter and differ by separator code
// (44 comma, 9 tab) and character set.
std::optional<CalcSaveFilter> calcSaveFilter(int fileFormat)
{
    // Character sets by LibreOffice's numbers: "ANSI" is UTF-8 on this
    // platform (76), the MS-DOS CSV uses code page 437 (3), Unicode text
    // is UTF-16 (65535).
    const QString csv = QStringLiteral("Text - txt - csv (StarCalc)");
    const CalcSaveFilter comma{csv, true, 44, 76, false};
    const CalcSaveFilter tab{csv, true, 9, 76, false};
    switch (fileFormat) {
    case -4143:
    case 56: return CalcSaveFilter{QStringLiteral("MS Excel 97"), false, 0, 0, false};
    case 51: return CalcSaveFilter{QStringLiteral("Calc MS Excel 2007 XML"), false, 0, 0, false};
    case 60: return CalcSaveFilter{QStringLiteral("calc8"), false, 0, 0, false};
    case 44: return CalcSaveFilter{QStringLiteral("HTML (StarCalc)"), false, 0, 0, false};
    case 6:
    case 23: return comma;
    case 24: return CalcSaveFilter{csv, true, 44, 3, false};
    case 19:
    case 20:
    case 21: return tab;
    case 42: return CalcSaveFilter{csv, true, 9, 65535, true};
    default: return std::nullopt;
    }
}

// Turns a bare LF into CR LF except inside double quotes, where it belongs to a cell's text. A
// doubled quote within a field flips the state twice and so leaves it unchanged. The scan goes
// byte by byte, so it suits UTF-8 and code page 437 but not UTF-16.
QByteArray crlfLineEnds(const QByteArray& data)
{
    QByteArray out;
    out.reserve(data.size() + data.size() / 16);
    bool quoted = false;
    char previous = 0;
    for (const char c : data) {
        if (c == '"')
            quoted = !quoted;
        else if (c == '\n' && !quoted && previous != '\r')
            out.append('\r');
        out.append(c);
        previous = c;
    }
    return out;
}

// Returns the reason a name is refused, or an empty text when it is acceptable. The sheet's own
// present name must not be in others, or changing only its case would be refused.
QString worksheetNameRefusal(const QString& name, const QStringList& others)
{
    static const QString forbidden = QStringLiteral(":\\/?*[]");
    if (name.isEmpty() || name.size() > 31)
        return QStringLiteral("A sheet name must have 1 to 31 characters.");
    for (const QChar c : name) {
        if (forbidden.contains(c))
            return QStringLiteral("A sheet name cannot contain any of these characters: : \\ / ? * [ ]");
    }
    for (const QString& other : others) {
        if (other.compare(name, Qt::CaseInsensitive) == 0)
            return QStringLiteral("Cannot rename a sheet to the same name as another sheet.");
    }
    return {};
}

namespace {

QString columnLetters(int column)
{
    QString letters;
    // Letters run from 1 to 26 with no zero, hence the c - 1. Column 28 gives B, then c = 27 / 26
    // = 1 gives A: "AB"; column 26 stops after "Z".
    for (int c = column; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return letters;
}

QString cellAddress(const CalcCell& cell)
{
    return QStringLiteral("$%1$%2").arg(columnLetters(cell.column)).arg(cell.row);
}

} // namespace

// A single cell is written alone, as "$B$3"; otherwise both corners are joined in the order given,
// as "$A$1:$B$3".
QString rangeAddress(const CalcRange& range)
{
    if (range.first.row == range.last.row && range.first.column == range.last.column)
        return cellAddress(range.first);
    return cellAddress(range.first) + QLatin1Char(':') + cellAddress(range.last);
}

QString copiedWorksheetName(const QString& name, const QStringList& names)
{
    if (!names.contains(name, Qt::CaseInsensitive))
        return name;
    for (int n = 2;; ++n) {
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        // The name is cut so that the suffix still fits the 31-character limit: " (2)" leaves 27
        // characters of it, " (10)" only 26.
        const QString candidate = name.left(31 - suffix.size()) + suffix;
        if (!names.contains(candidate, Qt::CaseInsensitive))
            return candidate;
    }
}

QString newWorksheetName(const QStringList& names)
{
    // Starts one past the number of sheets, so gaps are not filled: with Sheet1 and Sheet3 it
    // tries Sheet3, finds it taken and returns Sheet4.
    for (int n = static_cast<int>(names.size()) + 1;; ++n) {
        const QString candidate = QStringLiteral("Sheet%1").arg(n);
        if (!names.contains(candidate, Qt::CaseInsensitive))
            return candidate;
    }
}

} // namespace platform::office
