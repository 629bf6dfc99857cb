// Office documents as text for the find-in-files control: which files are
// word-processor documents or spreadsheets, and their conversion into a
// plain-text copy through the office layer.
//
// The office layer is reached through the small SeekloomOffice library,
// loaded at the first conversion, so the control and the command-line tool
// run on a machine without LibreOffice (office documents then count as
// unavailable for conversion).
#pragma once

#include <QString>

#include <functional>

namespace seekloom {

enum class OfficeKind { None, Word, Spreadsheet };

// The type lists of the two kinds (tested with MatchesFileTypes).
extern const char* const kWordTypes;
extern const char* const kSpreadsheetTypes;

OfficeKind officeKindOf(const QString& path);

enum class ConversionResult {
    Converted,   // target holds the document's text
    Unavailable, // no office application could be started
    Failed,      // the office ran but could not make the copy (why says why)
};

using OfficeTextConverter =
    std::function<ConversionResult(OfficeKind kind, const QString& source, const QString& target, QString* why)>;

// The conversion through the office layer.
ConversionResult convertThroughOffice(OfficeKind kind, const QString& source, const QString& target, QString* why);

} // namespace seekloom
