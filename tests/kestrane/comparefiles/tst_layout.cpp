// Window layout: the places of the controls after resizes, divider drops,
// the vertical divider's reset and the hide/show command, computed in twips
// and put on widgets in pixels.
#include "kestrane/comparefiles/comparefileslayout.h"
#include "kestrane/comparefiles/dividerlabel.h"
#include "kestrane/comparefiles/windowlayout.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace {

using WL = WindowLayout;

// Checks the window's layout at two levels. Most tests drive WindowLayout alone, with no widgets:
// Form_Resize takes a size in twips and box() gives back the place computed for each control.
// Divider positions are kept as shares of the window, dRatioTopEditor and dRatioLeftEditor, which
// drops, the reset and the hide/show command change and the next layout reads. The last test puts
// real widgets under CompareFilesLayout and checks the same rules in pixels, with resizes and
// mouse events as input.
int right(const WL::Box& b)
{
    return b.Left + b.Width;
}

TEST(WindowLayout, ControlsKeepTheirRelationsAtEverySize)
{
    const std::pair<int, int> sizes[] = {{14400, 10800}, {9000, 6000}, {30000, 20000}, {12000, 3000}};
    // One instance goes through all the sizes, so each layout after the first starts from the
    // state the previous size left behind.
    WL l;
    for (auto [w, h] : sizes) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        l.Form_Resize(w, h);
        const auto& dH = l.box(WL::lblDividerH);
        const auto& dV = l.box(WL::lblDividerV);
        const auto& orig = l.box(WL::rtbOriginal);
        const auto& mod = l.box(WL::rtbModified);
        const auto& aio = l.box(WL::rtbAIODiff);
        const int loadButtonsBottom = l.box(WL::cmdBrowseOriginal).Top + l.box(WL::cmdBrowseOriginal).Height;
        // The divider follows its share of the height but may not rise above the bottom of the
        // browse button. With the default share of 0.35, a height of 10800 asks for 3780.
        EXPECT_EQ(dH.Top, std::max(loadButtonsBottom, int(std::lround(h * l.dRatioTopEditor))));
        // The editor reaches 10 twips under the divider's top edge, so the two overlap on purpose
        // instead of merely touching.
        EXPECT_EQ(orig.Top + orig.Height, dH.Top + 10);
        EXPECT_EQ(mod.Top, orig.Top);
        EXPECT_EQ(mod.Height, orig.Height);
        EXPECT_LT(right(orig), dV.Left);
        EXPECT_EQ(mod.Left, right(dV));
        EXPECT_EQ(right(mod), w);
        EXPECT_EQ(aio.Left, orig.Left);
        EXPECT_EQ(right(aio), w);
        EXPECT_EQ(l.box(WL::rtbOriginalDiffFinal).Top, dH.Top + dH.Height + 5);
        EXPECT_EQ(l.box(WL::rtbModifiedDiffFinal).Height, l.box(WL::rtbOriginalDiffFinal).Height + 5);
        for (WL::Control summary : {WL::rtbAdditions, WL::rtbDeletions, WL::rtbChanges}) {
            EXPECT_EQ(l.box(summary).Top, aio.Top);
            EXPECT_EQ(l.box(summary).Height, aio.Height);
        }
        // The file boxes and their buttons stay above their editors.
        EXPECT_LE(right(l.box(WL::picToolbarOriginal)), right(orig));
        EXPECT_LE(right(l.box(WL::picToolbarModified)), right(mod));
        EXPECT_EQ(l.box(WL::frameFilterButtons).Top, h - 280);
        EXPECT_EQ(l.box(WL::ts).Height, h - 300);
    }
}

TEST(WindowLayout, FirstLayoutCentresTheVerticalDividerThenTheShareHolds)
{
    WL l;
    l.Form_Resize(14400, 9000);
    // The first layout ignores the share and puts the divider 72 twips left of the middle. The
    // second uses the share of 0.5, so the same window size gives 7128 and then 7200.
    EXPECT_EQ(l.box(WL::lblDividerV).Left, 7200 - 72);
    l.Form_Resize(14400, 9000);
    EXPECT_EQ(l.box(WL::lblDividerV).Left, 7200);
    l.Form_Resize(20000, 9000);
    EXPECT_EQ(l.box(WL::lblDividerV).Left, 10000);
    // Makes the next layout behave like a first one again, hence 9928 instead of 10000 at a width
    // of 20000.
    l.centreVerticalDivider();
    l.Form_Resize(20000, 9000);
    EXPECT_EQ(l.box(WL::lblDividerV).Left, 10000 - 72);
}

