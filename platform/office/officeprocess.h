// One headless LibreOffice process serving one application object, and the
// UNO connection to it (private to the office layer).
//
// Each process gets a private folder in the user's temporary folder holding
// its profile (a copy of one made once per user, seeded so start-up skips
// the first-start self-test and restart) and its TMPDIR; a shared profile would make a second process hand its work to
// the first and exit. The child dies with the thread that started it, every call runs under a time limit after which
// the process is killed, and the folder is removed when the object goes, whatever state the process is in.
#pragma once

#include <com/sun/star/frame/XDesktop2.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <sys/types.h>
#include <thread>

namespace platform::office {

class OfficeProcess
{
public:
    // Starts the process and connects; throws AutomationError(ErrCannotStart).
    OfficeProcess();
    ~OfficeProcess();
    OfficeProcess(const OfficeProcess&) = delete;
    OfficeProcess& operator=(const OfficeProcess&) = delete;

    css::uno::Reference<css::uno::XComponentContext> context() const { return m_context; }
    css::uno::Reference<css::frame::XDesktop2> desktop() const { return m_desktop; }

    // Runs fn under the call time limit. When the process ends during the
    // call (a crash, or killed at the limit), the call fails with
    // AutomationError(ErrServerFault); other UNO exceptions pass through.
    void call(const std::function<void()>& fn);

    // False once the process has ended.
    bool isRunning();
    // Ends the office: asks it to terminate, waits, kills it if it will not
    // go, and removes its folder. Safe to call more than once.
    void shutdown();

    void setCallTimeout(int ms) { m_callTimeoutMs = ms; }
    int callTimeout() const { return m_callTimeoutMs; }
    pid_t pid() const { return m_pid; }
    QString folder() const { return m_folder; }

private:
    // Makes the private folder; answers the made profile it copied, if any.
    QString prepareFolder();
    void spawn();
    bool connect(QString* why);
    bool reap(bool block);
    void killNow();
    void removeFolder();

    void watchdogLoop();
    void arm(int ms);
    void disarm();

    QString m_program;
    QString m_folder;
    QString m_pipeName;
    pid_t m_pid = -1;
    int m_exitStatus = -1;
    int m_callTimeoutMs = 60000;

    css::uno::Reference<css::uno::XComponentContext> m_context;
    css::uno::Reference<css::frame::XDesktop2> m_desktop;

    std::mutex m_watchMutex;
    std::condition_variable m_watchCv;
    std::thread m_watchdog;
    bool m_watchStop = false;
    bool m_armed = false;
    pid_t m_armedPid = -1;
    std::chrono::steady_clock::time_point m_deadline;
    std::atomic<bool> m_timedOut{false};
};

} // namespace platform::office
