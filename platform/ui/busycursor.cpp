/*
 * Pushes one override cursor when built and takes it off at most once; m_on remembers whether this
 * object still has one to undo.
 */
#include "platform/ui/busycursor.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace platform {

BusyCursor::BusyCursor()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        m_on = true;
    }
}

BusyCursor::~BusyCursor()
{
    clear();
}

void BusyCursor::clear()
{
    if (m_on) {
        QGuiApplication::restoreOverrideCursor();
        m_on = false;
    }
}

} // namespace platform
