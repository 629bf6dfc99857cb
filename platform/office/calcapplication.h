// The spreadsheet application as the spreadsheet conversion control drives
// it: the members of its automation object model (Application, Workbooks,
// Workbook, Worksheets, Worksheet, Range, Window) that the control calls,
// as a small C++ interface. Workbooks are addressed by their 1-based
// position in Application.Workbooks (opening order), worksheets by their
// 1-based position in Workbook.Worksheets, cells by 1-based row and column.
//
// The LibreOffice implementation serves real conversions; tests put a
// recording fake behind the same interface.
//
// Every member raises platform::com::AutomationError with the application's
// own numbers: CalcErrMethodFailed (1004) when a method fails or is not
// available on this platform, CalcErrSubscript (9) when a collection has no
// such entry. Passwords are handed over in memory only.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace platform::office {

enum CalcError : int {
    // "Subscript out of range": no workbook or worksheet of that name or
    // position.
    CalcErrSubscript = 9,
    // The application's general failure of a method.
    CalcErrMethodFailed = 1004,
};

// Application switches the control sets when an instance opens.
enum class CalcSetting {
    DisplayAlerts,
    EnableEvents,
    Visible,
    AskToUpdateLinks,
    AlertBeforeOverwriting,
    PromptForSummaryInfo,
};

// Workbooks.Open, by the application's own parameter names.
struct CalcOpenArguments
{
    QString fileName;
    QString password;
    QString writeResPassword;
    // Loaded for reading: the file itself is never written (results are
    // saved under other names).
    bool readOnly = true;
    // Format 6 with this delimiter character (its code); 0 leaves both out
    // and the application reads the file by its own rules.
    int delimiter = 0;
};

// Workbook.SaveAs, by the application's own parameter names. AccessMode and
// ConflictResolution are always 1 and 2 here and change nothing.
struct CalcSaveAsArguments
{
    QString fileName;
    // Absent: the workbook's own format.
    std::optional<int> fileFormat;
    QString password;
    QString writeResPassword;
};

// A rectangular block of cells, row by row. A value is a number (double),
// a text, or empty; a formula block holds texts ("=A1+1") and constants.
struct CalcBlock
{
    int rows = 0;
    int columns = 0;
    QList<QVariant> cells;

    QVariant at(int row, int column) const { return cells.value(row * columns + column); }
};

struct CalcCell
{
    int row = 0;
    int column = 0;
};

struct CalcRange
{
    CalcCell first;
    CalcCell last;
};

// "$B$3:$D$4", or "$B$3" for a single cell.
QString rangeAddress(const CalcRange& range);

class CalcApplication
{
public:
    virtual ~CalcApplication() = default;

    // --- Application
    // Application.Version: "major.minor".
    virtual QString version() = 0;
    // False once the application has quit or its process has gone.
    virtual bool isRunning() = 0;
    virtual bool setting(CalcSetting which) = 0;
    virtual void setSetting(CalcSetting which, bool on) = 0;
    // Application.Quit: closes every workbook and ends the application;
    // every later call fails.
    virtual void quit() = 0;

    // --- Workbooks
    // Workbooks.Open; the workbook becomes the active one. Returns its
    // position.
    virtual int workbooksOpen(const CalcOpenArguments& args) = 0;
    // Workbooks.Add: a new workbook of three worksheets ("Sheet1" to
    // "Sheet3"), active, its first sheet active. Returns its position.
    virtual int workbooksAdd() = 0;
    virtual int workbooksCount() = 0;
    // Workbooks.Close: closes every workbook without saving.
    virtual void workbooksClose() = 0;
    // Application.ActiveWorkbook; 0 when no workbook is open.
    virtual int activeWorkbook() = 0;

    // --- Workbook
    virtual void workbookActivate(int book) = 0;
    virtual void workbookSaveAs(int book, const CalcSaveAsArguments& args) = 0;
    virtual void setWorkbookSaved(int book, bool saved) = 0;
    // Workbook.Close(SaveChanges); later workbooks move up one position.
    virtual void workbookClose(int book, bool saveChanges) = 0;
    // The workbook window's DisplayFormulas: a text save writes formulas.
    virtual void setDisplayFormulas(int book, bool on) = 0;

    // --- Worksheets
    virtual int worksheetsCount(int book) = 0;
    // Worksheets.Item(position).Name.
    virtual QString worksheetName(int book, int sheet) = 0;
    // Worksheets.Item(name): the sheet's position (exact name, then without
    // regard to case, as the application matches).
    virtual int worksheetIndex(int book, const QString& name) = 0;
    // The workbook's active sheet and Worksheet.Activate.
    virtual int activeSheet(int book) = 0;
    virtual void worksheetActivate(int book, int sheet) = 0;

