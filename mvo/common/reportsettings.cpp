/*
 * Builds the default report paths of the document windows by joining fixed file names to the
 * program's data folder, looked up at each call.
 */
#include "mvo/common/reportsettings.h"

#include "mvo/common/globals.h"
#include "platform/core/folders.h"

namespace {

QString reportPath(const char* name)
{
    return platform::joinPath(ProgramDataFolderClassic(), QString::fromLatin1(name));
}

} // namespace

CompareFilesReportSettings CompareFilesReportSettings::defaults()
{
    // Only the paths are set here; file type, style and title keep their initial values from the
    // struct.
    CompareFilesReportSettings s;
    s.msgReportFileHTM_CF = reportPath("MorvelloReport.HTM");
    s.msgReportFileTXT_CF = reportPath("MorvelloReport.TXT");
    s.msgReportFileCSV_CF = reportPath("MorvelloReport.CSV");
    return s;
}

TabReportSettings TabReportSettings::defaults()
{
    TabReportSettings s;
    s.msReportFileTXT = reportPath("MorvelloReport.TXT");
    s.msReportFileCSV = reportPath("MorvelloReport.CSV");
    s.msReportFileHTM = reportPath("MorvelloReport.HTM");
    return s;
}
