// "Compare Files: Adjust Alignment": the row numbers of a master and a
// source line to pair, or two blocks of rows of one side to exchange. Each
// "Apply" hands one record to the compare-files window at once; "&Undo
// Last" reverts the newest. The dialog is made on first use and afterwards
// only hidden, so its boxes keep what was typed.
#pragma once

#include <QDialog>

class frmCompareFilesClassic;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

class frmCompareFilesAdjustAlignment : public QDialog
{
    Q_OBJECT
public:
    explicit frmCompareFilesAdjustAlignment(frmCompareFilesClassic& window);

    // Set by every press of either "Apply" (also one that is refused);
    // cleared only when the dialog is made.
    bool bDirty = false;

    QTabWidget* tabMain = nullptr;
    QLineEdit* txtMasterRow = nullptr;
    QLineEdit* txtSourceRow = nullptr;
    QPushButton* cmdApplyAlignment = nullptr;
    QRadioButton* rbFileMaster = nullptr; // rbFile(0) "Swap Master Row(s)"
    QRadioButton* rbFileSource = nullptr; // rbFile(1) "Swap Source Row(s)"
    QLineEdit* txtSwap1 = nullptr;
    QLineEdit* txtSwap2 = nullptr;
    QLineEdit* txtNumberOfRows = nullptr;
    QPushButton* cmdApplySwap = nullptr;
    QPushButton* cmdOk = nullptr;
    QPushButton* cmdUndo = nullptr;

    void cmdApplyAlignment_Click();
    void cmdApplySwap_Click();
    void cmdUndo_Click();
    // "&Undo Last" shown exactly while the window holds adjustments.
    void showUndo();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    // Refused input: the message, then the box focused with its text
    // selected.
    void refuse(const QString& text, QLineEdit* box);

    frmCompareFilesClassic& m_window;
};

// A box's text as a whole number (blanks around it allowed, a fraction
// rounded half to even); false when it holds none.
bool WholeNumberClassic(const QString& text, long& number);
