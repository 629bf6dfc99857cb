#include "kestrane/documents/linefile.h"

#include "platform/core/textfile.h"

#include <QFile>

namespace comparefiles {

bool writeLineFile(const QString& path, const QString& text)
{
    QString safe = text;
    safe.replace(QChar(0x1A), QChar(QChar::ReplacementCharacter));
    const QByteArray bytes = platform::textfile::toTextMode(safe.toUtf8());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(bytes) == bytes.size() && f.flush();
}

} // namespace comparefiles
