/*
 * Compares two texts word by word with an engine that compares files line by line. The words go
 * one to a line into two work files, so the line ranges the engine returns can be used as word
 * numbers when the result boxes are coloured. Order matters: the inputs are copied to the result
 * boxes, the comparison reads those copies, and the painting then works through the changes from
 * last to first. Reports go through the same work files but compare the texts as they stand, not
 * split into words. One shared dialog serves its callers: hiding it keeps its texts, while the
 * close box writes the settings and discards it.
 */
#include "mvo/foldertools/frmcomparefilesminidiff.h"

#include "matchloom/control/cmatchloomctrl.h"
#include "mvo/common/globals.h"
#include "mvo/common/modutility.h"
#include "mvo/foldertools/foldertoolscommon.h"
#include "mvo/foldertools/rowlist.h"
#include "mvo/widgets/modutilityform.h"
#include "mvo/widgets/wordroutines.h"
#include "platform/core/folders.h"
#include "platform/core/ini.h"
#include "platform/core/launcher.h"
#include "platform/core/safesave.h"
#include "platform/core/twips.h"
#include "platform/core/workerclock.h"
#include "platform/rtf/rtfreader.h"
#include "platform/ui/busycursor.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

using matchloom::CMatchloomCtrl;

namespace {

const QString kSection = QStringLiteral("MiniDiff");
// The built-in help text in loadHelp names these three colours, so a change here has to be made
// there as well.
const QColor kAddition(0, 255, 0);
const QColor kDeletion(0, 0, 255);
const QColor kChange(255, 0, 0);
const QColor kLabelBack(255, 255, 192);
// These captions also hold the view state. The button names the view it would switch to, so "Side
// By Side" on the button means that All In One is on show.
const QString kSideBySide = QStringLiteral("Side By Side");
const QString kAllInOne = QStringLiteral("All In One");

// Being a QPointer, it becomes null by itself when the owner window deletes the dialog, so
// instance() does not hand out a dead one.
QPointer<frmCompareFilesMiniDiff> g_tool;

// The settings path is the global gsIniFileClassic, read at the time of the call. The constructor
// therefore fills it before ReadIniFile runs.
QString readText(const QString& key, const QString& def)
{
    return TrimAtNull(platform::ini::readString(gsIniFileClassic, kSection, key, def, 500));
}

QString flagText(bool value)
{
    return value ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

// A whole number of the settings file; not a number selects nothing (0).
int optionIndex(const QString& key)
{
    // A missing key reads as "1", which selects the first option of its group.
    return int(WholeNumberClassic(readText(key, QStringLiteral("1")), 0));
}

QString defaultPath(const char* name)
{
    return platform::joinPath(ProgramDataFolderClassic(), QString::fromLatin1(name));
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    return platform::safesave::saveWhole(path, bytes);
}

QLabel* yellowLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setAutoFillBackground(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, kLabelBack);
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    return label;
}

QTextEdit* richBox(const char* name, QWidget* parent)
{
    auto* box = new QTextEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setAcceptRichText(true);
    return box;
}

// Replaces the box's document by a copy of another box's.
void copyRichText(QTextEdit* from, QTextEdit* to)
{
    // The box's own first document is deleted by the box itself; earlier
    // copies belong to the box and go here.
    QPointer<QTextDocument> old = to->document();
    // Ownership has to be tested before setDocument, which may delete the box's first document.
    // Clones are made with the box as parent, so that parent marks a copy made by an earlier call.
    const bool ours = old && old->parent() == to;
    to->setDocument(from->document()->clone(to));
    // Deleting after the switch means the box never shows a document that is already gone. Without
    // this, each comparison would leave another full copy behind until the box itself is deleted.
    if (ours && old)
        delete old.data();
}

} // namespace

// Returns the text from the start of firstWord to the end of lastWord, with CR LF breaks. Two
// lookups are made because each gives both ends of one word: the first supplies the start, the
// second the end, and the other halves are dropped.
QString CopyTextFromRichTextBox(QTextEdit* box, long firstWord, long lastWord)
{
    long start = 0;
    long unused = 0;
    long end = 0;
    FindWordPosition(box, firstWord, start, unused);
    FindWordPosition(box, lastWord, unused, end);
    // Positions count from 1, and a start of 0 would give mid an index of -1.
    if (start == 0)
        start = 1;
    // The end is inclusive: start 5 and end 11 in "the red fox" become mid(4, 7), which is "red
    // fox". The lower limit of 0 matters because mid takes a negative length to mean the whole
    // rest of the text.
    return CrLfView(box).mid(start - 1, std::max(0L, end - start + 1));
}

