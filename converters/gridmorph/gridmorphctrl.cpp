// The spreadsheet conversion control: frame, application instances, sheet
// selections, workbook conversion and the Fieldsmith wrappers.
#include "converters/gridmorph/gridmorphctrl.h"

#include "converters/derivedname.h"
#include "converters/gridmorph/frmselectsheet.h"
#include "converters/gridmorph/gridmorphfiles.h"
#include "converters/gridmorph/gridmorphtranslator.h"
#include "converters/gridmorph/transpose.h"
#include "platform/com/com.h"
#include "platform/core/filecopy.h"
#include "platform/core/folders.h"
#include "platform/core/ini.h"
#include "platform/core/readfiles.h"
#include "platform/core/safesave.h"
#include "platform/core/scratchfiles.h"
#include "platform/core/ui.h"
#include "platform/office/officeerrors.h"
#include "platform/office/officeinstallation.h"
#include "platform/ui/frmabout.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <vector>

namespace gridmorph {

using platform::com::AutomationError;
using namespace platform::office;

namespace {

// Drives a spreadsheet application to convert workbooks, change their sheets and copy ranges
// between them, and passes work on text files to the Fieldsmith library. An operation starts an
// instance in slot 0 (range copies use slot 1 for the target), opens the files, finds sheets by
// name or number, saves, closes and quits; while OptimizeForSpeed holds, the quit leaves the
// instance running for the next call. Failures come back as codes, with their text in
// m_errorString and, for many of them, an OnError signal. Sheet texts taken by reference may come
// back changed.
const QString kCannotCreate = QStringLiteral("Unable to create Excel Application. Is it installed?");
const QString kCannotDestroy = QStringLiteral("Unable to destroy Excel application. Is it installed?");
const QString kInvalidSheet = QStringLiteral("Invalid Sheet Specified.");

// The platform's invalid-index error (DISP_E_BADINDEX).
constexpr int kErrBadIndex = static_cast<int>(0x8002000Bu);

// Number lists: two integers per item in a buffer of 1001, and pieces read
// through a buffer of 200 characters.
constexpr int kMaxNumberItems = 499;
// A piece of 199 characters and its ending zero just fill the 200; numberListTooLong refuses a
// piece of 200.
constexpr int kMaxPieceLength = 199;
// Names gathered for "*".
constexpr int kMaxSheetNames = 1001;

// One library object for the whole process, made on first use. The wrappers look their function up
// by name through it at the time of the call, so a missing library shows then and not when the
// control is built.
platform::com::FlatLibrary& fieldsmith()
{
    static platform::com::FlatLibrary library(QStringLiteral("Fieldsmith"));
    return library;
}

// Paths and texts cross to Fieldsmith as UTF-8, the platform's 8-bit form.
QByteArray bytes(const QString& s)
{
    // Callers pass constData() of this temporary straight into a library call. It lives until that
    // full expression ends, so the pointer must not be stored for later use.
    return s.toUtf8();
}

// Decides whether OpenXLSSaveAs can save "*" as one workbook in a single step. A type found
// neither here nor in isTextFormat is saved sheet by sheet, and its files are not joined
// afterwards.
bool isWorkbookFormat(int type)
{
    switch (type) {
    case 16:
    case 27:
    case 29:
    case 33:
    case 35:
    case 39:
    case 43:
    case -4143: return true;
    default: return false;
    }
}

// OpenXLSSaveAs asks this to choose the private folder for the parts, and MergeCreatedFiles asks
// it before joining them. A type belongs here only if its files can be put end to end.
bool isTextFormat(int type)
{
    switch (type) {
    case 6:
    case 19:
    case 20:
    case 21:
    case 22:
    case 23:
    case 24:
    case 36:
    case 42: return true;
    default: return false;
    }
}

// Failures of the application that end a conversion at once: its general
// error, and the loss of its process.
bool endsConversion(int number)
{
    return number == CalcErrMethodFailed || number == ErrServerFault || number == ErrServerUnavailable;
}

// Decimal and exponent forms count as numbers too: " 7 " and "1.5" pass, "Sheet1" and an empty
// text do not. Callers that go on with toInt get 0 for "1.5".
bool readsAsNumber(const QString& piece)
{
    bool ok = false;
    piece.trimmed().toDouble(&ok);
    return ok;
}

// ", " and " ," become "," eleven times over.
void tightenCommas(QString& list)
{
    // One pass takes a single space from either side of a comma, so "a,   b" needs three passes
    // and runs of up to eleven spaces disappear. Spaces inside a name that do not touch a comma
    // stay.
    for (int i = 0; i < 11; ++i) {
        list.replace(QStringLiteral(", "), QStringLiteral(","));
        list.replace(QStringLiteral(" ,"), QStringLiteral(","));
    }
}

// A number list that the item buffer cannot hold.
bool numberListTooLong(const QString& list)
{
    // Checked before a list goes to Fieldsmith, whose buffers are of fixed size. Pieces are
    // counted by commas, so a range such as 1-5 is one piece however many numbers it covers; 499
    // pieces pass and 500 are refused.
    const QStringList pieces = list.split(QLatin1Char(','));
    if (pieces.size() > kMaxNumberItems)
        return true;
    for (const QString& p : pieces) {
        if (p.size() > kMaxPieceLength)
            return true;
    }
    return false;
}

// One entry of a number list, from its first to its last number, both included. In a list of
// several entries, one whose end lies below its start adds no numbers, because the loops over it
// do not run.
struct NumberItem
{
    int from = 0;
    int to = 0;
};

// Fieldsmith fills a flat array of pairs: entry i has its start at 2*i and its end at 2*i+1. A
// count of zero or less gives an empty result. Resolving the function can throw, so callers run
// this inside a guarded step or a frame.
std::vector<NumberItem> numberItems(const QString& list)
{
    auto fill = fieldsmith().resolve<int (*)(const char*, int*, int)>("FillToDoItemsArray");
    std::vector<int> pairs(25000, 0);
    const int n = fill(bytes(list).constData(), pairs.data(), 1000);
    std::vector<NumberItem> items;
    for (int i = 0; i < n; ++i)
        items.push_back({pairs[static_cast<size_t>(2 * i)], pairs[static_cast<size_t>(2 * i + 1)]});
    return items;
}

QString describe(const std::exception& e)
{
    if (const auto* a = dynamic_cast<const AutomationError*>(&e))
        return a->description();
    return QString::fromLocal8Bit(e.what());
}

// 0 stands for an exception that is no AutomationError and so carries no number.
int errorNumber(const std::exception& e)
{
    if (const auto* a = dynamic_cast<const AutomationError*>(&e))
        return a->number();
    return 0;
}

// Fills the gap with empty names before writing, so names may arrive at any index: index 2 on an
// empty list leaves two empty entries in front. An entry already at that index is replaced, and
// later ones stay.
void putName(QStringList& names, int index, const QString& name)
{
    while (names.size() <= index)
        names.append(QString());
    names[index] = name;
}

} // namespace

GridmorphCtrl::GridmorphCtrl(QObject* parent)
    : QObject(parent)
    , m_factory(libreOfficeCalcFactory())
{
    InitProperties();
}

GridmorphCtrl::~GridmorphCtrl()
{
    if (m_useStateFile)
        StateFileSave();
    // Instances held by OptimizeForSpeed end with the control: on this
    // platform nothing else would ever end their processes.
    m_app[1].reset();
    m_app[0].reset();
}

// Clearing m_defaultFactory makes ExcelIsInstalled ask this factory by starting it instead of
// looking on disk. That answer is kept once found, so the factory has to be set before the first
// call that needs an application.
void GridmorphCtrl::setCalcFactory(CalcApplicationFactory factory)
{
    m_factory = std::move(factory);
    m_defaultFactory = false;
}

// --- Frame -----------------------------------------------------------------

void GridmorphCtrl::InitProperties()
{
    SetDefaultProperties();
}

void GridmorphCtrl::SetDefaultProperties()
{
    m_stateFile = platform::joinPath(platform::systemFolder(), QStringLiteral("GMORF") + QStringLiteral(".INI"));
    // Only the flags are cleared, not the instances themselves: StartXLApp drops whatever a slot
    // still holds before it makes a new one.
    m_appOpen[0] = m_appOpen[1] = false;
    m_useStateFile = true;
    m_errorString = QStringLiteral(" ");
    m_optimizeForSpeed = false;
    m_skipEmptySheets = false;
    m_inputPassWord.clear();
    m_inputPassWordTW.clear();
    m_outputPassWord.clear();
    m_outputPassWordTW.clear();
    // 44 is the character code of the comma.
    m_delimitationCharacter = 44;
    m_multiFileOutput = false;
    m_range.clear();
}

void GridmorphCtrl::ReadProperties(const QVariantMap& bag)
{
    m_stateFile = bag.value(QStringLiteral("msStateFile")).toString();
    m_useStateFile = bag.value(QStringLiteral("bUseStateFile")).toBool();
    if (m_useStateFile) {
        // A restored control keeps the values of a control just made:
        // numbers 0, flags off, texts empty.
        m_delimitationCharacter = 0;
        m_multiFileOutput = false;
        m_range.clear();
        m_errorString.clear();
        m_skipEmptySheets = false;
        m_inputPassWord.clear();
        m_inputPassWordTW.clear();
        m_outputPassWord.clear();
        m_outputPassWordTW.clear();
        StateFileLoad();
    } else {
        SetDefaultProperties();
    }
}

void GridmorphCtrl::WriteProperties(QVariantMap& bag)
{
    bag.insert(QStringLiteral("msStateFile"), m_stateFile);
    bag.insert(QStringLiteral("bUseStateFile"), m_useStateFile);
    if (m_useStateFile)
        StateFileSave();
}

QVariant GridmorphCtrl::StateFileSave()
{
    return {};
}

QVariant GridmorphCtrl::StateFileLoad()
{
    return {};
}

// Counts from 1: after two saved files, 1 and 2 answer while 0 and 3 throw the invalid-index
// error. The list belongs to the latest OpenXLSSaveAs, which empties it on entry; after a
// successful join it holds just the target.
QString GridmorphCtrl::FilesJustCreated(int lIndex) const
{
    if (lIndex < 1 || lIndex > m_filesJustCreated.size())
        throw AutomationError(kErrBadIndex, QStringLiteral("Invalid index."));
    return m_filesJustCreated.at(lIndex - 1);
}

// Counts from 1 like FilesJustCreated. Sheets chosen by name appear as the caller spelled them,
// sheets chosen by number under the name read from the workbook. Sheets skipped as empty are left
// out.
QString GridmorphCtrl::SheetsJustProcessed(int lIndex) const
{
    if (lIndex < 1 || lIndex > m_sheetsJustProcessed.size())
        throw AutomationError(kErrBadIndex, QStringLiteral("Invalid index."));
    return m_sheetsJustProcessed.at(lIndex - 1);
}

bool GridmorphCtrl::InitTranslator(const QString& sParentIniFile, const QString& sLanguageFile)
{
    m_translatorLanguageFile = sLanguageFile;
    m_translatorIni = sParentIniFile;
    // The two paths go in before InitializeTranslator, which takes no arguments and so has to find
    // them already set.
    Translator::instance().setFiles(sParentIniFile, sLanguageFile);
    Translator::instance().InitializeTranslator();
    return false;
}

bool GridmorphCtrl::IsFileUnicode(const QString& sFileToTest)
{
    auto fn = fieldsmith().resolve<int (*)(const char*)>("IsUnicodeFile");
    return fn(bytes(sFileToTest).constData()) != 0;
}

void GridmorphCtrl::ShowAbout()
{
    // Nobody could close a box in a batch or headless run.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || platform::ui::isNonInteractive())
        return;
    VersionRecord r;
    r.major = 1;
    r.title = QStringLiteral("Gridmorph");
    r.productName = QStringLiteral("Gridmorph");
    r.fileDescription = QStringLiteral("Spreadsheet conversion control");
    r.copyright = suiteCopyright();
    r.supportMail = suiteSupportMail();
    frmAbout box(r, false, QApplication::activeWindow());
    box.exec();
}

// Stores the text before the signal goes out, so a directly connected slot can already read it,
// and returns the code so that callers can write "return fail(...)". Inside a RunFrame work
// function use frameError instead: RunFrame raises OnError itself, and the failure would be
// reported twice.
int GridmorphCtrl::fail(int code, const QString& text)
{
    m_errorString = text;
    Q_EMIT OnError(code, m_errorString);
    return code;
}

// --- Application instances -------------------------------------------------

bool GridmorphCtrl::ExcelIsInstalled()
{
    // The first answer is kept for the life of the control, a negative one as well. An application
    // installed later is therefore not noticed by a control that has already asked.
    if (m_probeDone)
        return m_probeResult;
    m_probeDone = true;
    // The real application is looked for on disk, which starts nothing; a
    // factory a test put in place is asked by starting it.
    if (m_defaultFactory) {
        m_probeResult = platform::office::officeApplicationInstalled(platform::office::OfficeApplication::Spreadsheet);
        return m_probeResult;
    }
    // A factory counts as working only if the instance both starts and quits without an exception.
    try {
        std::unique_ptr<CalcApplication> probe = m_factory();
        probe->quit();
        m_probeResult = true;
    } catch (const std::exception&) {
        m_probeResult = false;
    }
    return m_probeResult;
}

// Leaves a hidden, running instance in the slot, reusing the held one while its process is alive.
// Failure is told by the return value alone; raising OnError with GM_CANNOT_START is left to the
// caller.
bool GridmorphCtrl::StartXLApp(int which)
{
    if (!ExcelIsInstalled())
        return false;
    auto& app = m_app[which];
    if (m_appOpen[which]) {
        if (app && app->isRunning())
            return true;
        // The held instance has gone away (closed, crashed, killed): it is
        // released and a fresh one started.
        m_appOpen[which] = false;
    }
    // Dropped before the factory runs, so the old instance is gone before a new one starts; the
    // assignment alone would release it only afterwards.
    app.reset();
    try {
        app = m_factory();
        app->setSetting(CalcSetting::DisplayAlerts, m_verbose);
        // Keeps the event handlers of opened workbooks from running during the work. QuitXLApp
        // turns them on again just before it ends the instance.
        app->setSetting(CalcSetting::EnableEvents, false);
        app->setSetting(CalcSetting::Visible, false);
        app->setSetting(CalcSetting::DisplayAlerts, m_verbose);
        app->setSetting(CalcSetting::AskToUpdateLinks, m_verbose);
        app->setSetting(CalcSetting::AlertBeforeOverwriting, m_verbose);
        app->setSetting(CalcSetting::PromptForSummaryInfo, m_verbose);
    } catch (const std::exception&) {
        // An instance that started but refused a setting is ended here, so
        // no process is left behind.
        app.reset();
        m_appOpen[which] = false;
        return false;
    }
    m_appOpen[which] = true;
    return true;
}

// Counts a slot with nothing running as a success, and so also a call while OptimizeForSpeed
// holds, which leaves the instance alive. If quitting throws, the slot stays marked as open, so
// the next StartXLApp can take the instance up again if it still runs.
bool GridmorphCtrl::QuitXLApp(int which)
{
    if (!ExcelIsInstalled())
        return false;
    if (m_optimizeForSpeed)
        return true;
    auto& app = m_app[which];
    if (!app || !app->isRunning()) {
        // Nothing runs any more: there is nothing left to end.
        app.reset();
        m_appOpen[which] = false;
        return true;
    }
    try {
        app->setSetting(CalcSetting::EnableEvents, true);
        app->quit();
    } catch (const std::exception&) {
        return false;
    }
    app.reset();
    m_appOpen[which] = false;
    return true;
}

void GridmorphCtrl::setOptimizeForSpeed(bool v)
{
    // Cleared before anything else, because QuitXLApp returns at once while the flag is set and
    // the two calls at the end would then end nothing. The flag goes up only when both slots have
    // started; otherwise it stays down and the next QuitXLApp on a slot ends its instance.
    m_optimizeForSpeed = false;
    if (v) {
        const bool first = StartXLApp(0);
        const bool second = StartXLApp(1);
        if (first && second)
            m_optimizeForSpeed = true;
        return;
    }
    QuitXLApp(0);
    QuitXLApp(1);
}

// Returns 0 when the application cannot start, when asking throws, and when the text is no plain
// number: "7.6" gives 7.6, but "7.6.2" gives 0. A failed quit is reported through OnError and the
// version is still returned.
double GridmorphCtrl::ExcelVersion()
{
    if (!StartXLApp(0)) {
        fail(GM_CANNOT_START, kCannotCreate);
        return 0;
    }
    double version = 0;
    try {
        bool ok = false;
        version = m_app[0]->version().trimmed().toDouble(&ok);
        if (!ok)
            version = 0;
    } catch (const std::exception&) {
        version = 0;
    }
    if (!QuitXLApp(0))
        fail(GM_CANNOT_QUIT, kCannotDestroy);
    return version;
}

// --- Sheet selections --------------------------------------------------

bool GridmorphCtrl::bDetectNamedSheets(QString& sSheetsIn)
{
    // Tells names (true) from a number list (false) by tests whose order matters. A blank text
    // becomes "*" in the caller's variable. A star or a double quote means names, so "3" in quotes
    // is a sheet called 3. A hyphen without quotes means a range such as 1-4, so a name with a
    // hyphen has to be quoted. After that the first piece decides: Summary,3 is names, 3,Summary
    // is a number list.
    if (sSheetsIn.trimmed().isEmpty()) {
        sSheetsIn = QStringLiteral("*");
        return true;
    }
    if (sSheetsIn.contains(QLatin1Char('*')))
        return true;
    QString text = sSheetsIn;
    if (text.contains(QLatin1Char('"')))
        return true;
    if (text.contains(QLatin1Char('-')))
        return false;
    text.remove(QLatin1Char('"'));
    tightenCommas(text);
    return !readsAsNumber(text.split(QLatin1Char(',')).value(0));
}

// Looks in slot 0. The exception for an unknown name is the way absence shows, so other failures
// of the application read as "not there" too. On false the caller's sheet variable is untouched.
bool GridmorphCtrl::GetWorksheetByName(int book, const QString& name, int* sheet)
{
    try {
        *sheet = m_app[0]->worksheetIndex(book, name);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The name is read just to learn whether the position exists, and is thrown away. Positions count
// from 1; the "*" loops walk upwards and take the first false as the end of the workbook.
bool GridmorphCtrl::GetWorksheetByIndex(int book, int position, int* sheet)
{
    try {
        m_app[0]->worksheetName(book, position);
        *sheet = position;
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Tries the text as a name first, then as a position, then as a name that itself contains the
// double quotes. With "3", a sheet called 3 therefore wins over the third sheet. An empty text
// finds nothing, which callers use for "not given".
bool GridmorphCtrl::FindWorksheet(int book, const QString& text, int* sheet)
{
    if (text.isEmpty())
        return false;
    if (GetWorksheetByName(book, text, sheet))
        return true;
    if (!readsAsNumber(text))
        return false;
    if (GetWorksheetByIndex(book, text.trimmed().toInt(), sheet))
        return true;
    return GetWorksheetByName(book, QLatin1Char('"') + text + QLatin1Char('"'), sheet);
}

// Any failure answers false, so a sheet that cannot be examined is saved and not silently skipped.
bool GridmorphCtrl::IsSheetEmpty(int book, int sheet)
{
    try {
        const CalcCell last = m_app[0]->lastUsedCell(book, sheet);
        // A blank sheet and a sheet with a single entry in A1 both report A1 as their last cell,
        // so the value of A1 has to be read to tell them apart.
        if (last.row != 1 || last.column != 1)
            return false;
        return !m_app[0]->cellValue(book, sheet, 1, 1).isValid();
    } catch (const std::exception&) {
        return false;
    }
}

int GridmorphCtrl::GetSheetNames(const QString& sPath, QString& sSheets, QStringList& sSheetNames)
{
    return ResolveSheetNames(sPath, sSheets, sSheetNames, true);
}

// Opens the workbook, turns the sheet text into sheet names and returns how many there are, or an
// error code. sheetSpec can come back changed: a blank text becomes "*" and spaces around commas
// go. With source true the input passwords are used, otherwise the output passwords, so that a
// target can be listed as well. It starts slot 0 and quits it again, so a caller that goes on
// working has to call StartXLApp afterwards.
int GridmorphCtrl::ResolveSheetNames(const QString& path, QString& sheetSpec, QStringList& names, bool source)
{
    if (!FileExists(path)) {
        m_errorString = QStringLiteral("Original File does not exist");
        return GM_ORIGINAL_MISSING;
    }
    if (sheetSpec.isEmpty()) {
        m_errorString = QStringLiteral("Invalid sheet specified");
        return GM_INVALID_SHEET;
    }
    {
        // Tested on a copy, since bDetectNamedSheets may write "*" into its argument, and before
        // the start, so that an overlong list costs no application process.
        QString probe = sheetSpec;
        if (!bDetectNamedSheets(probe) && numberListTooLong(probe)) {
            m_errorString = QStringLiteral("Invalid sheet specified");
            return GM_INVALID_SHEET;
        }
    }
    if (!StartXLApp(0))
        return fail(GM_CANNOT_START, kCannotCreate);

    CalcApplication& app = *m_app[0];
    int code = GM_OK;
    int count = 0;
    // Records the failure and goes on instead of leaving the function, so the closing steps at the
    // end are reached even when the workbook could not be opened.
    const auto trap = [&](const std::function<void()>& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            code = GM_AUTOMATION;
            m_errorString = describe(e);
        }
    };

    // Taken to be the first workbook of the instance. An instance kept by OptimizeForSpeed meets
    // this because the operations close their workbooks before they finish.
    const int book = 1;
    trap([&] {
        CalcOpenArguments args;
        args.fileName = path;
        args.password = source ? m_inputPassWord : m_outputPassWord;
        args.writeResPassword = source ? m_inputPassWordTW : m_outputPassWordTW;
        app.workbooksOpen(args);
    });

    if (bDetectNamedSheets(sheetSpec)) {
        if (sheetSpec.contains(QLatin1Char('*'))) {
            int sheet = 0;
            // Walks the positions from 1 until one does not exist, or until 1001 sheets have been
            // seen. If the opening failed, the first lookup fails too and the count stays 0.
            for (int p = 1; p <= kMaxSheetNames && GetWorksheetByIndex(book, p, &sheet); ++p) {
                trap([&] { putName(names, p - 1, app.worksheetName(book, sheet)); });
                count = p;
            }
        } else {
            tightenCommas(sheetSpec);
            QString plain = sheetSpec;
            plain.remove(QLatin1Char('"'));
            const QStringList pieces = plain.split(QLatin1Char(','));
            for (int i = 0; i < pieces.size(); ++i) {
                // The name goes into the list as written, before the lookup. A single missing
                // sheet makes the whole call fail, although the remaining names are still looked
                // up.
                putName(names, i, pieces.at(i));
                int sheet = 0;
                if (!GetWorksheetByName(book, pieces.at(i), &sheet))
                    code = GM_INVALID_SHEET;
            }
            count = static_cast<int>(pieces.size());
        }
    } else {
        std::vector<NumberItem> items;
        trap([&] { items = numberItems(sheetSpec); });
        std::vector<int> positions;
        // A lone entry without a rising range stands for its first number. Otherwise the ranges
        // are spelled out: {1,3} and {5,5} give 1, 2, 3, 5.
        if (items.size() == 1 && items[0].to <= items[0].from) {
            positions.push_back(items[0].from);
        } else {
            for (const NumberItem& item : items) {
                for (int p = item.from; p <= item.to; ++p)
                    positions.push_back(p);
            }
        }
        // A number is a position first; if the workbook has no such position, a sheet whose name
        // is that number is accepted. After the first one that is not found no further names are
        // gathered, since the call ends in GM_INVALID_SHEET.
        for (const int p : positions) {
            int sheet = 0;
            const bool found =
                GetWorksheetByIndex(book, p, &sheet) || GetWorksheetByName(book, QString::number(p), &sheet);
            if (!found)
                code = GM_INVALID_SHEET;
            if (found && code != GM_INVALID_SHEET) {
                trap([&] { putName(names, count, app.worksheetName(book, sheet)); });
                ++count;
            }
        }
    }

    // Missing sheets were just noted in the code so far and get their fixed text here; an
    // automation failure keeps the description stored by trap.
    if (code != GM_OK) {
        if (code == GM_INVALID_SHEET)
            m_errorString = kInvalidSheet;
        Q_EMIT OnError(code, m_errorString);
    }
    // Marked as saved so that closing does not ask about changes.
    trap([&] {
        const int active = app.activeWorkbook();
        if (active > 0)
            app.setWorkbookSaved(active, true);
    });
    trap([&] { app.workbooksClose(); });
    // A failed quit replaces both the count and any earlier error code.
    if (!QuitXLApp(0)) {
        code = GM_CANNOT_QUIT;
        m_errorString = kCannotDestroy;
    }
    return code == GM_OK ? count : code;
}

// Closing runs on every path; its own failures change nothing more, but an
// application that will not quit turns the result into GM_CANNOT_QUIT.
int GridmorphCtrl::CloseWorkbooksAndQuit(CalcApplication& app, int code)
{
    // Kept apart from the closing below: if marking the workbook as saved fails, the workbooks are
    // still closed.
    try {
        const int active = app.activeWorkbook();
        if (active > 0)
            app.setWorkbookSaved(active, true);
    } catch (const std::exception&) {
    }
    try {
        app.workbooksClose();
    } catch (const std::exception&) {
    }
    if (!QuitXLApp(0)) {
        code = GM_CANNOT_QUIT;
        m_errorString = kCannotDestroy;
    }
    return code;
}

// --- Workbook conversion ---------------------------------------------------

int GridmorphCtrl::OpenXLSSaveAs(const QString& sSourceFile, QString& sSheets, const QString& sTargetFile,
                                 int lTargetType, bool bDoFormula)
{
    // The files this call reads are its run's: none of them is written over.
    const platform::readfiles::RunScope run;
    // Emptied before the first check, so a call that is refused does not leave the names of an
    // earlier conversion behind.
    m_filesJustCreated.clear();
    m_sheetsJustProcessed.clear();
    int result = GM_OK;

    if (!FileExists(sSourceFile)) {
        return fail(GM_SOURCE_MISSING,
                    QStringLiteral("Source file does not exist ") + QStringLiteral("\r\r") + sSourceFile);
    }
    if (sSheets.isEmpty())
        sSheets = QStringLiteral("*");
    {
        // A copy again, so that this check does not rewrite the caller's sheet text.
        QString probe = sSheets;
        if (!bDetectNamedSheets(probe) && numberListTooLong(probe))
            return fail(GM_INVALID_SHEET, kInvalidSheet);
    }
    if (!StartXLApp(0))
        return fail(GM_CANNOT_START, kCannotCreate);

    CalcApplication& app = *m_app[0];
    // Once set, step and save do nothing and the sheet loops stop, while the closing steps and the
    // quit still run.
    bool toClose = false;
    // Reports at once through OnError. Whether the conversion goes on depends on the error number:
    // after an ordinary failure of one sheet the following sheets are still tried.
    const auto trapped = [&](const std::exception& e) {
        result = GM_AUTOMATION;
        fail(GM_AUTOMATION, describe(e));
        if (endsConversion(errorNumber(e)))
            toClose = true;
    };
    // One step of the conversion: a failure is reported and, unless it
    // ends the conversion, the next step still runs.
    const auto step = [&](const std::function<void()>& fn) {
        if (toClose)
            return;
        try {
            fn();
        } catch (const std::exception& e) {
            trapped(e);
        }
    };
    // The closing steps run in every case.
    const auto closing = [&](const std::function<void()>& fn) {
        try {
            fn();
        } catch (const std::exception& e) {
            result = GM_AUTOMATION;
            fail(GM_AUTOMATION, describe(e));
        }
    };

    const int book = 1;
    bool multi = false;
    step([&] {
        CalcOpenArguments args;
        args.fileName = sSourceFile;
        args.password = m_inputPassWord;
        args.writeResPassword = m_inputPassWordTW;
        args.readOnly = true;
        args.delimiter = m_delimitationCharacter;
        app.workbooksOpen(args);
    });

    // A star, a single output and a workbook type are needed together for one save of the whole
    // book. With m_multiFileOutput on, a star gives one file per sheet instead.
    const bool wholeWorkbook =
        sSheets.contains(QLatin1Char('*')) && !m_multiFileOutput && isWorkbookFormat(lTargetType);
    // Sheets joined into one text file are saved one by one in a folder of
    // this run's own first: nothing is written beside the target but the
    // target itself.
    const bool joined = !m_multiFileOutput && isTextFormat(lTargetType);
    // Lives until the function returns, so the parts still exist when MergeCreatedFiles reads them
    // near the end.
    const PrivateParts parts(joined && !wholeWorkbook);
    // A file saved, and listed only then.
    const auto save = [&](const QString& file, bool derived) {
        if (toClose)
            return;
        // Names made from the target may meet a symbolic link, which is removed first so that the
        // save does not write through it. Parts in the private folder do not need this, and the
        // caller's own target is passed as not derived. A link that cannot be removed fails this
        // sheet and the loop goes on.
        if (derived && !parts.holds(file) && !converters::releaseDerivedName(file)) {
            result = GM_AUTOMATION;
            fail(GM_AUTOMATION, QStringLiteral("'%1' cannot be written.").arg(file));
            return;
        }
        // step swallows the exception, so this flag is the one sign that the save went through and
        // the file may be listed.
        bool saved = false;
        step([&] {
            SaveActiveSheetAs(file, lTargetType, bDoFormula);
            saved = true;
        });
        if (saved)
            m_filesJustCreated.append(file);
    };
    if (wholeWorkbook) {
        step([&] {
            CalcSaveAsArguments args;
            args.fileName = sTargetFile;
            args.fileFormat = lTargetType;
            app.workbookSaveAs(app.activeWorkbook(), args);
        });
    } else if (!toClose && joined && !parts.isValid()) {
        fail(GM_AUTOMATION, QStringLiteral("There is no private temporary folder to save in."));
        result = GM_AUTOMATION;
    } else if (!toClose) {
        // Per-sheet names are built on the private path when the sheets will be joined, and on the
        // target's own path when the separate files are the result.
        const PerSheetName naming(joined ? parts.pathFor(sTargetFile) : sTargetFile);
        if (bDetectNamedSheets(sSheets)) {
            QStringList names;
            if (sSheets.contains(QLatin1Char('*'))) {
                int sheet = 0;
                for (int p = 1; p <= kMaxSheetNames && !toClose && GetWorksheetByIndex(book, p, &sheet); ++p)
                    step([&] { names.append(app.worksheetName(book, sheet)); });
            } else {
                tightenCommas(sSheets);
                QString plain = sSheets;
                plain.remove(QLatin1Char('"'));
                names = plain.split(QLatin1Char(','));
            }
            // A single sheet is saved straight to sTargetFile and needs no joining. From two names
            // on, a file is made per sheet, and multi lets the join run at the end.
            multi = names.size() >= 2;
            for (const QString& name : names) {
                if (toClose)
                    break;
                int sheet = 0;
                // A missing sheet does not stop the others, but the result is no longer GM_OK, so
                // no joined file is written.
                if (!GetWorksheetByName(book, name, &sheet)) {
                    result = GM_INVALID_SHEET;
                    continue;
                }
                QString file = sTargetFile;
                if (names.size() >= 2) {
                    // A sheet name that yields no file name counts as an invalid sheet, and the
                    // loop goes on with the next one.
                    const std::optional<QString> named = naming.forLabel(name);
                    if (!named) {
                        result = GM_INVALID_SHEET;
                        continue;
                    }
                    file = *named;
                }
                // SaveActiveSheetAs takes no sheet argument and saves whatever is active, so the
                // sheet has to be activated before the save.
                step([&] { app.worksheetActivate(book, sheet); });
                step([&] { app.setDisplayFormulas(book, bDoFormula); });
                if (m_skipEmptySheets && IsSheetEmpty(book, sheet))
                    continue;
                m_sheetsJustProcessed.append(name);
                save(file, names.size() >= 2);
            }
        } else {
            std::vector<NumberItem> items;
            step([&] { items = numberItems(sSheets); });
            // Two entries, or one entry with a rising range, make several files: {1,3} does, {4,4}
            // does not.
            multi = items.size() >= 2 || (!items.empty() && items[0].to > items[0].from);
            std::vector<int> numbers;
            if (multi) {
                for (const NumberItem& item : items) {
                    for (int n = item.from; n <= item.to; ++n)
                        numbers.push_back(n);
                }
            } else if (!items.empty()) {
                numbers.push_back(items[0].from);
            }
            for (const int n : numbers) {
                if (toClose)
                    break;
                int sheet = 0;
                // Numbers are positions here and nothing else; there is no second try by name as
                // in ResolveSheetNames.
                if (!GetWorksheetByIndex(book, n, &sheet)) {
                    result = GM_INVALID_SHEET;
                    continue;
                }
                step([&] { app.worksheetActivate(book, sheet); });
                step([&] { app.setDisplayFormulas(book, bDoFormula); });
                const QString file = multi ? *naming.forLabel(QString::number(n)) : sTargetFile;
                if (m_skipEmptySheets && IsSheetEmpty(book, sheet))
                    continue;
                QString name;
                // Read from the workbook because the caller gave a number, while
                // SheetsJustProcessed hands out names.
                step([&] { name = app.worksheetName(book, sheet); });
                m_sheetsJustProcessed.append(name);
                save(file, multi);
            }
        }
        // Sheets that were not found have been noted without a signal up to here; OnError is
        // raised once for them, with the fixed text. After an error that ended the conversion,
        // trapped has already reported it.
        if (!toClose && result != GM_OK) {
            if (result == GM_INVALID_SHEET)
                m_errorString = kInvalidSheet;
            Q_EMIT OnError(result, m_errorString);
        }
        step([&] {
            const int active = app.activeWorkbook();
            if (active > 0)
                app.setWorkbookSaved(active, true);
        });
    }

    // Goes through closing and not step, since step does nothing once toClose is set and the
    // workbooks would stay open.
    closing([&] { app.workbooksClose(); });
    if (!QuitXLApp(0)) {
        result = GM_CANNOT_QUIT;
        fail(GM_CANNOT_QUIT, kCannotDestroy);
    }
    // Joined only now, when the workbooks are closed, and only if no sheet failed, so the target
    // does not receive an incomplete set.
    if (result == GM_OK && !m_multiFileOutput && multi)
        result = MergeCreatedFiles(sTargetFile, lTargetType);
    // The sheets' own files of a failed join were never the caller's.
    if (joined && multi && result != GM_OK)
        m_filesJustCreated.clear();
    return result;
}

// Saves the active sheet as it stands, or, when m_range is set, just that range by way of a new
// workbook. Failures are thrown to the step in OpenXLSSaveAs that called it.
void GridmorphCtrl::SaveActiveSheetAs(const QString& sFile, int lTargetType, bool bDoFormula)
{
    CalcApplication& app = *m_app[0];
    // A star means the whole sheet. It is cleared in the control's own setting, so the following
    // sheets and later calls take the short way below as well.
    if (m_range.contains(QLatin1Char('*')))
        m_range.clear();
    if (m_range.trimmed().isEmpty()) {
        CalcSaveAsArguments args;
        args.fileName = sFile;
        args.fileFormat = lTargetType;
        app.workbookSaveAs(app.activeWorkbook(), args);
        return;
    }
    const int sourceBook = app.activeWorkbook();
    const int sourceSheet = app.activeSheet(sourceBook);
    // The range is read from the source and written from A1 of a new workbook, so its place on the
    // sheet is lost: B3:C9 arrives as A1:B7. bDoFormula is handed to the reading and to the
    // writing alike, so both treat the block the same way.
    const CalcBlock block = app.rangeGet(sourceBook, sourceSheet, m_range, bDoFormula);
    const int copyBook = app.workbooksAdd();
    const int copySheet = app.activeSheet(copyBook);
    app.setDisplayFormulas(copyBook, bDoFormula);
    app.rangeSet(copyBook, copySheet, 1, 1, block, bDoFormula);
    CalcSaveAsArguments args;
    args.fileName = sFile;
    args.fileFormat = lTargetType;
    app.workbookSaveAs(copyBook, args);
    // Marked as saved and closed without saving, since the file has just been written. The source
    // workbook and sheet are then activated again, because the next steps ask for the active
    // workbook.
    app.setWorkbookSaved(copyBook, true);
    app.workbookClose(copyBook, false);
    app.workbookActivate(sourceBook);
    app.worksheetActivate(sourceBook, sourceSheet);
}

// Appends the second and later parts to the first one in the order of the sheets, then puts that
// file in the target's place. With three parts, 2 and 3 are added to 1 and the target is written
// once. Types that are not text, or an empty list, return GM_OK and leave the files as they are.
int GridmorphCtrl::MergeCreatedFiles(const QString& sTargetFile, int lTargetType)
{
    if (!isTextFormat(lTargetType) || m_filesJustCreated.isEmpty())
        return GM_OK;
    try {
        const QString first = m_filesJustCreated.first();
        // A part that could not be joined (a full disk) leaves the target
        // as it was: a joined file missing a sheet is no success.
        for (int i = 1; i < m_filesJustCreated.size(); ++i) {
            if (ConcatenateTwoTextFiles(m_filesJustCreated.at(i), first) != 0)
                return fail(GM_AUTOMATION, QStringLiteral("'%1' cannot be written.").arg(sTargetFile));
        }
        // The joined file in the target's place, whole, through the safe save.
        if (platform::copyFileOver(first, sTargetFile) != 0)
            return fail(GM_AUTOMATION, QStringLiteral("'%1' cannot be written.").arg(sTargetFile));
    } catch (const std::exception& e) {
        // Fieldsmith missing: the target is not written.
        return fail(GM_AUTOMATION, describe(e));
    }
    // The parts are no longer results of their own, so the list is reduced to the one file the
    // caller asked for.
    m_filesJustCreated = QStringList{sTargetFile};
    return GM_OK;
}

// --- Sheet operations ------------------------------------------------------

namespace {

// Thrown by a frame's own work for a failure it detected itself.
struct FrameFailure
{
    // The text is not carried along: whoever throws this sets m_errorString first, and the catch
    // takes over just the code.
    int code;
};

QString withoutLineFeeds(QString text)
{
    return text.remove(QLatin1Char('\n'));
}

void removeQuotes(QString& text)
{
    text.remove(QLatin1Char('"'));
}

} // namespace

// Always throws; the int return type is there so that a work function can write "return
// frameError(...)". Call it only where a FrameFailure is caught, as RunFrame does around the work.
int GridmorphCtrl::frameError(int code, const QString& text)
{
    m_errorString = text;
    throw FrameFailure{code};
}

// Replaces "lastlast" (after) or "firstfirst" (before), in upper or lower case, with the name of
// the last or first sheet. A word used on the wrong side is left alone and then looked up as an
// ordinary sheet. The text is changed in place, so callers that pass a reference to their own
// argument hand the real name back.
void GridmorphCtrl::resolveAnchorWord(int book, QString& anchor, bool after)
{
    CalcApplication& app = *m_app[0];
    if (after && anchor.compare(QLatin1String("lastlast"), Qt::CaseInsensitive) == 0)
        anchor = app.worksheetName(book, app.worksheetsCount(book));
    else if (!after && anchor.compare(QLatin1String("firstfirst"), Qt::CaseInsensitive) == 0)
        anchor = app.worksheetName(book, 1);
}

// The common course of the sheet operations: check the paths, start slot 0, open the original, run
// work, save the active workbook as the target, close and quit. The target is saved only if work
// returns GM_OK, so a refused operation leaves it unwritten. Work reports a failure by frameError
// or by letting an exception out; either becomes a code here, OnError is raised once, and the
// closing runs in both cases.
int GridmorphCtrl::RunFrame(const QString& sPathOriginal, const QString& sPathTarget, const FrameWork& work,
                            const FramePasswords& passwords)
{
    if (!FileExists(sPathOriginal)) {
        m_errorString = QStringLiteral("Source File does not exist");
        return GM_ORIGINAL_MISSING;
    }
    const QString folder = FolderOfPath(sPathTarget);
    if (!folder.isEmpty() && !FolderExists(folder))
        QDir().mkpath(folder);
    // mkpath is not asked for its result; testing the folder once more covers a failed creation as
    // well as a target path without a folder.
    if (folder.isEmpty() || !FolderExists(folder)) {
        m_errorString = QStringLiteral("Target path folder does not exist");
        return GM_TARGET_FOLDER;
    }
    if (!StartXLApp(0))
        return fail(GM_CANNOT_START, kCannotCreate);

    CalcApplication& app = *m_app[0];
    int code = GM_OK;
    try {
        CalcOpenArguments args;
        args.fileName = sPathOriginal;
        args.password = passwords.open.value_or(m_inputPassWord);
        args.writeResPassword = passwords.openToWrite.value_or(m_inputPassWordTW);
        args.readOnly = false;
        const int book = app.workbooksOpen(args);
        code = work(app, book);
        if (code == GM_OK) {
            CalcSaveAsArguments save;
            save.fileName = sPathTarget;
            save.fileFormat = -4143;
            save.password = passwords.save;
            save.writeResPassword = passwords.saveToWrite;
            app.workbookSaveAs(app.activeWorkbook(), save);
        }
    } catch (const FrameFailure& f) {
        code = f.code;
    } catch (const std::exception& e) {
        code = GM_FRAME_FAILED;
        m_errorString = withoutLineFeeds(describe(e));
    }
    if (code != GM_OK)
        Q_EMIT OnError(code, m_errorString);
    return CloseWorkbooksAndQuit(app, code);
}

int GridmorphCtrl::DeleteSheet(const QString& sPathOriginal, const QString& sPathTarget, QString& sSheetStart,
                               QString& sSheetEnd, QString& sSheetExcept)
{
    // Quotes are removed in the caller's own texts, so a quoted sheet name comes back bare. The
    // other sheet operations do the same.
    removeQuotes(sSheetStart);
    removeQuotes(sSheetEnd);
    removeQuotes(sSheetExcept);
    return RunFrame(sPathOriginal, sPathTarget, [&](CalcApplication& app, int book) -> int {
        int kept = 0;
        // A sheet to keep takes precedence: if it is found, the other sheets are deleted and start
        // and end are not looked at.
        if (FindWorksheet(book, sSheetExcept, &kept)) {
            const QString keptName = app.worksheetName(book, kept);
            // Goes from the last position down, so a deletion does not move the sheets still to be
            // visited. The sheet to keep is recognised by name, as its own position drops when
            // sheets before it go.
            for (int p = app.worksheetsCount(book); p >= 1; --p) {
                if (app.worksheetName(book, p) != keptName)
                    app.worksheetDelete(book, p);
            }
            return GM_OK;
        }
        int start = 0;
        if (!FindWorksheet(book, sSheetStart, &start))
            return frameError(GM_SHEETS_INVALID, QStringLiteral("Invalid or missing sheets specified."));
        int end = 0;
        // An end that is empty or matches no sheet means that the start sheet alone is deleted.
        if (!FindWorksheet(book, sSheetEnd, &end)) {
            app.worksheetDelete(book, start);
            return GM_OK;
        }
        // Start and end may come in either order: 4 and 2 delete 4, then 3, then 2. Running
        // downwards keeps the lower positions valid.
        for (int p = std::max(start, end); p >= std::min(start, end); --p)
            app.worksheetDelete(book, p);
        return GM_OK;
    });
}

int GridmorphCtrl::AddSheet(const QString& sPathOriginal, const QString& sPathTarget, QString& sSheetToAdd,
                            QString& sSheetBefore, QString& sSheetAfter, bool bOverwrite)
{
    removeQuotes(sSheetToAdd);
    removeQuotes(sSheetBefore);
    removeQuotes(sSheetAfter);
    return RunFrame(sPathOriginal, sPathTarget, [&](CalcApplication& app, int book) -> int {
        if (sSheetBefore.isEmpty() && sSheetAfter.isEmpty())
            sSheetAfter = QStringLiteral("lastlast");
        int existing = 0;
        if (FindWorksheet(book, sSheetToAdd, &existing)) {
            if (!bOverwrite) {
                return frameError(GM_SHEET_EXISTS, QStringLiteral("Target Sheet already exists.  Set overwrite to "
                                                                  "TRUE to copy over existing sheet."));
            }
            // Deleted before the anchor is looked up, so "lastlast" and numbered anchors count in
            // the workbook without it. If the deleted sheet was itself the anchor, the operation
            // fails, and as nothing has been saved the target is not written.
            app.worksheetDelete(book, existing);
        }
        // If both anchors are given, the one after wins and sSheetBefore is ignored.
        const bool after = !sSheetAfter.isEmpty();
        QString& anchorText = after ? sSheetAfter : sSheetBefore;
        resolveAnchorWord(book, anchorText, after);
        int anchor = 0;
        if (!FindWorksheet(book, anchorText, &anchor))
            return frameError(GM_ANCHOR_MISSING, QStringLiteral("SheetBefore or SheetAfter does not exist."));
        const int added = app.worksheetsAdd(book, anchor, after);
        // Without a name the sheet keeps the one the application gave it.
        if (!sSheetToAdd.isEmpty())
            app.setWorksheetName(book, added, sSheetToAdd);
        return GM_OK;
    });
}

int GridmorphCtrl::MoveSheet(const QString& sPathOriginal, const QString& sPathTarget, QString& sSheetToMove,
                             QString& sSheetBefore, QString& sSheetAfter)
{
    removeQuotes(sSheetToMove);
    removeQuotes(sSheetBefore);
    removeQuotes(sSheetAfter);
    return RunFrame(sPathOriginal, sPathTarget, [&](CalcApplication& app, int book) -> int {
        int moving = 0;
        if (!FindWorksheet(book, sSheetToMove, &moving))
            return frameError(GM_MOVE_MISSING, QStringLiteral("Sheet to move does not exist."));
        // Without an anchor there is nowhere to move to; the frame still succeeds and saves the
        // workbook as the target.
        if (sSheetBefore.isEmpty() && sSheetAfter.isEmpty())
            return GM_OK;
        const bool after = !sSheetAfter.isEmpty();
        QString& anchorText = after ? sSheetAfter : sSheetBefore;
        resolveAnchorWord(book, anchorText, after);
        int anchor = 0;
        if (!FindWorksheet(book, anchorText, &anchor))
            return frameError(GM_ANCHOR_MISSING, QStringLiteral("SheetBefore or SheetAfter does not exist."));
        app.worksheetMove(book, moving, anchor, after);
        return GM_OK;
    });
}

int GridmorphCtrl::RenameSheet(const QString& sPathOriginal, const QString& sPathTarget, QString& sSheetToRename,
                               QString& sNewSheetName)
{
    removeQuotes(sSheetToRename);
    removeQuotes(sNewSheetName);
    return RunFrame(sPathOriginal, sPathTarget, [&](CalcApplication& app, int book) -> int {
        int sheet = 0;
        if (!FindWorksheet(book, sSheetToRename, &sheet))
            return frameError(GM_RENAME_MISSING, QStringLiteral("Sheet to rename does not exist."));
        app.setWorksheetName(book, sheet, sNewSheetName);
        return GM_OK;
    });
}

int GridmorphCtrl::DeleteRowsOrColumns(const QString& sPathOriginal, const QString& sPathTarget, QString& sSheet,
                                       const QString& sRowsColsToDelete, bool bDoColumns)
{
    removeQuotes(sSheet);
    return RunFrame(sPathOriginal, sPathTarget, [&](CalcApplication& app, int book) -> int {
        int sheet = 0;
        if (!FindWorksheet(book, sSheet, &sheet))
            return frameError(GM_SHEET_MISSING, QStringLiteral("Sheet specified does not exist."));
        if (!sRowsColsToDelete.contains(QLatin1Char('*')) && numberListTooLong(sRowsColsToDelete))
            return frameError(GM_FRAME_FAILED, QStringLiteral("The row or column list is too long."));
        const std::vector<NumberItem> items = numberItems(sRowsColsToDelete);
        // A lone entry without a rising range is used directly; the limit, the sorting and the
        // removal of duplicates matter only for several numbers.
        const bool several = items.size() > 1 || (!items.empty() && items[0].to > items[0].from);
        std::vector<int> numbers;
        if (!several) {
            numbers.push_back(items.empty() ? 0 : items[0].from);
        } else {
            for (const NumberItem& item : items) {
                for (int n = item.from; n <= item.to; ++n) {
                    // Tested before adding, so {1,1000} passes and {1,1001} is refused. Numbers
                    // listed twice count twice here, since duplicates are removed only afterwards.
                    // The check also stops a huge range before it fills the memory.
                    if (numbers.size() == 1000)
                        return frameError(GM_FRAME_FAILED,
                                          QStringLiteral("The row or column list holds more than 1000 numbers."));
                    numbers.push_back(n);
                }
            }
            if (numbers.empty())
                return frameError(GM_FRAME_FAILED, QStringLiteral("The row or column list names no row or column."));
            // A number listed twice is deleted once: a second deletion
            // would take the row or column that moved into its place.
            std::sort(numbers.begin(), numbers.end());
            numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
        }
        // Runs from the highest number down. For rows 2 and 5, row 5 goes first; the other way
        // round, deleting row 2 would move the old row 6 to place 5 and it would be deleted
        // instead. This needs the sorted list from above.
        for (auto it = numbers.rbegin(); it != numbers.rend(); ++it) {
            if (bDoColumns)
                app.deleteColumn(book, sheet, *it);
            else
                app.deleteRow(book, sheet, *it);
        }
        return GM_OK;
    });
}

namespace {

// Removes the double quotes of a sheet text unless what is left reads as a
// number: a quoted number names the sheet of that name.
void removeQuotesUnlessNumber(QString& text)
{
    // "Jan" becomes Jan, while "3" keeps its quotes, which bDetectNamedSheets later reads as a
    // name and not as the third sheet.
    QString plain = text;
    plain.remove(QLatin1Char('"'));
    if (!readsAsNumber(plain))
        text = plain;
}

// The workbook format a saved target keeps, by its extension.
int workbookFormatOf(const QString& path)
{
    // Compared in lower case, so Book.XLSX gives 51. A path without an extension falls to the last
    // return.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xlsx"))
        return 51;
    if (suffix == QLatin1String("ods"))
        return 60;
    return -4143;
}

} // namespace

// Copies one or more sheets into another workbook, which is made first if it does not exist.
// lActionIfAlreadyExists rules what happens when the target has the sheet: 1 replaces it, 2 skips
// the copy, 3 stops the whole call, and other values leave the old sheet in place. The target is
// saved once, after the last copy, so a stop on the way leaves an existing target as it was.
int GridmorphCtrl::CopySheet(QString& sPathOriginal, QString& sSheetOriginal, QString& sPathTarget,
                             QString& sSheetTarget, const QString& sSheetBefore, QString& sSheetAfter,
                             int lActionIfAlreadyExists)
{
    removeQuotes(sPathOriginal);
    removeQuotes(sPathTarget);
    removeQuotesUnlessNumber(sSheetOriginal);
    removeQuotesUnlessNumber(sSheetTarget);
    const QString folder = FolderOfPath(sPathTarget);
    if (!folder.isEmpty() && !FolderExists(folder))
        QDir().mkpath(folder);
    if (folder.isEmpty() || !FolderExists(folder)) {
        m_errorString = QStringLiteral("Target path folder does not exist");
        return GM_TARGET_FOLDER;
    }
    if (!FileExists(sPathOriginal)) {
        m_errorString = QStringLiteral("Source File does not exist");
        return GM_ORIGINAL_MISSING;
    }
    // Asked beforehand because a result below 1 from ResolveSheetNames is reported as a missing
    // sheet; without this, a missing application would be reported that way too.
    if (!ExcelIsInstalled())
        return fail(GM_CANNOT_START, kCannotCreate);
    QStringList names;
    const int n = ResolveSheetNames(sPathOriginal, sSheetOriginal, names, true);
    if (n < 1) {
        m_errorString = QStringLiteral("Source Sheet does not exist.");
        return GM_SHEET_MISSING;
    }
    if (sSheetBefore.isEmpty() && sSheetAfter.isEmpty())
        sSheetAfter = QStringLiteral("lastlast");
    // ResolveSheetNames has ended its instance unless OptimizeForSpeed holds, so slot 0 is started
    // again for the copying.
    if (!StartXLApp(0))
        return fail(GM_CANNOT_START, kCannotCreate);

    CalcApplication& app = *m_app[0];
    bool created = false;
    QString temporary;
    // The folder is wanted only when both files share a base name. Extensions do not matter:
    // Book.xls and Book.xlsx both have the base name Book.
    const PrivateParts working(QFileInfo(sPathOriginal).completeBaseName()
                               == QFileInfo(sPathTarget).completeBaseName());
    int code = GM_OK;
    try {
        if (!FileExists(sPathTarget)) {
            const int added = app.workbooksAdd();
            CalcSaveAsArguments save;
            save.fileName = sPathTarget;
            save.fileFormat = workbookFormatOf(sPathTarget);
            app.workbookSaveAs(added, save);
            // A new target is closed at once and opened again below, so new and existing targets
            // take the same way from there on.
            app.workbookClose(added, false);
            created = true;
        }
        CalcOpenArguments open;
        open.fileName = sPathOriginal;
        open.password = m_inputPassWord;
        open.writeResPassword = m_inputPassWordTW;
        app.workbooksOpen(open);

        // The same base name cannot be held open twice: the target is
        // worked on through a copy in a folder of this run's own.
        const QString targetBase = QFileInfo(sPathTarget).completeBaseName();
        CalcOpenArguments target;
        target.password = m_outputPassWord;
        target.writeResPassword = m_outputPassWordTW;
        target.readOnly = false;
        if (QFileInfo(sPathOriginal).completeBaseName() == targetBase) {
            // Named as the target but for its prefix, and with the
            // target's own extension, by which the office tells its type.
            const QString suffix = QFileInfo(sPathTarget).suffix();
            temporary = working.pathFor(folder + QStringLiteral("Brevant_") + targetBase
                                        + (suffix.isEmpty() ? QStringLiteral(".XLS") : QLatin1Char('.') + suffix));
            // Despite its name this is the existing target: its bytes are copied to the private
            // name, and that copy is opened beside the source. The real target is written by the
            // final save.
            QFile original(sPathTarget);
            if (!working.isValid() || !original.open(QIODevice::ReadOnly)
                || !platform::scratch::writeFile(temporary, original.readAll()))
                throw AutomationError(CalcErrMethodFailed, QStringLiteral("'%1' cannot be written.").arg(temporary));
            target.fileName = temporary;
        } else {
            target.fileName = sPathTarget;
        }
        app.workbooksOpen(target);
        const int sourceBook = 1;
        // The source was opened first and is number 1; the target was opened last, so its number
        // equals the count.
        const int targetBook = app.workbooksCount();

        const bool after = !sSheetAfter.isEmpty();
        // Worked on as a copy, so the sheet name that replaces "lastlast" or "firstfirst" does not
        // reach the caller.
        QString anchorText = after ? sSheetAfter : sSheetBefore;
        resolveAnchorWord(targetBook, anchorText, after);
        int anchor = 0;
        if (!FindWorksheet(targetBook, anchorText, &anchor)) {
            m_errorString = QStringLiteral("SheetBefore or SheetAfter does not exist");
            throw FrameFailure{GM_ANCHOR_MISSING};
        }
        // Goes from the last sheet to the first because each copy is put directly after the same
        // anchor. For A, B and C this puts in C, then B, then A, and they end up as anchor, A, B,
        // C.
        for (int i = n - 1; i >= 0; --i) {
            // sSheetTarget names the copy only when exactly one sheet is copied; with several,
            // they keep their source names.
            const QString copyName = (!sSheetTarget.isEmpty() && n == 1) ? sSheetTarget : names.at(i);
            int found = 0;
            QString foundName;
            bool rename = copyName != names.at(i);
            if (FindWorksheet(targetBook, copyName, &found)) {
                foundName = app.worksheetName(targetBook, found);
                if (lActionIfAlreadyExists == 2)
                    continue;
                if (lActionIfAlreadyExists == 3) {
                    m_errorString =
                        QStringLiteral("Target Sheet already exists.  Set options differently to overwrite.");
                    throw FrameFailure{GM_SHEET_EXISTS};
                }
                // Renaming is needed even if the wanted name equals the source name: the copy is
                // made while the old sheet still bears that name, so it has to be given the name
                // after the old sheet is gone.
                if (lActionIfAlreadyExists == 1)
                    rename = true;
                else
                    foundName.clear();
            }
            // Looked up again for every copy, since the copies and deletions before it can have
            // moved the anchor.
            FindWorksheet(targetBook, anchorText, &anchor);
            const int copied =
                app.worksheetCopy(sourceBook, app.worksheetIndex(sourceBook, names.at(i)), targetBook, anchor, after);
            if (rename) {
                // The name the copy has on arrival is remembered instead of its position, because
                // deleting the old sheet can shift positions. Only after that deletion is the
                // wanted name free for the copy.
                const QString taken = app.worksheetName(targetBook, copied);
                if (!foundName.isEmpty())
                    app.worksheetDelete(targetBook, app.worksheetIndex(targetBook, foundName));
                app.setWorksheetName(targetBook, app.worksheetIndex(targetBook, taken), copyName);
            }
        }
        // Closed before the save: if source and target share a base name, the target could not
        // take its real name while the source is open. It also leaves the target as the workbook
        // to be active for the save.
        app.workbookClose(sourceBook, false);
        CalcSaveAsArguments save;
        save.fileName = sPathTarget;
        save.fileFormat = workbookFormatOf(sPathTarget);
        app.workbookSaveAs(app.activeWorkbook(), save);
    } catch (const FrameFailure& f) {
        code = f.code;
    } catch (const std::exception& e) {
        code = GM_FRAME_FAILED;
        m_errorString = withoutLineFeeds(describe(e));
    }
    if (code != GM_OK)
        Q_EMIT OnError(code, m_errorString);
    code = CloseWorkbooksAndQuit(app, code);
    // The working copy goes with its folder; a target this call made goes
    // when the copy failed.
    if (created && code != GM_OK && code != GM_CANNOT_QUIT)
        platform::safesave::removeFile(sPathTarget);
    return code;
}

// --- Cell content operations ---------------------------------------------------

int GridmorphCtrl::frameSheet(int book, QString& sSheet)
{
    // Meant for use inside a frame: a missing sheet does not return but throws through frameError,
    // so callers use the result without testing it.
    removeQuotes(sSheet);
    int sheet = 0;
    if (!FindWorksheet(book, sSheet, &sheet))
        return frameError(GM_SHEET_MISSING, QStringLiteral("Sheet specified does not exist."));
    return sheet;
}

int GridmorphCtrl::SearchAndReplaceCellContent(const QString& sPathOriginal, const QString& sPathTarget,
                                               QString& sSheet, const QString& sSearchFor, const QString& sReplaceWith,
                                               bool bCaseSensitive, bool bLookAtPart, bool bMatchByte)
{
    removeQuotes(sSheet);
    return RunFrame(sPathOriginal, sPathTarget, [&](CalcApplication& app, int book) -> int {
        const int sheet = frameSheet(book, sSheet);
        // replaceAll takes the flag for partial matches before the one for case, the reverse of
        // this method's own parameter order.
        app.replaceAll(book, sheet, sSearchFor, sReplaceWith, bLookAtPart, bCaseSensitive, bMatchByte);
        return GM_OK;
    });
}

int GridmorphCtrl::ChangeNumberFormat(const QString& sPathOriginal, const QString& sPathTarget, QString& sSheet,
                                      QString& sRangeToChange, QString& sNewFormat)
{
    // Formats come written with backslashes for slashes (dd\mm\yyyy) and
    // with quotes the codes do not need: both are mended before use, and the
    // caller sees the format applied.
    sNewFormat.replace(QLatin1Char('\\'), QLatin1Char('/'));
    sNewFormat.remove(QLatin1Char('"'));
    removeQuotes(sSheet);
    return RunFrame(sPathOriginal, sPathTarget, [&](CalcApplication& app, int book) -> int {
        const int sheet = frameSheet(book, sSheet);
        // An empty range means the used range. Its address is written back, so the caller learns
        // which cells were formatted.
        if (sRangeToChange.isEmpty())
            sRangeToChange = rangeAddress(app.usedRange(book, sheet));
        app.setNumberFormat(book, sheet, sRangeToChange, sNewFormat);
        return GM_OK;
    });
}

int GridmorphCtrl::TransposeSheetData(const QString& sPathOriginal, const QString& sPathTarget, QString& sSheet)
{
    removeQuotes(sSheet);
    return RunFrame(sPathOriginal, sPathTarget, [&](CalcApplication& app, int book) -> int {
        const int sheet = frameSheet(book, sSheet);
        // The block is turned in memory: no clipboard, no helper sheet.
        const CalcRange usedRange = app.usedRange(book, sheet);
        const QString used = rangeAddress(usedRange);
        const CalcBlock block = app.rangeGet(book, sheet, used, true);
        const CalcBlock turned = transposeBlock(block, usedRange.first.row, usedRange.first.column);
        // Cleared before writing, because the turned block has another shape: two rows of five
        // cells become five rows of two, and the old cells outside that shape would remain. The
        // result is written from A1, wherever the used range began; transposeBlock is given the
        // old first row and column along with the block.
        app.clearRange(book, sheet, used);
        app.rangeSet(book, sheet, 1, 1, turned, true);
        return GM_OK;
    });
}

int GridmorphCtrl::ChangePassword(const QString& sPathOriginal, const QString& sPathTarget,
                                  const QString& sOriginalFilePW, const QString& sOriginalFilePWToWrite,
                                  const QString& sTargetFilePW, const QString& sTargetFilePWToWrite)
{
    FramePasswords passwords;
    // An open password set here counts even when it is empty, so the control's input password is
    // not used in its place. No change is made to the sheets: opening with the old passwords and
    // saving with the new ones is the whole operation.
    passwords.open = sOriginalFilePW;
    passwords.openToWrite = sOriginalFilePWToWrite;
    passwords.save = sTargetFilePW;
    passwords.saveToWrite = sTargetFilePWToWrite;
    return RunFrame(
        sPathOriginal, sPathTarget, [](CalcApplication&, int) -> int { return GM_OK; }, passwords);
}

// --- Range copy between workbooks ----------------------------------------------

namespace {

// The top-left cell of an A1 address ("$B$2:C3", "D5", "A:C", "3:7").
CalcCell topLeftOf(const QString& address)
{
    // Only the part before the colon counts, without dollar signs. Letters are read as a base-26
    // number with A as 1, so AA is 1*26+1 = 27, and the rest is the row. "$B$2:C3" gives row 2,
    // column 2.
    const QString first = address.section(QLatin1Char(':'), 0, 0).remove(QLatin1Char('$')).trimmed().toUpper();
    int column = 0;
    int i = 0;
    for (; i < first.size() && first.at(i).isLetter(); ++i)
        column = column * 26 + (first.at(i).unicode() - 'A' + 1);
    const int row = first.mid(i).toInt();
    // A missing row or column becomes 1: "A:C" gives row 1, column 1, and "3:7" gives row 3,
    // column 1.
    return CalcCell{row > 0 ? row : 1, column > 0 ? column : 1};
}

} // namespace

// Makes the target workbook in slot 1, which has to be running, cuts it down to one sheet and
// names that sheet if a name is given. The file is written before the cutting and naming, so these
// exist only in the open workbook until the caller saves it again. The workbook stays open for the
// caller.
bool GridmorphCtrl::CreateCopyTarget(const QString& sPathTarget, const QString& sheetName)
{
    CalcApplication& target = *m_app[1];
    const int book = target.workbooksAdd();
    CalcSaveAsArguments save;
    save.fileName = sPathTarget;
    save.fileFormat = -4143;
    target.workbookSaveAs(book, save);
    if (!FileExists(sPathTarget))
        return false;
    // Deleting a sheet can raise a question that nobody would answer, so alerts are off for the
    // loop even in verbose mode, and go back to the m_verbose setting afterwards.
    target.setSetting(CalcSetting::DisplayAlerts, false);
    while (target.worksheetsCount(book) > 1)
        target.worksheetDelete(book, 1);
    if (!sheetName.isEmpty())
        target.setWorksheetName(book, 1, sheetName);
    target.setSetting(CalcSetting::DisplayAlerts, m_verbose);
    return true;
}

// Copies cell blocks from a sheet in slot 0 to a sheet in slot 1; the blocks pass through memory
// between the two instances. The target workbook is made if missing and saved once after the last
// area, so a failure before that leaves an existing target file as it was.
int GridmorphCtrl::CopySheetData(const QString& sPathOriginal, QString& sSheetOriginal, const QString& sRangeToCopyFrom,
                                 const QString& sPathTarget, QString& sSheetTarget, const QString& sRangeToCopyTo,
                                 bool bDoFormula, bool bCopyNameOfSheet, bool bAddSheetsIfNecessary)
{
    if (!FileExists(sPathOriginal)) {
        m_errorString = QStringLiteral("Original File does not exist");
        return GM_ORIGINAL_MISSING;
    }
    if (sPathTarget.contains(QLatin1Char('*'))) {
        m_errorString = QStringLiteral("Target path file cannot have a wild card (i.e. *.XLS)");
        return GM_TARGET_WILDCARD;
    }
    const QString folder = FolderOfPath(sPathTarget);
    if (!folder.isEmpty() && !FolderExists(folder))
        QDir().mkpath(folder);
    if (folder.isEmpty() || !FolderExists(folder)) {
        m_errorString = QStringLiteral("Target path folder does not exist");
        return GM_TARGET_FOLDER;
    }
    removeQuotes(sSheetOriginal);
    removeQuotes(sSheetTarget);
    const bool targetExisted = FileExists(sPathTarget);
    const bool first = StartXLApp(0);
    if (!first || !StartXLApp(1)) {
        // An instance that did start is not left running.
        if (first)
            QuitXLApp(0);
        return fail(GM_CANNOT_START, kCannotCreate);
    }
    CalcApplication& source = *m_app[0];
    CalcApplication& target = *m_app[1];
    bool created = false;
    int code = GM_OK;
    try {
        if (!targetExisted) {
            if (!CreateCopyTarget(sPathTarget, sSheetTarget)) {
                m_errorString = QStringLiteral("Target File does not exist");
                throw FrameFailure{GM_TARGET_MISSING};
            }
            created = true;
        } else {
            CalcOpenArguments open;
            open.fileName = sPathTarget;
            open.password = m_outputPassWord;
            open.writeResPassword = m_outputPassWordTW;
            open.readOnly = false;
            target.workbooksOpen(open);
        }
        CalcOpenArguments open;
        open.fileName = sPathOriginal;
        open.password = m_inputPassWord;
        open.writeResPassword = m_inputPassWordTW;
        source.workbooksOpen(open);
        // Both are number 1 because each workbook is the only one in its own instance.
        const int sourceBook = 1;
        const int targetBook = 1;

        int sourceSheet = 0;
        if (!FindWorksheet(sourceBook, sSheetOriginal, &sourceSheet)) {
            m_errorString = QStringLiteral("Original Sheet does not exist");
            throw FrameFailure{GM_SHEET_MISSING};
        }
        const QString sourceName = source.worksheetName(sourceBook, sourceSheet);
        // FindWorksheet looks in slot 0, where the source is open, so the target needs a lookup of
        // its own. Positions start at 1, which leaves 0 free for "not found".
        const auto findTarget = [&](const QString& name) -> int {
            if (name.isEmpty())
                return 0;
            try {
                return target.worksheetIndex(targetBook, name);
            } catch (const std::exception&) {
                return 0;
            }
        };
        // The target sheet is sought by its given name, then by that text as a position, then,
        // with bCopyNameOfSheet, by the name of the source sheet. If none of these fits, a new
        // sheet is added at the end, provided the caller allows it.
        int targetSheet = findTarget(sSheetTarget);
        if (!targetSheet && readsAsNumber(sSheetTarget)) {
            const int n = sSheetTarget.trimmed().toInt();
            if (n >= 1 && n <= target.worksheetsCount(targetBook))
                targetSheet = n;
        }
        if (!targetSheet && bCopyNameOfSheet)
            targetSheet = findTarget(sourceName);
        bool added = false;
        if (!targetSheet) {
            if (!bAddSheetsIfNecessary) {
                m_errorString = QStringLiteral("Target Sheet does not exist, be sure the 'Add sheets if necessary "
                                               "option' is set to True");
                throw FrameFailure{GM_TARGET_SHEET_MISSING};
            }
            targetSheet = target.worksheetsAdd(targetBook, target.worksheetsCount(targetBook), true);
            added = true;
        }

        const QString from =
            sRangeToCopyFrom.isEmpty() ? rangeAddress(source.usedRange(sourceBook, sourceSheet)) : sRangeToCopyFrom;
        // Areas separated by commas are copied one after another, each with its own block and its
        // own place in the target.
        const QStringList areas = from.split(QLatin1Char(','));
        const QString to = sRangeToCopyTo.toLower();
        // An exception from the renaming is passed over, because reading the name back afterwards
        // catches a thrown and a silent refusal alike.
        const auto renameTo = [&](const QString& name) {
            try {
                target.setWorksheetName(targetBook, targetSheet, name);
            } catch (const std::exception&) {
            }
            if (target.worksheetName(targetBook, targetSheet) != name) {
                m_errorString = QStringLiteral("Target Workbook cannot have two similarly named sheets. Original "
                                               "sheet name already exists in Target.");
                throw FrameFailure{GM_SHEET_NAME_TAKEN};
            }
        };
        for (const QString& area : areas) {
            const CalcBlock block = source.rangeGet(sourceBook, sourceSheet, area, bDoFormula);
            CalcCell at;
            if (to.contains(QLatin1String("below")) || to.contains(QLatin1String("right"))) {
                const bool below = to.contains(QLatin1String("below"));
                // Read anew for each area, so that with "below" or "right" the second area lands
                // beyond the first one just written.
                const CalcRange used = target.usedRange(targetBook, targetSheet);
                const bool oneCell = used.first.row == used.last.row && used.first.column == used.last.column;
                // Below the last used row (right of the last used column):
                // a used range that does not start at A1 must not be
                // overwritten by counting its rows from row 1.
                const int rows = used.last.row;
                const int columns = used.last.column;
                // A blank sheet also reports one used cell, A1. Value and formula of A1 are both
                // tested: if it is empty the block goes to A1, and if it holds something the block
                // goes to A2 or B1.
                if (oneCell) {
                    const bool emptyA1 =
                        !target.cellValue(targetBook, targetSheet, 1, 1).isValid()
                        && !target.rangeGet(targetBook, targetSheet, QStringLiteral("A1"), true).at(0, 0).isValid();
                    if (emptyA1)
                        at = CalcCell{1, 1};
                    else
                        at = below ? CalcCell{used.first.row + 1, used.first.column}
                                   : CalcCell{used.first.row, used.first.column + 1};
                } else {
                    // For a used range A1:C10, "below" gives A11 and "right" gives D1. The block
                    // starts in the first column or row even if the used range does not.
                    at = below ? CalcCell{rows + 1, 1} : CalcCell{1, columns + 1};
                }
            } else if (!sRangeToCopyTo.isEmpty()) {
                // Only the top-left cell of the given range matters; how far the block reaches
                // follows from the source area.
                at = topLeftOf(sRangeToCopyTo);
            } else {
                // Without a target range an area keeps its own address, so B2:C3 is written from
                // B2.
                at = topLeftOf(area);
            }
            target.rangeSet(targetBook, targetSheet, at.row, at.column, block, bDoFormula);
            // With bCopyNameOfSheet an existing target sheet is renamed as well; otherwise just a
            // sheet added by this call gets a name.
            if (bCopyNameOfSheet)
                renameTo(sourceName);
            else if (added)
                renameTo(sSheetTarget);
        }
        source.workbooksClose();
        CalcSaveAsArguments save;
        save.fileName = sPathTarget;
        save.fileFormat = -4143;
        target.workbookSaveAs(target.activeWorkbook(), save);
        target.setWorkbookSaved(target.activeWorkbook(), true);
        target.workbooksClose();
    } catch (const FrameFailure& f) {
        code = f.code;
    } catch (const std::exception& e) {
        code = GM_FRAME_FAILED;
        m_errorString = withoutLineFeeds(describe(e));
    }
    // Neither instance may keep a workbook open: with OptimizeForSpeed the next call would find it
    // as number 1. Closing is tried for both, even if the first one fails.
    if (code != GM_OK) {
        for (CalcApplication* app : {&source, &target}) {
            try {
                app->workbooksClose();
            } catch (const std::exception&) {
            }
        }
        // A target this call made holds nothing of the copy: it goes.
        if (created)
            platform::safesave::removeFile(sPathTarget);
    }
    if (!QuitXLApp(0)) {
        code = GM_CANNOT_QUIT;
        m_errorString = kCannotDestroy;
    }
    // Slot 1 is ended whether or not slot 0 could be, so one stuck instance does not keep the
    // other alive.
    if (!QuitXLApp(1)) {
        code = GM_CANNOT_QUIT;
        m_errorString = kCannotDestroy;
    }
    return code;
}

// Runs CopySheetData for every pair of a source sheet and a target sheet. Both sheet texts are
// first resolved to names, and this needs the target on disk, so a missing one is made beforehand.
int GridmorphCtrl::CopySheetDataEx(const QString& sPathOriginal, QString& sSheetOriginal,
                                   const QString& sRangeToCopyFrom, const QString& sPathTarget, QString& sSheetTarget,
                                   const QString& sRangeToCopyTo, bool bDoFormula, bool bCopyNameOfSheet,
                                   bool bAddSheetsIfNecessary)
{
    QStringList sources;
    const int n = ResolveSheetNames(sPathOriginal, sSheetOriginal, sources, true);
    if (n < 1)
        return n;
    if (!FileExists(sPathTarget)) {
        if (!StartXLApp(1))
            return fail(GM_CANNOT_START, kCannotCreate);
        // The first sheet of a new target takes the given text as its name only if that text can
        // be one name: a star, a comma or a hyphen marks a list or a range.
        const bool named = !sSheetTarget.isEmpty() && sSheetTarget != QLatin1String("*")
                           && !sSheetTarget.contains(QLatin1Char(',')) && !sSheetTarget.contains(QLatin1Char('-'));
        int code = GM_OK;
        try {
            if (!CreateCopyTarget(sPathTarget, named ? sSheetTarget : QString())) {
                m_errorString = QStringLiteral("Target File does not exist");
                code = GM_TARGET_MISSING;
            } else {
                CalcApplication& target = *m_app[1];
                // Saved a second time because CreateCopyTarget deletes and renames sheets after
                // its own save, and ResolveSheetNames will read the file from disk.
                CalcSaveAsArguments save;
                save.fileName = sPathTarget;
                save.fileFormat = -4143;
                target.workbookSaveAs(target.activeWorkbook(), save);
                target.setWorkbookSaved(target.activeWorkbook(), true);
            }
        } catch (const std::exception& e) {
            // Preparing the target reports like every other failure.
            code = fail(GM_FRAME_FAILED, withoutLineFeeds(describe(e)));
            platform::safesave::removeFile(sPathTarget);
        }
        try {
            m_app[1]->workbooksClose();
        } catch (const std::exception&) {
        }
        if (!QuitXLApp(1))
            m_errorString = kCannotDestroy;
        if (code != GM_OK)
            return code;
    }
    QStringList targets;
    // The last argument picks the output passwords, as this is the target.
    const int m = ResolveSheetNames(sPathTarget, sSheetTarget, targets, false);
    if (m < 0)
        return m;
    // Two source sheets and three target sheets make six calls, with all the sources going into
    // one target sheet before the next. The first failing call ends the loop, and what earlier
    // calls saved stays.
    for (int t = 0; t < m; ++t) {
        for (int i = 0; i < n; ++i) {
            // Fresh copies for every call, since CopySheetData removes quotes in the texts it is
            // given.
            QString sourceName = sources.at(i);
            QString targetName = targets.at(t);
            const int code = CopySheetData(sPathOriginal, sourceName, sRangeToCopyFrom, sPathTarget, targetName,
                                           sRangeToCopyTo, bDoFormula, bCopyNameOfSheet, bAddSheetsIfNecessary);
            if (code < 0)
                return code;
        }
    }
    return GM_OK;
}

// --- Sheet picker ------------------------------------------------------------

QString GridmorphCtrl::ShowSheetSelectionDialog(const QString& sXLSFile, bool bMultipleSelect)
{
    // The sheets are listed by an application instance of the picker's own,
    // ended before the window shows.
    if (!FileExists(sXLSFile)) {
        fail(GM_AUTOMATION, QStringLiteral("Source file does not exist: ") + sXLSFile);
        return {};
    }
    QStringList names;
    QString error;
    try {
        // Made by the factory and not placed in a slot, so instances held by OptimizeForSpeed are
        // not touched and their settings stay.
        std::unique_ptr<CalcApplication> picker = m_factory();
        // The inner block keeps a failure of the listing from skipping quit below, which would
        // leave the process running.
        try {
            picker->setSetting(CalcSetting::DisplayAlerts, false);
            picker->setSetting(CalcSetting::Visible, false);
            CalcOpenArguments args;
            args.fileName = sXLSFile;
            const int book = picker->workbooksOpen(args);
            const int count = picker->worksheetsCount(book);
            for (int i = 1; i <= count; ++i)
                names << picker->worksheetName(book, i);
            picker->workbooksClose();
        } catch (const std::exception& e) {
            error = describe(e);
        }
        picker->quit();
    } catch (const std::exception& e) {
        // An error from the listing is kept; one from starting or quitting is reported only if
        // there was none before.
        if (error.isEmpty())
            error = describe(e);
    }
    if (!error.isEmpty()) {
        fail(GM_AUTOMATION, error);
        return {};
    }
    // Nobody could answer a window in a batch or headless run, or in a
    // process without widgets: that is a choice of nothing.
    const bool widgets = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    // A script takes the place of the person, so it may run in a non-interactive process too. An
    // empty answer can thus mean a failure, a cancelled window or nobody to ask; of these, only
    // the failure raises OnError.
    if (!widgets || (platform::ui::isNonInteractive() && !frmSelectSheet::script()))
        return {};
    frmSelectSheet form;
    form.bMultipleSelect = bMultipleSelect;
    form.Setup(names);
    return form.run();
}

// --- Fieldsmith wrappers ---------------------------------------------------

namespace {

// Shared by the wrappers that pass two paths. The function is found by its name at run time, so
// the build does not check the parameter list written here against the library: it has to match
// exactly. The library's result is returned unchanged.
int callTwoPaths(const char* name, const QString& in, const QString& out)
{
    auto fn = fieldsmith().resolve<int (*)(const char*, const char*)>(name);
    return fn(bytes(in).constData(), bytes(out).constData());
}

int callThree(const char* name, const QString& in, const QString& out, const QString& third)
{
    auto fn = fieldsmith().resolve<int (*)(const char*, const char*, const char*)>(name);
    return fn(bytes(in).constData(), bytes(out).constData(), bytes(third).constData());
}

} // namespace

int GridmorphCtrl::txtChangeCharacterIgnoreWithinQuotes(const QString& sInputFile, const QString& sOutputFile,
                                                        const QString& sChar, const QString& sCharReplace)
{
    auto fn = fieldsmith().resolve<int (*)(const char*, const char*, const char*, const char*)>(
        "TXTFileChangeDelimitationChar");
    return fn(bytes(sInputFile).constData(), bytes(sOutputFile).constData(), bytes(sChar).constData(),
              bytes(sCharReplace).constData());
}

int GridmorphCtrl::csvEncaseEachFieldWithQuotes(const QString& sPathOriginal, const QString& sPathTarget)
{
    return callTwoPaths("EncaseEachFieldWithQuotes", sPathOriginal, sPathTarget);
}

int GridmorphCtrl::csvChangeDelimitationCharacter(const QString& sInputFile, const QString& sOutputFile,
                                                  const QString& sChar)
{
    return callThree("CSVFileChangeDelimitationChar", sInputFile, sOutputFile, sChar);
}

int GridmorphCtrl::csvPadWithSpaces(const QString& sInputFile, const QString& sOutputFile)
{
    return callTwoPaths("PadCSVFileWithASpaces", sInputFile, sOutputFile);
}

int GridmorphCtrl::csvRemoveEmptyLines(const QString& sInputFile, const QString& sOutputFile)
{
    return callTwoPaths("RemoveEmptyLinesFromCSVFile", sInputFile, sOutputFile);
}

int GridmorphCtrl::csvCropCSVFileRows(const QString& sInputFile, const QString& sOutputFile, const QString& sRowsToUse)
{
    return callThree("CropCSVFileToSpecificRows", sInputFile, sOutputFile, sRowsToUse);
}

int GridmorphCtrl::csvCropCSVFileCols(const QString& sInputFile, const QString& sOutputFile, const QString& sColsToUse)
{
    return callThree("CropCSVFileToSpecificColumns", sInputFile, sOutputFile, sColsToUse);
}

int GridmorphCtrl::csvPadForFixedLengthFields(const QString& sInputFile, const QString& sOutputFile, int lLength,
                                              const QString& sCharToUse, bool bPadLeft, const QString& sColumn)
{
    // The flag crosses as an int of 1 or 0, as the parameter list given to resolve says. That list
    // has to match the library function in order and type.
    auto fn = fieldsmith().resolve<int (*)(const char*, const char*, int, const char*, int, const char*)>(
        "PadCSVFileForFixedLengthFields");
    return fn(bytes(sInputFile).constData(), bytes(sOutputFile).constData(), lLength, bytes(sCharToUse).constData(),
              bPadLeft ? 1 : 0, bytes(sColumn).constData());
}

int GridmorphCtrl::csvRemoveControlCharactersFromFile(const QString& sInputFile, const QString& sOutputFile)
{
    return callTwoPaths("RemoveControlCharactersFromFileInQuotesOnly", sInputFile, sOutputFile);
}

int GridmorphCtrl::csvTrimCSVFile(const QString& sInputFile, const QString& sOutputFile)
{
    return callTwoPaths("TrimCSVFile", sInputFile, sOutputFile);
}

// The target is the file that grows and the source is the one added to it. MergeCreatedFiles
// depends on this order and takes a result other than 0 as a failure.
int GridmorphCtrl::ConcatenateTwoTextFiles(const QString& sSourceFile, const QString& sTargetFile)
{
    return callTwoPaths("ConcatenateTwoTextFiles", sSourceFile, sTargetFile);
}

int GridmorphCtrl::ConcatenateTwoTextFilesEx(const QString& sSourceFile, const QString& sTargetFile, int lAddPageBreak,
                                             int lPlaceFilePath)
{
    auto fn = fieldsmith().resolve<int (*)(const char*, const char*, int, int)>("ConcatenateTwoTextFilesEx");
    return fn(bytes(sSourceFile).constData(), bytes(sTargetFile).constData(), lAddPageBreak, lPlaceFilePath);
}

int GridmorphCtrl::DeleteEmptyLinesFromTextFile(const QString& sSourceFile, const QString& sTargetFile)
{
    return callTwoPaths("DeleteEmptyLinesFromTextFile", sSourceFile, sTargetFile);
}

} // namespace gridmorph
