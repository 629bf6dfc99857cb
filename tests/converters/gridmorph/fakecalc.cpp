// The recording spreadsheet application of the Gridmorph tests.
#include "fakecalc.h"

#include <QFile>
#include <QRegularExpression>

using platform::com::AutomationError;
using namespace platform::office;

// Plays a spreadsheet application in memory: books hold sheets, and sheets hold rows of strings,
// all numbered from 1 at the interface. The shared script tells it what exists and what must fail,
// and collects the call log, the counters and the saved workbooks, so they outlast the
// application. A recorded method writes its log line first, then raises a scripted failure or a
// range error, and only then changes a book. Once it has quit, recorded calls are still logged but
// throw, while the few unrecorded queries stay out of the log.
FakeCalc::FakeCalc(std::shared_ptr<CalcScript> script, int id)
    : m_script(std::move(script))
    , m_id(id)
{}

// The returned function can be called repeatedly. The script's running count becomes the id, so
// the second application logs its calls as "2:...". When the script says nothing is installed, it
// throws before counting or logging. Pointers put in made do not own the applications and are
// valid only while the caller keeps those alive.
CalcApplicationFactory FakeCalc::factory(std::shared_ptr<CalcScript> script, std::vector<FakeCalc*>* made)
{
    return [script, made]() -> std::unique_ptr<CalcApplication> {
        if (!script->installed)
            throw AutomationError(429, QStringLiteral("ActiveX component can't create object"));
        ++script->created;
        script->calls << QStringLiteral("%1:create").arg(script->created);
        auto app = std::make_unique<FakeCalc>(script, script->created);
        if (made)
            made->push_back(app.get());
        return app;
    };
}

void FakeCalc::record(const QString& call)
{
    // The log line comes before the check, so a call made after quit still shows up in the log
    // although it throws.
    m_script->calls << QStringLiteral("%1:%2").arg(m_id).arg(call);
    if (m_gone)
        throw AutomationError(462, QStringLiteral("The remote server machine does not exist or is unavailable"));
}

// The script's failures map a member name to the error number to throw; a name that is not in it
// passes. Callers run this before they change anything, so a scripted failure leaves the books as
// they were.
void FakeCalc::mayFail(const QString& member)
{
    const auto it = m_script->failures.constFind(member);
    if (it != m_script->failures.constEnd())
        throw AutomationError(*it, member + QStringLiteral(" failed"));
}

// The reference points into m_books, so adding or closing a book makes it stale. Some callers drop
// the result and use the call only to reject a bad number.
FakeCalc::Book& FakeCalc::book(int n)
{
    if (n < 1 || n > static_cast<int>(m_books.size()))
        throw AutomationError(CalcErrSubscript, QStringLiteral("Subscript out of range"));
    return m_books[static_cast<size_t>(n - 1)];
}

FakeSheet& FakeCalc::sheet(int b, int s)
{
    Book& bk = book(b);
    if (s < 1 || s > static_cast<int>(bk.sheets.size()))
        throw AutomationError(CalcErrSubscript, QStringLiteral("Subscript out of range"));
    return bk.sheets[static_cast<size_t>(s - 1)];
}

QString FakeCalc::version()
{
    record(QStringLiteral("Version"));
    mayFail(QStringLiteral("Version"));
    return QStringLiteral("7.4");
}

bool FakeCalc::isRunning()
{
    return !m_gone;
}

bool FakeCalc::setting(CalcSetting which)
{
    return m_settings[static_cast<int>(which)];
}

// A refusal to show alerts is thrown after logging but before storing, so the old value stays.
// Only switching alerts on can be refused; switching them off goes through.
void FakeCalc::setSetting(CalcSetting which, bool on)
{
    // Indexed by the enum's value, so the order here must follow CalcSetting.
    static const char* names[] = {"DisplayAlerts",    "EnableEvents",           "Visible",
                                  "AskToUpdateLinks", "AlertBeforeOverwriting", "PromptForSummaryInfo"};
    record(QStringLiteral("%1=%2").arg(QLatin1String(names[static_cast<int>(which)]), on ? "True" : "False"));
    if (on && m_script->refuseAlerts && which == CalcSetting::DisplayAlerts)
        throw AutomationError(CalcErrMethodFailed, QStringLiteral("alerts cannot be shown"));
    m_settings[static_cast<int>(which)] = on;
}

