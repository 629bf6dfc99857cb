// frmCompareFilesAdvanced: the less common compare options (ignore
// patterns, file loading, the load delay and the engine's hidden tuning).
// The dialog knows nothing of a window: the "Advanced.." button's handler
// fills it from the option record, shows it and copies it back. One
// instance serves the process; it is hidden by its own buttons, unloaded
// after a Done and kept (hidden) after a Cancel.
#pragma once

#include <QDialog>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class clsCompareFileOptions;

class frmCompareFilesAdvanced : public QDialog
{
    Q_OBJECT
public:
    // The loaded instance; loaded with owner as its parent when there is
    // none, else moved to owner.
    static frmCompareFilesAdvanced* Load(QWidget* owner);
    static frmCompareFilesAdvanced* loaded();
    static void Unload();

    // True when Cancel or Esc closed the dialog, false after Done.
    bool bCancelled = false;

    QLineEdit* txtIgnoreRegularExpression = nullptr;
    QCheckBox* cbIgnoreRegExOnBothPasses = nullptr;
    QCheckBox* cbOptimizeFileLoading = nullptr;
    QCheckBox* cbModifyDocuments = nullptr;
    QLineEdit* txtLoadDelay = nullptr;
    // The group the user never sees; its values pass through.
    QGroupBox* frameHidden = nullptr;
    QCheckBox* cbFindSmallerSetOfChanges = nullptr;
    QCheckBox* cbCompareFaster = nullptr;
    QCheckBox* cbUseLineBracket = nullptr;
    QLineEdit* txtHorizon = nullptr;
    QPushButton* cmdDone = nullptr;
    QPushButton* cmdCancel = nullptr;

    // The "Advanced.." handler: fills the dialog from CFO, shows it
    // modally and writes it back as far as the way it closed allows. True
    // after Done (the caller then marks both documents for reloading).
    static bool cmdCompareOptionsAdvanced_Click(clsCompareFileOptions& CFO, QWidget* owner);

    // A number box's text as a whole number: a number in the user's (or
    // the C) notation, rounded half to even and held to the 32-bit range;
    // none for a text that is not a number.
    static bool wholeNumber(const QString& text, qint32* value);

protected:
    // Esc and the window manager's close act as Cancel.
    void reject() override;

private:
    explicit frmCompareFilesAdvanced(QWidget* owner);
    void cmdDone_Click();
    void cmdCancel_Click();
};
