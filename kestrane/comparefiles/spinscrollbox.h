// The spin-and-drag control of the compare-files window's toolbar: a click
// in its upper or lower zone moves the current line of the editors one line
// up or down; holding the button in its middle zone and moving the pointer
// moves one line per mouse movement in the direction of the movement.
//
// Heights are in twips, as the zones are defined: the control is 240 by
// 420 twips, the middle zone runs from 0.4 to 0.6 of its height.
#pragma once

#include <QLabel>
#include <QPixmap>

class SpinScrollBox : public QLabel
{
    Q_OBJECT
public:
    explicit SpinScrollBox(QWidget* parent = nullptr);

    // The zone limits, computed from the control's height when it is made.
    qint32 lSpinUpLimit = 0;
    qint32 lSpinDownLimit = 0;
    bool bSpinMouseDown = false;
    float sngSpinLastY = 0;
    float sngSpinNewY = 0;

    // The four pictures the control shows: at rest, upper zone pressed,
    // lower zone pressed, dragging.
    QPixmap PicSpinScrollDefault;
    QPixmap PicSpinUp;
    QPixmap PicSpinDown;
    QPixmap PicScroll;

    // The control's events, y in twips from its top.
    void SpinScroll_MouseDown(float y);
    void SpinScroll_MouseMove(float y);
    void SpinScroll_MouseUp();
    void SpinScroll_Click();

    // The pointer shape shown over the middle zone and while dragging.
    static constexpr Qt::CursorShape kDragPointer = Qt::SizeVerCursor;
    bool customPointerShown() const;

Q_SIGNALS:
    // One line up (true) or down.
    void ChangeCurrentLine(bool bUp);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    float toTwips(qreal pixels) const;
    void setScreenPointer(bool custom);
    void drawPictures();

    bool m_screenPointer = false;
};
