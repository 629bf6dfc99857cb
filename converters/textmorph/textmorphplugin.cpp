// Component plugin of the Textmorph control: hosts create it, and its
// property page, by ProgID through platform/com.
#include "platform/com/com.h"
#include "platform/ui/dialogs.h"
#include "textmorphctrl.h"
#include "textmorphpages.h"

#include <QObject>
#include <QWidget>

namespace textmorph {

class TextmorphPlugin : public QObject, public platform::com::ComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KestraneComponentPlugin_iid FILE "textmorphplugin.json")
    Q_INTERFACES(platform::com::ComponentPlugin)
public:
    QObject* create(const QString& progId, QObject* parent) override
    {
        // The control's boxes are real ones whatever its host links.
        platform::ui::installDialogs();
        if (progId == QLatin1String("TEXTMORPH.TextmorphPropPage.1"))
            return new CTextmorphPropPage(qobject_cast<QWidget*>(parent));
        return new TextmorphCtrl(parent);
    }
};

} // namespace textmorph

#include "textmorphplugin.moc"
