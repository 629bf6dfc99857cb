// Window hooks (chains on one editor, unhooking, the wheel) and the
// synchronised scrolling of five editors in every lock mode.
#include "kestrane/comparefiles/cwindow.h"
#include "kestrane/comparefiles/cwindowlist.h"
#include "kestrane/comparefiles/scrollsynchronizer.h"
#include "kestrane/widgets/hookedwindows.h"
#include "platform/ui/richedit.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Three hundred numbered lines, each with 200 letters after its number, so that the text overflows
// a box of 300 by 200 in both directions and either scroll bar has room to move.
QString longText()
{
    QString text;
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("line %1 ").arg(i) + QString(200, QLatin1Char('x')) + QStringLiteral("\n");
    return text;
}

// The huge right margin leaves the long lines unwrapped, which gives the horizontal bar its range.
// The box is shown before it is returned, because the scrolling tests need an editor that is laid
// out.
std::unique_ptr<RichEdit> shownEditor()
{
    auto box = std::make_unique<RichEdit>();
    box->setRightMargin(1000000);
    box->setFont(QFont(QStringLiteral("Monospace"), 10));
    box->setText(longText());
    box->resize(300, 200);
    box->show();
    return box;
}

// The delta is in Qt's angle units, 120 for one notch, negative towards the end of the text. The
// pixel delta stays null, so the angle alone says how far to go. sendEvent delivers at once, and
// callers can check positions on the next line.
void sendWheel(QWidget* viewport, int delta)
{
    const QPointF at(10, 10);
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
}

// One message as one hook saw it; the order of a list of these is the order in which the hooks
// ran.
struct Seen
{
    QString name;
    qint32 message;
};

TEST(WindowHooks, ChainRunsNewestFirstAndHandsThePassingOnToTheOldest)
{
    auto box = shownEditor();
    QList<Seen> seen;
    CWindow older;
    CWindow newer;
    for (auto [hook, name] : {std::pair{&older, QStringLiteral("older")}, std::pair{&newer, QStringLiteral("newer")}}) {
        hook->setWindow(box.get());
        // The name is copied into the lambda, since the loop's own binding is gone by the time a
        // message arrives.
        QObject::connect(hook, &CWindow::WindowsProcedure, [&seen, n = name](qint32& m, qint32&, qint32&, qint32&) {
            seen.append({n, m});
        });
    }
    // The order of hooking decides the chain: the later hook takes index 1 and pushes the earlier
    // one to 2. Only the oldest hands messages to the window's real procedure; the newer one
    // passes them along the shared list.
    older.Hook();
    newer.Hook();
    ASSERT_EQ(older.WindowList(), newer.WindowList());
    EXPECT_EQ(newer.WindowListIndex(), 1);
    EXPECT_EQ(older.WindowListIndex(), 2);
    EXPECT_EQ(older.OldWndProc(), CWindow::WndProc::Real);
    EXPECT_EQ(newer.OldWndProc(), CWindow::WndProc::Shared);
    EXPECT_EQ(FindHookedWindow(box.get()), &newer);

    box->vScroll(RichEdit::SB_LINEDOWN);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[0].name, QStringLiteral("newer"));
    EXPECT_EQ(seen[1].name, QStringLiteral("older"));
    EXPECT_EQ(seen[0].message, CWindow::WM_VSCROLL);

    // The oldest leaves: the window stays hooked, the other now passes on.
    older.UnHook();
    EXPECT_EQ(newer.OldWndProc(), CWindow::WndProc::Real);
    EXPECT_EQ(older.OldWndProc(), CWindow::WndProc::None);
    // The hook that left can still reach the list it shared, which now holds the newer hook alone.
    EXPECT_EQ(older.WindowList()->Count(), 1);
    seen.clear();
    box->vScroll(RichEdit::SB_LINEDOWN);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].name, QStringLiteral("newer"));

    // The only hook leaves: the window is its own again.
    newer.UnHook();
    EXPECT_EQ(FindHookedWindow(box.get()), nullptr);
    seen.clear();
    box->vScroll(RichEdit::SB_LINEDOWN);
    sendWheel(box->viewport(), -120);
    EXPECT_TRUE(seen.isEmpty());
}

