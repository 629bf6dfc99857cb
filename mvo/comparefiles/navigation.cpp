// Moving between the differences of the compare-files window: selecting
// one in the view shown, its rows in the active colour, the status texts,
// the toolbar's images and the line detail of the selected rows.
#include "matchloom/control/cmatchloomctrl.h"
#include "mvo/comparefiles/frmcomparefilesclassic.h"
#include "mvo/comparefiles/frmgoto.h"
#include "mvo/comparefiles/linegrids.h"
#include "mvo/mainwindow/frmmainmdiclassic.h"
#include "platform/core/ui.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>

namespace {

// One result of the engine's comparison, as an inclusive line range on each side: ms to me in the
// master, ss to se in the source. A range of n lines has an end n - 1 above its start, so 10 to 12
// is three lines.
struct Difference
{
    // Holds the letter 'a', 'd' or 'c' as an int: addition, deletion or change. Each switch on it
    // has to cope with other values too.
    int type = 0;
    int ms = 0;
    int me = 0;
    int ss = 0;
    int se = 0;
};

// Differences are numbered from 1 in the window and from 0 in the engine, so number 1 reads result
// 0. A number below 1, such as the -1 that stands for no earlier selection, fails before the
// engine is asked and leaves d untouched.
bool readDifference(matchloom::CMatchloomCtrl* engine, long number, Difference& d)
{
    return number >= 1 && engine->FileCompareResultsGet(int(number - 1), d.type, d.ms, d.me, d.ss, d.se);
}

// One line above the difference stays in view, unless it starts a file.
int contextOffset(const Difference& d)
{
    return d.ss == 1 || d.ms == 1 ? 0 : 1;
}

// Builds the status text. An addition numbered 3 with ss 10, se 12 and ms 7 gives "[3] Addition of
// 3 lines at line: 7": the count comes from the source range, the position from the master. An
// unknown type gives an empty string, which the callers take as a sign to leave the old status
// text standing.
QString describe(long number, const Difference& d)
{
    const auto lines = [](int n) {
        return n > 1 ? QStringLiteral(" lines at line: ") : QStringLiteral(" line at line: ");
    };
    const QString index = QLatin1Char('[') + QString::number(number) + QLatin1Char(']');
    switch (d.type) {
    case 'a': {
        const int n = d.se - d.ss + 1;
        return index + QStringLiteral(" Addition of ") + QString::number(n) + lines(n) + QString::number(d.ms);
    }
    case 'd': {
        const int n = d.me - d.ms + 1;
        return index + QStringLiteral(" Deletion of ") + QString::number(n) + lines(n) + QString::number(d.ms);
    }
    case 'c': return index + QStringLiteral(" Change at line: ") + QString::number(d.ms);
    default: return QString();
    }
}

// Colours column 1 of rows first to last and makes first current again.
void fillRows(LineGrid* grid, int first, int last, const QColor& colour)
{
    for (int row = first; row <= last; ++row)
        SetGridCellBack(grid, row, 1, colour);
    // Runs even when the loop coloured nothing. GoToNextDifference and GoToPreviousDifference step
    // on from this current row, so it has to be the first row of the difference coloured last.
    SetGridRow(grid, first);
}

// Images 1 to 7 are the normal pictures and 11 to 17 the same ones greyed: 13 becomes n = 3, the
// forward arrow, drawn disabled. Anything else, 0 and 8 to 10 included, gives an empty icon.
QIcon imageIcon(int image)
{
    static const QStyle::StandardPixmap pixmaps[] = {
        QStyle::SP_MediaSkipBackward, QStyle::SP_MediaSeekBackward,      QStyle::SP_MediaSeekForward,
        QStyle::SP_MediaSkipForward,  QStyle::SP_FileDialogContentsView, QStyle::SP_FileDialogDetailedView,
        QStyle::SP_ArrowBack};
    const bool greyed = image > 10;
    const int n = greyed ? image - 10 : image;
    if (n < 1 || n > 7)
        return QIcon();
    const QIcon icon = QApplication::style()->standardIcon(pixmaps[n - 1]);
    // The disabled rendering becomes the icon's normal picture, so a button looks greyed while it
    // stays enabled and still sends clicks. The click handlers therefore make their own checks.
    return greyed ? QIcon(icon.pixmap(16, 16, QIcon::Disabled)) : icon;
}

} // namespace

