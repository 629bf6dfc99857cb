/*
 * Edits the report settings of one compare-files window, from a tab page and from a modal dialog
 * that the page opens. Both work on the record that reportSettings returns for the window, and
 * touch it only while the window's loading() holds. The page stores a newly chosen format at once,
 * whereas the dialog fills its controls when it is built and writes them back only on Apply, so
 * Cancel leaves the record as it was. The page reads the record again whenever it is shown.
 */
#include "kestrane/comparefiles/frmcomparefilesreportoptions.h"

#include "kestrane/common/modtranslate.h"
#include "kestrane/comparefiles/createreport.h"
#include "kestrane/comparefiles/dialogparts.h"
#include "kestrane/comparefiles/frmcomparefiles.h"
#include "kestrane/comparefiles/windowsettings.h"
#include "kestrane/widgets/translateform.h"
#include "platform/core/ui.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace dialogparts;

namespace {

QCheckBox* flag(const char* name, const QString& text, const QString& tip, QWidget* parent)
{
    auto* box = named(new QCheckBox(text, parent), name);
    box->setToolTip(tip);
    return box;
}

} // namespace

// Builds the four tab pages, connects the buttons and only then loads the settings into the
// controls. The window is both the parent and the source of the settings.
frmCompareFilesReportOptions::frmCompareFilesReportOptions(frmCompareFiles* mother)
    : QDialog(mother, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , frmMother(mother)
{
    setObjectName(QStringLiteral("frmCompareFilesReportOptions"));
    setWindowTitle(QStringLiteral("Compare Files Report Options"));
    setModal(true);
    // exec() honours this by deleting the dialog before it returns, so a caller must not use the
    // pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    sstabReportOptions = named(new QTabWidget(this), "sstabReportOptions");
    // One path row: label, box and browse button.
    const auto pathRow = [](QGridLayout* grid, int row, const QString& label, QLineEdit*& box, const char* boxName,
                            QPushButton*& button, const char* buttonName, QWidget* page) {
        // A path row takes two grid rows: the label spans both columns of the first, and the box
        // and its button share the second. The box and button arrive as references to the member
        // pointers, which are set here.
        grid->addWidget(new QLabel(label, page), row, 0, 1, 2);
        box = named(new QLineEdit(page), boxName);
        box->setToolTip(QStringLiteral("Type the name of the file or click the \"...\" button to choose an existing "
                                       "one."));
        // Put on the path and title boxes, whose text is the user's own and not a caption.
        box->setProperty("Tag", QStringLiteral("TranslateFalse"));
        button = named(new QPushButton(QStringLiteral("..."), page), buttonName);
        button->setToolTip(QStringLiteral("Click On Me to browse for a file."));
        grid->addWidget(box, row + 1, 0);
        grid->addWidget(button, row + 1, 1);
    };

    // The pages are made without a parent; addTab hands each to the tab widget, which then owns
    // it.
    auto* word = new QWidget;
    auto* w = new QGridLayout(word);
    pathRow(w, 0, QStringLiteral("Default Report Path and Name (use *.DOC or *.RTF):"), txtDefaultReportDOC,
            "txtDefaultReportDOC", cmdSelectReportFolderDefaultDOC, "cmdSelectReportFolderDefaultDOC", word);
    cbReportDOC_ShowAllInOneDifferenceViewer =
        flag("cbReportDOC_ShowAllInOneDifferenceViewer", QStringLiteral("Show Red Lined 'All In One' View"),
             QStringLiteral("Display the results of the Difference viewer in the report"), word);
    cbReportDOC_Additions = flag("cbReportDOC_Additions", QStringLiteral("Show Additions Summary"),
                                 QStringLiteral("Include the Additions Summary in the report"), word);
    cbReportDOC_ShowDeletions = flag("cbReportDOC_ShowDeletions", QStringLiteral("Show Deletions Summary"),
                                     QStringLiteral("Include the Deletions Summary in the report"), word);
    cbReportDOC_ShowChanges = flag("cbReportDOC_ShowChanges", QStringLiteral("Show Changes Summary"),
                                   QStringLiteral("Include the Changes Summary in the report"), word);
    // The path row fills grid rows 0 and 1, so the four boxes take 2 to 5. That leaves row at 6,
    // an empty row whose stretch takes the spare height and keeps the controls at the top.
    int row = 2;
    for (QCheckBox* box : {cbReportDOC_ShowAllInOneDifferenceViewer, cbReportDOC_Additions, cbReportDOC_ShowDeletions,
                           cbReportDOC_ShowChanges})
        w->addWidget(box, row++, 0, 1, 2);
    w->setRowStretch(row, 1);

    auto* html = new QWidget;
    auto* h = new QGridLayout(html);
    cbShowHighLevelDetail =
        named(new QCheckBox(
                  QStringLiteral("Show the count of changes, additions and deletions on a sub-paragraph level."), html),
              "cbShowHighLevelDetail");
    h->addWidget(cbShowHighLevelDetail, 0, 0, 1, 2);
    auto* style = new QGroupBox(html);
    auto* s = new QHBoxLayout(style);
    // The index is the value kept in lReportStyle. Sharing one parent makes the two buttons
    // exclude each other without a button group.
    rbDefaultReportStyle[1] = named(new QRadioButton(QStringLiteral("All In  One"), style), "rbDefaultReportStyle_1");
    rbDefaultReportStyle[2] = named(new QRadioButton(QStringLiteral("Side By Side"), style), "rbDefaultReportStyle_2");
    s->addWidget(rbDefaultReportStyle[1]);
    s->addWidget(rbDefaultReportStyle[2]);
    h->addWidget(style, 1, 0, 1, 2);
    // Rows are given by hand on this page: the path takes 2 and 3, each title below takes two more
    // from 4, 6 and 8, and the hints follow in 10 and 11. A row added in between moves all those
    // after it.
    pathRow(h, 2, QStringLiteral("Default Report Path and Name:"), txtDefaultReportHTM, "txtDefaultReportHTM",
            cmdSelectReportFolderDefaultHTM, "cmdSelectReportFolderDefaultHTM", html);
    const auto textRow = [html, h](int r, const QString& label, const char* name) {
        h->addWidget(new QLabel(label, html), r, 0, 1, 2);
        auto* box = named(new QLineEdit(html), name);
        box->setProperty("Tag", QStringLiteral("TranslateFalse"));
        h->addWidget(box, r + 1, 0, 1, 2);
        return box;
    };
    txtReportTitleHTML = textRow(4, QStringLiteral("Report Title (Blank for no title)"), "txtReportTitleHTML");
    txtReportMasterTitleHTML = textRow(6, QStringLiteral("Original Column Title"), "txtReportMasterTitleHTML");
    txtReportSourceTitleHTML = textRow(8, QStringLiteral("Modified Column Title"), "txtReportSourceTitleHTML");
    h->addWidget(
        new QLabel(QStringLiteral("Hint: Leave blank to use the file name for either the Original or Modified Column"),
                   html),
        10, 0, 1, 2);
    h->addWidget(
        new QLabel(QStringLiteral("Hint #2: Give the file name a *.DOC extension, and it will come up in MS Word."),
                   html),
        11, 0, 1, 2);

    auto* text = new QWidget;
    auto* t = new QGridLayout(text);
    pathRow(t, 0, QStringLiteral("Default Report Path and Name:"), txtDefaultReportTXT, "txtDefaultReportTXT",
            cmdSelectReportFolderDefaultTXT, "cmdSelectReportFolderDefaultTXT", text);
    t->setRowStretch(2, 1);

    auto* csv = new QWidget;
    auto* c = new QGridLayout(csv);
    pathRow(c, 0, QStringLiteral("Default Report Path and Name:"), txtDefaultReportCSV, "txtDefaultReportCSV",
            cmdSelectReportFolderDefaultCSV, "cmdSelectReportFolderDefaultCSV", csv);
    c->setRowStretch(2, 1);

    sstabReportOptions->addTab(word, QStringLiteral("MS Word"));
    sstabReportOptions->addTab(html, QStringLiteral("HTML"));
    sstabReportOptions->addTab(text, QStringLiteral("Text"));
    sstabReportOptions->addTab(csv, QStringLiteral("Comma Delimited"));

    QHBoxLayout* buttons = applyCancelRow(this, cmdApply, cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sstabReportOptions, 1);
    layout->addLayout(buttons);
    // Holds the dialog at the size its contents ask for; the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdApply, &QPushButton::clicked, this, &frmCompareFilesReportOptions::cmdApply_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // The suffix starts with a space because browse appends it to the title, giving "Report File
    // DOC".
    connect(cmdSelectReportFolderDefaultDOC, &QPushButton::clicked, this,
            [this] { browse(txtDefaultReportDOC, QStringLiteral(" DOC")); });
    connect(cmdSelectReportFolderDefaultHTM, &QPushButton::clicked, this,
            [this] { browse(txtDefaultReportHTM, QStringLiteral(" HTM")); });
    connect(cmdSelectReportFolderDefaultTXT, &QPushButton::clicked, this,
            [this] { browse(txtDefaultReportTXT, QStringLiteral(" TXT")); });
    connect(cmdSelectReportFolderDefaultCSV, &QPushButton::clicked, this,
            [this] { browse(txtDefaultReportCSV, QStringLiteral(" CSV")); });

    Form_Load();
}

void frmCompareFilesReportOptions::Form_Load()
{
    // Runs before the settings are filled in, while the boxes are still empty.
    TranslateForm(this);
    // Without a usable window the controls keep their initial state, and cmdApply_Click makes the
    // same test before it writes.
    if (!frmMother || !frmMother->loading())
        return;
    const WindowSettings& s = reportSettings(*frmMother);
    // Other values have no button, and index 0 holds a null pointer. Neither style is then
    // checked, and a later Apply stores 2.
    if (s.lReportStyle == 1 || s.lReportStyle == 2)
        rbDefaultReportStyle[size_t(s.lReportStyle)]->setChecked(true);
    txtDefaultReportDOC->setText(s.sDefaultReportDOC);
    cbReportDOC_ShowAllInOneDifferenceViewer->setChecked(s.bReportDOC_ShowAllInOneDifferenceViewer);
    cbReportDOC_Additions->setChecked(s.bReportDOC_Additions);
    cbReportDOC_ShowDeletions->setChecked(s.bReportDOC_ShowDeletions);
    cbReportDOC_ShowChanges->setChecked(s.bReportDOC_ShowChanges);
    cbShowHighLevelDetail->setChecked(s.bReportHTMLShowHighDetailSummary);
    txtDefaultReportHTM->setText(s.sDefaultReportHTM);
    txtReportTitleHTML->setText(s.sReportTitleHTML);
    txtReportMasterTitleHTML->setText(s.sReportMasterTitleHTML);
    txtReportSourceTitleHTML->setText(s.sReportSourceTitleHTML);
    txtDefaultReportTXT->setText(s.sDefaultReportTXT);
    txtDefaultReportCSV->setText(s.sDefaultReportCSV);
    // The tab of the default report format.
    const int tab = s.rbDefaultReport == 4 ? 0 : s.rbDefaultReport == 1 ? 1 : s.rbDefaultReport == 2 ? 2 : 3;
    // Formats and tabs are numbered differently: format 4 (MS Word) opens tab 0, formats 1 and 2
    // open the tabs of the same number, and 3 or an unknown value opens tab 3.
    sstabReportOptions->setCurrentIndex(tab);
}

void frmCompareFilesReportOptions::browse(QLineEdit* box, const QString& suffix)
{
    // A report file is written, so it need not exist yet: a save dialog,
    // starting at the path in the box.
    int filterIndex = 1;
    // The cast gives both branches of the conditional one type, since the window and this dialog
    // are different classes. The path is trimmed only as a starting point; the box itself is not
    // changed by that.
    const QString path = platform::ui::pickSaveFile(
        frmMother ? static_cast<QWidget*>(frmMother) : this, Translate(QStringLiteral("Report File")) + suffix,
        Translate(QStringLiteral("All files")) + QStringLiteral("|*.*"), &filterIndex, box->text().trimmed());
    // An empty result leaves the old path in place. A chosen one goes into the box only, and
    // reaches the settings with Apply.
    if (!path.isEmpty())
        box->setText(path);
}

void frmCompareFilesReportOptions::cmdApply_Click()
{
    // The reference leads straight into the window's record, so the values count from here on.
    // Texts are stored as typed, without trimming or a check of the path. If the window is no
    // longer usable, nothing is stored but the dialog still closes.
    if (frmMother && frmMother->loading()) {
        WindowSettings& s = reportSettings(*frmMother);
        s.bReportDOC_ShowAllInOneDifferenceViewer = cbReportDOC_ShowAllInOneDifferenceViewer->isChecked();
        s.bReportDOC_Additions = cbReportDOC_Additions->isChecked();
        s.bReportDOC_ShowChanges = cbReportDOC_ShowChanges->isChecked();
        s.bReportDOC_ShowDeletions = cbReportDOC_ShowDeletions->isChecked();
        s.sDefaultReportDOC = txtDefaultReportDOC->text();
        s.sDefaultReportTXT = txtDefaultReportTXT->text();
        s.sDefaultReportCSV = txtDefaultReportCSV->text();
        s.sDefaultReportHTM = txtDefaultReportHTM->text();
        s.sReportTitleHTML = txtReportTitleHTML->text();
        s.sReportSourceTitleHTML = txtReportSourceTitleHTML->text();
        s.sReportMasterTitleHTML = txtReportMasterTitleHTML->text();
        // Anything but a checked first button counts as style 2, including the case where neither
        // is checked.
        s.lReportStyle = rbDefaultReportStyle[1]->isChecked() ? 1 : 2;
        s.bReportHTMLShowHighDetailSummary = cbShowHighLevelDetail->isChecked();
    }
    accept();
}

ReportOptionsPage::ReportOptionsPage(frmCompareFiles* window, QWidget* parent)
    : QWidget(parent)
    , m_window(window)
{
    setObjectName(QStringLiteral("ReportOptionsPage"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("A report is created when the 'View Report'  (or F2) button is pressed.  "
                                            "Please select one report type below:"),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);
    m_group = new QButtonGroup(this);
    // The first caption only fills index 0, so that array index, button id and stored format
    // number are all the same value, from 1 to 4.
    static const char* const captions[5] = {"", "HTML", "Text", "Comma Delimited", "MS Word"};
    for (int i = 1; i <= 4; ++i) {
        rbDefaultReport[size_t(i)] = new QRadioButton(QString::fromLatin1(captions[i]), this);
        rbDefaultReport[size_t(i)]->setObjectName(QStringLiteral("rbDefaultReport_%1").arg(i));
        m_group->addButton(rbDefaultReport[size_t(i)], i);
        layout->addWidget(rbDefaultReport[size_t(i)]);
    }
    cmdReportOptions = new QPushButton(QStringLiteral("Report Options"), this);
    cmdReportOptions->setObjectName(QStringLiteral("cmdReportOptions"));
    auto* row = new QHBoxLayout;
    row->addWidget(cmdReportOptions);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);

    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        // A change of choice signals twice, once for the button going off and once for the one
        // going on; only the second carries the new format. m_filling shuts out the signals that
        // refresh causes.
        if (on && !m_filling && m_window && m_window->loading())
            reportSettings(*m_window).rbDefaultReport = id;
    });
    connect(cmdReportOptions, &QPushButton::clicked, this, &ReportOptionsPage::cmdReportOptions_Click);
    refresh();
}

