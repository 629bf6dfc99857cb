// A notice (a "please wait" box) that stands over a window while it works
// must never stand over a question or an error that work raises: while the
// notice is on show, any dialog that opens hides it.
#pragma once

#include "platform/core/platformexport.h"

class QWidget;

KESTRANE_PLATFORM_API_BEGIN

namespace platform::ui {

// Watches for the lifetime of notice.
void giveWayToDialogs(QWidget* notice);

// Shows notice and returns once it is on the screen with its text painted,
// for a notice followed by work that holds the thread. The window manager
// maps a new window only after a round trip, and a window mapped while no
// event is handled stays unpainted, showing what lay under it. Waits at
// most waitMs for the mapping (a display without a window manager maps at
// once); only events that are not the user's are handled meanwhile.
void showNoticeNow(QWidget* notice, int waitMs = 1500);

} // namespace platform::ui
KESTRANE_PLATFORM_API_END
