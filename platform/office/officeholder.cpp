/*
 * Owns the office process behind an application object: the constructor starts it, and office() is
 * the gate that throws once m_office has been reset. The time limit, id and folder members
 * tolerate that state instead, doing nothing or answering 0 or an empty text.
 */
#include "platform/office/officeholder.h"

#include "platform/com/com.h"
#include "platform/office/officeerrors.h"
#include "platform/office/officeprocess.h"
#include "platform/office/unostrings.h"

#include <algorithm>

namespace platform::office {

OfficeHolder::OfficeHolder()
    : m_office(std::make_unique<OfficeProcess>())
{}

OfficeHolder::~OfficeHolder() = default;

OfficeProcess& OfficeHolder::office()
{
    if (!m_office) {
        throw com::AutomationError(ErrServerUnavailable, QStringLiteral("The office application has been quit."));
    }
    return *m_office;
}

void OfficeHolder::run(const std::function<void()>& fn)
{
    OfficeProcess& o = office();
    try {
        o.call(fn);
    } catch (const css::uno::Exception& e) {
        throw com::AutomationError(ErrInvalidArgument, toQString(e.Message));
    }
}

void OfficeHolder::setCallTimeout(int ms)
{
    if (m_office)
        m_office->setCallTimeout(ms);
}

pid_t OfficeHolder::processId() const
{
    // The process object sets its id to -1 once the child is reaped; the clamp turns that into 0.
    return m_office ? std::max<pid_t>(m_office->pid(), 0) : 0;
}

QString OfficeHolder::processFolder() const
{
    return m_office ? m_office->folder() : QString();
}

} // namespace platform::office
