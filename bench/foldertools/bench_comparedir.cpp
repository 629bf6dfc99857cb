// Compare-folders window benchmark: the time from pressing Refresh to the
// last row in the grid, offscreen, against the engine's own run on the same
// trees (its completion time as the engine reports it).
//
//   bench_comparedir <master> <source> [priority 0-4, default 4] [stream 0/1, default 1]
//                    [paced 0/1, default 1] [picture.png]
//
// With paced 0 the engine's listings are not paced (its benchmark-only
// switch), so the window's own cost shows beside the walk's.
// Prints the number of rows, the engine's time and the window's time; with
// a picture name, saves the window as it looks at the end.
#include "kestrane/common/globals.h"
#include "kestrane/common/modtranslate.h"
#include "kestrane/foldertools/frmcomparedir.h"
#include "matchloom/control/cmatchloomctrl.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_comparedir <master> <source> [priority] [stream] [paced] [picture]\n");
        return 2;
    }
    // Settings and engine state of its own: the user's are never touched.
    QTemporaryDir home;
    qputenv("KESTRANE_SYSDIR", home.filePath(QStringLiteral("sys")).toUtf8());
    gsIniFile = home.filePath(QStringLiteral("Kestrane.INI"));
    gsLanguage = QStringLiteral("English");

    auto* window = new frmCompareDir;
    window->Setup(QStringLiteral("1_CompareDir"), false);
    window->Matchloom1->SetThreadPriority(argc > 3 ? std::atoi(argv[3]) : 4);
    window->CDO->bStreamFindings.setData(argc > 4 ? std::atoi(argv[4]) != 0 : true);
    window->Matchloom1->setListingPacedForBenchmark(argc > 5 ? std::atoi(argv[5]) != 0 : true);
    window->RefreshCompareOptionsGUI();
    window->show();
    window->cbSelectOriginal->setEditText(QString::fromLocal8Bit(argv[1]));
    window->cbSelectModified->setEditText(QString::fromLocal8Bit(argv[2]));

    QElapsedTimer clock;
    clock.start();
    if (!window->RefreshDiffViewer())
        return 2;
    // Blocks in the event loop until the run is done. processEvents with a
    // time limit drops WaitForMoreEvents and so spins a core while the
    // engine works, which the CPU figures would count as the window's.
    const auto busy = [window] {
        return window->Matchloom1->DirCompareActive() || window->Timer1->isActive() || window->fillingRows();
    };
    if (busy()) {
        QEventLoop wait;
        QTimer check;
        check.setTimerType(Qt::PreciseTimer);
        check.setInterval(5);
        QObject::connect(&check, &QTimer::timeout, &wait, [&] {
            if (!busy())
                wait.quit();
        });
        check.start();
        wait.exec();
    }
    const qint64 windowMs = clock.elapsed();
    std::printf("rows %ld engine_ms %d window_ms %lld\n", window->rowsMoved(), window->Matchloom1->DirCompareTime(),
                static_cast<long long>(windowMs));
    if (argc > 6) {
        window->resize(1100, 620);
        window->fgFiles->scrollToTop();
        QApplication::processEvents();
        window->grab().save(QString::fromLocal8Bit(argv[6]));
    }
    window->close();
    delete window;
    return 0;
}
