/*
 * Keeps hooked windows as guarded pointers without owning them: a destroyed window's entry turns
 * null, and lookups and listings skip it.
 */
#include "kestrane/frame/hookedwindows.h"

std::unique_ptr<HookedWindows> gclnHookedWindows;

void HookedWindows::add(QWidget* window)
{
    if (window && !contains(window))
        m_windows.append(window);
}

void HookedWindows::remove(QWidget* window)
{
    // Also sweeps out entries of destroyed windows, which otherwise stay in the list.
    m_windows.removeIf([window](const QPointer<QWidget>& p) { return p.isNull() || p.data() == window; });
}

bool HookedWindows::contains(const QWidget* window) const
{
    for (const QPointer<QWidget>& p : m_windows) {
        if (p && p.data() == window)
            return true;
    }
    return false;
}

QList<QWidget*> HookedWindows::windows() const
{
    QList<QWidget*> out;
    for (const QPointer<QWidget>& p : m_windows) {
        if (p)
            out << p.data();
    }
    return out;
}
