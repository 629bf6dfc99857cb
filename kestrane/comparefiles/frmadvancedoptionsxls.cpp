/*
 * Builds the modal dialog for Excel comparison options, lets the user pick sheets from the
 * workbook itself, and hooks the dialog into a compare-files window. Form_Load copies the host's
 * clsCompareFileOptions into the controls and cmdApply_Click copies them back, so leaving by
 * Cancel or Esc keeps the stored values. The bChanged flag, raised by edits that affect the
 * comparison, only decides whether the status text is updated. selectSheet chooses between the
 * library's own picker and the spreadsheet control. attachSpreadsheetOptions supplies that control
 * to the converters, together with a lock around conversions, and routes the panel's Excel request
 * here.
 */
#include "kestrane/comparefiles/frmadvancedoptionsxls.h"

#include "kestrane/common/globals.h"
#include "kestrane/common/modtranslate.h"
#include "kestrane/common/modutilityfile.h"
#include "kestrane/common/modutilitystring.h"
#include "kestrane/comparefiles/comparefileshost.h"
#include "kestrane/comparefiles/comparefilesloading.h"
#include "kestrane/comparefiles/compareoptionspanel.h"
#include "kestrane/comparefiles/frmcomparefiles.h"
#include "kestrane/comparefiles/frmselectsheet.h"
#include "kestrane/documents/clscomparefileoptions.h"
#include "kestrane/documents/filetypes.h"
#include "kestrane/widgets/translateform.h"
#include "platform/com/com.h"
#include "platform/core/ui.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

namespace {

// Tag value for the boxes that hold the user's own lists, passwords and numbers instead of
// captions.
const QString kNoTranslate = QStringLiteral("TranslateFalse");

QLineEdit* listBox(const char* name, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setProperty("Tag", kNoTranslate);
    return e;
}

// Only the display is masked; text() still returns the real characters, which is what
// cmdApply_Click stores.
QLineEdit* passwordBox(const char* name, QWidget* parent)
{
    QLineEdit* e = listBox(name, parent);
    e->setEchoMode(QLineEdit::Password);
    return e;
}

// Name and caption are read as Latin-1, so a caption with characters outside that set would come
// out wrong.
QCheckBox* checkBox(const char* name, const char* text, QWidget* parent)
{
    auto* c = new QCheckBox(QLatin1String(text), parent);
    c->setObjectName(QLatin1String(name));
    return c;
}

// The host may have no file box for a side; that side then counts as having no file name.
QString fileBoxText(QComboBox* box)
{
    return box ? box->currentText() : QString();
}

} // namespace

