// Common ground of the engine's property pages: check boxes bound to
// control properties by name. Opening shows the properties' values; Apply
// (and OK) writes every box back through the control's properties.
#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>

class QCheckBox;
class QVBoxLayout;

namespace matchloom {

class MatchloomPropertyPage : public QDialog
{
    Q_OBJECT
public:
    MatchloomPropertyPage(QObject* control, const QString& caption, QWidget* parent);

    // Writes every box to its property.
    void apply();
    // The control the page edits, as a host hands it to a page it created
    // by its ProgID: the boxes show its properties at once.
    Q_INVOKABLE void SetObject(QObject* control);
    Q_INVOKABLE void Apply() { apply(); }
    QCheckBox* box(int controlId) const;

protected:
    // Adds a check box bound to property; the control id names the widget
    // ("checkBox<id>") for tests and translations.
    void addBox(int controlId, const QString& caption, const char* property);
    // Adds OK, Cancel and Apply; call once the boxes are in.
    void finish();
    QVBoxLayout* pageLayout() const { return m_layout; }

private:
    struct Binding
    {
        int id;
        QCheckBox* box;
        QByteArray property;
    };
    QPointer<QObject> m_control;
    QList<Binding> m_bindings;
    QVBoxLayout* m_layout;
};

} // namespace matchloom
