#include "platform/core/mrulist.h"

#include "platform/core/ini.h"

namespace platform::mru {

namespace {

constexpr int kStoredItems = 20;
const QString kNoEntry = QStringLiteral("+-!#");
// Paths are read whole: a Linux path may be far longer than the entries of
// the system the list comes from.
constexpr int kEntryBuffer = 1 << 16;

QString beforeNull(const QString& text)
{
    const qsizetype at = text.indexOf(QChar(0));
    return at < 0 ? text : text.left(at);
}

// Moves item to the end of list as its newest entry, in place of an entry
// equal to it under cs.
void addEntry(QStringList& list, const QString& item, Qt::CaseSensitivity cs)
{
    if (item.isEmpty())
        return;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).compare(item, cs) == 0) {
            list.removeAt(i);
            break;
        }
    }
    list.append(item);
}

// The stored keys of a list, oldest first: its newest entry is the last
// key, and entries past the stored count are dropped from the oldest end.
QList<QPair<QString, QString>> storedValues(const QString& name, const QStringList& list)
{
    QList<QPair<QString, QString>> values;
    int n = kStoredItems;
    for (qsizetype i = list.size() - 1; i >= 0 && n >= 1; --i, --n)
        values.append({name + QString::number(n), list.at(i)});
    return values;
}

} // namespace

void addItem(QStringList& list, const QString& item)
{
    addEntry(list, item, Qt::CaseInsensitive);
}

void load(const QString& iniFile, const QString& name, QStringList& list)
{
    list.clear();
    if (iniFile.isEmpty())
        return;
    for (int n = 1; n <= kStoredItems; ++n) {
        const QString value =
            beforeNull(platform::ini::readString(iniFile, name, name + QString::number(n), kNoEntry, kEntryBuffer));
        if (value != kNoEntry)
            addItem(list, value);
    }
}

void saveAdded(const QString& iniFile, const QString& name, const QStringList& added, Qt::CaseSensitivity cs)
{
    if (iniFile.isEmpty() || name.isEmpty() || added.isEmpty())
        return;
    platform::ini::updateSection(iniFile, name, [&](const platform::ini::SectionReader& read) {
        QStringList merged;
        for (int n = 1; n <= kStoredItems; ++n) {
            const QString value = beforeNull(read(name + QString::number(n), kNoEntry));
            if (value != kNoEntry)
                addEntry(merged, value, cs);
        }
        for (const QString& item : added)
            addEntry(merged, item, cs);
        return storedValues(name, merged);
    });
}

} // namespace platform::mru
