#include "mvo/mainwindow/frmchildstandin.h"

#include "mvo/widgets/frmcomparefilesreportoptionsclassic.h"
#include "mvo/widgets/frmtabreportoptions.h"

#include <QLabel>
#include <QVBoxLayout>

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
    setWindowTitle(captionOf(name) + QStringLiteral(" (stand-in: this window is not built yet)"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("This window is not built yet.")));
}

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
