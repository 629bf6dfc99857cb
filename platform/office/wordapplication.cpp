// Creation of the LibreOffice word processor.
#include "platform/office/wordapplication.h"

#include "platform/office/lowordapplication.h"
#include "platform/office/officeinstallation.h"

namespace platform::office {

WordApplicationFactory libreOfficeWordFactory()
{
    // Nothing is constructed until the factory is called; each call hands its caller a new object
    // to own.
    return [] { return std::unique_ptr<WordApplication>(new LoWordApplication()); };
}

bool wordProcessorInstalled()
{
    return officeApplicationInstalled(OfficeApplication::WordProcessor);
}

QString wordProcessorVersion()
{
    // officeVersion() takes no application, so the check comes first: without the word processor
    // the result is empty.
    return wordProcessorInstalled() ? officeVersion() : QString();
}

} // namespace platform::office
