// Shared report formatting.
#include "matchloom/reports/reportformat.h"

#include "platform/core/safesave.h"
#include "platform/core/textfile.h"

namespace matchloom {

namespace {

QByteArray twoDigits(int value)
{
    return QByteArray::number(value).rightJustified(2, '0');
}

} // namespace

QByteArray formatReportDateTime(const QDateTime& when)
{
    // Our own names and order: the heading must read the same on every
    // machine, not follow the system locale.
    static const char* const kDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    const QDate d = when.date();
    const QTime t = when.time();
    const int hour12 = t.hour() % 12 == 0 ? 12 : t.hour() % 12;
    QByteArray out;
    out += kDays[d.dayOfWeek() - 1];
    out += ", " + twoDigits(d.month()) + '/' + twoDigits(d.day()) + '/'
           + QByteArray::number(d.year()).rightJustified(4, '0');
    out += ' ' + QByteArray::number(hour12) + ':' + twoDigits(t.minute()) + ':' + twoDigits(t.second());
    out += t.hour() < 12 ? " AM" : " PM";
    return out;
}

QByteArray FormatReportDateTime()
{
    return formatReportDateTime(QDateTime::currentDateTime());
}

QByteArray FormatHtmlColor(unsigned value)
{
    const QByteArray hex = QByteArray::number(value, 16).toUpper().rightJustified(6, '0').right(6);
    return '"' + hex + '"';
}

QByteArray escapeHtmlText(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const char ch : text) {
        switch (ch) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += ch;
        }
    }
    return out;
}

bool saveReportFile(const QString& path, const QByteArray& text)
{
    // A full disk leaves the earlier report as it was, never a cut one.
    return platform::safesave::saveWhole(path, platform::textfile::toTextMode(text));
}

} // namespace matchloom
