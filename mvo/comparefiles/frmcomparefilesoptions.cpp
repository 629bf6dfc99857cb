/*
 * Builds the two modal dialogs that set up a file comparison, and runs the button handler that
 * opens the first one and then starts the comparison. Each dialog creates and connects its widgets
 * first and fills them afterwards, so the signals raised by loading also put dependent widgets
 * into the right state. Accepting and rejecting both pass through done(), which copies the widgets
 * back to the shared window, and in the first dialog to its engine too, unless bCancelled is set.
 * That flag therefore has to be settled before accept() or the base reject() is called. The
 * comparison reads nothing from the dialogs themselves: it starts after exec() has returned, when
 * the values are already stored.
 */
#include "mvo/comparefiles/frmcomparefilesoptions.h"

#include "matchloom/control/cmatchloomctrl.h"
#include "mvo/common/globals.h"
#include "mvo/common/modutility.h"
#include "mvo/comparefiles/frmcomparefilesclassic.h"
#include "mvo/widgets/frmcomparefilesreportoptionsclassic.h"
#include "mvo/widgets/modutilityform.h"
#include "platform/core/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kPathTip =
    QStringLiteral("Either type the name of a file or click the \"...\" button to the right to select one.");
const QString kSheetHint = QStringLiteral("Sheet(s) (i.e. \"1-2, 12, 20\")");

// The box is created without a parent and gets one through the layout, so the layout passed in
// must already be installed on a widget, as the one of frameGeneral is. That widget then owns and
// deletes the box.
QCheckBox* checkBox(const char* name, const QString& caption, const QString& tip, QLayout* layout)
{
    auto* box = new QCheckBox(caption);
    box->setObjectName(QLatin1String(name));
    box->setToolTip(tip);
    layout->addWidget(box);
    return box;
}

// "Master File:" in bold with the small red word below it.
QWidget* fileLabel(const QString& caption, const QString& note)
{
    auto* holder = new QWidget;
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* label = new QLabel(caption);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* small = new QLabel(note);
    QFont smallFont = small->font();
    // Scales the default size rather than setting a fixed one, so the note follows the user's
    // font: a 10 point default gives 8 points.
    smallFont.setPointSizeF(smallFont.pointSizeF() * 0.8);
    small->setFont(smallFont);
    QPalette red = small->palette();
    red.setColor(QPalette::WindowText, QColor(255, 0, 0));
    small->setPalette(red);
    small->setAlignment(Qt::AlignRight | Qt::AlignTop);
    layout->addWidget(label);
    layout->addWidget(small);
    return holder;
}

// Both path fields are made here, so they behave alike: the user may type a path freely or pick a
// recent one.
QComboBox* fileBox(const char* name)
{
    auto* box = new QComboBox;
    box->setObjectName(QLatin1String(name));
    box->setEditable(true);
    // Pressing Enter in the field must not add the typed text to the drop-down. The recent lists
    // grow only in applyPath, once the dialog has been accepted.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setToolTip(kPathTip);
    // The dialog has a fixed size, so the user cannot widen it to read a long path. The box asks
    // for room for about 48 characters instead.
    box->setMinimumContentsLength(48);
    return box;
}

// Walks the list backwards so the newest path comes first and is preselected. A list of a, b, c
// fills the box as c, b, a and puts c in the edit field. With an empty list the box stays blank.
void loadList(QComboBox* box, const QStringList& oldestFirst)
{
    box->clear();
    for (auto it = oldestFirst.crbegin(); it != oldestFirst.crend(); ++it)
        box->addItem(*it);
    if (box->count() > 0)
        box->setCurrentIndex(0);
}

// The path becomes the newest entry of its list, which is saved at once.
void applyPath(const QString& text, QString& path, QStringList& list, const QString& section)
{
    // Stored before the test for empty text, so a cleared field also clears the window's path.
    // Only the recent list is spared: a blank entry is never added to it.
    path = text;
    if (text.isEmpty())
        return;
    AddToMRU(list, text);
    // Hands over just the new path, not the whole list that was updated one line above.
    SaveMRUToIni(section, {text});
}

} // namespace