TEST(WindowHooks, RegistryHoldsAHookOnlyWhileItExists)
{
    auto box = shownEditor();
    // The registry may not exist before the first hook, and hooks elsewhere may already be in it,
    // so the test counts from what it finds.
    const int before = gclnHookedWindows ? gclnHookedWindows->count() : 0;
    {
        CWindow hook;
        hook.setWindow(box.get());
        hook.Hook();
        EXPECT_EQ(gclnHookedWindows->count(), before + 1);
        EXPECT_TRUE(gclnHookedWindows->contains(&hook));
    }
    // The hook went out of scope without UnHook, so its destruction alone must take it off the
    // registry.
    EXPECT_EQ(gclnHookedWindows->count(), before);
    EXPECT_EQ(FindHookedWindow(box.get()), nullptr);
    CWindow empty;
    EXPECT_EQ(empty.Caption(), QString());
}

TEST(WindowHooks, OneWheelNotchIsOneLineWhateverTheNumberOfHooks)
{
    auto box = shownEditor();
    CWindow first;
    CWindow second;
    int wheels = 0;
    for (CWindow* hook : {&first, &second}) {
        hook->setWindow(box.get());
        QObject::connect(hook, &CWindow::WindowsProcedure, [&wheels](qint32& m, qint32&, qint32&, qint32&) {
            if (m == CWindow::WM_MOUSEWHEEL)
                ++wheels;
        });
        hook->Hook();
    }
    // Two lines down first, so that the two notches up at the end are not stopped by the top: 2,
    // then 3 after one notch down, then 1.
    box->vScroll(RichEdit::SB_LINEDOWN);
    box->vScroll(RichEdit::SB_LINEDOWN);
    const int start = box->firstVisibleLine();
    ASSERT_EQ(start, 2);
    sendWheel(box->viewport(), -120);
    EXPECT_EQ(box->firstVisibleLine(), start + 1);
    // One notch, seen once by each of the two hooks, yet the editor above moved by a single line.
    EXPECT_EQ(wheels, 2);
    sendWheel(box->viewport(), 120);
    sendWheel(box->viewport(), 120);
    EXPECT_EQ(box->firstVisibleLine(), start - 1);
}

// Five editors under one synchroniser, which starts from their positions at the top. Each test
// picks its own lock mode.
class SyncFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (auto& box : boxes)
            box = shownEditor();
        sync = std::make_unique<ScrollSynchronizer>(
            std::array<RichEdit*, 5>{boxes[0].get(), boxes[1].get(), boxes[2].get(), boxes[3].get(), boxes[4].get()},
            &guard);
        sync->recordBaselines();
    }
    std::array<int, 5> lines() const
    {
        std::array<int, 5> out{};
        for (size_t i = 0; i < 5; ++i)
            out[i] = boxes[i]->firstVisibleLine();
        return out;
    }
    std::array<int, 5> columns() const
    {
        std::array<int, 5> out{};
        for (size_t i = 0; i < 5; ++i)
            out[i] = boxes[i]->scrollPos(Qt::Horizontal);
        return out;
    }
    // Declared before the synchroniser, which holds plain pointers to the editors and the guard
    // and so must be destroyed first.
    std::array<std::unique_ptr<RichEdit>, 5> boxes;
    // While this is true, scrolling one editor moves no other; tests raise it to set up unequal
    // positions.
    bool guard = false;
    std::unique_ptr<ScrollSynchronizer> sync;
};

struct ModeCase
{
    qint16 mode;
    bool followsVertical;
    bool followsHorizontal;
};

TEST_F(SyncFixture, ScrollBarStepsAreMirroredOnlyInTheirLockedDirection)
{
    const ModeCase cases[] = {{0, false, false}, {1, true, false}, {2, false, true}, {3, true, true}};
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.mode);
        // The last case left the editors scrolled. They go back to the start before the new mode
        // is set, and the baselines are then taken afresh from there.
        for (auto& box : boxes) {
            box->vScroll(RichEdit::SB_TOP);
            box->hScroll(RichEdit::SB_THUMBPOSITION, 0);
        }
        sync->lSynchType = c.mode;
        sync->recordBaselines();
        boxes[1]->vScroll(RichEdit::SB_LINEDOWN);
        boxes[1]->hScroll(RichEdit::SB_LINEDOWN);
        const auto v = lines();
        const auto h = columns();
        EXPECT_EQ(v[1], 1);
        EXPECT_GT(h[1], 0);
        for (size_t i : {0u, 2u, 3u, 4u}) {
            EXPECT_EQ(v[i], c.followsVertical ? 1 : 0) << "editor " << i + 1;
            // The width of a horizontal step is the editor's own affair, so followers are compared
            // with the source and not with a fixed number.
            EXPECT_EQ(h[i], c.followsHorizontal ? h[1] : 0) << "editor " << i + 1;
        }
        EXPECT_FALSE(guard);
    }
}

