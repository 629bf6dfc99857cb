#include "kestrane/app/modmain.h"

#include "kestrane/app/modparsecommandline.h"
#include "kestrane/common/globals.h"
#include "kestrane/common/modhelp.h"
#include "kestrane/common/modtranslate.h"
#include "kestrane/common/modutilityfile.h"
#include "kestrane/common/modutilitystring.h"
#include "kestrane/comparefiles/frmcomparefiles.h"
#include "kestrane/mainwindow/documentwindowregistry.h"
#include "kestrane/mainwindow/frmmainmdi.h"
#include "kestrane/widgets/modutilityform.h"
#include "platform/core/folders.h"
#include "platform/core/ini.h"
#include "platform/core/launcher.h"
#include "platform/core/readfiles.h"
#include "platform/core/ui.h"
#include "platform/ui/busycursor.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>

#include <cstdio>
#include <memory>

long glExitCode = 0;

namespace {

CommandLineRun g_fileCompareRun;
CommandLineRun g_folderCompareRun;

// The windows and controls read and save their settings one value at a time
// while the program starts: it reads each settings file once and stores
// what changed once, when the start is over.
std::unique_ptr<platform::ini::Session> g_startSession;

void endStartSession()
{
    g_startSession.reset();
}

// The run of the parsed line, or null (the reason logged) when this build
// has none.
const CommandLineRun* runnerFor(const CommandLine& commandLine)
{
    const CommandLineRun& run = commandLine.bCmdCompareFolders ? g_folderCompareRun : g_fileCompareRun;
    if (run)
        return &run;
    LogBatchFailure(commandLine.bCmdCompareFolders
                        ? QStringLiteral("Comparing folders from the command line is not available in this build")
                        : QStringLiteral("Comparing files from the command line is not available in this build"));
    return nullptr;
}

// The per-user system folder holds the engine's and the search's settings.
// One that cannot be used (a link, not a folder, another user's) is never
// written through: the comparisons run without those settings, and the
// user is told so once, on stderr and in the log in a batch run.
void tellWhenSystemFolderUnusable(bool batch)
{
    if (!platform::systemFolder().isEmpty())
        return;
    const QString text = Translate(QStringLiteral("The settings folder cannot be used (it is a link, not a folder, or "
                                                  "another user's); the comparison settings kept there are neither "
                                                  "read nor saved:"))
                         + QStringLiteral(" ") + platform::systemFolderPath();
    if (batch)
        LogDetail(text);
    else
        platform::ui::message(text, QStringLiteral("Kestrane"), platform::ui::Icon::Warning);
}

// The batch part of Main (steps 7 to 11). The result is the exit status.
int runBatch(const CommandLine& commandLine)
{
    gbBatchMode = true;
    platform::BusyCursor cursor; // the pointer back on every way out
    // The documents the run reads stay out of reach of its reports and log
    // until the run ends.
    auto reading = std::make_unique<platform::readfiles::RunScope>();
    frmMainMDI* main = frmMainMDI::instance();
    // Without a screen nobody sees the minimised window or the windows in
    // it: they are shown and laid out as ever but not painted.
    const bool unseen = QGuiApplication::platformName() == QLatin1String("offscreen");
    if (unseen)
        main->setUpdatesEnabled(false);
    main->setWindowState(Qt::WindowMinimized);
    main->show();
    endStartSession();

    const CommandLineRun* run = runnerFor(commandLine);
    if (!run)
        return kExitRunFailed;
    const bool done = (*run)(commandLine);

    if (!gbExitWhenDone) {
        reading.reset();
        gbBatchMode = false;
        cursor.clear();
        if (unseen)
            main->setUpdatesEnabled(true);
        main->setWindowState(Qt::WindowNoState);
        LoadFormPosition(main);
        return QApplication::exec();
    }
    if (!commandLine.bCmdExitCode) {
        // Nothing is saved, but the copies of the user's documents the
        // engine compared must not stay behind.
        DeleteEngineInputFiles();
        return done ? 0 : kExitRunFailed;
    }
    bool saved = true;
    QStringList unsaved;
    {
        // The windows and their controls save their settings one value at
        // a time; each file is stored once, when they are all done.
        platform::ini::WriteBatch settings;
        // The windows save their settings, with the options of this run.
        main->UnloadDocumentWindows();
        // A closed window is destroyed on the next turn of the event loop,
        // which this run never takes: its unload (the engine input files
        // deleted) happens here, before the process ends.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        saved = settings.commit(&unsaved);
    }
    // Settings that could not be stored (a full disk keeps the earlier
    // file) are a failed run, not a count.
    // The message names the files that failed (the engine keeps settings
    // files of its own), not only Kestrane.INI.
    if (!saved)
        LogBatchFailure(Translate(QStringLiteral("Unable to create target file")) + QStringLiteral(": ")
                        + (unsaved.isEmpty() ? gsIniFile : unsaved.join(QStringLiteral(", "))));
    return done && saved ? ExitStatusForCount(glExitCode) : kExitRunFailed;
}

} // namespace

