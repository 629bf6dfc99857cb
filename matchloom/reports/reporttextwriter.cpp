// Change list, comma- and tab-separated reports.
#include "matchloom/reports/reporttextwriter.h"

#include "matchloom/reports/reportformat.h"
#include "matchloom/reports/reportlinearray.h"

#include <QFile>

namespace matchloom {

namespace {

QByteArray num(int value)
{
    return QByteArray::number(value);
}

// The text of line L, or false when that record cannot be read: the walk
// then ends, keeping what was written.
bool lineText(const ReportLineArray& lines, int lineNumber, QByteArray* text)
{
    const qsizetype index = qsizetype(lineNumber) - 1;
    if (index < 0 || index >= lines.size())
        return false;
    *text = lines.at(index).Text;
    return true;
}

// One field of the comma-separated report. A text holding a comma, a
// double quote or a line break goes between double quotes with its own
// quotes doubled, so that it stays one field; any other text is written as
// it is.
QByteArray csvField(const QByteArray& text)
{
    if (!text.contains(',') && !text.contains('"') && !text.contains('\n') && !text.contains('\r'))
        return text;
    QByteArray quoted = text;
    quoted.replace('"', "\"\"");
    return '"' + quoted + '"';
}

enum class Field { AsIs, Csv };

// Appends before + text + after for each of the lines from..to; false when a
// line cannot be read, and the report then ends with what was written.
bool appendLines(QByteArray& out, const ReportLineArray& lines, int from, int to, const QByteArray& before,
                 const QByteArray& after = QByteArray(), Field field = Field::AsIs)
{
    QByteArray text;
    for (int l = from; l <= to; ++l) {
        if (!lineText(lines, l, &text))
            return false;
        out += before + (field == Field::Csv ? csvField(text) : text) + after;
    }
    return true;
}

QByteArray countLines(const FileCompareCounters& c, const QByteArray& lead, const char* oneChange)
{
    QByteArray out;
    out += c.changes == 1 ? lead + oneChange : lead + num(c.changes) + " Changes found\n";
    out += c.additions == 1 ? lead + "1 Addition found\n" : lead + num(c.additions) + " Additions found\n";
    out += c.deletions == 1 ? lead + "1 Deletion found\n" : lead + num(c.deletions) + " Deletions found\n";
    return out;
}

} // namespace

ReportTextWriter::ReportTextWriter(const ReportContext& context, const ReportLineArray& master,
                                   const ReportLineArray& source)
    : m_context(context)
    , m_master(master)
    , m_source(source)
{}

QByteArray ReportTextWriter::differencesLine() const
{
    if (m_context.differentWithoutList)
        return QByteArray(kDifferentWithoutList) + '\n';
    return num(int(m_context.records.size())) + " Differences found\n";
}

QByteArray ReportTextWriter::changeListSummary() const
{
    QByteArray out("File Comparison Report\n\n");
    out += "Date and Time: " + FormatReportDateTime() + '\n';
    out += "Original File: " + m_context.masterDisplayName().toUtf8() + '\n';
    out += "Modified File: " + m_context.sourceDisplayName().toUtf8() + "\n\n";
    out += "Compare File Results: \n";
    out += '\t' + differencesLine();
    if (!m_context.records.empty())
        out += countLines(m_context.counters, "\t", "1 Change found\n");
    return out;
}

QByteArray ReportTextWriter::changeListBody() const
{
    QByteArray out;
    int i = 0;
    for (const FileCompareResult& r : m_context.records) {
        ++i;
        out += "\n\n";
        switch (r.ChangeType) {
        case 'a':
            out += "\n++++++++ [" + num(i) + "] Addition at line " + num(r.MasterStart) + " ++++++++";
            if (!appendLines(out, m_source, r.SourceStart, r.SourceEnd, "\n"))
                return out;
            break;
        case 'c':
            out += "\n^^^^^^^^ [" + num(i) + "] Change at line (" + num(r.MasterStart) + ") ^^^^^^^^";
            out += "\n  Master";
            if (!appendLines(out, m_master, r.MasterStart, r.MasterEnd, "\n    "))
                return out;
            out += "\n  Source";
            if (!appendLines(out, m_source, r.SourceStart, r.SourceEnd, "\n    "))
                return out;
            break;
        case 'd':
            out += "\n-------- [" + num(i) + "] Deletion at line (" + num(r.SourceStart) + ") --------";
            if (!appendLines(out, m_master, r.MasterStart, r.MasterEnd, "\n"))
                return out;
            break;
        default: break;
        }
    }
    return out;
}

bool ReportTextWriter::WriteChangeListReport(const QString& path)
{
    return saveReportFile(path, changeListSummary() + changeListBody());
}

QByteArray ReportTextWriter::separatedSummary(Separated kind) const
{
    const QByteArray lead = kind == Separated::Comma ? "," : "\t";
    // A name line is one field, whatever the name holds.
    const auto nameLine = [kind](const char* label, const QString& name) {
        QByteArray line = label + name.toUtf8();
        if (kind == Separated::Comma)
            return csvField(line) + '\n';
        // A tab-separated field has no quoting: the name is cleaned of tabs
        // and line breaks as a file's line is.
        ReportLineArray::sanitizeReportLine(line);
        return line + '\n';
    };
    QByteArray out("File Comparison Report\n\n");
    out += "Date and Time: " + FormatReportDateTime() + '\n';
    out += nameLine("Original File: ", m_context.masterDisplayName());
    out += nameLine("Modified File: ", m_context.sourceDisplayName());
    out += "\nCompare File Results: \n";
    out += lead + differencesLine();
    if (!m_context.records.empty())
        out += countLines(m_context.counters, lead, "1   Change found\n");
    out += '\n';
    return out;
}

QByteArray ReportTextWriter::separatedBody(Separated kind) const
{
    const bool comma = kind == Separated::Comma;
    const QByteArray sep = comma ? "," : "\t";
    const QByteArray masterTag = comma ? " Master ," : " Master \t";
    const QByteArray sourceTag = comma ? " Source ," : " Source \t";
    const Field field = comma ? Field::Csv : Field::AsIs;
    QByteArray out = comma ? "#,Diff,Line,File Content" : "#\tDiff\tLine\tFile Content";
    int i = 0;
    for (const FileCompareResult& r : m_context.records) {
        ++i;
        out += "\n\n";
        switch (r.ChangeType) {
        case 'a': {
            const QByteArray key = num(i) + sep + 'A' + sep + num(r.MasterStart);
            if (!appendLines(out, m_source, r.SourceStart, r.SourceEnd, '\n' + key + sep, QByteArray(), field))
                return out;
            break;
        }
        case 'c': {
            const QByteArray key = num(i) + sep + 'C' + sep + num(r.MasterStart);
            out += "\n  Original ";
            if (!appendLines(out, m_master, r.MasterStart, r.MasterEnd, key + masterTag, "\n", field))
                return out;
            out += "\n  Modified ";
            if (!appendLines(out, m_source, r.SourceStart, r.SourceEnd, key + sourceTag, "\n", field))
                return out;
            break;
        }
        case 'd': {
            const QByteArray key = num(i) + sep + 'D' + sep + num(r.SourceStart);
            if (!appendLines(out, m_master, r.MasterStart, r.MasterEnd, '\n' + key + sep, QByteArray(), field))
                return out;
            break;
        }
        default: break;
        }
    }
    return out;
}

bool ReportTextWriter::writeSeparated(const QString& path, Separated kind)
{
    // Files that differ without a list still get the summary that says so.
    if (m_context.records.empty())
        return !m_context.differentWithoutList || saveReportFile(path, separatedSummary(kind));
    return saveReportFile(path, separatedSummary(kind) + separatedBody(kind));
}

bool ReportTextWriter::WriteCsvReport(const QString& path)
{
    return writeSeparated(path, Separated::Comma);
}

bool ReportTextWriter::WriteTabReport(const QString& path)
{
    return writeSeparated(path, Separated::Tab);
}

} // namespace matchloom
