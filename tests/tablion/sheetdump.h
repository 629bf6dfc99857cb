// A read sheet as text lines, for comparing with what a test expects.
#ifndef TESTS_TABLION_SHEETDUMP_H
#define TESTS_TABLION_SHEETDUMP_H

#include "reader/workbook.h"

#include <string>
#include <vector>

// Sheet rows as lines "row:column=text|column=text|…".
inline std::vector<std::string> dump(const tablion::Workbook& wb, const tablion::Worksheet& sheet)
{
    std::vector<std::string> out;
    for (const auto& [index, row] : sheet.rows) {
        std::string line = std::to_string(index) + ":";
        for (const tablion::Cell& c : row.cells)
            line += std::to_string(c.column) + "=" + wb.cellText(sheet, &c) + "|";
        out.push_back(line);
    }
    return out;
}

#endif
