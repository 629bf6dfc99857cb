// Component plugin of the engine control: lets hosts create it, and its
// three property pages, by ProgID or class name through platform/com, as
// they would by self-registration.
#include "matchloom/control/cmatchloomctrl.h"
#include "matchloom/ui/cmatchloomaboutdlg.h"
#include "matchloom/ui/cmatchloomppg_cf.h"
#include "matchloom/ui/cmatchloomppgabout.h"
#include "matchloom/ui/cmatchloompropage.h"
#include "platform/com/com.h"
#include "platform/ui/dialogs.h"

#include <QObject>
#include <QWidget>

namespace matchloom {

class MatchloomPlugin : public QObject, public platform::com::ComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KestraneComponentPlugin_iid FILE "matchloomplugin.json")
    Q_INTERFACES(platform::com::ComponentPlugin)
public:
    QObject* create(const QString& progId, QObject* parent) override
    {
        // The control's boxes are real ones whatever its host links.
        platform::ui::installDialogs();
        // A page is created without its control; the host hands it over
        // with SetObject.
        QWidget* owner = qobject_cast<QWidget*>(parent);
        if (progId == QLatin1String("MATCHLOOM.MatchloomPropPage.1"))
            return new CMatchloomPropPage(nullptr, owner);
        if (progId == QLatin1String("Matchloom.CMatchloomPPG_CF"))
            return new CMatchloomPPG_CF(nullptr, owner);
        if (progId == QLatin1String("Matchloom.CMatchloomPPGAbout"))
            return new CMatchloomPPGAbout(nullptr, owner);
        CMatchloomCtrl::setAboutBoxHandler(showMatchloomAboutBox);
        return new CMatchloomCtrl(parent);
    }
};

} // namespace matchloom

#include "matchloomplugin.moc"