// Fills the toolbar from the table in its order, then adds the view button and the status label.
// Toolbar1 and sbStatus must already have horizontal box layouts, as the casts do not check it.
void frmCompareFilesClassic::buildNavigationButtons()
{
    auto* tools = static_cast<QHBoxLayout*>(Toolbar1->layout());
    const struct
    {
        // Serves as the object name that toolbarButton looks up and as the text
        // Toolbar1_ButtonClick compares, so a key has to be changed in all these places together.
        const char* key;
        const char* tip;
        // The starting image number, greyed until UpdateNavigationButtons changes it. With 0 the
        // button has no changing image and takes the pixmap below; otherwise that pixmap is not
        // used.
        int image;
        QStyle::StandardPixmap pixmap;
    } buttons[] = {
        {"cmdFirst", "Go To First Difference", 11, QStyle::SP_CustomBase},
        {"cmdPrevious", "Previous Difference (Shift+F7)", 12, QStyle::SP_CustomBase},
        {"cmdNext", "Next Difference (F7)", 13, QStyle::SP_CustomBase},
        {"cmdLast", "Go To Last Difference", 14, QStyle::SP_CustomBase},
        {"cmdGoTo", "Go To Difference (F4)", 15, QStyle::SP_CustomBase},
        {"cmdAlign", "Adjust Alignment (CTRL-A)", 16, QStyle::SP_CustomBase},
        {"cmdAlignUndo", "Undo Alignment  (CTRL-Z)", 17, QStyle::SP_CustomBase},
        {"cmdFlexCompare", "Mini-Diff (Compare portions of files/text)", 0, QStyle::SP_FileDialogListView},
        {"cmdRefresh", "Refresh (F5)", 0, QStyle::SP_BrowserReload},
        {"cmdSwap", "Swap Master and Source Files", 0, QStyle::SP_FileDialogBack},
    };
    int at = 0;
    for (const auto& b : buttons) {
        auto* button = new QToolButton(Toolbar1);
        const QString key = QString::fromLatin1(b.key);
        button->setObjectName(key);
        button->setToolTip(QString::fromLatin1(b.tip));
        // Clicking must not take the keyboard focus away from the widget that has it.
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(true);
        if (b.image)
            button->setProperty("image", b.image);
        button->setIcon(b.image ? imageIcon(b.image) : style()->standardIcon(b.pixmap));
        // The key is captured by value because the lambda outlives this pass of the loop.
        connect(button, &QToolButton::clicked, this, [this, key] { Toolbar1_ButtonClick(key); });
        tools->insertWidget(at++, button);
    }
    // The caption is also state: GoToNextDifference and GoToPreviousDifference compare it with
    // "All In One" to decide whether the all-in-one grid moves along. A new wording has to be made
    // there as well.
    cmdCompareFilesViewFormat = new QPushButton(QStringLiteral("All In One"), Toolbar1);
    cmdCompareFilesViewFormat->setObjectName(QStringLiteral("cmdCompareFilesViewFormat"));
    cmdCompareFilesViewFormat->setToolTip(QStringLiteral("Change Views to/from Side By Side to All In One"));
    cmdCompareFilesViewFormat->setFocusPolicy(Qt::NoFocus);
    cmdCompareFilesViewFormat->hide();
    connect(cmdCompareFilesViewFormat, &QPushButton::clicked, this,
            &frmCompareFilesClassic::cmdCompareFilesViewFormat_Click);
    tools->insertWidget(at, cmdCompareFilesViewFormat);

    sbStatusDifference = new QLabel(sbStatus);
    sbStatusDifference->setObjectName(QStringLiteral("sbStatusDifference"));
    static_cast<QHBoxLayout*>(sbStatus->layout())->insertWidget(1, sbStatusDifference);
    // The activated signal comes when the user picks an entry, even the one already current, so
    // picking it again brings its difference back into view.
    connect(cmboChangeListing, &QComboBox::activated, this, &frmCompareFilesClassic::cmboChangeListing_Click);
}

// Finds direct children of the toolbar only, so a button moved into a nested widget would no
// longer be found. Returns null for an unknown key.
QToolButton* frmCompareFilesClassic::toolbarButton(const QString& key) const
{
    return Toolbar1->findChild<QToolButton*>(key, Qt::FindDirectChildrenOnly);
}

// Gives 0 both for an unknown key and for a button without an image property, such as cmdRefresh.
int frmCompareFilesClassic::buttonImage(const QString& key) const
{
    const QToolButton* button = toolbarButton(key);
    return button ? button->property("image").toInt() : 0;
}

void frmCompareFilesClassic::cmboChangeListing_Click(int index)
{
    if (bUpdatingListIndexView)
        return;
    // List entries count from 0 and differences from 1. An index of -1, no entry, becomes 0 and
    // selects nothing.
    lDiffIndex = index + 1;
    if (lDiffIndex < 1)
        return;
    if (mbSideBySideViewActive)
        SelectDifferenceSideBySide();
    else
        SelectDifferenceAllInOne();
}

