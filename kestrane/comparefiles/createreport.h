// Reports of a compare-files window: HTML, text change list and
// comma-separated through the window's paragraph engine, and the document
// report the window assembles from its All In One view and its three
// summary boxes, saved as rich text. CreateReportGUI serves the report
// button, the mail dialog and the folder window; the batch file run calls
// CreateReport directly.
#pragma once

#include <QString>

class WindowSettings;
class frmCompareFiles;

// The window's report settings (kept with its other settings; the report
// options dialog edits them).
WindowSettings& reportSettings(frmCompareFiles& window);

// Result codes besides the engine's -1 to -5.
constexpr qint32 kReportNotSaved = -21;

// Writes the report of the window's last comparison: format 1 to 3 by the
// engine after a fresh paragraph pass, 4 the document report. 0 when
// written; errors of formats 1 to 3 are logged.
qint32 CreateReport(frmCompareFiles& window, const QString& sReportFile, qint32 Report_Format, qint32 Report_Style);

// Makes the default report into sFileName (the format's default file when
// empty) and, with bLaunch, opens it. On return sFileName names the file
// actually written, which is a temporary one when the default document
// report could not be replaced. 0 when made or when no format is chosen.
qint32 CreateReportGUI(frmCompareFiles& window, bool bLaunch, QString& sFileName);

// Why a report file just failed to be written, where that is known: "the
// disk is full" or "it is one of the files this run reads" as the write
// itself answered, else "The folder is not writable: FOLDER" when its
// folder is there but cannot be written (a program folder under /usr),
// else empty.
QString ReportNotWrittenReason(const QString& sReportFile);

// Opens a report made by the window's report command: HTML in a new
// browser window (else the desktop's "open"), the change list in the text
// editor, the others with the desktop's "open". False when nothing could be
// started or the program failed at once; reason then says why.
bool LaunchReport(const QString& sReportFile, qint32 Report_Format, QString* reason = nullptr);
