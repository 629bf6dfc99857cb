#include "kestrane/documents/settingsio.h"

#include "platform/core/ini.h"
#include "platform/core/protect.h"

#include <QIODevice>

namespace comparefiles::settingsio {

namespace {

constexpr int kReadBuffer = 500;

QString cutAtNull(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    return nul < 0 ? text : text.left(nul);
}

} // namespace

QString readValue(const QString& file, const QString& section, const QString& key, const QString& def)
{
    return cutAtNull(platform::ini::readString(file, section, key, def, kReadBuffer));
}

void writeValue(const QString& file, const QString& section, const QString& key, const QString& value)
{
    // A failed write leaves the old value in the file; the window has no
    // better place to report it at close time.
    platform::ini::writeString(file, section, key, value);
}

void writeReportLine(QIODevice& out, const QString& description, const QString& value)
{
    out.write(QStringLiteral("   %1 = %2\r\n").arg(description, value).toUtf8());
}

QString protectValue(const QString& clear)
{
    return platform::protect::protect(clear);
}

QString unprotectValue(const QString& stored)
{
    // Values written before passwords were protected are taken as they
    // stand; the next save stores them protected.
    if (!platform::protect::isProtected(stored))
        return stored;
    return platform::protect::unprotect(stored);
}

QString maskedValue(const QString& clear)
{
    return clear.isEmpty() ? QString() : QStringLiteral("********");
}

} // namespace comparefiles::settingsio