// Inserts text in a format of its own at the end position found for wordNumber. The insertion adds
// words to the box, so numbers of later words no longer fit afterwards; callers work from the last
// change back to the first.
void InsertTextIntoRichTextBox(QTextEdit* box, long wordNumber, const QString& text, const QColor& colour, bool bold,
                               bool underline, bool strikeThrough)
{
    long start = 0;
    long end = 0;
    FindWordPosition(box, wordNumber, start, end);
    // Word 0 means ahead of the first word. An end of 1 becomes index 0 below, the very start of
    // the document.
    if (wordNumber == 0)
        end = 1;
    // The word positions count a line break as two characters, the document counts it as one. In
    // "a", break, "b" the letter b has index 3 in the CR LF text but document position 2.
    const int at = DocumentPositionOfCrLfIndex(box->toPlainText(), end - 1);
    QTextCharFormat format;
    format.setForeground(colour);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    format.setFontUnderline(underline);
    format.setFontStrikeOut(strikeThrough);
    QTextCursor cursor(box->document());
    cursor.setPosition(at);
    QString inserted = text;
    inserted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    cursor.insertText(inserted, format);
    cursor.setPosition(cursor.position());
    box->setTextCursor(cursor);
}

// Writes one word to a line so that a line comparison becomes a word comparison. A word runs up to
// and including its line feed, space or character 7, so "the red fox" gives the lines "the ", "red
// " and "fox". Two spaces in a row give a second word that is just a space. The splitting has to
// agree with the word counting of FindWordPosition, since the engine's line numbers are later
// looked up there.
bool WriteMiniDiffWordsAsLines(const QString& text, const QString& path)
{
    QString out;
    QString word;
    for (const QChar c : text) {
        word += c;
        if (c == QLatin1Char('\n') || c == QLatin1Char(' ') || c.unicode() == 7) {
            out += word + QStringLiteral("\r\n");
            word.clear();
        }
    }
    // The last word often has no separator after it and would otherwise be lost. Empty text writes
    // an empty file.
    if (!word.isEmpty())
        out += word + QStringLiteral("\r\n");
    return writeBytes(path, out.toUtf8());
}

// Writes the text undivided, for reports. The added break ends the last line, and empty text
// becomes one empty line.
bool WriteTextToFile(const QString& text, const QString& path)
{
    return writeBytes(path, (text + QStringLiteral("\r\n")).toUtf8());
}

// --- The tool ------------------------------------------------------------------

frmCompareFilesMiniDiff* frmCompareFilesMiniDiff::instance(QWidget* owner)
{
    // The owner counts only when the dialog is created; while one exists, later callers get it
    // with its first owner.
    if (!g_tool)
        g_tool = new frmCompareFilesMiniDiff(owner);
    return g_tool;
}

bool frmCompareFilesMiniDiff::loaded()
{
    return !g_tool.isNull();
}

// Opens the shared dialog modally for the caller's rows. The row lookups are replaced on each
// call, but without prefill the row numbers typed earlier stay. Both fields are selected so that
// typing replaces their content.
void frmCompareFilesMiniDiff::MiniDiff(QWidget* owner, const MiniDiffRowsClassic& rows, bool prefill,
                                       const QString& masterRow, const QString& sourceRow)
{
    frmCompareFilesMiniDiff* tool = instance(owner);
    tool->setRows(rows);
    if (prefill) {
        tool->txtMasterRows->setText(masterRow);
        tool->txtSourceRows->setText(sourceRow);
    }
    tool->txtMasterRows->selectAll();
    tool->txtSourceRows->selectAll();
    tool->exec();
}

QString frmCompareFilesMiniDiff::helpDocumentPath()
{
    return platform::joinPath(platform::programFolder(), QStringLiteral("HOW TO USE THE MINI DIFF TOOL.rtf"));
}

