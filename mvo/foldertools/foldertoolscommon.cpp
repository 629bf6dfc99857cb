#include "mvo/foldertools/foldertoolscommon.h"

#include <QLocale>

#include <chrono>
#include <cmath>

long TickCountClassic()
{
    using namespace std::chrono;
    return long(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() & 0x7fffffff);
}

QString ElapsedSecondsTextClassic(long milliseconds)
{
    return QString::number(double(milliseconds) / 1000.0) + QStringLiteral(" (Sec)");
}

long WholeNumberClassic(const QString& text, long def)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::fabs(value) > 2.0e9)
        return def;
    return long(std::nearbyint(value));
}

QString FontSizeTextClassic(double size)
{
    return QString::number(float(size), 'g', QLocale::FloatingPointShortest);
}
