/*
 * Each editor present gets a CWindow hook feeding SynchronizeScrollingFromWindowProc and a
 * SelChange connection feeding SynchronizeScrolling. The selection path measures movement against
 * the baselines in lFirstVisibleLine and lHorzScrollPos, which the message path refreshes as well.
 * While one editor drives the others the guard flag is set, so notifications the followers raise
 * meanwhile return at once instead of scrolling the source back.
 */
#include "kestrane/comparefiles/scrollsynchronizer.h"

#include "kestrane/comparefiles/cwindow.h"
#include "platform/ui/richedit.h"

namespace {

// Clears the guard however the step ends.
class GuardScope
{
public:
    explicit GuardScope(bool* guard)
        : m_guard(guard)
    {
        *m_guard = true;
    }
    // Clears the flag rather than restoring its earlier value, so a scope may be opened only after
    // the flag was found clear, as both paths check first.
    ~GuardScope() { *m_guard = false; }
    GuardScope(const GuardScope&) = delete;
    GuardScope& operator=(const GuardScope&) = delete;

private:
    bool* m_guard;
};

// Signed upper half of wParam: 0x00780004 gives 120, and an upper half of 0xFFFF gives -1, which
// the callers do not take as a position.
qint32 highWord(qint32 wParam)
{
    return qint32(qint16(quint32(wParam) >> 16));
}

} // namespace

ScrollSynchronizer::ScrollSynchronizer(const std::array<RichEdit*, 5>& editors, bool* guard, QObject* parent)
    : QObject(parent)
    , m_editors(editors)
    , bSynchronizing(guard ? guard : &m_ownGuard)
{
    for (int n = 1; n <= 5; ++n) {
        RichEdit* box = editor(n);
        if (!box)
            continue;
        auto hook = std::make_unique<CWindow>();
        hook->setWindow(box);
        connect(hook.get(), &CWindow::WindowsProcedure, this,
                [this, n](qint32& Message, qint32& wParam, qint32&, qint32&) {
                    SynchronizeScrollingFromWindowProc(Message, wParam, n);
                });
        hook->Hook();
        m_hooks[size_t(n - 1)] = std::move(hook);
        connect(box, &RichEdit::SelChange, this, [this, n] { SynchronizeScrolling(n); });
    }
}

ScrollSynchronizer::~ScrollSynchronizer() = default;

// Null for a number outside 1 to 5 and for an editor that was not given.
CWindow* ScrollSynchronizer::subClasser(int n) const
{
    return n >= 1 && n <= 5 ? m_hooks[size_t(n - 1)].get() : nullptr;
}

void ScrollSynchronizer::recordBaselines()
{
    for (int i = 1; i <= 5; ++i) {
        if (RichEdit* box = editor(i)) {
            // An editor with deferred layout keeps its old line baseline; its horizontal one is
            // still taken.
            if (!box->layoutDeferred())
                lFirstVisibleLine[size_t(i)] = box->firstVisibleLine();
            lHorzScrollPos[size_t(i)] = box->scrollPos(Qt::Horizontal);
        }
    }
}

