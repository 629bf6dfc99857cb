/*
 * Formats elapsed times and font sizes as text and reads whole numbers from settings text.
 */
#include "mvo/foldertools/foldertoolscommon.h"

#include <QLocale>

#include <cmath>

// Keeps six significant digits at most: 1234567 gives "1234.57 (Sec)".
QString ElapsedSecondsTextClassic(long milliseconds)
{
    return QString::number(double(milliseconds) / 1000.0) + QStringLiteral(" (Sec)");
}

long WholeNumberClassic(const QString& text, long def)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    // The limit keeps the cast within a 32-bit long.
    if (!ok || !std::isfinite(value) || std::fabs(value) > 2.0e9)
        return def;
    return long(std::nearbyint(value));
}

QString FontSizeTextClassic(double size)
{
    return QString::number(float(size), 'g', QLocale::FloatingPointShortest);
}