    // Worksheets.Add with Before (after false) or After (after true) the
    // anchor sheet: a new empty sheet named "Sheet<n>" (the smallest n not
    // below the new count that no sheet has), which becomes the active
    // sheet. Returns its position.
    virtual int worksheetsAdd(int book, int anchor, bool after) = 0;
    // Worksheet.Copy with Before (after false) or After (after true) the
    // anchor sheet of a workbook of the same instance (the same workbook
    // or another). A name the target already has becomes "Name (2)" as the
    // application names it. The copy becomes the target's active sheet;
    // returns its position.
    virtual int worksheetCopy(int book, int sheet, int targetBook, int anchor, bool after) = 0;
    // Worksheet.Delete; the last worksheet cannot be deleted.
    virtual void worksheetDelete(int book, int sheet) = 0;
    // Worksheet.Move with Before (after false) or After (after true) the
    // anchor sheet.
    virtual void worksheetMove(int book, int sheet, int anchor, bool after) = 0;
    // Worksheet.Name = name, refused as the application refuses it: empty,
    // longer than 31 characters, holding : \ / ? * [ or ], or the name of
    // another sheet (without regard to case).
    virtual void setWorksheetName(int book, int sheet, const QString& name) = 0;
    // Cells(row, 1).EntireRow.Delete / Cells(1, column).EntireColumn.Delete,
    // within the workbook format's 65536 rows and 256 columns.
    virtual void deleteRow(int book, int sheet, int row) = 0;
    virtual void deleteColumn(int book, int sheet, int column) = 0;

    // Worksheet.UsedRange: its first and last cell (A1 alone on an empty
    // sheet).
    virtual CalcRange usedRange(int book, int sheet) = 0;
    // Range.Replace over every cell of the sheet: look-at part or whole,
    // by rows, match case, match byte. The application's wildcards * and ?
    // (and ~ to escape them) hold.
    virtual void replaceAll(int book, int sheet, const QString& what, const QString& replacement, bool lookAtPart,
                            bool matchCase, bool matchByte) = 0;
    // Range(address).NumberFormat = code, in the application's English
    // format codes.
    virtual void setNumberFormat(int book, int sheet, const QString& address, const QString& code) = 0;
    // Range(address).Clear: contents and formats.
    virtual void clearRange(int book, int sheet, const QString& address) = 0;

    // --- Range
    // Range("A1").SpecialCells(11): the last cell of the used area (1, 1
    // on an empty sheet).
    virtual CalcCell lastUsedCell(int book, int sheet) = 0;
    // Cells(row, column).Value; an empty QVariant for an empty cell.
    virtual QVariant cellValue(int book, int sheet, int row, int column) = 0;
    // Range(address).Value or .Formula of an A1 address ("B2:C3", "A:C").
    virtual CalcBlock rangeGet(int book, int sheet, const QString& address, bool formulas) = 0;
    // Writes a block with its top left cell at row, column.
    virtual void rangeSet(int book, int sheet, int row, int column, const CalcBlock& block, bool formulas) = 0;
};

// Creates "Excel.Application". Throws AutomationError when the application
// cannot be started.
using CalcApplicationFactory = std::function<std::unique_ptr<CalcApplication>()>;

// The factory that starts a LibreOffice process per application object.
CalcApplicationFactory libreOfficeCalcFactory();

// The LibreOffice export of a save-format number.
struct CalcSaveFilter
{
    QString filterName;
    // Text formats: field separator code, LibreOffice character set
    // number, and whether the file is UTF-16 (written with its byte-order
    // mark). Ignored for the others.
    bool text = false;
    int separator = 0;
    int charset = 0;
    bool utf16 = false;
};

// The filter for a save-format number; none for a number LibreOffice cannot
// write (the workbook formats of the oldest versions, the Macintosh CSV's
// CR line ends, the space-aligned printer text, unknown numbers).
std::optional<CalcSaveFilter> calcSaveFilter(int fileFormat);

// Text saves end lines with CR LF as the application writes them: every LF
// outside a quoted field that does not follow a CR becomes CR LF.
QByteArray crlfLineEnds(const QByteArray& data);

// Why the application refuses a worksheet name (empty when it takes it);
// others are the names of the workbook's other sheets.
QString worksheetNameRefusal(const QString& name, const QStringList& others);

// The name Worksheet.Copy gives a copy of name among these names.
QString copiedWorksheetName(const QString& name, const QStringList& names);

// The name Worksheets.Add gives a new sheet among these names.
QString newWorksheetName(const QStringList& names);

} // namespace platform::office
