/*
 * Reads the texts in which a caller names sheets and cell ranges, and takes file paths apart to
 * build new ones. parseSheetList turns items such as 1-3, a name or * into pairs of sheet name and
 * one-based number; parseRangeList fills a CellRange with one-based bounds, where 0 stands for a
 * part not given. Both split with tokens(), keep the order of the items, and throw
 * convert_exception for an unknown sheet name or a malformed range.
 */
#include "lists.h"

#include "errors.h"
#include "workbook.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace tablion {

namespace {

// Tokens of a text split at any of the delimiters; runs of delimiters count
// as one and empty tokens never occur.
std::vector<std::string> tokens(const std::string& text, char delimiter)
{
    std::vector<std::string> out;
    std::string current;
    for (char c : text) {
        if (c == delimiter) {
            if (!current.empty())
                out.push_back(current);
            current.clear();
        } else {
            current.push_back(c);
        }
    }
    // The last token has no delimiter after it and is stored here; "a,,b" gives a and b.
    if (!current.empty())
        out.push_back(current);
    return out;
}

std::string skipLeadingBlanks(const std::string& s)
{
    // Only spaces at the front go; trailing ones stay part of a sheet name.
    const std::size_t i = s.find_first_not_of(' ');
    return i == std::string::npos ? std::string() : s.substr(i);
}

// The C library's decimal conversion: white space, sign, digits.
long leadingNumber(const std::string& s)
{
    // Callers take 0 as the sign that the text holds a name or a letter instead; "3rd" gives 3.
    return std::strtol(s.c_str(), nullptr, 10);
}

// Numbers run from 1; outside the workbook the name is empty and nothing is thrown, unlike a
// lookup by name.
std::string sheetNameOfNumber(const Workbook& wb, long n)
{
    if (n < 1 || n > long(wb.sheets.size()))
        return std::string();
    return wb.sheets[std::size_t(n - 1)]->name;
}

int indexOfSheetName(const Workbook& wb, const std::string& name)
{
    const int i = wb.indexOf(name);
    if (i < 0)
        throw convert_exception(ErrUnknownSheetName);
    return i + 1;
}

} // namespace

std::vector<SheetEntry> parseSheetList(const std::string& spec, const Workbook& wb)
{
    std::vector<SheetEntry> out;
    for (const std::string& raw : tokens(spec, ',')) {
        const std::string item = skipLeadingBlanks(raw);
        if (item.empty())
            continue;
        if (item == "*") {
            for (std::size_t i = 0; i < wb.sheets.size(); ++i)
                out.push_back({wb.sheets[i]->name, int(i + 1)});
            // Ends the whole list: entries from items before the * are kept, and items after it
            // are not read.
            break;
        }
        const std::vector<std::string> parts = tokens(item, '-');
        if (parts.empty())
            continue;
        // Each end of a span may be a number or a name; a positive leading number wins, and only
        // without one is the name looked up.
        auto bound = [&](const std::string& part) {
            const long n = leadingNumber(part);
            return n > 0 ? n : long(indexOfSheetName(wb, part));
        };
        if (parts.size() >= 2) {
            const long start = bound(parts[0]);
            const long end = bound(parts[1]);
            // Numbers far beyond the sheet count give nothing more than empty
            // entries; cap the walk so a span such as 1-2000000000 stays cheap.
            const long last = std::min(end, long(wb.sheets.size()) + 1);
            // With three sheets, 2-9 stops at 4 and gives sheets 2 and 3 and an empty name with
            // number 4; a span whose end lies before its start gives nothing.
            for (long n = start; n <= last; ++n)
                out.push_back({sheetNameOfNumber(wb, n), int(n)});
        } else {
            const long n = leadingNumber(parts[0]);
            if (n > 0)
                out.push_back({sheetNameOfNumber(wb, n), int(n)});
            else
                out.push_back({parts[0], indexOfSheetName(wb, parts[0])});
        }
    }
    return out;
}

