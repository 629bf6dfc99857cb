// The engine's modal About box.
#pragma once

#include <QDialog>
#include <QStringList>

class QLabel;

namespace platform::ui {
class AboutMarquee;
}

namespace matchloom {

class CMatchloomAboutDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CMatchloomAboutDlg(QWidget* parent = nullptr);

    QLabel* marqueeLabel() const { return m_marqueeLabel; }

private:
    QLabel* m_marqueeLabel;
    platform::ui::AboutMarquee* m_marquee;
};

// Shows the About box modally; does nothing in batch or headless runs,
// where nobody could close it.
void showMatchloomAboutBox();

// Builds the About contents (icon, name, notice, picture, marquee line)
// into a widget; shared by the About box and the About page.
QLabel* buildMatchloomAboutContents(QWidget* owner);

// The eight lines the About box's and the About page's scrolling line show
// in turn.
QStringList matchloomMarqueeLines();

} // namespace matchloom
