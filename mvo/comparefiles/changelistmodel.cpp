/*
 * Turns stored difference records into the lines a view shows. data checks the index and role,
 * then text builds the string from one entry's numbers and its byte span in m_quotes. setEntries
 * replaces records and quotes together, inside one model reset, because the spans only fit the
 * buffer they were made for.
 */
#include "mvo/comparefiles/changelistmodel.h"

#include <algorithm>

ChangeListModel::ChangeListModel(QObject* parent)
    : QAbstractListModel(parent)
{}

int ChangeListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_entries.size());
}

QVariant ChangeListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    return text(index.row());
}

bool ChangeListModel::removeRows(int row, int count, const QModelIndex& parent)
{
    if (parent.isValid() || row < 0 || count < 1 || row + count > rowCount())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    m_entries.erase(m_entries.begin() + row, m_entries.begin() + row + count);
    endRemoveRows();
    // The quotes go only with the last entry: the spans left count bytes from the buffer's start,
    // so it cannot shrink earlier.
    if (m_entries.empty())
        m_quotes.clear();
    return true;
}

void ChangeListModel::setEntries(std::vector<Entry>&& entries, QByteArray&& quotes)
{
    beginResetModel();
    m_entries = std::move(entries);
    m_quotes = std::move(quotes);
    endResetModel();
}

QString ChangeListModel::text(int row) const
{
    if (row < 0 || row >= rowCount())
        return QString();
    const Entry& e = m_entries[size_t(row)];
    QString start = QString::fromUtf8(m_quotes.constData() + e.quoteStart, e.quoteLength);
    if (e.quoteIsFileLine)
        start.replace(QLatin1Char('\t'), QStringLiteral("    "));
    // Cut after the tabs are widened, so their blanks count towards the 100.
    const QString quoted = QLatin1Char('"') + start.left(100) + QLatin1Char('"');
    const QString number = QLatin1Char('[') + QString::number(e.number) + QLatin1Char(']');
    if (e.type == 'a' || e.type == 'd') {
        const bool addition = e.type == 'a';
        // Both ends are inclusive: ss 5 and se 7 give span 2, shown as "3 lines".
        const int span = addition ? e.se - e.ss : e.me - e.ms;
        return number + (addition ? QStringLiteral(" Addition of ") : QStringLiteral(" Deletion of "))
               + QString::number(span + 1)
               + (span >= 1 ? QStringLiteral(" lines at line (") : QStringLiteral(" line at line ("))
               + QString::number(e.ms) + QStringLiteral(") : ") + quoted;
    }
    // The longer side sets the count: ms 10, me 12 against ss 20, se 20 gives f 2, shown as "3
    // changes at line (10)".
    const int f = std::max(e.me - e.ms, e.se - e.ss);
    return number + QLatin1Char(' ') + QString::number(f + 1)
           + (f >= 1 ? QStringLiteral(" changes at line (") : QStringLiteral(" change at line ("))
           + QString::number(e.ms) + QStringLiteral(") :") + quoted;
}