frmAdvancedOptionsXLS::frmAdvancedOptionsXLS(const CompareFilesHost& frmMother, QObject* gridmorph, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_mother(frmMother)
    , m_gridmorph(gridmorph)
{
    setObjectName(QStringLiteral("frmAdvancedOptionsXLS"));
    setWindowTitle(QStringLiteral("Excel Comparison Options"));
    setModal(true);

    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    // The tab order has to match the order in which pages are added to frameCO, because the tab
    // index is passed straight on as the page index: 0 is What To Compare, 1 is Passwords.
    TabStrip1->addTab(QStringLiteral("What To Compare"));
    TabStrip1->addTab(QStringLiteral("Passwords"));
    frameCO = new QStackedWidget(this);
    frameCO->setObjectName(QStringLiteral("frameCO"));

    // What To Compare: one frame per side, then the common choices.
    auto* page0 = new QWidget(frameCO);
    auto* page0Layout = new QVBoxLayout(page0);
    auto* sides = new QHBoxLayout;
    page0Layout->addLayout(sides);
    // Addresses of the dialog's member pointers for one side. makeSide writes the new widgets
    // through them, so all must be filled before the connections further down use the members.
    struct Side
    {
        QLineEdit** sheet;
        QPushButton** select;
        QCheckBox** useRows;
        QGroupBox** rowFrame;
        QLineEdit** rows;
        QCheckBox** useCols;
        QGroupBox** colFrame;
        QLineEdit** cols;
    };
    // Creates the sheet, row and column controls of one side and names them from the suffix.
    // "Original" gives, for example, txtOriginalExcelSheetNumber and cbUseSpecifiedRowsOriginal,
    // the same as the member names.
    auto makeSide = [&](const char* caption, const char* suffix, const Side& s) {
        auto* frame = new QGroupBox(QLatin1String(caption), page0);
        auto* v = new QVBoxLayout(frame);
        auto* sheetFrame = new QGroupBox(QStringLiteral("Sheets (e.g. 1,3,5-7 or * for all)"), frame);
        auto* sheetRow = new QHBoxLayout(sheetFrame);
        // The names joined from this are temporaries that live to the end of their statement. That
        // is long enough, because the helpers copy the text into the object name.
        const QByteArray sfx(suffix);
        *s.sheet = listBox(("txt" + sfx + "ExcelSheetNumber").constData(), sheetFrame);
        *s.select = new QPushButton(QStringLiteral("..."), sheetFrame);
        (*s.select)->setObjectName(QLatin1String("cmdSelectSheet" + sfx));
        sheetRow->addWidget(*s.sheet);
        sheetRow->addWidget(*s.select);
        v->addWidget(sheetFrame);
        *s.useRows = checkBox(("cbUseSpecifiedRows" + sfx).constData(), "Specify Rows To Compare", frame);
        v->addWidget(*s.useRows);
        *s.rowFrame = new QGroupBox(QStringLiteral("Rows (e.g. 1,3,5-7)"), frame);
        (*s.rowFrame)->setObjectName(QLatin1String("frameRowNumbers" + sfx));
        *s.rows = listBox(("txtRowNumbers" + sfx).constData(), *s.rowFrame);
        (new QHBoxLayout(*s.rowFrame))->addWidget(*s.rows);
        v->addWidget(*s.rowFrame);
        *s.useCols = checkBox(("cbUseSpecifiedCols" + sfx).constData(), "Specify Columns To Compare", frame);
        v->addWidget(*s.useCols);
        *s.colFrame = new QGroupBox(QStringLiteral("Columns (e.g. 1,3,5-7)"), frame);
        (*s.colFrame)->setObjectName(QLatin1String("frameColNumbers" + sfx));
        *s.cols = listBox(("txtColumnNumbers" + sfx).constData(), *s.colFrame);
        (new QHBoxLayout(*s.colFrame))->addWidget(*s.cols);
        v->addWidget(*s.colFrame);
        v->addStretch();
        sides->addWidget(frame);
    };
    makeSide("Original File", "Original",
             {&txtOriginalExcelSheetNumber, &cmdSelectSheetOriginal, &cbUseSpecifiedRowsOriginal,
              &frameRowNumbersOriginal, &txtRowNumbersOriginal, &cbUseSpecifiedColsOriginal, &frameColNumbersOriginal,
              &txtColumnNumbersOriginal});
    makeSide("Modified File", "Modified",
             {&txtModifiedExcelSheetNumber, &cmdSelectSheetModified, &cbUseSpecifiedRowsModified,
              &frameRowNumbersModified, &txtRowNumbersModified, &cbUseSpecifiedColsModified, &frameColNumbersModified,
              &txtColumnNumbersModified});

    auto* common = new QGroupBox(page0);
    auto* c = new QVBoxLayout(common);
    cbCompareFormulas = checkBox("cbCompareFormulas", "Compare Formulas", common);
    cbIncludeValues = checkBox("cbIncludeValues", "Include Values", common);
    cbPutSheetName = checkBox("cbPutSheetName", "Put Sheet Name at the top of each sheet", common);
    cbAddNewLine = checkBox("cbAddNewLine", "Add a new line before each new sheet", common);
    // Besides being stored as an option, this box decides in selectSheet, at the moment of the
    // click, which picker opens.
    cbExcelQuickTextExtraction =
        checkBox("cbExcelQuickTextExtraction", "Quick Excel Data Extraction (MS Excel is used if not checked)", common);
    for (QCheckBox* box :
         {cbCompareFormulas, cbIncludeValues, cbPutSheetName, cbAddNewLine, cbExcelQuickTextExtraction})
        c->addWidget(box);
    auto* padRow = new QHBoxLayout;
    padRow->addWidget(new QLabel(QStringLiteral("Pad Each Cell With This Many Spaces"), common));
    txtPadLength = new QLineEdit(common);
    txtPadLength->setObjectName(QStringLiteral("txtPadLength"));
    txtPadLength->setProperty("Tag", kNoTranslate);
    padRow->addWidget(txtPadLength);
    padRow->addWidget(new QLabel(QStringLiteral("Use 0 for no padding."), common));
    c->addLayout(padRow);
    page0Layout->addWidget(common);
    frameCO->addWidget(page0);

    // Passwords.
    auto* page1 = new QWidget(frameCO);
    // Row 0 is the note across all three columns. Below it column 0 holds the captions, column 1
    // the original file and column 2 the modified one; row 2 is the password to open, row 3 the
    // one to write.
    auto* grid = new QGridLayout(page1);
    grid->addWidget(new QLabel(QStringLiteral("Excel Workbooks sometimes require a password.  Leave empty if no "
                                              "password is required."),
                               page1),
                    0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Original File"), page1), 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Modified File"), page1), 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Password To OPEN Excel File"), page1), 2, 0);
    grid->addWidget(new QLabel(QStringLiteral("Password To WRITE Excel File"), page1), 3, 0);
    txtOriginalFile_Password = passwordBox("txtOriginalFile_Password", page1);
    txtModifiedFile_Password = passwordBox("txtModifiedFile_Password", page1);
    txtOriginalFile_Password_TW = passwordBox("txtOriginalFile_Password_TW", page1);
    txtModifiedFile_Password_TW = passwordBox("txtModifiedFile_Password_TW", page1);
    grid->addWidget(txtOriginalFile_Password, 2, 1);
    grid->addWidget(txtModifiedFile_Password, 2, 2);
    grid->addWidget(txtOriginalFile_Password_TW, 3, 1);
    grid->addWidget(txtModifiedFile_Password_TW, 3, 2);
    // An empty row takes the spare height, so the password rows stay together at the top of the
    // page.
    grid->setRowStretch(4, 1);
    frameCO->addWidget(page1);

    cmdApply = new QPushButton(QStringLiteral("&Apply"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    // As the default button it is also pressed by Enter, so Enter in one of the text boxes applies
    // the options.
    cmdApply->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdApply);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TabStrip1);
    layout->addWidget(frameCO, 1);
    layout->addLayout(buttons);

    connect(TabStrip1, &QTabBar::currentChanged, frameCO, &QStackedWidget::setCurrentIndex);
    connect(cmdApply, &QPushButton::clicked, this, &frmAdvancedOptionsXLS::cmdApply_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);
    // clicked is raised by the user and not by setChecked, so loading the options does not run
    // this. Form_Load therefore sets the enabled state of cbIncludeValues itself.
    connect(cbCompareFormulas, &QCheckBox::clicked, this, [this] {
        bChanged = true;
        cbIncludeValues->setEnabled(cbCompareFormulas->checkState() != Qt::Unchecked);
    });
    // Each check box is paired with the frame it shows or hides, so one loop connects all four in
    // the same way.
    const std::pair<QCheckBox*, QGroupBox*> switches[] = {{cbUseSpecifiedRowsOriginal, frameRowNumbersOriginal},
                                                          {cbUseSpecifiedColsOriginal, frameColNumbersOriginal},
                                                          {cbUseSpecifiedRowsModified, frameRowNumbersModified},
                                                          {cbUseSpecifiedColsModified, frameColNumbersModified}};
    for (const auto& [box, frame] : switches) {
        // The init captures copy the two pointers under their own names, since a lambda could not
        // capture structured bindings directly before C++20. Copies are also required because the
        // loop variables are gone when the click arrives.
        connect(box, &QCheckBox::clicked, this, [this, box = box, frame = frame] {
            frame->setVisible(box->isChecked());
            bChanged = true;
        });
    }
    // Unlike clicked, textChanged is raised by setText too, so filling these boxes in Form_Load
    // sets bChanged and the flag has to be cleared there at the end.
    for (QLineEdit* e : {txtOriginalExcelSheetNumber, txtRowNumbersOriginal, txtColumnNumbersOriginal,
                         txtModifiedExcelSheetNumber, txtRowNumbersModified, txtColumnNumbersModified})
        connect(e, &QLineEdit::textChanged, this, [this] { bChanged = true; });
    connect(cmdSelectSheetOriginal, &QPushButton::clicked, this, [this] { selectSheet(true); });
    connect(cmdSelectSheetModified, &QPushButton::clicked, this, [this] { selectSheet(false); });

    // Comes last because the load writes to widgets from every part of the layout above.
    Form_Load();
}

