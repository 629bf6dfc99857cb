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
    if (m_texts) {
        const int n = master.readBytes(m_texts->master, 5000, forHtml);
        source.readBytes(m_texts->source, n, forHtml);
        return 0;
    }
    const int n = master.read(m_owner.FileMaster(), 5000, forHtml);
    if (n < 0)
        return -3;
    if (source.read(m_owner.FileSource(), n, forHtml) < 0)
        return -4;
    return 0;
}

int ReportWriter::create(const QString& targetFile, int format, int style, const ComparedTexts* texts)
{
    m_texts = texts;
    const int result = create(targetFile, format, style);
    m_texts = nullptr;
    return result;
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
    context.differentWithoutList = m_owner.FileCompareResultsCount() == -1;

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

namespace {

// The lines between two differences (or before the first, or after the
// last), 1-based and inclusive on each side.
struct Stretch
{
    qsizetype masterFrom, masterTo, sourceFrom, sourceTo;
};

// A comparison that ignores empty lines or lines matching a pattern leaves
// differences without a record, and the unchanged stretches around them then
// differ in length: without padding every later row would pair the wrong
// lines and the longer file's last lines would fall off the report. The
// shorter side of such a stretch gets empty records where its lines stop
// matching the other side's, from the front and from the back. Returns the
// records shifted by the padding in front of them; records that do not fit
// the lines are returned as they are and nothing is padded.
std::vector<FileCompareResult> padUnrecordedDifferences(ReportLineArray& master, ReportLineArray& source,
                                                        const std::vector<FileCompareResult>& records)
{
    const qsizetype masterLines = master.endIndex();
    const qsizetype sourceLines = source.endIndex();
    if (masterLines < 0 || sourceLines < 0)
        return records;
    std::vector<Stretch> stretches;
    qsizetype masterDone = 0, sourceDone = 0;
    for (const FileCompareResult& r : records) {
        // The last line in front of the difference and the last it takes.
        qsizetype masterBefore = r.MasterStart - 1, masterAfter = r.MasterEnd;
        qsizetype sourceBefore = r.SourceStart - 1, sourceAfter = r.SourceEnd;
        if (r.ChangeType == 'a')
            masterBefore = masterAfter = r.MasterStart;
        else if (r.ChangeType == 'd')
            sourceBefore = sourceAfter = r.SourceStart;
        else if (r.ChangeType != 'c')
            return records;
        if (masterBefore < masterDone || sourceBefore < sourceDone || masterAfter < masterBefore
            || sourceAfter < sourceBefore || masterAfter > masterLines || sourceAfter > sourceLines)
            return records;
        stretches.push_back({masterDone + 1, masterBefore, sourceDone + 1, sourceBefore});
        masterDone = masterAfter;
        sourceDone = sourceAfter;
    }
    stretches.push_back({masterDone + 1, masterLines, sourceDone + 1, sourceLines});

    std::vector<qsizetype> masterPad(stretches.size(), 0), sourcePad(stretches.size(), 0);
    // Last to first: padding never moves a stretch still to be padded.
    for (size_t k = stretches.size(); k-- > 0;) {
        const Stretch& g = stretches[k];
        const qsizetype masterLength = g.masterTo - g.masterFrom + 1;
        const qsizetype sourceLength = g.sourceTo - g.sourceFrom + 1;
        if (masterLength == sourceLength)
            continue;
        const qsizetype shorter = qMin(masterLength, sourceLength);
        const auto same = [&](qsizetype masterLine, qsizetype sourceLine) {
            return master.at(masterLine - 1).Text == source.at(sourceLine - 1).Text;
        };
        qsizetype front = 0;
        while (front < shorter && same(g.masterFrom + front, g.sourceFrom + front))
            ++front;
        qsizetype back = 0;
        while (back < shorter - front && same(g.masterTo - back, g.sourceTo - back))
            ++back;
        if (masterLength < sourceLength) {
            masterPad[k] = sourceLength - masterLength;
            master.insertEmpty(g.masterTo - back, masterPad[k], 0);
        } else {
            sourcePad[k] = masterLength - sourceLength;
            source.insertEmpty(g.sourceTo - back, sourcePad[k], 0);
        }
    }

    std::vector<FileCompareResult> shifted = records;
    qsizetype masterShift = 0, sourceShift = 0;
    for (size_t k = 0; k < shifted.size(); ++k) {
        masterShift += masterPad[k];
        sourceShift += sourcePad[k];
        shifted[k].MasterStart += int(masterShift);
        shifted[k].MasterEnd += int(masterShift);
        shifted[k].SourceStart += int(sourceShift);
        shifted[k].SourceEnd += int(sourceShift);
    }
    return shifted;
}

} // namespace

void ReportWriter::AlignReportLines(ReportLineArray& master, ReportLineArray& source,
                                    const std::vector<FileCompareResult>& unpadded)
{
    const std::vector<FileCompareResult> records = padUnrecordedDifferences(master, source, unpadded);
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
