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

} // namespace platform::ui
KESTRANE_PLATFORM_API_END
