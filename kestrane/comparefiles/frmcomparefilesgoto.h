// frmCompareFilesGoTo: the small dialog that asks which difference to go
// to. One instance serves every compare-files window: it is loaded when a
// window first touches it and unloaded after every use, so each use starts
// with bCancel False.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class frmCompareFilesGoTo : public QDialog
{
    Q_OBJECT
public:
    // The loaded instance, loaded (Form_Load) with owner as its parent when
    // there is none.
    static frmCompareFilesGoTo* Load(QWidget* owner);
    // The loaded instance, or none.
    static frmCompareFilesGoTo* loaded();
    // Unloads the instance; a later Load makes a fresh one.
    static void Unload();

    QLabel* lblGoTo = nullptr;
    QLineEdit* txtGoTo = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    bool bCancel = false;

protected:
    // Esc and the window manager's close act as Cancel.
    void reject() override;

private:
    explicit frmCompareFilesGoTo(QWidget* owner);
    void Form_Load();
    void cmdOK_Click();
    void cmdCancel_Click();
};
