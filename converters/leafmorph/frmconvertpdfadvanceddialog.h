// frmConvertPDFAdvancedDialog: every setting of the Leafmorph control that
// opened it but the file names (target type, page range, passwords, the
// page-break text and the 22 layout values), and the choice, loading and
// saving of the control's user settings file. Fields reach the control
// only through Apply/Save (or choosing a listed settings file); Reload,
// browsing and Restore Defaults change the control at once; closing copies
// nothing.
#pragma once

#include "converters/leafmorph/leafmorph.h"

#include <QDialog>
#include <QStringList>

#include <array>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;

namespace leafmorph {

class frmConvertPDFAdvancedDialog : public QDialog
{
    Q_OBJECT
public:
    explicit frmConvertPDFAdvancedDialog(Leafmorph* control, QWidget* parent = nullptr);
    ~frmConvertPDFAdvancedDialog() override;

    Leafmorph* leafmorph = nullptr;
    QStringList mruStateFileUser;

    QTabWidget* SSTab1 = nullptr;
    QRadioButton* rbTextOutput = nullptr;
    QRadioButton* rbHTMLOutput = nullptr;
    QCheckBox* cbSpecifyPageRange = nullptr;
    QWidget* framePageRange = nullptr;
    QLineEdit* txtPageFrom = nullptr;
    QLineEdit* txtPageTo = nullptr;
    QLineEdit* txtUserPW = nullptr;
    QLineEdit* txtOwnerPW = nullptr;
    QLineEdit* txtEndOfPageString = nullptr;
    // The 22 value boxes, each named after the property it edits.
    std::array<QLineEdit*, LayoutValueCount> txtLayout{};
    QComboBox* cbStateFileUser = nullptr;
    QToolButton* cmdSelectSettingsFile = nullptr;
    QPushButton* cmdLoadSettings = nullptr;
    QPushButton* cmdApply = nullptr;
    QPushButton* cmdRestoreDefaultTextSettings = nullptr;
    QPushButton* cmdDone = nullptr;

    void UpdateDialogFromControl();
    // False (the control untouched) when a value box holds no number; the
    // user has been told which.
    bool ApplyDialogToControl();
    // False when the file was found but could not be read (the user has
    // been told why); a missing file is told and answers true.
    bool ReloadSettingsFile();
    void UpdateMRUs();
    void EnableApplyIfEdited();
    void cmdApply_Click();

private:
    // The listed settings files, newest first and selected.
    void fillStateFileList();
    void selectSettingsFile();
    void restoreDefaults();
    // The control's LoadSettingsUser; a file that stops the reading with an
    // error (a value that is no number) is told here and answers false.
    bool loadSettingsUser();

    bool mbFillingGUI = false;
    QString m_defaultSettingsFile;
    // The settings files the list took since it was read, oldest first.
    QStringList m_addedStateFiles;
};

} // namespace leafmorph
