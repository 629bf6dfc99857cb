// The "Go To Difference" dialog of the compare-files window: the caller
// puts the current difference number into txtGoTo, shows the dialog
// modally and reads the number back unless bCancel is set.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

class frmGoTo : public QDialog
{
    Q_OBJECT
public:
    explicit frmGoTo(QWidget* parent = nullptr);

    QLineEdit* txtGoTo = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdCancel = nullptr;
    // Set by Cancel (and Esc); False while the dialog is loaded.
    bool bCancel = false;

protected:
    void reject() override;
};
