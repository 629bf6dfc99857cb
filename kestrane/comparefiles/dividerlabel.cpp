/*
 * Turns a left press and its release into one drop signal; the strip never moves itself, that is
 * left to whoever receives the signal.
 */
#include "kestrane/comparefiles/dividerlabel.h"

#include "kestrane/common/modtranslate.h"

#include <QApplication>
#include <QMouseEvent>

DividerLabel::DividerLabel(Qt::Orientation orientation, const QString& name, QWidget* parent)
    : QLabel(parent)
{
    setObjectName(name);
    // Without the fill the label would not paint the yellow Window colour set below.
    setAutoFillBackground(true);
    QPalette yellow = palette();
    yellow.setColor(QPalette::Window, QColor(255, 255, 0));
    setPalette(yellow);
    // A horizontal strip is moved up and down, hence the vertical resize cursor.
    setCursor(orientation == Qt::Horizontal ? Qt::SizeVerCursor : Qt::SizeHorCursor);
    setToolTip(Translate(QStringLiteral("Click and Drag to move")));
}

void DividerLabel::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        Q_EMIT rightButtonPressed();
        return;
    }
    if (event->button() == Qt::LeftButton)
        m_dragging = true;
    QLabel::mousePressEvent(event);
}

void DividerLabel::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_dragging) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    m_dragging = false;
    const QPoint global = event->globalPosition().toPoint();
    // The pointer grab keeps the events here; the drop goes to whatever
    // lies under the pointer, this divider included.
    QWidget* target = QApplication::widgetAt(global);
    // widgetAt finds nothing outside the application's windows; unless the release point still
    // lies on this strip, the drag then ends without a signal.
    if (!target && rect().contains(event->position().toPoint()))
        target = this;
    if (target)
        Q_EMIT dropped(target, target->mapFromGlobal(global));
}
