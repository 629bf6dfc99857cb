// frmCompareFilesFindReplace: the modeless "Find and/or Replace" dialog,
// one for all compare-files windows of the process. It searches the editor
// that last received the focus in any compare-files window (its owner) and
// replaces found text there; F3 repeats the last search without it.
//
// The search state lives for the whole process: unloading the dialog (Done,
// Esc, a compare-files window closing) keeps it, so the next F3 in another
// window repeats the same search there.
#pragma once

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RichEdit;

class frmCompareFilesFindReplace : public QDialog
{
    Q_OBJECT
public:
    // The loaded dialog, loaded on first use; and whether one is loaded.
    static frmCompareFilesFindReplace* instance();
    static frmCompareFilesFindReplace* loaded();
    static void unload();

    // The editor searched; an editor that no longer exists is no owner.
    static void setOwnerTxtBox(RichEdit* editor);
    static RichEdit* OwnerTxtBox();

    // F3: repeats the last search when there is something to search for,
    // otherwise shows the dialog.
    static void NoShow();

    // The dialog's controls and their events.
    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* Text2 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* cmdDone = nullptr;
    QCheckBox* Check1 = nullptr;
    QCheckBox* Check2 = nullptr;

    static void Command1_Click(); // Find Next
    static void Command2_Click(); // Find And Replace
    void Check1_Click();
    void Check2_Click();
    // Copies the search state into the controls and takes a fresh copy of
    // the owner's text (also when the dialog is not loaded).
    static void LoadSearchState();

    // The search state, readable for tests.
    struct SearchState
    {
        QString sFindText;
        QString sReplaceText;
        QString sSearchedText;
        int lSearchPos = 0;
        int iWholeWordOnly = 0;
        int iMatchCase = 0;
    };
    static const SearchState& state();
    // Forgets the search (a new process has none).
    static void resetState();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void reject() override;

private:
    frmCompareFilesFindReplace();
    static void refreshSearchedText();
    static bool selectionMatches(const RichEdit* owner);
    // Find Next; sayWhenNone: "Nothing found" when there is no match.
    static void findNext(bool sayWhenNone);
};