void ScrollSynchronizer::SynchronizeScrolling(int n)
{
    // The range test must come first, as editor(n) indexes the array unchecked.
    if (n < 1 || n > 5 || !editor(n) || lSynchType <= 0 || *bSynchronizing)
        return;
    RichEdit* source = editor(n);
    // An editor that lays nothing out shows nothing and scrolls nowhere:
    // finding its first visible line would lay its text out for nothing.
    if (source->layoutDeferred())
        return;
    const int old = lFirstVisibleLine[size_t(n)];
    const int now = source->firstVisibleLine();
    lFirstVisibleLine[size_t(n)] = now;
    const int delta = now - old;
    GuardScope guard(bSynchronizing);
    if (delta != 0) {
        for (int i = 1; i <= 5; ++i) {
            RichEdit* box = editor(i);
            if (!box)
                continue;
            if (box->layoutDeferred())
                continue;
            if (i != n && vertical()) {
                // One message whatever the size of the jump: a line for a
                // line, a page for anything more.
                const int code = delta == 1    ? RichEdit::SB_LINEDOWN
                                 : delta == -1 ? RichEdit::SB_LINEUP
                                 : delta < -1  ? RichEdit::SB_PAGEUP
                                               : RichEdit::SB_PAGEDOWN;
                box->vScroll(code);
            }
            // Read back after the scroll, so the follower's own next selection change does not
            // count this move again.
            lFirstVisibleLine[size_t(i)] = box->firstVisibleLine();
        }
        return;
    }
    const int h = source->scrollPos(Qt::Horizontal);
    if (h == lHorzScrollPos[size_t(n)] || !horizontal())
        return;
    for (int i = 1; i <= 5; ++i) {
        RichEdit* box = editor(i);
        if (!box)
            continue;
        if (i != n)
            box->hScroll(RichEdit::SB_THUMBPOSITION, h);
        lHorzScrollPos[size_t(i)] = h;
    }
}

void ScrollSynchronizer::SynchronizeScrollingFromWindowProc(qint32 Message, qint32 wParam, int n)
{
    if (n < 1 || n > 5 || !editor(n) || lSynchType < 1 || *bSynchronizing)
        return;
    RichEdit* source = editor(n);
    const qint32 code = wParam & 0xFFFF;
    const qint32 pos = highWord(wParam);
    switch (Message) {
    case CWindow::WM_HSCROLL: {
        const int cur = source->scrollPos(Qt::Horizontal);
        // The editor has not handled the message yet, so cur is the position it is leaving and
        // delta the distance it will go. With cur 100 and pos 130, a follower at 40 is sent to 70:
        // the offsets between the editors are kept.
        const int delta = pos > 0 ? pos - cur : 0;
        // A thumb code with position 0 would otherwise reach the branch that forwards the bare
        // code, with no position to go to.
        if (code == RichEdit::SB_ENDSCROLL
            || ((code == RichEdit::SB_THUMBPOSITION || code == RichEdit::SB_THUMBTRACK) && pos == 0))
            return;
        GuardScope guard(bSynchronizing);
        for (int i = 1; i <= 5; ++i) {
            RichEdit* box = editor(i);
            if (!box)
                continue;
            const int own = box->scrollPos(Qt::Horizontal);
            // Recorded before the lock is tested, so the baselines are refreshed with only the
            // vertical lock on too.
            lHorzScrollPos[size_t(i)] = own;
            if (!horizontal())
                continue;
            if (pos < 1 && i != n)
                box->hScroll(code);
            else if (pos >= 1 && i != n && own + delta > 0)
                box->hScroll(RichEdit::SB_THUMBPOSITION, own + delta);
        }
        return;
    }
    case CWindow::WM_VSCROLL: {
        if (!vertical())
            return;
        const int cur = source->scrollPos(Qt::Vertical);
        const int delta = pos > 0 ? pos - cur : 0;
        GuardScope guard(bSynchronizing);
        for (int i = 1; i <= 5; ++i) {
            RichEdit* box = editor(i);
            // One that lays nothing out follows nobody, as on the
            // selection-change path.
            if (!box || box->layoutDeferred())
                continue;
            if (pos < 1 && i != n) {
                if (code != RichEdit::SB_ENDSCROLL)
                    box->vScroll(code);
            } else if (pos >= 1 && i != n) {
                // The source moves there by itself once the message is
                // handled.
                const int own = box->scrollPos(Qt::Vertical);
                if (own + delta > 0)
                    box->vScroll(RichEdit::SB_THUMBPOSITION, own + delta);
            }
            lFirstVisibleLine[size_t(i)] = box->firstVisibleLine();
        }
        return;
    }
    // Taken before the editor handles the press, so a scroll the click causes is measured from
    // where the editors stood.
    case CWindow::WM_LBUTTONDOWN: recordBaselines(); return;
    default: return;
    }
}
