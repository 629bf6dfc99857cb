// Conversions between settings text and values (see leafmorphnumbers.h).
#include "converters/leafmorph/leafmorphnumbers.h"

#include <QLocale>

#include <cmath>
#include <limits>

namespace leafmorph {

bool textToBoolean(const QString& text, bool* value)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
        *value = true;
        return true;
    }
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
        *value = false;
        return true;
    }
    double number = 0;
    if (!textToDouble(t, &number))
        return false;
    *value = number != 0;
    return true;
}

QString doubleToText(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'g', 15);
}

bool textToDouble(const QString& text, double* value)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    QLocale user;
    user.setNumberOptions(QLocale::RejectGroupSeparator);
    double v = user.toDouble(t, &ok);
    if (!ok) {
        // Written under a locale with the other decimal separator: a file
        // moves between users and machines, so both forms are read.
        QString swapped = t;
        if (t.contains(QLatin1Char(',')) && !t.contains(QLatin1Char('.')))
            swapped.replace(QLatin1Char(','), QLatin1Char('.'));
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        v = c.toDouble(swapped, &ok);
    }
    if (!ok || !std::isfinite(v))
        return false;
    *value = v;
    return true;
}

bool textToLong(const QString& text, int* value)
{
    double v = 0;
    if (!textToDouble(text, &v))
        return false;
    const double rounded = std::nearbyint(v); // the default rounding mode: half to even
    if (rounded < std::numeric_limits<int>::min() || rounded > std::numeric_limits<int>::max())
        return false;
    *value = static_cast<int>(rounded);
    return true;
}

} // namespace leafmorph
