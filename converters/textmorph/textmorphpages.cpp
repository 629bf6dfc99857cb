// About dialog and property page of the Textmorph control.
#include "textmorphpages.h"

#include "platform/core/ui.h"
#include "platform/ui/aboutmarquee.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace textmorph {

namespace {

// One position for all About dialogs, one for all property pages.
int g_aboutBoxLine = 0;
int g_pageLine = 0;

QStringList marqueeLines()
{
    return {
        QStringLiteral("Textmorph turns documents and workbooks into text."),
        QStringLiteral("Whole folders of documents in one call."),
        QStringLiteral("Sheets one by one, or with their formulas."),
        QStringLiteral("Rich text, plain text and the office's own formats."),
        QStringLiteral("The office does the reading; Textmorph does the rest."),
        QStringLiteral("Part of the Kestrane document comparison suite."),
        QStringLiteral("Brevant, Inc."),
        QStringLiteral("Thank you for using Textmorph!"),
    };
}

// Icon, heading, the fixed line, picture, marquee and the other tools, as
// the About dialog and the page both show them.
QLabel* buildContents(QWidget* owner, const QString& heading)
{
    auto* outer = new QHBoxLayout;
    auto* picture = new QLabel(owner);
    picture->setObjectName(QStringLiteral("picture211"));
    picture->setFrameShape(QFrame::Box);
    picture->setPixmap(owner->style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(48, 48));
    outer->addWidget(picture, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(owner);
    icon->setPixmap(owner->style()->standardIcon(QStyle::SP_FileIcon).pixmap(32, 32));
    head->addWidget(icon);
    auto* title = new QLabel(heading, owner);
    title->setAlignment(Qt::AlignCenter);
    head->addWidget(title, 1);
    column->addLayout(head);
    column->addWidget(
        new QLabel(QStringLiteral("Free software under the GNU General Public License, version 3 or later."), owner));
    auto* marquee = new QLabel(QStringLiteral("Textmorph"), owner);
    marquee->setObjectName(QStringLiteral("text206"));
    marquee->setAlignment(Qt::AlignCenter);
    column->addWidget(marquee);
    auto* others = new QGroupBox(QStringLiteral("Additional Tools From Brevant"), owner);
    auto* list = new QVBoxLayout(others);
    list->addWidget(new QLabel(QStringLiteral("Seekloom (Text Search Utility)"), others));
    list->addWidget(new QLabel(QStringLiteral("Matchloom (File Comparison)"), others));
    column->addWidget(others);
    outer->addLayout(column, 1);
    qobject_cast<QVBoxLayout*>(owner->layout())->addLayout(outer);
    return marquee;
}

} // namespace

CTextmorphAboutDlg::CTextmorphAboutDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CTextmorphAboutDlg"));
    setWindowTitle(QStringLiteral("About Textmorph Control"));
    new QVBoxLayout(this);
    m_marqueeLabel = buildContents(this, QStringLiteral("Textmorph Version 1.x"));
    m_marquee = new platform::ui::AboutMarquee(m_marqueeLabel, &g_aboutBoxLine, marqueeLines(), this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    layout()->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        m_marquee->stop();
        accept();
    });
    m_marquee->start();
}

CTextmorphPropPage::CTextmorphPropPage(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CTextmorphPropPage"));
    setWindowTitle(QStringLiteral("General"));
    setToolTip(QStringLiteral("Names to appear in the control"));
    new QVBoxLayout(this);
    m_marqueeLabel = buildContents(this, QStringLiteral("Textmorph "));
    m_marquee = new platform::ui::AboutMarquee(m_marqueeLabel, &g_pageLine, marqueeLines(), this);
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    layout()->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        Apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, &CTextmorphPropPage::Apply);
    m_marquee->start();
}

void CTextmorphPropPage::Apply()
{
    m_marquee->stop();
}

bool CTextmorphPropPage::marqueeRunning() const
{
    return m_marquee->isRunning();
}

void showTextmorphAboutBox()
{
    // Without a widget application or in a batch run nobody could close it.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()) || platform::ui::isNonInteractive())
        return;
    CTextmorphAboutDlg box(QApplication::activeWindow());
    box.exec();
}

} // namespace textmorph
