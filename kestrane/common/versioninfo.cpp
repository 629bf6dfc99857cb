// Values of the version record; the numbers are set by the build.
#include "kestrane/common/versioninfo.h"

#ifndef KESTRANE_VERSION_MAJOR
#error "KESTRANE_VERSION_MAJOR must be set by the build"
#endif

const VersionRecord& programVersionRecord()
{
    static const VersionRecord record{
        KESTRANE_VERSION_MAJOR,     KESTRANE_VERSION_MINOR,       KESTRANE_VERSION_PATCH,
        QStringLiteral("Kestrane"), QStringLiteral("'Kestrane'"), QStringLiteral("Document Comparison Suite"),
        suiteCopyright(),           suiteSupportMail(),           QStringLiteral("help/languages.html"),
    };
    return record;
}