frmCompareFilesMiniDiff::frmCompareFilesMiniDiff(QWidget* owner)
    : QDialog(owner)
{
    setObjectName(QStringLiteral("frmCompareFilesMiniDiff"));
    setWindowTitle(QStringLiteral("Compare Text: Mini-Diff"));
    // Replaces the dialog flags by those of an ordinary window, which gives it minimize and
    // maximize buttons.
    setWindowFlags(Qt::Window | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    MLQMiniDiff = new CMatchloomCtrl(QStringLiteral("MVO_COMPARE_FILES_SUB_DIFF"), this);
    MLQMiniDiff->setObjectName(QStringLiteral("MLQMiniDiff"));
    build();

    // Load.
    if (gsIniFileClassic.isEmpty())
        gsIniFileClassic = SettingsFilePathClassic();
    // build() has to come first, as the help goes into the All In One result box. It stays there
    // until the first comparison replaces that box's document.
    loadHelp();
    msFileMaster = platform::joinPath(ProgramDataFolderClassic(), QStringLiteral("md_master.TXT"));
    msFileSource = platform::joinPath(ProgramDataFolderClassic(), QStringLiteral("md_source.TXT"));
    ReadIniFile();
    // The boxes start from the engine's own settings. setChecked does not emit clicked, so this
    // does not write the values back to the engine.
    cbIgnoreCase->setChecked(MLQMiniDiff->FileIgnoreCase());
    cbIgnoreWhitespace->setChecked(MLQMiniDiff->FileIgnoreWhiteSpace());
    MLQMiniDiff->SetFileIgnoreEmptyLines(false);
    MLQMiniDiff->SetFileQuickCompare(false);
}

frmCompareFilesMiniDiff::~frmCompareFilesMiniDiff() = default;

// A twip is 1/1440 inch, so at 96 dpi 15 twips make one pixel. The vertical dpi is used for widths
// too, and layOutCompareTab converts the other way with the same value, so the two agree.
int frmCompareFilesMiniDiff::toPixels(double twips) const
{
    return platform::twipsToPixels(twips, logicalDpiY());
}

// Panels are numbered from 1 here but stored from 0: panel 3 is panels[2], the status message, and
// panel 5 is panels[4], the elapsed time. A number outside 1 to 5 gives an empty string.
QString frmCompareFilesMiniDiff::panelText(int panel) const
{
    return panel >= 1 && panel <= 5 ? panels[size_t(panel - 1)]->text() : QString();
}

void frmCompareFilesMiniDiff::build()
{
    auto* toolbar = new QHBoxLayout;
    cmdShowDifferences = new QPushButton(QStringLiteral("Show Differences"));
    cmdShowDifferences->setObjectName(QStringLiteral("cmdShowDifferences"));
    cmdShowDifferences->setToolTip(QStringLiteral("Highlight differences"));
    cmdReport = new QPushButton(QStringLiteral("Re&port"));
    cmdReport->setObjectName(QStringLiteral("cmdReport"));
    cmdReport->setToolTip(QStringLiteral("Show differences in a report"));
    cmdChangeViewFormat = new QPushButton(kSideBySide);
    cmdChangeViewFormat->setObjectName(QStringLiteral("cmdChangeViewFormat"));
    cmdChangeViewFormat->setToolTip(QStringLiteral("Change Views to/from Side By Side to All In One"));
    cmdClose = new QPushButton(QStringLiteral("Close"));
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    for (QPushButton* b : {cmdShowDifferences, cmdReport, cmdChangeViewFormat, cmdClose}) {
        // In a dialog, Enter in a line edit presses an auto-default button. Switching that off
        // keeps Enter in a path or row field from starting a comparison or hiding the dialog.
        b->setAutoDefault(false);
        toolbar->addWidget(b);
    }
    toolbar->addStretch(1);
    connect(cmdShowDifferences, &QPushButton::clicked, this, &frmCompareFilesMiniDiff::cmdShowDifferences_Click);
    connect(cmdReport, &QPushButton::clicked, this, &frmCompareFilesMiniDiff::cmdReport_Click);
    connect(cmdChangeViewFormat, &QPushButton::clicked, this, &frmCompareFilesMiniDiff::cmdChangeViewFormat_Click);
    // Connected to hide, not close: a close would go through closeEvent, which saves the settings
    // and discards the dialog with its texts.
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::hide);

    tabMain = new QTabWidget;
    tabMain->setObjectName(QStringLiteral("tabMain"));
    tabMain->addTab(buildCompareTab(), QStringLiteral(" Compare Text"));
    tabMain->addTab(buildOptionsTab(), QStringLiteral("  Compare Options"));
    tabMain->addTab(buildReportTab(), QStringLiteral(" Report Options"));
    tabMain->addTab(buildRowsTab(), QStringLiteral(" Select Rows"));
    tabMain->setCurrentIndex(0);

    auto* status = new QHBoxLayout;
    const char* texts[5] = {"", "", "Ready To Compare!", "Total Scan Time:", ""};
    for (size_t i = 0; i < panels.size(); ++i) {
        panels[i] = new QLabel(QString::fromLatin1(texts[i]));
        panels[i]->setObjectName(QStringLiteral("sbStatusPanel%1").arg(i + 1));
        panels[i]->setFrameShape(QFrame::Panel);
        panels[i]->setFrameShadow(QFrame::Sunken);
        status->addWidget(panels[i], i == 2 ? 1 : 0);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(toolbar);
    layout->addWidget(tabMain, 1);
    layout->addLayout(status);
    resize(800, 600);
}

// Gives the page no layout manager. layOutCompareTab places the widgets by hand, because the
// single All In One box covers the same area as the two side-by-side boxes and just one of the two
// views is visible at a time.
QWidget* frmCompareFilesMiniDiff::buildCompareTab()
{
    m_compareTab = new QWidget;
    lblMaster = yellowLabel(QStringLiteral(" Master"), m_compareTab);
    lblSource = yellowLabel(QStringLiteral(" Source"), m_compareTab);
    lblDivider = yellowLabel(QString(), m_compareTab);
    rtbMaster = richBox("rtbMaster", m_compareTab);
    rtbSource = richBox("rtbSource", m_compareTab);
    rtbMasterDiff = richBox("rtbMasterDiff", m_compareTab);
    rtbSourceDiff = richBox("rtbSourceDiff", m_compareTab);
    rtbAIODiff = richBox("rtbAIODiff", m_compareTab);
    rtbMasterDiff->setVisible(false);
    rtbSourceDiff->setVisible(false);
    return m_compareTab;
}

QWidget* frmCompareFilesMiniDiff::buildOptionsTab()
{
    auto* page = new QWidget;
    auto* frame = new QGroupBox(QStringLiteral(" General Compare Options"));
    cbIgnoreCase = new QCheckBox(QStringLiteral("Ignore &Case Differences"));
    cbIgnoreWhitespace = new QCheckBox(QStringLiteral("Ignore &Whitespace characters (i.e. Tabs, Spaces etc.)"));
    cbBeepWhenDone = new QCheckBox(QStringLiteral("&Beep When Done"));
    cbIgnoreEmptyLines = new QCheckBox(QStringLiteral("Ignore &Empty Lines"));
    cbShowReportOnly = new QCheckBox(QStringLiteral("&Show Report Only"));
    // These two boxes stay hidden but are still in use: RunComparison passes the state of
    // cbIgnoreEmptyLines to the engine, and the value of cbShowReportOnly is read from the
    // settings and written back.
    cbIgnoreEmptyLines->setVisible(false);
    cbShowReportOnly->setVisible(false);
    auto* inner = new QVBoxLayout(frame);
    for (QCheckBox* box : {cbIgnoreCase, cbIgnoreWhitespace, cbBeepWhenDone, cbIgnoreEmptyLines, cbShowReportOnly})
        inner->addWidget(box);
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(frame);
    layout->addStretch(1);
    connect(cbIgnoreCase, &QCheckBox::clicked, this,
            [this] { MLQMiniDiff->SetFileIgnoreCase(cbIgnoreCase->isChecked()); });
    connect(cbIgnoreWhitespace, &QCheckBox::clicked, this,
            [this] { MLQMiniDiff->SetFileIgnoreWhiteSpace(cbIgnoreWhitespace->isChecked()); });
    return page;
}

QWidget* frmCompareFilesMiniDiff::buildReportTab()
{
    auto* tabs = new QTabWidget;
    auto* general = new QWidget;
    auto* frame = new QGroupBox(QStringLiteral("Default Report"));
    auto* explain = new QLabel(QStringLiteral("The default report is created when the Compare Files \"Show Report "
                                              "Only\" option is selected as well as when the View Report button is "
                                              "pressed.  Please select one report type below:"));
    explain->setWordWrap(true);
    rbDefaultReport = new QButtonGroup(this);
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->addWidget(explain);
    const char* types[3] = {"HTML", "Text", "Comma Delimited"};
    for (int i = 0; i < 3; ++i) {
        auto* button = new QRadioButton(QString::fromLatin1(types[i]));
        // The ids run from 1 and serve three purposes: they are stored in the settings, choose the
        // branch in cmdReport_Click and match the format numbers passed to CreateReport.
        // Reordering the captions would change the meaning of saved settings.
        rbDefaultReport->addButton(button, i + 1);
        frameLayout->addWidget(button);
    }
    frameReportStyle = new QGroupBox;
    rbDefaultReportStyle = new QButtonGroup(this);
    auto* styleLayout = new QVBoxLayout(frameReportStyle);
    const char* styles[2] = {"All In  One", "Side By Side"};
    for (int i = 0; i < 2; ++i) {
        auto* button = new QRadioButton(QString::fromLatin1(styles[i]));
        rbDefaultReportStyle->addButton(button, i + 1);
        styleLayout->addWidget(button);
    }
    frameLayout->addWidget(frameReportStyle);
    auto* generalLayout = new QVBoxLayout(general);
    generalLayout->addWidget(frame);
    generalLayout->addStretch(1);
    // The style applies to HTML alone. idClicked fires on user clicks and not on setChecked, so
    // ReadIniFile sets this visibility itself.
    connect(rbDefaultReport, &QButtonGroup::idClicked, this, [this](int id) { frameReportStyle->setVisible(id == 1); });
    tabs->addTab(general, QStringLiteral("General"));

    // Builds one page for a report path and stores the new field in the member passed by
    // reference. A null title leaves out the title row, which just the HTML page has.
    const auto pathPage = [this](QLineEdit*& box, const char* name, QLineEdit** title) {
        auto* page = new QWidget;
        auto* grid = new QGridLayout(page);
        box = new QLineEdit;
        box->setObjectName(QString::fromLatin1(name));
        auto* browseButton = new QPushButton(QStringLiteral("&..."));
        browseButton->setAutoDefault(false);
        // The click handler outlives this call, so it captures a copy of the pointer and not the
        // reference parameter.
        QLineEdit* target = box;
        connect(browseButton, &QPushButton::clicked, this, [this, target] { browse(target); });
        grid->addWidget(new QLabel(QStringLiteral("Default Report Path and Name:")), 0, 0, 1, 2);
        grid->addWidget(box, 1, 0);
        grid->addWidget(browseButton, 1, 1);
        if (title) {
            *title = new QLineEdit;
            (*title)->setObjectName(QStringLiteral("txtReportTitleHTML"));
            grid->addWidget(new QLabel(QStringLiteral("Report Title (Blank for no title)")), 2, 0, 1, 2);
            grid->addWidget(*title, 3, 0);
        }
        grid->setRowStretch(4, 1);
        return page;
    };
    tabs->addTab(pathPage(txtDefaultReportHTM, "txtDefaultReportHTM", &txtReportTitleHTML), QStringLiteral("HTML"));
    tabs->addTab(pathPage(txtDefaultReportCSV, "txtDefaultReportCSV", nullptr), QStringLiteral("Comma Delimited"));
    tabs->addTab(pathPage(txtDefaultReportTXT, "txtDefaultReportTXT", nullptr), QStringLiteral("Text"));
    return tabs;
}

QWidget* frmCompareFilesMiniDiff::buildRowsTab()
{
    auto* page = new QWidget;
    auto* explain = new QLabel(QStringLiteral("Here you may compare any selection of rows.  Specify which rows to "
                                              "compare from both the Master and Source files.  You may select "
                                              "ranges by using the dash and comma.  For example \"2-4,6,10\" "
                                              "selects rows 2,3,4,6 and 10."));
    QFont bold = explain->font();
    bold.setBold(true);
    explain->setFont(bold);
    explain->setWordWrap(true);
    // Builds the row field and copy button of one side and stores both in the members passed by
    // reference. The field starts with "1", so row 1 is chosen unless the caller prefills it.
    const auto side = [this](const QString& caption, QLineEdit*& box, QPushButton*& button, const char* boxName,
                             const char* buttonName, const QString& buttonCaption) {
        auto* frame = new QGroupBox;
        auto* grid = new QGridLayout(frame);
        box = new QLineEdit(QStringLiteral("1"));
        box->setObjectName(QString::fromLatin1(boxName));
        button = new QPushButton(buttonCaption);
        button->setObjectName(QString::fromLatin1(buttonName));
        button->setAutoDefault(false);
        grid->addWidget(new QLabel(caption), 0, 0);
        grid->addWidget(box, 0, 1);
        grid->addWidget(button, 1, 1);
        return frame;
    };
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(explain);
    layout->addWidget(side(QStringLiteral("Master Row(s):"), txtMasterRows, cmdCopyAndPasteMasterRows, "txtMasterRows",
                           "cmdCopyAndPasteMasterRows", QStringLiteral("Copy && Paste Master Rows")));
    layout->addWidget(side(QStringLiteral("Source Row(s):"), txtSourceRows, cmdCopyAndPasteSourceRows, "txtSourceRows",
                           "cmdCopyAndPasteSourceRows", QStringLiteral("Copy && Paste Source Rows")));
    layout->addStretch(1);
    connect(cmdCopyAndPasteMasterRows, &QPushButton::clicked, this, [this] { CopyAndPasteRows(true); });
    connect(cmdCopyAndPasteSourceRows, &QPushButton::clicked, this, [this] { CopyAndPasteRows(false); });
    return page;
}

// Shows the help document, or the built-in text when the file cannot be opened or its RTF cannot
// be read. setPlainText replaces the whole content, so nothing of a half-read document remains.
void frmCompareFilesMiniDiff::loadHelp()
{
    QFile file(helpDocumentPath());
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray data = file.readAll();
        rtbAIODiff->clear();
        QTextCursor cursor(rtbAIODiff->document());
        if (RtfReader::read(data, cursor))
            return;
    }
    rtbAIODiff->setPlainText(
        QStringLiteral("Mini-Diff compares two texts word by word.\n\n"
                       "Type or paste the two texts into the Master and Source boxes above, or choose rows of the "
                       "compared files on the \"Select Rows\" tab and copy them in. Then press \"Show "
                       "Differences\".\n\n"
                       "Additions are green and underlined, deletions blue and struck through, changes red. \"Side "
                       "By Side\" and \"All In One\" switch between the two views; \"Report\" writes the report "
                       "chosen on the \"Report Options\" tab."));
}

