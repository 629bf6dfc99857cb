// Turning a block of cells by 90 degrees, as a transposing paste does:
// the cell at row r, column c of the block goes to row c, column r from A1,
// and each relative reference of a formula is turned with it (its row and
// column distances from the formula's cell swap places), so a formula goes
// on pointing at the cells it pointed at, wherever they went.
#pragma once

#include "platform/office/calcapplication.h"

#include <QString>

namespace gridmorph {

// One formula of the block: it stood at (row, column) of the sheet and goes
// to the turned position; the block's top left cell stood at (top, left).
// References with a sheet name, and texts in quotes, stay as they are.
QString transposeFormula(const QString& formula, int row, int column, int top, int left);

// The turned block of a formula block read at (top, left).
platform::office::CalcBlock transposeBlock(const platform::office::CalcBlock& block, int top, int left);

} // namespace gridmorph
