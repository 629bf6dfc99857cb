// Test helper: how a hit view shows its marked cell on the screen, for both
// programs' find-text windows. The cell is painted with the view in focus,
// as a person sees it after clicking into the view; it must be white with
// red text, whatever selection or focus colours the style uses.
#pragma once

#include <QAbstractItemModel>
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QTableWidget>

#include <string>

// Empty when the cell shows red text on white; otherwise what was seen.
inline std::string HitMarkProblem(QTableWidget* grid, int row, int column)
{
    grid->setFocus();
    QApplication::processEvents();
    const QRect cell = grid->visualRect(grid->model()->index(row, column)).adjusted(3, 3, -3, -3);
    if (cell.isEmpty())
        return "the marked cell is not in view";
    const QImage image = grid->viewport()->grab(cell).toImage();
    int white = 0;
    int red = 0;
    const int total = image.width() * image.height();
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 245 && c.green() > 245 && c.blue() > 245)
                ++white;
            else if (c.red() > 170 && c.green() < 100 && c.blue() < 100)
                ++red;
        }
    }
    if (white * 2 < total)
        return "the cell is not white: " + std::to_string(white) + " of " + std::to_string(total)
               + " pixels white, the centre "
               + image.pixelColor(image.width() / 2, image.height() / 2).name().toStdString();
    if (red == 0)
        return "no red text in the cell";
    return {};
}