// A scripted failure leaves the application running with its books open and the quit uncounted.
void FakeCalc::quit()
{
    record(QStringLiteral("Quit"));
    mayFail(QStringLiteral("Quit"));
    ++m_script->quits;
    m_books.clear();
    m_gone = true;
}

// Returns the new book's number, which is also the active one. The log gets the file name without
// its folder, and only the fact that a password was given, not its text.
int FakeCalc::workbooksOpen(const CalcOpenArguments& args)
{
    QString call = QStringLiteral("Open %1").arg(args.fileName.section(QLatin1Char('/'), -1));
    if (!args.password.isEmpty())
        call += QStringLiteral(" password");
    if (args.delimiter != 0)
        call += QStringLiteral(" delimiter %1").arg(args.delimiter);
    record(call);
    mayFail(QStringLiteral("Open"));
    // A known workbook, one saved before, or a copy of a known one (same
    // bytes on disk).
    std::vector<FakeSheet> sheets;
    // The sheets are copied out of the script, so edits to the open book do not reach the script's
    // own version.
    if (m_script->files.contains(args.fileName)) {
        sheets = m_script->files.value(args.fileName);
    } else if (m_script->saved.contains(args.fileName)) {
        sheets = m_script->saved.value(args.fileName);
    } else {
        const auto bytes = [](const QString& path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("\0missing");
        };
        const QByteArray content = bytes(args.fileName);
        bool found = false;
        // Matching by content lets a test's copy of a known workbook open under another path; the
        // first known file with equal bytes supplies the sheets.
        for (auto it = m_script->files.constBegin(); it != m_script->files.constEnd() && !found; ++it) {
            if (bytes(it.key()) == content) {
                sheets = it.value();
                found = true;
            }
        }
        if (!found)
            throw AutomationError(CalcErrMethodFailed, QStringLiteral("Unable to open the workbook"));
    }
    m_books.push_back(Book{sheets, 1});
    m_active = static_cast<int>(m_books.size());
    return m_active;
}

int FakeCalc::workbooksAdd()
{
    record(QStringLiteral("Add"));
    mayFail(QStringLiteral("Add"));
    m_books.push_back(
        Book{{{QStringLiteral("Sheet1"), {}}, {QStringLiteral("Sheet2"), {}}, {QStringLiteral("Sheet3"), {}}}, 1});
    m_active = static_cast<int>(m_books.size());
    return m_active;
}

int FakeCalc::workbooksCount()
{
    record(QStringLiteral("Count"));
    return static_cast<int>(m_books.size());
}

void FakeCalc::workbooksClose()
{
    record(QStringLiteral("CloseAll"));
    m_books.clear();
    m_active = 0;
}

int FakeCalc::activeWorkbook()
{
    record(QStringLiteral("ActiveWorkbook"));
    return m_active;
}

void FakeCalc::workbookActivate(int b)
{
    record(QStringLiteral("Activate book %1").arg(b));
    book(b);
    m_active = b;
}

