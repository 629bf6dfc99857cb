/*
 * Lets several CWindow objects follow the scroll, wheel and left-click activity of one widget. The
 * first to hook a widget installs a single event filter on it; later ones join the first one's
 * list. The filter turns Qt events and scroll bar signals into window-message codes and hands them
 * to that list, while DispatchMessage raises WindowsProcedure on a CWindow. The list is found
 * through the registry gclnHookedWindows, which holds every CWindow from construction to
 * destruction. setWindow has to come before Hook, which does nothing without a window.
 */
#include "kestrane/comparefiles/cwindow.h"

#include "kestrane/comparefiles/cwindowlist.h"
#include "kestrane/widgets/hookedwindows.h"
#include "platform/ui/richedit.h"

#include <QAbstractScrollArea>
#include <QHash>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// Packs a slider action into a scroll code. A drag also carries its position in the upper 16 bits:
// position 3 adds 3 * 65536 = 196608 to SB_THUMBTRACK. Other actions give -1, which the caller
// drops.
qint32 scrollCode(int action, int position)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub: return RichEdit::SB_LINEUP;
    case QAbstractSlider::SliderSingleStepAdd: return RichEdit::SB_LINEDOWN;
    case QAbstractSlider::SliderPageStepSub: return RichEdit::SB_PAGEUP;
    case QAbstractSlider::SliderPageStepAdd: return RichEdit::SB_PAGEDOWN;
    case QAbstractSlider::SliderToMinimum: return RichEdit::SB_TOP;
    case QAbstractSlider::SliderToMaximum: return RichEdit::SB_BOTTOM;
    case QAbstractSlider::SliderMove: return RichEdit::SB_THUMBTRACK | (position << 16);
    default: return -1;
    }
}

// The handling every hooked window gets in place of its own: it hands each
// message to the window's chain, then lets the window handle it (a wheel
// message excepted).
class SharedWindowProc : public QObject
{
public:
    static SharedWindowProc& instance()
    {
        // Never deleted, so hooks that are released late in shutdown still find it.
        static SharedWindowProc* proc = new SharedWindowProc;
        return *proc;
    }

    void install(QWidget* window)
    {
        // A second set of connections would send each scroll through the chain twice.
        if (m_connections.contains(window))
            return;
        QList<QMetaObject::Connection> connections;
        window->installEventFilter(this);
        if (auto* area = qobject_cast<QAbstractScrollArea*>(window)) {
            // Qt delivers a scroll area's mouse and wheel events to its viewport, so a filter on
            // the area alone would miss them.
            area->viewport()->installEventFilter(this);
            const std::pair<QScrollBar*, qint32> bars[] = {{area->verticalScrollBar(), CWindow::WM_VSCROLL},
                                                           {area->horizontalScrollBar(), CWindow::WM_HSCROLL}};
            for (const auto& [bar, message] : bars) {
                QScrollBar* b = bar;
                const qint32 m = message;
                connections << connect(b, &QAbstractSlider::actionTriggered, this, [window, b, m](int action) {
                    // Qt emits actionTriggered once the slider position is updated but before the
                    // value follows, so sliderPosition is already the new place.
                    const qint32 code = scrollCode(action, b->sliderPosition());
                    if (code >= 0)
                        call(window, m, code);
                });
                connections << connect(b, &QAbstractSlider::sliderReleased, this,
                                       [window, m] { call(window, m, RichEdit::SB_ENDSCROLL); });
            }
        }
        // The pointer serves only as a key here, as the widget is already going. A key left behind
        // would make a new widget at the same address look installed.
        connections << connect(window, &QObject::destroyed, this, [this, window] { m_connections.remove(window); });
        m_connections.insert(window, connections);
    }

    void uninstall(QWidget* window)
    {
        auto it = m_connections.find(window);
        if (it == m_connections.end())
            return;
        for (const QMetaObject::Connection& c : *it)
            disconnect(c);
        m_connections.erase(it);
        window->removeEventFilter(this);
        if (auto* area = qobject_cast<QAbstractScrollArea*>(window))
            area->viewport()->removeEventFilter(this);
    }

