// Component plugin of the word-processor conversion control: hosts create
// it by its ProgID through platform/com.
#include "converters/textmorph2/textmorph2ctrl.h"
#include "platform/com/com.h"

#include <QObject>

namespace textmorph2 {

class Textmorph2Plugin : public QObject, public platform::com::ComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KestraneComponentPlugin_iid FILE "textmorph2plugin.json")
    Q_INTERFACES(platform::com::ComponentPlugin)
public:
    QObject* create(const QString& progId, QObject* parent) override
    {
        Q_UNUSED(progId);
        return new Textmorph2Ctrl(parent);
    }
};

} // namespace textmorph2

#include "textmorph2plugin.moc"
