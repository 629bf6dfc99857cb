// Component plugin of the presentation conversion control: hosts create it
// by its ProgID through platform/com.
#include "converters/slidemorph/slidemorphx.h"
#include "platform/com/com.h"

#include <QObject>

namespace slidemorph {

class SlidemorphPlugin : public QObject, public platform::com::ComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KestraneComponentPlugin_iid FILE "slidemorphplugin.json")
    Q_INTERFACES(platform::com::ComponentPlugin)
public:
    QObject* create(const QString& progId, QObject* parent) override
    {
        Q_UNUSED(progId);
        return new SlidemorphX(parent);
    }
};

} // namespace slidemorph

#include "slidemorphplugin.moc"
