// "Compare Directories": the dialog that sets up a folder comparison of the
// compare-directories window (folders, file types, the engine's folder
// options, streaming, the beep) and starts it when it closes unless it was
// cancelled. It keeps nothing of its own: it is filled from the window and
// its engine, and applied to them.
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QPushButton;
class frmCompareDirClassic;

class frmCompareDirOptions : public QDialog
{
    Q_OBJECT
public:
    explicit frmCompareDirOptions(frmCompareDirClassic& window, QWidget* owner = nullptr);

    // Cancel and Esc set it, "Compare Directories" and a refresh clear it;
    // the close box leaves it. It lives as long as the program.
    static bool bCancelled;

    QComboBox* cbMasterDirectory = nullptr;
    QPushButton* cmdSelectFolderMaster = nullptr;
    QComboBox* cbSourceDirectory = nullptr;
    QPushButton* cmdSelectFolderSource = nullptr;
    QComboBox* cbFileExt = nullptr;
    QCheckBox* cbShowOnlyInMaster = nullptr;
    QCheckBox* cbShowOnlyInSource = nullptr;
    QCheckBox* cbCompareFileContents = nullptr;
    QGroupBox* frameFileContent = nullptr;
    QCheckBox* cbShowSameInBothPlaces = nullptr;
    QCheckBox* cbShowDifferentInBothPlaces = nullptr;
    QCheckBox* cbLookInSubfolders = nullptr;
    QCheckBox* cbDontStreamResults = nullptr;
    QCheckBox* cbBeepWhenDone = nullptr;
    QPushButton* cmdCompareDirectories = nullptr;
    QPushButton* cbCancel = nullptr;

    // Fills the boxes from the window and its engine (done on creation).
    void Form_Load();
    // Applies the boxes and starts the comparison unless cancelled.
    void Form_Unload();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void pickFolder(QComboBox* box);

    frmCompareDirClassic& m_window;
};
