// Creation of the LibreOffice presentation application, and its save formats.
#include "platform/office/impressapplication.h"

#include "platform/office/loimpressapplication.h"

namespace platform::office {

std::optional<QString> impressSaveFilter(int fileFormat)
{
    switch (fileFormat) {
    case 1:  // presentation
    case 11: // presentation, the application's own default
        return QStringLiteral("MS PowerPoint 97");
    case 5: // design template
        return QStringLiteral("MS PowerPoint 97 Vorlage");
    case 6: // the outline as rich text, written by the layer
        return QString();
    case 7: // show
        return QStringLiteral("MS PowerPoint 97 AutoPlay");
    case 12: // web page, single file and the older variants alike
    case 13:
    case 14: return QStringLiteral("impress_html_Export");
    case 15: // Windows metafile of the first slide
        return QStringLiteral("impress_wmf_Export");
    case 24: // Open XML presentation
        return QStringLiteral("Impress MS PowerPoint 2007 XML");
    case 35: // OpenDocument presentation
        return QStringLiteral("impress8");
    default: // 2, 3, 4 (older binary versions), 10 (Far East), 20 (web archive)
        return std::nullopt;
    }
}

ImpressApplicationFactory libreOfficeImpressFactory()
{
    return [] { return std::unique_ptr<ImpressApplication>(new LoImpressApplication()); };
}

} // namespace platform::office
