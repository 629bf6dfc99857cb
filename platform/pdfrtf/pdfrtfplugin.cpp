// Component plugin of the PDF-to-RTF converter: hosts create it by its
// ProgID through platform/com; a machine without it (or without poppler)
// loses only that way of converting PDF.
#include "platform/com/com.h"
#include "platform/pdfrtf/pdfrtfconverter.h"

#include <QObject>

namespace platform::pdfrtf {

class PdfRtfPlugin : public QObject, public platform::com::ComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KestraneComponentPlugin_iid FILE "pdfrtfplugin.json")
    Q_INTERFACES(platform::com::ComponentPlugin)
public:
    QObject* create(const QString& progId, QObject* parent) override
    {
        Q_UNUSED(progId);
        return new PdfRtfConverter(parent);
    }
};

} // namespace platform::pdfrtf

#include "pdfrtfplugin.moc"
