// The two HTML reports of a file comparison: side by side (four columns)
// and single column (the source text with the master's words marked in).
#pragma once

#include "matchloom/reports/reportwordmarker.h"

#include <QByteArray>
#include <QString>

namespace matchloom {

struct ReportContext;
class ReportLineArray;

class ReportHtmlWriter
{
public:
    ReportHtmlWriter(const ReportContext& context, const ReportLineArray& master, const ReportLineArray& source,
                     ReportWordMarker& marker);

    // False only when the report file cannot be created.
    bool WriteHtmlSideBySide(const QString& path);
    bool WriteHtmlSingleColumn(const QString& path);

    // The counts the head showed, after a run.
    ReportWordMarker::Counters wordCounters() const { return m_counters; }

private:
    enum class Style { SideBySide, SingleColumn };

    bool write(const QString& path, Style style);
    QByteArray header();
    QByteArray body(Style style);
    QByteArray row(Style style, qsizetype index);
    // A name or title as bytes of the report's character set, escaped.
    QByteArray htmlName(const QString& text) const;

    const ReportContext& m_context;
    const ReportLineArray& m_master;
    const ReportLineArray& m_source;
    ReportWordMarker& m_marker;
    ReportWordMarker::Counters m_counters;
    bool m_markedMode = false;
};

} // namespace matchloom
