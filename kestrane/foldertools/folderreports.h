// File names and lines of the compare-folders window's reports: the path
// of a pair's own report below the report folder, its extension by report
// type, and the lines of the window's tab-separated report.
#pragma once

#include "kestrane/foldertools/folderrows.h"

#include <QString>

// ".htm", ".txt", ".csv" or ".doc" for report type 1 to 4; empty otherwise.
QString GetReportExtension(int reportType);

// The report of the pair whose original-side file is masterFile: the
// report folder, the file's sub-folder below the original folder, the
// file's name without its last extension, and the extension. The
// sub-folder is created when missing. Empty when the file does not lie
// below the original folder or the folder cannot be made, so a report is
// never written outside the report folder.
QString GetReportFileName(const QString& originalDirectory, const QString& masterFile, const QString& reportFolder,
                          const QString& extension);

QString TabReportHeader();
// One line of the tab report (without its line end). textDiffers: the
// text comparison of a differing pair found differences (read only while
// text comparison is on). A tab, CR or LF inside the name or a folder is
// written as "?", so the line keeps its ten fields.
QString TabReportLine(int index, const FolderResult& result, bool contentCompareText, bool textDiffers);
