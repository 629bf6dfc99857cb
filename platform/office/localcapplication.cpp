// The spreadsheet application's members over LibreOffice Calc through UNO.
#include "platform/office/localcapplication.h"

#include "platform/com/com.h"
#include "platform/core/folders.h"
#include "platform/core/readfiles.h"
#include "platform/core/runfiles.h"
#include "platform/core/scratchfiles.h"
#include "platform/office/officeerrors.h"
#include "platform/office/officeprocess.h"
#include "platform/office/unoproperties.h"
#include "platform/office/unostrings.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/Locale.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangeFormula.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetOperation.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/sheet/XSpreadsheetDocument.hpp>
#include <com/sun/star/sheet/XSpreadsheets.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XColumnRowRange.hpp>
#include <com/sun/star/table/XTableColumns.hpp>
#include <com/sun/star/table/XTableRows.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/util/XModifiable.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>
#include <com/sun/star/util/XReplaceDescriptor.hpp>
#include <com/sun/star/util/XReplaceable.hpp>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace platform::office {

using com::AutomationError;
using css::beans::PropertyValue;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

namespace {

// What the wrapper remembers about one open workbook beside the LibreOffice document itself. The
// active sheet and the formula display switch are kept here rather than set in a window, because
// the documents are loaded hidden. workbookSaveAs reads both when it writes a text file.
struct Book
{
    // Releasing this reference does not close the document in the office. closeDocument has to run
    // on it first, as quit and workbookClose do.
    Reference<css::lang::XComponent> document;
    // 1-based, like the sheet numbers callers pass. The methods that add, copy, delete or activate
    // a sheet adjust it after the office has done its part, so a failed call leaves it unchanged.
    int activeSheet = 1;
    bool displayFormulas = false;
};

// Builds the exception and returns it without throwing, so the call site reads "throw
// methodFailed(...)" and the control flow stays visible there.
AutomationError methodFailed(const QString& text)
{
    return AutomationError(CalcErrMethodFailed, text);
}

// The error for a workbook or worksheet number outside its collection, and for a sheet name that
// is not found.
AutomationError subscript()
{
    return AutomationError(CalcErrSubscript, QStringLiteral("Subscript out of range"));
}

// A file the spreadsheet application reads as text (where Format and
// Delimiter apply), as opposed to a workbook of its own formats.
bool isTextSource(const QString& path)
{
    // A file that cannot be opened counts as not text. The import options are then left out and
    // the load that follows reports the actual failure.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Eight bytes are enough for the signatures tested below: the OLE compound file header of
    // binary workbooks, "PK" of zipped ones and "<" of XML or HTML. Trimming lets a blank or line
    // break stand before the "<". An empty file matches none of them and counts as text.
    const QByteArray head = file.read(8).trimmed();
    return !head.startsWith("\xD0\xCF\x11\xE0") && !head.startsWith("PK") && !head.startsWith("<");
}

// Serves workbookSaveAs as the last step over an exported text file. Single-byte and UTF-8 data go
// straight to crlfLineEnds; UTF-16 data is converted to UTF-8 and back around it.
QByteArray textWithCrLf(const QByteArray& data, bool utf16)
{
    if (!utf16)
        return crlfLineEnds(data);
    // The mark is taken off here and one is put in front of the result below, so the output has
    // exactly one whether or not the export wrote it.
    const bool bom = data.startsWith("\xFF\xFE");
    const QByteArray body = bom ? data.mid(2) : data;
    // The length is given in 16-bit units, hence the division by two.
    const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(body.constData()), body.size() / 2);
    // crlfLineEnds works on bytes, and in UTF-16 a 0A byte may be half of another character:
    // U+010A is stored as 0A 01. In UTF-8 the byte 0A can only be a line feed, so the detour keeps
    // such characters whole.
    const QString done = QString::fromUtf8(crlfLineEnds(text.toUtf8()));
    return QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(done.utf16()), done.size() * 2);
}

// Turns one element of a LibreOffice data array into a CalcBlock value. Numbers are tried first,
// then texts. An empty text becomes an empty QVariant, because the data array reports an empty
// cell that way, and an element that is neither number nor text also ends up empty.
QVariant fromAny(const Any& value)
{
    double d = 0;
    if (value >>= d)
        return d;
    rtl::OUString s;
    if (value >>= s)
        return s.isEmpty() ? QVariant() : QVariant(toQString(s));
    return {};
}

// The counterpart of fromAny for writing. With formulas set, each branch yields a string, which
// rangeSet relies on when it extracts an OUString from the result. Without it, the numeric types
// listed become a double and the rest is written as text.
Any toAny(const QVariant& value, bool formulas)
{
    // An empty value is sent as an empty string and not as a void Any, so the array has an element
    // of a usable type at each position.
    if (!value.isValid() || value.isNull())
        return Any(rtl::OUString());
    switch (value.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Float:
        // Seventeen significant digits are enough to get the same double back when the text is
        // parsed. Fewer could change the last digits of a number such as 0.1 + 0.2 on its way
        // through a formula array.
        if (formulas)
            return Any(toOUString(QString::number(value.toDouble(), 'g', 17)));
        return Any(value.toDouble());
    default: return Any(toOUString(value.toString()));
    }
}

// Talks to the office, so it has to run inside runCall or OfficeProcess::call, as do sheetAt,
// sheetNames and sheetsOf.
Reference<css::container::XIndexAccess> sheetIndex(const Book& b)
{
    Reference<css::sheet::XSpreadsheetDocument> doc(b.document, UNO_QUERY_THROW);
    return Reference<css::container::XIndexAccess>(doc->getSheets(), UNO_QUERY_THROW);
}

