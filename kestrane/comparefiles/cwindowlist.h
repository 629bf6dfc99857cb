// CWindowList: the chain of hook objects of one window, the most recently
// added first. Every object of a chain sees every message of the window,
// first to last; the last one (the oldest hook) is the one that passes the
// message on to the window's own handling.
#pragma once

#include <QList>
#include <QtGlobal>

class CWindow;

class CWindowList
{
public:
    // Removes the object if present, then puts it at position 1.
    CWindow* AddWindow(CWindow* window);
    void RemoveWindow(CWindow* window);
    int Count() const { return int(m_items.size()); }
    // 1-based.
    void Remove(int index);
    CWindow* Item(int index) const;
    CWindow* FirstIndex() const { return Item(1); }
    CWindow* LastIndex() const { return Item(Count()); }
    // 1-based position, 0 when absent.
    int ReturnWindowIndex(const CWindow* window) const;
    // Hands one message to every object, first to last.
    void OnCall(qint32& Message, qint32& wParam, qint32& lOtherData, qint32& ReturnValue);

private:
    QList<CWindow*> m_items;
};
