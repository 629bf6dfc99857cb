/*
 * Keeps a list of recent entries loaded from a file, and holds new ones in a second list until a
 * save passes just those on. Setup comes first, because loading and saving use the names it
 * stores.
 */
#include "kestrane/common/clsmru.h"

#include "platform/core/mrulist.h"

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
    platform::mru::addItem(clnMRU, vNewValue);
    platform::mru::addItem(m_added, vNewValue);
}

void clsMRU::AddExactItemToCollection(const QString& vNewValue)
{
    if (vNewValue.isEmpty())
        return;
    m_exact = true;
    for (QStringList* list : {&clnMRU, &m_added}) {
        // Removing before appending moves a repeat to the end: A, B, C plus A gives B, C, A.
        list->removeAll(vNewValue);
        list->append(vNewValue);
    }
}

void clsMRU::ReadIniFileIntoCollection()
{
    platform::mru::load(m_sSaveToFile, m_sDescriptionOfCollection, clnMRU);
    // Additions not yet written are dropped here, so a reload discards them.
    m_added.clear();
}

void clsMRU::WriteCollectionToIniFile()
{
    // After one exact addition, entries added the other way are also saved with Qt::CaseSensitive.
    platform::mru::saveAdded(m_sSaveToFile, m_sDescriptionOfCollection, m_added,
                             m_exact ? Qt::CaseSensitive : Qt::CaseInsensitive);
    m_added.clear();
}

void clsMRU::ShutDown()
{
    WriteCollectionToIniFile();
    clnMRU.clear();
}
