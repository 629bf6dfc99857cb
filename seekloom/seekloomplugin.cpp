// Component plugin of the find-in-files control: lets hosts create it by
// its ProgID or class name through platform/com.
#include "platform/com/com.h"
#include "seekloom/cseekloomctrl.h"

#include <QObject>

namespace seekloom {

class SeekloomPlugin : public QObject, public platform::com::ComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KestraneComponentPlugin_iid FILE "seekloomplugin.json")
    Q_INTERFACES(platform::com::ComponentPlugin)
public:
    QObject* create(const QString& progId, QObject* parent) override
    {
        Q_UNUSED(progId);
        return new CSeekloomCtrl(parent);
    }
};

} // namespace seekloom

#include "seekloomplugin.moc"
