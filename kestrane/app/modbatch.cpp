// The batch comparisons of a usable command line, run by start-up and by
// the automation class: two documents in compare-files window 1, two
// folders (/D) in compare-folders window 1.
#include "kestrane/app/modbatch.h"

#include "kestrane/app/modmain.h"
#include "kestrane/app/modparsecommandline.h"
#include "kestrane/common/globals.h"
#include "kestrane/common/modstartnewbrowser.h"
#include "kestrane/common/modtranslate.h"
#include "kestrane/common/modutilitystring.h"
#include "kestrane/comparefiles/createreport.h"
#include "kestrane/comparefiles/frmcomparefiles.h"
#include "kestrane/comparefiles/windowsettings.h"
#include "kestrane/documents/clscomparefileoptions.h"
#include "kestrane/foldertools/folderrows.h"
#include "kestrane/foldertools/frmcomparedir.h"
#include "kestrane/mainwindow/frmmainmdi.h"
#include "matchloom/control/cmatchloomctrl.h"
#include "platform/core/commandline.h"
#include "platform/core/launcher.h"
#include "platform/core/readfiles.h"
#include "platform/ui/richedit.h"

#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>

#include <cstdio>
#include <functional>

#include <sys/stat.h>

namespace {

// How often a batch folder run tells stderr how far it has come.
constexpr int kProgressIntervalMs = 3000;

// A row restriction of the command line: an empty list switches the
// restriction off and leaves the stored list alone.
void setRange(clsVarBoolean& use, clsVarString& stored, const QString& list)
{
    use.setData(!list.isEmpty());
    if (!list.isEmpty())
        stored.setData(list);
}

// The members of the window's option record that the command line decides;
// every other member keeps the window's saved setting.
void applyCommandLineOptions(clsCompareFileOptions& cfo, const CommandLine& commandLine)
{
    cfo.sFileOriginal.setData(platform::userPath(commandLine.sCmdMaster));
    cfo.sFileModified.setData(platform::userPath(commandLine.sCmdSource));
    cfo.bIgnoreCase.setData(commandLine.bCmdIgnoreCase);
    cfo.bIgnoreWhiteSpace.setData(commandLine.bCmdIgnoreWhiteSpace);
    cfo.bIgnoreEmptyLines.setData(false);
    cfo.bBeepWhenDone.setData(commandLine.bCmdBeepWhenDone);
    cfo.bRemoveFormatting.setData(commandLine.bCmdRemoveFormatting);
    cfo.bCompareFaster.setData(commandLine.bCmdCompareFaster);
    cfo.sIgnoreRegularExpression.setData(commandLine.sCmdIgnorePattern);
    cfo.bExcelCompareFormulas.setData(commandLine.bCmdCompareFormulas);
    cfo.bExcelIncludeValues.setData(false);
    cfo.sExcelSheetNumberMaster.setData(commandLine.sCmdSheetsMaster);
    setRange(cfo.bExcelUseRowsMaster, cfo.sExcelRowsMaster, commandLine.sCmdRowsMaster);
    setRange(cfo.bExcelUseColsMaster, cfo.sExcelColsMaster, commandLine.sCmdColumnsMaster);
    cfo.sExcelSheetNumberSource.setData(commandLine.sCmdSheetsSource);
    setRange(cfo.bExcelUseRowsSource, cfo.sExcelRowsSource, commandLine.sCmdRowsSource);
    setRange(cfo.bExcelUseColsSource, cfo.sExcelColsSource, commandLine.sCmdColumnsSource);
    // /E decides; /P is recorded on the command line only.
    cfo.bRemoveBlankLines.setData(commandLine.bCmdRemoveBlankLines);
    cfo.sExcelPasswordOriginal.setData(commandLine.sCmdXPOO);
    cfo.sExcelPasswordModified.setData(commandLine.sCmdXPOM);
    cfo.sExcelPasswordOriginal_TW.setData(commandLine.sCmdXPWO);
    cfo.sExcelPasswordModified_TW.setData(commandLine.sCmdXPWM);
    cfo.sDOCPassword_TO_Original.setData(commandLine.sCmdWPOO);
    cfo.sDOCPassword_TOTW_Original.setData(commandLine.sCmdWPWO);
    cfo.sDOCPasswordTemplate_TO_Original.setData(commandLine.sCmdWPOTO);
    cfo.sDOCPasswordTemplate_TOTW_Original.setData(commandLine.sCmdWPOTWO);
    cfo.sDOCPassword_TO_Modified.setData(commandLine.sCmdWPOM);
    cfo.sDOCPassword_TOTW_Modified.setData(commandLine.sCmdWPWM);
    cfo.sDOCPasswordTemplate_TO_Modified.setData(commandLine.sCmdWPOTM);
    cfo.sDOCPasswordTemplate_TOTW_Modified.setData(commandLine.sCmdWPOTWM);
    cfo.bHTMLCompareSource.setData(commandLine.bCmdCompareHtmlSource);
}

// The window's first page (the documents and views) in front, the window
// in front and maximised.
void bringToFrontMaximised(frmCompareFiles* window)
{
    if (window->tabPages)
        window->tabPages->setCurrentIndex(0);
    QWidget* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!frame)
        frame = window;
    frame->showMaximized();
    frame->raise();
}

