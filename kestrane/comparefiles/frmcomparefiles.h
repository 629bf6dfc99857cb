// frmCompareFiles: the compare-files document window. It holds the two
// documents, the two difference views and the summary boxes, runs the
// comparison through two engine instances (one for paragraphs, one for the
// words of each changed range) and builds the All In One view.
//
// The implementation is split by concern: window life here and in
// frmcomparefiles.cpp, the comparison driver in comparisondriver.cpp, the
// All In One builder in allinoneview.cpp and stepping to a difference in
// differencenavigation.cpp.
//
// Everything runs on the UI thread. A comparison lets events run between
// its steps so that Esc, the abort button or a status-bar click can stop
// it; while it runs, a second refresh is refused and a close request only
// aborts it: the window closes when the comparison has returned.
#pragma once

#include "kestrane/comparefiles/clsrtbdocument.h"
#include "kestrane/documents/documentcomparison.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CompareFilesLoading;

// A component of the window, created when it is first used (the first
// conversion of its kind, its options dialog) rather than when the window
// opens: a window that converts nothing loads none. It reads as the
// component, null when that cannot be created; it is created at most once.
class WindowComponent
{
public:
    using Create = std::function<QObject*()>;
    using Created = std::function<void(QObject*)>;

    void setCreate(Create create) { m_create = std::move(create); }
    // Called with the component once it is created.
    void whenCreated(Created created) { m_created.push_back(std::move(created)); }

    QObject* get() const;
    operator QObject*() const { return get(); }
    friend bool operator==(const WindowComponent& c, std::nullptr_t) { return c.get() == nullptr; }
    friend bool operator!=(const WindowComponent& c, std::nullptr_t) { return c.get() != nullptr; }

    // Whether its creation was attempted, and the component if it was
    // created; neither creates it.
    bool attempted() const { return m_attempted; }
    QObject* existing() const { return m_object; }
    // Ends the component (last is given it first, when it exists); it is
    // not created afterwards.
    void finish(const Created& last);

private:
    Create m_create;
    std::vector<Created> m_created;
    mutable QObject* m_object = nullptr;
    mutable bool m_attempted = false;
    bool m_finished = false;
};
class QComboBox;
class QTabWidget;
class QTimer;
class frmPleaseWait;
class QLabel;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QStackedWidget;
class RichEdit;
class clsCompareFileOptions;

namespace matchloom {
class CMatchloomCtrl;
}
namespace platform {
class NamedLock;
}

class frmCompareFiles : public QWidget
{
    Q_OBJECT
    // Read by the main window's registry of document windows.
    Q_PROPERTY(QString sDescription MEMBER sDescription)

public:
    // Construction and load: creates the controls, the components, the
    // engine instances, the line files and the mutex handle.
    explicit frmCompareFiles(QWidget* parent = nullptr);
    // Unload and destruction: line files deleted, components released.
    ~frmCompareFiles() override;

    // Stores the description ("<n>_CompareFile", also the settings section)
    // and reads the window's settings, which creates the option record.
    Q_INVOKABLE void Setup(const QString& sDescriptionIn, bool bLoadFormState);

    // --- Members other windows and the batch run read ----------------------
    QString sDescription;
    bool bSetup = false;
    // Shared with the window a Compare Selected Text opens.
    std::shared_ptr<clsCompareFileOptions> CFO;
    clsRTBDocument crtbOriginal;
    clsRTBDocument crtbModified;
    WindowComponent Textmorph1;
    WindowComponent GridmorphCtrl1;
    WindowComponent SlidemorphX1; // the presentation control
    WindowComponent drakeObj;     // the PDF-to-RTF converter
    bool bUpdateGUIAfterComparison = true;

    qint32 NumParagraphChanges = 0;
    qint32 NumParagraphAdditions = 0;
    qint32 NumParagraphDeletions = 0;
    qint32 NumSubParagraphChanges = 0;
    qint32 NumSubParagraphAdditions = 0;
    qint32 NumSubParagraphDeletions = 0;

