// Component plugin of the Textmorph control: hosts create it by its ProgID
// through platform/com.
#include "platform/com/com.h"
#include "textmorphctrl.h"

#include <QObject>

namespace textmorph {

class TextmorphPlugin : public QObject, public platform::com::ComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KestraneComponentPlugin_iid FILE "textmorphplugin.json")
    Q_INTERFACES(platform::com::ComponentPlugin)
public:
    QObject* create(const QString& progId, QObject* parent) override
    {
        Q_UNUSED(progId);
        return new TextmorphCtrl(parent);
    }
};

} // namespace textmorph

#include "textmorphplugin.moc"
