// Copying a file over another: the one copy routine of the suite, with the
// error numbers the programs report (53 source missing, 76 target folder
// missing, 75 access refused, 70 source and target are one file, 61 disk
// full, 57 input/output error).
#pragma once

#include "platform/core/platformexport.h"

#include <QString>

KESTRANE_PLATFORM_API_BEGIN

namespace platform {

// Copies source over target through the safe save, so a failure leaves the
// earlier target whole; 0 or the error number. A target that cannot
// be written (read-only) is made writable for the copy and gets its old
// permissions back.
short copyFileOver(const QString& source, const QString& target);

} // namespace platform

KESTRANE_PLATFORM_API_END
