// The engine's modal About box.
#pragma once

#include <QDialog>

class QLabel;

namespace matchloom {

class MatchloomMarquee;

class CMatchloomAboutDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CMatchloomAboutDlg(QWidget* parent = nullptr);

    QLabel* marqueeLabel() const { return m_marqueeLabel; }

private:
    QLabel* m_marqueeLabel;
    MatchloomMarquee* m_marquee;
};

// Shows the About box modally; does nothing in batch or headless runs,
// where nobody could close it.
void showMatchloomAboutBox();

// Builds the About contents (icon, name, notice, picture, marquee line)
// into a widget; shared by the About box and the About page.
QLabel* buildMatchloomAboutContents(QWidget* owner);

} // namespace matchloom
