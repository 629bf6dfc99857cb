// The compare-files window's commands: the File, Edit, Window and Help
// menus and the View items that are not navigation, their toolbar buttons
// and keys, and the right-click menu's load, save and print items; the
// handlers that do more than forward a call (swapping the documents, word
// wrap, the scroll locks, the editors' font, saving and printing the
// active editor, the editing commands); and the bookkeeping of the editors'
// focus (the find dialog's owner) and of typing in the documents.
//
// It is attached to a window once and lives as its child. The editors'
// scroll synchronisation is made here too, over the window's re-entry flag.
#pragma once

#include <QFont>
#include <QObject>

#include <functional>
#include <optional>

class CompareFilesLayout;
class QAction;
class QMenu;
class QPrinter;
class QToolButton;
class RichEdit;
class ScrollSynchronizer;
class clsRTBDocument;
class frmCompareFiles;

class CompareFilesCommands : public QObject
{
    Q_OBJECT
public:
    explicit CompareFilesCommands(frmCompareFiles* window);
    ~CompareFilesCommands() override;
    static CompareFilesCommands* of(const frmCompareFiles* window);

    // Menus and items (design names).
    QMenu* mnuFile = nullptr;
    QMenu* mnuEdit = nullptr;
    QMenu* mnuWindow = nullptr;
    QMenu* mnuHelp = nullptr;
    // The main window's list of open document windows, filled as it opens.
    QMenu* mnuOpenWindows = nullptr;
    QAction* mnuSaveActiveEditorAs = nullptr;
    QAction* mnuPrintActiveEditor = nullptr;
    QAction* mnuFindAndReplace = nullptr;
    QAction* mnuUndo = nullptr;
    QAction* mnuCut = nullptr;
    QAction* mnuCopy = nullptr;
    QAction* mnuPaste = nullptr;
    QAction* mnuSelectAll = nullptr;
    QAction* mnuSwap = nullptr;
    QAction* mnuReport = nullptr;
    QAction* mnuWordWrap = nullptr;
    QAction* mnuScrollLockVertical = nullptr;
    QAction* mnuScrollLockHorizontal = nullptr;
    QAction* mnuHideShowOriginalAndModified = nullptr;
    QAction* mnuFontOfEditors = nullptr;
    QAction* mnuBrevantHomePage = nullptr;
    QAction* mnuPopupLoadFileIntoActiveEditor = nullptr;
    QAction* mnuPopupSaveFileAs = nullptr;
    QAction* mnuPopupPrintActiveEditor = nullptr;
    QToolButton* tbFindAndReplace = nullptr;
    QToolButton* tbSwap = nullptr;
    QToolButton* cmdViewReport = nullptr;

    ScrollSynchronizer* synchronizer() const { return m_synchronizer; }
    // The computed layout of the window's documents page; none when the
    // page is laid out otherwise.
    CompareFilesLayout* pageLayout() const { return m_layout; }

    void SwapDocuments();
    void SetWordWrap(bool bSetWordWrap);
    bool wordWrap() const;
    // Shows lSynchType as the two check marks.
    void SetSynchType();
    qint16 lSynchType() const;
    void setSynchType(qint16 value);
    void mnuScrollLockVertical_Click();
    void mnuScrollLockHorizontal_Click();
    void mnuFontOfEditors_Click();
    void SaveActiveEditorAs();
    void PrintActiveEditor();
    void mnuFindAndReplace_Click();
    // Opens the maker's home page in a new browser window, or through the
    // desktop when no browser could be started.
    void mnuBrevantHomePage_Click();
    // The address: "MakerHomePage" in the section "Main" of the settings
    // file, defaultMakerHomePage() when not set.
    static QString makerHomePageAddress();
    static QString defaultMakerHomePage();
    // F3 in the window.
    void repeatFind();
    // F8; works through the window's layout routine when it has one.
    void mnuHideShowOriginalAndModified_Click();

    // The active editor and its wrapper (codes 1 to 5).
    RichEdit* activeEditor() const;
    clsRTBDocument* activeDocument() const;
    // The label of an editor in the save dialog's title.
    static QString editorLabel(qint32 code);

    // Test seams for the font and print dialogs. The font answer gets the
    // present font and answers the chosen one, none for Cancel. The print
    // answer sets up the printer as the dialog would and answers whether
    // the user confirmed and the name of the system printer picked (none
    // for a file); selection tells whether "Selection" was offered.
    struct PrintChoice
    {
        bool confirmed = false;
        QString printerName;
    };
    using FontAnswer = std::function<std::optional<QFont>(const QFont& initial)>;
    using PrintAnswer = std::function<PrintChoice(QPrinter& printer, bool selection)>;
    static void setFontAnswer(FontAnswer answer);
    static void setPrintAnswer(PrintAnswer answer);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createMenus();
    void createButtons();
    void createPopupItems();
    void createLayout();
    void placeFileRows();
    void placeToolbar();
    QAction* addCommand(QMenu* menu, const char* name, const QString& caption, const QKeySequence& key,
                        std::function<void()> handler);
    void editCommand(void (clsRTBDocument::*command)());
    void loadIntoEditor(qint32 code);
    void refillFileBox(qint32 code);
    void documentChanged(bool original);
    double marginTwips(int which);

    frmCompareFiles* w;
    ScrollSynchronizer* m_synchronizer = nullptr;
    CompareFilesLayout* m_layout = nullptr;
};

// Gives a compare-files window its commands. Called once, when it is made.
void attachCommands(frmCompareFiles& window);
