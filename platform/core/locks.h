// Named cross-process mutexes ("Folioshift_Global_Mutex" and friends) over
// flock on a lock file in the private temporary folder. The kernel drops a
// flock when its holder dies, so a crashed process never leaves the lock
// taken. Within one process a name is re-entrant for the thread that holds
// it; other threads of the process wait like other processes do.
#pragma once

#include "platform/core/platformexport.h"

#include <QString>

KESTRANE_PLATFORM_API_BEGIN

namespace platform {

class NamedLock
{
public:
    explicit NamedLock(const QString& name);
    ~NamedLock();
    NamedLock(const NamedLock&) = delete;
    NamedLock& operator=(const NamedLock&) = delete;

    // timeoutMs < 0 waits for ever. Returns false on time-out or when the
    // lock file cannot be opened.
    bool lock(int timeoutMs = -1);
    bool tryLock() { return lock(0); }
    // Releases one level taken by this object.
    void unlock();
    bool isHeld() const { return m_depth > 0; }
    const QString& name() const { return m_name; }

    // Path of the lock file behind a name (for diagnostics and tests).
    static QString lockFilePath(const QString& name);

private:
    QString m_name;
    int m_depth = 0;
};

// Takes the lock for the guard's lifetime.
class NamedLockGuard
{
public:
    explicit NamedLockGuard(const QString& name, int timeoutMs = -1)
        : m_lock(name)
    {
        m_locked = m_lock.lock(timeoutMs);
    }
    ~NamedLockGuard()
    {
        if (m_locked)
            m_lock.unlock();
    }
    NamedLockGuard(const NamedLockGuard&) = delete;
    NamedLockGuard& operator=(const NamedLockGuard&) = delete;
    bool isLocked() const { return m_locked; }

private:
    NamedLock m_lock;
    bool m_locked = false;
};

} // namespace platform
KESTRANE_PLATFORM_API_END
