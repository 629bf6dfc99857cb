// Kestrane program entry: turns the arguments into the command-line text
// before Qt sees them, then runs the start-up.
#include "kestrane/frame/frmmainmdi.h"
#include "kestrane/frame/modmain.h"
#include "kestrane/frame/modparsecommandline.h"

#ifdef KESTRANE_WITH_COMPAREFILES_WINDOW
#include "kestrane/comparefiles/frmcomparefiles.h"
#endif

#include <QApplication>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    // QApplication takes its own options out of argv; the command line is
    // the user's text, so it is copied first.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QString commandLine = JoinCommandLineArguments(arguments);

    // A batch run needs no screen: without one it runs offscreen rather
    // than failing to start.
    if (!commandLine.isEmpty() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
        && qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrane"));
    QApplication::setQuitOnLastWindowClosed(false);
    SetProcessCommandLine(commandLine);
#ifdef KESTRANE_WITH_COMPAREFILES_WINDOW
    RegisterCompareFilesWindow();
#endif

    // Used by the tests only: closes the main window as a user would.
    const int quitAfter = qEnvironmentVariableIntValue("KESTRANE_TEST_QUIT_AFTER_MS");
    if (quitAfter > 0)
        QTimer::singleShot(quitAfter, [] {
            if (frmMainMDI::exists())
                frmMainMDI::instance()->close();
        });

    const int status = Main();
    // Ends at once, as the batch exits require: no window's unload handlers
    // run after this point.
    std::fflush(nullptr);
    ::_exit(status);
}
