/*
 * Builds a modal dialog that edits three report paths in a settings object held by reference, so
 * that object must outlive the dialog. The base constructor lays out the page, wires the buttons
 * and fills the boxes; two small subclasses supply only names and texts. OK and Cancel both end in
 * done(), which copies the boxes back to the settings unless bCancelled was set on the way.
 */
#include "mvo/widgets/frmtabreportoptions.h"

#include "mvo/widgets/modutilityform.h"
#include "platform/ui/titlewidth.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

clsTabReportOptionsDialog::clsTabReportOptionsDialog(TabReportSettings& settings, const QString& objectName,
                                                     const QString& caption, const QString& tabCaption,
                                                     const QString& browseTip, QWidget* owner)
    : QDialog(owner)
    , m_settings(settings)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    setModal(true);

    auto* page = new QWidget;
    auto* pageLayout = new QVBoxLayout(page);
    // A path box that shows a whole path, in a dialog wide enough for its
    // title.
    const QFontMetrics metrics(font());
    // The larger of two widths in pixels: with 8-pixel average characters and a 300-pixel caption,
    // 480 against 420 gives 480.
    const int pathWidth = std::max(metrics.averageCharWidth() * 60, metrics.horizontalAdvance(caption) + 120);
    // box and browse are references to the member pointers, so each call fills in two members. The
    // click handler copies the pointer itself, which stays valid after this lambda's parameters
    // are gone.
    auto addPath = [&](QLineEdit*& box, QPushButton*& browse, const char* name, bool visible) {
        auto* label = new QLabel(QStringLiteral("Default Report Path and Name:"));
        box = new QLineEdit;
        box->setObjectName(QString::fromLatin1(name));
        box->setMinimumWidth(pathWidth);
        browse = new QPushButton(QStringLiteral("&..."));
        auto* row = new QHBoxLayout;
        row->addWidget(box, 1);
        row->addWidget(browse);
        pageLayout->addWidget(label);
        pageLayout->addLayout(row);
        // Visibility is set only after the layouts have given the widgets a parent: showing a
        // parentless widget would open it as a window of its own.
        label->setVisible(visible);
        box->setVisible(visible);
        browse->setVisible(visible);
        connect(browse, &QPushButton::clicked, this, [this, box] { this->browse(box); });
    };
    addPath(txtDefaultReportTXT, cmdBrowseTXT, "txtDefaultReportTXT", false);
    addPath(txtDefaultReportCSV, cmdBrowseCSV, "txtDefaultReportCSV", true);
    addPath(txtDefaultReportHTM, cmdBrowseHTM, "txtDefaultReportHTM", false);
    cmdBrowseCSV->setToolTip(browseTip);
    tabMain = new QTabWidget;
    tabMain->addTab(page, tabCaption);

    cmdOK = new QPushButton(QStringLiteral("&OK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabMain);
    layout->addLayout(buttons);
    // The dialog keeps to its size hint, so the minimum widths of the path boxes decide how wide
    // it is and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    platform::ui::keepTitleWhole(this);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        bCancelled = false;
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &clsTabReportOptionsDialog::reject);

    txtDefaultReportTXT->setText(m_settings.msReportFileTXT);
    txtDefaultReportCSV->setText(m_settings.msReportFileCSV);
    txtDefaultReportHTM->setText(m_settings.msReportFileHTM);
    // FitPathBox measures the text a box holds now, so it has to run after the paths are set.
    for (QLineEdit* box : {txtDefaultReportTXT, txtDefaultReportCSV, txtDefaultReportHTM})
        FitPathBox(box);
}

void clsTabReportOptionsDialog::browse(QLineEdit* box)
{
    box->setText(PickFile(this));
    cmdOK->setFocus();
}

// The title-bar close box counts as "Cancel".
void clsTabReportOptionsDialog::reject()
{
    // Set before the base call, because QDialog::reject() runs done(), which reads the flag.
    bCancelled = true;
    QDialog::reject();
}

void clsTabReportOptionsDialog::done(int result)
{
    // The settings are written before QDialog::done() hides the dialog and reports the result, so
    // a caller that was waiting already finds the new paths.
    if (!bCancelled) {
        m_settings.msReportFileTXT = txtDefaultReportTXT->text();
        m_settings.msReportFileCSV = txtDefaultReportCSV->text();
        m_settings.msReportFileHTM = txtDefaultReportHTM->text();
    }
    QDialog::done(result);
}

frmCompareDirReportOptions::frmCompareDirReportOptions(TabReportSettings& settings, QWidget* owner)
    : clsTabReportOptionsDialog(settings, QStringLiteral("frmCompareDirReportOptions"),
                                QStringLiteral("'Compare Directories' Report Options"),
                                QStringLiteral("Tab Delimited Report"), QString(), owner)
{}

frmFindTextInFilesReportOptions::frmFindTextInFilesReportOptions(TabReportSettings& settings, QWidget* owner)
    : clsTabReportOptionsDialog(settings, QStringLiteral("frmFindTextInFilesReportOptions"),
                                QStringLiteral("'Find Text In Files' Report Options"), QStringLiteral("Text"),
                                QStringLiteral("Click On Me to browse for a file"), owner)
{}
