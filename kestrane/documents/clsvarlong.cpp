#include "kestrane/documents/clsvarlong.h"

#include "kestrane/documents/settingsio.h"

#include <QLocale>

#include <cmath>
#include <limits>

using namespace comparefiles;

bool clsVarLong::parseValue(const QString& text, qint32* value)
{
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::RejectGroupSeparator);
    bool ok = false;
    const double d = c.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(d))
        return false;
    // Settings files hold plain decimals; a fraction (typed by hand) rounds
    // half to even like every other number read from these files.
    const double rounded = std::nearbyint(d);
    if (rounded < std::numeric_limits<qint32>::min() || rounded > std::numeric_limits<qint32>::max())
        return false;
    *value = static_cast<qint32>(rounded);
    return true;
}

void clsVarLong::LoadStateFromFile(const QString& sFileName, const QString& sSection)
{
    const QString text = settingsio::readValue(sFileName, sSection, Description, Default);
    qint32 v = 0;
    if (parseValue(text, &v)) {
        setData(v);
        return;
    }
    // A damaged value must not stop the record: fall back to the default,
    // and keep the current value when even the default is not a number.
    if (parseValue(Default, &v))
        setData(v);
}

void clsVarLong::SaveStateToFile(const QString& sFileName, const QString& sSection) const
{
    settingsio::writeValue(sFileName, sSection, Description, QString::number(mvarData));
}

void clsVarLong::CreateReport_ActiveData(QIODevice& FileNum) const
{
    settingsio::writeReportLine(FileNum, Description, QString::number(mvarData));
}
