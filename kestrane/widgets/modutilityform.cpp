/*
 * Small helpers shared by windows: one fills a combo box from a recent list, two pass window
 * places to the platform code under one application name, and one centres a window.
 */
#include "kestrane/widgets/modutilityform.h"

#include "kestrane/common/clsmru.h"
#include "kestrane/common/globals.h"
#include "platform/ui/formplacement.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

const QString kApplication = QStringLiteral("Kestrane");

} // namespace

void FillComboFromMRU(QComboBox* combo, const clsMRU& list)
{
    const bool saved = gbFillingGUI;
    gbFillingGUI = true;
    combo->clear();
    if (!list.clnMRU.isEmpty()) {
        // The list holds the newest entry last, so it is walked backwards: a, b, c gives the rows
        // c, b, a.
        for (qsizetype i = list.clnMRU.size() - 1; i >= 0; --i)
            combo->addItem(list.clnMRU.at(i));
        combo->setCurrentIndex(0);
    }
    // Restoring the old value instead of false keeps a fill that runs inside a longer one from
    // ending that one's guard early.
    gbFillingGUI = saved;
}

void LoadFormPosition(QWidget* window)
{
    platform::loadFormPosition(window, kApplication);
}

void SaveFormPosition(QWidget* window)
{
    platform::saveFormPosition(window, kApplication);
}

void CenterForm(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = window->frameGeometry().size();
    // The size includes the frame. On a work area of 1920 by 1040 at (0, 0), a window of 400 by
    // 300 goes to (760, 370).
    window->move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}
