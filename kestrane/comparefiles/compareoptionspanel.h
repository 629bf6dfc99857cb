// The compare options panel of a compare-files window: every change goes
// at once into the window's option record, notes what the next refresh
// must redo (reload a document, or rebuild its paragraph index) and, where
// the difference view no longer matches, says so in the status bar.
// Nothing is compared again before the user refreshes.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
struct CompareFilesHost;

class CompareOptionsPanel : public QWidget
{
    Q_OBJECT
public:
    enum class FileOptionsDialog { Doc, Html, Pdf, Ppt, Xls };

    explicit CompareOptionsPanel(QWidget* parent = nullptr);

    // Connects the panel to its window: the option record, the flags, the
    // status bar, the file boxes and their buttons.
    void attach(CompareFilesHost* host);

    // Copies the option record into the controls without side effects.
    void RefreshCompareOptionsGUI();
    // The change logic of the two file boxes.
    void cbSelectOriginal_Change();
    void cbSelectModified_Change();
    void cmdOptionsForFileType_Click();

    // Dialogs of other modules; each is shown modally on this window.
    // showAdvancedDialog answers True when the dialog ended with Done.
    std::function<bool()> showAdvancedDialog;
    std::function<void(FileOptionsDialog)> showFileOptionsDialog;
    // The colour dialog, opened at the style's current colour; no value
    // when it was cancelled. The default asks the user (and cancels in a run
    // without a display).
    std::function<std::optional<quint32>(quint32 current)> pickColour;

    QTabWidget* ssTabCompareOptions = nullptr;
    QCheckBox* cbIgnoreCase = nullptr;
    QCheckBox* cbIgnoreWhiteSpace = nullptr;
    QCheckBox* cbRemoveEmptyLines = nullptr;
    QCheckBox* cbIgnoreEmptyLines = nullptr;
    QCheckBox* cbRemoveFormatting = nullptr;
    QCheckBox* cbBeepWhenDone = nullptr;
    QPushButton* cmdCompareOptionsAdvanced = nullptr;
    QRadioButton* rbReloadOnRefresh = nullptr;
    QRadioButton* rbNoReloadOnRefresh = nullptr;
    QPushButton* cmdFileOptionsPDF = nullptr;
    QPushButton* cmdFileOptionsXLS = nullptr;
    QPushButton* cmdFileOptionsHTML = nullptr;
    QPushButton* cmdFileOptionsPPT = nullptr;
    QPushButton* cmdFileOptionsDoc = nullptr;
    QLineEdit* txtRightMargin = nullptr;
    QLineEdit* txtLeftMargin = nullptr;
    QLineEdit* txtBottomMargin = nullptr;
    QLineEdit* txtTopMargin = nullptr;
    QLabel* lblNote = nullptr;

    // View tab: one column of style boxes, colour buttons and sample label
    // per kind of difference.
    struct StyleColumn
    {
        QCheckBox* underline = nullptr;
        QCheckBox* strikeout = nullptr;
        QCheckBox* bold = nullptr;
        QCheckBox* italic = nullptr;
        QPushButton* fontColor = nullptr;
        QPushButton* backgroundColor = nullptr;
        QLabel* sample = nullptr;
    };
    StyleColumn changeOriginal; // lblChangedTextOriginal
    StyleColumn changeModified; // lblChangedTextModified
    StyleColumn deletion;       // lblDeletionText
    StyleColumn addition;       // lblAdditionText
    QCheckBox* cbShowSubParagraphChangesSimilarly = nullptr;
    QCheckBox* cbSelectTextInDiffViewer = nullptr;

    // The sample label colours as the option record keeps them (&HBBGGRR).
    static quint32 labelForeColor(const QLabel* label);
    static quint32 labelBackColor(const QLabel* label);

private:
    enum class Column { ChangeOriginal, ChangeModified, Deletion, Addition };

    QWidget* buildGeneralTab();
    QWidget* buildViewTab();
    QWidget* buildColumn(StyleColumn& column, const QString& title, const QString& sample);
    void connectHandlers();
    void connectColumn(StyleColumn& column, Column which);
    StyleColumn& column(Column which);
    void showColumn(Column which);
    void styleClicked(Column which);
    void colourClicked(Column which, bool background);
    void fileOptionsClicked(FileOptionsDialog which);
    void fileBoxChange(bool original);
    void fileBoxClick(bool original);
    void markStale();

    CompareFilesHost* m_host = nullptr;
};
