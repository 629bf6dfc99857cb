/*
 * Holds plain pointers and deletes none of them, so a hook must be taken out before it is
 * destroyed.
 */
#include "kestrane/comparefiles/cwindowlist.h"

#include "kestrane/comparefiles/cwindow.h"

CWindow* CWindowList::AddWindow(CWindow* window)
{
    m_items.removeAll(window);
    m_items.prepend(window);
    return window;
}

void CWindowList::RemoveWindow(CWindow* window)
{
    m_items.removeAll(window);
}

void CWindowList::Remove(int index)
{
    if (index >= 1 && index <= Count())
        m_items.removeAt(index - 1);
}

CWindow* CWindowList::Item(int index) const
{
    return index >= 1 && index <= Count() ? m_items.at(index - 1) : nullptr;
}

int CWindowList::ReturnWindowIndex(const CWindow* window) const
{
    // indexOf gives -1 for an absent object, which becomes 0 here.
    return int(m_items.indexOf(const_cast<CWindow*>(window))) + 1;
}

void CWindowList::OnCall(qint32& Message, qint32& wParam, qint32& lOtherData, qint32& ReturnValue)
{
    // A handler may unhook an object while the message travels; walk a copy.
    const QList<CWindow*> items = m_items;
    for (CWindow* window : items) {
        // An object that an earlier handler removed may already be deleted, so only its address is
        // compared before the call.
        if (m_items.contains(window))
            window->DispatchMessage(Message, wParam, lOtherData, ReturnValue);
    }
}