// Maps the 1-based sheet number to LibreOffice's 0-based index: with three sheets, 1 to 3 become 0
// to 2, while 0 and 4 raise the subscript error before getByIndex is reached.
Reference<css::sheet::XSpreadsheet> sheetAt(const Book& b, int sheet)
{
    auto index = sheetIndex(b);
    if (sheet < 1 || sheet > index->getCount())
        throw subscript();
    return Reference<css::sheet::XSpreadsheet>(index->getByIndex(sheet - 1), UNO_QUERY_THROW);
}

} // namespace

// The open workbooks and which of them is active. Positions are not stable identifiers: closing a
// workbook shifts the later ones down by one, and the methods that change the list also have to
// keep the active number in step.
struct LoCalcApplication::Books
{
    // In opening order: Workbooks.Item(n) is open[n - 1].
    std::vector<Book> open;
    // A 1-based position in the list, or 0 when no workbook is open.
    int active = 0;

    // The range check shared by the methods that take a workbook number. The reference it returns
    // points into the vector, so it must not be used after a workbook has been added to or erased
    // from the list.
    Book& at(int book)
    {
        if (book < 1 || book > static_cast<int>(open.size()))
            throw subscript();
        return open[static_cast<size_t>(book - 1)];
    }
};

LoCalcApplication::LoCalcApplication()
    : m_books(std::make_unique<Books>())
{}

LoCalcApplication::~LoCalcApplication()
{
    // quit resets m_office, so an object that was already quit has nothing left to end, and
    // calling quit again would throw.
    if (!m_office)
        return;
    try {
        quit();
    } catch (...) {
        // Destruction must not throw; the process and folder are gone
        // either way once m_office is destroyed.
    }
}

// Runs one UNO call: a crash or time-out comes back as ErrServerFault from
// OfficeProcess, every other failure as the application's 1004.
void LoCalcApplication::runCall(const char* what, const std::function<void()>& fn)
{
    // Fetched outside the try block, so the error office() raises after quit reaches the caller as
    // it is.
    OfficeProcess& o = office();
    try {
        o.call(fn);
    } catch (const css::uno::Exception& e) {
        // The caller's sentence comes first and LibreOffice's own message, if it has one, follows
        // after a space. Only UNO exceptions are renumbered here; an AutomationError thrown inside
        // the lambda, such as the subscript error from sheetAt, is not caught by this handler.
        QString text = QString::fromLatin1(what);
        if (!e.Message.isEmpty())
            text += QLatin1Char(' ') + toQString(e.Message);
        throw methodFailed(text);
    }
}

QString LoCalcApplication::version()
{
    QString result;
    OfficeProcess& o = office();
    runCall("The application's version cannot be read.", [&] { result = officeVersion(o.context()); });
    return result;
}

bool LoCalcApplication::isRunning()
{
    // A killed office shows as a zombie while its threads still end, before
    // it can be reaped: it runs no more all the same.
    return m_office && m_office->isRunning() && !processIsGone(m_office->pid());
}

bool LoCalcApplication::setting(CalcSetting which)
{
    // Called for its check alone: a setting cannot be read once the application has quit. The
    // answer comes from the stored switches, without a call to the office.
    office();
    return m_settings[static_cast<int>(which)];
}

void LoCalcApplication::setSetting(CalcSetting which, bool on)
{
    office();
    // Headless, nothing can be shown or asked: the switches that would
    // show alerts, ask about links or before overwriting cannot be
    // honoured. Events never run (macros are never executed) and the
    // window is always hidden, whatever is asked.
    if (on) {
        // Turning a switch off is accepted for each setting. Turning one on is refused for the
        // four listed here, while EnableEvents and PromptForSummaryInfo are merely stored, so
        // setting() gives back what was set although nothing in the office changes.
        switch (which) {
        case CalcSetting::DisplayAlerts:
        case CalcSetting::AskToUpdateLinks:
        case CalcSetting::AlertBeforeOverwriting:
        case CalcSetting::Visible:
            throw methodFailed(QStringLiteral("The spreadsheet application runs without a display and cannot show "
                                              "alerts, questions or windows."));
        default: break;
        }
    }
    // The enumerator's value is the index, running from 0 for DisplayAlerts to 5 for
    // PromptForSummaryInfo. A new CalcSetting needs a place in m_settings as well.
    m_settings[static_cast<int>(which)] = on;
}

void LoCalcApplication::quit()
{
    office(); // throws once quit
    // Closes the newest workbook first and stops at the first failure, since a dead or hanging
    // office would fail for the remaining ones too. The list is cleared and the process shut down
    // in either case.
    for (auto it = m_books->open.rbegin(); it != m_books->open.rend(); ++it) {
        try {
            m_office->call([&] { closeDocument(it->document); });
        } catch (...) {
            break; // the office is gone or going; shutdown ends it
        }
    }
    m_books->open.clear();
    m_books->active = 0;
    m_office->shutdown();
    // The empty pointer is what marks the application as quit: isRunning then returns false and
    // the destructor does nothing.
    m_office.reset();
}

