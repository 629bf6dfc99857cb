/*
 * Computes where the compare window's controls go, as whole-number boxes kept in m_boxes; no
 * widget is touched here. Form_Resize derives the boxes from the window's size and two ratios, one
 * for each divider. Dropping a divider, resetting it or toggling the upper editors changes only a
 * ratio and then asks for a new layout, so positions are worked out in one place. DragDrop and the
 * toggle read the boxes and size left by the last pass and therefore do nothing before the first
 * one.
 */
#include "kestrane/comparefiles/windowlayout.h"

#include <algorithm>
#include <cmath>

namespace {

// Indexed by Control, so the entries must keep the order of that enumeration: a swapped pair would
// make controlNamed send a drop to the wrong control.
const char* const kNames[WindowLayout::ControlCount] = {"ts",
                                                        "frameCF",
                                                        "tbMain",
                                                        "cmdBrowseOriginal",
                                                        "picOriginalFileOpen",
                                                        "cbSelectOriginal",
                                                        "picToolbarOriginal",
                                                        "SpinScroll",
                                                        "rtbOriginal",
                                                        "rtbModified",
                                                        "cmdBrowseModified",
                                                        "picModifiedFileOpen",
                                                        "cbSelectModified",
                                                        "picToolbarModified",
                                                        "lblDividerH",
                                                        "lblDividerV",
                                                        "rtbOriginalDiffFinal",
                                                        "rtbModifiedDiffFinal",
                                                        "rtbAIODiff",
                                                        "rtbAdditions",
                                                        "rtbDeletions",
                                                        "rtbChanges",
                                                        "cmboChangeListing",
                                                        "frameFilterButtons",
                                                        "sbStatus"};

// Rounds to the nearest unit, halves away from zero: 5928.5 becomes 5929.
int whole(double value)
{
    return int(std::lround(value));
}

} // namespace

QString WindowLayout::name(Control control)
{
    return QLatin1String(kNames[control]);
}

// The match is exact and case-sensitive; an unknown name gives -1, on which DragDrop gives up.
int WindowLayout::controlNamed(const QString& text)
{
    for (int i = 0; i < ControlCount; ++i) {
        if (text == QLatin1String(kNames[i]))
            return i;
    }
    return -1;
}

WindowLayout::WindowLayout()
{
    // The sizes the controls have from the start and the layout never
    // changes.
    m_boxes[sbStatus].Height = 300;
    m_boxes[tbMain].Height = 420;
    // The width here is only a starting value: Form_Resize stretches this box along the toolbar
    // when there is room.
    m_boxes[cmboChangeListing] = {5775, 45, 3000, 315};
    m_boxes[cmdBrowseOriginal] = {40, 0, 1155, 330};
    m_boxes[cmdBrowseModified] = {0, 0, 1230, 330};
    m_boxes[picOriginalFileOpen] = {0, 0, 255, 255};
    m_boxes[picModifiedFileOpen] = {0, 0, 255, 255};
    m_boxes[picToolbarOriginal] = {0, 0, 624, 324};
    m_boxes[picToolbarModified] = {0, 0, 624, 324};
    m_boxes[SpinScroll] = {0, 0, 240, 420};
    m_boxes[lblDividerH].Height = 72;
    m_boxes[lblDividerV].Width = 72;
    m_boxes[frameFilterButtons] = {1800, 0, 1740, 300};
}

void WindowLayout::setLeft(Control control, double value)
{
    m_boxes[control].Left = whole(value);
}

void WindowLayout::setTop(Control control, double value)
{
    m_boxes[control].Top = whole(value);
}

// A negative width is ignored and the previous one stays, so the steps after it in Form_Resize go
// on with the kept width.
void WindowLayout::setWidth(Control control, double value)
{
    if (value >= 0)
        m_boxes[control].Width = whole(value);
}

void WindowLayout::setHeight(Control control, double value)
{
    if (value >= 0)
        m_boxes[control].Height = whole(value);
}

