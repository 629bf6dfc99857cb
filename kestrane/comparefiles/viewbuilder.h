// The difference views built as documents: the All In One and Side By Side
// views and the three summaries are made from the two compared documents
// and the paragraph pass's differences with text cursors and document
// fragments, on documents of their own that no editor shows, and handed to
// the editors once they are complete. An aborted build leaves the editors
// as they were.
//
// Paragraph k of a document (the engine's line k) is its block k - 1. The
// word-level marking counts words and places them exactly as the word
// routines do on an editor's text, in which every paragraph break is CR LF.
#pragma once

#include "kestrane/comparefiles/viewformat.h"
#include "kestrane/documents/documentcomparison.h"

#include <QString>
#include <QTextDocument>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace comparefiles {

enum class ViewKind { AllInOne, SideBySide };

// What one build asks of its caller between differences.
struct BuildHooks
{
    // Called before each paragraph difference (walked from the last to the
    // first) with its index; answers false to stop the build.
    std::function<bool(qint32 index)> step;
    // Called every so often inside a long word walk; false stops the build.
    std::function<bool()> poll;
    // Progress of the word walk of one changed range, from 0 to 100.
    std::function<void(double percent)> section;
    // The formats as the option record gives them now.
    std::function<ViewFormat(FormatKind)> format;
    std::function<bool()> similar;
    // The word hunks of one changed range, both texts as the word pass
    // compares them (each followed by a blank). A pass that gave way to a
    // stop answers anything; poll, asked right after, says the build stops.
    std::function<std::vector<documents::Hunk>(const QString& original, const QString& modified)> words;
};

struct DifferenceCounts
{
    qint32 paragraphChanges = 0;
    qint32 paragraphAdditions = 0;
    qint32 paragraphDeletions = 0;
    qint32 wordChanges = 0;
    qint32 wordAdditions = 0;
    qint32 wordDeletions = 0;
};

struct BuiltViews
{
    bool complete = false;
    // All In One: the merged document. Side By Side: both marked sides.
    std::unique_ptr<QTextDocument> allInOne;
    std::unique_ptr<QTextDocument> original;
    std::unique_ptr<QTextDocument> modified;
    std::unique_ptr<QTextDocument> deletions;
    std::unique_ptr<QTextDocument> additions;
    std::unique_ptr<QTextDocument> changes;
    DifferenceCounts counts;
    // All In One: for each paragraph k of the original whose following
    // paragraphs moved, the growth of the view before k (as the view's
    // paragraph index records shifts), and the new end of each changed
    // range's last paragraph.
    struct Shift
    {
        qint32 paragraph;
        qint32 delta;
    };
    std::vector<Shift> shifts;
    struct RangeEnd
    {
        qint32 paragraph;
        qint32 growth;
    };
    std::vector<RangeEnd> rangeEnds;
    // Side By Side: the paragraphs of each side that took the blank closing
    // a changed range (each one character longer than in its document).
    std::vector<qint32> originalGrown;
    std::vector<qint32> modifiedGrown;
};

// The merged view: the original with each difference worked into it. The
// build works on the original it is given, which becomes the view.
BuiltViews buildAllInOne(std::unique_ptr<QTextDocument> original, const QTextDocument& modified,
                         const std::vector<documents::Hunk>& hunks, const BuildHooks& hooks);

// Both documents marked where they differ; nothing inserted but the blank
// that ends each changed range. The two documents given become the views.
BuiltViews buildSideBySide(std::unique_ptr<QTextDocument> original, std::unique_ptr<QTextDocument> modified,
                           const std::vector<documents::Hunk>& hunks, const BuildHooks& hooks);

// The counts a build of the given kind makes, without building anything:
// the same word passes on the same texts, read from the two documents as
// they stand. Only step, poll and words of hooks are used; none when
// stopped.
std::optional<DifferenceCounts> countDifferences(const QTextDocument& original, const QTextDocument& modified,
                                                 const std::vector<documents::Hunk>& hunks, ViewKind kind,
                                                 const BuildHooks& hooks);

// The same counts from the texts as the paragraph pass compared them (each
// paragraph a line ending in CR LF), without documents.
std::optional<DifferenceCounts> countDifferencesInLines(const QByteArray& originalLines,
                                                        const QByteArray& modifiedLines,
                                                        const std::vector<documents::Hunk>& hunks, ViewKind kind,
                                                        const BuildHooks& hooks);

} // namespace comparefiles
