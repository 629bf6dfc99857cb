// Plain-text copies of spreadsheets: the spreadsheet application's "save
// as text" (the active sheet as tab-separated UTF-8 text) for callers that
// only need the text of a workbook, such as a search through documents.
#pragma once

#include <QString>

namespace platform::office {

// Starts a private office, opens source read-only (no macros, no link
// updates, never asking anybody), writes its first sheet to target as
// tab-separated UTF-8 text (LF line ends, '"' quotes only where a cell
// needs them), and ends the office again.
// Throws platform::com::AutomationError: ErrCannotStart when the office
// cannot be started, ErrCannotOpen when source is no spreadsheet it can
// open, ErrCannotSave when target cannot be written.
void saveSpreadsheetAsText(const QString& source, const QString& target);

} // namespace platform::office