    // --- Controls -------------------------------------------------------------
    RichEdit* rtbOriginal = nullptr;
    RichEdit* rtbModified = nullptr;
    RichEdit* rtbOriginalDiffFinal = nullptr;
    RichEdit* rtbModifiedDiffFinal = nullptr;
    RichEdit* rtbAIODiff = nullptr;
    RichEdit* rtbOriginalDiff = nullptr;
    RichEdit* rtbModifiedDiff = nullptr;
    RichEdit* rtbScratch = nullptr;
    RichEdit* rtbDeletions = nullptr;
    RichEdit* rtbAdditions = nullptr;
    RichEdit* rtbChanges = nullptr;
    matchloom::CMatchloomCtrl* MLQMacroDiff = nullptr;
    matchloom::CMatchloomCtrl* MLQMiniDiff = nullptr;
    QStatusBar* sbStatus = nullptr;
    QComboBox* cbSelectOriginal = nullptr;
    QComboBox* cbSelectModified = nullptr;
    QComboBox* cmboChangeListing = nullptr;
    QPushButton* tbRefresh = nullptr;
    QPushButton* cmdChangeViewFormat = nullptr;
    QPushButton* tbAbort = nullptr;
    QPushButton* cmdClickHereToContinue = nullptr;
    QWidget* frameFilterButtons = nullptr;
    QRadioButton* rbShowAll = nullptr;
    QRadioButton* rbShowAdditions = nullptr;
    QRadioButton* rbShowDeletions = nullptr;
    QRadioButton* rbShowChanges = nullptr;

    // Status-bar panels are numbered 1 to 5.
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);

    // --- Window state -------------------------------------------------------------
    QString sLineFileOriginal;
    QString sLineFileModified;
    bool bAbort = false;
    qint32 lCompareTime = 0;
    bool bSynchronizing = false;
    bool bReindexOriginal = true;
    bool bReindexModified = true;
    bool bReloadOriginal = true;
    bool bReloadModified = true;
    bool bViewFreshSBS = false;
    bool bViewFreshAIO = false;
    bool bUpdatingChangeList = false;
    qint32 lActiveEditor = 4;
    qint32 lCurrentDifference = -1;
    double dRatioLeftEditor = 0.5;
    // The All In One index matches the view. It stays false when the user
    // declined the index upkeep of a very long document: stepping to a
    // difference then leaves the view's selection alone rather than select
    // text the stale index points at.
    bool bAIOIndexCurrent = false;

    // --- Comparison driver -----------------------------------------------------------
    void RefreshDisplay(bool bReloadFiles, bool bRefreshDiffIndex);
    qint32 RefreshDisplayCommandLine(qint32 lViewFormat);
    void CompareDocuments(bool bRefreshDiffIndex);
    // Answers whether the engine ran the pass; after a refused or failed
    // pass the window reads no differences from that engine.
    bool RunParagraphCompare();
    // True while the engine holds the result of a pass over the documents
    // as they stand, with the options as they stand: no edit and no option
    // change since that pass, so running it again would give the same.
    bool ParagraphPassCurrent() const;
    // Sets the word engine's options for a word pass and answers them.
    documents::ComparisonOptions wordPassOptions();
    void UpdateCaption();
    // After a refresh whose loading failed: no result of an earlier pair
    // stays on show (views, list, counts, title), the filter row is back and
    // the status bar says the refresh failed.
    void ShowLoadFailure();
    // Also called by name by the please-wait notice (its Esc).
    Q_INVOKABLE void Abort();
    bool isComparing() const { return m_comparing; }
    // Differences of the last paragraph pass; 0 after a failed pass.
    qint32 paragraphResultsCount() const;
    // A comparison whose views nobody will see (a run that ends when its
    // work is done and writes no document report) only counts the
    // differences: the views stay empty and not fresh.
    // Such a run takes each document's text straight from its converted
    // copy, not through the editor, which stays empty.
    void setViewsUnseen(bool unseen);
    // A side's text as the paragraph pass compares it (each paragraph a
    // line ending in CR LF) when the run took it unseen; null otherwise.
    QByteArray unseenLines(bool original) const;

    // --- All In One view ---------------------------------------------------------------
    void UpdateChangesToRTFFileAIO();

    // --- Loading, settings and the options page ---------------------------------
    bool LoadOriginalFile(const QString& sFile, bool bForceLoad);
    bool LoadModifiedFile(const QString& sFile, bool bForceLoad);
    CompareFilesLoading* loading() const { return m_loading; }
    // The compare page (documents and views) and the options page.
    QTabWidget* tabPages = nullptr;

    // --- Difference list and navigation -----------------------------------------------
    void UpdateNavigationalDropDownListBox();
    void GoToDifference(bool bUpdateListBox);
    void SelectDifferenceAllInOne();
    void SelectDifferenceSideBySide();
    void UpdateStatusBar();
    bool allInOneShown() const;
    // Scrolls the document editors and the view on show so that the current
    // difference starts near the top third of each. GoToDifference calls it;
    // a resize of an editor, a divider drag or a word-wrap change calls it
    // once the layout has settled (placeCurrentDifferenceLater).
    void ShowCurrentDifferenceInView();
    void placeCurrentDifferenceLater();

    // --- Conversion mutex ---------------------------------------------------------------
    // A conversion of this window holds the named mutex between these two
    // calls. False when the wait timed out; with no handle nothing waits.
    bool beginConversion(int timeoutMs = -1);
    void endConversion();
    bool hasConversionMutex() const { return bool(hConversionMutex); }

    // --- Test seams --------------------------------------------------------------------
    // The paragraph count above which the user is asked before the index
    // upkeep of the All In One view.
    qint32 lLongDocumentParagraphs = 50000;
    // The beep at the end of a comparison.
    static void setBeeper(std::function<void()> beeper);
    // Called once per difference of the view builder, before its abort test.
    std::function<void(qint32 index)> onBuildStep;