// --- Settings --------------------------------------------------------------------

void frmCompareFilesMiniDiff::ReadIniFile()
{
    LoadFormPosition(this);
    txtDefaultReportTXT->setText(
        readText(QStringLiteral("msgReportFileTXT_MD"), defaultPath("MiniDiffDiffReport.TXT")));
    txtDefaultReportCSV->setText(
        readText(QStringLiteral("msgReportFileCSV_MD"), defaultPath("MiniDiffDiffReport.CSV")));
    txtDefaultReportHTM->setText(
        readText(QStringLiteral("msgReportFileHTM_MD"), defaultPath("MiniDiffDiffReport.HTM")));
    txtReportTitleHTML->setText(readText(QStringLiteral("msgReportTitleHTM_MD"), QStringLiteral("MiniDiff")));
    const int type = optionIndex(QStringLiteral("mlReportDefaultFileType_MD"));
    // An exclusive group refuses to uncheck its current button. Lifting that for the loop lets a
    // stored number without a button, such as 0 or 7, leave the whole group unselected.
    rbDefaultReport->setExclusive(false);
    for (QAbstractButton* b : rbDefaultReport->buttons())
        b->setChecked(rbDefaultReport->id(b) == type);
    rbDefaultReport->setExclusive(true);
    frameReportStyle->setVisible(type == 1);
    const int style = optionIndex(QStringLiteral("mlReportDefaultStyle_MD"));
    rbDefaultReportStyle->setExclusive(false);
    for (QAbstractButton* b : rbDefaultReportStyle->buttons())
        b->setChecked(rbDefaultReportStyle->id(b) == style);
    rbDefaultReportStyle->setExclusive(true);
    // Anything but the exact text "FALSE" counts as checked, and the comparison is case-sensitive,
    // so "false" checks the box as well. A missing key leaves this one off and the beep on.
    cbShowReportOnly->setChecked(readText(QStringLiteral("cbShowReportOnly"), QStringLiteral("FALSE"))
                                 != QLatin1String("FALSE"));
    cbBeepWhenDone->setChecked(readText(QStringLiteral("cbBeepWhenDone"), QStringLiteral("TRUE"))
                               != QLatin1String("FALSE"));
}

