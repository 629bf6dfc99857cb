/*
 * Moves one text option between memory and its settings key, converting protected text on the way,
 * so mvarData holds the clear form while files and reports do not.
 */
#include "kestrane/documents/clsvarstring.h"

#include "kestrane/documents/settingsio.h"

using namespace comparefiles;

void clsVarString::LoadStateFromFile(const QString& sFileName, const QString& sSection)
{
    const QString text = settingsio::readValue(sFileName, sSection, Description, Default);
    // Whatever readValue returns for a protected setting, a returned default included, passes
    // through unprotectValue.
    setData(m_protected ? settingsio::unprotectValue(text) : text);
}

void clsVarString::SaveStateToFile(const QString& sFileName, const QString& sSection) const
{
    settingsio::writeValue(sFileName, sSection, Description,
                           m_protected ? settingsio::protectValue(mvarData) : mvarData);
}

void clsVarString::CreateReport_ActiveData(QIODevice& FileNum) const
{
    settingsio::writeReportLine(FileNum, Description, m_protected ? settingsio::maskedValue(mvarData) : mvarData);
}
