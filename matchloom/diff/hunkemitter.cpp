/*
 * Decides whether an edit script holds a difference that counts, and passes those that do to the
 * caller's hook. Each change is weighed against the ignore rules first; one whose lines are all
 * ignorable has its counts zeroed, and zero on both sides means skip from there on. The verdict is
 * settled before the first hook call, so brief runs and scripts with nothing left call no hook.
 */
#include "matchloom/diff/hunkemitter.h"

#include "matchloom/diff/difffile.h"
#include "matchloom/diff/diffsettings.h"

namespace matchloom::diff {

namespace {

// Ranges are zero-based and inclusive. A side without lines has its last one below its first, so
// loops over it do not run.
struct HunkSummary
{
    long first0 = 0;
    long last0 = 0;
    long first1 = 0;
    long last1 = 0;
    long deleted = 0;
    long inserted = 0;
};

bool lineIsIgnorable(const DiffFile& file, long line, const DiffSettings& s)
{
    const char* text = file.lineStarts[std::size_t(line)];
    if (s.ignoreBlankLines && text[0] == '\n')
        return true;
    const std::size_t length = file.lineLength(std::int32_t(line));
    for (const auto& pattern : s.ignorePatterns) {
        if (pattern->matches(text, length))
            return true;
    }
    return false;
}

HunkSummary ClassifyHunk(const DiffFile files[2], const EditChange& change, const DiffSettings& s)
{
    HunkSummary h;
    h.first0 = change.line0;
    h.first1 = change.line1;
    h.last0 = change.line0 + change.deleted - 1;
    h.last1 = change.line1 + change.inserted - 1;
    h.deleted = change.deleted;
    h.inserted = change.inserted;
    if (!s.anyIgnoreRule())
        return h;
    // A single line that is not ignorable, on either side, keeps the full counts of the whole
    // change.
    for (long i = h.first0; i <= h.last0; ++i) {
        if (!lineIsIgnorable(files[0], i, s))
            return h;
    }
    for (long i = h.first1; i <= h.last1; ++i) {
        if (!lineIsIgnorable(files[1], i, s))
            return h;
    }
    h.deleted = 0;
    h.inserted = 0;
    return h;
}

void EmitHunk(const DiffFile files[2], const EditChange& change, const DiffSettings& s)
{
    const HunkSummary h = ClassifyHunk(files, change, s);
    if (h.deleted == 0 && h.inserted == 0)
        return;
    // Line indexes leave out the identical prefix, so it is added back, plus one for one-based
    // numbers. With prefixLines 10, a pure insertion at line0 4 gives start 15 and end 14; start
    // is then pulled back to 14, the line before the insertion.
    const long base = files[0].prefixLines + 1;
    long masterStart = h.first0 + base;
    const long masterEnd = h.last0 + base;
    if (masterEnd <= masterStart)
        masterStart = masterEnd;
    long sourceStart = h.first1 + base;
    const long sourceEnd = h.last1 + base;
    if (sourceEnd <= sourceStart)
        sourceStart = sourceEnd;
    if (s.storeHunk)
        s.storeHunk(s.hookContext, ChangeLetter(h.inserted, h.deleted), masterStart, masterEnd, sourceStart, sourceEnd);
}

} // namespace

char ChangeLetter(long inserted, long deleted)
{
    if (inserted == 0)
        return 'd';
    if (deleted == 0)
        return 'a';
    return 'c';
}

int EmitScript(const DiffFile files[2], const std::vector<EditChange>& script, const DiffSettings& settings)
{
    bool differ = false;
    if (settings.anyIgnoreRule()) {
        for (const EditChange& change : script) {
            const HunkSummary h = ClassifyHunk(files, change, settings);
            if (h.deleted != 0 || h.inserted != 0) {
                differ = true;
                break;
            }
        }
    } else {
        differ = !script.empty();
    }
    if (settings.brief)
        return differ ? 1 : 0;
    if (differ) {
        for (const EditChange& change : script)
            EmitHunk(files, change, settings);
    }
    return differ ? 1 : 0;
}

} // namespace matchloom::diff
