// The lines of one compared file as the reports use them: one record per
// line, then an end record, then empty records the array was allocated
// with. Texts are the file's own bytes (cleaned of control characters,
// angle brackets escaped), never converted to another character set.
// A line that needs no cleaning or escaping, and every line number, is a
// view into a buffer the array holds (the file's bytes, and one text of
// all the numbers) rather than a copy of its own: a record copied out of
// the array is good until the array reads another file or is destroyed.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace matchloom {

struct ReportLine
{
    QByteArray LineNumber; // decimal, empty in inserted records
    int ChangeType = 0;
    QByteArray Text;
};

class ReportLineArray
{
public:
    // The text that marks the record after the last line.
    static const QByteArray kEndText;

    // Reads the file's lines (whole lines, however long); -1, with the
    // array left as it was, when it is not a readable regular file. Lines
    // read for an HTML report also have their ampersands escaped where a
    // browser would read a character reference.
    int read(const QString& path, int hint, bool forHtml = false);
    // The same from the file's bytes in memory.
    int readBytes(const QByteArray& bytes, int hint, bool forHtml = false);

    // Index of the end record, searched from the back; -1 when there is none.
    qsizetype endIndex() const;
    qsizetype size() const { return qsizetype(m_lines.size()); }
    const ReportLine& at(qsizetype index) const { return m_lines[size_t(index)]; }
    // The record at index, or an empty one past the array.
    ReportLine lineAt(qsizetype index) const;

    // Puts count empty records of the type at index, index + 1, ... and
    // moves the rest on; an index past the array first lengthens it.
    // A negative index or count: nothing.
    void insertEmpty(qsizetype index, qsizetype count, int changeType);
    // Out of range: nothing.
    void setChangeType(qsizetype index, int changeType);

    // The manual pairing adjustments. Rows count from 1. A row below 1,
    // or a reach beyond what the array could sensibly hold, gives false
    // and changes nothing.
    void appendFillerLines(int n);
    bool insertAdjustmentLines(int row, int n, int changeType);
    bool swapLineBlocks(int a, int b, int n);

    static void sanitizeReportLine(QByteArray& text);
    static void escapeHtmlAngles(QByteArray& text);
    // "&" as "&amp;" where a letter, digit or "#" follows, so that text such
    // as "&lt;" or "&copy" shows as written; a lone ampersand stays.
    static void escapeHtmlAmpersands(QByteArray& text);

private:
    bool ensureSize(qint64 wanted);

    std::vector<ReportLine> m_lines;
    // What the records read last point into.
    QByteArray m_bytes;
    QByteArray m_numbers;
};

} // namespace matchloom
