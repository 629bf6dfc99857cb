// Classification of documents by the extension of their name: which route
// turns them into text for the compare-files window, and which types have
// an options dialog.
#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

namespace FileTypeCode {
constexpr qint32 SpreadsheetWorkbook = -4143;
constexpr qint32 CommaSeparated = 6;
constexpr qint32 MarkupPage = 44;
constexpr qint32 Xml = 46;
constexpr qint32 WordProcessor = 10001;
constexpr qint32 Pdf = 10003;
constexpr qint32 Presentation = 10002;
constexpr qint32 UnicodeText = 21;
constexpr qint32 OtherText = 42;
constexpr qint32 Other = 10000;
} // namespace FileTypeCode

// The text after the last "." of the file's name, the empty text without
// one. Only the name counts: a dot in a folder ("~/my.docs/notes") must not
// make a file without an extension look like a word-processor document.
QString fileExtension(const QString& sFileName);
// True when the extension holds any of the letters, without regard to case.
bool extensionContainsAny(const QString& sExtension, std::initializer_list<const char*> letters);

// The OpenDocument forms (packaged, template and flat XML) of the three
// office kinds. They go by the whole extension, never by letters inside it:
// "odt" must not be read into "goodtimes" or any other name.
bool bIsOpenDocumentText(const QString& sFile);
bool bIsOpenDocumentSpreadsheet(const QString& sFile);
bool bIsOpenDocumentPresentation(const QString& sFile);
// The workbooks that only the spreadsheet application reads: the Office
// Open XML and binary forms (xlsx, xlsm, xlsb) and the OpenDocument sheets.
// The spreadsheet library reads the older record format alone. (Templates
// such as xltx are no spreadsheets to lFileType: their extension holds no
// "XLS".)
bool bNeedsSpreadsheetApplication(const QString& sFile);

bool bIsFileText(const QString& sFile);
bool bIsFileTextOrExcel(const QString& sFile);

// The FileTypeCode of a name; isUnicode answers the UTF-16 test of a text
// file (no test given: never Unicode).
qint32 lFileType(const QString& sFileName, bool bRemoveFormatting,
                 const std::function<bool(const QString&)>& isUnicode = {});

// True for the types that have an options dialog of their own.
bool fileTypeHasOptions(qint32 lType);
