// The Textmorph control's About dialog and its property page ("General"),
// both with the scrolling marquee line; the page edits no property.
#pragma once

#include "platform/ui/aboutpage.h"

#include <QDialog>

class QLabel;

namespace platform::ui {
class AboutMarquee;
}

namespace textmorph {

class CTextmorphAboutDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CTextmorphAboutDlg(QWidget* parent = nullptr);
    QLabel* marqueeLabel() const { return m_marqueeLabel; }

private:
    QLabel* m_marqueeLabel;
    platform::ui::AboutMarquee* m_marquee;
};

class CTextmorphPropPage : public platform::ui::AboutPage
{
    Q_OBJECT
public:
    explicit CTextmorphPropPage(QWidget* parent = nullptr);
};

// Shows the About dialog modally; nothing in a batch or headless run.
void showTextmorphAboutBox();

} // namespace textmorph
