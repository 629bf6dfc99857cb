// The text reports of a file comparison: the change list, and the comma-
// and tab-separated reports, written from the plain (unaligned) lines.
#pragma once

#include <QByteArray>
#include <QString>

namespace matchloom {

struct ReportContext;
class ReportLineArray;

class ReportTextWriter
{
public:
    ReportTextWriter(const ReportContext& context, const ReportLineArray& master, const ReportLineArray& source);

    // False only when the report file cannot be created. The comma- and
    // tab-separated reports leave the file alone when nothing differs.
    bool WriteChangeListReport(const QString& path);
    bool WriteCsvReport(const QString& path);
    bool WriteTabReport(const QString& path);

private:
    enum class Separated { Comma, Tab };

    // "<n> Differences found", or that the files differ without a list.
    QByteArray differencesLine() const;
    QByteArray changeListSummary() const;
    QByteArray separatedSummary(Separated kind) const;
    QByteArray changeListBody() const;
    QByteArray separatedBody(Separated kind) const;
    bool writeSeparated(const QString& path, Separated kind);

    const ReportContext& m_context;
    const ReportLineArray& m_master;
    const ReportLineArray& m_source;
};

} // namespace matchloom
