// A rich-text box shown at a size, in a fixed-pitch font, so that lines and
// pixels in a test are the same on every machine.
#pragma once

#include "platform/ui/richedit.h"

#include <QFont>
#include <QTest>

inline bool showInFixedPitch(RichEdit& box, int width, int height)
{
    QFont mono(QStringLiteral("DejaVu Sans Mono"));
    mono.setStyleHint(QFont::Monospace);
    mono.setPointSize(10);
    box.setFont(mono);
    box.document()->setDefaultFont(mono);
    box.resize(width, height);
    box.show();
    return QTest::qWaitForWindowExposed(&box);
}
