// The find-in-files control's property pages ("&General": the search
// switches and the worker's priority; "&About") and the contents its About
// box shares with the About page. A page created by its ProgID gets its
// control through SetObject.
#pragma once

#include <QDialog>
#include <QPointer>

class QButtonGroup;
class QCheckBox;
class QLabel;

namespace platform::ui {
class AboutMarquee;
}

namespace seekloom {

class CSeekloomPropPage : public QDialog
{
    Q_OBJECT
public:
    explicit CSeekloomPropPage(QObject* control = nullptr, QWidget* parent = nullptr);

    // Shows the control's values in the page.
    Q_INVOKABLE void SetObject(QObject* control);
    // Writes the page's values to the control.
    Q_INVOKABLE void Apply();

    QCheckBox* box(int controlId) const;
    // Idle 0 to Time Critical 4.
    QButtonGroup* priority() const { return m_priority; }

private:
    QPointer<QObject> m_control;
    QButtonGroup* m_priority;
};

class CSeekloomPropertyPageAboutBox : public QDialog
{
    Q_OBJECT
public:
    explicit CSeekloomPropertyPageAboutBox(QObject* control = nullptr, QWidget* parent = nullptr);

    Q_INVOKABLE void SetObject(QObject*) {}
    // Saving the page's data stops its marquee.
    Q_INVOKABLE void Apply();

    QLabel* marqueeLabel() const { return m_marqueeLabel; }
    bool marqueeRunning() const;

private:
    QLabel* m_marqueeLabel;
    platform::ui::AboutMarquee* m_marquee;
};

// The modal About box of the control; nothing in a batch or headless run.
void showSeekloomAboutBox();

// Builds the About contents into owner (which has a vertical layout) and
// answers the marquee line.
QLabel* buildSeekloomAboutContents(QWidget* owner);

} // namespace seekloom