frmAdvancedOptionsXLS::~frmAdvancedOptionsXLS() = default;

// Without options from the host the controls keep their initial state: the boxes are unchecked, so
// the row and column frames end up hidden.
void frmAdvancedOptionsXLS::Form_Load()
{
    frameCO->setCurrentIndex(0);
    TranslateForm(this);

    // A sheet can be picked only from a file that exists and looks like a workbook. The test is
    // for ".XLS" within the name in any case, so Budget.xlsx passes as well as BUDGET.XLS;
    // OpenDocument spreadsheets are recognised separately.
    auto sheetButtonUsable = [](const QString& file) {
        return FileExists(file)
               && (file.contains(QLatin1String(".XLS"), Qt::CaseInsensitive) || bIsOpenDocumentSpreadsheet(file));
    };
    cmdSelectSheetOriginal->setEnabled(sheetButtonUsable(fileBoxText(m_mother.cbSelectOriginal)));
    cmdSelectSheetModified->setEnabled(sheetButtonUsable(fileBoxText(m_mother.cbSelectModified)));

    const clsCompareFileOptions* o = m_mother.options();
    if (o) {
        cbCompareFormulas->setChecked(o->bExcelCompareFormulas);
        // The values box only has a meaning beside formulas, so it follows that option. Its own
        // mark is loaded and stored even while it is disabled.
        cbIncludeValues->setEnabled(o->bExcelCompareFormulas);
        cbIncludeValues->setChecked(o->bExcelIncludeValues);
        cbExcelQuickTextExtraction->setChecked(o->bExcelQuickTextExtraction);
        cbPutSheetName->setChecked(o->bExcelAddSheetNameBetweenSheets);
        cbAddNewLine->setChecked(o->bExcelAddNewLineBetweenSheets);

        // In the option names Master stands for the original file and Source for the modified one;
        // the password fields use Original and Modified directly. cmdApply_Click has to keep the
        // same pairing.
        txtOriginalExcelSheetNumber->setText(o->sExcelSheetNumberMaster.Data());
        txtRowNumbersOriginal->setText(o->sExcelRowsMaster.Data());
        txtColumnNumbersOriginal->setText(o->sExcelColsMaster.Data());
        txtModifiedExcelSheetNumber->setText(o->sExcelSheetNumberSource.Data());
        txtRowNumbersModified->setText(o->sExcelRowsSource.Data());
        txtColumnNumbersModified->setText(o->sExcelColsSource.Data());
        txtOriginalFile_Password->setText(o->sExcelPasswordOriginal.Data());
        txtModifiedFile_Password->setText(o->sExcelPasswordModified.Data());
        txtOriginalFile_Password_TW->setText(o->sExcelPasswordOriginal_TW.Data());
        txtModifiedFile_Password_TW->setText(o->sExcelPasswordModified_TW.Data());

        cbUseSpecifiedRowsOriginal->setChecked(o->bExcelUseRowsMaster);
        cbUseSpecifiedColsOriginal->setChecked(o->bExcelUseColsMaster);
        cbUseSpecifiedRowsModified->setChecked(o->bExcelUseRowsSource);
        cbUseSpecifiedColsModified->setChecked(o->bExcelUseColsSource);
        txtPadLength->setText(QString::number(o->lPadLength.Data()));
    }
    // The click handlers did not run during the load, so the frames are matched to their boxes
    // here. This stands outside the options test so that it also applies when there are no
    // options.
    frameRowNumbersOriginal->setVisible(cbUseSpecifiedRowsOriginal->isChecked());
    frameColNumbersOriginal->setVisible(cbUseSpecifiedColsOriginal->isChecked());
    frameRowNumbersModified->setVisible(cbUseSpecifiedRowsModified->isChecked());
    frameColNumbersModified->setVisible(cbUseSpecifiedColsModified->isChecked());
    // Has to be the last step, because the setText calls above raised the flag through
    // textChanged. From here on it stands for edits made by the user.
    bChanged = false;
}