// Format -4143 keeps the sheets in the script, so the same path can be opened again later, and
// writes only a line of sheet names to disk. Other formats write the active sheet as comma-joined
// rows without quoting: cells a and b give "a,b" and CRLF.
void FakeCalc::workbookSaveAs(int b, const CalcSaveAsArguments& args)
{
    const int format = args.fileFormat.value_or(0);
    record(QStringLiteral("SaveAs %1 %2").arg(args.fileName.section(QLatin1Char('/'), -1)).arg(format));
    ++m_script->saveAsCalls;
    // With failSaveAsCall at 0 a scripted SaveAs failure hits each call; at 2 it hits only the
    // second. The count is kept in the script, so it runs on across applications and includes
    // failed attempts.
    if (m_script->failSaveAsCall == 0 || m_script->failSaveAsCall == m_script->saveAsCalls)
        mayFail(QStringLiteral("SaveAs"));
    Book& bk = book(b);
    QByteArray data;
    if (format == -4143) {
        data = "workbook:";
        for (const FakeSheet& s : bk.sheets)
            data += ' ' + s.name.toUtf8();
        m_script->saved.insert(args.fileName, bk.sheets);
    } else {
        for (const QStringList& row : sheet(b, bk.active).rows)
            data += row.join(QLatin1Char(',')).toUtf8() + "\r\n";
    }
    QFile file(args.fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw AutomationError(CalcErrMethodFailed, QStringLiteral("cannot be accessed"));
    file.write(data);
}

void FakeCalc::setWorkbookSaved(int b, bool saved)
{
    record(QStringLiteral("Saved %1").arg(saved ? "True" : "False"));
    book(b);
}

// Later books move down one number: after closing book 1 of 3, the former 2 and 3 are 1 and 2. The
// last remaining book becomes active, or 0 when none is left.
void FakeCalc::workbookClose(int b, bool)
{
    record(QStringLiteral("Close book %1").arg(b));
    book(b);
    m_books.erase(m_books.begin() + (b - 1));
    m_active = static_cast<int>(m_books.size());
}

void FakeCalc::setDisplayFormulas(int b, bool on)
{
    record(QStringLiteral("DisplayFormulas %1").arg(on ? "True" : "False"));
    book(b);
}

int FakeCalc::worksheetsCount(int b)
{
    record(QStringLiteral("SheetCount"));
    return static_cast<int>(book(b).sheets.size());
}

QString FakeCalc::worksheetName(int b, int s)
{
    record(QStringLiteral("Sheet %1").arg(s));
    return sheet(b, s).name;
}

int FakeCalc::worksheetIndex(int b, const QString& name)
{
    record(QStringLiteral("Sheet \"%1\"").arg(name));
    Book& bk = book(b);
    for (size_t i = 0; i < bk.sheets.size(); ++i) {
        if (bk.sheets[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i) + 1;
    }
    throw AutomationError(CalcErrSubscript, QStringLiteral("Subscript out of range"));
}

int FakeCalc::activeSheet(int b)
{
    return book(b).active;
}

// The sheet is checked before either active number changes, so a bad number leaves both alone.
void FakeCalc::worksheetActivate(int b, int s)
{
    record(QStringLiteral("Activate %1").arg(s));
    mayFail(QStringLiteral("Activate"));
    sheet(b, s);
    book(b).active = s;
    m_active = b;
}

// Row and column are taken separately, so the result need not be a filled cell: text in A3 and D1
// gives row 3, column 4. A blank sheet gives 1,1.
CalcCell FakeCalc::lastUsedCell(int b, int s)
{
    record(QStringLiteral("LastCell %1").arg(s));
    const FakeSheet& sh = sheet(b, s);
    CalcCell last{1, 1};
    for (int r = 0; r < sh.rows.size(); ++r) {
        for (int c = 0; c < sh.rows[r].size(); ++c) {
            if (!sh.rows[r][c].isEmpty()) {
                last.row = std::max(last.row, r + 1);
                last.column = std::max(last.column, c + 1);
            }
        }
    }
    return last;
}

QVariant FakeCalc::cellValue(int b, int s, int row, int column)
{
    // Reading outside the stored rows yields an empty string instead of an error, and empty cells
    // come back as a null QVariant.
    const QString v = sheet(b, s).rows.value(row - 1).value(column - 1);
    return v.isEmpty() ? QVariant() : QVariant(v);
}

namespace {

// "B2:C3" as 1-based bounds.
bool parseRange(const QString& address, int* r1, int* c1, int* r2, int* c2)
{
    static const QRegularExpression re(QStringLiteral("^\\$?([A-Z])\\$?(\\d+)(?::\\$?([A-Z])\\$?(\\d+))?$"));
    const auto m = re.match(address.trimmed().toUpper());
    if (!m.hasMatch())
        return false;
    *c1 = m.captured(1).at(0).unicode() - 'A' + 1;
    *r1 = m.captured(2).toInt();
    *c2 = m.captured(3).isEmpty() ? *c1 : m.captured(3).at(0).unicode() - 'A' + 1;
    *r2 = m.captured(4).isEmpty() ? *r1 : m.captured(4).toInt();
    return true;
}

} // namespace

CalcBlock FakeCalc::rangeGet(int b, int s, const QString& address, bool formulas)
{
    record(QStringLiteral("RangeGet %1 %2").arg(address, formulas ? "Formula" : "Value"));
    int r1, c1, r2, c2;
    if (!parseRange(address, &r1, &c1, &r2, &c2))
        throw AutomationError(CalcErrMethodFailed, QStringLiteral("Method 'Range' of object '_Worksheet' failed"));
    const FakeSheet& sh = sheet(b, s);
    // Cells are appended row by row, so A1:B2 comes out as A1, B1, A2, B2. The formulas flag
    // changes only the log line, as a cell holds one string.
    CalcBlock block{r2 - r1 + 1, c2 - c1 + 1, {}};
    for (int r = r1; r <= r2; ++r) {
        for (int c = c1; c <= c2; ++c) {
            const QString v = sh.rows.value(r - 1).value(c - 1);
            block.cells.append(v.isEmpty() ? QVariant() : QVariant(v));
        }
    }
    return block;
}

void FakeCalc::rangeSet(int b, int s, int row, int column, const CalcBlock& block, bool formulas)
{
    record(QStringLiteral("RangeSet %1,%2 %3x%4 %5")
               .arg(row)
               .arg(column)
               .arg(block.rows)
               .arg(block.columns)
               .arg(formulas ? "Formula" : "Value"));
    FakeSheet& sh = sheet(b, s);
    for (int r = 0; r < block.rows; ++r) {
        // Rows are stored only as far as needed and may differ in length, so they grow before
        // being indexed. A 2x2 block at row 3, column 2 of an empty sheet leaves rows 1 and 2
        // empty and gives rows 3 and 4 three cells each.
        while (sh.rows.size() < row + r)
            sh.rows.append(QStringList());
        QStringList& line = sh.rows[row - 1 + r];
        for (int c = 0; c < block.columns; ++c) {
            while (line.size() < column + c)
                line.append(QString());
            line[column - 1 + c] = block.at(r, c).toString();
        }
    }
}

namespace {

QStringList namesOf(const std::vector<FakeSheet>& sheets)
{
    QStringList names;
    for (const FakeSheet& s : sheets)
        names << s.name;
    return names;
}

} // namespace

int FakeCalc::worksheetsAdd(int b, int anchor, bool after)
{
    record(QStringLiteral("Add sheet %1 %2").arg(after ? "after" : "before").arg(anchor));
    sheet(b, anchor);
    Book& bk = book(b);
    // The new sheet takes the anchor's own number when placed before it, and the next one when
    // after: anchor 2 gives 2 or 3.
    const int position = after ? anchor + 1 : anchor;
    bk.sheets.insert(bk.sheets.begin() + (position - 1), FakeSheet{newWorksheetName(namesOf(bk.sheets)), {}});
    bk.active = position;
    return position;
}

void FakeCalc::worksheetDelete(int b, int s)
{
    record(QStringLiteral("Delete sheet %1").arg(s));
    sheet(b, s);
    Book& bk = book(b);
    if (bk.sheets.size() == 1)
        throw AutomationError(CalcErrMethodFailed,
                              QStringLiteral("A workbook must contain at least one\nvisible worksheet."));
    bk.sheets.erase(bk.sheets.begin() + (s - 1));
}

void FakeCalc::worksheetMove(int b, int s, int anchor, bool after)
{
    record(QStringLiteral("Move %1 %2 %3").arg(s).arg(after ? "after" : "before").arg(anchor));
    sheet(b, s);
    sheet(b, anchor);
    Book& bk = book(b);
    const FakeSheet moving = bk.sheets[static_cast<size_t>(s - 1)];
    const QString anchorName = bk.sheets[static_cast<size_t>(anchor - 1)].name;
    bk.sheets.erase(bk.sheets.begin() + (s - 1));
    // Taking the sheet out may shift the anchor, so it is found again by name. Moving A after C in
    // A, B, C leaves B, C with C at index 1, so A goes in at 2: B, C, A.
    const int at = static_cast<int>(namesOf(bk.sheets).indexOf(anchorName)) + (after ? 1 : 0);
    bk.sheets.insert(bk.sheets.begin() + at, moving);
}

void FakeCalc::setWorksheetName(int b, int s, const QString& name)
{
    record(QStringLiteral("Name %1 = %2").arg(s).arg(name));
    sheet(b, s);
    QStringList others = namesOf(book(b).sheets);
    // The sheet's own name is left out, so it does not count as a clash with itself.
    others.removeAt(s - 1);
    const QString refusal = worksheetNameRefusal(name, others);
    if (!refusal.isEmpty())
        throw AutomationError(CalcErrMethodFailed, refusal);
    sheet(b, s).name = name;
}

void FakeCalc::deleteRow(int b, int s, int row)
{
    record(QStringLiteral("Delete row %1").arg(row));
    FakeSheet& sh = sheet(b, s);
    if (row < 1 || row > 65536)
        throw AutomationError(CalcErrMethodFailed, QStringLiteral("Delete method of Range class failed"));
    // Stored rows end at the last one written; deleting a valid row beyond them succeeds and
    // changes nothing.
    if (row <= sh.rows.size())
        sh.rows.removeAt(row - 1);
}

void FakeCalc::deleteColumn(int b, int s, int column)
{
    record(QStringLiteral("Delete column %1").arg(column));
    FakeSheet& sh = sheet(b, s);
    if (column < 1 || column > 256)
        throw AutomationError(CalcErrMethodFailed, QStringLiteral("Delete method of Range class failed"));
    for (QStringList& row : sh.rows) {
        if (column <= row.size())
            row.removeAt(column - 1);
    }
}

// Finds the smallest box around the filled cells, unlike lastUsedCell, which measures from A1.
// Text in C2 and B4 gives first 2,2 and last 4,3.
CalcRange FakeCalc::usedRange(int b, int s)
{
    record(QStringLiteral("UsedRange %1").arg(s));
    const FakeSheet& sh = sheet(b, s);
    // Zero in the first corner means that no filled cell has been found yet; a blank sheet ends as
    // 1,1 to 1,1.
    CalcRange range{{0, 0}, {1, 1}};
    for (int r = 0; r < sh.rows.size(); ++r) {
        for (int c = 0; c < sh.rows[r].size(); ++c) {
            if (sh.rows[r][c].isEmpty())
                continue;
            if (range.first.row == 0 || r + 1 < range.first.row)
                range.first.row = r + 1;
            if (range.first.column == 0 || c + 1 < range.first.column)
                range.first.column = c + 1;
            range.last.row = std::max(range.last.row, r + 1);
            range.last.column = std::max(range.last.column, c + 1);
        }
    }
    if (range.first.row == 0)
        range.first = {1, 1};
    return range;
}

void FakeCalc::replaceAll(int b, int s, const QString& what, const QString& replacement, bool lookAtPart,
                          bool matchCase, bool matchByte)
{
    record(QStringLiteral("Replace %1 %2 %3 %4 %5")
               .arg(what, replacement)
               .arg(lookAtPart ? 2 : 1)
               .arg(matchCase ? "True" : "False", matchByte ? "True" : "False"));
    for (QStringList& row : sheet(b, s).rows) {
        for (QString& cell : row) {
            const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
            // Replacing "cat" with "dog" without matching case turns "Cats" into "dogs" when parts
            // count, but leaves it alone when the whole cell must match.
            if (lookAtPart)
                cell.replace(what, replacement, cs);
            else if (cell.compare(what, cs) == 0)
                cell = replacement;
        }
    }
}

// The format is only logged, not stored; the sheet lookup is there to reject bad numbers.
void FakeCalc::setNumberFormat(int b, int s, const QString& address, const QString& code)
{
    record(QStringLiteral("NumberFormat %1 = %2").arg(address, code));
    sheet(b, s);
}

void FakeCalc::clearRange(int b, int s, const QString& address)
{
    record(QStringLiteral("Clear %1").arg(address));
    sheet(b, s).rows.clear();
}

int FakeCalc::worksheetCopy(int b, int s, int target, int anchor, bool after)
{
    record(QStringLiteral("Copy %1 to book %2 %3 %4").arg(s).arg(target).arg(after ? "after" : "before").arg(anchor));
    // A copy by value, because inserting into the target can move its sheets in memory, and source
    // and target may be the same book. Both sheet numbers are checked before anything changes.
    FakeSheet copy = sheet(b, s);
    sheet(target, anchor);
    Book& to = book(target);
    copy.name = copiedWorksheetName(copy.name, namesOf(to.sheets));
    const int position = after ? anchor + 1 : anchor;
    to.sheets.insert(to.sheets.begin() + (position - 1), copy);
    to.active = position;
    m_active = target;
    return position;
}
