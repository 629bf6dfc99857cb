// The find-in-files control's property pages ("General": the search
// switches and the worker's priority; "About") and its About box. A page
// created by its ProgID gets its control through SetObject.
#pragma once

#include "platform/ui/aboutpage.h"

#include <QDialog>
#include <QPointer>

class QButtonGroup;
class QCheckBox;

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

class CSeekloomPropertyPageAboutBox : public platform::ui::AboutPage
{
    Q_OBJECT
public:
    explicit CSeekloomPropertyPageAboutBox(QObject* control = nullptr, QWidget* parent = nullptr);
};

// The modal About box of the control; nothing in a batch or headless run.
void showSeekloomAboutBox();

} // namespace seekloom