// Checks the file, loads it, then rejects what LibreOffice accepted but is not a workbook. The
// workbook joins the list as the very last step, so a failed open leaves the positions and the
// active workbook as they were.
int LoCalcApplication::workbooksOpen(const CalcOpenArguments& args)
{
    OfficeProcess& o = office();
    const QFileInfo info(args.fileName);
    // Tested before the office is asked, so a missing file gets its own message and not the
    // general one about damage or passwords.
    if (args.fileName.trimmed().isEmpty() || !info.isFile()) {
        throw methodFailed(QStringLiteral("'%1' could not be found. Check the spelling of the file name, and "
                                          "verify that the file location is correct.")
                               .arg(args.fileName));
    }
    // Hidden, no macros, no link updates, and no interaction handler: a
    // missing or wrong password fails the load instead of asking.
    std::vector<PropertyValue> list{
        property("Hidden", Any(true)),
        property("ReadOnly", Any(args.readOnly)),
        property("MacroExecutionMode", Any(css::document::MacroExecMode::NEVER_EXECUTE)),
        property("UpdateDocMode", Any(css::document::UpdateDocMode::NO_UPDATE)),
    };
    // Passed on only when given. A protected file without it fails to load and ends in the general
    // message below.
    if (!args.password.isEmpty())
        list.push_back(property("Password", Any(toOUString(args.password))));
    const bool textFile = hasTextName(args.fileName);
    // A delimiter takes effect only if the name says text and the content does not contradict it.
    // A binary, zipped or markup workbook saved under a text name is therefore left to
    // LibreOffice's own detection and not forced through the CSV filter.
    if (args.delimiter != 0 && textFile && isTextSource(args.fileName)) {
        list.push_back(property("FilterName", Any(rtl::OUString("Text - txt - csv (StarCalc)"))));
        list.push_back(
            property("FilterOptions", Any(toOUString(QStringLiteral("%1,34,76,1,,1033").arg(args.delimiter)))));
    }

    // A workbook opened for change is loaded from a private copy: changes
    // reach files only through SaveAs, and no lock file lands beside the
    // user's workbook.
    platform::readfiles::record(QFile::encodeName(args.fileName).constData());
    QString loadPath = args.fileName;
    if (!args.readOnly) {
        const QString work = o.folder() + QStringLiteral("/work");
        QDir().mkpath(work);
        // The running number keeps copies apart when files of the same name, or the same file
        // twice, are opened: "1-report.xls", then "2-report.xls". The original name stays at the
        // end, so its extension is kept.
        loadPath = QStringLiteral("%1/%2-%3").arg(work).arg(++m_copies).arg(info.fileName());
        if (!platform::scratch::copyFile(args.fileName, loadPath)) {
            throw methodFailed(QStringLiteral("'%1' cannot be read.").arg(args.fileName));
        }
    }
    Reference<css::lang::XComponent> document;
    QString reason;
    try {
        // The document is asked for by fileUrl(loadPath), the private copy if one was made; the
        // messages below still name the file the caller gave.
        o.call([&] { document = o.desktop()->loadComponentFromURL(fileUrl(loadPath), "_blank", 0, properties(list)); });
    } catch (const css::uno::Exception& e) {
        // Kept as text and not rethrown, so that a load that throws and a load that returns no
        // document meet in the same error below. A crash or time-out is a different exception and
        // passes through.
        reason = toQString(e.Message);
    }
    // LibreOffice opens text documents and presentations as readily as workbooks. Such a document
    // is closed before the reference is dropped, or it would stay open in the office unseen.
    if (document.is() && !Reference<css::sheet::XSpreadsheetDocument>(document, UNO_QUERY).is()) {
        o.call([&] { closeDocument(document); });
        document.clear();
        reason = QStringLiteral("It is not a workbook.");
    }
    // What no spreadsheet filter took, the office reads as text: that is a
    // workbook only when the file is a text file by its name.
    if (document.is() && !textFile) {
        bool text = false;
        // Asks the office which way it loaded the file. The check is skipped for a file with a
        // text name, where being read as text is expected.
        o.call([&] { text = loadedAsText(document); });
        if (text) {
            o.call([&] { closeDocument(document); });
            document.clear();
            reason = takenForTextReason();
        }
    }
    if (!document.is()) {
        QString text = QStringLiteral("Unable to open '%1': the file is not a workbook, is damaged, or the "
                                      "password is missing or wrong.")
                           .arg(info.fileName());
        if (!reason.isEmpty())
            text += QLatin1Char(' ') + reason;
        throw methodFailed(text);
    }
    // The new workbook goes to the end, so its position equals the new count. Its first sheet is
    // taken as the active one.
    m_books->open.push_back(Book{document, 1, false});
    m_books->active = static_cast<int>(m_books->open.size());
    return m_books->active;
}

int LoCalcApplication::workbooksAdd()
{
    OfficeProcess& o = office();
    Reference<css::lang::XComponent> document;
    runCall("A new workbook cannot be made.", [&] {
        // This address makes a new empty spreadsheet rather than loading a file. It is hidden like
        // the opened ones.
        document = o.desktop()->loadComponentFromURL("private:factory/scalc", "_blank", 0,
                                                     properties({property("Hidden", Any(true))}));
        Reference<css::sheet::XSpreadsheetDocument> sheetDoc(document, UNO_QUERY_THROW);
        Reference<css::sheet::XSpreadsheets> sheets = sheetDoc->getSheets();
        Reference<css::container::XIndexAccess> index(sheets, UNO_QUERY_THROW);
        // Three worksheets, named as the application names them.
        for (sal_Int32 i = index->getCount(); i < 3; ++i)
            sheets->insertNewByName(toOUString(QStringLiteral("Sheet%1").arg(i + 1)), static_cast<sal_Int16>(i));
        // LibreOffice names its initial sheet in the language of its interface, so the first three
        // are renamed as well and not just those added above.
        for (sal_Int32 i = 0; i < 3; ++i) {
            Reference<css::container::XNamed> named(index->getByIndex(i), UNO_QUERY_THROW);
            named->setName(toOUString(QStringLiteral("Sheet%1").arg(i + 1)));
        }
    });
    m_books->open.push_back(Book{document, 1, false});
    m_books->active = static_cast<int>(m_books->open.size());
    return m_books->active;
}

