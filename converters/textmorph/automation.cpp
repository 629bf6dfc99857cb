// The office application instances and the conversion steps that drive
// them. A call that fails inside a step ends the step as a failure: saving
// after a failed open would write whatever document was active before.
#include "textmorphcore.h"

#include "platform/com/com.h"
#include "platform/core/safesave.h"
#include "platform/office/officeerrors.h"

#include <QFile>

#include <exception>
#include <memory>
#include <sys/stat.h>

namespace textmorph {

using namespace platform::office;

namespace {

// One set of applications for the whole process, shared by the steps below. A null pointer means
// that application isn't running. The factories outlive the instances: quitting clears only the
// pointer, so the next start uses the same factory again.
struct Instances
{
    WordApplicationFactory wordFactory;
    CalcApplicationFactory calcFactory;
    std::unique_ptr<WordApplication> word;
    std::unique_ptr<CalcApplication> calc;
};

Instances& instances()
{
    static Instances state;
    return state;
}

// Starts an instance for the length of one step unless one already runs.
class StepOwner
{
public:
    // The caller passes whether the instance was running before the step. The start functions
    // can't tell this, as they return 1 both for a new instance and for one already there; without
    // the flag, a step would quit an application that its caller had started and still wants.
    StepOwner(int (*start)(), int (*quit)(), bool running)
        : m_quit(quit)
    {
        if (running) {
            m_available = true;
            return;
        }
        m_available = start() == 1;
        m_started = m_available;
    }
    // Runs on each way out of a step, early returns included, so an instance started for one step
    // ends with it. A failed start leaves m_started false and nothing is quit.
    ~StepOwner()
    {
        if (m_started)
            m_quit();
    }
    // A copy would quit the same instance a second time.
    StepOwner(const StepOwner&) = delete;
    StepOwner& operator=(const StepOwner&) = delete;
    bool available() const { return m_available; }

private:
    int (*m_quit)();
    bool m_available = false;
    bool m_started = false;
};

// What a target was before a save. The saves go through the safe save, so a
// failed one leaves an earlier file whole: that file is the user's and
// stays (the failure's code says no result was made). Only a file the
// failed save itself began to write is removed, so no part of a result
// passes for one.
class EarlierTarget
{
public:
    explicit EarlierTarget(const QString& path)
        : m_path(path)
        , m_exists(::stat(QFile::encodeName(path).constData(), &m_state) == 0)
    {}
    // Compares the target with the state taken before the save. If there was no file then and
    // there is one now, it is removed. If there was one, it stays while inode, size and
    // modification time are all unchanged; a difference in any of them counts as written by the
    // save. The inode catches a file replaced by another of equal size.
    void removeIfWritten() const
    {
        struct stat now
        {};
        // No file can be found at the target, so there is nothing to remove.
        if (::stat(QFile::encodeName(m_path).constData(), &now) != 0)
            return;
        if (!m_exists || now.st_ino != m_state.st_ino || now.st_size != m_state.st_size
            || now.st_mtim.tv_sec != m_state.st_mtim.tv_sec || now.st_mtim.tv_nsec != m_state.st_mtim.tv_nsec)
            platform::safesave::removeFile(m_path);
    }

private:
    QString m_path;
    // Must stay declared before m_exists: members are initialised in declaration order, and the
    // stat call that sets m_exists also fills this one. In the other order the empty initialiser
    // would wipe the result.
    struct stat m_state
    {};
    bool m_exists;
};

// Calls whose failure changes nothing the caller relies on.
template<typename F> void ignoringFailure(F&& call)
{
    try {
        call();
    } catch (const std::exception&) {
    }
}

// Saves one sheet of a workbook to its own file and returns a TM_ code, unlike the whole-file
// conversions, which return 1 or 0. With formulas set, the sheet is switched to showing its
// formulas before the save.
int sheetStep(const QString& source, int sheet, const QString& target, int fileFormat, bool formulas)
{
    StepOwner owner(&StartExcel, &QuitExcel, excelRunning());
    if (!owner.available())
        return TM_APPLICATION_OR_EXCEPTION;
    CalcApplication* calc = instances().calc.get();
    int book = 0;
    try {
        CalcOpenArguments open;
        open.fileName = source;
        open.readOnly = true;
        book = calc->workbooksOpen(open);
    } catch (const std::exception&) {
        return TM_CONVERSION_FAILED;
    }
    int count = -1;
    try {
        count = calc->worksheetsCount(book);
    } catch (const std::exception&) {
        return TM_CONVERSION_FAILED;
    }
    // Sheets count from 1. In a workbook of 3, sheets 1 to 3 pass, while 0 and 4 are refused
    // before the target is touched.
    if (sheet < 1 || count < sheet)
        return TM_BAD_SHEET_LIST;
    const EarlierTarget earlier(target);
    try {
        // The save arguments carry no sheet number, so the wanted sheet is chosen by making it the
        // active one first.
        calc->worksheetActivate(book, sheet);
        if (formulas)
            calc->setDisplayFormulas(book, true);
        CalcSaveAsArguments save;
        save.fileName = target;
        save.fileFormat = fileFormat;
        calc->workbookSaveAs(calc->activeWorkbook(), save);
    } catch (const platform::com::AutomationError& e) {
        // A sheet's file that is the workbook itself, under any name.
        earlier.removeIfWritten();
        return e.number() == ErrTargetIsInput ? TM_SAME_PATH : TM_CONVERSION_FAILED;
    } catch (const std::exception&) {
        earlier.removeIfWritten();
        return TM_CONVERSION_FAILED;
    }
    // The result is already written, so a failure from here on doesn't change the return code.
    ignoringFailure([&] { calc->setWorkbookSaved(calc->activeWorkbook(), true); });
    if (!formulas)
        ignoringFailure([&] { calc->workbooksClose(); });
    return TM_OK;
}

} // namespace

void setWordFactory(WordApplicationFactory factory)
{
    // Quit first: a running instance made by the old factory would otherwise stay in use, since
    // StartWordApp returns at once when it finds one. An empty factory brings back the LibreOffice
    // one at the next start.
    QuitWordApp();
    instances().wordFactory = std::move(factory);
}

void setCalcFactory(CalcApplicationFactory factory)
{
    QuitExcel();
    instances().calcFactory = std::move(factory);
}

bool wordRunning()
{
    return instances().word != nullptr;
}

bool excelRunning()
{
    return instances().calc != nullptr;
}

// Returns 1 when an instance is running afterwards, whether new or old, and 0 when the factory
// throws or yields null.
int StartWordApp()
{
    Instances& s = instances();
    if (s.word)
        return 1;
    try {
        if (!s.wordFactory)
            s.wordFactory = libreOfficeWordFactory();
        s.word = s.wordFactory();
    } catch (const std::exception&) {
        s.word.reset();
    }
    return s.word ? 1 : 0;
}

int StartExcel()
{
    Instances& s = instances();
    if (s.calc)
        return 1;
    try {
        if (!s.calcFactory)
            s.calcFactory = libreOfficeCalcFactory();
        s.calc = s.calcFactory();
    } catch (const std::exception&) {
        s.calc.reset();
    }
    if (!s.calc)
        return 0;
    // An instance that refuses this setting still counts as started.
    ignoringFailure([&] { s.calc->setSetting(CalcSetting::DisplayAlerts, false); });
    return 1;
}

int QuitWordApp()
{
    Instances& s = instances();
    if (s.word) {
        ignoringFailure([&] { s.word->quit(); });
        // The pointer is cleared even when quit throws, so wordRunning turns false and the next
        // start makes a new instance.
        s.word.reset();
    }
    return 1;
}

int QuitExcel()
{
    Instances& s = instances();
    if (s.calc) {
        ignoringFailure([&] { s.calc->quit(); });
        s.calc.reset();
    }
    return 1;
}

int ConvertWordFile(const QString& source, const QString& target, int fileFormat)
{
    StepOwner owner(&StartWordApp, &QuitWordApp, wordRunning());
    if (!owner.available())
        return 0;
    WordApplication* word = instances().word.get();
    try {
        WordOpenArguments open;
        open.fileName = source;
        open.confirmConversions = false;
        open.readOnly = true;
        open.addToRecentFiles = false;
        open.revert = false;
        word->documentsOpen(open);
    } catch (const std::exception&) {
        return 0;
    }
    // Taken after the open has succeeded and just before the save, so that a difference found
    // later comes from the save.
    const EarlierTarget earlier(target);
    try {
        WordSaveAsArguments save;
        save.fileName = target;
        save.fileFormat = fileFormat;
        save.lockComments = false;
        save.addToRecentFiles = false;
        word->activeDocumentSaveAs(save);
    } catch (const std::exception&) {
        earlier.removeIfWritten();
        return 0;
    }
    return 1;
}

int ConvertWorkbookFile(const QString& source, const QString& target, int fileFormat)
{
    StepOwner owner(&StartExcel, &QuitExcel, excelRunning());
    if (!owner.available())
        return 0;
    CalcApplication* calc = instances().calc.get();
    try {
        CalcOpenArguments open;
        open.fileName = source;
        open.readOnly = true;
        calc->workbooksOpen(open);
    } catch (const std::exception&) {
        return 0;
    }
    const EarlierTarget earlier(target);
    try {
        CalcSaveAsArguments save;
        save.fileName = target;
        save.fileFormat = fileFormat;
        calc->workbookSaveAs(calc->activeWorkbook(), save);
    } catch (const std::exception&) {
        earlier.removeIfWritten();
        return 0;
    }
    ignoringFailure([&] { calc->setWorkbookSaved(calc->activeWorkbook(), true); });
    return 1;
}

int ConvertWorkbookSheets(const QString& source, int sheet, const QString& target, int fileFormat)
{
    return sheetStep(source, sheet, target, fileFormat, false);
}

int ConvertWorkbookSheetsFormula(const QString& source, int sheet, const QString& target, int fileFormat)
{
    return sheetStep(source, sheet, target, fileFormat, true);
}

// Returns the number of sheets, 0 when the application can't be started, and -1 when the workbook
// can't be opened or counted. Callers must tell the last two apart from a real count.
int CountWorksheets(const QString& path)
{
    StepOwner owner(&StartExcel, &QuitExcel, excelRunning());
    if (!owner.available())
        return 0;
    CalcApplication* calc = instances().calc.get();
    int count = -1;
    try {
        CalcOpenArguments open;
        open.fileName = path;
        open.readOnly = true;
        const int book = calc->workbooksOpen(open);
        count = calc->worksheetsCount(book);
    } catch (const std::exception&) {
        return -1;
    }
    ignoringFailure([&] { calc->setWorkbookSaved(calc->activeWorkbook(), true); });
    return count;
}

} // namespace textmorph
