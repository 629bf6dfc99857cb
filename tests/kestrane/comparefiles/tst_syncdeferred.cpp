// The synchronised scrolling of editors that lay nothing out (a run that
// ends when its work is done): such an editor shows nothing, so it neither
// leads the others nor follows them, and the selections a comparison makes
// in it cost the synchroniser nothing.
#include "kestrane/comparefiles/cwindow.h"
#include "kestrane/comparefiles/scrollsynchronizer.h"
#include "platform/ui/richedit.h"

#include <QScrollBar>

#include <gtest/gtest.h>

#include <array>
#include <memory>

namespace {

std::unique_ptr<RichEdit> shownEditor()
{
    QString text;
    for (int i = 0; i < 300; ++i)
        text += QStringLiteral("line %1\n").arg(i);
    auto box = std::make_unique<RichEdit>();
    box->setRightMargin(1000000);
    box->setText(text);
    box->resize(300, 200);
    box->show();
    return box;
}

} // namespace

TEST(SyncDeferred, AnEditorThatLaysNothingOutNeitherLeadsNorFollows)
{
    std::array<std::unique_ptr<RichEdit>, 5> boxes;
    for (auto& box : boxes)
        box = shownEditor();
    bool guard = false;
    ScrollSynchronizer sync({boxes[0].get(), boxes[1].get(), boxes[2].get(), boxes[3].get(), boxes[4].get()}, &guard);
    sync.lSynchType = ScrollSynchronizer::SynchVertical;
    RichEdit* deferred = boxes[0].get();
    // Scrolled down while it was laid out, then deferred.
    guard = true;
    deferred->vScroll(RichEdit::SB_THUMBPOSITION, deferred->verticalScrollBar()->maximum() / 2);
    guard = false;
    const int deferredLine = deferred->firstVisibleLine();
    ASSERT_GT(deferredLine, 0);
    sync.recordBaselines();
    deferred->setLayoutDeferred(true);

    // Its own selections, anywhere in the text, move nobody.
    auto others = [&] {
        std::array<int, 4> out{};
        for (size_t i = 1; i < 5; ++i)
            out[i - 1] = boxes[i]->verticalScrollBar()->value();
        return out;
    };
    const auto before = others();
    for (const int at : {deferred->textLength(), 0, deferred->textLength() / 2}) {
        deferred->setSelStart(at);
        deferred->setSelLength(3);
    }
    EXPECT_EQ(others(), before);
    const int deferredBar = deferred->verticalScrollBar()->value();

    // A shown editor's jump moves the other shown ones, not the deferred one.
    boxes[1]->setSelStart(boxes[1]->textLength());
    EXPECT_GT(boxes[1]->firstVisibleLine(), 0);
    EXPECT_GT(boxes[2]->verticalScrollBar()->value(), before[1]);
    EXPECT_EQ(deferred->verticalScrollBar()->value(), deferredBar);

    // Nor does a shown editor's scroll bar, a line or a page at a time.
    for (const qint32 code : {RichEdit::SB_LINEDOWN, RichEdit::SB_PAGEDOWN}) {
        const int followerBar = boxes[2]->verticalScrollBar()->value();
        sync.SynchronizeScrollingFromWindowProc(CWindow::WM_VSCROLL, code, 2);
        EXPECT_GT(boxes[2]->verticalScrollBar()->value(), followerBar) << code;
        EXPECT_EQ(deferred->verticalScrollBar()->value(), deferredBar) << code;
    }
    EXPECT_FALSE(guard);
}
