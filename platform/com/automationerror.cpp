// Automation errors carry a number and a description across every
// component boundary.
#include "platform/com/com.h"

namespace platform::com {

AutomationError::AutomationError(int number, const QString& description)
    : m_number(number), m_description(description), m_what(description.toUtf8())
{
}

} // namespace platform::com
