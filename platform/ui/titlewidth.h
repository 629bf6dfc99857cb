// A title bar cut short ("Go To ... rence") tells the user nothing: a
// dialog or message box is made at least as wide as its title needs.
#pragma once

#include "platform/core/platformexport.h"

class QWidget;

KESTRANE_PLATFORM_API_BEGIN

namespace platform::ui {

// The width a window needs to show its title whole in its title bar: the
// title in a bold face of the window's font and the room a window manager
// keeps for the window's icon and buttons.
int titleBarWidth(const QWidget* window);

// Keeps window at least titleBarWidth() wide, through its layout where it
// has one (a layout of fixed size would undo a plain minimum width).
void keepTitleWhole(QWidget* window);

} // namespace platform::ui
KESTRANE_PLATFORM_API_END
