// The hit-context view of the find-text window: the lines of a file around
// a hit line in a grid, the hit line current, bold, red on white.
#pragma once

#include <QString>

class QTableWidget;

// Fills the grid's first column with the lines from hitLine - 99 to
// hitLine + 99 (control characters made visible), scrolls the row three
// above the hit to the top and makes the hit row current. A file that
// cannot be read empties the grid and is reported in a message box.
void ShowHitContext(QTableWidget* grid, const QString& filePath, long hitLine);
// The row at the grid's top.
int ContextGridTopRow(const QTableWidget* grid);
