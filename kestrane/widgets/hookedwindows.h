// The process-wide registry of window hooks (the gclnHookedWindows
// collection): every hook object made in the process, in the order it was
// made. The main window makes a new, empty one each time it loads; a hook
// adds itself when it is made and removes itself when it ends, so no entry
// outlives its object. Finding the hooks of one window walks this list
// (see cwindow.h).
#pragma once

#include <QList>

#include <memory>

class CWindow;

class HookedWindows
{
public:
    void add(CWindow* hook);
    // Removes the first entry that is this object.
    void remove(CWindow* hook);
    bool contains(const CWindow* hook) const;
    QList<CWindow*> items() const { return m_items; }
    int count() const { return int(m_items.size()); }

private:
    QList<CWindow*> m_items;
};

extern std::unique_ptr<HookedWindows> gclnHookedWindows;
