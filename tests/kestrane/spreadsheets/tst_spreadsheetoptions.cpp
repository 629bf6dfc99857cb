// The spreadsheet options dialog and the sheet picker, offscreen, and their
// wiring in the real window: the Compare Options page's Excel button and
// the file-type Options button of a workbook original.
#include "workbooks.h"

#include "../comparefiles/tst_windowfixture.h"

#include "kestrane/comparefiles/comparefilesloading.h"
#include "kestrane/comparefiles/compareoptionspanel.h"
#include "kestrane/comparefiles/frmadvancedoptionsxls.h"
#include "kestrane/comparefiles/frmselectsheet.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QTimer>

#include "platform/core/locks.h"

using namespace windowtest;
using spreadsheettest::makeWorkbook;

namespace {

// Builds the options dialog on a host wired to the fixture's own record and combo boxes, so most
// tests need no window. A test prepares the record or the file boxes, constructs the dialog, works
// its controls, and checks the record and the status text afterwards. Modal steps are replaced by
// the dialog's runPicker and showPickerError hooks. The last two tests use a real window from
// newWindow() and drive its event loop with timers.
class SpreadsheetOptionsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Set ahead of the test body, so it is in place before any dialog or picker is made.
        qputenv("KESTRANE_LIBRARY_PATH", KESTRANE_BIN_DIR);
        CFO = freshOptions();
        // The host gets the address of the shared pointer, not of the record. A test can assign a
        // fresh record to CFO and the next dialog uses it without further wiring.
        host.CFO = &CFO;
        host.cbSelectOriginal = &original;
        host.cbSelectModified = &modified;
        // setEditText() works only on an editable combo box, and the tests name their files
        // through it.
        original.setEditable(true);
        modified.setEditable(true);
        host.setStatusText = [this](const QString& t) { status = t; };
    }

    // A record holding every member's default, as a new window has it.
    std::shared_ptr<clsCompareFileOptions> freshOptions()
    {
        auto o = std::make_shared<clsCompareFileOptions>();
        // No test creates none.ini, so the load finds no stored values and leaves the defaults.
        o->LoadStateFromFile(QDir(m_dir.path()).filePath(QStringLiteral("none.ini")));
        return o;
    }

    // One byte is enough where only the name and the existence of the file matter. Returns the
    // full path.
    QString file(const QString& name, const QByteArray& bytes = "x")
    {
        const QString p = QDir(m_dir.path()).filePath(name);
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return p;
    }

    // Gives each named sheet a single cell, as only the names matter. An empty result means the
    // workbook could not be written, and callers skip on it.
    QString workbook(const QString& name, const QStringList& sheets)
    {
        std::vector<spreadsheettest::Sheet> content;
        for (const QString& s : sheets)
            content.push_back({s, {{QStringLiteral("a")}}});
        const QString p = QDir(m_dir.path()).filePath(name);
        if (!makeWorkbook(p, content))
            return {};
        return p;
    }

    // Each test has its own fixture object and so its own folder, which is removed with it.
    QTemporaryDir m_dir;
    std::shared_ptr<clsCompareFileOptions> CFO;
    CompareFilesHost host;
    QComboBox original;
    QComboBox modified;
    // Differs from any text the dialog is expected to set, so an unchanged value shows that
    // setStatusText was not called.
    QString status = QStringLiteral("untouched");
};

