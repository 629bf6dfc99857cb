// Opens a compare-files window on two sample rich-text documents, compares
// them and saves a picture of the window with its All In One view.
//
//   windowshot <original.rtf> <modified.rtf> <picture.png>
//
// Run it under a real (virtual) screen, e.g. xvfb-run -a, so the fonts are
// drawn as a user sees them. Settings and engine state go to a temporary
// folder, never to the user's own.
#include "kestrane/common/globals.h"
#include "kestrane/comparefiles/frmcomparefiles.h"
#include "kestrane/documents/clscomparefileoptions.h"

#include <QApplication>
#include <QComboBox>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTextStream>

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
        QTextStream(stderr) << "usage: windowshot <original> <modified> <picture.png>\n";
        return 2;
    }

    frmCompareFiles window;
    window.Setup(QStringLiteral("1_CompareFile"), false);
    window.resize(1000, 700);
    window.show();
    window.cbSelectOriginal->setCurrentText(args.at(1));
    window.cbSelectModified->setCurrentText(args.at(2));
    window.RefreshDisplay(true, true);
    for (int i = 0; i < 10; ++i)
        QApplication::processEvents();
    if (!window.grab().save(args.at(3)))
        return 1;
    return 0;
}