Q_SIGNALS:
    void comparisonFinished();

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void Form_Load();
    void Form_Unload();
    void QueryUnload();
    void loadQuickStartDocument();
    void releaseConversionMutex();
    void insertSummaryLine(RichEdit* summary, const QString& line);
    void clearAbortedResult();
    void finishPendingClose();
    void compareDocuments(bool bRefreshDiffIndex);
    void createLoading();

    void showPleaseWait();
    void hidePleaseWait();

    std::array<QLabel*, 5> m_panels{};
    frmPleaseWait* m_pleaseWait = nullptr;
    QStackedWidget* m_viewStack = nullptr;
    std::unique_ptr<platform::NamedLock> hConversionMutex;
    int m_conversionDepth = 0;
    bool m_comparing = false;
    bool m_pendingClose = false;
    bool m_closed = false;
    bool m_paragraphPassOk = false;
    // Counts the edits of the two documents; a pass notes the count and
    // the settings it ran with.
    quint64 m_textGeneration = 0;
    quint64 m_passGeneration = 0;
    QStringList m_passSettings;
    QStringList paragraphPassSettings() const;
    bool m_viewsUnseen = false;
    // The texts taken unseen (index 0 the original); two sides with the
    // same lines share one text. A side whose lines are its file's bytes
    // and CR LF notes the file's size (otherwise -1) and whether soft
    // hyphens were replaced: a file of the same bytes read the same way
    // needs no conversion.
    QByteArray m_unseenLines[2];
    bool m_unseenTaken[2] = {false, false};
    qsizetype m_unseenFileSize[2] = {-1, -1};
    bool m_unseenSoftHyphens[2] = {false, false};
    bool takeUnseenText(bool original, const QString& path);
    QString m_lastEngineError;
    CompareFilesLoading* m_loading = nullptr;
    QWidget* m_comparePage = nullptr;
    QTimer* m_placeTimer = nullptr;

public:
    // The wrappers of the other boxes, each bound to the box of its name.
    clsRTBDocument crtbOriginalDiff;
    clsRTBDocument crtbModifiedDiff;
    clsRTBDocument crtbOriginalDiffFinal;
    clsRTBDocument crtbModifiedDiffFinal;
    clsRTBDocument crtbAIODiff;
    clsRTBDocument crtbScratch;
};

// Creates a window ready for the main window's create routine: constructed,
// set up with its description, not yet shown.
frmCompareFiles* CreateCompareFilesWindow(const QString& sDescription, bool bLoadFormState, QWidget* parent = nullptr);
// Makes the main window create this class for its compare-files windows.
void RegisterCompareFilesWindow();