void log(const QString& text);

// A report the run could not open is told in the log; the run itself did
// its work.
void logNotOpened(const QString& file, const QString& reason)
{
    log(Translate(QStringLiteral("The file could not be opened:")) + QStringLiteral(" ") + file
        + (reason.isEmpty() ? QString() : QStringLiteral(" ") + reason));
}

// Opening a report of the batch run: the change list and the
// comma-separated report in the text editor, the others through the
// desktop.
void openReport(const QString& report, long format)
{
    // A whole path: a relative one beginning with "-" would be read as an
    // option of the program that opens it.
    const QString file = QFileInfo(report).absoluteFilePath();
    QString reason;
    bool opened = true;
    switch (format) {
    case 1: opened = OpenUrlInNewBrowser(file) || platform::openFile(file, &reason); break;
    case 2:
    case 3: opened = platform::openInTextEditor(file, &reason); break;
    case 4: opened = platform::openFile(file, &reason); break;
    default: break;
    }
    if (!opened)
        logNotOpened(file, reason);
}

QString summary(const frmCompareFiles& window, qint32 resultsCount)
{
    // Files that differ without a list of differences (binary content, a
    // failed pass) end with 254: the log must not call that "0 Differences".
    if (resultsCount < 0)
        return Translate(QStringLiteral("The files differ, but no list of their differences could be made."));
    const qint32 c = window.NumParagraphChanges;
    const qint32 a = window.NumParagraphAdditions;
    const qint32 d = window.NumParagraphDeletions;
    return Translate(QStringLiteral("There were ")) + QString::number(c + a + d)
           + Translate(QStringLiteral(" Differences.  ")) + QString::number(c)
           + Translate(QStringLiteral(" Change(s), ")) + QString::number(a)
           + Translate(QStringLiteral(" Addition(s)  and ")) + QString::number(d)
           + Translate(QStringLiteral(" Deletion(s)"));
}

// Waits while a run of the engine is active, letting events run: the
// completion signal ends the wait, and a poll catches a completion whose
// signal went before the wait began. The wait has no limit: a folder run of
// many entries at a low priority takes hours, and SIGTERM or Ctrl+C end
// the program. progress, when given, runs every few seconds meanwhile.
// False when the loop ended with the run still active.
template<typename Completed>
bool waitWhile(matchloom::CMatchloomCtrl* engine, bool (matchloom::CMatchloomCtrl::*active)() const,
               Completed completed, const std::function<void()>& progress = {})
{
    if (!(engine->*active)())
        return true;
    QEventLoop loop;
    QObject::connect(engine, completed, &loop, &QEventLoop::quit);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!(engine->*active)())
            loop.quit();
    });
    poll.start(100);
    QTimer report;
    if (progress) {
        QObject::connect(&report, &QTimer::timeout, &loop, progress);
        report.start(kProgressIntervalMs);
    }
    loop.exec();
    return !(engine->*active)();
}

