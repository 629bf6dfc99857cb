#include "kestrane/common/clsmru.h"

#include "kestrane/common/modutilitystring.h"
#include "platform/core/ini.h"

namespace {

constexpr int kStoredItems = 20;
const QString kNoEntry = QStringLiteral("+-!#");

} // namespace

void clsMRU::Setup(long lMaxItems, const QString& sSaveToFile, const QString& sDescriptionOfCollection)
{
    m_lMaxItems = lMaxItems;
    m_sSaveToFile = sSaveToFile;
    m_sDescriptionOfCollection = sDescriptionOfCollection;
    clnMRU.clear();
    ReadIniFileIntoCollection();
}

void clsMRU::AddUniqueItemToCollection(const QString& vNewValue)
{
    if (vNewValue.isEmpty())
        return;
    for (qsizetype i = 0; i < clnMRU.size(); ++i) {
        if (clnMRU.at(i).compare(vNewValue, Qt::CaseInsensitive) == 0) {
            clnMRU.removeAt(i);
            break;
        }
    }
    clnMRU.append(vNewValue);
}

void clsMRU::ReadIniFileIntoCollection()
{
    clnMRU.clear();
    if (m_sSaveToFile.isEmpty())
        return;
    for (int n = 1; n <= kStoredItems; ++n) {
        const QString value = TrimAtNull(platform::ini::readString(
            m_sSaveToFile, m_sDescriptionOfCollection, m_sDescriptionOfCollection + QString::number(n), kNoEntry, 500));
        if (value != kNoEntry)
            AddUniqueItemToCollection(value);
    }
}

void clsMRU::WriteCollectionToIniFile()
{
    if (m_sSaveToFile.isEmpty() || m_sDescriptionOfCollection.isEmpty())
        return;
    QList<QPair<QString, QString>> values;
    int n = kStoredItems;
    for (qsizetype i = clnMRU.size() - 1; i >= 0 && n >= 1; --i, --n)
        values.append({m_sDescriptionOfCollection + QString::number(n), clnMRU.at(i)});
    platform::ini::writeStrings(m_sSaveToFile, m_sDescriptionOfCollection, values);
}

void clsMRU::ShutDown()
{
    WriteCollectionToIniFile();
    clnMRU.clear();
}
