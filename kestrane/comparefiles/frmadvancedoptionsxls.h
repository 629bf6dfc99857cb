// The spreadsheet options of a compare-files window: per side the sheets,
// rows and columns to compare, the formula, joining and padding choices,
// quick extraction and the workbook passwords, all read from and written to
// the window's option record. The "..." buttons pick sheets from the real
// workbook, through the spreadsheet control's own dialog when the
// spreadsheet application is to be used, otherwise through frmSelectSheet.
#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTabBar;
class frmSelectSheet;
struct CompareFilesHost;

class frmAdvancedOptionsXLS : public QDialog
{
    Q_OBJECT
public:
    // frmMother: the window's host (option record, file boxes, status
    // text); gridmorph: the window's GridmorphCtrl1, may be null.
    frmAdvancedOptionsXLS(const CompareFilesHost& frmMother, QObject* gridmorph, QWidget* parent = nullptr);
    ~frmAdvancedOptionsXLS() override;

    QTabBar* TabStrip1 = nullptr;
    QStackedWidget* frameCO = nullptr;

    QCheckBox* cbExcelQuickTextExtraction = nullptr;
    QCheckBox* cbCompareFormulas = nullptr;
    QCheckBox* cbIncludeValues = nullptr;
    QCheckBox* cbPutSheetName = nullptr;
    QCheckBox* cbAddNewLine = nullptr;
    QLineEdit* txtPadLength = nullptr;

    QLineEdit* txtOriginalExcelSheetNumber = nullptr;
    QPushButton* cmdSelectSheetOriginal = nullptr;
    QCheckBox* cbUseSpecifiedRowsOriginal = nullptr;
    QGroupBox* frameRowNumbersOriginal = nullptr;
    QLineEdit* txtRowNumbersOriginal = nullptr;
    QCheckBox* cbUseSpecifiedColsOriginal = nullptr;
    QGroupBox* frameColNumbersOriginal = nullptr;
    QLineEdit* txtColumnNumbersOriginal = nullptr;

    QLineEdit* txtModifiedExcelSheetNumber = nullptr;
    QPushButton* cmdSelectSheetModified = nullptr;
    QCheckBox* cbUseSpecifiedRowsModified = nullptr;
    QGroupBox* frameRowNumbersModified = nullptr;
    QLineEdit* txtRowNumbersModified = nullptr;
    QCheckBox* cbUseSpecifiedColsModified = nullptr;
    QGroupBox* frameColNumbersModified = nullptr;
    QLineEdit* txtColumnNumbersModified = nullptr;

    QLineEdit* txtOriginalFile_Password = nullptr;
    QLineEdit* txtModifiedFile_Password = nullptr;
    QLineEdit* txtOriginalFile_Password_TW = nullptr;
    QLineEdit* txtModifiedFile_Password_TW = nullptr;

    QPushButton* cmdApply = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The sheet picker's run, replaceable by tests: fills the picker and
    // shows it modally; the default is the modal exec().
    std::function<void(frmSelectSheet& picker)> runPicker;
    // The message box of a failed picker set-up (tests replace it).
    std::function<void(const QString& text)> showPickerError;

    bool changed() const { return bChanged; }

protected:
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void Form_Load();
    void cmdApply_Click();
    void selectSheet(bool original);

    const CompareFilesHost& m_mother;
    QObject* m_gridmorph = nullptr;
    bool bChanged = false;
};

// Connects a compare-files window's spreadsheet handling: the spreadsheet
// route gets the window's control and the conversion mutex, and the
// options page's Excel button (and the file-type options of a workbook or
// CSV original) shows frmAdvancedOptionsXLS. Other dialogs keep the handler
// set before.
class frmCompareFiles;
void attachSpreadsheetOptions(frmCompareFiles& window);