// The steps build on each other: the lambdas read m_boxes as it stands at that moment, so moving a
// step above one it reads from would use values of the previous pass. A minimized or closing
// window leaves boxes and stored size alone.
void WindowLayout::Form_Resize(int scaleWidth, int scaleHeight, bool minimized, bool mainWindowClosing)
{
    if (minimized || mainWindowClosing)
        return;
    m_scaleWidth = scaleWidth;
    m_scaleHeight = scaleHeight;
    // Held as doubles so that halves and ratios are not cut off before the setters round them.
    const double sw = scaleWidth;
    const double sh = scaleHeight;
    const auto L = [this](Control c) { return double(m_boxes[c].Left); };
    const auto T = [this](Control c) { return double(m_boxes[c].Top); };
    const auto W = [this](Control c) { return double(m_boxes[c].Width); };
    const auto H = [this](Control c) { return double(m_boxes[c].Height); };

    // 1, 2: the tab strip and its pages.
    setTop(ts, 0);
    setLeft(ts, 0);
    setWidth(ts, sw);
    setHeight(ts, qMax(0.0, sh - H(sbStatus)));
    setTop(frameCF, T(ts) + tabHeaderHeight);
    setHeight(frameCF, H(ts) - tabHeaderHeight);
    setLeft(frameCF, L(ts));
    setWidth(frameCF, W(ts));
    // 3, 4: the toolbar and the original side's load button.
    setLeft(tbMain, 10);
    setWidth(tbMain, sw - 20);
    setTop(cmdBrowseOriginal, T(tbMain) + H(tbMain) + 25);
    setLeft(cmdBrowseOriginal, 40);
    setLeft(picOriginalFileOpen, L(cmdBrowseOriginal) + 65);
    setTop(picOriginalFileOpen, T(cmdBrowseOriginal) + 20);
    // The bottom edge of the load buttons, from which the editors hang. With the toolbar at Top 0
    // it is 0 + 420 + 25 + 330 = 775.
    const double b = T(cmdBrowseOriginal) + H(cmdBrowseOriginal);
    // 5: the horizontal divider never rises above the load buttons.
    setTop(lblDividerH, sh * dRatioTopEditor);
    if (b > T(lblDividerH))
        setTop(lblDividerH, b);
    // For a height of 8000 and a ratio of 0.25 the divider is at 2000 and the editors get 2000 -
    // 775 = 1225. For a height of 2000 it would be at 500, is pushed down to 775, and the editors
    // get 0.
    const double hTop = qMax(0.0, std::round(T(lblDividerH) - b));
    setLeft(lblDividerH, L(cmdBrowseOriginal));
    // 6: the vertical divider; Left 0 means it has not been placed yet.
    if (m_boxes[lblDividerV].Left == 0)
        setLeft(lblDividerV, sw / 2 - W(lblDividerV));
    else
        setLeft(lblDividerV, sw * dRatioLeftEditor);
    setTop(lblDividerV, b + 40);
    setHeight(lblDividerV, H(frameCF) - H(tbMain));
    // 7, 8: the original document and its file box.
    setLeft(rtbOriginal, 50);
    setWidth(rtbOriginal, L(lblDividerV) - 75);
    setTop(rtbOriginal, b + 10);
    setHeight(rtbOriginal, hTop);
    setLeft(cbSelectOriginal, L(cmdBrowseOriginal) + W(cmdBrowseOriginal) + 20);
    setTop(cbSelectOriginal, T(cmdBrowseOriginal) + 24);
    // The 70 makes up for the gaps in this row, so that the button group ends at exactly
    // W(rtbOriginal). With the divider at 5928 the editor is 5853 wide, the file box 5853 - 1155 -
    // 624 - 70 = 4004, and the group runs from 5229 to 5853.
    setWidth(cbSelectOriginal, W(rtbOriginal) - W(cmdBrowseOriginal) - W(picToolbarOriginal) - 70);
    setTop(picToolbarOriginal, T(cmdBrowseOriginal));
    setLeft(picToolbarOriginal, L(cbSelectOriginal) + W(cbSelectOriginal) + 10);
    setTop(SpinScroll, T(cmdBrowseOriginal) - 10);
    setLeft(SpinScroll, L(picToolbarOriginal) + W(picToolbarOriginal));
    // 9, 10: the modified document and its file box (the original side's
    // button group width is used on purpose: both are the same).
    setLeft(rtbModified, L(lblDividerV) + W(lblDividerV));
    setWidth(rtbModified, sw - L(lblDividerV) - W(lblDividerV));
    setTop(rtbModified, T(rtbOriginal));
    setHeight(rtbModified, H(rtbOriginal));
    setLeft(cmdBrowseModified, L(rtbModified) + 90);
    setTop(cmdBrowseModified, T(cmdBrowseOriginal));
    setLeft(picModifiedFileOpen, L(cmdBrowseModified) + 65);
    setTop(picModifiedFileOpen, T(cmdBrowseModified) + 20);
    setLeft(cbSelectModified, L(cmdBrowseModified) + W(cmdBrowseModified) + 5);
    setTop(cbSelectModified, T(cmdBrowseOriginal) + 24);
    setWidth(cbSelectModified, W(rtbModified) - W(cmdBrowseModified) - W(picToolbarOriginal) - 100);
    setTop(picToolbarModified, T(cmdBrowseOriginal));
    setLeft(picToolbarModified, L(cbSelectModified) + W(cbSelectModified));
    // 11 to 14: the lower part (its height is not clamped: on a very short
    // window the views keep their previous heights).
    const double hBottom = std::round(H(frameCF) - T(lblDividerH) - 40);
    setLeft(rtbOriginalDiffFinal, L(rtbOriginal));
    setWidth(rtbOriginalDiffFinal, W(rtbOriginal));
    setTop(rtbOriginalDiffFinal, T(lblDividerH) + H(lblDividerH) + 5);
    setHeight(rtbOriginalDiffFinal, hBottom - 5);
    setLeft(rtbModifiedDiffFinal, L(rtbModified));
    setWidth(rtbModifiedDiffFinal, W(rtbModified));
    setTop(rtbModifiedDiffFinal, T(rtbOriginalDiffFinal));
    setHeight(rtbModifiedDiffFinal, hBottom);
    setLeft(rtbAIODiff, L(rtbOriginal));
    // Comes to the window's width less 50, wherever the divider is: for 12000, 6000 + 6000 - 50 =
    // 11950, starting at 50.
    setWidth(rtbAIODiff, W(rtbModified) + L(rtbModified) - 50);
    setTop(rtbAIODiff, T(rtbOriginalDiffFinal) + 5);
    setHeight(rtbAIODiff, hBottom - 5);
    // The summaries take the merged view's box unchanged, so all four cover the same area.
    for (Control summary : {rtbDeletions, rtbAdditions, rtbChanges}) {
        setLeft(summary, L(rtbAIODiff));
        setWidth(summary, W(rtbAIODiff));
        setTop(summary, T(rtbAIODiff));
        setHeight(summary, H(rtbAIODiff));
    }
    // 15 to 17.
    if (W(tbMain) - L(cmboChangeListing) > 0)
        setWidth(cmboChangeListing, W(tbMain) - L(cmboChangeListing) - 50);
    setWidth(lblDividerH, W(rtbAIODiff) + 45);
    setTop(frameFilterButtons, sh - 280);
    setLeft(frameFilterButtons, 1800);
}

