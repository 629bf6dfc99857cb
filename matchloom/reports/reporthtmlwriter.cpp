// HTML reports.
#include "matchloom/reports/reporthtmlwriter.h"

#include "matchloom/reports/reportformat.h"
#include "matchloom/reports/reportlinearray.h"

#include <QFile>
#include <QStringEncoder>

namespace matchloom {

namespace {

// Colours are 0xRRGGBB. FormatHtmlColor pads them to six digits and adds the quotes, so 0x009000
// becomes "009000" and the markup around it must not add its own.
constexpr unsigned kSilver = 0xC0C0C0;
constexpr unsigned kWhite = 0xFFFFFF;
constexpr unsigned kYellow = 0xFFFF00;
constexpr unsigned kRed = 0xFF0000;
constexpr unsigned kGreen = 0x009000;
constexpr unsigned kBlue = 0x0000FF;

// Leaves the div, center, table and heading row open: body closes the row, tableEnd the rest.
const QByteArray kTableStart =
    QByteArrayLiteral("<div align=\"center\">\n"
                      "<center>\n"
                      "<table border=\" 1 \" cellpadding=\" 0 \" cellspacing=\" 0 \" width=\" 100%\">\n"
                      "<tr>\n");

QByteArray hashCell()
{
    return "<td width=\"2%\" nowrap align=\" center \" bgcolor=" + FormatHtmlColor(kSilver) + ">&nbsp;#</td>\n";
}

QByteArray numberCell(unsigned colour, const QByteArray& lineNumber)
{
    return "<td width=\"2%\" nowrap bgcolor=" + FormatHtmlColor(colour) + "\nalign=\"center\">" + lineNumber
           + "&nbsp;</td>\n";
}

QByteArray tableEnd()
{
    return QByteArrayLiteral("</table>\n</center>\n</div>\n"
                             "  <p align=\"center\"><font size=\"1\">"
                             "<a href=\"https://kestrane.invalid/\">Report created by Kestrane</a>"
                             "</font></p>  \n"
                             "</body>\n</html>\n");
}

// Only a count of 1 takes the singular, so 0 reads as plural. The font element opened here is
// closed by the text passed as end.
QByteArray countLine(unsigned colour, int count, const char* singular, const char* plural, const char* end)
{
    return "<font color=" + FormatHtmlColor(colour) + '>' + QByteArray::number(count) + (count == 1 ? singular : plural)
           + end;
}

} // namespace

ReportHtmlWriter::ReportHtmlWriter(const ReportContext& context, const ReportLineArray& master,
                                   const ReportLineArray& source, ReportWordMarker& marker)
    : m_context(context)
    , m_master(master)
    , m_source(source)
    , m_marker(marker)
{}

bool ReportHtmlWriter::WriteHtmlSideBySide(const QString& path)
{
    return write(path, Style::SideBySide);
}

bool ReportHtmlWriter::WriteHtmlSingleColumn(const QString& path)
{
    return write(path, Style::SingleColumn);
}

// Encoding comes first because escaping works byte by byte. In Shift_JIS the second byte of a
// character is 0x40 or higher, above the three escaped characters (0x26, 0x3C, 0x3E), so escaping
// cannot split a character; UTF-8 uses only bytes from 0x80 up for non-ASCII text.
QByteArray ReportHtmlWriter::htmlName(const QString& text) const
{
    if (m_context.doubleWideCharset) {
        QStringEncoder encoder("Shift_JIS");
        if (encoder.isValid())
            return escapeHtmlText(encoder.encode(text));
    }
    return escapeHtmlText(text.toUtf8());
}

bool ReportHtmlWriter::write(const QString& path, Style style)
{
    // Marks and counts belong to one report. Without this reset a second write on the same writer
    // would add to the old counts and start in marked mode.
    m_counters = ReportWordMarker::Counters();
    m_markedMode = false;
    // With no records the page opened by header is closed at once, without a table.
    if (m_context.records.empty())
        return saveReportFile(path, header() + "  </body>\n</html>\n");
    // The body is built first: with high detail the head shows the counts
    // its marking gathers. It is kept in memory rather than in a scratch
    // file beside the report, which could belong to the user.
    const QByteArray tableBody = body(style);
    return saveReportFile(path, header() + tableBody);
}

// Must run after body when the report has rows: with high detail it prints m_counters as the
// marker left them, otherwise it overwrites them with the control's totals. The body element stays
// open for the caller to close.
QByteArray ReportHtmlWriter::header()
{
    QByteArray out("<html>\n<head>\n");
    // The compared text is UTF-8 on this platform, and browsers do not
    // assume it: the head always names the character set.
    out += m_context.doubleWideCharset ? "<meta http-equiv='Content-Type' content='text/html; charset=Shift_JIS'>\n"
                                       : "<meta http-equiv='Content-Type' content='text/html; charset=UTF-8'>\n";
    out += "</head>\n<body>\n";
    if (!m_context.reportFileTitle.isEmpty())
        out += "<h1 align=\"center\">" + htmlName(m_context.reportFileTitle) + "</h1>\n";
    out += "<p align=\"center\">Date and Time: " + FormatReportDateTime() + "</p>\n";
    out += "<p align=\"center\">Original:  " + htmlName(m_context.masterDisplayName()) + "<br>\n";
    out += "Modified:  " + htmlName(m_context.sourceDisplayName()) + "</p>\n";
    out += "<p align=\"center\">Compare File Results: <br>\n";
    if (m_context.differentWithoutList)
        return out + "<font color=" + FormatHtmlColor(kRed) + '>' + kDifferentWithoutList + "</font><br><br>\n";
    if (!m_context.highDetail) {
        m_counters.changes = m_context.counters.changes;
        m_counters.additions = m_context.counters.additions;
        m_counters.deletions = m_context.counters.deletions;
    }
    out += countLine(kRed, m_counters.changes, "    Change Found", "     Changes Found", "</font><br>\n");
    out += countLine(kGreen, m_counters.additions, "    Addition Found", "     Additions Found", "</font><br>\n");
    out += countLine(kBlue, m_counters.deletions, "    Deletion Found", "     Deletions Found", "</font><br><br>\n");
    return out;
}

QByteArray ReportHtmlWriter::body(Style style)
{
    QByteArray out = kTableStart;
    out += hashCell();
    if (style == Style::SideBySide) {
        out += "<td width=\"48%\" align=\" center \" bgcolor=" + FormatHtmlColor(kSilver) + '>'
               + htmlName(m_context.masterDisplayName()) + "</td>\n";
        out += "<td width=\"48%\" align=\" center \" bgcolor=" + FormatHtmlColor(kSilver) + '>'
               + htmlName(m_context.sourceDisplayName()) + "</td>\n";
    } else {
        // The report names or the file paths, never one of each.
        const bool reportNames = !m_context.reportFileMaster.isEmpty() || !m_context.reportFileSource.isEmpty();
        // One report name is enough to switch both sides: with only reportFileMaster set, b is
        // empty rather than the source path. The side-by-side headings choose for each side
        // separately through the display names.
        const QString a = reportNames ? m_context.reportFileMaster : m_context.fileMaster;
        const QString b = reportNames ? m_context.reportFileSource : m_context.fileSource;
        out += "<td width=\"96%\" align=\" center \" bgcolor=" + FormatHtmlColor(kSilver) + '>' + "<p align=\"center\">"
               + htmlName(a) + " <------------> " + htmlName(b) + "</p></td>\n";
    }
    out += hashCell();
    out += "</tr>\n";

    // The rows end at the source's end record, found from the back so a
    // file line that happens to hold the end text does not cut the report.
    qsizetype end = m_source.endIndex();
    // Without an end record the last line stands in for it and gets no row: 5 lines give rows 0 to
    // 3. An empty array gives -1, and the signed loop does not run.
    if (end < 0)
        end = m_source.size() - 1;
    for (qsizetype i = 0; i < end; ++i)
        out += row(style, i);
    out += tableEnd();
    return out;
}

// Master and source are paired purely by index, so both arrays must already be lined up when the
// writer gets them.
QByteArray ReportHtmlWriter::row(Style style, qsizetype index)
{
    const ReportLine m = m_master.lineAt(index);
    const ReportLine s = m_source.lineAt(index);
    const char* textWidth = style == Style::SideBySide ? "48%" : "96%";
    QByteArray out("<tr>\n");

    // Plain rows last only until the first change; from then on every row goes through the marker,
    // even unchanged ones, since nothing clears m_markedMode before the next write. With master
    // types 0, 0, 2, 0 and source types all 0, rows 0 and 1 are plain and rows 2 and 3 are marked.
    if (!m_markedMode && m.ChangeType == 0 && s.ChangeType == 0) {
        out += numberCell(kSilver, m.LineNumber);
        if (style == Style::SideBySide)
            out += "<td width=\"48%\">" + m.Text + "&nbsp;</td>\n";
        out += QByteArray("<td width=\"") + textWidth + "\">" + s.Text + "&nbsp;</td>\n";
        out += numberCell(kSilver, s.LineNumber);
        return out + "</tr>\n";
    }

    unsigned masterColour = kWhite;
    unsigned sourceColour = kWhite;
    // The source is tested first, so a row with type 1 in the source and 2 in the master colours
    // only the source cell.
    if (s.ChangeType == 1) {
        sourceColour = kYellow;
        m_markedMode = true;
    } else if (m.ChangeType == 2) {
        masterColour = kYellow;
        m_markedMode = true;
    }
    out += numberCell(kWhite, m.LineNumber);
    if (style == Style::SideBySide) {
        // The marker gets copies it may rewrite, since m and s are const; the cells print whatever
        // it leaves in them. m_counters goes along so that the counts build up across rows.
        QByteArray masterText = m.Text;
        QByteArray sourceText = s.Text;
        m_marker.WriteHighDetailSideBySide(masterText, sourceText, m_counters);
        out += "<td width=\"48%\"bgcolor=" + FormatHtmlColor(masterColour) + ">\n" + masterText + "&nbsp;</td>\n";
        out += "<td width=\"48%\"bgcolor=" + FormatHtmlColor(sourceColour) + ">\n" + sourceText + "&nbsp;</td>\n";
    } else {
        QByteArray text = s.Text;
        m_marker.WriteHighDetailSingleColumn(m.Text, text, m_counters);
        out += "<td width=\"96%\"bgcolor=" + FormatHtmlColor(kWhite) + ">\n" + text + "&nbsp;</td>\n";
    }
    out += numberCell(kWhite, s.LineNumber);
    return out + "</tr>\n";
}

} // namespace matchloom
