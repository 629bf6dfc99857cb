// Termination signals and leftovers of earlier runs.
#include "kestrane/app/modtermination.h"

#include "kestrane/app/modmain.h"
#include "kestrane/common/globals.h"
#include "platform/core/runfiles.h"

#include <QCoreApplication>
#include <QThread>

#include <atomic>
#include <cstdio>
#include <unistd.h>

namespace {

constexpr int kUiGraceMs = 10000;
constexpr int kPollMs = 20;

std::atomic<bool> g_uiEnding{false};

// On the UI thread.
void endOnSignal(int signal)
{
    g_uiEnding = true;
    DeleteEngineInputFiles();
    platform::removeTempFilesOfThisRun();
    const int status = 128 + signal;
    // Only the program's own event loop, with no run in progress, can be
    // left the ordinary way.
    if (QThread::currentThread()->loopLevel() == 1 && !gbBatchMode) {
        QCoreApplication::exit(status);
        return;
    }
    std::fflush(nullptr);
    ::_exit(status);
}

} // namespace

void InstallTerminationHandling()
{
    platform::removeLeftoversOfEndedRuns();
    platform::watchTermination([](int signal) {
        // The office processes are gone by now (a termination step), so a
        // conversion holding the UI thread returns soon.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [signal] { endOnSignal(signal); }, Qt::QueuedConnection);
        for (int waited = 0; waited < kUiGraceMs; waited += kPollMs) {
            if (g_uiEnding)
                return;
            ::usleep(kPollMs * 1000);
        }
        // The UI thread is held by work that does not let events through:
        // the files are removed from here and the program ends.
        platform::removeTempFilesOfThisRun();
        std::fflush(nullptr);
        ::_exit(128 + signal);
    });
}
