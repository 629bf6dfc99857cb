// WindowLayout: where the compare-files window puts its controls, computed
// in twips from the window's inner size and two shares kept here, so that
// a resize keeps the proportions. The upper part holds the two documents
// side by side under their file boxes, the lower part the difference views;
// a horizontal and a vertical divider separate them and can be dropped on
// an editor to move them.
//
// Each assignment stands on its own: a width or height that would be
// negative is refused and the control keeps its previous value, so the
// window stays usable at any size. Nothing here knows pixels.
#pragma once

#include <QString>
#include <QStringList>

class WindowLayout
{
public:
    struct Box
    {
        int Left = 0;
        int Top = 0;
        int Width = 0;
        int Height = 0;
    };
    // The controls the layout places, by their design names.
    enum Control {
        ts,
        frameCF,
        tbMain,
        cmdBrowseOriginal,
        picOriginalFileOpen,
        cbSelectOriginal,
        picToolbarOriginal,
        SpinScroll,
        rtbOriginal,
        rtbModified,
        cmdBrowseModified,
        picModifiedFileOpen,
        cbSelectModified,
        picToolbarModified,
        lblDividerH,
        lblDividerV,
        rtbOriginalDiffFinal,
        rtbModifiedDiffFinal,
        rtbAIODiff,
        rtbAdditions,
        rtbDeletions,
        rtbChanges,
        cmboChangeListing,
        frameFilterButtons,
        sbStatus,
        ControlCount
    };
    static QString name(Control control);
    // -1 for a name the layout does not place.
    static int controlNamed(const QString& name);

    WindowLayout();

    // The upper part's share of the height (kept in the window's settings)
    // and the vertical divider's share of the width (not kept).
    double dRatioTopEditor = 0.35;
    double dRatioLeftEditor = 0.5;
    // How far below the window's top the pages of the tab strip begin.
    int tabHeaderHeight = 300;

    const Box& box(Control control) const { return m_boxes[control]; }
    // Sets a control's place as the window would; a negative width or
    // height is refused.
    void setLeft(Control control, double value);
    void setTop(Control control, double value);
    void setWidth(Control control, double value);
    void setHeight(Control control, double value);

    // The layout for a window of this inner size. Nothing moves while the
    // window is minimised or while the main window closes.
    void Form_Resize(int scaleWidth, int scaleHeight, bool minimized = false, bool mainWindowClosing = false);
    // A divider dropped on a control at (x, y) of the control's own
    // coordinates; sourceName "lblDividerH" is the horizontal divider, any
    // other the vertical one. A drop on a control the table does not name
    // changes nothing. Lays the window out again.
    void DragDrop(const QString& targetName, const QString& sourceName, int x, int y);
    // Right button on the vertical divider: back to the middle.
    void resetVerticalDivider();
    // F8: collapses the upper editors, or shows them at a quarter.
    void mnuHideShowOriginalAndModified_Click();
    // The next layout places the vertical divider in the middle again, as
    // the first one after loading does.
    void centreVerticalDivider() { m_boxes[lblDividerV].Left = 0; }

    // The narrowest inner width at which both file rows fit above their
    // editors with the vertical divider in the middle, each file box at
    // least fileBoxMinimum wide between its load button and its buttons
    // (from the present sizes of those controls).
    int minimumRowsWidth(int fileBoxMinimum) const;

    int scaleWidth() const { return m_scaleWidth; }
    int scaleHeight() const { return m_scaleHeight; }

private:
    void relayout() { Form_Resize(m_scaleWidth, m_scaleHeight); }
    Box m_boxes[ControlCount];
    int m_scaleWidth = 0;
    int m_scaleHeight = 0;
};
