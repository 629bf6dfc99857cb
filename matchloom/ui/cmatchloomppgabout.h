// About property page of the engine control: the About contents with a
// marquee position of its own.
#pragma once

#include "matchloom/ui/matchloompropertypage.h"

class QLabel;

namespace platform::ui {
class AboutMarquee;
}

namespace matchloom {

class CMatchloomPPGAbout : public MatchloomPropertyPage
{
    Q_OBJECT
public:
    explicit CMatchloomPPGAbout(QObject* control, QWidget* parent = nullptr);
    QLabel* marqueeLabel() const { return m_marqueeLabel; }

private:
    QLabel* m_marqueeLabel;
    platform::ui::AboutMarquee* m_marquee;
};

} // namespace matchloom
