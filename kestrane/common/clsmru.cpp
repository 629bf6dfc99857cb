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
}

void clsMRU::ReadIniFileIntoCollection()
{
    platform::mru::load(m_sSaveToFile, m_sDescriptionOfCollection, clnMRU);
}

void clsMRU::WriteCollectionToIniFile()
{
    platform::mru::save(m_sSaveToFile, m_sDescriptionOfCollection, clnMRU);
}

void clsMRU::ShutDown()
{
    WriteCollectionToIniFile();
    clnMRU.clear();
}
