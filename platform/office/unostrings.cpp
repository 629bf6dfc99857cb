/*
 * Turns local paths, relative ones included, into the absolute, percent-encoded file URLs UNO
 * takes.
 */
#include "platform/office/unostrings.h"

#include <QFileInfo>
#include <QUrl>

namespace platform::office {

rtl::OUString fileUrl(const QString& path)
{
    return toOUString(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded));
}

} // namespace platform::office
