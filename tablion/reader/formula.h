// Formula tokens (BIFF8 and BIFF5 layouts) rendered as A1-style formula
// text: operands, references (relative, absolute, 3-D), names, operators,
// functions and attribute tokens. A malformed stream gives the text rendered
// so far; nothing is thrown.
#ifndef TABLION_FORMULA_H
#define TABLION_FORMULA_H

#include <cstdint>
#include <string>
#include <vector>

namespace tablion {

struct FormulaContext
{
    bool biff8 = true;
    int row = 0, column = 0;                                // the cell's own position (for shared formulas)
    const std::vector<std::string>* names = nullptr;        // NAME records, in order (index 1 first)
    const std::vector<std::string>* externSheets = nullptr; // BIFF8: sheet text per EXTERNSHEET entry
    const std::vector<std::string>* allSheets = nullptr;    // every BOUNDSHEET name, hidden ones too
};

// The formula text without its "=", or false when the stream was cut short
// or held an unknown token (the text is then what was rendered so far).
bool renderFormula(const std::uint8_t* tokens, std::size_t length, const FormulaContext& context, std::string& text);

// The name of a built-in function, or empty.
std::string functionName(int index);
// A sheet name as a formula shows it: quoted when it holds anything but
// letters, digits and "_" (inner quotes doubled).
std::string quotedSheetName(const std::string& name);
std::string cellAddress(int row, int column, bool rowRelative, bool columnRelative);

} // namespace tablion

#endif
