// Component plugin of the PDF conversion control: hosts create it by its
// ProgID through platform/com, as a new instance; the plugin gives the
// control its two dialogs.
#include "converters/leafmorph/frmconvertpdfadvanceddialog.h"
#include "converters/leafmorph/frmconvertpdfdialog.h"
#include "converters/leafmorph/leafmorph.h"
#include "platform/com/com.h"

#include <QObject>

namespace leafmorph {

class LeafmorphPlugin : public QObject, public platform::com::ComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KestraneComponentPlugin_iid FILE "leafmorphplugin.json")
    Q_INTERFACES(platform::com::ComponentPlugin)
public:
    LeafmorphPlugin()
    {
        Leafmorph::setDialogHandlers(
            [](Leafmorph& control) {
                frmConvertPDFDialog dialog(&control);
                dialog.exec();
            },
            [](Leafmorph& control) {
                frmConvertPDFAdvancedDialog dialog(&control);
                dialog.exec();
            });
    }
    QObject* create(const QString& progId, QObject* parent) override
    {
        Q_UNUSED(progId);
        return new Leafmorph(parent);
    }
};

} // namespace leafmorph

#include "leafmorphplugin.moc"
