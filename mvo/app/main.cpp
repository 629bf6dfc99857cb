// MVO program entry: turns the arguments into the command-line text before
// Qt sees them, then runs the start-up. The process ends at once with the
// start-up's status.
#include "mvo/app/foldertoolhooks.h"
#include "mvo/app/modbatchclassic.h"
#include "mvo/app/modmainclassic.h"
#include "mvo/app/versioninfo.h"
#include "mvo/common/globals.h"
#include "mvo/common/modutility.h"
#include "mvo/comparefiles/frmcomparefilesclassic.h"
#include "mvo/comparefiles/linegrids.h"
#include "mvo/mainwindow/frmmainmdiclassic.h"
#include "platform/core/commandline.h"
#include "platform/core/runfiles.h"
#include "platform/core/ui.h"
#include "platform/ui/frmabout.h"
#include "platform/ui/guardedapplication.h"
#include "platform/ui/testprobe.h"

#include <QApplication>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    // QApplication takes its own options out of argv; the command line is
    // the user's text, so it is copied first. A path is bytes: one that is
    // not UTF-8 is reached through a link with an escaped name.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << platform::commandLineArgument(QByteArray(argv[i]));
    QString refused;
    const QString commandLine = platform::joinCommandLineArguments(arguments, &refused);
    if (!refused.isEmpty()) {
        // A quote inside a path could set other options: nothing runs.
        std::fprintf(stderr, "%s\n", refused.toLocal8Bit().constData());
        return 255;
    }

    // A run with a command line needs no screen: without one it runs
    // offscreen rather than failing to start.
    if (!commandLine.isEmpty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // An exception a handler let escape is logged and told; the user's
    // work goes on.
    platform::ui::GuardedApplication app(argc, argv);
    platform::ui::GuardedApplication::setLogger([](const QString& text) { LogMessage(text, gsLogFileClassic, false); });
    QApplication::setApplicationName(QStringLiteral("MVO"));
    // A signal ends the office and clears the run's working files; what a
    // killed run left goes first.
    platform::installTerminationHandling({}, platform::ui::batchMode);
    frmAbout::setHost(MvoVersionRecord(), {}, {});
    SetProcessCommandLineClassic(commandLine);
    RegisterCompareFilesWindowClassic();
    InstallFolderToolsClassic();
    SetBatchComparisonClassic(RunBatchComparisonClassic);
    platform::ui::installTestProbe();

    // Used by the tests only: once the main window is in interactive use,
    // prints what the compare-files window shows and closes the main window
    // as a user would.
    const int quitAfter = qEnvironmentVariableIntValue("MVO_TEST_QUIT_AFTER_MS");
    if (quitAfter > 0) {
        auto* probe = new QTimer(&app);
        QObject::connect(probe, &QTimer::timeout, probe, [probe] {
            if (!frmMainMDIClassic::exists() || !frmMainMDIClassic::instance()->isVisible())
                return;
            probe->stop();
            if (QWidget* window = frmMainMDIClassic::instance()->childWindow(QStringLiteral("frmCompareFiles"))) {
                const auto* view = window->findChild<QPushButton*>(QStringLiteral("cmdCompareFilesViewFormat"));
                const auto* merged = window->findChild<LineGrid*>(QStringLiteral("msfgAllInOne"));
                std::printf("view button: %s\nmerged grid: %s, %d rows\n", view ? qPrintable(view->text()) : "none",
                            merged && !merged->isHidden() ? "shown" : "hidden", merged ? merged->rowCount() : -1);
            }
            frmMainMDIClassic::instance()->close();
        });
        probe->start(quitAfter);
    }

    return Main();
}
