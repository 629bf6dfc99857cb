// Report creation for the engine control: reads the compared files into
// line arrays (kept until the next comparison), pairs the lines for the
// HTML reports difference by difference, applies the host's manual
// pairing adjustments and hands the lines to the writer of the format.
#pragma once

#include "matchloom/reports/reportlinearray.h"
#include "matchloom/reports/reportwordmarker.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace matchloom {

class CMatchloomCtrl;
struct AlignmentChange;
struct FileCompareResult;

class ReportWriter
{
public:
    explicit ReportWriter(CMatchloomCtrl& owner);
    ~ReportWriter();

    // Steps after the control's own checks (aborted, running): 0 written
    // (or a format outside 1 to 4), -3 / -4 an input not readable, -5 the
    // report file could not be created.
    int create(const QString& targetFile, int format, int style);
    // The two compared texts, as the files hold them.
    struct ComparedTexts
    {
        QByteArray master;
        QByteArray source;
    };
    // The same, with the lines taken from the texts in memory when a
    // report of this comparison first needs them, rather than from the files.
    int create(const QString& targetFile, int format, int style, const ComparedTexts* texts);

    // A new comparison: the next report of each family reads the files.
    void clearReadMarks();

    // The word counts the head of the last HTML report showed.
    ReportWordMarker::Counters lastWordCounters() const { return m_lastCounters; }
    const ReportLineArray& alignedMaster() const { return m_alignedMaster; }
    const ReportLineArray& alignedSource() const { return m_alignedSource; }

    static void AlignReportLines(ReportLineArray& master, ReportLineArray& source,
                                 const std::vector<FileCompareResult>& records);
    static bool ApplyAlignmentChanges(ReportLineArray& master, ReportLineArray& source,
                                      const QList<AlignmentChange>& changes);

private:
    int readPair(ReportLineArray& master, ReportLineArray& source, bool forHtml);

    CMatchloomCtrl& m_owner;
    const ComparedTexts* m_texts = nullptr;
    ReportLineArray m_alignedMaster;
    ReportLineArray m_alignedSource;
    ReportLineArray m_plainMaster;
    ReportLineArray m_plainSource;
    bool m_alignedRead = false;
    bool m_plainRead = false;
    ReportWordMarker m_marker;
    ReportWordMarker::Counters m_lastCounters;
};

} // namespace matchloom