TEST_F(SpreadsheetOptionsTest, LoadShowsTheRecordAndTheRowAndColumnFramesFollowTheirSwitches)
{
    // The record is filled before the dialog is constructed, because the constructor is what loads
    // it into the controls.
    CFO->bExcelUseRowsMaster = true;
    CFO->sExcelRowsMaster.setData(QStringLiteral("2-4"));
    CFO->bExcelCompareFormulas = false;
    CFO->bExcelIncludeValues = true;
    CFO->sExcelPasswordModified.setData(QStringLiteral("secret"));
    frmAdvancedOptionsXLS dlg(host, nullptr);
    EXPECT_EQ(dlg.txtPadLength->text(), QStringLiteral("25"));
    EXPECT_EQ(dlg.txtOriginalExcelSheetNumber->text(), QStringLiteral("1"));
    EXPECT_EQ(dlg.txtRowNumbersOriginal->text(), QStringLiteral("2-4"));
    // isHidden() tells whether the frame itself was hidden. isVisible() would be false for all of
    // them, as the dialog is never shown.
    EXPECT_FALSE(dlg.frameRowNumbersOriginal->isHidden());
    EXPECT_TRUE(dlg.frameColNumbersOriginal->isHidden());
    EXPECT_TRUE(dlg.frameRowNumbersModified->isHidden());
    // With formulas off the box is disabled but keeps its tick, so the setting is not lost while
    // it has no use.
    EXPECT_FALSE(dlg.cbIncludeValues->isEnabled());
    EXPECT_TRUE(dlg.cbIncludeValues->isChecked());
    EXPECT_EQ(dlg.txtModifiedFile_Password->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dlg.txtModifiedFile_Password->text(), QStringLiteral("secret"));
    // Filling the controls from the record must not count as an edit by the user.
    EXPECT_FALSE(dlg.changed());

    // click() acts as the user does and sends clicked as well as toggled, whichever the dialog
    // listens to.
    dlg.cbUseSpecifiedColsModified->click();
    EXPECT_FALSE(dlg.frameColNumbersModified->isHidden());
    EXPECT_TRUE(dlg.changed());
    dlg.cbCompareFormulas->click();
    EXPECT_TRUE(dlg.cbIncludeValues->isEnabled());
    // Going on and off again must leave the values box disabled and still ticked.
    dlg.cbCompareFormulas->click();
    EXPECT_FALSE(dlg.cbIncludeValues->isEnabled());
    EXPECT_TRUE(dlg.cbIncludeValues->isChecked());
}