int LoCalcApplication::workbooksCount()
{
    office();
    return static_cast<int>(m_books->open.size());
}

void LoCalcApplication::workbooksClose()
{
    office();
    // Closing from the end means no remaining workbook changes its position. The loop ends because
    // workbookClose takes its entry off the list before it calls the office.
    while (!m_books->open.empty())
        workbookClose(static_cast<int>(m_books->open.size()), false);
}

int LoCalcApplication::activeWorkbook()
{
    office();
    return m_books->active;
}

void LoCalcApplication::workbookActivate(int book)
{
    office();
    // Called for its range check: a wrong number throws here, before the active workbook is
    // changed.
    m_books->at(book);
    m_books->active = book;
}

// The refusals come first, so a rejected format, name, folder or password touches no file. Then
// the office writes into a private folder, and the finished file is moved to the target. The
// workbook itself keeps its own location and format, since storeToURL writes a copy.
void LoCalcApplication::workbookSaveAs(int book, const CalcSaveAsArguments& args)
{
    office();
    Book& b = m_books->at(book);
    std::optional<CalcSaveFilter> filter;
    if (args.fileFormat) {
        // No format number means no filter, and a number without a filter is an error. Falling
        // back to the workbook's own format would put other contents in the file than its name
        // promises.
        filter = calcSaveFilter(*args.fileFormat);
        if (!filter) {
            throw methodFailed(QStringLiteral("The file format %1 cannot be written by this spreadsheet application.")
                                   .arg(*args.fileFormat));
        }
    }
    if (args.fileName.trimmed().isEmpty())
        throw methodFailed(QStringLiteral("The workbook cannot be saved without a file name."));
    // The inner QFileInfo gives the target's folder and the outer one tests it. A relative file
    // name is resolved against the current directory.
    if (!QFileInfo(QFileInfo(args.fileName).absolutePath()).isDir()) {
        throw methodFailed(QStringLiteral("'%1' cannot be accessed: its folder does not exist.").arg(args.fileName));
    }
    if (!args.writeResPassword.isEmpty())
        throw methodFailed(QStringLiteral("Saving with a write-reservation password is not available."));

    std::vector<PropertyValue> list{property("Overwrite", Any(true))};
    if (filter) {
        list.push_back(property("FilterName", Any(toOUString(filter->filterName))));
        if (filter->text) {
            // Separator, quote, character set, first line, cell formats,
            // language, quote all texts, special numbers, as shown,
            // formulas, spaces, and the sheet to write.
            const QString options = QStringLiteral("%1,34,%2,1,,1033,false,false,true,%3,false,%4")
                                        .arg(filter->separator)
                                        .arg(filter->charset)
                                        .arg(b.displayFormulas ? QStringLiteral("true") : QStringLiteral("false"))
                                        .arg(b.activeSheet);
            // Both parts kept in Book take effect here. For tabs, character set 76, formulas off
            // and active sheet 2 the string is "9,34,76,1,,1033,false,false,true,false,false,2".
            // The sheet to export is therefore chosen with worksheetActivate before the save.
            list.push_back(property("FilterOptions", Any(toOUString(options))));
        }
    }
    if (!args.password.isEmpty()) {
        if (filter && filter->text)
            throw methodFailed(QStringLiteral("A text file cannot be saved with a password."));
        list.push_back(property("Password", Any(toOUString(args.password))));
    }
    // Into a private folder, then in the target's place through the safe
    // save. The text export of one sheet adds the sheet's name to the file
    // name it is given: the one file found there is the one written.
    const ScratchStore scratch;
    if (!scratch.isValid())
        throw methodFailed(QStringLiteral("There is no private temporary folder to save in."));
    runCall("The workbook could not be saved.", [&] {
        // Without a filter the workbook keeps the format it was loaded in.
        Reference<css::frame::XStorable> storable(b.document, UNO_QUERY_THROW);
        // Text exports get a fixed plain name, as the sheet name is added to it anyway; other
        // formats are stored under a path made from the target's name.
        storable->storeToURL(
            fileUrl(scratch.pathFor(filter && filter->text ? QStringLiteral("sheet.txt") : args.fileName)),
            properties(list));
    });
    QString reason;
    int failure = 0;
    const bool utf16 = filter && filter->utf16;
    // Runs over the bytes on their way to the target, and for text formats only. Changing line
    // ends in a binary or zipped workbook would destroy it.
    const auto fix = [utf16](const QByteArray& bytes) { return textWithCrLf(bytes, utf16); };
    if (!scratch.moveInto(args.fileName, &reason, filter && filter->text ? std::function(fix) : nullptr, &failure)) {
        const QString text = QStringLiteral("'%1' cannot be written. %2").arg(args.fileName, reason).trimmed();
        // A target that is itself an input gets its own error number, so the caller can tell it
        // from an ordinary write failure, which is reported as 1004.
        if (failure == platform::readfiles::kTargetIsInput)
            throw AutomationError(ErrTargetIsInput, text);
        throw methodFailed(text);
    }
}

void LoCalcApplication::setWorkbookSaved(int book, bool saved)
{
    Book& b = m_books->at(book);
    runCall("The workbook cannot be marked.", [&] {
        Reference<css::util::XModifiable> modifiable(b.document, UNO_QUERY);
        // LibreOffice stores the opposite flag: saved true means modified false. A document
        // without this interface is left as it is and raises no error.
        if (modifiable.is())
            modifiable->setModified(!saved);
    });
}

