#include "mvo/common/hitcontext.h"

#include "mvo/common/modutility.h"
#include "platform/core/textfile.h"

#include <QFile>

bool ReadHitContextClassic(const QString& path, long hitLine, HitContextClassic& context)
{
    context = HitContextClassic();
    // Only a regular file: a pipe put in the hit's place since the search
    // would keep the window waiting, a device could be read without end.
    QFile file;
    if (!platform::textfile::openRegularFile(path, file))
        return false;
    // A mapped file is read in place, so only the lines up to the end of
    // the context are ever touched.
    QByteArray bytes;
    if (uchar* mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr) {
        bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), qsizetype(file.size()));
    } else {
        bytes = file.readAll();
        if (file.error() != QFileDevice::NoError)
            return false;
    }
    // The empty line the control counts after a final line end is no line
    // of the file: it is not shown, unless it is the hit's.
    const bool endsInLineEnd = !bytes.isEmpty() && (bytes.back() == '\r' || bytes.back() == '\n');
    bool cutShort = false;
    long lastShown = 0;
    ForEachSearchLineClassic(bytes, [&](long number, const QByteArray& line) {
        if (number >= hitLine + 100) {
            cutShort = true;
            return false;
        }
        if (number > hitLine - 100) {
            if (number == hitLine)
                context.hitRow = int(context.rows.size());
            const QString text = platform::textfile::isValidUtf8(line) ? QString::fromUtf8(line)
                                                                       : platform::textfile::decodeWindows1252(line);
            context.rows << StringToCode(text);
            lastShown = number;
        }
        return true;
    });
    if (endsInLineEnd && !cutShort && lastShown > 0 && lastShown != hitLine)
        context.rows.removeLast();
    return true;
}

QString HitContextFailureTextClassic(const QString& path)
{
    return QStringLiteral("File Name:  ") + path + QStringLiteral("  Not Found or can't open!") + QStringLiteral("\n\n")
           + QStringLiteral("It may be a binary file.") + QStringLiteral("\n\n")
           + QStringLiteral("For office docs make sure to check SUPPORT OFFICE DOCS in search options");
}
