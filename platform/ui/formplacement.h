// Window places kept in the per-user settings store of a program: section
// "<window name>Settings" of the program's application title, keys Left,
// Top, Width, Height (twips) and WindowState (0 normal, 1 minimised, 2
// maximised). A window inside an MDI area is placed through its sub-window.
#pragma once

#include "platform/core/platformexport.h"

#include <QString>

class QWidget;

KESTRANE_PLATFORM_API_BEGIN

namespace platform {

enum class StoredNormalState {
    Restores,  // a stored 0 makes the window normal
    KeepsState // a stored 0 leaves the window's state as it is
};

// Left, Top, Width, Height (defaults 1000, 1000, 6500, 6500), then
// WindowState (default 2); stops at the first stored value that is not a
// number, leaving the rest as they were. A top-level window whose place no
// screen shows is centred on the nearest screen.
void loadFormPosition(QWidget* window, const QString& application,
                      StoredNormalState normal = StoredNormalState::Restores);
// WindowState, and the place only when the window is in its normal state,
// so a minimised or maximised window keeps its last normal place.
void saveFormPosition(QWidget* window, const QString& application);

} // namespace platform

KESTRANE_PLATFORM_API_END