// For A to Z the quotient is 1 and the remainder 0 to 25, so A gives 1 and Z gives 26.
int columnOfLetter(char c)
{
    const int v = static_cast<signed char>(c);
    const int q = v / 65;
    const int r = v % 65;
    return (q == 0 || q == 1) ? r + 1 : r + 1 + 26 * q;
}

std::vector<CellRange> parseRangeList(const std::string& spec)
{
    std::vector<CellRange> out;
    for (const std::string& raw : tokens(spec, ',')) {
        const std::string item = skipLeadingBlanks(raw);
        // B3:D10 becomes columns 2 to 4 and rows 3 to 10. An item of blanks has no parts and falls
        // through to the last check, which throws.
        const std::vector<std::string> parts = tokens(item, ':');
        CellRange r;
        if (!parts.empty()) {
            const std::string& p = parts[0];
            const long n = leadingNumber(p);
            // A bare number is a row, so 5:10 bounds rows and names no column.
            if (n != 0) {
                r.firstRow = int(n);
            } else {
                // Letters are taken case-blind: a to z name the same
                // columns as A to Z; anything else is no column.
                if (!std::isalpha(static_cast<unsigned char>(p[0])))
                    throw convert_exception(ErrIncorrectRange);
                r.firstColumn = columnOfLetter(char(std::toupper(static_cast<unsigned char>(p[0]))));
                // A letter alone bounds just the column; whatever follows it must give a row other
                // than 0.
                if (p.size() > 1) {
                    r.firstRow = int(leadingNumber(p.substr(1)));
                    if (r.firstRow == 0)
                        throw convert_exception(ErrIncorrectRange);
                }
            }
        }
        if (parts.size() >= 2) {
            const std::string& p = parts[1];
            std::size_t i = 0;
            int col = 0;
            while (i < p.size() && std::isalpha(static_cast<unsigned char>(p[i]))) {
                const int v = columnOfLetter(char(std::toupper(static_cast<unsigned char>(p[i]))));
                // Two letters count in base 26 with A as 1: IV is 9 * 26 + 22 = 256.
                col = i == 0 ? v : col * 26 + v;
                ++i;
                if (i >= 3)
                    throw convert_exception(ErrIncorrectRange); // past column IV
            }
            r.lastColumn = col;
            if (i < p.size()) {
                r.lastRow = int(leadingNumber(p.substr(i)));
                if (r.lastRow == 0)
                    throw convert_exception(ErrIncorrectRange);
            }
        }
        if (r.firstColumn == 0 && r.firstRow == 0 && r.lastColumn == 0 && r.lastRow == 0)
            throw convert_exception(ErrIncorrectRange);
        out.push_back(r);
    }
    return out;
}

// The dot is sought only after the last slash, so dots in folder names don't matter:
// /tmp/v1.2/book.old.xls gives book.old.
std::string pathName(const std::string& path)
{
    const std::size_t slash = path.find_last_of('/');
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = file.find_last_of('.');
    return dot == std::string::npos ? file : file.substr(0, dot);
}

// Folder and extension stay: /out/book.html with page2 gives /out/page2.html.
std::string pathWithName(const std::string& path, const std::string& name)
{
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = file.find_last_of('.');
    const std::string ext = dot == std::string::npos ? std::string() : file.substr(dot);
    return folder + name + ext;
}

std::string fullPath(const std::string& path)
{
    std::error_code ec;
    // With an error_code a failure is reported there, and the path is then returned as given.
    // lexically_normal folds "." and ".." by text alone, without following links.
    const std::filesystem::path p = std::filesystem::absolute(path, ec);
    return ec ? path : p.lexically_normal().string();
}

// Turns a mark into a single path component: Q1/Q2 becomes Q1_Q2. A false result leaves out
// unchanged; an empty mark passes and stays empty.
bool safeFileMark(const std::string& mark, std::string& out)
{
    if (mark == "." || mark == "..")
        return false;
    out = mark;
    for (char& c : out)
        if (c == '/' || c == '\\' || c == '\0')
            c = '_';
    return true;
}

} // namespace tablion
