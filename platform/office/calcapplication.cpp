// Creation of the LibreOffice spreadsheet application, its save formats,
// and the line ends of its text saves.
#include "platform/office/calcapplication.h"

#include "platform/office/localcapplication.h"

namespace platform::office {

CalcApplicationFactory libreOfficeCalcFactory()
{
    return [] { return std::unique_ptr<CalcApplication>(new LoCalcApplication()); };
}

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
    case 56:
        return CalcSaveFilter{QStringLiteral("MS Excel 97"), false, 0, 0, false};
    case 51:
        return CalcSaveFilter{QStringLiteral("Calc MS Excel 2007 XML"), false, 0, 0, false};
    case 60:
        return CalcSaveFilter{QStringLiteral("calc8"), false, 0, 0, false};
    case 44:
        return CalcSaveFilter{QStringLiteral("HTML (StarCalc)"), false, 0, 0, false};
    case 6:
    case 23:
        return comma;
    case 24:
        return CalcSaveFilter{csv, true, 44, 3, false};
    case 19:
    case 20:
    case 21:
        return tab;
    case 42:
        return CalcSaveFilter{csv, true, 9, 65535, true};
    default:
        return std::nullopt;
    }
}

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

} // namespace platform::office
