// The dialogs behind the user-interface seam. Loading this library installs
// them once; a component plugin that shows widgets calls installDialogs(),
// which makes it load the library, so that its boxes are real ones even
// when its host links no widgets of its own.
#pragma once

#include "platform/core/platformexport.h"

KESTRANE_PLATFORM_API_BEGIN
namespace platform::ui {

void installDialogs();

} // namespace platform::ui
KESTRANE_PLATFORM_API_END
