// tablion: converts a workbook (.xls) to CSV, fixed-width text, UTF-16 text,
// HTML or XML spreadsheet through the library.
//   tablion in.xls out.csv [--sheets SPEC] [--range A1:B5] [--type csv|txt|utf16|html|xml]
//           [--per-sheet] [--sheet-names] [--delimiter C] [--formulas]
//   tablion in.csv out.xls --from csv|txt [--range A1:B5] [--delimiter C] [--widths 5,8,...]
// Exit status 0, or the library's code (negated to fit an exit status) with
// its text on standard error; 1 when the conversion wrote no file (every
// selected sheet missing or empty).
#include "tablion.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

const char kUsage[] = "usage: tablion <in.xls> <out> [--sheets SPEC] [--range A1:B5]\n"
                      "               [--type csv|txt|utf16|html|xml] [--per-sheet] [--sheet-names]\n"
                      "               [--delimiter C] [--formulas]\n"
                      "       tablion <in.csv|in.txt> <out.xls> --from csv|txt [--range A1:B5]\n"
                      "               [--delimiter C] [--widths N,N,...]\n"
                      "\n"
                      "Writes the workbook's sheets (all, or SPEC: \"*\", numbers, names, spans such as\n"
                      "2-4, separated by commas) into <out>; with --per-sheet each sheet gets a file of\n"
                      "its own, named <out> with \"-\" and the sheet's number (or name with\n"
                      "--sheet-names) before the extension, or in place of a \"*\" in <out>.\n"
                      "--type utf16 writes UTF-16 CSV. The exit status is 0, or the library's error\n"
                      "code as a positive number, with its message on standard error; 1 when no file\n"
                      "was written (no selected sheet exists or holds a cell).\n"
                      "With --from, a CSV or fixed-width text file (columns of the given widths, the\n"
                      "last repeating; 10 without) becomes a workbook of one sheet.\n";

// Prints the library's text for the code and returns the code made positive, so that main can
// return it directly: -13 becomes exit status 13.
int fail(int code)
{
    char text[256];
    GetErrorString(code, text, sizeof text);
    std::fprintf(stderr, "tablion: %s (%d)\n", text, code);
    return code < 0 ? -code : code;
}

