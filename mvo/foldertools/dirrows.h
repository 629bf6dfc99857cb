// The grid row the compare-directories window makes of one result record:
// the cell texts (with their leading blanks), the pictures of the two name
// columns and the colours by where the entry exists and how the two sides
// differ. Free of widgets, so the table of record kinds is tested alone.
#pragma once

#include "mvo/foldertools/dircompareengine.h"

#include <QColor>
#include <QString>

#include <array>

struct DirRowClassic
{
    enum Picture { NoPicture, FilePicture, FolderPicture };

    // Columns 0 to 5; column 0 is always empty.
    std::array<QString, 6> cells;
    std::array<Picture, 6> pictures{};
    // Invalid colours leave the grid's own.
    std::array<QColor, 6> foreground;
    std::array<QColor, 6> background;
};

inline const QColor kDirOnlyInMasterColour(0, 0, 255);
inline const QColor kDirOnlyInSourceColour(0, 128, 0);
inline const QColor kDirChangedColour(255, 0, 0);
inline const QColor kDirMarkedBackground(239, 239, 239);
inline const QColor kDirSelectionBackground(255, 255, 128);

DirRowClassic BuildDirRowClassic(const DirResultClassic& record);
