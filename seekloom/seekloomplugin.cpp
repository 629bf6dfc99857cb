// Component plugin of the find-in-files control: lets hosts create it, and
// its two property pages, by ProgID or class name through platform/com.
#include "platform/com/com.h"
#include "platform/ui/dialogs.h"
#include "seekloom/cseekloomctrl.h"
#include "seekloom/seekloompages.h"

#include <QObject>
#include <QWidget>

namespace seekloom {

class SeekloomPlugin : public QObject, public platform::com::ComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KestraneComponentPlugin_iid FILE "seekloomplugin.json")
    Q_INTERFACES(platform::com::ComponentPlugin)
public:
    QObject* create(const QString& progId, QObject* parent) override
    {
        // The control's boxes are real ones whatever its host links.
        platform::ui::installDialogs();
        // A page is created without its control; the host hands it over
        // with SetObject.
        QWidget* owner = qobject_cast<QWidget*>(parent);
        if (progId == QLatin1String("SEEKLOOM.SeekloomPropPage.1"))
            return new CSeekloomPropPage(nullptr, owner);
        if (progId == QLatin1String("Seekloom.CSeekloomPropertyPageAboutBox"))
            return new CSeekloomPropertyPageAboutBox(nullptr, owner);
        return new CSeekloomCtrl(parent);
    }
};

} // namespace seekloom

#include "seekloomplugin.moc"
