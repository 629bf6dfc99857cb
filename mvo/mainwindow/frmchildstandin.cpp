/*
 * Takes the caption and the report options dialog from the child's name, treating any name other
 * than the two compare windows as the find-text window.
 */
#include "mvo/mainwindow/frmchildstandin.h"

#include "mvo/widgets/frmcomparefilesreportoptionsclassic.h"
#include "mvo/widgets/frmtabreportoptions.h"

namespace {

QString captionOf(const QString& name)
{
    if (name == QLatin1String("frmCompareDir"))
        return QStringLiteral("Compare Directories");
    if (name == QLatin1String("frmCompareFiles"))
        return QStringLiteral("Compare Files");
    return QStringLiteral("Find Text In Files");
}

} // namespace

frmChildStandIn::frmChildStandIn(const QString& name, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(name);
    setWindowTitle(captionOf(name));
}

// Goes by the object name at the time of the call, so that name must stay the one given at
// construction. The dialog runs modally over this widget.
void frmChildStandIn::ReportOptions()
{
    const QString name = objectName();
    if (name == QLatin1String("frmCompareFiles")) {
        frmCompareFilesReportOptionsClassic dialog(compareFilesReport, this);
        dialog.exec();
    } else if (name == QLatin1String("frmCompareDir")) {
        frmCompareDirReportOptions dialog(tabReport, this);
        dialog.exec();
    } else {
        frmFindTextInFilesReportOptions dialog(tabReport, this);
        dialog.exec();
    }
}
