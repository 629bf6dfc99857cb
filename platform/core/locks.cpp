// One lock file descriptor per name and process; a per-name recursive mutex
// keeps the threads of this process apart, because flock treats every
// thread sharing the descriptor as the same holder.
#include "platform/core/locks.h"

#include "platform/core/folders.h"

#include <QFile>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QRecursiveMutex>
#include <QThread>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace platform {

namespace {

struct LockEntry
{
    QRecursiveMutex mutex;
    int depth = 0; // guarded by mutex
    int fd = -1;   // guarded by mutex
    pid_t pid = ::getpid();
};

QMutex& registryMutex()
{
    static QMutex m;
    return m;
}

// Entries live for the whole process. A child made by fork() starts with
// fresh ones: what the parent held is the parent's, and the child's copy
// of a held mutex could never be unlocked.
LockEntry& entryFor(const QString& name)
{
    // Never destroyed: a lock may still be taken while static objects die.
    static auto* entries = new QHash<QString, LockEntry*>;
    // The copies a forked child inherited: never destroyed either, as their
    // mutex may be "held", but kept reachable so they do not read as leaks.
    static auto* inherited = new QList<LockEntry*>;
    QMutexLocker locker(&registryMutex());
    LockEntry*& slot = (*entries)[name];
    if (slot && slot->pid != ::getpid()) {
        if (slot->fd >= 0)
            ::close(slot->fd);
        inherited->append(slot);
        slot = nullptr;
    }
    if (!slot)
        slot = new LockEntry;
    return *slot;
}

QString safeFileName(const QString& name)
{
    QString out;
    out.reserve(name.size());
    for (QChar c : name) {
        const bool plain =
            c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') || c == QLatin1Char('.');
        out += plain ? c : QLatin1Char('_');
    }
    if (out.isEmpty() || out.startsWith(QLatin1Char('.')))
        out.prepend(QLatin1Char('_'));
    return out;
}

int remainingMs(std::chrono::steady_clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() > 0 ? int(left.count()) : 0;
}

// Takes the flock on a freshly opened descriptor; -1 on failure or time-out.
int acquireFile(const QString& path, int timeoutMs)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return -1;
    if (timeoutMs < 0) {
        int rc;
        do {
            rc = ::flock(fd, LOCK_EX);
        } while (rc != 0 && errno == EINTR);
        if (rc == 0)
            return fd;
        ::close(fd);
        return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0)
            return fd;
        if (errno != EWOULDBLOCK && errno != EINTR)
            break;
        if (remainingMs(deadline) == 0)
            break;
        QThread::msleep(5);
    }
    ::close(fd);
    return -1;
}

} // namespace

NamedLock::NamedLock(const QString& name)
    : m_name(name)
{}

NamedLock::~NamedLock()
{
    while (m_depth > 0)
        unlock();
}

QString NamedLock::lockFilePath(const QString& name)
{
    const QString folder = tempFolder();
    if (folder.isEmpty())
        return QString();
    return folder + safeFileName(name) + QStringLiteral(".lock");
}

bool NamedLock::lock(int timeoutMs)
{
    LockEntry& entry = entryFor(m_name);
    const auto start = std::chrono::steady_clock::now();
    if (timeoutMs < 0)
        entry.mutex.lock();
    else if (!entry.mutex.tryLock(timeoutMs))
        return false;
    if (entry.depth == 0) {
        int left = timeoutMs;
        if (timeoutMs >= 0)
            left = remainingMs(start + std::chrono::milliseconds(timeoutMs));
        const QString path = lockFilePath(m_name);
        entry.fd = path.isEmpty() ? -1 : acquireFile(path, left);
        if (entry.fd < 0) {
            entry.mutex.unlock();
            return false;
        }
    }
    ++entry.depth;
    ++m_depth;
    return true;
}

void NamedLock::unlock()
{
    if (m_depth <= 0)
        return;
    LockEntry& entry = entryFor(m_name);
    if (entry.depth == 0) {
        m_depth = 0; // taken by the parent before a fork; nothing of ours to give back
        return;
    }
    --m_depth;
    if (--entry.depth == 0) {
        ::flock(entry.fd, LOCK_UN);
        ::close(entry.fd);
        entry.fd = -1;
    }
    entry.mutex.unlock();
}

} // namespace platform
