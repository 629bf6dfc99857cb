// About property page of the engine control.
#include "matchloom/control/cmatchloomppgabout.h"

#include "matchloom/control/cmatchloomaboutdlg.h"
#include "matchloom/control/matchloommarquee.h"

#include <QLabel>

namespace matchloom {

namespace {
// Fills an About property page and starts a marquee on the label its contents return; the
// marquee's int sits at file scope, so it outlasts each page and is shared between them.
int g_aboutPageLine = 0;
} // namespace

CMatchloomPPGAbout::CMatchloomPPGAbout(QObject* control, QWidget* parent)
    : MatchloomPropertyPage(control, QStringLiteral("About"), parent)
{
    m_marqueeLabel = buildMatchloomAboutContents(this);
    m_marquee = new MatchloomMarquee(m_marqueeLabel, &g_aboutPageLine, this);
    m_marquee->start();
    finish();
}

} // namespace matchloom
