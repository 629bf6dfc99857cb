// The two dialogs that set up a comparison of the compare-files window:
// "Compare Files: Options" (the two files with their recently used lists,
// the general options, the first spreadsheet options and the HTML option)
// and "Compare Files: Excel Options" (rows and columns of each workbook).
// Both load from the window and its engine each time they are made and
// apply everything when they close, unless they were cancelled; nothing is
// applied while they are open.
#pragma once

#include <QDialog>

class frmCompareFilesClassic;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;

class frmCompareFilesOptions : public QDialog
{
    Q_OBJECT
public:
    explicit frmCompareFilesOptions(frmCompareFilesClassic& window, QWidget* owner = nullptr);

    // True when left by "Cancel" or Esc, false by "&Compare Files".
    bool bCancelled = false;

    QComboBox* cbMasterFile = nullptr;
    QPushButton* cmdSelectFolderMaster = nullptr;
    QComboBox* cbSourceFile = nullptr;
    QPushButton* cmdSelectFolderSource = nullptr;
    QGroupBox* frameGeneral = nullptr;
    QCheckBox* cbIgnoreCase = nullptr;
    QCheckBox* cbIgnoreWhiteSpace = nullptr;
    QCheckBox* cbRemoveEmptyLines = nullptr;
    QCheckBox* cbQuickCompare = nullptr;
    QCheckBox* cbBeepWhenDone = nullptr;
    QCheckBox* cbShowReportOnly = nullptr;
    QCheckBox* cbIgnoreEmptyLines = nullptr; // never shown
    QGroupBox* frmExcelOptions = nullptr;
    QCheckBox* cbCompareFormulas = nullptr;
    QLineEdit* txtMasterExcelSheetNumber = nullptr;
    QLineEdit* txtSourceExcelSheetNumber = nullptr;
    QPushButton* cmdExcelOptions = nullptr;
    QGroupBox* frameHTML = nullptr;
    QCheckBox* cbHTMLCompareSource = nullptr;
    QPushButton* cmdCompareFiles = nullptr;
    QPushButton* cmdCancel = nullptr;
    QPushButton* cmdReportOptions = nullptr;

    void done(int result) override;
    void reject() override;

private:
    void build();
    void Form_Load();
    void Form_Unload();
    // The spreadsheet frame while either path holds ".xls", the HTML frame
    // while either holds ".htm" (any case, anywhere in the text).
    void showFrames();
    void selectFile(QComboBox* box);

    frmCompareFilesClassic& m_window;
};

class frmCompareFilesOptionsExcel : public QDialog
{
    Q_OBJECT
public:
    explicit frmCompareFilesOptionsExcel(frmCompareFilesClassic& window, QWidget* owner = nullptr);

    // True when left by "&Cancel", Esc or the title-bar close box.
    bool bCancelled = false;

    QCheckBox* cbUseSpecifiedRowsMaster = nullptr;
    QGroupBox* frameRowsMaster = nullptr;
    QLineEdit* txtRowNumbersMaster = nullptr;
    QCheckBox* cbUseSpecifiedColsMaster = nullptr;
    QGroupBox* frameColsMaster = nullptr;
    QLineEdit* txtColumnNumbersMaster = nullptr;
    QCheckBox* cbUseSpecifiedRowsSource = nullptr;
    QGroupBox* frameRowsSource = nullptr;
    QLineEdit* txtRowNumbersSource = nullptr;
    QCheckBox* cbUseSpecifiedColsSource = nullptr;
    QGroupBox* frameColsSource = nullptr;
    QLineEdit* txtColumnNumbersSource = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;

    void done(int result) override;
    void reject() override;

private:
    QGroupBox* fileFrame(const QString& caption, const QString& side, QCheckBox*& rows, QGroupBox*& rowsFrame,
                         QLineEdit*& rowList, QCheckBox*& cols, QGroupBox*& colsFrame, QLineEdit*& colList);

    frmCompareFilesClassic& m_window;
};
