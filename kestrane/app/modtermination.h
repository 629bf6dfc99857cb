// How the program ends on SIGTERM, SIGINT or SIGHUP, and what it clears
// away when it starts.
#pragma once

// Removes what runs that are gone left in the private temporary folder,
// then catches the termination signals: on one, the office processes are
// ended at once, the run's temporary files (the engine input files among
// them) are removed, and the program ends with 128 + the signal's number.
// An idle program ends through its event loop; one in the middle of a run
// ends at once after the clean-up, since the run cannot be finished. Call
// after the application object exists.
void InstallTerminationHandling();