// Writes what ReadIniFile reads, under the same keys; a key changed in one must be changed in the
// other. A group without a selection is stored as -1, the value checkedId gives then.
void frmCompareFilesMiniDiff::SaveIniFile()
{
    const QString ini = gsIniFileClassic;
    platform::ini::writeString(ini, kSection, QStringLiteral("cbShowReportOnly"),
                               flagText(cbShowReportOnly->isChecked()));
    platform::ini::writeString(ini, kSection, QStringLiteral("cbBeepWhenDone"), flagText(cbBeepWhenDone->isChecked()));
    SaveFormPosition(this);
    QList<QPair<QString, QString>> values;
    values.append({QStringLiteral("msgReportFileTXT_MD"), txtDefaultReportTXT->text()});
    values.append({QStringLiteral("msgReportFileCSV_MD"), txtDefaultReportCSV->text()});
    values.append({QStringLiteral("msgReportFileHTM_MD"), txtDefaultReportHTM->text()});
    values.append({QStringLiteral("msgReportTitleHTM_MD"), txtReportTitleHTML->text()});
    values.append({QStringLiteral("mlReportDefaultFileType_MD"), QString::number(rbDefaultReport->checkedId())});
    values.append({QStringLiteral("mlReportDefaultStyle_MD"), QString::number(rbDefaultReportStyle->checkedId())});
    platform::ini::writeStrings(ini, kSection, values);
}

