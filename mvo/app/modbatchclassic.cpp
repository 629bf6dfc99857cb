#include "mvo/app/modbatchclassic.h"

#include "matchloom/control/cmatchloomctrl.h"
#include "mvo/app/modmainclassic.h"
#include "mvo/common/globals.h"
#include "mvo/common/modutility.h"
#include "mvo/comparefiles/frmcomparefilesclassic.h"
#include "mvo/mainwindow/frmmainmdiclassic.h"
#include "platform/core/launcher.h"
#include "platform/core/readfiles.h"
#include "platform/core/ui.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <memory>

using matchloom::CMatchloomCtrl;

namespace {

// Long enough for any comparison a person would run from a command line;
// a run that never completes ends the wait instead of hanging the batch.
constexpr int kCompareDeadlineMs = 60 * 60 * 1000;

// Restores the pointer on every way out.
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

void applyOptions(frmCompareFilesClassic& window, const CommandLineOptionsClassic& o)
{
    CMatchloomCtrl& engine = *window.Matchloom1;
    engine.SetFileIgnoreEmptyLines(false);
    window.msFileMaster = o.M;
    window.msFileSource = o.S;
    engine.SetFileIgnoreCase(o.I);
    engine.SetFileIgnoreWhiteSpace(o.W);
    window.mbBeepWhenDone_CF = o.B;
    engine.SetFileQuickCompare(o.Q);
    window.mbRemoveBlankLines_CF = o.E;
    window.mbExcelCompareFormulas = o.A;
    window.mbHTMLCompareSource = o.H;
    window.msExcelSheetNumberMaster = o.Y;
    window.msExcelSheetNumberSource = o.Z;
    const auto filter = [](const QString& value, bool& use, QString& list) {
        use = !value.isEmpty();
        if (use)
            list = value;
    };
    filter(o.rowsMaster, window.mbExcelUseRowsMaster, window.msExcelRowsMaster);
    filter(o.columnsMaster, window.mbExcelUseColsMaster, window.msExcelColsMaster);
    filter(o.rowsSource, window.mbExcelUseRowsSource, window.msExcelRowsSource);
    filter(o.columnsSource, window.mbExcelUseColsSource, window.msExcelColsSource);
}

// Waits for the window's completion handler on an event loop, with a
// deadline. The engine stops being active when its worker posts the
// completion, before the window has read the count: its state cannot end
// the wait.
bool waitForCompletion(frmCompareFilesClassic& window)
{
    if (!window.completionPending())
        return true;
    QEventLoop loop;
    bool completed = false;
    QObject::connect(&window, &frmCompareFilesClassic::comparisonCompleted, &loop, [&] {
        completed = true;
        loop.quit();
    });
    QTimer::singleShot(kCompareDeadlineMs, &loop, &QEventLoop::quit);
    loop.exec();
    return completed;
}

// A failure goes to the log and, unless a box showed it, to stderr as
// well: a script without /L still learns which file failed and why.
void logBatchFailure(const QString& text)
{
    LogMessage(text, gsLogFileClassic, gbShowMessageBoxesClassic);
    if (!gbShowMessageBoxesClassic) {
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
        std::fflush(stderr);
    }
}

void openReport(const QString& path, long format)
{
    if (format == 1)
        platform::openFile(path);
    else if (format == 2 || format == 3)
        platform::openInTextEditor(path);
}

} // namespace

int ExitStatusForCountClassic(long count)
{
    if (count == -1)
        return 254;
    if (count < 0)
        return kExitRunFailedClassic;
    return count > 254 ? 254 : int(count);
}

int RunBatchComparisonClassic(const CommandLineOptionsClassic& o)
{
    // Nobody is asked anything during the run: a document that would need
    // an answer (a password) fails with a log line instead.
    platform::ui::setBatchMode(true);
    // The documents the run reads stay out of reach of its report and log
    // until the run ends.
    auto reading = std::make_unique<platform::readfiles::RunScope>();
    WaitCursor cursor;
    frmMainMDIClassic* main = frmMainMDIClassic::instance();
    main->ShowChildWindow(QStringLiteral("frmCompareFiles"));
    auto* window = qobject_cast<frmCompareFilesClassic*>(main->childWindow(QStringLiteral("frmCompareFiles")));
    if (!window) {
        LogMessage(QStringLiteral("Comparing files from the command line is not available in this build"),
                   gsLogFileClassic, gbShowMessageBoxesClassic);
        return kExitRunFailedClassic;
    }
    applyOptions(*window, o);

    window->setDefaultReportDeferred(true);
    // With /X the run ends after the report: nobody sees the result view.
    window->setResultViewSkipped(o.X);
    const QString pair = o.M + QStringLiteral(" to ") + o.S;
    // The success line is written only for a comparison that ran and a
    // report that was written; anything else is logged as the failure.
    if (!window->DoComparison() || !waitForCompletion(*window)) {
        logBatchFailure(QStringLiteral("Unable to compare ") + pair);
        return kExitRunFailedClassic;
    }
    if (!o.T.isEmpty()) {
        if (!window->CreateReport(o.T, o.R, o.F)) {
            logBatchFailure(window->reportFailure());
            return kExitRunFailedClassic;
        }
        if (o.O)
            openReport(o.T, o.R);
    }
    // A log that cannot hold the outcome (a full disk, a pipe) fails the
    // run: a script reading the log would find nothing there.
    const bool logged =
        LogMessage(QStringLiteral("Successfully Compared ") + pair, gsLogFileClassic, gbShowMessageBoxesClassic);
    cursor.restore();
    const long count = window->lNumberOfDifferences;
    if (o.X)
        return logged ? ExitStatusForCountClassic(count) : kExitRunFailedClassic;
    reading.reset();
    platform::ui::setBatchMode(false);
    window->setDefaultReportDeferred(false);
    if (window->mbShowReportOnly_CF)
        window->cmdViewReport_Click();
    // /F 1 turns the side-by-side view the window opens in into the merged
    // one.
    if (o.F == 1)
        window->cmdCompareFilesViewFormat_Click();
    main->show();
    // The window is laid out on the screen only now, which hides the line
    // detail of the first difference: it comes back once the window is
    // active, as after a comparison started from the window.
    window->ShowDetailWhenActive();
    return QApplication::exec();
}
