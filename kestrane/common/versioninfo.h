// The program's version record: product information shown by the About box
// and used to name language files. The numbers come from the build's project
// version so the About box and the package never disagree.
#pragma once

#include "platform/core/versionrecord.h"

// Kestrane's own record.
const VersionRecord& programVersionRecord();