void LoCalcApplication::workbookClose(int book, bool saveChanges)
{
    office();
    // A copy and not a reference, because the next line erases the entry while the document is
    // still needed for closing.
    Book b = m_books->at(book);
    m_books->open.erase(m_books->open.begin() + (book - 1));
    // If the active workbook is closed, the last remaining one becomes active, or 0 if none is
    // left. Otherwise the number follows its workbook: with 3 active, closing 1 makes it 2, and
    // with 1 active, closing 3 changes nothing.
    if (m_books->active == book)
        m_books->active = static_cast<int>(m_books->open.size());
    else if (m_books->active > book)
        --m_books->active;
    runCall("The workbook could not be closed.", [&] {
        if (saveChanges)
            Reference<css::frame::XStorable>(b.document, UNO_QUERY_THROW)->store();
        closeDocument(b.document);
    });
}

void LoCalcApplication::setDisplayFormulas(int book, bool on)
{
    office();
    // Just remembered here; the next text save passes it to the export filter.
    m_books->at(book).displayFormulas = on;
}

int LoCalcApplication::worksheetsCount(int book)
{
    Book& b = m_books->at(book);
    int count = 0;
    runCall("The worksheets cannot be counted.", [&] { count = sheetIndex(b)->getCount(); });
    return count;
}

QString LoCalcApplication::worksheetName(int book, int sheet)
{
    Book& b = m_books->at(book);
    QString name;
    // Carries the result of the range check out of the call, so that the subscript error is raised
    // on this side of runCall.
    bool found = false;
    runCall("The worksheet cannot be read.", [&] {
        auto index = sheetIndex(b);
        if (sheet < 1 || sheet > index->getCount())
            return;
        Reference<css::container::XNamed> named(index->getByIndex(sheet - 1), UNO_QUERY_THROW);
        name = toQString(named->getName());
        found = true;
    });
    if (!found)
        throw subscript();
    return name;
}

// One pass over the sheets finds both kinds of match. An exact match ends the search, while the
// first match without regard to case is kept in reserve. With sheets "data" and "Data", asking for
// "Data" gives 2 and asking for "DATA" gives 1.
int LoCalcApplication::worksheetIndex(int book, const QString& name)
{
    Book& b = m_books->at(book);
    int position = 0;
    runCall("The worksheet cannot be found.", [&] {
        auto index = sheetIndex(b);
        int folded = 0;
        for (sal_Int32 i = 0; i < index->getCount(); ++i) {
            Reference<css::container::XNamed> named(index->getByIndex(i), UNO_QUERY_THROW);
            const QString n = toQString(named->getName());
            if (n == name) {
                position = i + 1;
                return;
            }
            if (!folded && n.compare(name, Qt::CaseInsensitive) == 0)
                folded = i + 1;
        }
        // Reached only when no exact match returned earlier. It stays 0 when nothing matched at
        // all, which becomes the subscript error below.
        position = folded;
    });
    if (position == 0)
        throw subscript();
    return position;
}

int LoCalcApplication::activeSheet(int book)
{
    office();
    return m_books->at(book).activeSheet;
}

void LoCalcApplication::worksheetActivate(int book, int sheet)
{
    // worksheetsCount also checks the workbook number, so both numbers are valid before either
    // active value is changed.
    if (sheet < 1 || sheet > worksheetsCount(book))
        throw subscript();
    m_books->at(book).activeSheet = sheet;
    // Activating a sheet brings its workbook to the front too, so activeWorkbook changes along
    // with activeSheet.
    m_books->active = book;
}

namespace {

// The names in sheet order: entry i belongs to worksheet i + 1. LibreOffice's copy, move and
// remove calls take names, so callers look up the number here first.
QStringList sheetNames(const Book& b)
{
    QStringList names;
    auto index = sheetIndex(b);
    for (sal_Int32 i = 0; i < index->getCount(); ++i)
        names << toQString(Reference<css::container::XNamed>(index->getByIndex(i), UNO_QUERY_THROW)->getName());
    return names;
}

Reference<css::sheet::XSpreadsheets> sheetsOf(const Book& b)
{
    return Reference<css::sheet::XSpreadsheetDocument>(b.document, UNO_QUERY_THROW)->getSheets();
}

// The limits are checked on this side because a LibreOffice sheet is larger than these and would
// accept a row or column beyond them.
constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;

} // namespace

int LoCalcApplication::worksheetsAdd(int book, int anchor, bool after)
{
    Book& b = m_books->at(book);
    int position = 0;
    runCall("Method 'Add' of object 'Sheets' failed.", [&] {
        const QStringList names = sheetNames(b);
        if (anchor < 1 || anchor > names.size())
            throw methodFailed(QStringLiteral("Method 'Add' of object 'Sheets' failed."));
        // The 1-based place of the new sheet. With anchor 2, after gives position 3 and index 2,
        // while before gives position 2 and index 1, which pushes the anchor to 3.
        position = after ? anchor + 1 : anchor;
        sheetsOf(b)->insertNewByName(toOUString(newWorksheetName(names)), static_cast<sal_Int16>(position - 1));
    });
    b.activeSheet = position;
    return position;
}

