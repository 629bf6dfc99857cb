#include "kestrane/common/clsmru.h"

#include "kestrane/common/modutilitystring.h"
#include "platform/core/ini.h"

namespace {

constexpr int kStoredItems = 20;
const QString kNoEntry = QStringLiteral("+-!#");
// Paths are read whole: a Linux path may be far longer than the entries of
// the system the list comes from.
constexpr int kEntryBuffer = 1 << 16;

bool containsIgnoringCase(const QStringList& list, const QString& value)
{
    for (const QString& entry : list) {
        if (entry.compare(value, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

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
        const QString value = TrimAtNull(platform::ini::readString(m_sSaveToFile, m_sDescriptionOfCollection,
                                                                   m_sDescriptionOfCollection + QString::number(n),
                                                                   kNoEntry, kEntryBuffer));
        if (value != kNoEntry)
            AddUniqueItemToCollection(value);
    }
}

void clsMRU::WriteCollectionToIniFile()
{
    if (m_sSaveToFile.isEmpty() || m_sDescriptionOfCollection.isEmpty())
        return;
    // Another copy of the program may have stored entries since this list
    // was read: under the file's lock its stored entries that this list
    // lacks are kept, older than this list's own.
    platform::ini::updateSection(
        m_sSaveToFile, m_sDescriptionOfCollection, [this](const platform::ini::SectionReader& read) {
            QStringList merged;
            for (int n = 1; n <= kStoredItems; ++n) {
                const QString value = TrimAtNull(read(m_sDescriptionOfCollection + QString::number(n), kNoEntry));
                if (value != kNoEntry && !value.isEmpty() && !containsIgnoringCase(clnMRU, value)
                    && !containsIgnoringCase(merged, value))
                    merged.append(value);
            }
            merged += clnMRU;
            QList<QPair<QString, QString>> values;
            int n = kStoredItems;
            for (qsizetype i = merged.size() - 1; i >= 0 && n >= 1; --i, --n)
                values.append({m_sDescriptionOfCollection + QString::number(n), merged.at(i)});
            return values;
        });
}

void clsMRU::ShutDown()
{
    WriteCollectionToIniFile();
    clnMRU.clear();
}
