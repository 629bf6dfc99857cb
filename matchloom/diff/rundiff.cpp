// Entry of the line comparison through a diff-style option vector: the
// vector read into the typed options, then the two paths it names compared.

#include "matchloom/diff/rundiff.h"

#include "matchloom/diff/comparetexts.h"

#include <climits>
#include <cstring>
#include <exception>
#include <getopt.h>
#include <mutex>
#include <string>
#include <vector>

namespace matchloom::diff {

namespace {

// The option vector is read with getopt, whose state is the process's:
// runs through the vector are serialised.
struct RunState
{
    std::mutex lock;
};

// A function-local static is built on first use, and C++ guarantees that this happens once even
// when threads race here.
RunState& runState()
{
    static RunState state;
    return state;
}

// Codes start above 255 so they cannot collide with the character codes that short options return.
enum LongCode {
    HorizonLines = 256,
    IgnoredLong,
};

// The leading "-" hands operands back in order as code 1, so options may
// follow the operands whatever POSIXLY_CORRECT says.
const char kShortOptions[] = "-0123456789abBcC:dD:efF:hHiI:lL:nNpPqrsS:tTuU:vwW:x:X:y";

// Long names return the code of a short option where one is acted on, so one switch serves both;
// --binary shares q with --brief. Ignored entries still need the right argument kind: were label
// listed as no_argument, the x in "--label x" would come back as an operand and be compared as a
// file. The all-null entry ends the table for getopt_long.
const option kLongOptions[] = {
    {"ignore-blank-lines", no_argument, nullptr, 'B'},
    {"show-function-line", required_argument, nullptr, 'F'},
    {"speed-large-files", no_argument, nullptr, 'H'},
    {"ignore-matching-lines", required_argument, nullptr, 'I'},
    {"text", no_argument, nullptr, 'a'},
    {"ascii", no_argument, nullptr, 'a'},
    {"ignore-space-change", no_argument, nullptr, 'b'},
    {"minimal", no_argument, nullptr, 'd'},
    {"ignore-case", no_argument, nullptr, 'i'},
    {"brief", no_argument, nullptr, 'q'},
    {"binary", no_argument, nullptr, 'q'},
    {"ignore-all-space", no_argument, nullptr, 'w'},
    {"horizon-lines", required_argument, nullptr, HorizonLines},
    // Accepted and ignored.
    {"context", optional_argument, nullptr, IgnoredLong},
    {"ifdef", required_argument, nullptr, IgnoredLong},
    {"label", required_argument, nullptr, IgnoredLong},
    {"file-label", required_argument, nullptr, IgnoredLong},
    {"new-file", no_argument, nullptr, IgnoredLong},
    {"entire-new-file", no_argument, nullptr, IgnoredLong},
    {"unidirectional-new-file", no_argument, nullptr, IgnoredLong},
    {"starting-file", required_argument, nullptr, IgnoredLong},
    {"initial-tab", no_argument, nullptr, IgnoredLong},
    {"width", required_argument, nullptr, IgnoredLong},
    {"ed", no_argument, nullptr, IgnoredLong},
    {"forward-ed", no_argument, nullptr, IgnoredLong},
    {"paginate", no_argument, nullptr, IgnoredLong},
    {"print", no_argument, nullptr, IgnoredLong},
    {"rcs", no_argument, nullptr, IgnoredLong},
    {"show-c-function", no_argument, nullptr, IgnoredLong},
    {"recursive", no_argument, nullptr, IgnoredLong},
    {"report-identical-files", no_argument, nullptr, IgnoredLong},
    {"expand-tabs", no_argument, nullptr, IgnoredLong},
    {"version", no_argument, nullptr, IgnoredLong},
    {"exclude", required_argument, nullptr, IgnoredLong},
    {"exclude-from", required_argument, nullptr, IgnoredLong},
    {"side-by-side", no_argument, nullptr, IgnoredLong},
    {"unified", optional_argument, nullptr, IgnoredLong},
    {"left-column", no_argument, nullptr, IgnoredLong},
    {"suppress-common-lines", no_argument, nullptr, IgnoredLong},
    {"sdiff-merge-assist", no_argument, nullptr, IgnoredLong},
    {"old-line-format", required_argument, nullptr, IgnoredLong},
    {"new-line-format", required_argument, nullptr, IgnoredLong},
    {"unchanged-line-format", required_argument, nullptr, IgnoredLong},
    {"line-format", required_argument, nullptr, IgnoredLong},
    {"old-group-format", required_argument, nullptr, IgnoredLong},
    {"new-group-format", required_argument, nullptr, IgnoredLong},
    {"unchanged-group-format", required_argument, nullptr, IgnoredLong},
    {"changed-group-format", required_argument, nullptr, IgnoredLong},
    {nullptr, 0, nullptr, 0},
};

// Digits only, else the option is ignored; large values saturate.
void setHorizon(LineCompareOptions& s, const char* value)
{
    if (!value || !*value)
        return;
    long long n = 0;
    for (const char* p = value; *p; ++p) {
        // A stray character anywhere drops the whole value, so 12x and -5 leave horizonLines as it
        // was.
        if (*p < '0' || *p > '9')
            return;
        // Clamping after each digit keeps n at or below INT_MAX, so the next n * 10 + 9 fits a
        // long long however long the text is; 99999999999 ends as 2147483647.
        n = n * 10 + (*p - '0');
        if (n > INT_MAX)
            n = INT_MAX;
    }
    s.horizonLines = long(n);
}

} // namespace

// Results are added to s and operands: flags are only switched on, patterns pile up in the order
// given, and the last usable horizon value wins. getopt works through process globals, so the
// caller must hold the run lock, as RunDiff does.
void ParseOptionVector(int argc, char** argv, LineCompareOptions& s, std::vector<std::string>& operands)
{
    // Zero, not one, makes glibc's getopt start afresh, dropping its position in an earlier vector
    // and reading the leading "-" of the short options again. Scanning still begins at argv[1].
    optind = 0;
    // Keeps getopt from printing to stderr; unknown options come back as '?' and fall to the
    // default case.
    opterr = 0;
    int c;
    while ((c = getopt_long(argc, argv, kShortOptions, kLongOptions, nullptr)) != -1) {
        switch (c) {
        case 1: operands.emplace_back(optarg); break;
        case 'B': s.ignoreBlankLines = true; break;
        case 'F': s.headingPatterns.emplace_back(optarg); break;
        case 'H': s.speedLargeFiles = true; break;
        case 'I': s.ignorePatterns.emplace_back(optarg); break;
        case 'a': s.text = true; break;
        case 'b': s.ignoreSpaceChange = true; break;
        case 'd': s.minimal = true; break;
        case 'i': s.ignoreCase = true; break;
        case 'q': s.brief = true; break;
        case 'w': s.ignoreAllSpace = true; break;
        case HorizonLines: setHorizon(s, optarg); break;
        default:
            // Every other option, known or not, is consumed and ignored.
            break;
        }
    }
    // Whatever follows "--".
    for (int k = optind; k < argc; ++k)
        operands.emplace_back(argv[k]);
}

int RunDiff(int argc, char** argv, StoreHunkFn storeHunk, void* context)
{
    RunState& state = runState();
    // Taken before any getopt state is touched and held until return, CompareFiles included. A
    // hook running inside that call must not call RunDiff, because std::mutex is not recursive.
    std::lock_guard<std::mutex> guard(state.lock);
    if (argc < 1 || !argv)
        return 2;
    try {
        LineCompareOptions options;
        std::vector<std::string> operands;
        ParseOptionVector(argc, argv, options, operands);
        // Without two operands there is nothing to compare; a caller must not
        // take this for "same".
        if (operands.size() < 2)
            return 2;
        // Operands past the second are ignored.
        return CompareFiles(operands[0], operands[1], options, storeHunk, context);
    } catch (const std::exception&) {
        // Running out of memory, or any other std::exception, becomes the trouble code instead of
        // passing into the caller.
        return 2;
    }
}

} // namespace matchloom::diff
