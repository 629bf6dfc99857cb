// Folder comparison benchmark driver: runs one folder comparison of the
// engine control (subfolders, content comparison, every display option) and
// waits for it the way a batch run does, polling DirCompareActive.
//
//   bench_folders <master> <source> [priority 0-4, default 4]
//
// Prints the number of records and how many of them differ.
#include "matchloom/control/cmatchloomctrl.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_folders <master> <source> [priority]\n");
        return 2;
    }
    // A state file of its own: the benchmark never touches the user's.
    QTemporaryDir state;
    matchloom::CMatchloomCtrl engine(state.filePath(QStringLiteral("bench.INI")));
    engine.SetDirMaster(QString::fromLocal8Bit(argv[1]));
    engine.SetDirSource(QString::fromLocal8Bit(argv[2]));
    engine.SetThreadPriority(argc > 3 ? std::atoi(argv[3]) : 4);
    engine.SetDirDoSubDirectories(true);
    engine.SetDirContentCompare(true);
    engine.SetDirIgnoreDateDifferences(false);
    engine.SetDirShowOnlyInMaster(true);
    engine.SetDirShowOnlyInSource(true);
    engine.SetDirShowSameInBothPlaces(true);
    engine.SetDirShowDifferentInBothPlaces(true);
    if (!engine.DirCompareBegin())
        return 2;
    while (engine.DirCompareActive())
        QThread::msleep(10);

    int differing = 0;
    for (const matchloom::DirCompareResult& r : engine.dirCompareResults()) {
        if (r.OnlyInMaster || r.OnlyInSource || r.SizeDifferent || r.DateDifferent || r.ContentDifferent)
            ++differing;
    }
    std::printf("records %d differing %d elapsed_ms %d\n", engine.DirCompareResultsCount(), differing,
                engine.DirCompareTime());
    return 0;
}