// Within one workbook LibreOffice duplicates the sheet itself. Between two workbooks a new sheet
// is inserted and filled through formula arrays, which carry contents but no formatting. Either
// way the copy's name is worked out against the target's sheets, since that is where it must be
// unique.
int LoCalcApplication::worksheetCopy(int book, int sheet, int targetBook, int anchor, bool after)
{
    Book& from = m_books->at(book);
    Book& to = m_books->at(targetBook);
    int position = 0;
    runCall("Copy method of Worksheet class failed.", [&] {
        const QStringList sourceNames = sheetNames(from);
        const QStringList targetNames = sheetNames(to);
        if (sheet < 1 || sheet > sourceNames.size() || anchor < 1 || anchor > targetNames.size())
            throw subscript();
        const QString name = sourceNames.at(sheet - 1);
        const QString copyName = copiedWorksheetName(name, targetNames);
        // The 0-based insertion point in the target: anchor 2 gives 2 for after and 1 for before.
        // The copy's sheet number is one more.
        const int index = after ? anchor : anchor - 1;
        if (book == targetBook) {
            sheetsOf(to)->copyByName(toOUString(name), toOUString(copyName), static_cast<sal_Int16>(index));
        } else {
            // Between two workbooks the sheet's cells are carried over,
            // values and formulas from A1 to the end of the used area
            // (LibreOffice's sheet import crashes the office now and then).
            sheetsOf(to)->insertNewByName(toOUString(copyName), static_cast<sal_Int16>(index));
            auto source = sheetAt(from, sheet);
            Reference<css::sheet::XSheetCellCursor> cursor = source->createCursor();
            // Moves the cursor to the last used cell without extending it from where it stood. On
            // an empty sheet this is A1, and a single empty cell is copied.
            Reference<css::sheet::XUsedAreaCursor>(cursor, UNO_QUERY_THROW)->gotoEndOfUsedArea(false);
            const auto end = Reference<css::sheet::XCellRangeAddressable>(cursor, UNO_QUERY_THROW)->getRangeAddress();
            const auto formulas = Reference<css::sheet::XCellRangeFormula>(
                                      source->getCellRangeByPosition(0, 0, end.EndColumn, end.EndRow), UNO_QUERY_THROW)
                                      ->getFormulaArray();
            auto copy = sheetAt(to, index + 1);
            // The target block has the same corners as the source block, because setFormulaArray
            // raises an error when the array and the range differ in size.
            Reference<css::sheet::XCellRangeFormula>(copy->getCellRangeByPosition(0, 0, end.EndColumn, end.EndRow),
                                                     UNO_QUERY_THROW)
                ->setFormulaArray(formulas);
        }
        position = index + 1;
    });
    to.activeSheet = position;
    m_books->active = targetBook;
    return position;
}

void LoCalcApplication::worksheetDelete(int book, int sheet)
{
    Book& b = m_books->at(book);
    runCall("Method 'Delete' of object '_Worksheet' failed.", [&] {
        const QStringList names = sheetNames(b);
        if (sheet < 1 || sheet > names.size())
            throw subscript();
        // Tested here so that the caller gets the application's own wording for removing the last
        // sheet.
        if (names.size() == 1)
            throw methodFailed(QStringLiteral("A workbook must contain at least one visible worksheet."));
        sheetsOf(b)->removeByName(toOUString(names.at(sheet - 1)));
    });
    // Keeps the active number on its sheet when an earlier one goes: active 3, delete 2, gives 2.
    // If the active sheet itself is deleted, the one before it takes over, or the new first sheet
    // if it was the first. Deleting a later sheet changes nothing.
    if (b.activeSheet >= sheet && b.activeSheet > 1)
        --b.activeSheet;
}

void LoCalcApplication::worksheetMove(int book, int sheet, int anchor, bool after)
{
    Book& b = m_books->at(book);
    runCall("Method 'Move' of object '_Worksheet' failed.", [&] {
        const QStringList names = sheetNames(b);
        if (sheet < 1 || sheet > names.size() || anchor < 1 || anchor > names.size())
            throw subscript();
        // moveByName takes the position before which the sheet lands,
        // counted before it is taken out.
        const int destination = after ? anchor : anchor - 1;
        sheetsOf(b)->moveByName(toOUString(names.at(sheet - 1)), static_cast<sal_Int16>(destination));
    });
}

void LoCalcApplication::setWorksheetName(int book, int sheet, const QString& name)
{
    Book& b = m_books->at(book);
    runCall("Method 'Name' of object '_Worksheet' failed.", [&] {
        QStringList names = sheetNames(b);
        if (sheet < 1 || sheet > names.size())
            throw subscript();
        // The sheet's own name is taken out before the check. Otherwise setting the same name
        // again, or changing just its case, would be refused as a duplicate.
        names.removeAt(sheet - 1);
        const QString refusal = worksheetNameRefusal(name, names);
        if (!refusal.isEmpty())
            throw methodFailed(refusal);
        Reference<css::container::XNamed>(sheetIndex(b)->getByIndex(sheet - 1), UNO_QUERY_THROW)
            ->setName(toOUString(name));
    });
}

void LoCalcApplication::deleteRow(int book, int sheet, int row)
{
    Book& b = m_books->at(book);
    if (row < 1 || row > kMaxRows)
        throw methodFailed(QStringLiteral("Delete method of Range class failed"));
    runCall("Delete method of Range class failed.", [&] {
        Reference<css::table::XColumnRowRange> range(sheetAt(b, sheet), UNO_QUERY_THROW);
        // The rows below move up by one, so a caller that removes several rows should start with
        // the lowest. Removing row 5 first turns the former row 6 into row 5.
        range->getRows()->removeByIndex(row - 1, 1);
    });
}

