// CompareFilesLayout: puts the compare-files window's controls where
// WindowLayout says, converting twips to pixels at this boundary, on every
// resize of the page that holds them, after each divider drop and for the
// hide/show command.
#pragma once

#include "kestrane/comparefiles/windowlayout.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class DividerLabel;

class CompareFilesLayout : public QObject
{
    Q_OBJECT
public:
    // page is the widget whose inner size the layout uses; the dividers are
    // made on it.
    explicit CompareFilesLayout(QWidget* page);

    WindowLayout layout;
    DividerLabel* lblDividerH = nullptr;
    DividerLabel* lblDividerV = nullptr;

    // Names a control the layout places (and a drop can land on).
    void place(WindowLayout::Control control, QWidget* widget);
    // Names a control a drop can land on that is placed by other means.
    void nameDropTarget(WindowLayout::Control control, QWidget* widget);
    // The window is minimised or the main window closes: nothing moves.
    std::function<bool()> frozen;
    // Called after every placement, for controls placed from the layout's
    // boxes in a way of their own.
    std::function<void()> applied;

    // Lays the page out for its present size.
    void Form_Resize();
    // Places the controls from the layout's present boxes.
    void apply();
    void mnuHideShowOriginalAndModified_Click();
    // A drop of source on target at a pixel position of target.
    void drop(QWidget* target, const QPoint& position, const QString& sourceName);

    // Twips of the page's screen.
    int toPixels(int twips, Qt::Orientation orientation) const;
    int toTwips(int pixels, Qt::Orientation orientation) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString nameOf(QWidget* widget) const;

    QPointer<QWidget> m_page;
    std::array<QPointer<QWidget>, WindowLayout::ControlCount> m_widgets{};
    std::array<QPointer<QWidget>, WindowLayout::ControlCount> m_dropTargets{};
};
