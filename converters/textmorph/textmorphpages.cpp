// About dialog and property page of the Textmorph control.
#include "textmorphpages.h"

#include "platform/core/ui.h"
#include "platform/ui/aboutmarquee.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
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

// Icon, heading, the fixed line, picture, scrolling line and the other
// tools, as the About dialog and the page both show them.
platform::ui::AboutContents aboutContents(const QString& heading)
{
    platform::ui::AboutContents contents;
    contents.picture = QStyle::SP_FileDialogDetailedView;
    contents.icon = QStyle::SP_FileIcon;
    contents.title = heading;
    contents.centredTitle = true;
    contents.marqueeText = QStringLiteral("Textmorph");
    contents.marqueeAlignment = Qt::AlignCenter;
    contents.otherTools = {QStringLiteral("Seekloom (Text Search Utility)"),
                           QStringLiteral("Matchloom (File Comparison)")};
    return contents;
}

} // namespace

CTextmorphAboutDlg::CTextmorphAboutDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CTextmorphAboutDlg"));
    setWindowTitle(QStringLiteral("About Textmorph Control"));
    new QVBoxLayout(this);
    m_marqueeLabel = platform::ui::buildAboutContents(this, aboutContents(QStringLiteral("Textmorph Version 1.x")));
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
    : platform::ui::AboutPage(QStringLiteral("General"), aboutContents(QStringLiteral("Textmorph ")), &g_pageLine,
                              marqueeLines(), parent)
{
    setObjectName(QStringLiteral("CTextmorphPropPage"));
    setToolTip(QStringLiteral("Names to appear in the control"));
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