// Gives the library's file type code for a --type name. 0 stands for an unknown name, which main
// relies on to refuse the option before any setting is made.
int typeCode(const std::string& name)
{
    if (name == "csv")
        return 6;
    if (name == "utf16")
        return 23;
    if (name == "txt")
        return 21;
    if (name == "utf16txt")
        return 42;
    if (name == "html")
        return 44;
    if (name == "xml")
        return 46;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string in, out, sheets, range, type = "csv", from, widths;
    int delimiter = ',';
    bool perSheet = false, sheetNames = false, formulas = false;
    // Options and paths may come in any order: the first argument that is no option becomes the
    // input, the second the output, and a third ends the run with the usage text and status 2.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Takes the argument after the option. It captures i by reference and advances it, so the
        // loop doesn't then read the value as a path or option. False means the option came last
        // and has no value.
        auto value = [&](std::string& into) {
            if (i + 1 >= argc)
                return false;
            into = argv[++i];
            return true;
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        } else if (a == "--sheets") {
            if (!value(sheets)) {
                std::fputs(kUsage, stderr);
                return 2;
            }
        } else if (a == "--range") {
            if (!value(range)) {
                std::fputs(kUsage, stderr);
                return 2;
            }
        } else if (a == "--type") {
            if (!value(type) || typeCode(type) == 0) {
                std::fputs(kUsage, stderr);
                return 2;
            }
        } else if (a == "--delimiter") {
            std::string d;
            // The delimiter is exactly one byte, so a backslash and t typed as two characters are
            // refused, as is a character that takes several bytes in UTF-8.
            if (!value(d) || d.size() != 1) {
                std::fputs(kUsage, stderr);
                return 2;
            }
            // Where char is signed, a byte above 0x7F would reach the library as a negative number
            // without this cast.
            delimiter = static_cast<unsigned char>(d[0]);
        } else if (a == "--from") {
            if (!value(from) || (from != "csv" && from != "txt")) {
                std::fputs(kUsage, stderr);
                return 2;
            }
        } else if (a == "--widths") {
            if (!value(widths)) {
                std::fputs(kUsage, stderr);
                return 2;
            }
        } else if (a == "--per-sheet") {
            perSheet = true;
        } else if (a == "--sheet-names") {
            sheetNames = true;
        } else if (a == "--formulas") {
            formulas = true;
        } else if (in.empty()) {
            in = a;
        } else if (out.empty()) {
            out = a;
        } else {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    if (in.empty() || out.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    // ConvertFile takes no arguments: all it is told goes through the Opt setters, so they have to
    // run before it. The input path is common to both routes.
    OptInputFileSet(in.c_str());
    // The route from text to workbook. It returns from inside this block, so the sheet and export
    // settings further down apply only to the route from a workbook.
    if (!from.empty()) {
        // Input types use the same codes as typeCode gives for csv and txt. -4143 is the
        // workbook's code, the output type here and the input type on the other route.
        OptInputFileTypeSet(from == "csv" ? 6 : 21);
        OptOutputFileTypeSet(-4143);
        OptOutputFileSet(out.c_str());
        OptXLSRangeSet(range.c_str());
        OptDelimiterUsedSet(delimiter);
        int column = 1;
        // Splits the widths at commas and numbers the columns from 1. For "5,8", the comma at 1
        // gives column 1 the width 5 and moves at to 2; no further comma gives column 2 the width
        // 8 and sets at to the size, 3, which ends the loop. Without --widths the loop doesn't
        // run.
        for (std::size_t at = 0; at < widths.size(); ++column) {
            const std::size_t comma = widths.find(',', at);
            const std::string w = widths.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
            // atoi turns a part that doesn't start with a number into 0, and that 0 is passed on
            // like any width. A nonzero answer from the library stops the run before the
            // conversion.
            if (int rc = OptInputFixedWidthCharacterCountSet(column, std::atoi(w.c_str())); rc != 0)
                return fail(rc);
            at = comma == std::string::npos ? widths.size() : comma + 1;
        }
        if (int rc = ConvertFile(); rc != 0) {
            // The library's log is off: what an unknown error of this route
            // can be is told here.
            if (rc == -9 && ::access(in.c_str(), R_OK) == 0)
                std::fprintf(stderr, "tablion: %s is not %s: it is a workbook, a document or a ZIP package\n",
                             in.c_str(), from == "csv" ? "CSV text" : "text");
            if (rc == -25)
                std::fputs("tablion: the text has more than 65,536 lines or a line of more than 256 fields,\n"
                           "         or the workbook could not be written\n",
                           stderr);
            return fail(rc);
        }
        // On this route the file is named exactly as given, so the output path is printed without
        // asking the library for the files made.
        std::printf("%s\n", out.c_str());
        return 0;
    }
    OptInputFileTypeSet(-4143);
    OptOutputFileSet(out.c_str());
    // typeCode can't give 0 here, since the option loop has already refused unknown names and the
    // default is csv.
    if (int rc = OptOutputFileTypeSet(typeCode(type)); rc != 0)
        return fail(rc);
    OptSheetsSet(sheets.c_str());
    OptXLSRangeSet(range.c_str());
    OptDelimiterUsedSet(delimiter);
    OptOutputFileMultipleSet(perSheet ? 1 : 0);
    OptOutputFileUseSheetNamesSet(sheetNames ? 1 : 0);
    OptXLSExportTypeSet(formulas ? 1 : 0);
    if (int rc = ConvertFile(); rc != 0)
        return fail(rc);
    // A return of 0 from ConvertFile doesn't mean that a file was written, so the count decides
    // between success and status 1.
    const int files = FilesJustCreatedCount();
    if (files == 0) {
        // The library passes over sheet numbers beyond the workbook's last
        // and sheets without cells; a run that wrote none of what it was
        // asked for has still failed.
        std::fprintf(stderr,
                     "tablion: nothing written: no selected sheet exists or holds a cell"
                     " (the workbook has %d visible sheets)\n",
                     GetNumberOfSheets());
        return 1;
    }
    // The library numbers the created files from 1, hence the loop up to and including files. Each
    // path goes on its own line of standard output, while messages go to standard error, so a
    // script can read the list.
    for (int i = 1; i <= files; ++i) {
        char path[4096];
        FilesJustCreated(i, path, sizeof path);
        std::printf("%s\n", path);
    }
    return 0;
}