// Shows the difference lDiffIndex names in the active view; callers set lDiffIndex first. With
// bSyncCombo the list is moved to it too, and the flag around that call keeps
// cmboChangeListing_Click from selecting a second time.
void frmCompareFilesClassic::ShowCurrentDifference(bool bSyncCombo)
{
    if (mbShowReportOnly_CF || lDiffIndex <= 0)
        return;
    if (bSyncCombo) {
        bUpdatingListIndexView = true;
        cmboChangeListing->setCurrentIndex(int(lDiffIndex - 1));
        bUpdatingListIndexView = false;
    }
    if (mbSideBySideViewActive)
        SelectDifferenceSideBySide();
    else
        SelectDifferenceAllInOne();
}

void frmCompareFilesClassic::SelectDifferenceSideBySide()
{
    Difference d;
    if (!readDifference(Matchloom1, lDiffIndex, d))
        return;
    msfgMaster->setUpdatesEnabled(false);
    msfgSource->setUpdatesEnabled(false);
    // The earlier difference goes back to the plain colour before the new one gets the active
    // colour. In the other order, selecting the same difference again would leave it plain, and
    // the current row would end on the old difference.
    HighlightDifference(lDiffIndexLast, COLOR_BACKGROUND_HIT);
    HighlightDifference(lDiffIndex, COLOR_BACKGROUND_HIT_ACTIVE);
    sbStatusDifference->setText(QString::number(lDiffIndex));
    const int offset = contextOffset(d);
    const auto scroll = [offset](LineGrid* lead, int line, LineGrid* other) {
        const int top = std::max(1, FindRow(lead, 0, QString::number(line)) - offset);
        SetGridTopRow(lead, top);
        if (other)
            SetGridTopRow(other, top);
    };
    switch (d.type) {
    case 'a': scroll(msfgSource, d.ss, nullptr); break;
    case 'd': scroll(msfgMaster, d.ms, nullptr); break;
    case 'c':
        if (d.me - d.ms > d.se - d.ss)
            scroll(msfgMaster, d.ms, msfgSource);
        else
            scroll(msfgSource, d.ss, msfgMaster);
        break;
    default: break;
    }
    const QString text = describe(lDiffIndex, d);
    if (!text.isEmpty())
        sbStatusText->setText(text);
    msfgMaster->setUpdatesEnabled(true);
    msfgSource->setUpdatesEnabled(true);
    // Remembered only after a successful selection, since this is the difference the next
    // selection sets back to the plain colour.
    lDiffIndexLast = lDiffIndex;
    UpdateNavigationButtons();
    HighlightParagraphChangesRTF(msfgMaster, msfgSource, true);
}

// Same order of steps as the side-by-side selection, on one grid whose column 0 carries master
// line numbers and column 2 source line numbers.
void frmCompareFilesClassic::SelectDifferenceAllInOne()
{
    Difference d;
    if (!readDifference(Matchloom1, lDiffIndex, d))
        return;
    msfgAllInOne->setUpdatesEnabled(false);
    HighlightDifference(lDiffIndexLast, COLOR_BACKGROUND_HIT);
    HighlightDifference(lDiffIndex, COLOR_BACKGROUND_HIT_ACTIVE);
    sbStatusDifference->setText(QString::number(lDiffIndex));
    // Stays -1 for an unknown type, and the grid is then not scrolled. A line that is not found
    // gives 0 instead and scrolls to row 1.
    int row = -1;
    switch (d.type) {
    case 'a': row = FindRow(msfgAllInOne, 2, QString::number(d.ss)); break;
    case 'd': row = FindRow(msfgAllInOne, 0, QString::number(d.ms)); break;
    case 'c':
        row = d.me - d.ms > d.se - d.ss ? FindRow(msfgAllInOne, 0, QString::number(d.ms))
                                        : FindRow(msfgAllInOne, 2, QString::number(d.ss));
        break;
    default: break;
    }
    if (row >= 0)
        SetGridTopRow(msfgAllInOne, std::max(1, row - contextOffset(d)));
    const QString text = describe(lDiffIndex, d);
    if (!text.isEmpty())
        sbStatusText->setText(text);
    msfgAllInOne->setUpdatesEnabled(true);
    lDiffIndexLast = lDiffIndex;
    UpdateNavigationButtons();
    HighlightParagraphChangesRTFAllInOne();
}

