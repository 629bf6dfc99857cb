// Automation errors carry a number and a description across every
// component boundary.
#include "platform/com/com.h"

namespace platform::com {

AutomationError::AutomationError(int number, const QString& description)
    : m_number(number)
    , m_description(description)
    , m_what(description.toUtf8())
{}

// Out of line, so the class's type information lives in the platform
// library alone and an error thrown in a component is caught by its host.
AutomationError::~AutomationError() = default;

const char* AutomationError::what() const noexcept
{
    return m_what.constData();
}

ComponentPlugin::~ComponentPlugin() = default;

} // namespace platform::com
