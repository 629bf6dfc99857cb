#include "kestrane/documents/linefile.h"

#include "platform/core/textfile.h"

#include <QFile>

namespace comparefiles {

QByteArray lineFileBytes(const QString& text)
{
    QString safe = text;
    safe.replace(QChar(0x1A), QChar(QChar::ReplacementCharacter));
    return platform::textfile::toTextMode(safe.toUtf8());
}

bool writeLineFile(const QString& path, const QString& text)
{
    const QByteArray bytes = lineFileBytes(text);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size() && f.flush();
}

} // namespace comparefiles
