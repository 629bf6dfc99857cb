// A most-recently-used list kept in one section of Kestrane.INI: keys are
// the section name followed by 1 to 20, the newest entry under 20.
#pragma once

#include <QString>
#include <QStringList>

class clsMRU
{
public:
    // Oldest first, newest last; never two entries equal but for case.
    QStringList clnMRU;

    void Setup(long lMaxItems, const QString& sSaveToFile, const QString& sDescriptionOfCollection);
    void AddUniqueItemToCollection(const QString& vNewValue);
    // Makes the text the newest entry, where entries that differ in case
    // are different entries (folder paths): the list is such from then on.
    void AddExactItemToCollection(const QString& vNewValue);
    long Count() const { return long(clnMRU.size()); }
    void ReadIniFileIntoCollection();
    void WriteCollectionToIniFile();
    void ShutDown();

private:
    // What this list took since it was read, oldest first: only these are
    // stored as new, so entries other copies of the program stored meanwhile
    // keep their places.
    QStringList m_added;
    bool m_exact = false;
    long m_lMaxItems = 20; // kept as given; the stored list holds 20 whatever it says
    QString m_sSaveToFile;
    QString m_sDescriptionOfCollection;
};