// Colours in the view active now, so the grids of the other view keep their colours.
void frmCompareFilesClassic::HighlightDifference(long number, const QColor& colour)
{
    if (mbSideBySideViewActive)
        HighlightDifferenceSideBySide(number, colour);
    else
        HighlightDifferenceAllInOne(number, colour);
}

void frmCompareFilesClassic::HighlightDifferenceSideBySide(long number, const QColor& colour)
{
    Difference d;
    if (number == -1 || !readDifference(Matchloom1, number, d))
        return;
    if (d.type != 'a' && d.type != 'd' && d.type != 'c') {
        // An unknown kind: the current rows stand for the difference.
        fillRows(msfgMaster, GridRow(msfgMaster), GridRow(msfgMaster), colour);
        // A range of one row, so the current row is coloured and stays current.
        fillRows(msfgSource, GridRow(msfgSource), GridRow(msfgSource), colour);
        return;
    }
    // Each grid's own rows of the difference, found by its own line
    // numbers: its lines, or the filler rows after the line the other
    // side's lines face. Rows of the two grids no longer face each other
    // once an alignment adjustment put blank rows into one of them.
    const int rows = d.type == 'a' ? d.se - d.ss : d.type == 'd' ? d.me - d.ms : std::max(d.me - d.ms, d.se - d.ss);
    const int master = FindRow(msfgMaster, 0, QString::number(d.ms)) + (d.type == 'a' ? 1 : 0);
    const int source = FindRow(msfgSource, 0, QString::number(d.ss)) + (d.type == 'd' ? 1 : 0);
    fillRows(msfgMaster, master, master + rows, colour);
    fillRows(msfgSource, source, source + rows, colour);
}

void frmCompareFilesClassic::HighlightDifferenceAllInOne(long number, const QColor& colour)
{
    Difference d;
    if (number == -1 || !readDifference(Matchloom1, number, d))
        return;
    // An unknown type keeps this range and colours just the current row.
    int first = GridRow(msfgAllInOne);
    int last = first;
    switch (d.type) {
    case 'a':
        first = FindRow(msfgAllInOne, 2, QString::number(d.ss));
        last = first + (d.se - d.ss);
        break;
    case 'd':
        first = FindRow(msfgAllInOne, 0, QString::number(d.ms));
        last = first + (d.me - d.ms);
        break;
    case 'c':
        first = FindRow(msfgAllInOne, 0, QString::number(d.ms));
        last = first + std::max(d.me - d.ms, d.se - d.ss);
        break;
    default: break;
    }
    fillRows(msfgAllInOne, first, last, colour);
}

// Sets the pictures from lDiffIndex and the engine's count, so it has to run after lDiffIndex
// changes. Adding 10 to an image number greys it.
void frmCompareFilesClassic::UpdateNavigationButtons()
{
    const auto image = [this](const char* key, int number) {
        if (QToolButton* button = toolbarButton(QString::fromLatin1(key))) {
            button->setProperty("image", number);
            button->setIcon(imageIcon(number));
        }
    };
    // alignmentChangeCount may be unset, so it is tested before it is called.
    image("cmdAlignUndo", alignmentChangeCount && alignmentChangeCount() > 0 ? 7 : 17);
    const int count = Matchloom1->FileCompareResultsCount();
    if (count != 0) {
        image("cmdGoTo", 5);
        image("cmdAlign", 6);
        if (lDiffIndex == count) {
            image("cmdFirst", 1);
            image("cmdPrevious", 2);
            image("cmdNext", 13);
            image("cmdLast", 14);
        } else {
            image("cmdNext", 3);
            image("cmdLast", 4);
        }
        // Completes the pictures begun above. With 5 differences, number 5 greys next and last and
        // lights first and previous, number 1 does the reverse, and number 3 lights all four.
        if (lDiffIndex == 1) {
            image("cmdFirst", 11);
            image("cmdPrevious", 12);
            image("cmdNext", 3);
            image("cmdLast", 4);
        } else {
            image("cmdFirst", 1);
            image("cmdPrevious", 2);
        }
    } else {
        image("cmdFirst", 11);
        image("cmdNext", 13);
        image("cmdPrevious", 12);
        image("cmdLast", 14);
        image("cmdGoTo", 15);
        image("cmdAlign", 16);
    }
}

void frmCompareFilesClassic::GoToFirstDifference()
{
    if (lNumberOfDifferences == 0)
        return;
    lDiffIndex = 1;
    ShowCurrentDifference(true);
}

void frmCompareFilesClassic::GoToLastDifference()
{
    if (lNumberOfDifferences == 0)
        return;
    lDiffIndex = Matchloom1->FileCompareResultsCount();
    ShowCurrentDifference(true);
}