// --- Rows ------------------------------------------------------------------------

void frmCompareFilesMiniDiff::CopyAndPasteRows(bool master)
{
    const QLineEdit* list = master ? txtMasterRows : txtSourceRows;
    QTextEdit* box = master ? rtbMaster : rtbSource;
    const auto& lookup = master ? m_rows.master : m_rows.source;
    if (!lookup)
        return;
    QTextCursor cursor(box->document());
    cursor.movePosition(QTextCursor::End);
    for (const long number : RowListNumbersClassic(list->text(), m_rows.maxNumber)) {
        QString text;
        // The break ends the row, so its last word does not join the first word of the next row.
        if (lookup(number, text))
            cursor.insertText(text + QLatin1Char('\n'));
    }
}

// --- Comparison and colours ------------------------------------------------------

void frmCompareFilesMiniDiff::cmdShowDifferences_Click()
{
    copyRichText(rtbMaster, rtbMasterDiff);
    copyRichText(rtbSource, rtbSourceDiff);
    copyRichText(rtbSource, rtbAIODiff);
    RunComparison(1);
    if (cmdChangeViewFormat->text() == kAllInOne)
        UpdateChangesToParagraphsRTFSideBySide();
    else
        UpdateChangesToParagraphsRTFAllInOne();
}

// Mode 1 compares word by word for the coloured views; another mode compares the undivided texts
// for a report. Both overwrite the same two work files and the engine's results, so the painting
// methods must follow a mode 1 run.
void frmCompareFilesMiniDiff::RunComparison(int mode)
{
    panels[2]->setText(QStringLiteral("Compare In Process..."));
    const long start = platform::wrappedTickCount();
    {
        platform::BusyCursor busy;
        // The text comes from the two result boxes, so an edit to the inputs counts once
        // cmdShowDifferences_Click has copied it. Both views can use them as the comparison
        // source, because the All In One view inserts its words into a separate box.
        const QString master = CrLfView(rtbMasterDiff);
        const QString source = CrLfView(rtbSourceDiff);
        if (mode == 1) {
            WriteMiniDiffWordsAsLines(master, msFileMaster);
            WriteMiniDiffWordsAsLines(source, msFileSource);
        } else {
            WriteTextToFile(master, msFileMaster);
            WriteTextToFile(source, msFileSource);
        }
        MLQMiniDiff->SetFileMaster(msFileMaster);
        MLQMiniDiff->SetFileSource(msFileSource);
        MLQMiniDiff->SetFileIgnoreCase(cbIgnoreCase->isChecked());
        MLQMiniDiff->SetFileIgnoreEmptyLines(cbIgnoreEmptyLines->isChecked());
        MLQMiniDiff->SetFileIgnoreWhiteSpace(cbIgnoreWhitespace->isChecked());
        MLQMiniDiff->SetThreadPriority(0);
        // Callers read the results or create the report as soon as this method returns, so the
        // comparison has to run synchronously.
        MLQMiniDiff->FileCompareBeginSynchronous();
    }
    if (cbBeepWhenDone->isChecked())
        QApplication::beep();
    panels[2]->setText(QStringLiteral("Compare Completed"));
    panels[4]->setText(ElapsedSecondsTextClassic(std::labs(platform::wrappedTickCount() - start)));
}

