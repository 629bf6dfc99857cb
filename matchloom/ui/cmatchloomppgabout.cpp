// About property page of the engine control.
#include "matchloom/ui/cmatchloomppgabout.h"

#include "matchloom/ui/cmatchloomaboutdlg.h"
#include "platform/ui/aboutmarquee.h"

#include <QLabel>

namespace matchloom {

namespace {
// Shows the About contents as a property page and runs a marquee on their label. No boxes are
// bound here, so applying the page writes nothing to the control.
int g_aboutPageLine = 0;
} // namespace

CMatchloomPPGAbout::CMatchloomPPGAbout(QObject* control, QWidget* parent)
    : MatchloomPropertyPage(control, QStringLiteral("About"), parent)
{
    m_marqueeLabel = buildMatchloomAboutContents(this);
    m_marquee = new platform::ui::AboutMarquee(m_marqueeLabel, &g_aboutPageLine, matchloomMarqueeLines(), this);
    m_marquee->start();
    finish();
}

} // namespace matchloom
