// Runs one Fieldsmith transform on a file, for the benchmark script.
//
// Usage: fieldsmith_bench <delimiter|quote|spaces|trim|fixed|columns|empty> <in> <out>
#include "fieldsmith.h"

#include <cstdio>
#include <cstring>

// Picks one transform by name, runs it from the input path to the output path with fixed
// arguments, and turns its result into an exit status. The status is 0 when the transform returns
// 0, 1 when it returns anything else, and 2 for a wrong argument count or unknown name.
int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <transform> <in> <out>\n", argv[0]);
        return 2;
    }
    const char* what = argv[1];
    const char* in = argv[2];
    const char* out = argv[3];
    // Needs no initial value: each matching branch assigns it, and the final else returns before
    // it is read.
    int code;
    if (std::strcmp(what, "delimiter") == 0)
        code = CSVFileChangeDelimitationChar(in, out, ";");
    else if (std::strcmp(what, "quote") == 0)
        code = EncaseEachFieldWithQuotes(in, out);
    else if (std::strcmp(what, "spaces") == 0)
        code = PadCSVFileWithASpaces(in, out);
    else if (std::strcmp(what, "trim") == 0)
        code = TrimCSVFile(in, out);
    else if (std::strcmp(what, "fixed") == 0)
        code = PadCSVFileForFixedLengthFields(in, out, 8, " ", 1, "*");
    else if (std::strcmp(what, "columns") == 0)
        code = CropCSVFileToSpecificColumns(in, out, "3,1");
    else if (std::strcmp(what, "empty") == 0)
        code = RemoveEmptyLinesFromCSVFile(in, out);
    else {
        std::fprintf(stderr, "unknown transform %s\n", what);
        return 2;
    }
    if (code != 0)
        std::fprintf(stderr, "%s answered %d\n", what, code);
    return code == 0 ? 0 : 1;
}
