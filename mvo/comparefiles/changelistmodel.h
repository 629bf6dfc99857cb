// The change list of the compare-files window (its drop-down list of the
// differences), answered from the engine's records: an entry's text is
// made when a view asks for it, so a comparison with many differences
// makes no text and no item per difference.
#pragma once

#include <QAbstractListModel>
#include <QByteArray>
#include <QString>

#include <vector>

class ChangeListModel final : public QAbstractListModel
{
    Q_OBJECT
public:
    struct Entry
    {
        int number = 0;
        int type = 0;
        int ms = 0;
        int me = 0;
        int ss = 0;
        int se = 0;
        // The start of the entry's line, UTF-8 bytes of the model's
        // quotes; the tabs of a file's line show as four blanks.
        qsizetype quoteStart = 0;
        int quoteLength = 0;
        bool quoteIsFileLine = false;
    };

    explicit ChangeListModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;

    // Replaces the list; each entry's quote is a span of quotes.
    void setEntries(std::vector<Entry>&& entries, QByteArray&& quotes);
    // The text of an entry, as the list shows it.
    QString text(int row) const;

private:
    std::vector<Entry> m_entries;
    QByteArray m_quotes;
};
