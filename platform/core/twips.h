// Twips (1/1440 inch) are the unit of every stored window place and of the
// layout logic; pixels exist only at the widget boundary.
#pragma once

#include "platform/core/platformexport.h"

#include <cmath>

KESTRANE_PLATFORM_API_BEGIN

namespace platform {

inline int twipsToPixels(double twips, double logicalDpi)
{
    return int(std::lround(twips * logicalDpi / 1440.0));
}

inline int pixelsToTwips(double pixels, double logicalDpi)
{
    return logicalDpi > 0 ? int(std::lround(pixels * 1440.0 / logicalDpi)) : 0;
}

} // namespace platform
KESTRANE_PLATFORM_API_END
