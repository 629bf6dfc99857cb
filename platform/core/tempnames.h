// Temporary files in the private temporary folder. A name is reserved by
// creating the file exclusively, so no other process (and no planted link)
// can own it; the caller then writes to it or replaces it.
#pragma once

#include "platform/core/platformexport.h"

#include <QString>

KESTRANE_PLATFORM_API_BEGIN

namespace platform {

// Creates an empty file "<first three characters of prefix><hex><ending>"
// in the run's own folder of tempFolder(), runFolder() (or in folder, when
// given) and returns its full path; the empty text on failure. Characters
// of the prefix that could leave the folder ("/", NUL) are replaced. The
// file is removed when the run ends (runfiles.h), with whatever the office
// wrote beside it; keepTempFile() keeps one made outside the run's folder
// that must outlive the run.
QString createTempFile(const QString& prefix, const QString& ending = QStringLiteral(".DOC"),
                       const QString& folder = QString());

} // namespace platform
KESTRANE_PLATFORM_API_END
