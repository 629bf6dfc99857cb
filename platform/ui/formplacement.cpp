#include "platform/ui/formplacement.h"

#include "platform/core/twips.h"
#include "platform/core/usersettings.h"

#include <QLocale>
#include <QMdiSubWindow>
#include <QWidget>

#include <cmath>

namespace platform {

namespace {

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

bool readNumber(const QString& application, const QString& section, const char* key, const char* def, long& value)
{
    const QString text =
        usersettings::getSetting(application, section, QString::fromLatin1(key), QString::fromLatin1(def));
    bool ok = false;
    const double d = QLocale::c().toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(d) || std::fabs(d) > 2.0e9)
        return false;
    value = long(std::nearbyint(d));
    return true;
}

void save(const QString& application, const QString& section, const char* key, long value)
{
    usersettings::saveSetting(application, section, QString::fromLatin1(key), QString::number(value));
}

} // namespace

void loadFormPosition(QWidget* window, const QString& application, StoredNormalState normal)
{
    QWidget* w = placed(window);
    const QString section = sectionOf(window);
    const double dpiX = w->logicalDpiX();
    const double dpiY = w->logicalDpiY();
    long v = 0;
    if (!readNumber(application, section, "Left", "1000", v))
        return;
    w->move(twipsToPixels(v, dpiX), w->y());
    if (!readNumber(application, section, "Top", "1000", v))
        return;
    w->move(w->x(), twipsToPixels(v, dpiY));
    if (!readNumber(application, section, "Width", "6500", v))
        return;
    w->resize(twipsToPixels(v, dpiX), w->height());
    if (!readNumber(application, section, "Height", "6500", v))
        return;
    w->resize(w->width(), twipsToPixels(v, dpiY));
    if (!readNumber(application, section, "WindowState", "2", v))
        return;
    switch (v) {
    case 0:
        if (normal == StoredNormalState::Restores)
            w->setWindowState(w->windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized));
        break;
    case 1: w->setWindowState((w->windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized); break;
    case 2: w->setWindowState((w->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized); break;
    default: break; // not a state: left as it is
    }
}

void saveFormPosition(QWidget* window, const QString& application)
{
    QWidget* w = placed(window);
    const QString section = sectionOf(window);
    const Qt::WindowStates state = w->windowState();
    const long code = state.testFlag(Qt::WindowMinimized) ? 1 : state.testFlag(Qt::WindowMaximized) ? 2 : 0;
    save(application, section, "WindowState", code);
    if (code != 0)
        return;
    const double dpiX = w->logicalDpiX();
    const double dpiY = w->logicalDpiY();
    save(application, section, "Left", pixelsToTwips(w->x(), dpiX));
    save(application, section, "Top", pixelsToTwips(w->y(), dpiY));
    save(application, section, "Width", pixelsToTwips(w->width(), dpiX));
    save(application, section, "Height", pixelsToTwips(w->height(), dpiY));
}

} // namespace platform
