// Runs MVO's start-up as the program does, on private settings, and saves a
// picture of the main window once the scene has settled.
//
//   mvoshot <picture.png> files MASTER SOURCE    the compare-files window on
//                                                a command-line comparison
//   mvoshot <picture.png> merged MASTER SOURCE   the same in the merged view
//   mvoshot <picture.png> folders MASTER SOURCE  the compare-directories
//                                                window on two folders
//   mvoshot <picture.png> find FOLDER TEXT       the find-text window on a
//                                                folder, the first hit shown
//
// Run it under a virtual screen (tools/mvo-screenshots.sh uses xvfb-run).
// Settings and temporary files go to a scratch folder, never to the user's
// own.
#include "mvo/app/foldertoolhooks.h"
#include "mvo/app/modbatchclassic.h"
#include "mvo/app/modmainclassic.h"
#include "mvo/app/modparsecommandlineclassic.h"
#include "mvo/app/versioninfo.h"
#include "mvo/comparefiles/frmcomparefilesclassic.h"
#include "mvo/foldertools/dircompareengine.h"
#include "mvo/foldertools/frmcomparedirclassic.h"
#include "mvo/foldertools/frmfindtextinfilesclassic.h"
#include "mvo/foldertools/frmfindtextinfilesoptions.h"
#include "mvo/mainwindow/frmmainmdiclassic.h"
#include "platform/core/commandline.h"
#include "platform/ui/frmabout.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <functional>

namespace {

// Shows a folder window with its run started on the given values instead
// of its options dialog.
void startFolders(frmMainMDIClassic* main, const QString& master, const QString& source)
{
    main->ShowChildWindow(QStringLiteral("frmCompareDir"));
    auto* dir = qobject_cast<frmCompareDirClassic*>(main->childWindow(QStringLiteral("frmCompareDir")));
    if (!dir)
        return;
    dir->gclnMasterSearchPath = {master};
    dir->gclnSourceSearchPath = {source};
    dir->gclnFileExt = {QStringLiteral("*.*")};
    dir->Refresh_View();
}

} // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const QStringList scenes{QStringLiteral("files"), QStringLiteral("merged"), QStringLiteral("folders"),
                             QStringLiteral("find")};
    if (arguments.size() != 4 || !scenes.contains(arguments.at(1))) {
        QTextStream(stderr) << "usage: mvoshot <picture.png> files|merged|folders|find A B\n";
        return 2;
    }
    const QString picture = QFileInfo(arguments.at(0)).absoluteFilePath();
    const QString scene = arguments.at(1);
    const QString a = QFileInfo(arguments.at(2)).absoluteFilePath();
    const QString b = scene == QLatin1String("find") ? arguments.at(3) : QFileInfo(arguments.at(3)).absoluteFilePath();

    QTemporaryDir scratch;
    if (!scratch.isValid())
        return 2;
    for (const char* sub : {"home", "sys", "config", "runtime"})
        QDir().mkpath(scratch.filePath(QString::fromLatin1(sub)));
    qputenv("KESTRANE_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("home"))));
    qputenv("KESTRANE_SYSDIR", QFile::encodeName(scratch.filePath(QStringLiteral("sys"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(scratch.filePath(QStringLiteral("config"))));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(scratch.filePath(QStringLiteral("runtime"))));
    QFile::setPermissions(scratch.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("MVO"));
    frmAbout::setHost(MvoVersionRecord(), {}, {});
    QStringList line;
    if (scene == QLatin1String("files") || scene == QLatin1String("merged"))
        line << QStringLiteral("/M") << a << QStringLiteral("/S") << b;
    if (scene == QLatin1String("merged"))
        line << QStringLiteral("/F1");
    QString refused;
    SetProcessCommandLineClassic(platform::joinCommandLineArguments(line, &refused));
    if (!refused.isEmpty()) {
        QTextStream(stderr) << refused << '\n';
        return 2;
    }
    RegisterCompareFilesWindowClassic();
    InstallFolderToolsClassic();
    SetBatchComparisonClassic(RunBatchComparisonClassic);

    int status = 1;
    int ticks = 0;
    QTimer settle;
    settle.setInterval(250);
    QObject::connect(&settle, &QTimer::timeout, [&] {
        if (!frmMainMDIClassic::exists() || !frmMainMDIClassic::instance()->isVisible()
            || QApplication::overrideCursor())
            return;
        frmMainMDIClassic* main = frmMainMDIClassic::instance();
        ++ticks;
        if (ticks == 1) {
            // A virtual screen has no window manager: the tool gives the
            // window a laptop's size.
            main->setGeometry(QRect(QPoint(0, 0), QSize(1180, 720)));
            if (scene == QLatin1String("folders")) {
                startFolders(main, a, b);
            } else if (scene == QLatin1String("find")) {
                main->ShowChildWindow(QStringLiteral("frmFindTextInFiles"));
                auto* find =
                    qobject_cast<frmFindTextInFilesClassic*>(main->childWindow(QStringLiteral("frmFindTextInFiles")));
                if (find) {
                    find->setDialogHook([a, b](frmFindTextInFilesOptions& dialog) {
                        dialog.cbDirectory->setEditText(a);
                        dialog.cbSearchFor->setEditText(b);
                        dialog.cbFileExt->setEditText(QStringLiteral("*.*"));
                        dialog.cbSearch->click();
                    });
                    QTimer::singleShot(0, find, [find] { find->FindText(); });
                }
            }
            if (QMdiSubWindow* sub = main->mdiArea()->currentSubWindow())
                sub->showMaximized();
            return;
        }
        if (ticks == 6 && scene == QLatin1String("find")) {
            // The first hit shown in its file, as a double click shows it.
            if (auto* find =
                    qobject_cast<frmFindTextInFilesClassic*>(main->childWindow(QStringLiteral("frmFindTextInFiles")));
                find && find->fgFiles->rowCount() > 0) {
                find->fgFiles->setCurrentCell(0, 0);
                find->fgFiles_DblClick();
            }
        }
        if (ticks < 8)
            return;
        settle.stop();
        QApplication::processEvents();
        status = main->grab().save(picture) ? 0 : 1;
        if (status != 0)
            QTextStream(stderr) << "the picture could not be saved: " << picture << '\n';
        main->close();
        QApplication::exit(status);
    });
    settle.start();
    Main();
    return status;
}
