// Opening by a path longer than the system takes at once.
#pragma once

#include "platform/core/platformexport.h"

#include <QByteArray>

KESTRANE_PLATFORM_API_BEGIN

namespace platform {

// Opens path (the file system's own bytes) with flags, as open() does. A
// path longer than the system takes at once (deep trees pass PATH_MAX) is
// opened one name at a time from the root or the working folder, each
// folder on the way without flags of its own and the last name with
// flags, so no level of a deep tree is left out. Such a path holds at most
// 1024 names: each such open costs one step per name, and the bound keeps
// a pathologically deep tree from costing its depth squared. -1 with errno
// set on failure.
int openLongPath(const QByteArray& path, int flags);

} // namespace platform

KESTRANE_PLATFORM_API_END
