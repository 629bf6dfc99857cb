// A view build run on a worker thread: the window's two documents are
// copied, the differences and the word passes worked into documents of the
// worker's own, while the window's thread runs an event loop that keeps
// the window responsive and shows the progress. Esc, the abort button and a
// click on the status bar (all through bAbort) stop the build at its next
// difference or word step.
#pragma once

#include "kestrane/comparefiles/viewbuilder.h"

#include <functional>
#include <optional>
#include <vector>

class frmCompareFiles;

namespace comparefiles {

// Answers the built view, its documents owned by the calling thread; not
// complete when the build was stopped. The window's test seam onBuildStep,
// when set, is called on the window's thread before each difference, the
// build waiting for it.
BuiltViews buildOnWorker(frmCompareFiles& w, ViewKind kind, const std::vector<documents::Hunk>& hunks);

// Runs a word pass and waits for its hunks, asking stopped() every few
// hundredths of a second meanwhile. The pass of one huge changed range can
// take long; a stop asked for meanwhile answers nothing at once and leaves
// the pass to end by itself on a thread of its own, its hunks thrown away.
// Small passes run on the caller's thread.
std::optional<std::vector<documents::Hunk>> wordsUnlessStopped(const QString& original, const QString& modified,
                                                               std::function<std::vector<documents::Hunk>()> pass,
                                                               const std::function<bool()>& stopped);

// A copy of a document for the build. A document of paragraphs and
// character runs only (no lists, tables, frames or objects: a loaded text
// file and most rich text) is copied run by run, in one pass; anything else
// through QTextDocument::clone, which goes through a whole intermediate
// copy.
std::unique_ptr<QTextDocument> copyForBuild(const QTextDocument& source);

// The copy of the modified document the All In One build reads: as
// copyForBuild, but only the paragraphs of the added and changed ranges of
// the differences hold their text and formats; the others are empty, so
// every paragraph keeps its number.
std::unique_ptr<QTextDocument> copyForAllInOne(const QTextDocument& modified,
                                               const std::vector<documents::Hunk>& hunks);

} // namespace comparefiles
