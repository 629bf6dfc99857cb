#include "platform/core/mrulist.h"

#include "platform/core/ini.h"

namespace platform::mru {

namespace {

constexpr int kStoredItems = 20;
const QString kNoEntry = QStringLiteral("+-!#");

QString beforeNull(const QString& text)
{
    const qsizetype at = text.indexOf(QChar(0));
    return at < 0 ? text : text.left(at);
}

} // namespace

void addItem(QStringList& list, const QString& item)
{
    if (item.isEmpty())
        return;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (list.at(i).compare(item, Qt::CaseInsensitive) == 0) {
            list.removeAt(i);
            break;
        }
    }
    list.append(item);
}

void load(const QString& iniFile, const QString& name, QStringList& list)
{
    list.clear();
    if (iniFile.isEmpty())
        return;
    for (int n = 1; n <= kStoredItems; ++n) {
        const QString value =
            beforeNull(platform::ini::readString(iniFile, name, name + QString::number(n), kNoEntry, 500));
        if (value != kNoEntry)
            addItem(list, value);
    }
}

void save(const QString& iniFile, const QString& name, const QStringList& list)
{
    if (iniFile.isEmpty() || name.isEmpty())
        return;
    QList<QPair<QString, QString>> values;
    int n = kStoredItems;
    for (qsizetype i = list.size() - 1; i >= 0 && n >= 1; --i, --n)
        values.append({name + QString::number(n), list.at(i)});
    platform::ini::writeStrings(iniFile, name, values);
}

} // namespace platform::mru
