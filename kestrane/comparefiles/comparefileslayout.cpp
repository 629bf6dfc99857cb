/*
 * Keeps a page's controls at the boxes WindowLayout computes in twips. Resizes, divider drops, the
 * right button on the vertical divider and the hide/show command change those boxes first, then
 * apply turns them into pixel geometry. Two tables indexed by control tie the layout to widgets:
 * one for what is placed, one for what a drop can land on. Both hold guarded pointers, so a
 * destroyed widget reads as null.
 */
#include "kestrane/comparefiles/comparefileslayout.h"

#include "kestrane/comparefiles/dividerlabel.h"
#include "platform/core/twips.h"

#include <QEvent>

CompareFilesLayout::CompareFilesLayout(QWidget* page)
    : QObject(page)
    , m_page(page)
{
    setObjectName(QStringLiteral("CompareFilesLayout"));
    lblDividerH = new DividerLabel(Qt::Horizontal, QStringLiteral("lblDividerH"), page);
    lblDividerV = new DividerLabel(Qt::Vertical, QStringLiteral("lblDividerV"), page);
    place(WindowLayout::lblDividerH, lblDividerH);
    place(WindowLayout::lblDividerV, lblDividerV);
    for (DividerLabel* divider : {lblDividerH, lblDividerV}) {
        // The divider's object name goes to the layout as the source of the drop, so the names
        // given above must stay as the layout knows them.
        connect(divider, &DividerLabel::dropped, this,
                [this, divider](QWidget* target, const QPoint& at) { drop(target, at, divider->objectName()); });
    }
    connect(lblDividerV, &DividerLabel::rightButtonPressed, this, [this] {
        layout.resetVerticalDivider();
        apply();
    });
    page->installEventFilter(this);
}

// Makes the widget a drop target too; a later nameDropTarget for the same control replaces only
// that half.
void CompareFilesLayout::place(WindowLayout::Control control, QWidget* widget)
{
    m_widgets[control] = widget;
    m_dropTargets[control] = widget;
}

void CompareFilesLayout::nameDropTarget(WindowLayout::Control control, QWidget* widget)
{
    m_dropTargets[control] = widget;
}

int CompareFilesLayout::toPixels(int twips, Qt::Orientation orientation) const
{
    // The two directions can differ in dpi. A twip is 1/1440 inch, so at 96 dpi 1500 twips make
    // 100 pixels.
    const double dpi = orientation == Qt::Horizontal ? m_page->logicalDpiX() : m_page->logicalDpiY();
    return platform::twipsToPixels(twips, dpi);
}

int CompareFilesLayout::toTwips(int pixels, Qt::Orientation orientation) const
{
    const double dpi = orientation == Qt::Horizontal ? m_page->logicalDpiX() : m_page->logicalDpiY();
    return platform::pixelsToTwips(pixels, dpi);
}

void CompareFilesLayout::Form_Resize()
{
    if (!m_page)
        return;
    // The layout is told of the new size even when still, but no widget is moved then.
    const bool still = (frozen && frozen()) || m_page->window()->isMinimized();
    layout.Form_Resize(toTwips(m_page->width(), Qt::Horizontal), toTwips(m_page->height(), Qt::Vertical), still);
    if (!still)
        apply();
}

void CompareFilesLayout::mnuHideShowOriginalAndModified_Click()
{
    layout.mnuHideShowOriginalAndModified_Click();
    apply();
}

// Climbs from the widget towards the page and takes the first registered ancestor; the page itself
// never counts, and no match gives an empty name.
QString CompareFilesLayout::nameOf(QWidget* widget) const
{
    // A drop on an editor's inner area is a drop on the editor.
    for (QWidget* w = widget; w && w != m_page; w = w->parentWidget()) {
        for (int i = 0; i < WindowLayout::ControlCount; ++i) {
            if (m_dropTargets[size_t(i)] == w)
                return WindowLayout::name(WindowLayout::Control(i));
        }
    }
    return QString();
}

void CompareFilesLayout::drop(QWidget* target, const QPoint& position, const QString& sourceName)
{
    const QString name = nameOf(target);
    if (name.isEmpty())
        return;
    const int control = WindowLayout::controlNamed(name);
    // The target may be a part of the named control (an editor's viewport)
    // or lie outside it: mapped through the screen, either works.
    const QPoint at = m_dropTargets[size_t(control)]->mapFromGlobal(target->mapToGlobal(position));
    layout.DragDrop(name, sourceName, toTwips(at.x(), Qt::Horizontal), toTwips(at.y(), Qt::Vertical));
    apply();
}

void CompareFilesLayout::apply()
{
    for (int i = 0; i < WindowLayout::ControlCount; ++i) {
        QWidget* widget = m_widgets[size_t(i)];
        // Null for a control that was never named to place or whose widget is gone.
        if (!widget)
            continue;
        const WindowLayout::Box& b = layout.box(WindowLayout::Control(i));
        widget->setGeometry(toPixels(b.Left, Qt::Horizontal), toPixels(b.Top, Qt::Vertical),
                            toPixels(b.Width, Qt::Horizontal), toPixels(b.Height, Qt::Vertical));
    }
    if (applied)
        applied();
}

bool CompareFilesLayout::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_page && event->type() == QEvent::Resize)
        Form_Resize();
    // The event is passed on, so the page still gets its own resize.
    return QObject::eventFilter(watched, event);
}
