// Component plugin of the engine control: lets hosts create it by its
// ProgID or class name through platform/com, as they would by
// self-registration.
#include "matchloom/control/cmatchloomctrl.h"
#include "matchloom/ui/cmatchloomaboutdlg.h"
#include "platform/com/com.h"

#include <QObject>

namespace matchloom {

class MatchloomPlugin : public QObject, public platform::com::ComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KestraneComponentPlugin_iid FILE "matchloomplugin.json")
    Q_INTERFACES(platform::com::ComponentPlugin)
public:
    QObject* create(const QString& progId, QObject* parent) override
    {
        Q_UNUSED(progId);
        CMatchloomCtrl::setAboutBoxHandler(showMatchloomAboutBox);
        return new CMatchloomCtrl(parent);
    }
};

} // namespace matchloom

#include "matchloomplugin.moc"
