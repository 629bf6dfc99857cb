// Property pages of the engine control: shared binding code.
#include "matchloom/ui/matchloompropertypage.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace matchloom {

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
    if (m_control)
        box->setChecked(m_control->property(property).toBool());
    m_layout->addWidget(box);
    m_bindings.append(Binding{controlId, box, QByteArray(property)});
}

void MatchloomPropertyPage::finish()
{
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this);
    m_layout->addStretch();
    m_layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        apply();
        accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, &MatchloomPropertyPage::apply);
}

void MatchloomPropertyPage::apply()
{
    if (!m_control)
        return;
    for (const Binding& b : m_bindings)
        m_control->setProperty(b.property.constData(), b.box->isChecked());
}

void MatchloomPropertyPage::SetObject(QObject* control)
{
    m_control = control;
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
