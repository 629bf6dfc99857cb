/*
 * Turns the parsed command line into an exit status, through the window's event loop, the stored
 * batch function or a logged refusal. SetBatchComparisonClassic has to run before Main, or a
 * usable line ends with 255. ShowHelp reads gsHelpFileClassic, so SetHelpFileName comes before it.
 */
#include "mvo/app/modmainclassic.h"

#include "mvo/common/globals.h"
#include "mvo/common/modutility.h"
#include "mvo/mainwindow/frmmainmdiclassic.h"
#include "platform/core/folders.h"
#include "platform/core/launcher.h"

#include <QApplication>
#include <QUrl>

namespace {

BatchComparisonClassic g_batch;

} // namespace

void SetBatchComparisonClassic(BatchComparisonClassic run)
{
    g_batch = std::move(run);
}

void SetHelpFileName()
{
    gsHelpFileClassic = QStringLiteral("help/Morvello.html");
}

void ShowHelp(QWidget* /*window*/, long context, int /*showCommand*/)
{
    QUrl url = QUrl::fromLocalFile(platform::joinPath(platform::programFolder(), gsHelpFileClassic));
    if (context != -1234)
        url.setFragment(QString::number(context));
    platform::openUrl(url.toString());
}

int Main()
{
    try {
        CommandLineOptionsClassic options;
        // The empty text makes the parser fall back to the stored process command line.
        const bool usable = ParseCommandLine(QString(), options);
        if (!usable) {
            if (ProcessCommandLineClassic().isEmpty()) {
                // The parse has just set this flag from /V, which is false for an empty line.
                gbShowMessageBoxesClassic = true;
                SetHelpFileName();
                frmMainMDIClassic::instance()->show();
                return QApplication::exec();
            }
            LogMessage(QStringLiteral("Missing required command line argument(s)"), gsLogFileClassic,
                       gbShowMessageBoxesClassic);
            return kExitRunFailedClassic;
        }
        if (!g_batch) {
            LogMessage(QStringLiteral("Comparing files from the command line is not available in this build"),
                       gsLogFileClassic, gbShowMessageBoxesClassic);
            return kExitRunFailedClassic;
        }
        return g_batch(options);
    } catch (...) {
        // Override cursors stack, so one restore could leave a wait cursor behind.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        return kExitRunFailedClassic;
    }
}
