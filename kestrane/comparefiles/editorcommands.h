// Commands of the compare-files window around its editors: comparing the
// selected parts of the two documents in a new window (from the View menu
// and the editors' right-click menu, enabled only while both documents hold
// a selection), moving the current line of all editors together through
// the spin control, the caret's row and column for the status bar, and
// which editor is the active one.
#pragma once

#include <QObject>

class QAction;
class QMenu;
class RichEdit;
class SpinScrollBox;
class clsRTBDocument;
class frmCompareFiles;

class EditorCommands : public QObject
{
    Q_OBJECT
public:
    // viewMenu receives "&Compare Selected Text"; the spin control is put
    // into spinRow when one is given.
    EditorCommands(frmCompareFiles* window, QMenu* viewMenu, QWidget* spinRow);
    static EditorCommands* of(const frmCompareFiles* window);

    QAction* mnuCompareSelectedText = nullptr;
    QMenu* mnuPopup = nullptr;
    QAction* mnuPopupCompareSelectedText = nullptr;
    SpinScrollBox* SpinScroll = nullptr;

    // Opens a new compare-files window on the two selections, sharing this
    // window's option record, and compares it; answers the new window (none
    // when the main window made none of this class).
    frmCompareFiles* CompareSelectedText();
    void RefreshMenuItems();
    void ChangeCurrentLine(bool bUp);
    void RefreshStatusBarItems();

    // The editor with a code (1 All In One, 2 and 3 Side By Side original
    // and modified, 4 and 5 the original and modified documents).
    RichEdit* editorOf(qint32 code) const;
    clsRTBDocument* documentOf(qint32 code) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showPopup(RichEdit* editor, const QPoint& position);
    qint32 codeOf(const QObject* editor) const;

    frmCompareFiles* w;
    qint32 m_popupEditor = 0; // the code of the editor the menu opened on
};