void LoCalcApplication::deleteColumn(int book, int sheet, int column)
{
    Book& b = m_books->at(book);
    if (column < 1 || column > kMaxColumns)
        throw methodFailed(QStringLiteral("Delete method of Range class failed"));
    runCall("Delete method of Range class failed.", [&] {
        // sheetAt runs inside the call, so a wrong sheet number is found only after the column has
        // passed its own check.
        Reference<css::table::XColumnRowRange> range(sheetAt(b, sheet), UNO_QUERY_THROW);
        range->getColumns()->removeByIndex(column - 1, 1);
    });
}

CalcRange LoCalcApplication::usedRange(int book, int sheet)
{
    Book& b = m_books->at(book);
    CalcRange range{{1, 1}, {1, 1}};
    runCall("The used range cannot be found.", [&] {
        auto s = sheetAt(b, sheet);
        Reference<css::sheet::XSheetCellCursor> cursor = s->createCursor();
        Reference<css::sheet::XUsedAreaCursor> used(cursor, UNO_QUERY_THROW);
        // The first step puts the cursor on the start of the used area, and the second extends it
        // to the end. With false in the second step the start would be lost and the range would
        // shrink to the last cell.
        used->gotoStartOfUsedArea(false);
        used->gotoEndOfUsedArea(true);
        const auto a = Reference<css::sheet::XCellRangeAddressable>(cursor, UNO_QUERY_THROW)->getRangeAddress();
        // LibreOffice counts from 0: for B3:D7 it reports rows 2 to 6 and columns 1 to 3, which
        // become row 3, column 2 and row 7, column 4.
        range = CalcRange{{a.StartRow + 1, a.StartColumn + 1}, {a.EndRow + 1, a.EndColumn + 1}};
    });
    return range;
}

void LoCalcApplication::replaceAll(int book, int sheet, const QString& what, const QString& replacement,
                                   bool lookAtPart, bool matchCase, bool matchByte)
{
    Book& b = m_books->at(book);
    // Refused rather than ignored, since LibreOffice's search has no such option and the result
    // could differ from what was asked.
    if (matchByte)
        throw methodFailed(QStringLiteral("Replace method of Range class failed: MatchByte is not available."));
    runCall("Replace method of Range class failed.", [&] {
        Reference<css::util::XReplaceable> replaceable(sheetAt(b, sheet), UNO_QUERY_THROW);
        Reference<css::util::XReplaceDescriptor> descriptor = replaceable->createReplaceDescriptor();
        descriptor->setSearchString(toOUString(what));
        descriptor->setReplaceString(toOUString(replacement));
        Reference<css::beans::XPropertySet> props(descriptor, UNO_QUERY_THROW);
        props->setPropertyValue("SearchCaseSensitive", Any(matchCase));
        // In a spreadsheet this property means that the whole cell content must match, so it is
        // the opposite of lookAtPart.
        props->setPropertyValue("SearchWords", Any(!lookAtPart));
        props->setPropertyValue("SearchByRow", Any(true));
        // Makes * and ? work as wildcards. Without it LibreOffice would look for these characters
        // literally.
        props->setPropertyValue("SearchWildcard", Any(true));
        replaceable->replaceAll(Reference<css::util::XSearchDescriptor>(descriptor.get()));
    });
}

void LoCalcApplication::setNumberFormat(int book, int sheet, const QString& address, const QString& code)
{
    Book& b = m_books->at(book);
    runCall("Unable to set the NumberFormat property of the Range class.", [&] {
        Reference<css::util::XNumberFormatsSupplier> supplier(b.document, UNO_QUERY_THROW);
        Reference<css::util::XNumberFormats> formats = supplier->getNumberFormats();
        // The code is read by US English rules whatever language the office runs in, so a point
        // stays the decimal sign and "yyyy" stays the year.
        css::lang::Locale english("en", "US", "");
        // A negative key means this document does not know the format yet. It is looked up first
        // because addNew raises an error for a code that already exists; an invalid code fails in
        // addNew and comes back as 1004.
        sal_Int32 key = formats->queryKey(toOUString(code), english, false);
        if (key < 0)
            key = formats->addNew(toOUString(code), english);
        Reference<css::beans::XPropertySet> range(sheetAt(b, sheet)->getCellRangeByName(toOUString(address.trimmed())),
                                                  UNO_QUERY_THROW);
        range->setPropertyValue("NumberFormat", Any(key));
    });
}

void LoCalcApplication::clearRange(int book, int sheet, const QString& address)
{
    Book& b = m_books->at(book);
    runCall("Clear method of Range class failed.", [&] {
        Reference<css::sheet::XSheetOperation> range(
            sheetAt(b, sheet)->getCellRangeByName(toOUString(address.trimmed())), UNO_QUERY_THROW);
        // The argument is a sum of CellFlags bits. 1023 is 1 + 2 + 4 and so on up to 512, so
        // formatting and styles go as well, although the method's name speaks of contents.
        range->clearContents(1023);
    });
}

CalcCell LoCalcApplication::lastUsedCell(int book, int sheet)
{
    Book& b = m_books->at(book);
    CalcCell cell{1, 1};
    runCall("The used area cannot be found.", [&] {
        auto s = sheetAt(b, sheet);
        Reference<css::sheet::XSheetCellCursor> cursor = s->createCursor();
        Reference<css::sheet::XUsedAreaCursor> used(cursor, UNO_QUERY_THROW);
        // No extension is needed here, unlike in usedRange, as only the end matters. For a used
        // area B3:D7 the result is row 7, column 4.
        used->gotoEndOfUsedArea(false);
        Reference<css::sheet::XCellRangeAddressable> address(cursor, UNO_QUERY_THROW);
        const auto a = address->getRangeAddress();
        cell = CalcCell{a.EndRow + 1, a.EndColumn + 1};
    });
    return cell;
}

