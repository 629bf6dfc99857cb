// The process-wide registry of editor windows hooked for synchronised
// scrolling. The main window makes a new, empty one each time it loads;
// the compare-files windows add and remove their editors.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>

class HookedWindows
{
public:
    void add(QWidget* window);
    void remove(QWidget* window);
    bool contains(const QWidget* window) const;
    // Windows still alive, in the order they were added.
    QList<QWidget*> windows() const;
    int count() const { return int(windows().size()); }

private:
    QList<QPointer<QWidget>> m_windows;
};

extern std::unique_ptr<HookedWindows> gclnHookedWindows;
