// The compare-files window's controls for stepping through the differences:
// the five navigation buttons and their menu items under View, Difference
// (first, previous, next, last, go to a chosen one, with the F7 family and
// F4), which of the buttons are enabled, the go-to dialog, the filter
// buttons that lay a summary over the difference view, and the view toggle
// between All In One and Side By Side.
//
// It is attached to a window once and lives as its child; the window keeps
// the current difference and does the selecting (GoToDifference).
#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <functional>

class clsRTBDocument;
class QAction;
class QMenu;
class QMenuBar;
class QToolButton;
class QWidget;
class frmCompareFiles;

// The text the difference list shows for paragraph n of a document: what
// selecting the paragraph (without its line feed) would select, read from
// the document's paragraph index and its text (the editor's Text()) without
// touching the selection.
QString differenceListParagraphText(const clsRTBDocument& document, const QString& text, qint32 n);
// The first paragraph of first..last whose text is not blank, read as
// differenceListParagraphText reads one; empty when all of them are blank.
QString differenceListRangeText(const clsRTBDocument& document, const QString& text, qint32 first, qint32 last);

class NavigationControls : public QObject
{
    Q_OBJECT
public:
    explicit NavigationControls(frmCompareFiles* window);
    // The controls of a window, or none when it has not been attached.
    static NavigationControls* of(const frmCompareFiles* window);
    // The window's menu bar, made on first use; every command set adds its
    // menus to this one bar.
    static QMenuBar* menuBarOf(frmCompareFiles* window);

    QToolButton* tbShowDifferenceFirst = nullptr;
    QToolButton* tbShowDifferencePrevious = nullptr;
    QToolButton* tbShowDifferenceNext = nullptr;
    QToolButton* tbShowDifferenceLast = nullptr;
    QToolButton* tbShowDifferenceUnknown = nullptr;
    QMenu* mnuDifference = nullptr;
    QAction* mnuShowFirstDifference = nullptr;
    QAction* mnuShowPreviousDifference = nullptr;
    QAction* mnuShowNextDifference = nullptr;
    QAction* mnuShowLastDifference = nullptr;
    QAction* mnuShowDifferenceSelected = nullptr;
    QAction* mnuToggleView = nullptr;
    // The row of buttons the controls add to the window's toolbar area.
    QWidget* toolbar() const { return m_toolbar; }
    // The window's View menu, which the editor commands share.
    QMenu* viewMenu() const { return m_viewMenu; }

    // Sets the five buttons' enabled state from the difference count and
    // the current difference.
    void EnableNavigationButtons();

    void tbShowDifferenceFirst_Click();
    void tbShowDifferencePrevious_Click();
    void tbShowDifferenceNext_Click();
    void tbShowDifferenceLast_Click();
    void tbShowDifferenceUnknown_Click();

    void rbShowAll_Click();
    void rbShowAdditions_Click();
    void rbShowDeletions_Click();
    void rbShowChanges_Click();

    // Test seam: answers the go-to dialog in place of a person (fills its
    // box, clicks a button). Without it, a run that may show no dialog
    // (batch, no display) leaves the current difference where it is.
    using GoToAnswer = std::function<void(class frmCompareFilesGoTo& dialog)>;
    static void setGoToAnswer(GoToAnswer answer);

    // Switches between the All In One and the Side By Side view, building
    // the view switched to when it does not match the last comparison.
    void cmdChangeViewFormat_Click();

private:
    enum class Step { First, Previous, Next, Last };
    void step(Step where);
    void createButtons();
    void createMenu();
    QToolButton* makeButton(const char* name, int icon, const QString& tip);

    frmCompareFiles* w;
    QWidget* m_toolbar = nullptr;
    QMenu* m_viewMenu = nullptr;
};