    // Answers whether the message went through a chain.
    static bool call(QWidget* window, qint32 message, qint32 wParam)
    {
        CWindow* first = FindHookedWindow(window);
        if (!first)
            return false;
        qint32 other = 0;
        qint32 result = 0;
        first->WindowList()->OnCall(message, wParam, other, result);
        return true;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QWidget* window = windowOf(watched);
        if (!window)
            return false;
        if (event->type() == QEvent::Wheel) {
            const int delta = static_cast<QWheelEvent*>(event)->angleDelta().y();
            // The delta travels in the upper 16 bits: one notch of 120 becomes 7864320. A purely
            // horizontal turn, or a window with no hook, keeps Qt's own handling.
            if (delta == 0 || !call(window, CWindow::WM_MOUSEWHEEL, qint32(delta) * 65536))
                return false;
            // One wheel message is one line, up when the wheel turned away
            // from the user; the step passes through the chain like any
            // scroll. Done once per message, however many hooks there are.
            lineStep(window, delta > 0 ? -1 : 1);
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            call(window, CWindow::WM_LBUTTONDOWN, 1);
        return false;
    }

private:
    // Maps a viewport back to the scroll area that was hooked. Other children of the area give
    // null, and their events pass untouched.
    QWidget* windowOf(QObject* watched) const
    {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return nullptr;
        if (m_connections.contains(widget))
            return widget;
        QWidget* parent = widget->parentWidget();
        if (auto* area = qobject_cast<QAbstractScrollArea*>(parent);
            area && area->viewport() == widget && m_connections.contains(parent))
            return parent;
        return nullptr;
    }

    static void lineStep(QWidget* window, int direction)
    {
        if (auto* edit = qobject_cast<RichEdit*>(window)) {
            edit->vScroll(direction < 0 ? RichEdit::SB_LINEUP : RichEdit::SB_LINEDOWN);
            return;
        }
        // triggerAction emits actionTriggered, so this step reaches the hooks as WM_VSCROLL
        // through the connection made in install.
        if (auto* area = qobject_cast<QAbstractScrollArea*>(window))
            area->verticalScrollBar()->triggerAction(direction < 0 ? QAbstractSlider::SliderSingleStepSub
                                                                   : QAbstractSlider::SliderSingleStepAdd);
    }

    QHash<QWidget*, QList<QMetaObject::Connection>> m_connections;
};

} // namespace

void RegisterWindow(CWindow* window)
{
    if (!gclnHookedWindows)
        gclnHookedWindows = std::make_unique<HookedWindows>();
    gclnHookedWindows->add(window);
}

void UnregisterWindow(CWindow* window)
{
    if (gclnHookedWindows)
        gclnHookedWindows->remove(window);
}

// Returns the head of the matching hook's list, not the match itself. Registered objects that are
// not hooked are skipped.
CWindow* FindHookedWindow(const QWidget* window)
{
    if (!window || !gclnHookedWindows)
        return nullptr;
    for (CWindow* hook : gclnHookedWindows->items()) {
        if (hook->Window() == window && hook->Hooked())
            return hook->WindowList()->FirstIndex();
    }
    return nullptr;
}

CWindow::CWindow(QObject* parent)
    : QObject(parent)
    , m_list(std::make_shared<CWindowList>())
{
    m_list->AddWindow(this);
    RegisterWindow(this);
}

CWindow::~CWindow()
{
    // UnHook must run while this object is still in its list and registry; leaving the registry
    // last keeps later searches from meeting a dead object.
    UnHook();
    m_list->RemoveWindow(this);
    UnregisterWindow(this);
}

// UnHook relies on m_window to find the widget whose filter it removes, so call UnHook before
// choosing another window.
void CWindow::setWindow(QWidget* window)
{
    if (m_hooked)
        return; // a hooked window stays the one it hooked
    m_window = window;
}

QString CWindow::Caption() const
{
    // Cut first, then trimmed: three leading spaces and 300 letters give 252 letters.
    return m_window ? m_window->windowTitle().left(255).trimmed() : QString();
}

void CWindow::setCaption(const QString& caption)
{
    if (m_window)
        m_window->setWindowTitle(caption);
}

int CWindow::WindowListIndex() const
{
    return m_list->ReturnWindowIndex(this);
}

void CWindow::Hook()
{
    if (m_hooked || !m_window)
        return;
    CWindow* first = FindHookedWindow(m_window);
    if (first && first != this && first->Hooked()) {
        // Leaves its private list of one for the shared one, so one message reaches all hooks of
        // the widget.
        m_list->RemoveWindow(this);
        m_list = first->WindowList();
        m_list->AddWindow(this);
        m_oldWndProc = WndProc::Shared;
    } else {
        SharedWindowProc::instance().install(m_window);
        m_oldWndProc = WndProc::Real;
    }
    m_hooked = true;
}

void CWindow::UnHook()
{
    if (!m_hooked)
        return;
    // Cleared first so that the search for remaining hooks below no longer counts this one.
    m_hooked = false;
    // Index and count are taken before removal. With three hooks the oldest has index 3 of 3; once
    // it is gone, the former second becomes last and takes over the Real role.
    const int i = WindowListIndex();
    const int n = m_list->Count();
    if (i == n && n > 1) {
        // The oldest leaves: the hook now last passes messages on instead.
        m_list->RemoveWindow(this);
        if (CWindow* last = m_list->LastIndex())
            last->setOldWndProc(WndProc::Real);
    } else {
        m_list->RemoveWindow(this);
    }
    // The filter stays until the widget's last hook has left.
    if (m_window && !FindHookedWindow(m_window))
        SharedWindowProc::instance().uninstall(m_window);
    // A fresh list of its own keeps m_list valid and lets the object be hooked again.
    m_list = std::make_shared<CWindowList>();
    m_list->AddWindow(this);
    m_oldWndProc = WndProc::None;
}

void CWindow::DispatchMessage(qint32& Message, qint32& wParam, qint32& OtherData, qint32& WindowProcResult)
{
    Q_EMIT WindowsProcedure(Message, wParam, OtherData, WindowProcResult);
    // Set after the signal, so a wheel result left by a directly connected handler does not
    // survive; other messages keep theirs.
    if (Message == WM_MOUSEWHEEL)
        WindowProcResult = 0;
}
