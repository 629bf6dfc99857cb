// About box of the engine control.
#include "matchloom/ui/cmatchloomaboutdlg.h"

#include "matchloom/ui/matchloommarquee.h"
#include "platform/core/ui.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace matchloom {

namespace {
// One position for every About box of the process.
int g_aboutBoxLine = 0;
} // namespace

QLabel* buildMatchloomAboutContents(QWidget* owner)
{
    auto* outer = new QHBoxLayout;
    auto* picture = new QLabel(owner);
    picture->setObjectName(QStringLiteral("picture211"));
    picture->setFrameShape(QFrame::Box);
    picture->setPixmap(owner->style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(48, 48));
    outer->addWidget(picture, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(owner);
    icon->setObjectName(QStringLiteral("icon203"));
    icon->setPixmap(owner->style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    head->addWidget(icon);
    head->addWidget(new QLabel(QStringLiteral("Matchloom!"), owner));
    head->addStretch();
    column->addLayout(head);
    column->addWidget(
        new QLabel(QStringLiteral("Free software under the GNU General Public License, version 3 or later."), owner));
    auto* marquee =
        new QLabel(QStringLiteral("!!!!!!!!!!!!!!!!!!!!!!!!!! Matchloom !!!!!!!!!!!!!!!!!!!!!!!!!!"), owner);
    marquee->setObjectName(QStringLiteral("text206"));
    marquee->setFrameShape(QFrame::Box);
    column->addWidget(marquee);
    outer->addLayout(column, 1);

    auto* top = qobject_cast<QVBoxLayout*>(owner->layout());
    if (!top) {
        top = new QVBoxLayout(owner);
    }
    top->addLayout(outer);
    return marquee;
}

CMatchloomAboutDlg::CMatchloomAboutDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" Matchloom By Brevant, Inc."));
    new QVBoxLayout(this);
    m_marqueeLabel = buildMatchloomAboutContents(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    layout()->addWidget(buttons);
    m_marquee = new MatchloomMarquee(m_marqueeLabel, &g_aboutBoxLine, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        m_marquee->stop();
        accept();
    });
    m_marquee->start();
}

void showMatchloomAboutBox()
{
    if (platform::ui::isNonInteractive())
        return;
    CMatchloomAboutDlg dialog(QApplication::activeWindow());
    dialog.exec();
}

} // namespace matchloom