// One drop of the divider named by source onto the control named by target, at x and y measured
// from the target's own corner. A real share cannot be negative, which leaves -1 free to mean
// unchanged.
struct DropCase
{
    const char* target;
    const char* source;
    int x;
    int y;
    double top;  // expected dRatioTopEditor, or -1 unchanged
    double left; // expected dRatioLeftEditor, or -1 unchanged
};

TEST(WindowLayout, DividerDropsSetTheShareTheTableNames)
{
    const int w = 14400;
    const int h = 10000;
    WL probe;
    probe.Form_Resize(w, h);
    // The second layout moves the divider from its first, centred place to its share. The
    // measurements below must come from that state, because each case also lays out twice before
    // its drop.
    probe.Form_Resize(w, h);
    const double wOrig = probe.box(WL::rtbOriginal).Width;
    const double hMod = probe.box(WL::rtbModified).Height;
    const double topV = probe.box(WL::lblDividerV).Top;
    const double leftH = probe.box(WL::lblDividerH).Left;
    const DropCase cases[] = {
        {"rtbOriginal", "lblDividerH", 100, 500, (420 + 330 + 500.0) / h, -1},
        {"rtbOriginal", "lblDividerV", 3000, 10, -1, 3000.0 / w},
        {"rtbModified", "lblDividerV", 0, 0, -1, (wOrig + 72 + 40) / w},
        {"rtbModified", "lblDividerH", 0, 200, (750 + 200.0) / h, -1},
        {"rtbAIODiff", "lblDividerH", 0, 300, (hMod + 750 + 72 + 300) / h, -1},
        {"rtbChanges", "lblDividerV", 4000, 0, -1, 4000.0 / w},
        {"rtbModifiedDiffFinal", "lblDividerV", 500, 0, -1, (wOrig + 500 + 72 + 40) / w},
        {"lblDividerV", "lblDividerH", 0, 600, (topV + 600) / h, -1},
        {"lblDividerV", "lblDividerV", 30, 600, -1, -1},
        {"lblDividerH", "lblDividerV", 2000, 0, -1, (leftH + 2000) / w},
        {"lblDividerH", "lblDividerH", 2000, 0, -1, -1},
        {"cbSelectOriginal", "lblDividerH", 10, 10, -1, -1},
        {"tbMain", "lblDividerV", 10, 10, -1, -1},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.target + std::string(" <- ") + c.source);
        WL l;
        l.Form_Resize(w, h);
        l.Form_Resize(w, h);
        l.DragDrop(QLatin1String(c.target), QLatin1String(c.source), c.x, c.y);
        // An ignored drop must leave the defaults, 0.35 and 0.5. A drop at x 3000 on rtbOriginal
        // gives 3000 / 14400, which puts the vertical divider back at 3000.
        EXPECT_DOUBLE_EQ(l.dRatioTopEditor, c.top < 0 ? 0.35 : c.top);
        EXPECT_DOUBLE_EQ(l.dRatioLeftEditor, c.left < 0 ? 0.5 : c.left);
        // The drop lays the window out at once.
        EXPECT_EQ(l.box(WL::lblDividerV).Left, int(std::lround(w * l.dRatioLeftEditor)));
    }
}