int WindowLayout::minimumRowsWidth(int fileBoxMinimum) const
{
    // From the file-box widths of Form_Resize, with the divider's first,
    // left-most middle place (half the width less its own width).
    const int divider = m_boxes[lblDividerV].Width;
    const int buttons = m_boxes[picToolbarOriginal].Width;
    const int original = fileBoxMinimum + m_boxes[cmdBrowseOriginal].Width + buttons + 70 + 75 + divider;
    // The divider's width counts here too because at a ratio of 0.5 the divider starts at the
    // exact middle and takes its width from the modified side. For a file box of 2000 this side
    // needs 4026 and the original side 3996, so the answer is 8052.
    const int modified = fileBoxMinimum + m_boxes[cmdBrowseModified].Width + buttons + 100 + divider;
    return 2 * std::max(original, modified);
}

// Turns a drop at x, y on the target into a new ratio. The size check also keeps the divisions
// below from dividing by zero.
void WindowLayout::DragDrop(const QString& targetName, const QString& sourceName, int x, int y)
{
    const int target = controlNamed(targetName);
    if (target < 0 || m_scaleWidth <= 0 || m_scaleHeight <= 0)
        return;
    const bool horizontal = sourceName == QLatin1String("lblDividerH");
    const double sw = m_scaleWidth;
    const double sh = m_scaleHeight;
    const auto& bx = m_boxes;
    // These offsets turn a y measured inside an upper or lower view into a window height. With
    // upper at 750, a drop at y 1250 in a window 8000 high gives 2000 / 8000 = 0.25.
    const double upper = bx[tbMain].Height + bx[cmdBrowseOriginal].Height;
    const double lower = bx[rtbModified].Height + upper + bx[lblDividerH].Height;
    const double rightOfDivider = bx[rtbOriginal].Width + x + bx[lblDividerV].Width + 40;
    switch (target) {
    case rtbOriginal: horizontal ? dRatioTopEditor = (upper + y) / sh : dRatioLeftEditor = x / sw; break;
    case rtbModified: horizontal ? dRatioTopEditor = (upper + y) / sh : dRatioLeftEditor = rightOfDivider / sw; break;
    case rtbOriginalDiffFinal:
    case rtbAIODiff:
    case rtbAdditions:
    case rtbDeletions:
    case rtbChanges: horizontal ? dRatioTopEditor = (lower + y) / sh : dRatioLeftEditor = x / sw; break;
    case rtbModifiedDiffFinal:
        horizontal ? dRatioTopEditor = (lower + y) / sh : dRatioLeftEditor = rightOfDivider / sw;
        break;
    case lblDividerV:
        // Only the crossing divider counts here; a vertical divider dropped on itself keeps its
        // ratio.
        if (horizontal)
            dRatioTopEditor = (bx[lblDividerV].Top + y) / sh;
        break;
    case lblDividerH:
        if (sourceName == QLatin1String("lblDividerV"))
            dRatioLeftEditor = (bx[lblDividerH].Left + x) / sw;
        break;
    default: return; // toolbar, file boxes, the page: nothing changes
    }
    relayout();
}

void WindowLayout::resetVerticalDivider()
{
    // Form_Resize then puts the divider's left edge at half the width, without taking off its own
    // width as the first placing does.
    dRatioLeftEditor = 0.5;
    relayout();
}

// Switches between the upper editors nearly closed and a ratio of 0.25; a ratio set by dragging is
// not restored.
void WindowLayout::mnuHideShowOriginalAndModified_Click()
{
    if (m_scaleHeight <= 0)
        return;
    // The vertical divider's top lies 40 below the load buttons, so this ratio leaves the editors
    // 40 high: 815 / 8000 = 0.101875. The exact comparison holds while the height stays the same;
    // after a resize the next click closes them again.
    const double r = double(m_boxes[lblDividerV].Top) / m_scaleHeight;
    dRatioTopEditor = dRatioTopEditor != r ? r : 0.25;
    relayout();
}
