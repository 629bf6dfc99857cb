/*
 * Shows a frameless notice while another window works. The constructor builds and translates it,
 * Setup names the window to be served, and each showing places it anew over its owner. Esc asks
 * the served window to stop and then closes the notice, while other keys do nothing here.
 */
#include "kestrane/widgets/frmpleasewait.h"

#include "kestrane/common/modtranslate.h"
#include "kestrane/widgets/modutilityform.h"
#include "kestrane/widgets/translateform.h"
#include "platform/ui/givewaytodialogs.h"

#include <QApplication>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaObject>
#include <QStyle>

frmPleaseWait::frmPleaseWait(QWidget* owner)
    : QDialog(owner, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("frmPleaseWait"));
    setWindowTitle(QStringLiteral("'Kestrane'"));
    setAutoFillBackground(true);
    // The black background shows only in the 6-pixel margin the outer layout leaves around Frame1,
    // and so draws the border this frameless window lacks.
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);

    Frame1 = new QFrame(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setAutoFillBackground(true);
    // Every role set explicitly: a palette with nothing marked as set would
    // be replaced by the black one of this window, and the text with it.
    QPalette light = QApplication::palette();
    for (const QPalette::ColorRole role : {QPalette::Window, QPalette::WindowText, QPalette::Base, QPalette::Text,
                                           QPalette::Button, QPalette::ButtonText})
        light.setColor(role, QApplication::palette().color(role));
    Frame1->setPalette(light);
    Image1 = new QLabel(Frame1);
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    Label1 = new QLabel(QStringLiteral("Please wait while comparison is being done..."), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    QFont font(QStringLiteral("Times New Roman"), 18);
    font.setBold(true);
    Label1->setFont(font);

    auto* inner = new QHBoxLayout(Frame1);
    inner->addWidget(Image1);
    inner->addWidget(Label1, 1);
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->addWidget(Frame1);
    resize(420, 120);

    TranslateForm(this);
    platform::ui::giveWayToDialogs(this);
}

void frmPleaseWait::Setup(QWidget* frm)
{
    // Held through a QPointer, which turns null when that window is destroyed; Esc then just
    // closes the notice.
    m_served = frm;
}

void frmPleaseWait::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (QWidget* owner = parentWidget()) {
        const QRect frame = owner->frameGeometry();
        // Subtracting the middle of this window from the owner's gives the top left corner. With
        // the owner's middle at (500, 400) and a size of 420 by 120, whose middle is (209, 59), it
        // lands at (291, 341).
        move(frame.center() - rect().center());
    } else {
        CenterForm(this);
    }
}

void frmPleaseWait::keyPressEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Escape) {
        event->ignore();
        return;
    }
    if (m_served)
        QMetaObject::invokeMethod(m_served.data(), "Abort", Qt::DirectConnection);
    close();
}
