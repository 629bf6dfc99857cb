/*
 * Draws a control with an up arrow, a down arrow and a drag bar between them, and turns mouse
 * input into ChangeCurrentLine signals, true for up and false for down. Event positions are
 * converted to twips of the design height before they are compared with the zone limits. A press
 * picks the picture and may start a drag, each move of a drag steps at most one line, and a
 * release over the control also counts as a click. The handlers share bSpinMouseDown and
 * sngSpinLastY.
 */
#include "kestrane/comparefiles/spinscrollbox.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <cmath>

namespace {

// At 1440 twips to the inch, 240 by 420 becomes 16 by 28 pixels at 96 dpi.
constexpr int kWidthTwips = 240;
constexpr int kHeightTwips = 420;

enum class Pressed { None, Up, Down, Drag };

// The bands split at 40% and 60% of the height, which must agree with the zone limits set in the
// constructor.
QPixmap drawPicture(QSize size, Pressed pressed, const QPalette& palette)
{
    QPixmap pixmap(size);
    pixmap.fill(palette.color(QPalette::Button));
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    const QRectF up(0, 0, w, h * 0.4);
    const QRectF down(0, h * 0.6, w, h * 0.4);
    const QRectF middle(0, h * 0.4, w, h * 0.2);
    const QColor pressedColour = palette.color(QPalette::Mid);
    if (pressed == Pressed::Up)
        p.fillRect(up, pressedColour);
    if (pressed == Pressed::Down)
        p.fillRect(down, pressedColour);
    if (pressed == Pressed::Drag)
        p.fillRect(middle, palette.color(QPalette::Highlight));
    p.setPen(palette.color(QPalette::Dark));
    p.drawRect(QRectF(0, 0, w - 1, h - 1));
    p.drawLine(QPointF(0, h * 0.4), QPointF(w, h * 0.4));
    p.drawLine(QPointF(0, h * 0.6), QPointF(w, h * 0.6));
    p.setBrush(palette.color(QPalette::ButtonText));
    const qreal m = w * 0.25;
    p.drawPolygon(QPolygonF({QPointF(w / 2, h * 0.08), QPointF(w - m, h * 0.3), QPointF(m, h * 0.3)}));
    p.drawPolygon(QPolygonF({QPointF(w / 2, h * 0.92), QPointF(w - m, h * 0.7), QPointF(m, h * 0.7)}));
    p.drawLine(QPointF(m, h * 0.5), QPointF(w - m, h * 0.5));
    return pixmap;
}

} // namespace

SpinScrollBox::SpinScrollBox(QWidget* parent)
    : QLabel(parent)
{
    setObjectName(QStringLiteral("SpinScroll"));
    const int dpiX = logicalDpiX() > 0 ? logicalDpiX() : 96;
    const int dpiY = logicalDpiY() > 0 ? logicalDpiY() : 96;
    setFixedSize(qMax(8, kWidthTwips * dpiX / 1440), qMax(14, kHeightTwips * dpiY / 1440));
    setMouseTracking(true);
    // The zones follow the design height, so a click lands in the same zone
    // at every screen resolution.
    const double height = kHeightTwips;
    // The limits come to 168 and 252 of 420; both belong to the middle zone.
    lSpinUpLimit = qint32(std::lround(height / 2 - height * 0.1));
    lSpinDownLimit = qint32(std::lround(height / 2 + height * 0.1));
    // Needs the fixed size set above, since the pictures are drawn at size().
    drawPictures();
    setPixmap(PicSpinScrollDefault);
}

void SpinScrollBox::drawPictures()
{
    PicSpinScrollDefault = drawPicture(size(), Pressed::None, palette());
    PicSpinUp = drawPicture(size(), Pressed::Up, palette());
    PicSpinDown = drawPicture(size(), Pressed::Down, palette());
    PicScroll = drawPicture(size(), Pressed::Drag, palette());
}

float SpinScrollBox::toTwips(qreal pixels) const
{
    // In a control 28 pixels high, pixel 14 gives 210, the middle.
    return float(pixels * kHeightTwips / qMax(1, height()));
}

bool SpinScrollBox::customPointerShown() const
{
    // Without a cursor of its own a widget reports its parent's, which may be the drag pointer
    // too, so the attribute is tested first.
    return testAttribute(Qt::WA_SetCursor) && cursor().shape() == kDragPointer;
}

// The pointer of the whole screen, and of the window the control is on,
// while the drag lasts.
void SpinScrollBox::setScreenPointer(bool custom)
{
    QWidget* form = window();
    if (custom) {
        form->setCursor(kDragPointer);
        // Override cursors stack, so m_screenPointer allows one push per drag and lets the release
        // pop exactly that one.
        if (!m_screenPointer && qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
            QGuiApplication::setOverrideCursor(kDragPointer);
            m_screenPointer = true;
        }
        return;
    }
    form->unsetCursor();
    if (m_screenPointer) {
        QGuiApplication::restoreOverrideCursor();
        m_screenPointer = false;
    }
}

void SpinScrollBox::SpinScroll_MouseDown(float y)
{
    bSpinMouseDown = true;
    if (y < lSpinUpLimit) {
        setPixmap(PicSpinUp);
    } else if (y > lSpinDownLimit) {
        setPixmap(PicSpinDown);
    } else {
        setCursor(kDragPointer);
        setScreenPointer(true);
        setPixmap(PicScroll);
    }
    // Lets the new picture show at once. Other mouse events may be handled in here, so the state
    // above has to be set before it.
    QCoreApplication::processEvents();
}

void SpinScrollBox::SpinScroll_MouseMove(float y)
{
    if (customPointerShown() && bSpinMouseDown) {
        sngSpinNewY = y;
        // One line per movement, however far the pointer went.
        if (sngSpinLastY - sngSpinNewY > 0)
            Q_EMIT ChangeCurrentLine(true);
        else if (sngSpinLastY - sngSpinNewY < 0)
            Q_EMIT ChangeCurrentLine(false);
    } else if (!bSpinMouseDown) {
        if (y >= lSpinUpLimit && y <= lSpinDownLimit)
            setCursor(kDragPointer);
        else
            unsetCursor();
    }
    // Recorded while hovering too. In a drag from 210 to 195 the difference is 15, one step up,
    // and the next move is measured from 195.
    sngSpinLastY = y;
}

void SpinScrollBox::SpinScroll_MouseUp()
{
    bSpinMouseDown = false;
    setScreenPointer(false);
    setPixmap(PicSpinScrollDefault);
    QCoreApplication::processEvents();
}

void SpinScrollBox::SpinScroll_Click()
{
    // The zone is judged at the last recorded position, not where the button went down; the middle
    // zone emits nothing.
    const qint32 y = qint32(std::lround(sngSpinLastY));
    if (y < lSpinUpLimit)
        Q_EMIT ChangeCurrentLine(true);
    else if (y > lSpinDownLimit)
        Q_EMIT ChangeCurrentLine(false);
}

void SpinScrollBox::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Set before the press is handled, so the first move of a drag is measured from the press
    // point.
    sngSpinLastY = toTwips(event->position().y());
    SpinScroll_MouseDown(sngSpinLastY);
}

void SpinScrollBox::mouseMoveEvent(QMouseEvent* event)
{
    SpinScroll_MouseMove(toTwips(event->position().y()));
}

void SpinScrollBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The drag state and pointer are reset before the click emits its signal.
    SpinScroll_MouseUp();
    // A click is a release over the control.
    if (rect().contains(event->position().toPoint()))
        SpinScroll_Click();
}
