// Termination signals and leftovers of earlier runs.
#include "kestrane/app/modtermination.h"

#include "kestrane/app/modmain.h"
#include "kestrane/common/globals.h"
#include "platform/core/runfiles.h"

void InstallTerminationHandling()
{
    platform::installTerminationHandling(DeleteEngineInputFiles, [] { return gbBatchMode; });
}
