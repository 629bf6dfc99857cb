// Sheet lists ("*", numbers, names, spans such as 2-4), cell ranges
// (A1:B5, 3:7, A:C) and the output path of one sheet.
#ifndef TABLION_LISTS_H
#define TABLION_LISTS_H

#include <string>
#include <vector>

namespace tablion {

class Workbook;

struct SheetEntry
{
    std::string name; // empty for a number beyond the workbook's sheets
    int number = 0;   // 1-based
};

// Throws convert_exception -4 for a name no sheet has.
std::vector<SheetEntry> parseSheetList(const std::string& spec, const Workbook& workbook);

struct CellRange
{
    int firstColumn = 0, firstRow = 0, lastColumn = 0, lastRow = 0; // 1-based, 0 open
};

// Throws convert_exception -15 for a malformed item.
std::vector<CellRange> parseRangeList(const std::string& spec);
int columnOfLetter(char c);

// The name part of a path: no folder, no extension.
std::string pathName(const std::string& path);
// The path with its name part replaced (folder and extension kept).
std::string pathWithName(const std::string& path, const std::string& name);
// The absolute form against the current folder.
std::string fullPath(const std::string& path);
// A sheet's mark in a file name: "/", "\" and NUL become "_"; false for
// "." and "..", which would leave the folder.
bool safeFileMark(const std::string& mark, std::string& out);

} // namespace tablion

#endif