bool waitForEngine(matchloom::CMatchloomCtrl* engine)
{
    return waitWhile(engine, &matchloom::CMatchloomCtrl::FileCompareActive,
                     &matchloom::CMatchloomCtrl::FileCompareCompleted);
}

// Whether every line of the current run reached its /L log. A run whose
// log could not be written has not done what its line asked: a script
// reading the log would find the outcome missing.
bool g_logWritten = true;

void log(const QString& text)
{
    if (!LogMessage(text, gsLogFile, gbShowMessageBoxes))
        g_logWritten = false;
}

// A failure of a run: a batch run also writes it to stderr, where a script
// that gave no /L sees why its run failed.
void logFailure(const QString& text)
{
    if (gbBatchMode)
        LogBatchFailure(text);
    else
        log(text);
}

// Why a report could not be written over path, when the reason is that it
// is one of the files the run compared; empty otherwise.
QString inputRefusal(const QString& path)
{
    struct stat info
    {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !platform::readfiles::isRecorded(info))
        return QString();
    return QStringLiteral(" (") + Translate(QString::fromUtf8(platform::readfiles::targetIsInputText()))
           + QStringLiteral(")");
}

} // namespace

bool RunCommandLineFileCompare(const CommandLine& commandLine)
{
    auto* window = qobject_cast<frmCompareFiles*>(frmMainMDI::instance()->frmGetCFNumber(1));
    if (!window || !window->CFO) {
        log(QStringLiteral("Comparing files from the command line is not available in this build"));
        return false;
    }
    g_logWritten = true;
    applyCommandLineOptions(*window->CFO, commandLine);
    WindowSettings& settings = reportSettings(*window);
    settings.sBCLPasswordUser = commandLine.sCmdPdfPasswordUser;
    settings.sBCLPasswordOwner = commandLine.sCmdPdfPasswordOwner;
    bringToFrontMaximised(window);
    // A run that ends when its work is done shows its editors to nobody:
    // they lay nothing out. One that goes on shows them, also after an
    // automation client's earlier run that was to end when done.
    for (RichEdit* editor : window->findChildren<RichEdit*>())
        editor->setLayoutDeferred(gbExitWhenDone);
    // Nor are its views seen, unless the report it writes is the document
    // report, which holds them: it only counts the differences.
    const bool documentReport = !commandLine.sCmdReportFile.isEmpty() && commandLine.lCmdReportFormat == 4;
    window->setViewsUnseen(gbExitWhenDone && !documentReport);
    const QPointer<frmCompareFiles> guarded(window);
    const auto seenAgain = qScopeGuard([guarded] {
        if (guarded)
            guarded->setViewsUnseen(false);
    });
    matchloom::CMatchloomCtrl* engine = window->MLQMacroDiff;

    const QString failed = Translate(QStringLiteral("Failed to compare. File I/O issue. Original File:"))
                           + QStringLiteral(" ") + commandLine.sCmdMaster + QStringLiteral(" ")
                           + Translate(QStringLiteral("Modified File:")) + QStringLiteral(" ") + commandLine.sCmdSource;
    bool done = true;
    QString outcome;
    if (window->RefreshDisplayCommandLine(qint32(commandLine.lCmdViewFormat)) != 0) {
        done = false;
        outcome = failed;
    } else if (!waitForEngine(engine)) {
        done = false;
        outcome = failed;
    } else {
        glExitCode = engine->FileCompareResultsCount();

        if (!commandLine.sCmdReportFile.isEmpty() && !(glExitCode == 0 && commandLine.bCmdNoReportWhenSame)) {
            engine->SetReportFileMaster(commandLine.sCmdReportNameMaster.isEmpty()
                                            ? platform::userPath(commandLine.sCmdMaster)
                                            : commandLine.sCmdReportNameMaster);
            engine->SetReportFileSource(commandLine.sCmdReportNameSource.isEmpty()
                                            ? platform::userPath(commandLine.sCmdSource)
                                            : commandLine.sCmdReportNameSource);
            engine->SetReportHTMLHighDetail(settings.bReportHTMLShowHighDetailSummary);
            // The title is this line's /7 (none when absent), never the one
            // an earlier run left in the engine's settings.
            engine->SetReportFileTitle(QString());
            if (CreateReport(*window, commandLine.sCmdReportFile, qint32(commandLine.lCmdReportFormat),
                             qint32(commandLine.lCmdViewFormat))
                == 0) {
                if (commandLine.bCmdOpenReport)
                    openReport(commandLine.sCmdReportFile, commandLine.lCmdReportFormat);
            } else {
                // The report the line asked for is missing: a script must
                // not take the run for a complete one, nor the log either.
                // The engine's formats have logged their reason already.
                done = false;
                QString reason = Translate(QStringLiteral("Unable to create target file")) + QStringLiteral(": ")
                                 + commandLine.sCmdReportFile;
                const QString unwritable = ReportNotWrittenReason(commandLine.sCmdReportFile);
                if (!unwritable.isEmpty())
                    reason += QStringLiteral(". ") + unwritable;
                if (commandLine.lCmdReportFormat == 4)
                    LogBatchFailure(reason);
                else if (gbBatchMode && !gbShowMessageBoxes)
                    std::fprintf(stderr, "%s\n", reason.toLocal8Bit().constData());
            }
        }
        if (done)
            log(Translate(QStringLiteral("Successfully Compared")) + QStringLiteral(" ") + commandLine.sCmdMaster
                + QStringLiteral(" ") + Translate(QStringLiteral("to")) + QStringLiteral(" ") + commandLine.sCmdSource);
        outcome = summary(*window, engine->FileCompareResultsCount());
    }
    if (done || !gbBatchMode)
        log(outcome);
    else
        LogBatchFailure(outcome);

    if (gbExitWhenDone)
        glExitCode = engine->FileCompareResultsCount();
    return done && g_logWritten;
}

