// The hourglass for the lifetime of the object. Headless runs (no GUI
// application) leave the pointer alone, so batch and test runs never touch
// the override-cursor stack.
#pragma once

#include "platform/core/platformexport.h"

KESTRANE_PLATFORM_API_BEGIN

namespace platform {

class BusyCursor
{
public:
    BusyCursor();
    ~BusyCursor();
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;

    // The default pointer back before the object ends, e.g. before a
    // message box the user has to answer.
    void clear();

private:
    bool m_on = false;
};

} // namespace platform
KESTRANE_PLATFORM_API_END