// Shows the stored format without writing it back. If the window is not usable, the buttons stay
// as they are.
void ReportOptionsPage::refresh()
{
    if (!m_window || !m_window->loading())
        return;
    const qint32 chosen = reportSettings(*m_window).rbDefaultReport;
    m_filling = true;
    // An exclusive group refuses to uncheck its checked button. With exclusion off, each button
    // simply takes its own state, so a stored value outside 1 to 4, such as 0, leaves all four
    // unchecked.
    m_group->setExclusive(false);
    for (int i = 1; i <= 4; ++i)
        rbDefaultReport[size_t(i)]->setChecked(i == chosen);
    // Exclusion returns before m_filling is cleared, so by the time clicks are stored again only
    // one button can be on.
    m_group->setExclusive(true);
    m_filling = false;
}

void ReportOptionsPage::cmdReportOptions_Click()
{
    auto* dialog = new frmCompareFilesReportOptions(m_window);
    // Needs no refresh afterwards: the dialog reads the default format to pick its tab but does
    // not change it. The dialog is already deleted when exec() returns.
    dialog->exec();
}

void ReportOptionsPage::showEvent(QShowEvent* event)
{
    // The constructor's own refresh does nothing if the window was not usable at that time, and
    // the record may have changed since; this brings the buttons up to date before they are seen.
    refresh();
    QWidget::showEvent(event);
}
