// The option vector a file comparison hands to the line comparison: the
// control's file properties in the line comparison's own option syntax.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "matchloom/diff/comparetexts.h"

namespace matchloom {

struct MatchloomOptions;

// Appends the non-empty pieces of text between occurrences of separator to
// parts; answers how many were appended.
int SplitAtSeparator(const QString& text, const QString& separator, QStringList& parts);

// Entry 0 is the program name, then the master and source paths, then the
// options. The vector grows with the number of ignore patterns: no pattern
// is dropped.
QList<QByteArray> buildFileCompareArguments(const MatchloomOptions& options);

// The same options as a record, for comparing texts held in memory: what
// the line comparison reads from the option vector above.
diff::LineCompareOptions fileCompareOptions(const MatchloomOptions& options);

} // namespace matchloom