// Without an owner the compare-files window becomes the parent, so the dialog stays on top of it.
// CustomizeWindowHint with only the title hint drops the close box, which leaves the buttons and
// Esc as the user's ways out. build() has to run before Form_Load(), which writes to the widgets
// that build() creates.
frmCompareFilesOptions::frmCompareFilesOptions(frmCompareFilesClassic& window, QWidget* owner)
    : QDialog(owner ? owner : &window,
              Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
    , m_window(window)
{
    setObjectName(QStringLiteral("frmCompareFilesOptions"));
    setWindowTitle(QStringLiteral("Compare Files: Options"));
    setModal(true);
    build();
    Form_Load();
}

// Creates the widgets, arranges them and then connects them. Most widgets start without a parent
// and are adopted when their layout is installed on a group box or on the dialog. The connections
// come last but still before any value is loaded, because loading relies on them.
void frmCompareFilesOptions::build()
{
    auto* files = new QGridLayout;
    cbMasterFile = fileBox("cbMasterFile");
    cmdSelectFolderMaster = new QPushButton(QStringLiteral("&..."));
    cmdSelectFolderMaster->setObjectName(QStringLiteral("cmdSelectFolderMaster"));
    cmdSelectFolderMaster->setToolTip(QStringLiteral("Click On Me to browse for a Master File"));
    cbSourceFile = fileBox("cbSourceFile");
    cmdSelectFolderSource = new QPushButton(QStringLiteral("&..."));
    cmdSelectFolderSource->setObjectName(QStringLiteral("cmdSelectFolderSource"));
    cmdSelectFolderSource->setToolTip(QStringLiteral("Click On Me to browse for a Source File"));
    files->addWidget(fileLabel(QStringLiteral("Master File:"), QStringLiteral("Original")), 0, 0);
    files->addWidget(cbMasterFile, 0, 1);
    files->addWidget(cmdSelectFolderMaster, 0, 2);
    files->addWidget(fileLabel(QStringLiteral("Source File:"), QStringLiteral("Modified")), 1, 0);
    files->addWidget(cbSourceFile, 1, 1);
    files->addWidget(cmdSelectFolderSource, 1, 2);
    files->setColumnStretch(1, 1);

    frameGeneral = new QGroupBox(QStringLiteral(" General Options"));
    auto* general = new QVBoxLayout(frameGeneral);
    cbIgnoreCase = checkBox("cbIgnoreCase", QStringLiteral("Ignore &Case Differences"),
                            QStringLiteral("Check to ignore UPPER CASE vs. lower case."), general);
    cbIgnoreWhiteSpace =
        checkBox("cbIgnoreWhiteSpace", QStringLiteral("Ignore &Whitespace characters (i.e. Tabs, Spaces etc.)"),
                 QStringLiteral("Check to ignore whitespace characters (space, tab, line feeds etc.)"), general);
    cbRemoveEmptyLines = checkBox("cbRemoveEmptyLines", QStringLiteral("&Ignore/Remove Empty Lines (helps sync lines)"),
                                  QStringLiteral("Check to ignore empty lines (lines with no text)"), general);
    cbQuickCompare = checkBox("cbQuickCompare", QStringLiteral("Do a &Quick compare (Binary Comparison)"),
                              QStringLiteral("Check to compare byte by byte the contents of the file."), general);
    cbBeepWhenDone = checkBox("cbBeepWhenDone", QStringLiteral("&Beep When Done"),
                              QStringLiteral("Check to beep upon completion of the file comparison"), general);
    cbShowReportOnly =
        checkBox("cbShowReportOnly", QStringLiteral("&Show Report Only (Much Faster for VERY large files)"),
                 QStringLiteral("Check to only generate a report.  The standard viewer will not be updated."), general);
    // Takes part in loading and in the quick-compare switch, but its state is not written back:
    // Form_Unload sets the engine's option to false whatever this box holds.
    cbIgnoreEmptyLines = checkBox("cbIgnoreEmptyLines", QStringLiteral("Ignore &Empty Lines"), QString(), general);
    cbIgnoreEmptyLines->setVisible(false);

    frmExcelOptions = new QGroupBox(QStringLiteral("Excel Compare Options"));
    frmExcelOptions->setObjectName(QStringLiteral("frmExcelOptions"));
    auto* excel = new QGridLayout(frmExcelOptions);
    cbCompareFormulas = new QCheckBox(QStringLiteral("Compare Formulas"));
    cbCompareFormulas->setObjectName(QStringLiteral("cbCompareFormulas"));
    excel->addWidget(cbCompareFormulas, 0, 0, 1, 2);
    // Each call fills two grid rows, the label with its field and the hint below. Starting at rows
    // 1 and 3 the two calls use rows 1 to 4, which leaves row 0 for the formula box and row 5 for
    // the button. A further field would have to move that button down.
    const auto sheetBox = [&](int row, const QString& caption, const char* name) {
        auto* label = new QLabel(caption);
        QFont underlined = label->font();
        underlined.setUnderline(true);
        label->setFont(underlined);
        auto* box = new QLineEdit;
        box->setObjectName(QLatin1String(name));
        excel->addWidget(label, row, 0);
        excel->addWidget(box, row, 1);
        excel->addWidget(new QLabel(kSheetHint), row + 1, 1);
        return box;
    };
    txtMasterExcelSheetNumber = sheetBox(1, QStringLiteral("Master File Sheet Number"), "txtMasterExcelSheetNumber");
    txtSourceExcelSheetNumber = sheetBox(3, QStringLiteral("Source File Sheet Number"), "txtSourceExcelSheetNumber");
    cmdExcelOptions = new QPushButton(QStringLiteral("&More Excel Options"));
    cmdExcelOptions->setObjectName(QStringLiteral("cmdExcelOptions"));
    cmdExcelOptions->setToolTip(QStringLiteral("Click for more Excel options such as row and column selection"));
    excel->addWidget(cmdExcelOptions, 5, 1, Qt::AlignRight);

    frameHTML = new QGroupBox(QStringLiteral("HTML Compare Options "));
    frameHTML->setObjectName(QStringLiteral("frameHTML"));
    auto* html = new QVBoxLayout(frameHTML);
    auto* htmlText = new QLabel(QStringLiteral(
        "To compare HTML Source Script, check the box below.  Otherwise, textual content will be compared."));
    htmlText->setWordWrap(true);
    html->addWidget(htmlText);
    cbHTMLCompareSource = new QCheckBox(QStringLiteral("Compare HTML Source"));
    cbHTMLCompareSource->setObjectName(QStringLiteral("cbHTMLCompareSource"));
    html->addWidget(cbHTMLCompareSource);
    html->addStretch(1);

    cmdCompareFiles = new QPushButton(QStringLiteral("&Compare Files"));
    cmdCompareFiles->setObjectName(QStringLiteral("cmdCompareFiles"));
    cmdCompareFiles->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setToolTip(QStringLiteral("Close dialog and do not compare files."));
    cmdReportOptions = new QPushButton(QStringLiteral("&Report Options"));
    cmdReportOptions->setObjectName(QStringLiteral("cmdReportOptions"));
    cmdReportOptions->setToolTip(
        QStringLiteral("Click to show Report options such as default report type (HTML, Text, CSV)"));
    // Starts hidden to match the unchecked cbShowReportOnly. The toggled signal fires only on a
    // change, so loading an unchecked state would not hide the button by itself.
    cmdReportOptions->setVisible(false);

    // The two document frames share one place beside the general options.
    auto* options = new QGridLayout;
    options->addWidget(frameGeneral, 0, 0);
    options->addWidget(frmExcelOptions, 0, 1);
    options->addWidget(frameHTML, 0, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(cmdReportOptions);
    buttons->addStretch(1);
    buttons->addWidget(cmdCompareFiles);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(files);
    layout->addLayout(options);
    layout->addLayout(buttons);
    // Keeps the dialog at its size hint, so it grows and shrinks by itself as the document frames
    // and the report button appear or disappear, and the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Typing, browsing and picking from the list all have to re-evaluate the frames, so both
    // signals of both boxes lead to showFrames, which ignores their arguments and reads the
    // current texts.
    for (QComboBox* box : {cbMasterFile, cbSourceFile}) {
        connect(box, &QComboBox::editTextChanged, this, &frmCompareFilesOptions::showFrames);
        connect(box, &QComboBox::currentIndexChanged, this, &frmCompareFilesOptions::showFrames);
    }
    connect(cbShowReportOnly, &QCheckBox::toggled, cmdReportOptions, &QWidget::setVisible);
    // Case, whitespace and empty-line settings are greyed out while a quick compare is chosen.
    // They keep their check marks, and Form_Unload still stores the case and whitespace ones.
    // cbRemoveEmptyLines stays available.
    connect(cbQuickCompare, &QCheckBox::toggled, this, [this](bool quick) {
        for (QCheckBox* box : {cbIgnoreCase, cbIgnoreWhiteSpace, cbIgnoreEmptyLines})
            box->setEnabled(!quick);
    });
    connect(cmdSelectFolderMaster, &QPushButton::clicked, this, [this] { selectFile(cbMasterFile); });
    connect(cmdSelectFolderSource, &QPushButton::clicked, this, [this] { selectFile(cbSourceFile); });
    connect(cmdExcelOptions, &QPushButton::clicked, this, [this] {
        // This second dialog writes to the window as soon as it is confirmed. Cancelling the outer
        // dialog afterwards does not take those row and column settings back.
        frmCompareFilesOptionsExcel excelOptions(m_window, this);
        excelOptions.exec();
    });
    connect(cmdReportOptions, &QPushButton::clicked, this, [this] {
        frmCompareFilesReportOptionsClassic reportOptions(m_window.report, this);
        reportOptions.exec();
    });
    connect(cmdCompareFiles, &QPushButton::clicked, this, [this] {
        // Must come before accept(), which calls done() and so Form_Unload, where the flag decides
        // whether anything is stored.
        bCancelled = false;
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &frmCompareFilesOptions::reject);
}

// Fills the widgets from two places: the window holds the blank-line, report, beep, spreadsheet
// and HTML settings, the engine holds the rest of the comparison switches. The engine pointer is
// dereferenced without a test, so it must be set before the dialog is made.
void frmCompareFilesOptions::Form_Load()
{
    const matchloom::CMatchloomCtrl& engine = *m_window.Matchloom1;
    cbRemoveEmptyLines->setChecked(m_window.mbRemoveBlankLines_CF);
    cbShowReportOnly->setChecked(m_window.mbShowReportOnly_CF);
    cbBeepWhenDone->setChecked(m_window.mbBeepWhenDone_CF);
    cbIgnoreCase->setChecked(engine.FileIgnoreCase());
    cbIgnoreWhiteSpace->setChecked(engine.FileIgnoreWhiteSpace());
    cbQuickCompare->setChecked(engine.FileQuickCompare());
    cbIgnoreEmptyLines->setChecked(engine.FileIgnoreEmptyLines());
    cbCompareFormulas->setChecked(m_window.mbExcelCompareFormulas);
    cbHTMLCompareSource->setChecked(m_window.mbHTMLCompareSource);
    // The path fields show the newest entry of each recent list, not msFileMaster or msFileSource.
    // A path that was left empty last time therefore comes back as the latest one used.
    loadList(cbMasterFile, m_window.mclnSearchFileMaster_CF);
    loadList(cbSourceFile, m_window.mclnSearchFileSource_CF);
    txtMasterExcelSheetNumber->setText(m_window.msExcelSheetNumberMaster);
    txtSourceExcelSheetNumber->setText(m_window.msExcelSheetNumberSource);
    // Needed although the boxes call it on every change: when both recent lists are empty no text
    // changes, and both document frames would otherwise stay visible.
    showFrames();
}

// Tests for a piece of the text rather than a real extension, so ".xls" also catches "Book.XLSX"
// and ".htm" also catches "page.html". One matching path is enough to show a frame, and the file
// does not have to exist.
void frmCompareFilesOptions::showFrames()
{
    const auto either = [this](const char* text) {
        const QString needle = QLatin1String(text);
        return cbMasterFile->currentText().contains(needle, Qt::CaseInsensitive)
               || cbSourceFile->currentText().contains(needle, Qt::CaseInsensitive);
    };
    frmExcelOptions->setVisible(either(".xls"));
    frameHTML->setVisible(either(".htm"));
}

void frmCompareFilesOptions::selectFile(QComboBox* box)
{
    // Sets the text rather than an index, since the chosen path need not be in the list. The
    // change signal then updates the document frames.
    box->setEditText(PickFile(this));
    // Moves on to the compare button, so that after browsing the comparison can be started
    // straight from the keyboard.
    cmdCompareFiles->setFocus();
}

// "Cancel" and Esc end here; the dialog has no close box.
void frmCompareFilesOptions::reject()
{
    // Set before the base call, because QDialog::reject() goes on to done(), which reads the flag
    // through Form_Unload.
    bCancelled = true;
    QDialog::reject();
}

// The common exit of accept() and reject(). Storing comes before the base call so that the values
// are in place when exec() returns to cmdCompare_Click. The flag, not the result code, decides
// whether they are stored.
void frmCompareFilesOptions::done(int result)
{
    Form_Unload();
    QDialog::done(result);
}

// Copies the widgets back to where Form_Load found them. Nothing at all is written when the dialog
// was cancelled or the main window is closing.
void frmCompareFilesOptions::Form_Unload()
{
    if (bCancelled || gbMainWindowClosingClassic)
        return;
    frmCompareFilesClassic& w = m_window;
    matchloom::CMatchloomCtrl& engine = *w.Matchloom1;
    w.mbRemoveBlankLines_CF = cbRemoveEmptyLines->isChecked();
    w.mbShowReportOnly_CF = cbShowReportOnly->isChecked();
    w.mbBeepWhenDone_CF = cbBeepWhenDone->isChecked();
    engine.SetFileIgnoreCase(cbIgnoreCase->isChecked());
    engine.SetFileIgnoreWhiteSpace(cbIgnoreWhiteSpace->isChecked());
    engine.SetFileQuickCompare(cbQuickCompare->isChecked());
    w.mbExcelCompareFormulas = cbCompareFormulas->isChecked();
    w.mbHTMLCompareSource = cbHTMLCompareSource->isChecked();
    // Empty lines are only ever removed from the converted texts.
    engine.SetFileIgnoreEmptyLines(false);
    // The last argument names the section under which that recent list is saved. The two sections
    // must stay different, or master and source paths would mix.
    applyPath(cbMasterFile->currentText(), w.msFileMaster, w.mclnSearchFileMaster_CF,
              QStringLiteral("MasterSearchFile"));
    applyPath(cbSourceFile->currentText(), w.msFileSource, w.mclnSearchFileSource_CF,
              QStringLiteral("SourceSearchFile"));
    // Stored exactly as typed; the sheet lists are not parsed or checked here.
    w.msExcelSheetNumberMaster = txtMasterExcelSheetNumber->text();
    w.msExcelSheetNumberSource = txtSourceExcelSheetNumber->text();
}

// fileFrame fills the member pointers passed to it by reference, so both calls must come before
// the loading at the end. The same function builds both halves, and the side word keeps their
// object names apart.
frmCompareFilesOptionsExcel::frmCompareFilesOptionsExcel(frmCompareFilesClassic& window, QWidget* owner)
    : QDialog(owner ? owner : &window, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_window(window)
{
    setObjectName(QStringLiteral("frmCompareFilesOptionsExcel"));
    setWindowTitle(QStringLiteral("Compare Files: Excel Options"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fileFrame(QStringLiteral("Master File"), QStringLiteral("Master"), cbUseSpecifiedRowsMaster,
                                frameRowsMaster, txtRowNumbersMaster, cbUseSpecifiedColsMaster, frameColsMaster,
                                txtColumnNumbersMaster));
    layout->addWidget(fileFrame(QStringLiteral("Source File"), QStringLiteral("Source"), cbUseSpecifiedRowsSource,
                                frameRowsSource, txtRowNumbersSource, cbUseSpecifiedColsSource, frameColsSource,
                                txtColumnNumbersSource));
    cmdOK = new QPushButton(QStringLiteral("&OK"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"));
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        bCancelled = false;
        accept();
    });
    connect(cmdCancel, &QPushButton::clicked, this, &frmCompareFilesOptionsExcel::reject);

    // Checking a box here also reveals its list, through the connection made in fileFrame. The
    // lists are loaded even when their switch is off, so the text is there again once the user
    // turns it on.
    cbUseSpecifiedRowsMaster->setChecked(window.mbExcelUseRowsMaster);
    cbUseSpecifiedColsMaster->setChecked(window.mbExcelUseColsMaster);
    cbUseSpecifiedRowsSource->setChecked(window.mbExcelUseRowsSource);
    cbUseSpecifiedColsSource->setChecked(window.mbExcelUseColsSource);
    txtRowNumbersMaster->setText(window.msExcelRowsMaster);
    txtColumnNumbersMaster->setText(window.msExcelColsMaster);
    txtRowNumbersSource->setText(window.msExcelRowsSource);
    txtColumnNumbersSource->setText(window.msExcelColsSource);
}

// Builds the half for one workbook and returns its frame, which has no parent until the caller
// adds it to a layout. The six reference parameters are outputs: the pointers they name are
// overwritten with the new widgets.
QGroupBox* frmCompareFilesOptionsExcel::fileFrame(const QString& caption, const QString& side, QCheckBox*& rows,
                                                  QGroupBox*& rowsFrame, QLineEdit*& rowList, QCheckBox*& cols,
                                                  QGroupBox*& colsFrame, QLineEdit*& colList)
{
    auto* frame = new QGroupBox(caption);
    auto* layout = new QVBoxLayout(frame);
    // One switch and the frame of its list, shown while it is checked.
    const auto part = [&](const QString& name, const QString& boxCaption, const QString& tip, const QString& listName,
                          const QString& listCaption, QCheckBox*& box, QGroupBox*& listFrame, QLineEdit*& list) {
        box = new QCheckBox(boxCaption);
        // The side is appended to make the name unique: "cbUseSpecifiedRows" and "Master" give
        // "cbUseSpecifiedRowsMaster", the same as the member. It also replaces %1 in the tool tip.
        box->setObjectName(name + side);
        box->setToolTip(tip.arg(side));
        listFrame = new QGroupBox;
        // Agrees with the unchecked box above it; from then on the toggled signal keeps the two in
        // step.
        listFrame->setVisible(false);
        auto* listLayout = new QVBoxLayout(listFrame);
        listLayout->addWidget(new QLabel(listCaption));
        list = new QLineEdit;
        list->setObjectName(listName + side);
        listLayout->addWidget(list);
        layout->addWidget(box);
        layout->addWidget(listFrame);
        connect(box, &QCheckBox::toggled, listFrame, &QWidget::setVisible);
    };
    part(QStringLiteral("cbUseSpecifiedRows"), QStringLiteral("&Use Rows Specified"),
         QStringLiteral("Click to select specific rows to use within the %1 file"), QStringLiteral("txtRowNumbers"),
         QStringLiteral("Rows To Use (i.e. \"1, 12, 20,30-50\"):"), rows, rowsFrame, rowList);
    part(QStringLiteral("cbUseSpecifiedCols"), QStringLiteral("&Use Columns Specified "),
         QStringLiteral("Click to select specific columns to use within the %1 file"),
         QStringLiteral("txtColumnNumbers"), QStringLiteral("Columns To Use (i.e. \"1-10, 12, 20,30-50\"):"), cols,
         colsFrame, colList);
    return frame;
}

// "&Cancel", Esc and the title-bar close box all end here: the close box
// counts as "&Cancel", so what it does never depends on an earlier showing.
void frmCompareFilesOptionsExcel::reject()
{
    bCancelled = true;
    QDialog::reject();
}

// Writes the row and column choices before the dialog closes. A list is stored even if its switch
// is off, so whoever uses the text has to look at the matching mbExcelUse flag first.
void frmCompareFilesOptionsExcel::done(int result)
{
    if (!bCancelled) {
        frmCompareFilesClassic& w = m_window;
        w.mbExcelUseRowsMaster = cbUseSpecifiedRowsMaster->isChecked();
        w.mbExcelUseColsMaster = cbUseSpecifiedColsMaster->isChecked();
        w.mbExcelUseRowsSource = cbUseSpecifiedRowsSource->isChecked();
        w.mbExcelUseColsSource = cbUseSpecifiedColsSource->isChecked();
        w.msExcelRowsMaster = txtRowNumbersMaster->text();
        w.msExcelColsMaster = txtColumnNumbersMaster->text();
        w.msExcelRowsSource = txtRowNumbersSource->text();
        w.msExcelColsSource = txtColumnNumbersSource->text();
    }
    QDialog::done(result);
}

// The window's "&Compare Files" button: the options, then the comparison
// unless they were cancelled. A batch run asks nothing.
void frmCompareFilesClassic::cmdCompare_Click()
{
    if (platform::ui::batchMode())
        return;
    // The dialog lives on the stack, so its flag can still be read after exec() has closed it. It
    // is built afresh for each click and so picks up the values stored last time.
    frmCompareFilesOptions dialog(*this);
    dialog.exec();
    if (!dialog.bCancelled)
        DoComparison();
}
