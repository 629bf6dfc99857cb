// The private office process an application object of the office layer
// runs on: started with the object, reached through office() until the
// object's quit ends it, and asked for its time limit, id and folder.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <sys/types.h>

namespace platform::office {

class OfficeProcess;

class OfficeHolder
{
public:
    // Time limit of each call into the office, in milliseconds.
    void setCallTimeout(int ms);
    // The office process (0 once it has ended) and its private folder.
    pid_t processId() const;
    QString processFolder() const;

protected:
    // Starts the office; throws AutomationError(ErrCannotStart).
    OfficeHolder();
    ~OfficeHolder();
    OfficeHolder(const OfficeHolder&) = delete;
    OfficeHolder& operator=(const OfficeHolder&) = delete;

    // The running office; throws AutomationError(ErrServerUnavailable) once
    // the application has been quit.
    OfficeProcess& office();
    // Runs fn in the office under its time limit; a UNO failure becomes
    // AutomationError(ErrInvalidArgument) with the office's message.
    void run(const std::function<void()>& fn);

    std::unique_ptr<OfficeProcess> m_office;
};

} // namespace platform::office
