// A test hook for the journey tests, which drive the real programs with real
// input events: when KESTRANE_TEST_PROBE names a folder, the program answers
// each "request" file put there with a "state.json" describing its visible
// windows (class, object name, screen geometry, size hint, texts, menus and
// their shortcuts). Without the variable nothing is installed.
#pragma once

#include "platform/core/platformexport.h"

KESTRANE_PLATFORM_API_BEGIN

namespace platform::ui {

void installTestProbe();

} // namespace platform::ui

KESTRANE_PLATFORM_API_END
