// MVO's folder windows benchmark: the time from the start of a run to the
// last row in the window's result grid, the window shown (offscreen), so
// that the grid scrolls and paints as a user's window does.
//
//   bench_mvo_foldertools dir <master> <source> [stream 0/1, default 1]
//   bench_mvo_foldertools find <folder> <word> [stream 0/1, default 1]
//
// "dir" compares the two trees with contents, subfolders and every kind of
// row on (the engine's listing pace set aside by its benchmark-only
// switch); "find" looks for the word, case-sensitive, in the *.txt files of
// the folder and its subfolders (the control at its highest priority).
// Prints the number of rows and the window's time.
#include "matchloom/control/cmatchloomctrl.h"
#include "mvo/common/globals.h"
#include "mvo/foldertools/dircompareengine.h"
#include "mvo/foldertools/frmcomparedirclassic.h"
#include "mvo/foldertools/frmfindtextinfilesclassic.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// Shows the window, runs start() and then the event loop until done()
// holds, looking every 5 ms; prints rows() (a search may make its grid
// anew) and the milliseconds since start(), and closes the window.
int timeShownWindow(QWidget* window, const std::function<void()>& start, const std::function<bool()>& done,
                    const std::function<int()>& rows)
{
    window->resize(1000, 700);
    window->show();
    QElapsedTimer clock;
    clock.start();
    start();
    if (!done()) {
        QEventLoop wait;
        QTimer check;
        check.setTimerType(Qt::PreciseTimer);
        check.setInterval(5);
        QObject::connect(&check, &QTimer::timeout, &wait, [&] {
            if (done())
                wait.quit();
        });
        check.start();
        wait.exec();
    }
    const qint64 ms = clock.elapsed();
    std::printf("rows %d window_ms %lld\n", rows(), static_cast<long long>(ms));
    window->close();
    delete window;
    return 0;
}

int compareDirectories(const char* master, const char* source, bool stream)
{
    auto* window = new frmCompareDirClassic;
    auto* engine = static_cast<MatchloomDirEngineClassic*>(window->Matchloom1);
    engine->control()->SetThreadPriority(4);
    engine->control()->setListingPacedForBenchmark(false);
    window->gclnMasterSearchPath = {QString::fromLocal8Bit(master)};
    window->gclnSourceSearchPath = {QString::fromLocal8Bit(source)};
    window->gclnFileExt = {QStringLiteral("*.*")};
    engine->SetDirContentCompare(true);
    engine->SetDirShowOnlyInMaster(true);
    engine->SetDirShowOnlyInSource(true);
    engine->SetDirShowSameInBothPlaces(true);
    engine->SetDirShowDifferentInBothPlaces(true);
    engine->SetDirDoSubDirectories(true);
    window->gbStreamFindings_CD = stream;
    window->gbBeepWhenDone_CD = false;
    return timeShownWindow(
        window, [window] { window->Refresh_View(); },
        [window, engine] {
            return !engine->DirCompareActive() && !window->Timer1->isActive()
                   && window->fgFiles->rowCount() >= engine->DirCompareResultsCount();
        },
        [window] { return window->fgFiles->rowCount(); });
}

int findText(const char* folder, const char* word, bool stream)
{
    auto* window = new frmFindTextInFilesClassic;
    seekloom::FindTextSearchControl* control = window->Seekloom1;
    control->SetThreadPriority(4);
    control->SetSearchPath(QString::fromLocal8Bit(folder));
    control->SetSearchExt(QStringLiteral("*.txt"));
    control->SetSearchString(QString::fromLocal8Bit(word));
    control->SetSupportOfficeDocs(false);
    control->SetCaseSensitive(true);
    control->SetLookInSubfolders(true);
    control->SetWholeWordOnly(false);
    control->SetRegularExpression(false);
    window->mbStreamFindings = stream;
    window->mbBeepWhenDone = false;
    return timeShownWindow(
        window, [window] { window->BeginSearch(); },
        [window, control] {
            return !control->SearchActive() && !window->Timer1->isActive()
                   && window->fgFiles->rowCount() >= control->SearchCount();
        },
        [window] { return window->fgFiles->rowCount(); });
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bool dir = argc >= 4 && std::strcmp(argv[1], "dir") == 0;
    const bool find = argc >= 4 && std::strcmp(argv[1], "find") == 0;
    if (!dir && !find) {
        std::fprintf(stderr, "usage: bench_mvo_foldertools dir <master> <source> [stream]\n"
                             "       bench_mvo_foldertools find <folder> <word> [stream]\n");
        return 2;
    }
    // Settings and control state of its own: the user's are never touched.
    QTemporaryDir home;
    qputenv("KESTRANE_SYSDIR", home.filePath(QStringLiteral("sys")).toUtf8());
    gsIniFileClassic = home.filePath(QStringLiteral("MVO_SearchHistory.INI"));
    const bool stream = argc > 4 ? std::atoi(argv[4]) != 0 : true;
    return dir ? compareDirectories(argv[2], argv[3], stream) : findText(argv[2], argv[3], stream);
}
