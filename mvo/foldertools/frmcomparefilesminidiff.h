// "Compare Text: Mini-Diff": compares two texts word by word, the chosen
// lines of the compare-files window's two files or any text typed into its
// two boxes, through its own engine instance (one word per line), colours
// the differences side by side or merged into one view, and writes line
// reports through the engine. Keeps its settings in section "MiniDiff".
// "Close" and Esc only hide it; its close box unloads it, which saves the
// settings, and the next use loads it afresh.
#pragma once

#include <QDialog>
#include <QPointer>

#include <array>
#include <functional>

namespace matchloom {
class CMatchloomCtrl;
}
class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTextEdit;

// Where the row buttons find the lines: the text of the line numbered n on
// one side (false when no row carries that number) and the highest number.
struct MiniDiffRowsClassic
{
    std::function<bool(long number, QString& text)> master;
    std::function<bool(long number, QString& text)> source;
    long maxNumber = 0;
};

class frmCompareFilesMiniDiff : public QDialog
{
    Q_OBJECT
public:
    explicit frmCompareFilesMiniDiff(QWidget* owner = nullptr);
    ~frmCompareFilesMiniDiff() override;

    // The loaded tool (created and loaded at the first call); null after
    // its close box until the next use.
    static frmCompareFilesMiniDiff* instance(QWidget* owner = nullptr);
    static bool loaded();
    // Opens the tool modally over owner with the row lines of rows; when
    // prefill is set, the two row boxes take masterRow and sourceRow first.
    // Both row boxes' texts are selected.
    static void MiniDiff(QWidget* owner, const MiniDiffRowsClassic& rows, bool prefill, const QString& masterRow,
                         const QString& sourceRow);

    void setRows(const MiniDiffRowsClassic& rows) { m_rows = rows; }

    // --- Controls ----------------------------------------------------------------
    QTabWidget* tabMain = nullptr;
    QTextEdit* rtbMaster = nullptr;
    QTextEdit* rtbSource = nullptr;
    QTextEdit* rtbMasterDiff = nullptr;
    QTextEdit* rtbSourceDiff = nullptr;
    QTextEdit* rtbAIODiff = nullptr;
    QLabel* lblMaster = nullptr;
    QLabel* lblSource = nullptr;
    QLabel* lblDivider = nullptr;
    QCheckBox* cbIgnoreCase = nullptr;
    QCheckBox* cbIgnoreWhitespace = nullptr;
    QCheckBox* cbBeepWhenDone = nullptr;
    QCheckBox* cbIgnoreEmptyLines = nullptr;
    QCheckBox* cbShowReportOnly = nullptr;
    QButtonGroup* rbDefaultReport = nullptr;      // 1 HTML, 2 Text, 3 Comma Delimited
    QButtonGroup* rbDefaultReportStyle = nullptr; // 1 All In One, 2 Side By Side
    QGroupBox* frameReportStyle = nullptr;
    QLineEdit* txtDefaultReportHTM = nullptr;
    QLineEdit* txtReportTitleHTML = nullptr;
    QLineEdit* txtDefaultReportCSV = nullptr;
    QLineEdit* txtDefaultReportTXT = nullptr;
    QLineEdit* txtMasterRows = nullptr;
    QLineEdit* txtSourceRows = nullptr;
    QPushButton* cmdCopyAndPasteMasterRows = nullptr;
    QPushButton* cmdCopyAndPasteSourceRows = nullptr;
    QPushButton* cmdShowDifferences = nullptr;
    QPushButton* cmdReport = nullptr;
    QPushButton* cmdChangeViewFormat = nullptr;
    QPushButton* cmdClose = nullptr;
    std::array<QLabel*, 5> panels{};
    matchloom::CMatchloomCtrl* MLQMiniDiff = nullptr;

    QString msFileMaster;
    QString msFileSource;

    // --- Routines -------------------------------------------------------------------
    void cmdShowDifferences_Click();
    void cmdReport_Click();
    void cmdChangeViewFormat_Click();
    void CopyAndPasteRows(bool master);
    // Mode 1 word level, any other line level.
    void RunComparison(int mode);
    bool CreateReport(const QString& file, int format, int style);
    void UpdateChangesToParagraphsRTFSideBySide();
    void UpdateChangesToParagraphsRTFAllInOne();
    void ReadIniFile();
    void SaveIniFile();
    QString panelText(int panel) const;

    // The help document loaded into the merged box when the tool loads.
    static QString helpDocumentPath();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void reject() override;

private:
    void build();
    QWidget* buildCompareTab();
    QWidget* buildOptionsTab();
    QWidget* buildReportTab();
    QWidget* buildRowsTab();
    void layOutCompareTab();
    void loadHelp();
    void browse(QLineEdit* box);
    int toPixels(double twips) const;

    MiniDiffRowsClassic m_rows;
    QWidget* m_compareTab = nullptr;
    bool m_saved = false;
};

// Word routines of the mini-diff over a box's text with CR LF breaks, as
// FindWordPosition numbers its words.
// The text of words first..last with the separators on both sides.
QString CopyTextFromRichTextBox(QTextEdit* box, long firstWord, long lastWord);
// Inserts text directly after word n (at the very beginning for 0), in
// the colour and font flags given.
void InsertTextIntoRichTextBox(QTextEdit* box, long wordNumber, const QString& text, const QColor& colour, bool bold,
                               bool underline, bool strikeThrough);
// Writes text one word per line: a line feed, blank or code 7 ends a word
// and stays in it; each line gets CR LF. False when the file cannot be
// written.
bool WriteMiniDiffWordsAsLines(const QString& text, const QString& path);
// Writes the whole text and CR LF.
bool WriteTextToFile(const QString& text, const QString& path);
