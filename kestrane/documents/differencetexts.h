// Texts the compare-files window builds from a comparison's numbers: the
// marker lines above each difference in the summary boxes, the summary
// headings, the entries of the difference list, the status-bar
// description of a difference and the progress figures. Every word passes
// through the translator; numbers are plain decimal.
#pragma once

#include <QString>
#include <QtGlobal>

namespace comparefiles {

// A percentage in the "#.0" form: one decimal, no leading zero below 1
// (".5", "33.3", "100.0").
QString formatHashDot0(double value);

// Whole seconds of an elapsed time in milliseconds, halves to the even
// second (1,500 ms and 2,500 ms both give 2).
qint32 elapsedSeconds(qint64 milliseconds);

// n is the difference number (from 1), the others the engine's record.
QString additionMarker(qint32 n, qint32 masterStart, qint32 sourceStart, qint32 sourceEnd);
QString deletionMarker(qint32 n, qint32 masterStart, qint32 masterEnd);
QString changeMarker(qint32 n, qint32 masterStart, qint32 masterEnd, qint32 sourceStart, qint32 sourceEnd);

enum class SummaryKind { Deletions, Additions, Changes };
// The heading put on top of a summary box, ending with a line feed.
QString summaryLine(SummaryKind kind, qint32 count);

// An entry of the difference list; text is the paragraph shown after it
// (cut to 100 characters here).
QString changeListEntry(qint32 n, int changeType, qint32 masterStart, qint32 masterEnd, qint32 sourceStart,
                        qint32 sourceEnd, const QString& text);

// Status-bar panel 3 for the current difference; empty for an unknown
// change type.
QString differenceDescription(qint32 n, int changeType, qint32 masterStart, qint32 masterEnd, qint32 sourceStart,
                              qint32 sourceEnd);

} // namespace comparefiles
