// Report creation: reading, pairing, adjustments, dispatch to the writers.
#include "matchloom/reports/reportwriter.h"

#include "matchloom/control/cmatchloomctrl.h"
#include "matchloom/reports/reportformat.h"
#include "matchloom/reports/reporthtmlwriter.h"
#include "matchloom/reports/reporttextwriter.h"

namespace matchloom {

ReportWriter::ReportWriter(CMatchloomCtrl& owner)
    : m_owner(owner)
    , m_marker(owner)
{}

ReportWriter::~ReportWriter() = default;

void ReportWriter::clearReadMarks()
{
    m_alignedRead = false;
    m_plainRead = false;
}

int ReportWriter::readPair(ReportLineArray& master, ReportLineArray& source, bool forHtml)
{
    const int n = master.read(m_owner.FileMaster(), 5000, forHtml);
    if (n < 0)
        return -3;
    if (source.read(m_owner.FileSource(), n, forHtml) < 0)
        return -4;
    return 0;
}

int ReportWriter::create(const QString& targetFile, int format, int style)
{
    if (format < 1 || format > 4)
        return 0;

    ReportContext context;
    context.records = m_owner.fileCompareResults();
    context.counters = m_owner.fileCompareCounters();
    context.fileMaster = m_owner.FileMaster();
    context.fileSource = m_owner.FileSource();
    context.reportFileMaster = m_owner.ReportFileMaster();
    context.reportFileSource = m_owner.ReportFileSource();
    context.reportFileTitle = m_owner.ReportFileTitle();
    context.highDetail = m_owner.ReportHTMLHighDetail();
    context.doubleWideCharset = m_owner.ReportDoubleWideCharset();

    bool written = false;
    if (format == 1) {
        const bool pending = m_owner.alignmentChangesPending();
        if (!m_alignedRead || pending) {
            const int read = readPair(m_alignedMaster, m_alignedSource, true);
            if (read < 0)
                return read;
            AlignReportLines(m_alignedMaster, m_alignedSource, context.records);
            if (pending) {
                m_owner.setAlignmentChangesApplied();
                ApplyAlignmentChanges(m_alignedMaster, m_alignedSource, m_owner.alignmentChanges());
            }
            m_alignedRead = true;
        }
        ReportHtmlWriter writer(context, m_alignedMaster, m_alignedSource, m_marker);
        written = style == 2 ? writer.WriteHtmlSideBySide(targetFile) : writer.WriteHtmlSingleColumn(targetFile);
        m_lastCounters = writer.wordCounters();
        m_marker.releaseScratch();
    } else {
        if (!m_plainRead) {
            const int read = readPair(m_plainMaster, m_plainSource, false);
            if (read < 0)
                return read;
            m_plainRead = true;
        }
        ReportTextWriter writer(context, m_plainMaster, m_plainSource);
        if (format == 2)
            written = writer.WriteChangeListReport(targetFile);
        else if (format == 3)
            written = writer.WriteCsvReport(targetFile);
        else
            written = writer.WriteTabReport(targetFile);
    }
    if (!written) {
        m_owner.FireErrorDetail(CMatchloomCtrl::ErrUnableToOpenFile, targetFile);
        return -5;
    }
    return 0;
}

void ReportWriter::AlignReportLines(ReportLineArray& master, ReportLineArray& source,
                                    const std::vector<FileCompareResult>& records)
{
    // Last to first: an insertion never moves a line that a record still
    // to be visited refers to.
    for (auto r = records.rbegin(); r != records.rend(); ++r) {
        const qsizetype ms = r->MasterStart, me = r->MasterEnd, ss = r->SourceStart, se = r->SourceEnd;
        switch (r->ChangeType) {
        case 'a':
            // The empty records go in at ms, ms + 1, ...: one block.
            for (qsizetype k = 0; k <= se - ss; ++k)
                source.setChangeType(ss - 1 + k, 'a');
            master.insertEmpty(ms, se - ss + 1, 'a');
            break;
        case 'd':
            for (qsizetype k = 0; k <= me - ms; ++k)
                master.setChangeType(ms - 1 + k, 'd');
            source.insertEmpty(ss, me - ms + 1, 'd');
            break;
        case 'c': {
            const qsizetype dm = me - ms;
            const qsizetype ds = se - ss;
            source.insertEmpty(se, dm - ds, 'c');
            master.insertEmpty(me, ds - dm, 'c');
            for (qsizetype k = 0; k <= qMax(dm, ds); ++k) {
                master.setChangeType(ms - 1 + k, 'c');
                source.setChangeType(ss - 1 + k, 'c');
            }
            break;
        }
        default: break;
        }
    }
}

bool ReportWriter::ApplyAlignmentChanges(ReportLineArray& master, ReportLineArray& source,
                                         const QList<AlignmentChange>& changes)
{
    for (const AlignmentChange& c : changes) {
        bool ok = true;
        switch (c.ChangeType) {
        case 1:
            master.appendFillerLines(c.NumLines);
            ok = source.insertAdjustmentLines(c.LineStart, c.NumLines, 1);
            break;
        case 2:
            source.appendFillerLines(c.NumLines);
            ok = master.insertAdjustmentLines(c.LineStart, c.NumLines, 2);
            break;
        case 3: ok = source.swapLineBlocks(c.LineStart, c.LineEnd, c.NumLines); break;
        case 4: ok = master.swapLineBlocks(c.LineStart, c.LineEnd, c.NumLines); break;
        default: break;
        }
        if (!ok)
            return false;
    }
    return true;
}

} // namespace matchloom
