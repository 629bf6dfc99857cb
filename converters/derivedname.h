// Names a converter makes from its caller's target (the file of one sheet or
// one slide) are replaced as names: a symbolic link found under such a name
// is removed before the file is saved, so that the save puts a new file
// there and never writes through the link into whatever it leads to. A link
// to a file the run reads stays, for the save to refuse as it refuses the
// file itself.
#pragma once

#include "platform/core/readfiles.h"
#include "platform/core/safesave.h"

#include <QFile>
#include <QString>

#include <sys/stat.h>

namespace converters {

// False when a link there could not be removed.
inline bool releaseDerivedName(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat link
    {};
    struct stat linked
    {};
    if (::lstat(name.constData(), &link) != 0 || !S_ISLNK(link.st_mode))
        return true;
    if (::stat(name.constData(), &linked) == 0 && platform::readfiles::isRecorded(linked))
        return true;
    return platform::safesave::removeFile(path);
}

} // namespace converters