bool RunCommandLineFolderCompare(const CommandLine& commandLine)
{
    auto* window = qobject_cast<frmCompareDir*>(frmMainMDI::instance()->frmGetCDNumber(1));
    if (!window || !window->CDO) {
        log(QStringLiteral("Comparing folders from the command line is not available in this build"));
        return false;
    }
    g_logWritten = true;
    // The folders are kept in the settings and the recent lists: a
    // relative one is kept whole, so a start elsewhere finds the same one.
    const auto whole = [](const QString& folder) {
        return QDir::isRelativePath(folder) ? QDir::cleanPath(QDir::current().absoluteFilePath(folder)) : folder;
    };
    window->cbSelectOriginal->setEditText(whole(commandLine.sCmdMaster));
    window->cbSelectModified->setEditText(whole(commandLine.sCmdSource));
    window->CDO->bBeepWhenDone.setData(commandLine.bCmdBeepWhenDone);
    window->CDO->bDoSubDirectories.setData(commandLine.bCmdSubFolders);
    window->RefreshCompareOptionsGUI();
    window->ts->setCurrentIndex(0);
    QWidget* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!frame)
        frame = window;
    frame->showMaximized();
    frame->raise();

    matchloom::CMatchloomCtrl* engine = window->Matchloom1;
    bool done = true;
    // A refused start (a folder missing, both the same, the engine
    // refusing) has no results of its own: no report and no count from
    // an earlier run may stand for it.
    if (!window->RefreshDiffViewer()) {
        logFailure(Translate(QStringLiteral("Failed to compare folders")) + QStringLiteral(" ") + commandLine.sCmdMaster
                   + QStringLiteral(" ") + Translate(QStringLiteral("to")) + QStringLiteral(" ")
                   + commandLine.sCmdSource);
        return false;
    }
    // A run of many entries at the listing pace of a low priority takes
    // long: a batch run says how far it has come, so that a script's user
    // can tell it from one that hangs.
    QElapsedTimer clock;
    clock.start();
    const auto progress = [engine, &clock] {
        const QString line = Translate(QStringLiteral("Comparing folders:")) + QStringLiteral(" ")
                             + QString::number(engine->dirEntriesListed()) + QStringLiteral(" ")
                             + Translate(QStringLiteral("entries listed,")) + QStringLiteral(" ")
                             + QString::number(engine->DirCompareResultsCount()) + QStringLiteral(" ")
                             + Translate(QStringLiteral("records,")) + QStringLiteral(" ")
                             + QString::number(clock.elapsed() / 1000) + QStringLiteral(" s");
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        std::fflush(stderr);
    };
    if (!waitWhile(engine, &matchloom::CMatchloomCtrl::DirCompareActive,
                   &matchloom::CMatchloomCtrl::DirCompareCompleted,
                   gbBatchMode ? std::function<void()>(progress) : std::function<void()>())) {
        logFailure(Translate(QStringLiteral("Failed to compare folders")) + QStringLiteral(" ") + commandLine.sCmdMaster
                   + QStringLiteral(" ") + Translate(QStringLiteral("to")) + QStringLiteral(" ")
                   + commandLine.sCmdSource);
        return false;
    }
    // Rows that do work of their own (the text of changed pairs and their
    // reports) are made before the run ends, so that work is not lost.
    if (window->CDO->bContentCompareText || window->CDO->bCreateReport)
        window->FinishRows();
    const int count = engine->DirCompareResultsCount();
    if (!commandLine.sCmdReportFile.isEmpty() && !(count == 0 && commandLine.bCmdNoReportWhenSame)) {
        if (engine->DirSaveDataToTabFile(commandLine.sCmdReportFile)) {
            QString reason;
            if (commandLine.bCmdOpenReport && !platform::openInTextEditor(commandLine.sCmdReportFile, &reason))
                logNotOpened(commandLine.sCmdReportFile, reason);
        } else {
            logFailure(Translate(QStringLiteral("The report could not be written:")) + QStringLiteral(" ")
                       + commandLine.sCmdReportFile + inputRefusal(commandLine.sCmdReportFile));
            done = false;
        }
    }
    // An entry that could not be read was not compared: each is named, and
    // the run is no success, although its report keeps every record.
    int unreadable = 0;
    for (int i = 0; i < count; ++i) {
        QString name, dirMaster, dirSource;
        int isFile = 0, onlyInSource = 0, onlyInMaster = 0, size = 0, date = 0, content = 0;
        if (!engine->DirCompareResultsGet(i, name, dirMaster, dirSource, isFile, onlyInSource, onlyInMaster, size, date,
                                          content)
            || content != 2)
            continue;
        ++unreadable;
        const QString master = isFile ? FolderSidePath(dirMaster, name) : dirMaster;
        const QString source = isFile ? FolderSidePath(dirSource, name) : dirSource;
        logFailure(Translate(QStringLiteral("ERR")) + QStringLiteral(": ")
                   + Translate(isFile ? QStringLiteral("File could not be read:")
                                      : QStringLiteral("Folder could not be read:"))
                   + QStringLiteral(" ") + master + QStringLiteral(" ") + Translate(QStringLiteral("or"))
                   + QStringLiteral(" ") + source);
    }
    if (unreadable > 0) {
        logFailure(Translate(QStringLiteral("Compared with errors")) + QStringLiteral(" ") + commandLine.sCmdMaster
                   + QStringLiteral(" ") + Translate(QStringLiteral("to")) + QStringLiteral(" ")
                   + commandLine.sCmdSource + QStringLiteral(": ") + QString::number(unreadable) + QStringLiteral(" ")
                   + Translate(QStringLiteral("entries could not be read")));
        done = false;
    } else {
        log(QStringLiteral("Successfully Compared") + QStringLiteral(" ") + commandLine.sCmdMaster + QStringLiteral(" ")
            + QStringLiteral("to") + QStringLiteral(" ") + commandLine.sCmdSource);
    }
    if (gbExitWhenDone)
        glExitCode = count;
    return done && g_logWritten;
}

void InstallCommandLineRunners()
{
    SetCommandLineRunners(RunCommandLineFileCompare, RunCommandLineFolderCompare);
}