// Inside a difference F7 moves line by line and shows each line's detail;
// on the first row outside one it selects the next difference.
void frmCompareFilesClassic::GoToNextDifference()
{
    // GridRows counts the header row, so the last text row is GridRows - 1 and the step below
    // stays inside the grid.
    if (lNumberOfDifferences == 0 || GridRow(msfgMaster) >= GridRows(msfgMaster) - 1)
        return;
    SetGridRow(msfgMaster, GridRow(msfgMaster) + 1);
    // Reads the cell in the current column, while fillRows colours column 1, so walking through a
    // difference depends on column 1 being current.
    const QColor back = GridCellBack(msfgMaster, GridRow(msfgMaster), GridCol(msfgMaster));
    // With rows 10 to 12 coloured and row 10 current, two steps show rows 11 and 12; the third
    // lands on uncoloured row 13 and selects the next difference. Both colours count, so rows of a
    // difference that is not selected are walked as well.
    if (back == COLOR_BACKGROUND_HIT_ACTIVE || back == COLOR_BACKGROUND_HIT) {
        if (cmdCompareFilesViewFormat->text() != QLatin1String("All In One")
            && GridRow(msfgAllInOne) < GridRows(msfgAllInOne) - 1)
            SetGridRow(msfgAllInOne, GridRow(msfgAllInOne) + 1);
        mnuShowDetail_Click();
        return;
    }
    // At the last difference the number stays the same, and selecting it again makes its first row
    // current.
    lDiffIndex = std::min<long>(lDiffIndex + 1, Matchloom1->FileCompareResultsCount());
    ShowCurrentDifference(true);
}

// Steps the master grid up one row, with the same colour test as GoToNextDifference. Leaving a
// difference upwards selects the one before it at its first row, not its last, because fillRows
// makes the first row current.
void frmCompareFilesClassic::GoToPreviousDifference()
{
    if (lNumberOfDifferences == 0 || GridRow(msfgMaster) == 0)
        return;
    SetGridRow(msfgMaster, GridRow(msfgMaster) - 1);
    const QColor back = GridCellBack(msfgMaster, GridRow(msfgMaster), GridCol(msfgMaster));
    if (back == COLOR_BACKGROUND_HIT_ACTIVE || back == COLOR_BACKGROUND_HIT) {
        if (cmdCompareFilesViewFormat->text() != QLatin1String("All In One") && GridRow(msfgAllInOne) > 0)
            SetGridRow(msfgAllInOne, GridRow(msfgAllInOne) - 1);
        mnuShowDetail_Click();
        return;
    }
    lDiffIndex = std::max<long>(lDiffIndex - 1, 1);
    ShowCurrentDifference(true);
}

void frmCompareFilesClassic::GoToDifferenceByNumber()
{
    // A dialog would wait for nobody in a batch or headless run.
    if (platform::ui::isNonInteractive())
        return;
    frmGoTo dialog(this);
    dialog.txtGoTo->setText(QString::number(lDiffIndex));
    dialog.txtGoTo->selectAll();
    dialog.exec();
    if (dialog.bCancel)
        return;
    bool ok = false;
    const long n = dialog.txtGoTo->text().trimmed().toLong(&ok);
    // Text that is no number, an empty box or a number out of range changes nothing and gives no
    // message.
    if (ok && n >= 1 && n <= Matchloom1->FileCompareResultsCount()) {
        lDiffIndex = n;
        ShowCurrentDifference(true);
    }
}

// Carries out the toolbar's clicks by key; an unknown key does nothing. In report-only mode all
// buttons that come through here are ignored, refresh and swap included.
void frmCompareFilesClassic::Toolbar1_ButtonClick(const QString& key)
{
    if (mbShowReportOnly_CF)
        return;
    if (key == QLatin1String("cmdLast"))
        GoToLastDifference();
    else if (key == QLatin1String("cmdFirst"))
        GoToFirstDifference();
    else if (key == QLatin1String("cmdPrevious"))
        GoToPreviousDifference();
    else if (key == QLatin1String("cmdNext"))
        GoToNextDifference();
    else if (key == QLatin1String("cmdRefresh"))
        Refresh_View();
    else if (key == QLatin1String("cmdGoTo"))
        GoToDifferenceByNumber();
    else if (key == QLatin1String("cmdAlign"))
        AdjustAlignment();
    else if (key == QLatin1String("cmdAlignUndo"))
        AdjustAlignmentUndo(true);
    else if (key == QLatin1String("cmdSwap"))
        Swap();
    else if (key == QLatin1String("cmdFlexCompare"))
        frmMainMDIClassic::OpenMiniDiff(this);
}
