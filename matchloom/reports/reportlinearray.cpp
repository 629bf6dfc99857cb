// Reading and reshaping the report line arrays.
#include "matchloom/reports/reportlinearray.h"

#include <QFile>
#include <QFileInfo>

namespace matchloom {

namespace {

constexpr int kMinHint = 5000;
constexpr int kMaxHint = 50000;
// An adjustment comes from a host's row numbers; one that would make the
// array this much longer than it is names rows that do not exist, and
// following it would only exhaust memory.
constexpr qint64 kMaxGrowth = 1000000;

ReportLine endRecord(const QByteArray& lineNumber)
{
    return ReportLine{lineNumber, 0, ReportLineArray::kEndText};
}

} // namespace

const QByteArray ReportLineArray::kEndText = QByteArrayLiteral("*&^%$#@!END*&^%$#@!");

int ReportLineArray::read(const QString& path, int hint, bool forHtml)
{
    // Only regular files: a FIFO or device could block the caller for ever.
    if (!QFileInfo(path).isFile())
        return -1;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;

    hint = qBound(kMinHint, hint, kMaxHint);
    m_lines.clear();
    m_lines.resize(size_t(hint));

    qsizetype n = 0;
    while (!file.atEnd()) {
        // A whole line, however long: splitting a long line would number
        // every later line wrongly against the comparison's line numbers.
        QByteArray text = file.readLine();
        if (text.isEmpty() && file.error() != QFileDevice::NoError)
            break;
        // A byte 26 ends the text, as it ends it for the comparison: the
        // lines after it were never compared.
        const qsizetype eof = text.indexOf('\x1a');
        if (eof >= 0) {
            text.truncate(eof);
            if (text.isEmpty())
                break;
        }
        sanitizeReportLine(text);
        if (forHtml)
            escapeHtmlAmpersands(text);
        escapeHtmlAngles(text);
        if (n >= size())
            m_lines.resize(m_lines.size() + size_t(hint));
        m_lines[size_t(n)] = ReportLine{QByteArray::number(n + 1), 0, text};
        ++n;
        if (eof >= 0)
            break;
    }
    if (n >= size())
        m_lines.resize(m_lines.size() + size_t(hint));
    m_lines[size_t(n)] = endRecord(QByteArray::number(n + 1));
    return int(n);
}

qsizetype ReportLineArray::endIndex() const
{
    for (qsizetype i = size() - 1; i >= 0; --i) {
        if (m_lines[size_t(i)].Text == kEndText)
            return i;
    }
    return -1;
}

ReportLine ReportLineArray::lineAt(qsizetype index) const
{
    if (index < 0 || index >= size())
        return ReportLine();
    return m_lines[size_t(index)];
}

bool ReportLineArray::ensureSize(qint64 wanted)
{
    if (wanted <= qint64(size()))
        return true;
    if (wanted > qint64(size()) + kMaxGrowth)
        return false;
    m_lines.resize(size_t(wanted));
    return true;
}

void ReportLineArray::insertEmpty(qsizetype index, qsizetype count, int changeType)
{
    if (index < 0 || count <= 0 || count > kMaxGrowth || !ensureSize(qint64(index)))
        return;
    m_lines.insert(m_lines.begin() + index, size_t(count), ReportLine{QByteArray(), changeType, QByteArray()});
}

void ReportLineArray::setChangeType(qsizetype index, int changeType)
{
    if (index < 0 || index >= size())
        return;
    m_lines[size_t(index)].ChangeType = changeType;
}

void ReportLineArray::appendFillerLines(int n)
{
    const qsizetype end = endIndex();
    if (end <= 0 || n <= 0)
        return;
    if (!ensureSize(qint64(end) + n + 1))
        return;
    for (qsizetype i = end; i < end + n; ++i)
        m_lines[size_t(i)] = ReportLine();
    m_lines[size_t(end + n)] = endRecord(QByteArray());
}

bool ReportLineArray::insertAdjustmentLines(int row, int n, int changeType)
{
    if (endIndex() < 0)
        return false;
    if (n <= 0)
        return true;
    if (row < 1 || n > kMaxGrowth || qint64(row) - 1 > qint64(size()) + kMaxGrowth)
        return false;
    insertEmpty(qsizetype(row) - 1, n, changeType);
    return true;
}

bool ReportLineArray::swapLineBlocks(int a, int b, int n)
{
    if (n <= 0)
        return true;
    if (a < 1 || b < 1 || !ensureSize(qint64(qMax(a, b)) - 1 + n))
        return false;
    const auto first = m_lines.begin() + (a - 1);
    const auto second = m_lines.begin() + (b - 1);
    const std::vector<ReportLine> copyA(first, first + n);
    const std::vector<ReportLine> copyB(second, second + n);
    // Where the blocks overlap, the second write wins.
    for (int k = 0; k < n; ++k) {
        m_lines[size_t(b - 1 + k)] = copyA[size_t(k)];
        m_lines[size_t(b - 1 + k)].ChangeType = 11;
    }
    for (int k = 0; k < n; ++k) {
        m_lines[size_t(a - 1 + k)] = copyB[size_t(k)];
        m_lines[size_t(a - 1 + k)].ChangeType = 11;
    }
    return true;
}

void ReportLineArray::sanitizeReportLine(QByteArray& text)
{
    if (text.isEmpty())
        return;
    // The whole line, however long: a cut would hide every difference
    // past it.
    QByteArray out;
    out.reserve(text.size());
    for (const char ch : std::as_const(text)) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 32)
            out.append(ch);
        else if (c == '\t')
            out.append("  ", 2);
    }
    text = out;
}

void ReportLineArray::escapeHtmlAmpersands(QByteArray& text)
{
    const auto startsReference = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#';
    };
    QByteArray out;
    qsizetype copied = 0;
    for (qsizetype at = text.indexOf('&'); at >= 0; at = text.indexOf('&', at + 1)) {
        if (at + 1 >= text.size() || !startsReference(text.at(at + 1)))
            continue;
        out.append(text.constData() + copied, at + 1 - copied);
        out.append("amp;", 4);
        copied = at + 1;
    }
    if (copied == 0)
        return;
    out.append(text.constData() + copied, text.size() - copied);
    text = out;
}

void ReportLineArray::escapeHtmlAngles(QByteArray& text)
{
    if (text.isEmpty())
        return;
    QByteArray out;
    out.reserve(text.size() + 16);
    for (const char ch : std::as_const(text)) {
        if (ch == '<')
            out.append("&lt;", 4);
        else if (ch == '>')
            out.append("&gt;", 4);
        else
            out.append(ch);
    }
    text = out;
}

} // namespace matchloom
