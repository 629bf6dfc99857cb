// Component plugin of the spreadsheet conversion control: hosts create it
// by its ProgID through platform/com.
#include "converters/gridmorph/gridmorphctrl.h"
#include "platform/com/com.h"

#include <QObject>

namespace gridmorph {

class GridmorphPlugin : public QObject, public platform::com::ComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KestraneComponentPlugin_iid FILE "gridmorphplugin.json")
    Q_INTERFACES(platform::com::ComponentPlugin)
public:
    QObject* create(const QString& progId, QObject* parent) override
    {
        Q_UNUSED(progId);
        return new GridmorphCtrl(parent);
    }
};

} // namespace gridmorph

#include "gridmorphplugin.moc"
