// The file transform pattern and the transforms whose replace step tests
// need to run with a short retry.
#ifndef FIELDSMITH_FILETRANSFORMS_H
#define FIELDSMITH_FILETRANSFORMS_H

#include "fieldsmith.h"
#include "textfile.h"

#include <functional>
#include <string>

namespace fieldsmith {

// Rewrites `line` in place; false means nothing is written for it.
using LineWorker = std::function<bool(std::string& line)>;

// Reads `in` line by line through `worker` into a working file beside it,
// then moves the working file over `out`. Answers 0, -3 for an unreadable
// input, -2 when the working file cannot be made or written, and
// `replaceFailure` when the output cannot be replaced (the result then stays
// in the working file).
int rewriteThroughWorkingFile(const char* in, const char* out, const LineWorker& worker, const RetryPolicy& policy,
                              int replaceFailure);

// The pattern with its path checks first: an empty output answers -2 and an
// empty input -3, before any file is touched.
int transformFile(const char* in, const char* out, const LineWorker& worker, const RetryPolicy& policy);

int deleteEmptyLinesFromTextFile(const char* in, const char* out, const RetryPolicy& policy);

int prependPathAndConcatenate(const char* source, const char* target, int pageBreak, const RetryPolicy& policy);

// TransformCSVFileSteps (fieldsmith.h).
int transformFileSteps(const char* inFile, const FieldsmithStep* steps, int count, FieldsmithTextSink sink,
                       void* context, int* failedStep);

// Appends `source` to `target` in text mode, after a LF when the target
// does not end with one, and after a form feed when asked.
int appendTextFile(const char* source, const char* target, bool pageBreak);

} // namespace fieldsmith

#endif