void frmAdvancedOptionsXLS::keyReleaseEvent(QKeyEvent* event)
{
    // Esc leaves through reject(), so nothing is written; other keys get the usual dialog
    // handling.
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

void frmAdvancedOptionsXLS::cmdApply_Click()
{
    // The flag governs the status text alone. The values below are written back whether or not it
    // is set, and the dialog closes as accepted even if the host has no options.
    if (bChanged)
        m_mother.setStatus(Translate(QStringLiteral("Diff View not fresh")));
    if (clsCompareFileOptions* o = m_mother.options()) {
        o->bExcelQuickTextExtraction = cbExcelQuickTextExtraction->isChecked();
        o->bExcelCompareFormulas = cbCompareFormulas->isChecked();
        o->bExcelIncludeValues = cbIncludeValues->isChecked();
        o->bExcelAddSheetNameBetweenSheets = cbPutSheetName->isChecked();
        o->bExcelAddNewLineBetweenSheets = cbAddNewLine->isChecked();

        // The lists are stored as typed, without a check of their form, and also while their row
        // or column box is unchecked. A list therefore comes back when the box is checked again
        // later.
        o->sExcelSheetNumberMaster.setData(txtOriginalExcelSheetNumber->text());
        o->sExcelRowsMaster.setData(txtRowNumbersOriginal->text());
        o->sExcelColsMaster.setData(txtColumnNumbersOriginal->text());
        o->sExcelSheetNumberSource.setData(txtModifiedExcelSheetNumber->text());
        o->sExcelRowsSource.setData(txtRowNumbersModified->text());
        o->sExcelColsSource.setData(txtColumnNumbersModified->text());

        o->bExcelUseRowsMaster = cbUseSpecifiedRowsOriginal->isChecked();
        o->bExcelUseColsMaster = cbUseSpecifiedColsOriginal->isChecked();
        o->bExcelUseRowsSource = cbUseSpecifiedRowsModified->isChecked();
        o->bExcelUseColsSource = cbUseSpecifiedColsModified->isChecked();

        // A number is kept as a whole number; anything else leaves the
        // stored length alone.
        bool ok = false;
        // The limits tested next are those of qint32, so the conversion cannot overflow. For
        // example 4.6 is stored as 5 and 1e3 as 1000, while an empty box, abc or 3000000000 keeps
        // the old length.
        const double pad = txtPadLength->text().trimmed().toDouble(&ok);
        if (ok && pad >= -2147483648.0 && pad <= 2147483647.0)
            o->lPadLength = qint32(qRound64(pad));

        o->sExcelPasswordOriginal.setData(txtOriginalFile_Password->text());
        o->sExcelPasswordModified.setData(txtModifiedFile_Password->text());
        o->sExcelPasswordOriginal_TW.setData(txtOriginalFile_Password_TW->text());
        o->sExcelPasswordModified_TW.setData(txtModifiedFile_Password_TW->text());
    }
    accept();
}

// Fills one side's sheet box from a picker. There are three ways through: the control's dialog,
// the library picker, or a message when neither can list the file. The box is changed only by an
// actual choice, so a cancelled or failed picker leaves the typed list in place.
void frmAdvancedOptionsXLS::selectSheet(bool original)
{
    const QString file = fileBoxText(original ? m_mother.cbSelectOriginal : m_mother.cbSelectModified);
    QLineEdit* box = original ? txtOriginalExcelSheetNumber : txtModifiedExcelSheetNumber;
    // Asks the control whether the application is there. A missing control or a failed call counts
    // as not installed, so callers need no error handling of their own.
    auto applicationInstalled = [this] {
        try {
            return m_gridmorph && platform::com::invoke(m_gridmorph, QStringLiteral("ExcelIsInstalled")).toBool();
        } catch (const platform::com::AutomationError&) {
            return false;
        }
    };
    // The newer workbooks and the OpenDocument sheets are listed by the
    // spreadsheet application whatever the quick-extraction box says, as
    // they are converted.
    const bool applicationOnly = bNeedsSpreadsheetApplication(file);
    // The tests run from cheap to costly, and the control is asked only if its answer matters. An
    // ordinary workbook with the quick box checked goes to the library picker without that call;
    // with the box clear but no application installed it falls back to the library picker too.
    bool useControl =
        m_gridmorph && (!cbExcelQuickTextExtraction->isChecked() || applicationOnly) && applicationInstalled();
    // A caller can set showPickerError to receive the text; otherwise it appears in a message box
    // above this dialog.
    auto showError = [this](const QString& text) {
        if (showPickerError)
            showPickerError(text);
        else
            platform::ui::message(text, QApplication::applicationName(), platform::ui::Icon::Information,
                                  platform::ui::Buttons::Ok, platform::ui::Answer::Ok, this);
    };
    if (!useControl && applicationOnly) {
        // The library cannot list these: without the application there is
        // only the reason to show.
        showError(Translate(QStringLiteral("This kind of workbook is read only through the spreadsheet "
                                           "application (LibreOffice Calc).")));
        return;
    }
    if (!useControl) {
        frmSelectSheet picker(this);
        picker.sSourceFile = file;
        picker.bMultipleSelect = true;
        // Setup has to succeed before the picker is shown. When it fails, bNotLibraryFormat and
        // msError tell why, and the code after this block decides between the control and an error
        // message.
        if (picker.Setup()) {
            // runPicker can stand in for the modal loop. It must be finished with the picker when
            // it returns, because sSelectedSheets is read straight afterwards and the picker is
            // destroyed with this block.
            if (runPicker)
                runPicker(picker);
            else
                picker.exec();
            // Cancelling is reported by a special value in the result and not by a return code, so
            // it must be compared before the text reaches the box.
            if (picker.sSelectedSheets != frmSelectSheet::cancelled())
                box->setText(picker.sSelectedSheets);
            box->setFocus();
            return;
        }
        // A workbook the library refuses as not of its format goes to the
        // application, as its conversion does.
        useControl = picker.bNotLibraryFormat && applicationInstalled();
        // The picker's own error is shown only when the application cannot take over; otherwise
        // control falls through to the dialog below.
        if (!useControl) {
            showError(picker.msError);
            return;
        }
    }
    QString chosen;
    try {
        // Reached only with a control present, since every way of setting useControl includes the
        // test of m_gridmorph.
        chosen =
            platform::com::invoke(m_gridmorph, QStringLiteral("ShowSheetSelectionDialog"), QVariantList{file, true})
                .toString();
    } catch (const platform::com::AutomationError&) {
        // A failed call is treated like a cancelled dialog: the empty result leaves the box as it
        // was.
        chosen.clear();
    }
    if (!chosen.isEmpty())
        box->setText(chosen);
    box->setFocus();
}

void attachSpreadsheetOptions(frmCompareFiles& window)
{
    CompareFilesLoading* loading = window.loading();
    if (!loading)
        return;
    frmCompareFiles* w = &window;
    // The control is looked up each time the converters ask for it. This and the hooks below keep
    // a plain pointer to the window, so the window must outlive them.
    loading->converters.setGridmorph([w] { return w->GridmorphCtrl1.get(); });
    // The conversion mutex is waited for in short slices so the window
    // keeps painting and Esc or Abort can end the wait.
    loading->converters.lockConversion = [w] {
        // Each attempt waits at most 100 ms, and the whole wait ends after 10 * 60 * 1000 = 600000
        // ms, which is ten minutes.
        constexpr int kSliceMs = 100;
        constexpr qint64 kGiveUpMs = 10 * 60 * 1000;
        QElapsedTimer waited;
        waited.start();
        // The lock is tried before the abort flag is looked at, so a free lock is taken even if
        // bAbort is already set. Handling events between attempts is what lets bAbort change
        // during the wait; in batch mode that step is left out and the loop simply tries again.
        while (!w->beginConversion(kSliceMs)) {
            if (!gbBatchMode)
                QApplication::processEvents(QEventLoop::AllEvents, kSliceMs);
            // Both ways of giving up log the same message and return false. The lock is not held
            // then, so there is nothing to release.
            if (w->bAbort || waited.elapsed() > kGiveUpMs) {
                LogMessage(QStringLiteral("LoadFileIntoEditor(): ")
                               + Translate(QStringLiteral("Unable to convert spreadsheet.")) + QStringLiteral("\n\n")
                               + Translate(QStringLiteral(
                                   "Another spreadsheet conversion is still running; the wait was given up.")),
                           gsLogFile, gbShowMessageBoxes);
                return false;
            }
        }
        return true;
    };
    // Counterpart of a lockConversion that returned true.
    loading->converters.unlockConversion = [w] { w->endConversion(); };

    CompareOptionsPanel* panel = loading->panel;
    // Copied before the handler is replaced, so requests for other file types are passed on to the
    // earlier one, if there was one.
    auto before = panel->showFileOptionsDialog;
    panel->showFileOptionsDialog = [w, before](CompareOptionsPanel::FileOptionsDialog which) {
        if (which != CompareOptionsPanel::FileOptionsDialog::Xls) {
            if (before)
                before(which);
            return;
        }
        // Lives on the stack for the length of the modal loop, so each request builds a new dialog
        // that loads the options as they are at that moment.
        frmAdvancedOptionsXLS dlg(w->loading()->host, w->GridmorphCtrl1, w);
        dlg.exec();
    };
}