// Colours each side in its own box. Added words exist in the source alone and deleted ones in the
// master alone, so those types touch one box, while a change marks both.
void frmCompareFilesMiniDiff::UpdateChangesToParagraphsRTFSideBySide()
{
    for (int i = MLQMiniDiff->FileCompareResultsCount() - 1; i >= 0; --i) {
        int type = 0, masterStart = 0, masterEnd = 0, sourceStart = 0, sourceEnd = 0;
        if (!MLQMiniDiff->FileCompareResultsGet(i, type, masterStart, masterEnd, sourceStart, sourceEnd))
            break;
        if (type == 'a') {
            HighlightWordRange(rtbSourceDiff, sourceStart, sourceEnd, kAddition, true, true, false);
        } else if (type == 'd') {
            HighlightWordRange(rtbMasterDiff, masterStart, masterEnd, kDeletion, true, false, true);
        } else if (type == 'c') {
            HighlightWordRange(rtbSourceDiff, sourceStart, sourceEnd, kChange, true, true, false);
            HighlightWordRange(rtbMasterDiff, masterStart, masterEnd, kChange, true, false, true);
        }
    }
    for (QTextEdit* box : {rtbMasterDiff, rtbSourceDiff}) {
        // A new cursor stands at position 0, which brings both boxes back to the top after the
        // colouring.
        QTextCursor cursor(box->document());
        box->setTextCursor(cursor);
    }
}

// Merges both texts in one box that starts as the source: added words are coloured where they
// stand, and words of the master are inserted. It runs backwards because insertions shift the
// words behind them. With words inserted at 3 and a change at 8, doing 8 first leaves word 3 where
// the engine counted it.
void frmCompareFilesMiniDiff::UpdateChangesToParagraphsRTFAllInOne()
{
    for (int i = MLQMiniDiff->FileCompareResultsCount() - 1; i >= 0; --i) {
        int type = 0, masterStart = 0, masterEnd = 0, sourceStart = 0, sourceEnd = 0;
        if (!MLQMiniDiff->FileCompareResultsGet(i, type, masterStart, masterEnd, sourceStart, sourceEnd))
            break;
        if (type == 'a') {
            HighlightWordRange(rtbAIODiff, sourceStart, sourceEnd, kAddition, true, true, false);
        } else if (type == 'd') {
            // The deleted words are not in this box, so their text is fetched from the master's
            // box, whose word numbers no insertion has moved.
            InsertTextIntoRichTextBox(rtbAIODiff, sourceStart,
                                      CopyTextFromRichTextBox(rtbMasterDiff, masterStart, masterEnd), kDeletion, true,
                                      false, true);
        } else if (type == 'c') {
            // Colouring comes before inserting, while sourceStart to sourceEnd still count source
            // words alone. The master's old words then go in at the end of the range, struck
            // through.
            HighlightWordRange(rtbAIODiff, sourceStart, sourceEnd, kChange, true, true, false);
            InsertTextIntoRichTextBox(rtbAIODiff, sourceEnd,
                                      CopyTextFromRichTextBox(rtbMasterDiff, masterStart, masterEnd), kChange, true,
                                      false, true);
        }
    }
}

// Switches the view and compares again, because cmdShowDifferences_Click paints just the view on
// show and the other may be empty or out of date. The caption has to be changed before that call,
// which reads it to choose the painting method.
void frmCompareFilesMiniDiff::cmdChangeViewFormat_Click()
{
    if (cmdChangeViewFormat->text() != kSideBySide) {
        cmdChangeViewFormat->setText(kSideBySide);
        rtbMasterDiff->setVisible(false);
        rtbSourceDiff->setVisible(false);
        rtbAIODiff->setVisible(true);
        rtbAIODiff->raise();
    } else {
        rtbAIODiff->setVisible(false);
        rtbMasterDiff->setVisible(true);
        rtbSourceDiff->setVisible(true);
        cmdChangeViewFormat->setText(kAllInOne);
    }
    cmdShowDifferences_Click();
}

// --- Reports ---------------------------------------------------------------------

bool frmCompareFilesMiniDiff::CreateReport(const QString& file, int format, int style)
{
    MLQMiniDiff->SetReportFileMaster(msFileMaster);
    MLQMiniDiff->SetReportFileSource(msFileSource);
    platform::BusyCursor busy;
    RunComparison(2);
    return MLQMiniDiff->FileCompareCreateReport(file, format, style) >= 0;
}

void frmCompareFilesMiniDiff::cmdReport_Click()
{
    {
        platform::BusyCursor busy;
        panels[2]->setText(QStringLiteral("Creating Report"));
        switch (rbDefaultReport->checkedId()) {
        case 1: {
            MLQMiniDiff->SetReportFileTitle(txtReportTitleHTML->text());
            // With no style selected checkedId is -1, which gives style 2, Side By Side.
            const int style = rbDefaultReportStyle->checkedId() == 1 ? 1 : 2;
            CreateReport(txtDefaultReportHTM->text(), 1, style);
            panels[2]->setText(QStringLiteral("Launching Report"));
            platform::openFile(txtDefaultReportHTM->text());
            break;
        }
        case 2:
            CreateReport(txtDefaultReportTXT->text(), 2, 0);
            panels[2]->setText(QStringLiteral("Launching Report"));
            platform::openInTextEditor(txtDefaultReportTXT->text());
            break;
        case 3:
            CreateReport(txtDefaultReportCSV->text(), 3, 0);
            panels[2]->setText(QStringLiteral("Launching Report"));
            platform::openInTextEditor(txtDefaultReportCSV->text());
            break;
        // With no report type selected nothing is created, and the status goes straight to
        // "Ready".
        default: break;
        }
    }
    panels[2]->setText(QStringLiteral("Ready"));
}

