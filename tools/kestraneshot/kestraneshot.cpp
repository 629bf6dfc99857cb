// Runs Kestrane's start-up as the program does, on a private program folder
// (no settings: a first start), and saves a picture of the main window once
// the start has settled.
//
//   kestraneshot <picture.png> start             the first start
//   kestraneshot <picture.png> options           window 1's Compare Options page
//   kestraneshot <picture.png> line ARGUMENTS... a command-line start, e.g.
//                                                /M a.rtf /S b.rtf
//
// Run it under a virtual screen (tools/screenshots.sh uses xvfb-run) so the
// fonts are drawn as a user sees them. Settings, engine state and temporary
// files go to a scratch folder, never to the user's own.
#include "kestrane/app/modbatch.h"
#include "kestrane/app/modmain.h"
#include "kestrane/app/modparsecommandline.h"
#include "kestrane/common/globals.h"
#include "kestrane/comparefiles/frmcomparefiles.h"
#include "kestrane/foldertools/frmcomparedir.h"
#include "kestrane/foldertools/frmfindtext.h"
#include "kestrane/mainwindow/documentwindowregistry.h"
#include "kestrane/mainwindow/frmmainmdi.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPixmap>
#include <QScreen>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

namespace {

// The files a program folder ships: the quick-start document and the help.
void copyShippedFiles(const QString& from, const QString& to)
{
    QFile::copy(from + QStringLiteral("/Kestrane_QuickStart_English.rtf"),
                to + QStringLiteral("/Kestrane_QuickStart_English.rtf"));
    QDir(to).mkpath(QStringLiteral("help"));
    for (const QString& page : QDir(from + QStringLiteral("/help")).entryList(QDir::Files))
        QFile::copy(from + QStringLiteral("/help/") + page, to + QStringLiteral("/help/") + page);
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (arguments.size() < 2
        || !QStringList{QStringLiteral("start"), QStringLiteral("options"), QStringLiteral("line")}.contains(
            arguments.at(1))) {
        QTextStream(stderr) << "usage: kestraneshot <picture.png> start|options|line [arguments...]\n";
        return 2;
    }
    const QString picture = QFileInfo(arguments.at(0)).absoluteFilePath();
    const QString scene = arguments.at(1);

    QTemporaryDir scratch;
    if (!scratch.isValid())
        return 2;
    const QString home = scratch.filePath(QStringLiteral("home"));
    QDir().mkpath(home);
    qputenv("KESTRANE_HOME", QFile::encodeName(home));
    qputenv("KESTRANE_SYSDIR", QFile::encodeName(scratch.filePath(QStringLiteral("sys"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("config"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(scratch.filePath(QStringLiteral("runtime"))));
    QDir().mkpath(scratch.filePath(QStringLiteral("runtime")));
    QFile::setPermissions(scratch.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kestrane"));
    QApplication::setQuitOnLastWindowClosed(false);
    copyShippedFiles(QCoreApplication::applicationDirPath(), home);

    const QStringList line = scene == QLatin1String("line") ? arguments.mid(2) : QStringList();
    QString refused;
    SetProcessCommandLine(JoinCommandLineArguments(line, &refused));
    if (!refused.isEmpty()) {
        QTextStream(stderr) << refused << '\n';
        return 2;
    }
    RegisterCompareFilesWindow();
    RegisterCompareFoldersWindow();
    RegisterFindTextWindow();
    InstallCommandLineRunners();
    int status = 1;
    SetProgramEndHandler([&status](int) { QApplication::exit(status); });

    // Once the start has settled (a command-line run has given the pointer
    // back and left batch mode): the picture, then the end of the run.
    QTimer settle;
    settle.setInterval(250);
    int ticks = 0;
    QObject::connect(&settle, &QTimer::timeout, [&] {
        if (++ticks < 6 || gbBatchMode || QApplication::overrideCursor())
            return;
        settle.stop();
        frmMainMDI* main = frmMainMDI::instance();
        // A virtual screen has no window manager to carry out "maximised":
        // the tool does what it would.
        if (main->isMaximized() && main->screen())
            main->setGeometry(main->screen()->availableGeometry());
        QApplication::processEvents();
        if (scene == QLatin1String("options")) {
            if (auto* window = qobject_cast<frmCompareFiles*>(main->frmGetCFNumber(1))) {
                window->tabPages->setCurrentIndex(1);
                QApplication::processEvents();
            }
        }
        QApplication::processEvents();
        status = main->grab().save(picture) ? 0 : 1;
        if (status != 0)
            QTextStream(stderr) << "the picture could not be saved: " << picture << '\n';
        QApplication::exit(status);
    });
    settle.start();
    Main();
    return status;
}