void DeleteEngineInputFiles()
{
    for (QWidget* window : DocumentWindowRegistry::newestFirst()) {
        auto* compareFiles = qobject_cast<frmCompareFiles*>(window);
        if (!compareFiles)
            continue;
        if (!compareFiles->sLineFileOriginal.isEmpty())
            DeleteFileWithRetry(compareFiles->sLineFileOriginal);
        if (!compareFiles->sLineFileModified.isEmpty())
            DeleteFileWithRetry(compareFiles->sLineFileModified);
    }
}

void LogBatchFailure(const QString& text)
{
    LogMessage(text, gsLogFile, gbShowMessageBoxes);
    if (!gbShowMessageBoxes) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
    }
}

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

bool RunCommandLineComparison(const CommandLine& commandLine)
{
    const CommandLineRun* run = runnerFor(commandLine);
    return run && (*run)(commandLine);
}

int Main()
{
    try {
        g_startSession = std::make_unique<platform::ini::Session>();
        const auto sessionEnds = qScopeGuard(endStartSession);
        gsIniFile = platform::kestraneIniPath();
        // A command line means nobody may be asked anything, not even the
        // first-start language question that comes before the parse.
        gbBatchMode = !ProcessCommandLine().isEmpty();
        InitializeTranslator();
        SetHelpFileNames();
        gbBatchMode = false;

        const CommandLine commandLine = ParseCommandLine(QString());
        if (!AcceptCommandLine(commandLine)) {
            if (ProcessCommandLine().isEmpty()) {
                gbShowMessageBoxes = true;
                frmMainMDI::instance()->show();
                tellWhenSystemFolderUnusable(false);
                // What the window does once it shows belongs to the start.
                QTimer::singleShot(0, frmMainMDI::instance(), endStartSession);
                return QApplication::exec();
            }
            // The reasons went to the log; a script or a terminal reads them
            // on stderr, also when /V showed them in boxes on a screen. A
            // run without a screen has had its boxes written there already.
            const bool boxesWentToStderr = gbShowMessageBoxes && platform::ui::isNonInteractive();
            if (!boxesWentToStderr) {
                for (const QString& problem : commandLine.problems)
                    std::fprintf(stderr, "%s\n", problem.toLocal8Bit().constData());
            }
            LogBatchFailure(QStringLiteral("Missing required command line argument(s)"));
            if (gbShowMessageBoxes && !boxesWentToStderr)
                std::fprintf(stderr, "%s\n", "Missing required command line argument(s)");
            return kExitRunFailed;
        }
        tellWhenSystemFolderUnusable(true);
        return runBatch(commandLine);
    } catch (...) {
        LogMessage(QStringLiteral("Kestrane stopped on an unexpected error: ") + CaughtExceptionText(), gsLogFile,
                   false);
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        return kExitRunFailed;
    }
}
