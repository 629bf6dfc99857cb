// The batch file comparison of a usable command line, run by start-up and
// by the automation class in compare-files window 1.
#include "kestrane/frame/modbatch.h"

#include "kestrane/comparefiles/clscomparefileoptions.h"
#include "kestrane/comparefiles/createreport.h"
#include "kestrane/comparefiles/frmcomparefiles.h"
#include "kestrane/frame/frmmainmdi.h"
#include "kestrane/frame/globals.h"
#include "kestrane/frame/modmain.h"
#include "kestrane/frame/modparsecommandline.h"
#include "kestrane/frame/modstartnewbrowser.h"
#include "kestrane/frame/modtranslate.h"
#include "kestrane/frame/modutilitystring.h"
#include "kestrane/loading/windowsettings.h"
#include "matchloom/control/cmatchloomctrl.h"
#include "platform/core/launcher.h"

#include <QMdiSubWindow>
#include <QTabWidget>
#include <QThread>

namespace {

// A row restriction of the command line: an empty list switches the
// restriction off and leaves the stored list alone.
void setRange(clsCompareFileOptions& cfo, int useIndex, int listIndex, const QString& list)
{
    if (list.isEmpty()) {
        cfo.setMember(useIndex, false);
        return;
    }
    cfo.setMember(useIndex, true);
    cfo.setMember(listIndex, list);
}

// The members of the window's option record that the command line decides;
// every other member keeps the window's saved setting.
void applyCommandLineOptions(clsCompareFileOptions& cfo)
{
    cfo.setMember(1, gsCmdMaster);
    cfo.setMember(2, gsCmdSource);
    cfo.setMember(5, gbCmdIgnoreCase);
    cfo.setMember(6, gbCmdIgnoreWhiteSpace);
    cfo.setMember(7, false);
    cfo.setMember(8, gbCmdBeepWhenDone);
    cfo.setMember(11, gbCmdRemoveFormatting);
    cfo.setMember(13, gbCmdCompareFaster);
    cfo.setMember(19, gsCmdIgnorePattern);
    cfo.setMember(48, gbCmdCompareFormulas);
    cfo.setMember(49, false);
    cfo.setMember(50, gsCmdSheetsMaster);
    setRange(cfo, 51, 52, gsCmdRowsMaster);
    setRange(cfo, 53, 54, gsCmdColumnsMaster);
    cfo.setMember(55, gsCmdSheetsSource);
    setRange(cfo, 56, 57, gsCmdRowsSource);
    setRange(cfo, 58, 59, gsCmdColumnsSource);
    // /P is written first and /E over it, so /P alone changes nothing.
    cfo.setMember(60, gbCmdRemoveBlankLinesP);
    cfo.setMember(60, gbCmdRemoveBlankLines);
    cfo.setMember(64, gsCmdXPOO);
    cfo.setMember(65, gsCmdXPOM);
    cfo.setMember(66, gsCmdXPWO);
    cfo.setMember(67, gsCmdXPWM);
    cfo.setMember(68, gsCmdWPOO);
    cfo.setMember(69, gsCmdWPWO);
    cfo.setMember(70, gsCmdWPOTO);
    cfo.setMember(71, gsCmdWPOTWO);
    cfo.setMember(72, gsCmdWPOM);
    cfo.setMember(73, gsCmdWPWM);
    cfo.setMember(74, gsCmdWPOTM);
    cfo.setMember(75, gsCmdWPOTWM);
    cfo.setMember(76, gbCmdCompareHtmlSource);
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

// Opening a report of the batch run: the change list and the
// comma-separated report in the text editor, the others through the
// desktop.
void openReport(const QString& file, long format)
{
    switch (format) {
    case 1:
        if (!OpenUrlInNewBrowser(file))
            platform::openFile(file);
        break;
    case 2:
    case 3:
        platform::openInTextEditor(file);
        break;
    case 4:
        platform::openFile(file);
        break;
    default:
        break;
    }
}

QString summary(const frmCompareFiles& window)
{
    const qint32 c = window.NumParagraphChanges;
    const qint32 a = window.NumParagraphAdditions;
    const qint32 d = window.NumParagraphDeletions;
    return Translate(QStringLiteral("There were ")) + QString::number(c + a + d)
           + Translate(QStringLiteral(" Differences.  ")) + QString::number(c)
           + Translate(QStringLiteral(" Change(s), ")) + QString::number(a)
           + Translate(QStringLiteral(" Addition(s)  and ")) + QString::number(d)
           + Translate(QStringLiteral(" Deletion(s)"));
}

void log(const QString& text)
{
    LogMessage(text, gsLogFile, gbShowMessageBoxes);
}

} // namespace

bool RunCommandLineFileCompare()
{
    auto* window = qobject_cast<frmCompareFiles*>(frmMainMDI::instance()->frmGetCFNumber(1));
    if (!window || !window->CFO) {
        log(QStringLiteral("Comparing files from the command line is not available in this build"));
        return false;
    }
    applyCommandLineOptions(*window->CFO);
    WindowSettings& settings = reportSettings(*window);
    settings.sBCLPasswordUser = gsCmdPdfPasswordUser;
    settings.sBCLPasswordOwner = gsCmdPdfPasswordOwner;
    bringToFrontMaximised(window);
    matchloom::CMatchloomCtrl* engine = window->MLQMacroDiff;

    bool done = true;
    QString outcome;
    if (window->RefreshDisplayCommandLine(qint32(glCmdViewFormat)) != 0) {
        done = false;
        outcome = Translate(QStringLiteral("Failed to compare. File I/O issue. Original File:")) + QStringLiteral(" ")
                  + gsCmdMaster + QStringLiteral(" ") + Translate(QStringLiteral("Modified File:"))
                  + QStringLiteral(" ") + gsCmdSource;
    } else {
        while (engine->FileCompareActive())
            QThread::msleep(100);
        glExitCode = engine->FileCompareResultsCount();

        if (!gsCmdReportFile.isEmpty() && !(glExitCode == 0 && gbCmdNoReportWhenSame)) {
            engine->SetReportFileMaster(gsCmdReportNameMaster.isEmpty() ? gsCmdMaster : gsCmdReportNameMaster);
            engine->SetReportFileSource(gsCmdReportNameSource.isEmpty() ? gsCmdSource : gsCmdReportNameSource);
            engine->SetReportHTMLHighDetail(settings.bReportHTMLShowHighDetailSummary);
            if (CreateReport(*window, gsCmdReportFile, qint32(glCmdReportFormat), qint32(glCmdViewFormat)) == 0) {
                if (gbCmdOpenReport)
                    openReport(gsCmdReportFile, glCmdReportFormat);
            } else {
                // The report the line asked for is missing: a script must
                // not take the run for a complete one.
                done = false;
            }
        }
        log(Translate(QStringLiteral("Successfully Compared")) + QStringLiteral(" ") + gsCmdMaster
            + QStringLiteral(" ") + Translate(QStringLiteral("to")) + QStringLiteral(" ") + gsCmdSource);
        outcome = summary(*window);
    }
    log(outcome);

    if (gbExitWhenDone)
        glExitCode = engine->FileCompareResultsCount();
    return done;
}

void InstallCommandLineRunners()
{
    SetCommandLineRunners(RunCommandLineFileCompare, {});
}
