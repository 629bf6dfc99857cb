// Opens a find-text window, searches a sample folder tree through Seekloom,
// shows the first hit in the hit view and saves a picture of the window.
//
//   findtextshot <folder> <text> <picture.png>
//
// Run it under a real (virtual) screen, e.g. xvfb-run -a, so the fonts are
// drawn as a user sees them. Settings and the control's state go to a
// temporary folder, never to the user's own.
#include "kestrane/common/globals.h"
#include "kestrane/foldertools/frmfindtext.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QPixmap>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>

int main(int argc, char** argv)
{
    QTemporaryDir scratch;
    if (!scratch.isValid())
        return 2;
    qputenv("KESTRANE_SYSDIR", scratch.filePath(QStringLiteral("sys")).toUtf8());
    qputenv("XDG_CONFIG_HOME", scratch.filePath(QStringLiteral("config")).toUtf8());

    QApplication app(argc, argv);
    gsIniFile = scratch.filePath(QStringLiteral("Kestrane.INI"));
    const QStringList args = app.arguments();
    if (args.size() != 4) {
        QTextStream(stderr) << "usage: findtextshot <folder> <text> <picture.png>\n";
        return 2;
    }

    frmFindTextInFiles window;
    window.Setup(QStringLiteral("1_FindText"), false);
    window.showNormal();
    window.resize(1000, 640);
    window.cbLookInSubfolders->setChecked(true);
    window.cbSupportOfficeDocs->setChecked(false);
    window.cbDirectory->setEditText(args.at(1));
    window.cbFileExt->setEditText(QStringLiteral("*.txt"));
    window.cbSearchFor->setEditText(args.at(2));
    window.StartSearch();
    const QDeadlineTimer deadline(30000);
    while (window.panelText(3) != QLatin1String("Scan Completed") && !deadline.hasExpired()) {
        QApplication::processEvents();
        QThread::msleep(10);
    }
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    if (window.fgFiles->rowCount() > 0) {
        window.fgFiles->setCurrentCell(0, 1);
        window.fgFiles_DblClick();
    }
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    if (!window.grab().save(args.at(3)))
        return 1;
    return 0;
}
