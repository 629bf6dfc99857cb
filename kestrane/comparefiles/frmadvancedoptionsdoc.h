// frmAdvancedOptionsDoc: the passwords with which the word-processor
// documents of a compare-files window, and their templates, are opened.
// The boxes mask what they hold; the values go only into the window's
// option record (which stores them protected) and are never shown or
// logged in clear. Apply writes and closes; Cancel and Esc close.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class frmCompareFiles;

class frmAdvancedOptionsDoc : public QDialog
{
    Q_OBJECT
public:
    // frmMother: the window whose option record the dialog edits.
    explicit frmAdvancedOptionsDoc(frmCompareFiles* frmMother);

    frmCompareFiles* frmMother = nullptr;

    QTabWidget* TabStrip1 = nullptr;
    QWidget* frameCO = nullptr; // the "Passwords" page
    QLineEdit* txtDOCPassword_TO_Original = nullptr;
    QLineEdit* txtDOCPasswordTemplate_TO_Original = nullptr;
    QLineEdit* txtDOCPassword_TO_Modified = nullptr;
    QLineEdit* txtDOCPasswordTemplate_TO_Modified = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdCancel = nullptr;

    // A box was edited since the dialog was filled.
    bool changed() const { return bChanged; }

private:
    void Form_Load();
    void cmdApply_Click();

    bool bChanged = false;
};

// Makes a password box: characters masked with "*", the text never
// translated.
QLineEdit* makePasswordBox(const char* name, QWidget* parent);
