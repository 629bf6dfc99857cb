// The compare-files window's keys and mouse on its grids: the function
// keys, an overlay that shows a line's text for selecting and copying when
// the user types on a line grid (nothing typed there reaches the grid or a
// file), the pop-up menu, the synchronised scrolling of the two line
// grids, and the overlays hidden whenever the cell under them moves.
#include "mvo/comparefiles/frmcomparefilesclassic.h"
#include "mvo/comparefiles/linegrids.h"
#include "mvo/mainwindow/frmmainmdiclassic.h"
#include "mvo/widgets/wordroutines.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>

long giActiveGrid = 0;

namespace {

// 1 Shift, 2 Ctrl, 4 Alt, added.
int shiftState(Qt::KeyboardModifiers modifiers)
{
    return (modifiers & Qt::ShiftModifier ? 1 : 0) + (modifiers & Qt::ControlModifier ? 2 : 0)
           + (modifiers & Qt::AltModifier ? 4 : 0);
}

} // namespace

void frmCompareFilesClassic::wireGridEvents()
{
    for (LineGrid* grid : {msfgMaster, msfgSource, msfgAllInOne}) {
        grid->installEventFilter(this);
        grid->viewport()->installEventFilter(this);
    }
    for (QWidget* control :
         std::initializer_list<QWidget*>{rtbMaster, rtbSource, rtbAllInOne, cmboChangeListing, cmdViewReport})
        control->installEventFilter(this);

    // Leaving a cell: the overlays of that view go.
    connect(msfgMaster, &LineGrid::currentCellChanged, this, &frmCompareFilesClassic::hideSideOverlays);
    connect(msfgSource, &LineGrid::currentCellChanged, this, &frmCompareFilesClassic::hideSideOverlays);
    connect(msfgAllInOne, &LineGrid::currentCellChanged, rtbAllInOne, &QWidget::hide);

    // Scrolling: the master grid hides both side overlays and its top row
    // goes to the source grid; the source grid's goes to the master grid,
    // whose own notification then hides them. bScrolling stops the echo.
    connect(msfgMaster->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        hideSideOverlays();
        if (bScrolling)
            return;
        bScrolling = true;
        SetGridTopRow(msfgSource, GridTopRow(msfgMaster));
        bScrolling = false;
    });
    connect(msfgSource->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (bScrolling)
            return;
        bScrolling = true;
        SetGridTopRow(msfgMaster, GridTopRow(msfgSource));
        bScrolling = false;
    });
    connect(msfgAllInOne->verticalScrollBar(), &QScrollBar::valueChanged, rtbAllInOne, &QWidget::hide);
    // A sideways scroll moves the cells from under the overlays as well.
    connect(msfgMaster->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &frmCompareFilesClassic::hideSideOverlays);
    connect(msfgSource->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &frmCompareFilesClassic::hideSideOverlays);
    connect(msfgAllInOne->horizontalScrollBar(), &QScrollBar::valueChanged, rtbAllInOne, &QWidget::hide);
}

void frmCompareFilesClassic::hideSideOverlays()
{
    rtbMaster->hide();
    rtbSource->hide();
}

void frmCompareFilesClassic::hideAllOverlays()
{
    hideSideOverlays();
    rtbAllInOne->hide();
}

void frmCompareFilesClassic::Form_Deactivate()
{
    hideAllOverlays();
}

// The window is deactivated when another window of the program becomes
// active, not when the user turns to another program: the line detail is
// still there when the user comes back, however the window is activated.
void frmCompareFilesClassic::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    if (!isActiveWindow()) {
        if (QGuiApplication::applicationState() == Qt::ApplicationActive)
            Form_Deactivate();
    } else if (m_detailWhenActive) {
        scheduleDetail();
    }
}

void frmCompareFilesClassic::ShowDetailWhenActive()
{
    m_detailWhenActive = true;
    scheduleDetail();
}

// The detail waits until the window has stood still for a moment, active:
// the window manager's first placing and the activation each lay the window
// out again, and each layout hides the detail.
void frmCompareFilesClassic::scheduleDetail()
{
    if (!m_detailTimer) {
        m_detailTimer = new QTimer(this);
        m_detailTimer->setSingleShot(true);
        m_detailTimer->setInterval(150);
        connect(m_detailTimer, &QTimer::timeout, this, [this] {
            if (!m_detailWhenActive || !isVisible() || !isActiveWindow())
                return;
            if (lDiffIndex <= 0 || lNumberOfDifferences <= 0 || mbShowReportOnly_CF) {
                m_detailWhenActive = false;
                return;
            }
            mnuShowDetail_Click();
            // Shown for good once it stays through the events the showing
            // brought; a layout still settling gets a few more tries.
            QTimer::singleShot(0, this, [this] {
                const QWidget* detail = mbSideBySideViewActive ? rtbMaster : rtbAllInOne;
                if (detail->isVisible() || ++m_detailTries >= 3)
                    m_detailWhenActive = false;
                else
                    m_detailTimer->start();
            });
        });
    }
    m_detailTimer->start();
}

