/*
 * Keeps plain pointers in a list without owning them: removing an entry does not delete the hook,
 * and a null or unknown hook changes nothing.
 */
#include "kestrane/widgets/hookedwindows.h"

std::unique_ptr<HookedWindows> gclnHookedWindows;

void HookedWindows::add(CWindow* hook)
{
    if (hook)
        m_items.append(hook);
}

void HookedWindows::remove(CWindow* hook)
{
    const qsizetype i = m_items.indexOf(hook);
    if (i >= 0)
        m_items.removeAt(i);
}

bool HookedWindows::contains(const CWindow* hook) const
{
    // The cast only matches the list's element type; the hook is compared by address and not
    // touched.
    return m_items.contains(const_cast<CWindow*>(hook));
}
