// Pieces every report writer shares: the heading date, HTML colours, the
// escaping of names carried into HTML and the whole-file save of a report.
#pragma once

#include "matchloom/control/filecompareresults.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <vector>

namespace matchloom {

// What one report run reads from the control.
struct ReportContext
{
    std::vector<FileCompareResult> records;
    FileCompareCounters counters;
    QString fileMaster;
    QString fileSource;
    QString reportFileMaster;
    QString reportFileSource;
    QString reportFileTitle;
    bool highDetail = false;
    bool doubleWideCharset = false;
    // The files differ but the comparison kept no list (a quick comparison,
    // binary content): the summaries say so rather than "0 Differences".
    bool differentWithoutList = false;

    QString masterDisplayName() const { return reportFileMaster.isEmpty() ? fileMaster : reportFileMaster; }
    QString sourceDisplayName() const { return reportFileSource.isEmpty() ? fileSource : reportFileSource; }
};

// The summary line of a report whose files differ without a list.
inline constexpr char kDifferentWithoutList[] = "The files differ, but no list of their differences could be made";

// "ddd, MM/dd/yyyy h:mm:ss tt" in English, whatever the user's locale.
QByteArray formatReportDateTime(const QDateTime& when);
QByteArray FormatReportDateTime();

// "%06X" of the value's last six hex digits, between double quotes.
QByteArray FormatHtmlColor(unsigned value);

// &, < and > as entities: a name or title in an HTML report must not
// become markup.
QByteArray escapeHtmlText(const QByteArray& text);

// Writes a whole report, text whose line ends are "\n" with CR LF on disk:
// into a temporary file beside path, which replaces path only when every
// write and the close succeeded. False, with path untouched, otherwise.
// Refuses anything that exists but is not a regular file, so a report
// never blocks on a FIFO or writes to a device.
bool saveReportFile(const QString& path, const QByteArray& text);

} // namespace matchloom
