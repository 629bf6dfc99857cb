// The hit view of both programs' find-text windows: the lines of a file
// around a search hit, the hit line marked one way everywhere.
#pragma once

#include "platform/core/platformexport.h"

class QTableWidget;

KESTRANE_PLATFORM_API_BEGIN

namespace platform::ui {

// Makes the cell (row, column) current and marks it bold, red on white. The
// view selects nothing and paints no focus frame, so no selection colour
// covers the mark, whether or not the view has the focus.
void markHitCell(QTableWidget* grid, int row, int column);

} // namespace platform::ui

KESTRANE_PLATFORM_API_END
