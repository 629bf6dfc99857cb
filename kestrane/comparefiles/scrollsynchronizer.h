// Synchronised scrolling of the compare-files window's five visible
// editors (numbered 1 to 5: original, modified, Side By Side original and
// modified, All In One). With a scroll lock on, scrolling one editor
// scrolls the others: from the editors' selection changes (the caret moved
// and the editor scrolled itself) and from their scroll messages, which
// each editor's hook hands over before the editor handles them.
//
// Vertical positions are compared in display lines where the caret moved
// and in scroll units where a scroll bar moved; horizontal ones in scroll
// units.
#pragma once

#include <QObject>

#include <array>
#include <memory>

class CWindow;
class RichEdit;

class ScrollSynchronizer : public QObject
{
    Q_OBJECT
public:
    enum : qint16 { SynchNone = 0, SynchVertical = 1, SynchHorizontal = 2, SynchBoth = 3 };

    // The editors in the order 1 to 5; guard is the window's re-entry flag
    // (its navigation holds it while it selects a difference), or null for
    // one of this object's own. Hooks each editor.
    ScrollSynchronizer(const std::array<RichEdit*, 5>& editors, bool* guard, QObject* parent = nullptr);
    ~ScrollSynchronizer() override;

    qint16 lSynchType = SynchNone;

    // The selection-change path of editor n (1 to 5).
    void SynchronizeScrolling(int n);
    // The message path: one message of editor n, before the editor has
    // handled it.
    void SynchronizeScrollingFromWindowProc(qint32 Message, qint32 wParam, int n);
    // Records every editor's first visible line and horizontal position as
    // the baselines of the selection-change path.
    void recordBaselines();

    CWindow* subClasser(int n) const;
    RichEdit* editor(int n) const { return m_editors[size_t(n - 1)]; }

private:
    bool vertical() const { return lSynchType == SynchVertical || lSynchType == SynchBoth; }
    bool horizontal() const { return lSynchType == SynchHorizontal || lSynchType == SynchBoth; }

    std::array<RichEdit*, 5> m_editors{};
    std::array<std::unique_ptr<CWindow>, 5> m_hooks;
    bool m_ownGuard = false;
    bool* bSynchronizing;
    std::array<int, 11> lFirstVisibleLine{};
    std::array<int, 11> lHorzScrollPos{};
};
