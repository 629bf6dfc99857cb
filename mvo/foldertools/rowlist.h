// Row lists of the mini-diff tool: numbers and ranges separated by commas,
// "2-4,6,10" for rows 2, 3, 4, 6 and 10.
#pragma once

#include <QString>

#include <vector>

// The numbers a row list names, in the order written, ranges ascending; a
// range whose end is below its start names nothing. A piece that is not a
// whole number is skipped, and a number left waiting at the end of the list
// ("2," or "2-") is kept. Ranges stop at maxNumber, so a list cannot ask
// for more rows than exist.
std::vector<long> RowListNumbersClassic(const QString& list, long maxNumber);
