// Creation of the LibreOffice word processor for the presentation control.
#include "platform/office/slidewordapplication.h"

#include "platform/office/loslidewordapplication.h"

namespace platform::office {

SlideWordApplicationFactory libreOfficeSlideWordFactory()
{
    return [] { return std::unique_ptr<SlideWordApplication>(new LoSlideWordApplication()); };
}

} // namespace platform::office
