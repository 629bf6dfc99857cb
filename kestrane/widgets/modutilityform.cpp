#include "kestrane/widgets/modutilityform.h"

#include "kestrane/common/clsmru.h"
#include "kestrane/common/globals.h"
#include "platform/core/twips.h"
#include "platform/core/usersettings.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLocale>
#include <QMdiSubWindow>
#include <QScreen>
#include <QWidget>

#include <cmath>

namespace {

const QString kApplication = QStringLiteral("Kestrane");

QString sectionOf(const QWidget* window)
{
    const QString name =
        window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className()) : window->objectName();
    return name + QStringLiteral("Settings");
}

// The widget that carries the place: the sub-window of an MDI child.
QWidget* placed(QWidget* window)
{
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        return sub;
    return window;
}

bool readNumber(const QString& section, const char* key, const char* def, long& value)
{
    const QString text =
        platform::usersettings::getSetting(kApplication, section, QString::fromLatin1(key), QString::fromLatin1(def));
    bool ok = false;
    const double d = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(d) || std::fabs(d) > 2.0e9)
        return false;
    value = long(std::nearbyint(d));
    return true;
}

void save(const QString& section, const char* key, long value)
{
    platform::usersettings::saveSetting(kApplication, section, QString::fromLatin1(key), QString::number(value));
}

} // namespace

void FillComboFromMRU(QComboBox* combo, const clsMRU& list)
{
    const bool saved = gbFillingGUI;
    gbFillingGUI = true;
    combo->clear();
    if (!list.clnMRU.isEmpty()) {
        for (qsizetype i = list.clnMRU.size() - 1; i >= 0; --i)
            combo->addItem(list.clnMRU.at(i));
        combo->setCurrentIndex(0);
    }
    gbFillingGUI = saved;
}

void LoadFormPosition(QWidget* window)
{
    QWidget* w = placed(window);
    const QString section = sectionOf(window);
    const double dpiX = w->logicalDpiX();
    const double dpiY = w->logicalDpiY();
    long v = 0;
    if (!readNumber(section, "Left", "1000", v))
        return;
    w->move(platform::twipsToPixels(v, dpiX), w->y());
    if (!readNumber(section, "Top", "1000", v))
        return;
    w->move(w->x(), platform::twipsToPixels(v, dpiY));
    if (!readNumber(section, "Width", "6500", v))
        return;
    w->resize(platform::twipsToPixels(v, dpiX), w->height());
    if (!readNumber(section, "Height", "6500", v))
        return;
    w->resize(w->width(), platform::twipsToPixels(v, dpiY));
    if (!readNumber(section, "WindowState", "2", v))
        return;
    switch (v) {
    case 0: w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)); break;
    case 1: w->setWindowState((w->windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized); break;
    case 2: w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized); break;
    default: break; // not a state: left as it is
    }
}

void SaveFormPosition(QWidget* window)
{
    QWidget* w = placed(window);
    const QString section = sectionOf(window);
    const Qt::WindowStates state = w->windowState();
    const long code = state.testFlag(Qt::WindowMinimized) ? 1 : state.testFlag(Qt::WindowMaximized) ? 2 : 0;
    save(section, "WindowState", code);
    if (code != 0)
        return;
    const double dpiX = w->logicalDpiX();
    const double dpiY = w->logicalDpiY();
    save(section, "Left", platform::pixelsToTwips(w->x(), dpiX));
    save(section, "Top", platform::pixelsToTwips(w->y(), dpiY));
    save(section, "Width", platform::pixelsToTwips(w->width(), dpiX));
    save(section, "Height", platform::pixelsToTwips(w->height(), dpiY));
}

void CenterForm(QWidget* window)
{
    QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QSize size = window->frameGeometry().size();
    window->move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}
