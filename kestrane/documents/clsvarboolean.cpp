#include "kestrane/documents/clsvarboolean.h"

#include "kestrane/documents/settingsio.h"

using namespace comparefiles;

void clsVarBoolean::LoadStateFromFile(const QString& sFileName, const QString& sSection)
{
    const QString def = Default ? QStringLiteral("True") : QStringLiteral("False");
    const QString text = settingsio::readValue(sFileName, sSection, Description, def);
    // Only an explicit FALSE switches a setting off: an empty value, "0" or
    // "no" read as on, which is what the files written so far rely on.
    setData(text.toUpper() != QLatin1String("FALSE"));
}

void clsVarBoolean::SaveStateToFile(const QString& sFileName, const QString& sSection) const
{
    settingsio::writeValue(sFileName, sSection, Description,
                           mvarData ? QStringLiteral("TRUE") : QStringLiteral("FALSE"));
}

void clsVarBoolean::CreateReport_ActiveData(QIODevice& FileNum) const
{
    settingsio::writeReportLine(FileNum, Description, mvarData ? QStringLiteral("True") : QStringLiteral("False"));
}
