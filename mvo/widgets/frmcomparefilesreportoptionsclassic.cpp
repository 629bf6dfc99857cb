#include "mvo/widgets/frmcomparefilesreportoptionsclassic.h"

#include "mvo/widgets/modutilityform.h"
#include "platform/ui/titlewidth.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

const QString kPathTip =
    QStringLiteral("Type the name of the file or click the \"...\" button to choose an existing one");
const QString kBrowseTip = QStringLiteral("Click On Me to browse for a file.");

QWidget* pathTab(QLineEdit*& box, QPushButton*& browse, const QString& objectName)
{
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(new QLabel(QStringLiteral("Default Report Path and Name:")));
    auto* row = new QHBoxLayout;
    box = new QLineEdit;
    box->setObjectName(objectName);
    box->setToolTip(kPathTip);
    browse = new QPushButton(QStringLiteral("&..."));
    browse->setToolTip(kBrowseTip);
    row->addWidget(box, 1);
    row->addWidget(browse);
    layout->addLayout(row);
    return page;
}

QRadioButton* addRadio(QButtonGroup* group, QLayout* layout, int id, const QString& caption)
{
    auto* button = new QRadioButton(caption);
    group->addButton(button, id);
    layout->addWidget(button);
    return button;
}

} // namespace

frmCompareFilesReportOptionsClassic::frmCompareFilesReportOptionsClassic(CompareFilesReportSettings& settings,
                                                                         QWidget* owner)
    : QDialog(owner)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("frmCompareFilesReportOptionsClassic"));
    setWindowTitle(QStringLiteral("Compare Files: Report Options"));
    setModal(true);
    build();
    Form_Load();
}

void frmCompareFilesReportOptionsClassic::build()
{
    tabMain = new QTabWidget;

    auto* general = new QWidget;
    auto* generalLayout = new QVBoxLayout(general);
    auto* frameDefault = new QGroupBox(QStringLiteral("Default Report"));
    auto* defaultLayout = new QVBoxLayout(frameDefault);
    auto* text = new QLabel(QStringLiteral(
        "The default report is created when the Compare Files \"Show Report Only\" option is selected as well as when "
        "the View Report button is pressed.  Please select one report type below:"));
    text->setWordWrap(true);
    defaultLayout->addWidget(text);
    rbDefaultReport = new QButtonGroup(this);
    addRadio(rbDefaultReport, defaultLayout, 1, QStringLiteral("HTML"));
    frameReportStyle = new QGroupBox;
    frameReportStyle->setObjectName(QStringLiteral("frameReportStyle"));
    auto* styleLayout = new QVBoxLayout(frameReportStyle);
    rbDefaultReportStyle = new QButtonGroup(this);
    addRadio(rbDefaultReportStyle, styleLayout, 1, QStringLiteral("All In  One"));
    addRadio(rbDefaultReportStyle, styleLayout, 2, QStringLiteral("Side By Side"));
    defaultLayout->addWidget(frameReportStyle);
    addRadio(rbDefaultReport, defaultLayout, 2, QStringLiteral("Text"));
    addRadio(rbDefaultReport, defaultLayout, 3, QStringLiteral("Comma Delimited"));
    generalLayout->addWidget(frameDefault);
    tabMain->addTab(general, QStringLiteral("General"));

    QWidget* html = pathTab(txtDefaultReportHTM, cmdBrowseHTM, QStringLiteral("txtDefaultReportHTM"));
    html->layout()->addWidget(new QLabel(QStringLiteral("Report Title (Blank for no title)")));
    txtReportTitleHTML = new QLineEdit;
    txtReportTitleHTML->setObjectName(QStringLiteral("txtReportTitleHTML"));
    html->layout()->addWidget(txtReportTitleHTML);
    tabMain->addTab(html, QStringLiteral("HTML"));
    tabMain->addTab(pathTab(txtDefaultReportCSV, cmdBrowseCSV, QStringLiteral("txtDefaultReportCSV")),
                    QStringLiteral("Comma Delimited"));
    tabMain->addTab(pathTab(txtDefaultReportTXT, cmdBrowseTXT, QStringLiteral("txtDefaultReportTXT")),
                    QStringLiteral("Text"));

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
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Every tab and the title whole: a tab bar with scroll arrows would
    // hide tabs at the dialog's own size.
    tabMain->setUsesScrollButtons(false);
    platform::ui::keepTitleWhole(this);

    connect(rbDefaultReport, &QButtonGroup::idClicked, this, [this](int id) { frameReportStyle->setVisible(id == 1); });
    connect(cmdBrowseHTM, &QPushButton::clicked, this, [this] { browse(txtDefaultReportHTM); });
    connect(cmdBrowseCSV, &QPushButton::clicked, this, [this] { browse(txtDefaultReportCSV); });
    connect(cmdBrowseTXT, &QPushButton::clicked, this, [this] { browse(txtDefaultReportTXT); });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        bCancelled = false;
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &frmCompareFilesReportOptionsClassic::reject);
}

void frmCompareFilesReportOptionsClassic::Form_Load()
{
    txtDefaultReportHTM->setText(m_settings.msgReportFileHTM_CF);
    txtDefaultReportTXT->setText(m_settings.msgReportFileTXT_CF);
    txtDefaultReportCSV->setText(m_settings.msgReportFileCSV_CF);
    txtReportTitleHTML->setText(m_settings.msgReportTitleHTM_CF);
    for (QLineEdit* box : {txtDefaultReportHTM, txtDefaultReportTXT, txtDefaultReportCSV})
        FitPathBox(box);
    if (QAbstractButton* format = rbDefaultReport->button(int(m_settings.mlReportDefaultFileType_CF)))
        format->setChecked(true);
    frameReportStyle->setVisible(rbDefaultReport->checkedId() == 1);
    if (QAbstractButton* style = rbDefaultReportStyle->button(int(m_settings.mlReportDefaultStyle_CF)))
        style->setChecked(true);
    tabMain->setCurrentIndex(0);
}

void frmCompareFilesReportOptionsClassic::browse(QLineEdit* box)
{
    box->setText(PickFile(this));
    cmdOK->setFocus();
}

// Esc, "Cancel" and the title-bar close box all end here: the close box
// counts as "Cancel", so what it does never depends on an earlier showing.
void frmCompareFilesReportOptionsClassic::reject()
{
    bCancelled = true;
    QDialog::reject();
}

void frmCompareFilesReportOptionsClassic::done(int result)
{
    if (!bCancelled)
        Apply();
    QDialog::done(result);
}

void frmCompareFilesReportOptionsClassic::Apply()
{
    if (rbDefaultReport->checkedId() > 0)
        m_settings.mlReportDefaultFileType_CF = rbDefaultReport->checkedId();
    if (rbDefaultReportStyle->checkedId() > 0)
        m_settings.mlReportDefaultStyle_CF = rbDefaultReportStyle->checkedId();
    m_settings.msgReportFileTXT_CF = txtDefaultReportTXT->text();
    m_settings.msgReportFileCSV_CF = txtDefaultReportCSV->text();
    m_settings.msgReportFileHTM_CF = txtDefaultReportHTM->text();
    m_settings.msgReportTitleHTM_CF = txtReportTitleHTML->text();
}