void frmCompareFilesMiniDiff::browse(QLineEdit* box)
{
    const QString chosen = PickFile(this);
    // A cancelled picker keeps the path the box holds.
    if (!chosen.isEmpty())
        box->setText(chosen);
}

// --- Window ----------------------------------------------------------------------

void frmCompareFilesMiniDiff::reject()
{
    // Esc (and "Close") only hide the tool; nothing is written.
    hide();
}

void frmCompareFilesMiniDiff::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        hide();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmCompareFilesMiniDiff::closeEvent(QCloseEvent* event)
{
    // The close box unloads the tool: its settings are written and the next
    // use loads it afresh.
    if (!m_saved) {
        // Set before saving, so a further close event on the same dialog does not write the
        // settings again.
        m_saved = true;
        SaveIniFile();
    }
    // The base class closes by calling reject(), which hides the dialog and so ends the exec() in
    // MiniDiff. Saving happens before this, while the window is still in place for
    // SaveFormPosition.
    QDialog::closeEvent(event);
    if (g_tool == this)
        g_tool.clear();
    // Deletion waits for the event loop because this object is still handling its own event. The
    // shared pointer is cleared above so that an instance() call in the meantime creates a new
    // dialog instead of returning this one.
    deleteLater();
}

// The Compare Text page has no layout manager, so its widgets follow the window size only through
// this call.
void frmCompareFilesMiniDiff::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    layOutCompareTab();
}

// Splits the page into two input boxes above and the results below, with a label strip over each
// part. It does nothing until both the page and the tab control exist.
void frmCompareFilesMiniDiff::layOutCompareTab()
{
    // Twips relative to the tab control's top; the page starts below the
    // tab bar.
    if (!m_compareTab || !tabMain)
        return;
    const double dpi = logicalDpiY();
    const int offset = platform::pixelsToTwips(m_compareTab->mapTo(tabMain, QPoint(0, 0)).y(), dpi);
    const int width = platform::pixelsToTwips(tabMain->width(), dpi);
    const int h = platform::pixelsToTwips(tabMain->height(), dpi);
    // At 96 dpi a tab control 800 pixels wide has 12000 twips, so each box gets 5950: the master
    // runs from 50 to 6000 and the source from 6025 to 11975. The limit of 0 keeps a very narrow
    // window from giving a negative width.
    const int boxWidth = std::max(0, width / 2 - 50);
    const int masterLeft = 50;
    const int sourceLeft = width / 2 + 25;
    const auto place = [&](QWidget* w, int left, int top, int wide, int high) {
        // The positions are measured from the top of the tab control, but setGeometry counts from
        // the page, so the offset is taken off again.
        w->setGeometry(toPixels(left), toPixels(top - offset), toPixels(wide), toPixels(high));
    };
    // The labels sit below the tab bar, as high as their text needs (200 at
    // least); the boxes move down by what that adds.
    const int labelHeight = std::max(200, platform::pixelsToTwips(lblMaster->sizeHint().height(), dpi));
    const int labelTop = std::max(280, offset);
    const int inputTop = std::max(480, labelTop + labelHeight);
    // Both boxes share what larger labels cost. With an offset of 360 and a label height of 255,
    // inputTop is 615, so 135 and 55 twips come off the total and each box loses 95.
    const int boxHeight = std::max(0, (h - 505 - (inputTop - 480) - (labelHeight - 200)) / 2);
    place(lblMaster, masterLeft + 20, labelTop, std::max(0, boxWidth - 40), labelHeight);
    place(lblSource, sourceLeft + 20, labelTop, std::max(0, boxWidth - 40), labelHeight);
    place(rtbMaster, masterLeft, inputTop, boxWidth, boxHeight);
    place(rtbSource, sourceLeft, inputTop, boxWidth, boxHeight);
    const int dividerTop = inputTop + boxHeight;
    place(lblDivider, masterLeft + 20, dividerTop, std::max(0, sourceLeft + boxWidth - masterLeft - 40), labelHeight);
    const int resultTop = dividerTop + labelHeight;
    place(rtbMasterDiff, masterLeft, resultTop, boxWidth, boxHeight);
    place(rtbSourceDiff, sourceLeft, resultTop, boxWidth, boxHeight);
    // Spans both columns, from the left edge of the master's box to the right edge of the
    // source's: 11925 twips in the 12000 example.
    place(rtbAIODiff, masterLeft, resultTop, sourceLeft + boxWidth - masterLeft, boxHeight);
}
