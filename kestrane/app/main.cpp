// Kestrane program entry: turns the arguments into the command-line text
// before Qt sees them, then runs the start-up.
#include "kestrane/app/modmain.h"
#include "kestrane/app/modparsecommandline.h"
#include "kestrane/mainwindow/frmmainmdi.h"

#include "kestrane/app/clskestraneadaptor.h"
#include "kestrane/app/modbatch.h"
#include "kestrane/app/modtermination.h"
#include "kestrane/common/globals.h"
#include "kestrane/common/modutilitystring.h"
#include "kestrane/comparefiles/frmcomparefiles.h"
#include "kestrane/foldertools/frmcomparedir.h"
#include "kestrane/foldertools/frmfindtext.h"
#include "kestrane/widgets/translateform.h"
#include "platform/core/commandline.h"
#include "platform/ui/guardedapplication.h"
#include "platform/ui/testprobe.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>

#include <cstdio>

namespace {

QtMessageHandler g_previousHandler = nullptr;

// The offscreen platform, which batch runs use, warns once per window that
// it cannot pass size hints on; that is no news for the user's terminal.
void filterPlatformNoise(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message == QLatin1String("This plugin does not support propagateSizeHints()"))
        return;
    if (g_previousHandler)
        g_previousHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    g_previousHandler = qInstallMessageHandler(filterPlatformNoise);
    // QApplication takes its own options out of argv; the command line is
    // the user's text, so it is copied first. A path is bytes: one that is
    // not UTF-8 is reached through a link with an escaped name.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << platform::commandLineArgument(QByteArray(argv[i]));
    // The session bus starts the program with this switch to serve the
    // automation class; it is not part of the program's command line.
    const bool automation = !arguments.isEmpty() && arguments.first() == QLatin1String("--automation");
    if (automation)
        arguments.removeFirst();
    QString refused;
    const QString commandLine = JoinCommandLineArguments(arguments, &refused);
    if (!refused.isEmpty()) {
        std::fprintf(stderr, "%s\n", refused.toLocal8Bit().constData());
        return kExitRunFailed;
    }

    // A batch run needs no screen: without one it runs offscreen rather
    // than failing to start.
    if ((automation || !commandLine.isEmpty()) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // An exception a handler let escape is logged and told; the user's
    // work goes on.
    platform::ui::GuardedApplication app(argc, argv);
    platform::ui::GuardedApplication::setLogger([](const QString& text) { LogMessage(text, gsLogFile, false); });
    QApplication::setApplicationName(QStringLiteral("Kestrane"));
    QApplication::setQuitOnLastWindowClosed(false);
    SetProcessCommandLine(commandLine);
    InstallTerminationHandling();
    InstallTranslatorWidgets();
    RegisterCompareFilesWindow();
    RegisterCompareFoldersWindow();
    RegisterFindTextWindow();
    InstallCommandLineRunners();

    platform::ui::installTestProbe();
    // Used by the tests only: closes the main window as a user would.
    const int quitAfter = qEnvironmentVariableIntValue("KESTRANE_TEST_QUIT_AFTER_MS");
    if (quitAfter > 0)
        QTimer::singleShot(quitAfter, [] {
            if (frmMainMDI::exists())
                frmMainMDI::instance()->close();
        });

    // No window's unload handlers run after this point: the application's
    // end only lets the windows go.
    return automation ? RunAutomationServer() : Main();
}
