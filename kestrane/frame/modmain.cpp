#include "kestrane/frame/modmain.h"

#include "kestrane/frame/frmmainmdi.h"
#include "kestrane/frame/globals.h"
#include "kestrane/frame/modparsecommandline.h"
#include "kestrane/frame/modtranslate.h"
#include "kestrane/frame/modutilityform.h"
#include "kestrane/frame/modutilitystring.h"
#include "platform/core/folders.h"
#include "platform/core/launcher.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

long glExitCode = 0;
QString gsHelpFile;
QString gsQuickStartFile;

namespace {

CommandLineRun g_fileCompareRun;
CommandLineRun g_folderCompareRun;
ProgramEndHandler g_endHandler;

const QString kJapanese = QStringLiteral("Japanese");
const QString kHelpFolder = QStringLiteral("help");

// Shipped files are named in mixed case (".RTF" next to ".rtf"): find the
// real name of the file in folder, or the empty text.
QString shippedFileName(const QString& folder, const QString& name)
{
    if (QFileInfo(platform::joinPath(folder, name)).isFile())
        return name;
    const QStringList entries = QDir(folder).entryList(QDir::Files);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return QString();
}

// Restores the pointer on every way out of the batch part of Main.
class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { restore(); }
    void restore()
    {
        if (m_active)
            QApplication::restoreOverrideCursor();
        m_active = false;
    }

private:
    bool m_active = true;
};

// The run of the parsed line, or null (the reason logged) when this build
// has none.
const CommandLineRun* runnerForParsedLine()
{
    const CommandLineRun& run = gbCmdCompareFolders ? g_folderCompareRun : g_fileCompareRun;
    if (run)
        return &run;
    LogMessage(gbCmdCompareFolders ? QStringLiteral("Comparing folders from the command line is not available in this build")
                                   : QStringLiteral("Comparing files from the command line is not available in this build"),
               gsLogFile, gbShowMessageBoxes);
    return nullptr;
}

// The batch part of Main (steps 7 to 11). The result is the exit status.
int runBatch()
{
    gbBatchMode = true;
    WaitCursor cursor;
    frmMainMDI* main = frmMainMDI::instance();
    main->setWindowState(Qt::WindowMinimized);
    main->show();

    const CommandLineRun* run = runnerForParsedLine();
    if (!run)
        return kExitRunFailed;
    const bool done = (*run)();

    if (!gbExitWhenDone) {
        gbBatchMode = false;
        cursor.restore();
        main->setWindowState(Qt::WindowNoState);
        LoadFormPosition(main);
        return QApplication::exec();
    }
    if (!gbCmdExitCode)
        return done ? 0 : kExitRunFailed;
    // The windows save their settings, with the options of this run.
    main->UnloadDocumentWindows();
    // A closed window is destroyed on the next turn of the event loop,
    // which this run never takes: its unload (the engine input files
    // deleted) happens here, before the process ends.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return done ? ExitStatusForCount(glExitCode) : kExitRunFailed;
}

} // namespace

int ExitStatusForCount(long count)
{
    if (count == -1)
        return 254;
    if (count < 0)
        return kExitRunFailed;
    return count > 254 ? 254 : int(count);
}

void SetCommandLineRunners(CommandLineRun fileCompare, CommandLineRun folderCompare)
{
    g_fileCompareRun = std::move(fileCompare);
    g_folderCompareRun = std::move(folderCompare);
}

bool RunCommandLineComparison()
{
    const CommandLineRun* run = runnerForParsedLine();
    return run && (*run)();
}

void SetProgramEndHandler(ProgramEndHandler handler)
{
    g_endHandler = std::move(handler);
}

void EndProgram(int exitStatus)
{
    if (g_endHandler) {
        g_endHandler(exitStatus);
        return;
    }
    QCoreApplication::exit(exitStatus);
}

void SetHelpFileNames()
{
    gsHelpFile = gsLanguage == kJapanese ? QStringLiteral("Kestrane-Japanese.html") : QStringLiteral("Kestrane.html");

    const QString folder = platform::programFolder();
    gsQuickStartFile = shippedFileName(folder, QStringLiteral("Kestrane_QuickStart_") + gsLanguage + QStringLiteral(".RTF"));
    if (gsQuickStartFile.isEmpty()) {
        const QString english = QStringLiteral("Kestrane_QuickStart_English.rtf");
        gsQuickStartFile = shippedFileName(folder, english);
        if (gsQuickStartFile.isEmpty())
            gsQuickStartFile = english;
    }
}

QString HelpAddress(long lContext)
{
    const QString folder = platform::joinPath(platform::programFolder(), kHelpFolder);
    QString page = platform::joinPath(folder, gsHelpFile.isEmpty() ? QStringLiteral("Kestrane.html") : gsHelpFile);
    // Only the English pages are shipped; a missing translation opens them.
    if (!QFileInfo(page).isFile() && gsLanguage == kJapanese)
        page = platform::joinPath(folder, QStringLiteral("Kestrane.html"));
    QUrl url = QUrl::fromLocalFile(page);
    // The Japanese help has no topics: it always opens at its start.
    if (lContext != kHelpContextNone && gsLanguage != kJapanese)
        url.setFragment(QString::number(lContext));
    return url.toString(QUrl::FullyEncoded);
}

void ShowHelp(QWidget* owner, long lContext, short iShowCmd)
{
    Q_UNUSED(owner)
    Q_UNUSED(iShowCmd)
    // As with the help viewer before, a failure to start is not reported.
    platform::openUrl(HelpAddress(lContext));
}

int Main()
{
    try {
        gsIniFile = platform::kestraneIniPath();
        // A command line means nobody may be asked anything, not even the
        // first-start language question that comes before the parse.
        gbBatchMode = !ProcessCommandLine().isEmpty();
        InitializeTranslator();
        SetHelpFileNames();
        gbBatchMode = false;

        QString commandLine;
        if (!ParseCommandLine(commandLine)) {
            if (ProcessCommandLine().isEmpty()) {
                gbShowMessageBoxes = true;
                frmMainMDI::instance()->show();
                return QApplication::exec();
            }
            LogMessage(QStringLiteral("Missing required command line argument(s)"), gsLogFile, gbShowMessageBoxes);
            return kExitRunFailed;
        }
        return runBatch();
    } catch (...) {
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        return kExitRunFailed;
    }
}