TEST_F(SpreadsheetOptionsTest, ApplyWritesEveryMemberAndOnlyWatchedControlsMarkTheViewStale)
{
    struct Case
    {
        const char* what;
        std::function<void(frmAdvancedOptionsXLS&)> edit;
        // True if applying this edit has to set the status to "Diff View not fresh".
        bool stale;
    };
    // Pad length, password and quick extraction are stored without a status. The sheet list, the
    // formulas switch and the column switch set it.
    const Case cases[] = {
        {"pad length", [](frmAdvancedOptionsXLS& d) { d.txtPadLength->setText(QStringLiteral("12")); }, false},
        {"password", [](frmAdvancedOptionsXLS& d) { d.txtOriginalFile_Password_TW->setText(QStringLiteral("pw")); },
         false},
        {"quick extraction", [](frmAdvancedOptionsXLS& d) { d.cbExcelQuickTextExtraction->click(); }, false},
        {"sheet list", [](frmAdvancedOptionsXLS& d) { d.txtModifiedExcelSheetNumber->setText(QStringLiteral("*")); },
         true},
        {"formulas", [](frmAdvancedOptionsXLS& d) { d.cbCompareFormulas->click(); }, true},
        {"column switch", [](frmAdvancedOptionsXLS& d) { d.cbUseSpecifiedColsOriginal->click(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh record for each case makes every click start from the default and keeps an
        // earlier edit from showing up as a change.
        CFO = freshOptions();
        status = QStringLiteral("untouched");
        frmAdvancedOptionsXLS dlg(host, nullptr);
        c.edit(dlg);
        dlg.cmdApply->click();
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(status, c.stale ? QStringLiteral("Diff View not fresh") : QStringLiteral("untouched"));
    }

    // The second half gives the fields distinct values, so two controls stored into each other's
    // members would be noticed.
    CFO = freshOptions();
    frmAdvancedOptionsXLS dlg(host, nullptr);
    dlg.cbExcelQuickTextExtraction->setChecked(false);
    dlg.cbCompareFormulas->setChecked(true);
    dlg.cbIncludeValues->setChecked(true);
    dlg.cbPutSheetName->setChecked(false);
    dlg.cbAddNewLine->setChecked(false);
    // The sheet list must come back exactly as typed, with its quotes, comma and space.
    dlg.txtOriginalExcelSheetNumber->setText(QStringLiteral("First,\"Q 2\""));
    dlg.txtRowNumbersOriginal->setText(QStringLiteral("1-3"));
    dlg.txtColumnNumbersOriginal->setText(QStringLiteral("2"));
    dlg.txtModifiedExcelSheetNumber->setText(QStringLiteral("2-4"));
    dlg.txtRowNumbersModified->setText(QStringLiteral("5"));
    dlg.txtColumnNumbersModified->setText(QStringLiteral("6,7"));
    // Rows are switched on for the original only and columns for the modified only, so a swap of
    // side or of kind shows. The texts of the two switches left off must be stored all the same.
    dlg.cbUseSpecifiedRowsOriginal->setChecked(true);
    dlg.cbUseSpecifiedColsModified->setChecked(true);
    // Stored as the whole number 8, so the text is rounded; cutting it off would give 7.
    dlg.txtPadLength->setText(QStringLiteral("7.6"));
    dlg.txtOriginalFile_Password->setText(QStringLiteral("o1"));
    dlg.txtModifiedFile_Password->setText(QStringLiteral("m1"));
    dlg.txtOriginalFile_Password_TW->setText(QStringLiteral("o2"));
    dlg.txtModifiedFile_Password_TW->setText(QStringLiteral("m2"));
    dlg.cmdApply->click();
    // The original side's controls go to the Master members and the modified side's to the Source
    // members, while the password members keep Original and Modified in their names.
    const clsCompareFileOptions& o = *CFO;
    EXPECT_FALSE(o.bExcelQuickTextExtraction);
    EXPECT_TRUE(o.bExcelCompareFormulas);
    EXPECT_TRUE(o.bExcelIncludeValues);
    EXPECT_FALSE(o.bExcelAddSheetNameBetweenSheets);
    EXPECT_FALSE(o.bExcelAddNewLineBetweenSheets);
    EXPECT_EQ(o.sExcelSheetNumberMaster.Data(), QStringLiteral("First,\"Q 2\""));
    EXPECT_EQ(o.sExcelRowsMaster.Data(), QStringLiteral("1-3"));
    EXPECT_EQ(o.sExcelColsMaster.Data(), QStringLiteral("2"));
    EXPECT_EQ(o.sExcelSheetNumberSource.Data(), QStringLiteral("2-4"));
    EXPECT_EQ(o.sExcelRowsSource.Data(), QStringLiteral("5"));
    EXPECT_EQ(o.sExcelColsSource.Data(), QStringLiteral("6,7"));
    EXPECT_TRUE(o.bExcelUseRowsMaster);
    EXPECT_FALSE(o.bExcelUseColsMaster);
    EXPECT_FALSE(o.bExcelUseRowsSource);
    EXPECT_TRUE(o.bExcelUseColsSource);
    EXPECT_EQ(o.lPadLength.Data(), 8);
    EXPECT_EQ(o.sExcelPasswordOriginal.Data(), QStringLiteral("o1"));
    EXPECT_EQ(o.sExcelPasswordModified.Data(), QStringLiteral("m1"));
    EXPECT_EQ(o.sExcelPasswordOriginal_TW.Data(), QStringLiteral("o2"));
    EXPECT_EQ(o.sExcelPasswordModified_TW.Data(), QStringLiteral("m2"));
}

TEST_F(SpreadsheetOptionsTest, PadTextThatIsNoNumberAndCancelAndEscKeepTheRecord)
{
    {
        // An unreadable pad length leaves the stored 25 but does not stop the rest: sheet list "9"
        // is applied, and it is the value the loop below expects to survive.
        frmAdvancedOptionsXLS dlg(host, nullptr);
        dlg.txtPadLength->setText(QStringLiteral("wide"));
        dlg.txtOriginalExcelSheetNumber->setText(QStringLiteral("9"));
        dlg.cmdApply->click();
        EXPECT_EQ(CFO->lPadLength.Data(), 25);
        EXPECT_EQ(CFO->sExcelSheetNumberMaster.Data(), QStringLiteral("9"));
    }
    for (bool esc : {false, true}) {
        SCOPED_TRACE(esc ? "Esc" : "Cancel");
        status = QStringLiteral("untouched");
        frmAdvancedOptionsXLS dlg(host, nullptr);
        dlg.txtOriginalExcelSheetNumber->setText(QStringLiteral("3"));
        dlg.txtPadLength->setText(QStringLiteral("4"));
        dlg.cbExcelQuickTextExtraction->click();
        if (esc) {
            // Only the release of the key is sent, so the dialog itself must react to it; QDialog
            // closes on the press.
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
            QApplication::sendEvent(&dlg, &release);
        } else {
            dlg.cmdCancel->click();
        }
        EXPECT_EQ(dlg.result(), QDialog::Rejected);
        // None of the three edits may reach the record: still "9" and not "3", 25 and not 4, and
        // quick extraction still on.
        EXPECT_EQ(CFO->sExcelSheetNumberMaster.Data(), QStringLiteral("9"));
        EXPECT_EQ(CFO->lPadLength.Data(), 25);
        EXPECT_TRUE(CFO->bExcelQuickTextExtraction);
        EXPECT_EQ(status, QStringLiteral("untouched"));
    }
}

TEST_F(SpreadsheetOptionsTest, SheetButtonsNeedAnExistingWorkbookName)
{
    struct Case
    {
        QString name;
        bool create;
        bool enabled;
    };
    // The extension is matched without regard to case. The created files hold a single byte, so
    // the buttons go by name and existence and not by content. data.csv exists but is no workbook,
    // and gone.xls has the right name but no file.
    const Case cases[] = {{QStringLiteral("book.xls"), true, true},
                          {QStringLiteral("Book.XLSX"), true, true},
                          {QStringLiteral("sheets.ods"), true, true},
                          {QStringLiteral("data.csv"), true, false},
                          {QStringLiteral("gone.xls"), false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString p = c.create ? file(c.name) : QDir(m_dir.path()).filePath(c.name);
        // The box is filled before the dialog is constructed, as the button states are checked
        // directly afterwards.
        original.setEditText(p);
        // An empty name keeps the modified side's button off in every case, so one side's file
        // cannot enable the other's button.
        modified.setEditText(QString());
        frmAdvancedOptionsXLS dlg(host, nullptr);
        EXPECT_EQ(dlg.cmdSelectSheetOriginal->isEnabled(), c.enabled);
        EXPECT_FALSE(dlg.cmdSelectSheetModified->isEnabled());
    }
}

TEST_F(SpreadsheetOptionsTest, PickerPutsTheChosenSheetsIntoTheSideBox)
{
    const QString book =
        workbook(QStringLiteral("five.xls"), {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three Q"),
                                              QStringLiteral("Four"), QStringLiteral("Five")});
    if (book.isEmpty())
        GTEST_SKIP() << "python3-xlwt is not installed";
    modified.setEditText(book);
    struct Case
    {
        const char* what;
        std::function<void(frmSelectSheet&)> choose;
        QString expected;
    };
    // Items count from 0, so 1 and 2 are "Two" and "Three Q", joined by a comma with no quotes
    // around the space. Select with nothing chosen empties the box, while Cancel keeps the default
    // "1".
    const Case cases[] = {
        {"second and third",
         [](frmSelectSheet& p) {
             p.listSheets->item(1)->setSelected(true);
             p.listSheets->item(2)->setSelected(true);
             p.cmdSelect->click();
         },
         QStringLiteral("Two,Three Q")},
        {"nothing selected", [](frmSelectSheet& p) { p.cmdSelect->click(); }, QString()},
        {"cancelled", [](frmSelectSheet& p) { p.cmdCancel->click(); }, QStringLiteral("1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        frmAdvancedOptionsXLS dlg(host, nullptr);
        QStringList listed;
        // Takes the place of showing the picker modally. The list is already filled when it is
        // called, so the names can be read before the choice is made.
        dlg.runPicker = [&](frmSelectSheet& p) {
            EXPECT_FALSE(p.listSheets->isHidden());
            for (int i = 0; i < p.listSheets->count(); ++i)
                listed << p.listSheets->item(i)->text();
            c.choose(p);
        };
        dlg.cmdSelectSheetModified->click();
        // Also proves that the hook ran, since the list would otherwise be empty.
        EXPECT_EQ(listed, QStringList({QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three Q"),
                                       QStringLiteral("Four"), QStringLiteral("Five")}));
        EXPECT_EQ(dlg.txtModifiedExcelSheetNumber->text(), c.expected);
    }
}

TEST_F(SpreadsheetOptionsTest, PickerFailuresAreShownAndLeaveTheSheetBox)
{
    // Six hundred equal bytes form no workbook, yet the name and the existing file still enable
    // the button.
    const QString damaged = file(QStringLiteral("damaged.xls"), QByteArray(600, 'z'));
    const QString missing = QDir(m_dir.path()).filePath(QStringLiteral("missing.xls"));
    struct Case
    {
        QString path;
        QString error;
    };
    const Case cases[] = {{damaged, QStringLiteral("Unable to Get Excel Properties")},
                          {missing, QStringLiteral("Source file does not exist: ") + missing}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        frmSelectSheet picker;
        // The picker is used without the options dialog here: the file and the selection mode are
        // set first, then Setup() reads them.
        picker.sSourceFile = c.path;
        picker.bMultipleSelect = true;
        // Setup() reports failure by its result and leaves the text for the user in msError.
        EXPECT_FALSE(picker.Setup());
        EXPECT_EQ(picker.msError, c.error);
    }
    // The same failure through the dialog: the text must reach showPickerError, the picker must
    // not be run, and the box must keep its "1".
    original.setEditText(damaged);
    frmAdvancedOptionsXLS dlg(host, nullptr);
    QString shown;
    dlg.showPickerError = [&](const QString& text) { shown = text; };
    dlg.runPicker = [](frmSelectSheet&) { ADD_FAILURE() << "picker shown after a failed set-up"; };
    dlg.cmdSelectSheetOriginal->click();
    EXPECT_EQ(shown, QStringLiteral("Unable to Get Excel Properties"));
    EXPECT_EQ(dlg.txtOriginalExcelSheetNumber->text(), QStringLiteral("1"));
}

// Stands in for the spreadsheet control's sheet picker.
class FakeSheetPicker : public QObject
{
    Q_OBJECT
public:
    // File names in the order requested; stays empty if the dialog never turned to the
    // application.
    QStringList asked;
    // Q_INVOKABLE lets the methods be called by name through the meta-object, where a changed name
    // or parameter type may go unnoticed by the compiler. The class therefore needs the moc
    // include at the end.
    Q_INVOKABLE bool ExcelIsInstalled() { return true; }
    Q_INVOKABLE QString ShowSheetSelectionDialog(const QString& file, bool multiple)
    {
        Q_UNUSED(multiple);
        asked << QFileInfo(file).fileName();
        // No workbook in these tests has a sheet of this name, so finding it in the box shows that
        // the answer came from here.
        return QStringLiteral("Sheet2");
    }
};

// With quick extraction on, the workbooks the library cannot read are
// listed by the spreadsheet application, as they are converted; the older
// workbooks stay with the library's picker.
TEST_F(SpreadsheetOptionsTest, PickerOfTheApplicationForWorkbooksTheLibraryCannotRead)
{
    const QString book = workbook(QStringLiteral("old.xls"), {QStringLiteral("One")});
    if (book.isEmpty())
        GTEST_SKIP() << "python3-xlwt is not installed";
    // The four bytes that open a zip entry, followed by filler. That is enough to be taken for a
    // zip-based workbook, though nothing could be read from it.
    const QByteArray zip = QByteArray("PK\x03\x04", 4) + QByteArray(300, 'z');
    struct Case
    {
        QString path;
        bool application;
    };
    // renamed.xls is zip content under the older extension and must go to the application, so the
    // content decides and not the name alone.
    const Case cases[] = {{file(QStringLiteral("new.xlsx"), zip), true},
                          {file(QStringLiteral("sheet.ods"), zip), true},
                          {file(QStringLiteral("renamed.xls"), zip), true},
                          {book, false}};
    // The expected split holds only with quick extraction on, so the test relies on this default
    // and states it.
    ASSERT_TRUE(CFO->bExcelQuickTextExtraction);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        // New for each case, so that asked starts out empty.
        FakeSheetPicker control;
        original.setEditText(c.path);
        frmAdvancedOptionsXLS dlg(host, &control);
        bool libraryPicker = false;
        dlg.runPicker = [&](frmSelectSheet& p) {
            libraryPicker = true;
            // Cancelling keeps the "1" that is expected in the box for the library's case.
            p.cmdCancel->click();
        };
        QString error;
        dlg.showPickerError = [&](const QString& text) { error = text; };
        dlg.cmdSelectSheetOriginal->click();
        EXPECT_EQ(error, QString());
        // Exactly one of the two pickers may be used: the application's has a request recorded, or
        // the library's hook ran.
        EXPECT_EQ(libraryPicker, !c.application);
        EXPECT_EQ(control.asked, c.application ? QStringList{QFileInfo(c.path).fileName()} : QStringList());
        EXPECT_EQ(dlg.txtOriginalExcelSheetNumber->text(),
                  c.application ? QStringLiteral("Sheet2") : QStringLiteral("1"));
    }
}

// Without the spreadsheet application the workbooks only it reads have no
// sheets to list: the button says why instead of the library's failure.
TEST_F(SpreadsheetOptionsTest, WorkbooksOnlyTheApplicationReadsSayWhyWithoutIt)
{
    const QByteArray zip = QByteArray("PK\x03\x04", 4) + QByteArray(300, 'z');
    for (const QString& path : {file(QStringLiteral("new.xlsx"), zip), file(QStringLiteral("sheet.ods"), zip)}) {
        SCOPED_TRACE(path.toStdString());
        original.setEditText(path);
        frmAdvancedOptionsXLS dlg(host, nullptr);
        dlg.runPicker = [](frmSelectSheet&) { ADD_FAILURE() << "the library's picker for a workbook it cannot read"; };
        QString error;
        dlg.showPickerError = [&](const QString& text) { error = text; };
        // The button stays enabled without the application, because the reason is given only on
        // the click.
        ASSERT_TRUE(dlg.cmdSelectSheetOriginal->isEnabled());
        dlg.cmdSelectSheetOriginal->click();
        EXPECT_EQ(error, QStringLiteral("This kind of workbook is read only through the spreadsheet application "
                                        "(LibreOffice Calc)."));
        EXPECT_EQ(dlg.txtOriginalExcelSheetNumber->text(), QStringLiteral("1"));
    }
}

// The real window: its buttons open the dialog, and closing it marks both
// documents for reloading.
TEST_F(SpreadsheetOptionsTest, WindowButtonsOpenTheDialog)
{
    auto window = newWindow();
    CompareFilesLoading* loading = window->loading();
    ASSERT_NE(loading, nullptr);
    const QString book = file(QStringLiteral("orig.xls"));
    int opened = 0;
    auto closeWith = [&](bool apply, const QString& sheets) {
        // The dialog is modal and blocks the click that opens it, so its closing is queued
        // beforehand and runs in the dialog's own event loop. The values are captured by copy,
        // since closeWith has returned by then.
        QTimer::singleShot(0, [&opened, apply, sheets] {
            // If no such dialog is open, nothing is counted and the check of opened fails.
            auto* dlg = qobject_cast<frmAdvancedOptionsXLS*>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            ++opened;
            dlg->txtOriginalExcelSheetNumber->setText(sheets);
            (apply ? dlg->cmdApply : dlg->cmdCancel)->click();
        });
    };
    // Cleared first, so that the flags can be true afterwards only because of the dialog.
    window->bReloadOriginal = window->bReloadModified = false;
    closeWith(true, QStringLiteral("2"));
    loading->panel->cmdFileOptionsXLS->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(window->CFO->sExcelSheetNumberMaster.Data(), QStringLiteral("2"));
    EXPECT_TRUE(window->bReloadOriginal);
    EXPECT_TRUE(window->bReloadModified);

    window->cbSelectOriginal->setEditText(book);
    // Called directly so that the panel takes in the new name and enables the file-type button
    // checked next.
    loading->panel->cbSelectOriginal_Change();
    ASSERT_TRUE(loading->host.cmdOptionsForFileType->isEnabled());
    // This time the dialog is cancelled, so the "7" typed into it must not replace the "2" applied
    // before.
    closeWith(false, QStringLiteral("7"));
    loading->host.cmdOptionsForFileType->click();
    EXPECT_EQ(opened, 2);
    EXPECT_EQ(window->CFO->sExcelSheetNumberMaster.Data(), QStringLiteral("2"));
}

// Another program holding the conversion mutex: the window waits while it
// keeps handling events, takes the mutex once it is free, and gives up
// with a message when the user aborts.
TEST_F(SpreadsheetOptionsTest, MutexWaitKeepsTheWindowResponsiveAndEndsOnAbort)
{
    auto window = newWindow();
    ComponentConverters& converters = window->loading()->converters;
    // lockConversion is a callable member that the window has to have filled in; calling an empty
    // one would throw.
    ASSERT_TRUE(converters.lockConversion);
    // The file behind the named lock, so that an outside process can hold the same lock as the
    // window.
    const QString lockFile = platform::NamedLock::lockFilePath(QStringLiteral("Kestrane_Global_Mutex"));
    auto holdFor = [&](const char* seconds) {
        auto* holder = new QProcess(window.get());
        // The word is printed only once flock has the lock, so the first output proves that it is
        // held. The sleep then decides for how long.
        holder->start(QStringLiteral("flock"),
                      {lockFile, QStringLiteral("-c"), QStringLiteral("echo held; sleep ") + QLatin1String(seconds)});
        EXPECT_TRUE(holder->waitForReadyRead(10000));
        return holder;
    };

    QProcess* holder = holdFor("1");
    int ticks = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
    ticker.start(50);
    QElapsedTimer waited;
    waited.start();
    ASSERT_TRUE(converters.lockConversion());
    // The limit is below the full second because the holder's sleep begins before this timer is
    // started.
    EXPECT_GE(waited.elapsed(), 500);
    // A tick every 50 ms could give about ten in half a second, so five leaves room for a slow
    // machine. A wait that blocked the event loop would give none.
    EXPECT_GE(ticks, 5); // events ran during the wait
    // Released before the second holder starts, which could not get the lock and print its word
    // otherwise.
    converters.unlockConversion();
    holder->waitForFinished();

    // Emptied so that the count of one below covers the aborted wait alone.
    messages.clear();
    holder = holdFor("30");
    window->bAbort = false;
    // Queued before the blocking call. The click can happen only if the wait handles events.
    QTimer::singleShot(300, [&] { window->tbAbort->click(); });
    waited.restart();
    EXPECT_FALSE(converters.lockConversion());
    // Well under the 30 seconds the lock is held, so the return came from the abort and not from
    // the lock becoming free.
    EXPECT_LT(waited.elapsed(), 10000);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().startsWith(QStringLiteral("LoadFileIntoEditor(): Unable to convert spreadsheet.")));
    // Ended here so that the test does not sit out the rest of the 30 seconds.
    holder->kill();
    holder->waitForFinished();
}

} // namespace

#include "tst_spreadsheetoptions.moc"