TEST_F(SyncFixture, ACaretMoveOfOneLineMovesOthersOneLineAndAJumpOnePage)
{
    sync->lSynchType = ScrollSynchronizer::SynchVertical;
    RichEdit* source = boxes[0].get();
    // Down until the box scrolls: it scrolls by one line.
    source->setFocus();
    // The count of 100 ends the loop should the box never scroll; the assertion after it then
    // fails.
    for (int i = 0; i < 100 && source->firstVisibleLine() == 0; ++i)
        QTest::keyClick(source, Qt::Key_Down);
    ASSERT_EQ(source->firstVisibleLine(), 1);
    EXPECT_EQ(boxes[3]->firstVisibleLine(), 1);
    EXPECT_EQ(boxes[4]->firstVisibleLine(), 1);

    // A jump to the end scrolls the others one page, not to the end.
    const int before = boxes[2]->verticalScrollBar()->value();
    QTest::keyClick(source, Qt::Key_End, Qt::ControlModifier);
    EXPECT_GT(source->firstVisibleLine(), 200);
    EXPECT_EQ(boxes[2]->verticalScrollBar()->value(), before + boxes[2]->verticalScrollBar()->pageStep());
}

TEST_F(SyncFixture, AThumbDragMovesOthersByTheSameUnitsNotToTheSamePlace)
{
    sync->lSynchType = ScrollSynchronizer::SynchBoth;
    guard = true; // set up unequal positions without mirroring
    boxes[2]->vScroll(RichEdit::SB_THUMBPOSITION, 100);
    boxes[4]->hScroll(RichEdit::SB_THUMBPOSITION, 30);
    guard = false;
    QScrollBar* bar = boxes[0]->verticalScrollBar();
    // Unlike setValue, this triggers the bar's SliderMove action, as a drag does. The followers
    // add the 60 units to their own places: the third editor goes from 100 to 160, the second from
    // 0 to 60.
    bar->setSliderPosition(60); // a drag: SliderMove
    EXPECT_EQ(bar->value(), 60);
    EXPECT_EQ(boxes[2]->verticalScrollBar()->value(), 160);
    EXPECT_EQ(boxes[1]->verticalScrollBar()->value(), 60);

    // Horizontally: a drag back to 0 is not mirrored.
    QScrollBar* hbar = boxes[0]->horizontalScrollBar();
    hbar->setSliderPosition(50);
    EXPECT_EQ(boxes[4]->scrollPos(Qt::Horizontal), 80);
    // The fifth editor went from 30 to 80 with the drag to 50. The drag back to 0 leaves it there,
    // and the second editor at 50.
    hbar->setSliderPosition(0);
    EXPECT_EQ(boxes[4]->scrollPos(Qt::Horizontal), 80);
    EXPECT_EQ(boxes[1]->scrollPos(Qt::Horizontal), 50);
}

TEST_F(SyncFixture, AClickRecordsBaselinesWithoutScrollingAndTheWheelIsMirrored)
{
    sync->lSynchType = ScrollSynchronizer::SynchVertical;
    guard = true;
    // One line ahead of the rest, so that a follower moved to the source's line could be told from
    // one moved by the same distance.
    boxes[3]->vScroll(RichEdit::SB_LINEDOWN);
    guard = false;
    const auto before = lines();
    QTest::mouseClick(boxes[3]->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    EXPECT_EQ(lines(), before);
    // The caret moved by the click changes no first line: nothing follows.
    EXPECT_EQ(boxes[0]->firstVisibleLine(), 0);

    sendWheel(boxes[4]->viewport(), -120);
    const auto after = lines();
    EXPECT_EQ(after[4], 1);
    EXPECT_EQ(after[0], 1);
    // From 1 to 2: the wheel's one line is added and the lead of one line is kept.
    EXPECT_EQ(after[3], 2);
}

} // namespace
