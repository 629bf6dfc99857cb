// What MVO's compare-directories and find-text windows share: the status
// bar of five panels, a click on which aborts the run; the window's place,
// restored once the main window's frame holds it; Escape, which closes that
// frame; and the layout, redone at every resize.
#pragma once

#include <QWidget>

#include <array>

class QLabel;

class FolderToolWindowClassic : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;

    QWidget* sbStatus = nullptr;
    std::array<QLabel*, 5> panels{};

    // Text of status panel 1 to 5.
    QString panelText(int panel) const;

    // Stops the run (a click on the status bar does).
    virtual void Abort() = 0;
    // Places the controls in the window's size.
    virtual void Form_Resize() = 0;

Q_SIGNALS:
    // Every change of a status panel's text (tests follow the progress).
    void panelChanged(int panel, const QString& text);

protected:
    // The status bar with the panels' first texts; the third panel takes
    // the spare width.
    void buildStatusBar(const std::array<const char*, 5>& texts);
    void setPanel(int panel, const QString& text);
    // The status bar's height in pixels: its own, at least 300 twips.
    int statusBarHeight() const;
    // The window's place is the place of its frame in the main window, so
    // it is restored once the frame holds it.
    void restorePlace();
    int toPixels(double twips) const;
    int toTwips(int pixels) const;

    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    bool m_placeRestored = false;
};
