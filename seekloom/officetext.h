// Office documents as text for the find-in-files control: which files are
// word-processor documents or spreadsheets, and their conversion into a
// plain-text copy through the office layer.
//
// The office layer is reached through the small SeekloomOffice library,
// loaded at the first conversion, so the control and the command-line tool
// run on a machine without LibreOffice (office documents then count as
// unavailable for conversion).
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace seekloom {

class CSearchPattern;
class SearchSink;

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

// Searches one file as the walk hands it (path as text, localPath as the
// file system's bytes): with office on, a word-processor or spreadsheet
// document through a private text copy that convert makes (its own bytes
// when no office is there), otherwise its own bytes. A pipe or device is
// never handed to the office, and a copy that cannot be made reports 504
// to the sink. False, with the office's reason in why, when the office ran
// but could not convert the document.
bool searchFileOrDocument(const QString& path, const QByteArray& localPath, const CSearchPattern& pattern, bool office,
                          const OfficeTextConverter& convert, SearchSink& sink, QString* why);

} // namespace seekloom
