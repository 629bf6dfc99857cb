#include "matchloom/diff/rundiff.h"

#include <mutex>

namespace matchloom::diff {

namespace {
std::mutex g_runLock;
}

int RunDiff(int argc, char** argv, StoreHunkFn storeHunk, void* context)
{
    std::lock_guard<std::mutex> lock(g_runLock);
    (void)argc;
    (void)argv;
    (void)storeHunk;
    (void)context;
    return 2;
}

} // namespace matchloom::diff
