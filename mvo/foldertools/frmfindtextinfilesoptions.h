// "Find In Files": the modal dialog in which the user sets up a search of
// the find-text window (text, file types, folder and options), with the
// pattern help list that adds a pattern character to the search text.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QListWidget;
class QListWidgetItem;
class QPushButton;

class frmFindTextInFilesOptions : public QDialog
{
    Q_OBJECT
public:
    explicit frmFindTextInFilesOptions(QWidget* owner = nullptr);

    // False only when the dialog was left by "&Search".
    bool bCancelled = true;

    QComboBox* cbSearchFor = nullptr;
    QPushButton* Command1 = nullptr;
    QListWidget* lbRegular = nullptr;
    QComboBox* cbFileExt = nullptr;
    QComboBox* cbDirectory = nullptr;
    QPushButton* cbSelectFolder = nullptr;
    QPushButton* cbSearch = nullptr;
    QPushButton* cbCancel = nullptr;
    QCheckBox* cbCaseSensitive = nullptr;
    QCheckBox* cbWholeWordOnly = nullptr;
    QCheckBox* cbLookInSubfolders = nullptr;
    QCheckBox* cbBeepWhenDone = nullptr;
    QCheckBox* cbRegularExpression = nullptr;
    QCheckBox* cbDontStreamResults = nullptr;
    QCheckBox* cbSupportOfficeDocs = nullptr;

    // Shows the pattern help list and focuses it.
    void ShowPatternHelp();
    // Entry 1 to 6 of the help list, as a click on it.
    void ChoosePattern(int entry);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build();
};
