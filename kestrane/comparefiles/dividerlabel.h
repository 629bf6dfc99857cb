// DividerLabel: one of the compare-files window's two movable dividers, a
// thin yellow strip the user drags and drops on an editor. The drop is
// reported with the control under the pointer and the drop point in that
// control's own coordinates; a right-button press is reported too (it puts
// the vertical divider back in the middle).
#pragma once

#include <QLabel>

class DividerLabel : public QLabel
{
    Q_OBJECT
public:
    DividerLabel(Qt::Orientation orientation, const QString& name, QWidget* parent);

Q_SIGNALS:
    // target is the widget under the pointer when the button was released.
    void dropped(QWidget* target, const QPoint& positionInTarget);
    void rightButtonPressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_dragging = false;
};
