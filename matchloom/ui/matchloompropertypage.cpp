// Property pages of the engine control: shared binding code.
#include "matchloom/ui/matchloompropertypage.h"

#include "platform/ui/aboutpage.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace matchloom {

// Keeps a list of check boxes paired with property names and copies values between them and the
// control. Boxes are filled when added or when SetObject() supplies a control, and written back
// only by apply().
MatchloomPropertyPage::MatchloomPropertyPage(QObject* control, const QString& caption, QWidget* parent)
    : QDialog(parent)
    , m_control(control)
    , m_layout(new QVBoxLayout(this))
{
    setWindowTitle(caption);
}

void MatchloomPropertyPage::addBox(int controlId, const QString& caption, const char* property)
{
    auto* box = new QCheckBox(caption, this);
    box->setObjectName(QStringLiteral("checkBox%1").arg(controlId));
    // A property name the control does not know gives an invalid value, so the box is simply
    // unchecked.
    if (m_control)
        box->setChecked(m_control->property(property).toBool());
    m_layout->addWidget(box);
    m_bindings.append(Binding{controlId, box, QByteArray(property)});
}

void MatchloomPropertyPage::finish()
{
    m_layout->addStretch();
    platform::ui::addPageButtons(this, [this] { apply(); });
}

void MatchloomPropertyPage::apply()
{
    // The QPointer turns null when the control is destroyed, so a page that outlives it writes
    // nothing.
    if (!m_control)
        return;
    for (const Binding& b : m_bindings)
        m_control->setProperty(b.property.constData(), b.box->isChecked());
}

void MatchloomPropertyPage::SetObject(QObject* control)
{
    m_control = control;
    // Without a control the boxes keep their last state.
    if (!m_control)
        return;
    for (const Binding& b : m_bindings)
        b.box->setChecked(m_control->property(b.property.constData()).toBool());
}

QCheckBox* MatchloomPropertyPage::box(int controlId) const
{
    for (const Binding& b : m_bindings) {
        if (b.id == controlId)
            return b.box;
    }
    return nullptr;
}

} // namespace matchloom