QVariant LoCalcApplication::cellValue(int book, int sheet, int row, int column)
{
    Book& b = m_books->at(book);
    QVariant value;
    runCall("The cell cannot be read.", [&] {
        auto s = sheetAt(b, sheet);
        // LibreOffice takes the column first and counts from 0, so row 3, column 2 is asked for as
        // (1, 2). A position outside the sheet raises a UNO error and becomes 1004.
        Reference<css::table::XCell> cell = s->getCellByPosition(column - 1, row - 1);
        switch (cell->getType()) {
        case css::table::CellContentType_EMPTY: break;
        case css::table::CellContentType_VALUE: value = cell->getValue(); break;
        case css::table::CellContentType_FORMULA: {
            Reference<css::beans::XPropertySet> props(cell, UNO_QUERY_THROW);
            sal_Int32 type = 0;
            // A formula cell has the type FORMULA whatever it yields, so the kind of its result is
            // asked for separately. A numeric result is returned as a double; a text or an error
            // takes the default branch below and is returned as the string the cell shows.
            props->getPropertyValue("FormulaResultType2") >>= type;
            if (type == css::sheet::FormulaResult::VALUE) {
                value = cell->getValue();
                break;
            }
            [[fallthrough]];
        }
        default: value = toQString(Reference<css::text::XText>(cell, UNO_QUERY_THROW)->getString()); break;
        }
    });
    return value;
}

// Both branches fill the block row by row, the order CalcBlock::at expects. For "B2:C3" the cells
// are B2, C2, B3, C3, and at(1, 0) picks entry 1 * 2 + 0 = 2, which is B3.
CalcBlock LoCalcApplication::rangeGet(int book, int sheet, const QString& address, bool formulas)
{
    Book& b = m_books->at(book);
    CalcBlock block;
    runCall("Method 'Range' of object '_Worksheet' failed.", [&] {
        auto s = sheetAt(b, sheet);
        Reference<css::table::XCellRange> range = s->getCellRangeByName(toOUString(address.trimmed()));
        if (formulas) {
            // In a formula array constants are texts too: a cell holding 12 comes back as "12",
            // while the data array below gives the number.
            const auto rows = Reference<css::sheet::XCellRangeFormula>(range, UNO_QUERY_THROW)->getFormulaArray();
            block.rows = rows.getLength();
            // The array is rectangular, so the first row gives the width for all of them. The test
            // keeps rows[0] from being read when there is none.
            block.columns = block.rows ? rows[0].getLength() : 0;
            for (const auto& row : rows) {
                for (const auto& f : row)
                    block.cells.append(f.isEmpty() ? QVariant() : QVariant(toQString(f)));
            }
        } else {
            const auto rows = Reference<css::sheet::XCellRangeData>(range, UNO_QUERY_THROW)->getDataArray();
            block.rows = rows.getLength();
            block.columns = block.rows ? rows[0].getLength() : 0;
            for (const auto& row : rows) {
                for (const auto& v : row)
                    block.cells.append(fromAny(v));
            }
        }
    });
    return block;
}

void LoCalcApplication::rangeSet(int book, int sheet, int row, int column, const CalcBlock& block, bool formulas)
{
    Book& b = m_books->at(book);
    // An empty block writes nothing and is no error. The end positions below would otherwise lie
    // before the start.
    if (block.rows <= 0 || block.columns <= 0)
        return;
    runCall("Method 'Range' of object '_Worksheet' failed.", [&] {
        auto s = sheetAt(b, sheet);
        // Start and end are inclusive, 0-based and column first. A block of 2 by 2 at row 2,
        // column 3 gives (2, 1, 3, 2), which is C2:D3. The arrays built below must have exactly
        // this size.
        Reference<css::table::XCellRange> range =
            s->getCellRangeByPosition(column - 1, row - 1, column - 1 + block.columns - 1, row - 1 + block.rows - 1);
        if (formulas) {
            Sequence<Sequence<rtl::OUString>> data(block.rows);
            auto* rows = data.getArray();
            for (int r = 0; r < block.rows; ++r) {
                rows[r].realloc(block.columns);
                // Taken after realloc, which may move the row's storage and leave an earlier
                // pointer invalid.
                auto* cells = rows[r].getArray();
                for (int c = 0; c < block.columns; ++c) {
                    // If the block holds fewer cells than rows times columns, at() gives an empty
                    // value for the missing ones, and they are written as empty strings.
                    const QVariant v = block.at(r, c);
                    rtl::OUString text;
                    toAny(v, true) >>= text;
                    cells[c] = text;
                }
            }
            Reference<css::sheet::XCellRangeFormula>(range, UNO_QUERY_THROW)->setFormulaArray(data);
        } else {
            // Here the elements keep their type, so a number arrives as a number, and a text
            // beginning with "=" is stored as text and not evaluated.
            Sequence<Sequence<Any>> data(block.rows);
            auto* rows = data.getArray();
            for (int r = 0; r < block.rows; ++r) {
                rows[r].realloc(block.columns);
                auto* cells = rows[r].getArray();
                for (int c = 0; c < block.columns; ++c)
                    cells[c] = toAny(block.at(r, c), false);
            }
            Reference<css::sheet::XCellRangeData>(range, UNO_QUERY_THROW)->setDataArray(data);
        }
    });
}

} // namespace platform::office
