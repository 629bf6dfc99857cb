#include "platform/ui/formplacement.h"

#include "platform/core/twips.h"
#include "platform/core/usersettings.h"

#include <QGuiApplication>
#include <QLocale>
#include <QMdiSubWindow>
#include <QScreen>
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

// Left, Top, Width and Height in that order; false at the first that is
// not a number.
bool applyPlace(QWidget* w, const QString& application, const QString& section)
{
    const double dpiX = w->logicalDpiX();
    const double dpiY = w->logicalDpiY();
    long v = 0;
    if (!readNumber(application, section, "Left", "1000", v))
        return false;
    w->move(twipsToPixels(v, dpiX), w->y());
    if (!readNumber(application, section, "Top", "1000", v))
        return false;
    w->move(w->x(), twipsToPixels(v, dpiY));
    if (!readNumber(application, section, "Width", "6500", v))
        return false;
    w->resize(twipsToPixels(v, dpiX), w->height());
    if (!readNumber(application, section, "Height", "6500", v))
        return false;
    w->resize(w->width(), twipsToPixels(v, dpiY));
    return true;
}

// A place that no screen shows (stored on a larger desktop, or with a
// screen since removed) would open the window out of reach, and keep it
// there as its normal place once maximised: it is centred on the nearest
// screen instead, no larger than that screen. A place partly on a screen
// is the user's and stays.
void keepOnAScreen(QWidget* w)
{
    const QRect place(w->pos(), w->size());
    QScreen* nearest = nullptr;
    qint64 nearestDistance = 0;
    for (QScreen* screen : QGuiApplication::screens()) {
        const QRect area = screen->availableGeometry();
        if (area.intersects(place))
            return;
        const QPoint d = area.center() - place.center();
        const qint64 distance = qint64(d.x()) * d.x() + qint64(d.y()) * d.y();
        if (!nearest || distance < nearestDistance) {
            nearest = screen;
            nearestDistance = distance;
        }
    }
    if (!nearest)
        return;
    const QRect area = nearest->availableGeometry();
    const QSize size = w->size().boundedTo(area.size());
    w->resize(size);
    w->move(area.left() + (area.width() - size.width()) / 2, area.top() + (area.height() - size.height()) / 2);
}

} // namespace

void loadFormPosition(QWidget* window, const QString& application, StoredNormalState normal)
{
    QWidget* w = placed(window);
    const QString section = sectionOf(window);
    const bool placeRead = applyPlace(w, application, section);
    if (w->isWindow())
        keepOnAScreen(w);
    long v = 0;
    if (!placeRead || !readNumber(application, section, "WindowState", "2", v))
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
