#include "mvo/app/versioninfo.h"

#include "mvo/common/globals.h"

VersionRecord MvoVersionRecord()
{
    VersionRecord record;
    record.major = MVO_VERSION_MAJOR;
    record.minor = MVO_VERSION_MINOR;
    record.revision = MVO_VERSION_PATCH;
    record.title = ProgramTitleClassic();
    record.productName = QStringLiteral("'MVO'");
    record.fileDescription = QStringLiteral("Morvello From Brevant");
    record.copyright = suiteCopyright();
    record.supportMail = suiteSupportMail();
    return record;
}