// Inside the main window another child becoming active deactivates this
// one. The area also takes the active state from its child while another
// program is active, which is no deactivation.
void frmCompareFilesClassic::watchSubWindow()
{
    auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
    if (!sub || sub == m_watchedSubWindow)
        return;
    m_watchedSubWindow = sub;
    connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
        if ((before & Qt::WindowActive) && !(now & Qt::WindowActive)
            && QGuiApplication::applicationState() == Qt::ApplicationActive)
            Form_Deactivate();
    });
}

void frmCompareFilesClassic::Form_KeyDown(int KeyCode, int Shift)
{
    if (KeyCode == Qt::Key_F7) {
        if (Shift == 1)
            GoToPreviousDifference();
        else
            GoToNextDifference();
    } else if (KeyCode == Qt::Key_F4 && Shift == 0) {
        GoToDifferenceByNumber();
    }
}

bool frmCompareFilesClassic::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // The window sees every key first; the key still reaches the
        // control, and on its way up the window knows it.
        m_previewedKey = key;
        m_previewedKeyTime = key->timestamp();
        Form_KeyDown(key->key(), shiftState(key->modifiers()));
        if (watched == msfgMaster || watched == msfgSource) {
            const QList<uint> typed = key->text().toUcs4();
            if (typed.isEmpty())
                return false;
            auto* grid = static_cast<LineGrid*>(watched);
            MSFlexGridEdit(grid, grid == msfgMaster ? rtbMaster : rtbSource, int(typed.first()));
            return true;
        }
        if (watched == rtbMaster || watched == rtbSource) {
            const int code = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ? 13
                             : key->key() == Qt::Key_Escape                              ? 27
                                                                                         : 0;
            if (code == 0)
                return false;
            EditKeyCode(watched == rtbMaster ? msfgMaster : msfgSource, static_cast<QTextEdit*>(watched), code,
                        shiftState(key->modifiers()));
            return true;
        }
        return false;
    }
    case QEvent::ShortcutOverride: {
        // The line detail would take Ctrl+Z for its own undo, of the marks it
        // was given; while adjustments remain the key undoes the last one.
        // Every other key of the main window's menus (Ctrl+A, which the box
        // would take to select its text) is the menu's as well.
        auto* key = static_cast<QKeyEvent*>(event);
        if ((watched == rtbMaster || watched == rtbSource || watched == rtbAllInOne)
            && ((!mclnAlign.isEmpty() && key->matches(QKeySequence::Undo)) || isMenuKey(key))) {
            event->ignore();
            return true;
        }
        return false;
    }
    case QEvent::FocusIn:
        if (watched == msfgMaster)
            giActiveGrid = 1;
        else if (watched == msfgSource)
            giActiveGrid = 2;
        else if (watched == msfgAllInOne)
            giActiveGrid = 3;
        return false;
    case QEvent::MouseButtonPress:
        for (LineGrid* grid : {msfgMaster, msfgSource, msfgAllInOne}) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (watched == grid->viewport() && mouse->button() == Qt::RightButton && GridRows(grid) > 1) {
                gridMouseDown(grid, mouse);
                return true;
            }
        }
        return false;
    case QEvent::MouseButtonDblClick:
        if (static_cast<QMouseEvent*>(event)->button() != Qt::LeftButton)
            return false;
        if (watched == msfgMaster->viewport())
            HighlightParagraphChangesRTF(msfgMaster, msfgSource, true);
        else if (watched == msfgSource->viewport())
            HighlightParagraphChangesRTF(msfgMaster, msfgSource, false);
        else if (watched == msfgAllInOne->viewport())
            HighlightParagraphChangesRTFAllInOne();
        else
            return false;
        return true;
    case QEvent::Show:
        if (m_sideRowsUnsized && (watched == msfgMaster || watched == msfgSource))
            SizeRows2(msfgSource, msfgMaster);
        else if (m_mergedRowsUnsized && watched == msfgAllInOne)
            SizeRows(msfgAllInOne);
        return false;
    default: return QWidget::eventFilter(watched, event);
    }
}

// A key that reaches the window without having been seen on one of its
// controls (a control passes the keys it does not use on to the window).
void frmCompareFilesClassic::previewOwnKey(QKeyEvent* event)
{
    const bool seen = event == m_previewedKey && event->timestamp() == m_previewedKeyTime;
    m_previewedKey = nullptr;
    if (!seen)
        Form_KeyDown(event->key(), shiftState(event->modifiers()));
}

