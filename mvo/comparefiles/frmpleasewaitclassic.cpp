/*
 * Builds a notice window with an icon beside a message and places it over its owner on request.
 * Colours, layout and size are settled once in the constructor; showOverOwner() works out the
 * position anew at each call.
 */
#include "mvo/comparefiles/frmpleasewaitclassic.h"

#include "platform/ui/givewaytodialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>

frmPleaseWaitClassic::frmPleaseWaitClassic(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmPleaseWaitClassic"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    black.setColor(QPalette::WindowText, Qt::white);
    setPalette(black);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 16, 24, 16);
    layout->setSpacing(16);
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("imgPleaseWait"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_BrowserReload).pixmap(32, 32));
    layout->addWidget(picture);
    lblPleaseWait = new QLabel(QStringLiteral("Please wait while comparison is being done..."), this);
    lblPleaseWait->setObjectName(QStringLiteral("lblPleaseWait"));
    layout->addWidget(lblPleaseWait);
    // Sized now, because showOverOwner() needs width() and height() before the first show.
    adjustSize();
    platform::ui::giveWayToDialogs(this);
}

void frmPleaseWaitClassic::showOverOwner()
{
    if (QWidget* owner = parentWidget()) {
        // In screen coordinates, as move() expects for a window. An 800 by 600 owner at 100,100
        // has its centre at 499,399, so a 300 by 64 form goes to 349,367.
        const QRect area(owner->mapToGlobal(QPoint(0, 0)), owner->size());
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    platform::ui::showNoticeNow(this);
}
