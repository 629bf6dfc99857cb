// The typed entry of the line comparison: settings built from the option
// record for each call, files compared through the path walk, texts in
// memory compared as the contents of two files.

#include "matchloom/diff/comparetexts.h"

#include "matchloom/diff/comparepaths.h"
#include "matchloom/diff/difffile.h"
#include "matchloom/diff/diffsearch.h"
#include "matchloom/diff/diffsettings.h"
#include "matchloom/diff/filereader.h"

#include <exception>
#include <memory>

namespace matchloom::diff {

namespace {

void fillSettings(DiffSettings& s, const LineCompareOptions& o, StoreHunkFn storeHunk, void* context)
{
    s.ignoreCase = o.ignoreCase;
    s.ignoreAllSpace = o.ignoreAllSpace;
    s.ignoreSpaceChange = o.ignoreSpaceChange;
    s.ignoreBlankLines = o.ignoreBlankLines;
    // Newest first, as the search tries them.
    for (const std::string& p : o.ignorePatterns)
        s.ignorePatterns.insert(s.ignorePatterns.begin(), std::make_unique<IgnorePattern>(p));
    for (const std::string& p : o.headingPatterns)
        s.headingPatterns.insert(s.headingPatterns.begin(), std::make_unique<IgnorePattern>(p));
    s.someIgnorable =
        o.ignoreCase || o.ignoreAllSpace || o.ignoreSpaceChange || o.ignoreBlankLines || !o.ignorePatterns.empty();
    s.lengthsMayVary = o.ignoreAllSpace || o.ignoreSpaceChange;
    s.keepAllLines = o.minimal;
    s.speedHeuristic = o.speedLargeFiles;
    s.brief = o.brief;
    s.textOnly = o.text;
    s.horizonLines = o.horizonLines;
    s.storeHunk = storeHunk;
    s.hookContext = context;
    s.keepGoing = o.keepGoing;
    s.keepGoingContext = o.keepGoingContext;
    s.searchCost = o.searchCost;
}

} // namespace

int CompareFiles(const std::string& master, const std::string& source, const LineCompareOptions& options,
                 StoreHunkFn storeHunk, void* context)
{
    // Running out of memory ends the run as trouble; nothing may unwind
    // into the caller's thread.
    try {
        DiffSettings settings;
        fillSettings(settings, options, storeHunk, context);
        return ComparePaths(nullptr, &master, nullptr, &source, 0, settings);
    } catch (const std::exception&) {
        return 2;
    }
}

int CompareTexts(std::string_view master, std::string_view source, const LineCompareOptions& options,
                 StoreHunkFn storeHunk, void* context)
{
    try {
        DiffSettings settings;
        fillSettings(settings, options, storeHunk, context);
        // As for two files: a status-only run tells texts of different
        // sizes apart without reading them.
        if (settings.brief && !settings.someIgnorable && master.size() != source.size())
            return 1;
        // The same bytes are the same under every option.
        if (master == source)
            return 0;
        DiffFile files[2];
        setText(files[0], master, settings);
        setText(files[1], source, settings);
        return DiffReadPair(files, settings);
    } catch (const std::exception&) {
        return 2;
    }
}

} // namespace matchloom::diff
