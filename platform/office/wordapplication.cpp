// Creation of the LibreOffice word processor.
#include "platform/office/wordapplication.h"

#include "platform/office/lowordapplication.h"

namespace platform::office {

WordApplicationFactory libreOfficeWordFactory()
{
    return [] { return std::unique_ptr<WordApplication>(new LoWordApplication()); };
}

} // namespace platform::office