TEST(WindowLayout, HideShowTwiceRestoresAQuarterAndResetCentres)
{
    WL l;
    l.dRatioTopEditor = 0.6;
    l.Form_Resize(14400, 10000);
    l.mnuHideShowOriginalAndModified_Click();
    EXPECT_EQ(l.box(WL::lblDividerH).Top, l.box(WL::lblDividerV).Top);
    EXPECT_EQ(l.box(WL::rtbOriginal).Height, 40);
    l.mnuHideShowOriginalAndModified_Click();
    // Showing the editors again does not bring back the 0.6 set above: the share becomes 0.25, so
    // the divider lands at 2500 of 10000.
    EXPECT_DOUBLE_EQ(l.dRatioTopEditor, 0.25);
    EXPECT_EQ(l.box(WL::lblDividerH).Top, 2500);

    l.DragDrop(QStringLiteral("rtbOriginal"), QStringLiteral("lblDividerV"), 2000, 0);
    // Without a moved divider the reset below would prove nothing; the drop makes the share 2000 /
    // 14400, about 0.14.
    ASSERT_NE(l.dRatioLeftEditor, 0.5);
    l.resetVerticalDivider();
    // The reset lays out at once and by the share, so the result is exactly half, without the 72
    // twips that centreVerticalDivider brings.
    EXPECT_EQ(l.box(WL::lblDividerV).Left, 7200);
}

TEST(WindowLayout, ATinyWindowKeepsLastSizesAndAMinimisedOneDoesNotMove)
{
    WL l;
    l.Form_Resize(14400, 10000);
    const WL::Box fileBox = l.box(WL::cbSelectOriginal);
    const WL::Box lower = l.box(WL::rtbAIODiff);
    l.Form_Resize(1500, 700);
    EXPECT_EQ(l.box(WL::cbSelectOriginal).Width, fileBox.Width);
    EXPECT_EQ(l.box(WL::rtbAIODiff).Height, lower.Height);
    EXPECT_GE(l.box(WL::rtbOriginal).Height, 0);
    const WL::Box before = l.box(WL::rtbModified);
    // Either flag alone must make the call leave the boxes as they are, so the width stays that of
    // the 1500 twip layout despite the much larger size passed in.
    l.Form_Resize(30000, 20000, true);
    EXPECT_EQ(l.box(WL::rtbModified).Width, before.Width);
    l.Form_Resize(30000, 20000, false, true);
    EXPECT_EQ(l.box(WL::rtbModified).Width, before.Width);
}

TEST(CompareFilesLayout, ResizesPlaceWidgetsAndADividerDropMovesThem)
{
    // Declared first so that it is destroyed last: the child widgets live on the stack too, and a
    // parent destroyed before them would try to delete them.
    QWidget page;
    CompareFilesLayout view(&page);
    QWidget original(&page);
    QWidget modified(&page);
    QWidget aio(&page);
    view.place(WL::rtbOriginal, &original);
    view.place(WL::rtbModified, &modified);
    view.place(WL::rtbAIODiff, &aio);
    page.resize(960, 720);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    const int w = view.toTwips(960, Qt::Horizontal);
    EXPECT_EQ(view.layout.scaleWidth(), w);
    EXPECT_EQ(original.x(), view.toPixels(50, Qt::Horizontal));
    // QRect::right() is left + width - 1, so one is added to get the true edge.
    EXPECT_EQ(modified.geometry().right() + 1, 960);
    EXPECT_EQ(view.lblDividerV->x() + view.lblDividerV->width(), modified.x());

    page.resize(1200, 720);
    QCoreApplication::processEvents();
    EXPECT_EQ(modified.x(), view.lblDividerV->x() + view.lblDividerV->width());
    EXPECT_NEAR(view.lblDividerV->x(), 600, 6); // the second layout: the share

    // Drag the vertical divider onto the original editor, 200 px in.
    const QPoint onOriginal = original.mapTo(&page, QPoint(200, 10));
    QTest::mousePress(view.lblDividerV, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    // The release goes to the divider that took the press, so the point over the editor is
    // converted to the divider's coordinates and lies outside it.
    QTest::mouseRelease(view.lblDividerV, Qt::LeftButton, Qt::NoModifier, view.lblDividerV->mapFrom(&page, onOriginal));
    EXPECT_NEAR(view.layout.dRatioLeftEditor, 200.0 / 1200, 0.01);
    EXPECT_NEAR(view.lblDividerV->x(), 200, 2);

    QTest::mousePress(view.lblDividerV, Qt::RightButton, Qt::NoModifier, QPoint(2, 2));
    // The right press alone resets the share; no release is needed.
    EXPECT_DOUBLE_EQ(view.layout.dRatioLeftEditor, 0.5);
    EXPECT_NEAR(view.lblDividerV->x(), 600, 2);
}

} // namespace
