// CWindow: one hook on a window, so that the window's owner sees its
// scroll, wheel and click messages before the window handles them.
//
// On this platform a hook is an event filter plus the window's scroll-bar
// actions, reported in the message form the scroll synchronisation reads:
// WM_VSCROLL / WM_HSCROLL with the scroll code in the low word and the
// thumb position in the high word, WM_LBUTTONDOWN, and WM_MOUSEWHEEL with
// the wheel delta in the high word. Several hooks on one window form a
// chain (CWindowList), newest first; all of them see every message, and
// the window handles it once afterwards. A wheel message is not handled by
// the window: the chain turns it into one line step instead.
//
// Every hook made is listed in gclnHookedWindows until it ends; ending
// unhooks it, so a window never keeps a hook that no longer exists.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class CWindowList;

class CWindow : public QObject
{
    Q_OBJECT
public:
    enum : qint32 { WM_HSCROLL = 276, WM_VSCROLL = 277, WM_LBUTTONDOWN = 513, WM_MOUSEWHEEL = 522 };
    // What this hook passes a message on to: nothing (not hooked), the
    // newer hooks' shared handling, or the window's own handling.
    enum class WndProc { None, Shared, Real };

    explicit CWindow(QObject* parent = nullptr);
    ~CWindow() override;

    QWidget* Window() const { return m_window.data(); }
    void setWindow(QWidget* window);
    // The window's title; "" without a window.
    QString Caption() const;
    void setCaption(const QString& caption);
    WndProc OldWndProc() const { return m_oldWndProc; }
    void setOldWndProc(WndProc proc) { m_oldWndProc = proc; }

    void Hook();
    void UnHook();

    std::shared_ptr<CWindowList> WindowList() const { return m_list; }
    void setWindowList(std::shared_ptr<CWindowList> list) { m_list = std::move(list); }
    bool Hooked() const { return m_hooked; }
    int WindowListIndex() const;

    // Raises WindowsProcedure for one message of the window.
    void DispatchMessage(qint32& Message, qint32& wParam, qint32& OtherData, qint32& WindowProcResult);

Q_SIGNALS:
    void WindowsProcedure(qint32& Message, qint32& wParam, qint32& OtherData, qint32& WindowProcResult);

private:
    QPointer<QWidget> m_window;
    WndProc m_oldWndProc = WndProc::None;
    std::shared_ptr<CWindowList> m_list;
    bool m_hooked = false;
};

// The first hook of the chain of a hooked window, or none.
CWindow* FindHookedWindow(const QWidget* window);
// Adds to and removes from gclnHookedWindows (made here when no main window
// made it).
void RegisterWindow(CWindow* window);
void UnregisterWindow(CWindow* window);
