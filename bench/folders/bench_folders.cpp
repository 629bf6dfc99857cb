// Folder comparison benchmark driver: runs one folder comparison of the
// engine control (subfolders, content comparison, every display option) and
// waits for it the way a batch run does, polling DirCompareActive.
//
//   bench_folders <master> <source> [priority 0-4, default 4] [paced 0/1, default 1] [tab file]
//
// With paced 0 the listings are not paced (the engine's benchmark-only
// switch), so the walk itself is timed. Prints the number of records and
// how many of them differ; with a tab file name, saves the records there
// (to check that two builds of the engine give the same records).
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
        std::fprintf(stderr, "usage: bench_folders <master> <source> [priority] [paced] [tabfile]\n");
        return 2;
    }
    // A state file of its own: the benchmark never touches the user's.
    QTemporaryDir state;
    matchloom::CMatchloomCtrl engine(state.filePath(QStringLiteral("bench.INI")));
    engine.SetDirMaster(QString::fromLocal8Bit(argv[1]));
    engine.SetDirSource(QString::fromLocal8Bit(argv[2]));
    engine.SetThreadPriority(argc > 3 ? std::atoi(argv[3]) : 4);
    engine.setListingPacedForBenchmark(argc > 4 ? std::atoi(argv[4]) != 0 : true);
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
    if (argc > 5 && !engine.DirSaveDataToTabFile(QString::fromLocal8Bit(argv[5])))
        return 2;
    return 0;
}