bool frmCompareFilesClassic::isMenuKey(const QKeyEvent* key) const
{
    if (!frmMainMDIClassic::exists())
        return false;
    const QKeySequence pressed(key->keyCombination());
    const QList<QAction*> actions = frmMainMDIClassic::instance()->findChildren<QAction*>();
    return std::any_of(actions.begin(), actions.end(), [&](const QAction* action) {
        return action->isVisible() && action->isEnabled() && !action->shortcut().isEmpty()
               && action->shortcut().matches(pressed) == QKeySequence::ExactMatch;
    });
}

QMenu* frmCompareFilesClassic::popupMenu() const
{
    return frmMainMDIClassic::exists() ? frmMainMDIClassic::instance()->mnuPopup : nullptr;
}

// The row under the mouse becomes current (in both line grids, so both
// point at one pair of lines), then the main window's pop-up menu opens.
void frmCompareFilesClassic::gridMouseDown(LineGrid* grid, QMouseEvent* event)
{
    const int row = GridRowAt(grid, int(event->position().y()));
    if (row > 0) {
        if (grid == msfgAllInOne) {
            SetGridRow(msfgAllInOne, row);
        } else {
            SetGridRow(msfgMaster, row);
            SetGridRow(msfgSource, row);
        }
    }
    if (QMenu* menu = popupMenu())
        menu->popup(event->globalPosition().toPoint());
}

void frmCompareFilesClassic::MSFlexGridEdit(LineGrid* grid, QTextEdit* overlay, int KeyAscii)
{
    // Row 1 holds the hint text before the first comparison.
    const int row = GridRow(grid);
    if (row == 1)
        return;
    SetGridCol(grid, 1);
    QTextCursor cursor(overlay->document());
    if (KeyAscii >= 0 && KeyAscii <= 32) {
        overlay->setPlainText(GridShownText(grid, row, 1));
        cursor.setPosition(0);
        cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    } else {
        const char32_t code = char32_t(KeyAscii);
        overlay->setPlainText(QString::fromUcs4(&code, 1));
        cursor.movePosition(QTextCursor::End);
    }
    overlay->setTextCursor(cursor);
    PaintOverlayAsRow(overlay, grid, row);
    const QRect cell = GridCellRect(grid, row, 1, this);
    overlay->setGeometry(
        QRect(cell.x(), cell.y(), cell.width() + toPixels(8), cell.height()).intersected(GridViewportRect(grid, this)));
    overlay->raise();
    overlay->show();
    overlay->setFocus();
}

void frmCompareFilesClassic::EditKeyCode(LineGrid* grid, QTextEdit* overlay, int KeyCode, int /*Shift*/)
{
    SetGridCol(grid, 1);
    if (KeyCode == 13) {
        grid->setFocus();
    } else if (KeyCode == 27) {
        overlay->hide();
        grid->setFocus();
    }
}

QString frmCompareFilesClassic::CopyTextFromRichTextBox(QTextEdit* rtb, long lWordNumberStart, long lWordNumberEnd)
{
    long first = 0;
    long last = 0;
    long unused = 0;
    if (!FindWordPosition(rtb, lWordNumberStart, first, unused) || !FindWordPosition(rtb, lWordNumberEnd, unused, last))
        return QString();
    if (first == 0)
        first = 1;
    const QString plain = rtb->toPlainText();
    const int from = DocumentPositionOfCrLfIndex(plain, first - 1);
    const int to = std::max(from, std::min<int>(DocumentPositionOfCrLfIndex(plain, last - 1) + 1, int(plain.size())));
    QTextCursor cursor(rtb->document());
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    rtb->setTextCursor(cursor);
    return cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

void frmCompareFilesClassic::InsertTextIntoRichTextBox(QTextEdit* rtb, long lWordNumber, const QString& sInsert,
                                                       const QColor& lColor, bool bBold, bool bUnderline,
                                                       bool bStrikeThrough)
{
    long unused = 0;
    long end = 0;
    if (!FindWordPosition(rtb, lWordNumber, unused, end))
        return;
    if (end == 0)
        end = 1;
    const int at = DocumentPositionOfCrLfIndex(rtb->toPlainText(), end - 1);
    QTextCursor cursor(rtb->document());
    cursor.setPosition(at);
    cursor.insertText(sInsert);
    cursor.setPosition(at);
    cursor.setPosition(at + int(sInsert.size()), QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setForeground(lColor);
    format.setFontWeight(bBold ? QFont::Bold : QFont::Normal);
    format.setFontUnderline(bUnderline);
    format.setFontStrikeOut(bStrikeThrough);
    cursor.mergeCharFormat(format);
    cursor.setPosition(at);
    rtb->setTextCursor(cursor);
}
