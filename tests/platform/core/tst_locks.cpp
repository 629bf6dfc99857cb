/*
 * Checks that a lock known by name nests within one thread, keeps out other threads and processes,
 * and comes free when its holder is killed. Forked children play the other programs and answer by
 * exit code or pipe, because a failed expectation inside a child would not reach the parent's test
 * result. Each test sets up its Sandbox first, so children forked later inherit it.
 */
#include "platform/core/locks.h"
#include "scopedenv.h"

#include <QFileInfo>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs body in a child process and returns its exit code.
template<typename Body> int inChild(Body body)
{
    const pid_t pid = ::fork();
    // _exit() skips the exit handlers and unflushed stdio buffers copied from the parent, and
    // keeps the child from running on into the other tests.
    if (pid == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    // -1 marks a child ended by a signal, outside the 0 to 255 an exit code can hold.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool otherProcessCanTake(const QString& name)
{
    return inChild([&] {
               platform::NamedLock lock(name);
               return lock.tryLock() ? 0 : 1;
           })
           == 0;
}

TEST(NamedLock, ReentrantInProcessExclusiveAcrossProcesses)
{
    Sandbox box;
    const QString name = QStringLiteral("Test_Mutex_A");
    platform::NamedLock outer(name);
    ASSERT_TRUE(outer.lock());
    {
        platform::NamedLockGuard inner(name, 0); // same thread: no wait
        EXPECT_TRUE(inner.isLocked());
    }
    // The inner release must not free what the outer level still holds.
    EXPECT_FALSE(otherProcessCanTake(name));
    outer.unlock();
    EXPECT_TRUE(otherProcessCanTake(name));
    EXPECT_TRUE(QFileInfo(platform::NamedLock::lockFilePath(name)).isFile());
}

TEST(NamedLock, OtherThreadsOfTheProcessWait)
{
    Sandbox box;
    const QString name = QStringLiteral("Test_Mutex_B");
    platform::NamedLock held(name);
    ASSERT_TRUE(held.lock());
    // -1 means not tried yet, so the main thread can wait for the attempt itself before it
    // unlocks.
    std::atomic_int whileHeld{-1};
    std::atomic_bool afterwards{false};
    std::atomic_bool released{false};
    QThread* t = QThread::create([&] {
        platform::NamedLock mine(name);
        whileHeld = mine.tryLock() ? 1 : 0;
        if (whileHeld == 1)
            mine.unlock();
        while (!released)
            QThread::msleep(1);
        afterwards = mine.lock(10000);
        mine.unlock();
    });
    t->start();
    while (whileHeld == -1)
        QThread::msleep(1);
    EXPECT_EQ(whileHeld, 0);
    held.unlock();
    released = true;
    t->wait();
    delete t;
    EXPECT_TRUE(afterwards);
}

TEST(NamedLock, DeadHolderReleasesTheLock)
{
    Sandbox box;
    const QString name = QStringLiteral("Folioshift_Global_Mutex");
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        platform::NamedLock lock(name);
        const char ok = lock.lock() ? '1' : '0';
        (void)!::write(ready[1], &ok, 1);
        ::pause(); // holds it until killed
        ::_exit(0);
    }
    char ok = 0;
    ASSERT_EQ(::read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, '1');
    platform::NamedLock mine(name);
    EXPECT_FALSE(mine.tryLock());
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // SIGKILL lets no unlock() or destructor run in the child, so the lock can only come free
    // through the end of the process, which waitpid() has waited for.
    EXPECT_TRUE(mine.lock(10000));
    ::close(ready[0]);
    ::close(ready[1]);
}

// What the parent held stays the parent's: the child opens its own lock,
// and the copy it inherited must stay reachable (a leak checker counts it
// lost otherwise, and a sanitizer run of any forking test fails).
TEST(NamedLock, ForkedChildStartsHoldingNothing)
{
    Sandbox box;
    const QString name = QStringLiteral("Test_Mutex_Fork");
    platform::NamedLock held(name);
    ASSERT_TRUE(held.lock());
    const int child = inChild([&] {
        platform::NamedLock mine(name);
        if (mine.tryLock())
            return 1; // shares the parent's hold
        // A second, free name shows that the refusal above comes from the parent's hold and not
        // from locking failing altogether after a fork.
        platform::NamedLock other(QStringLiteral("Test_Mutex_Fork_Other"));
        if (!other.tryLock())
            return 2;
        other.unlock();
#if defined(__SANITIZE_ADDRESS__)
        if (__lsan_do_recoverable_leak_check() != 0)
            return 3;
#endif
        return 0;
    });
    EXPECT_EQ(child, 0);
    held.unlock();
}

TEST(NamedLock, NamesStayInsideTheTempFolder)
{
    Sandbox box;
    for (const char* name : {"../../etc/x", "/abs", ".hidden", "a b/c"}) {
        const QString path = platform::NamedLock::lockFilePath(QString::fromUtf8(name));
        EXPECT_TRUE(path.startsWith(box.path(QStringLiteral("runtime/kestrane/")))) << name;
        EXPECT_FALSE(path.mid(path.lastIndexOf(QLatin1Char('/')) + 1).startsWith(QLatin1Char('.'))) << name;
        // The prefix check alone would pass a name that is simply appended: "../../etc/x" still
        // starts with the folder but adds three slashes, where a plain "x" adds none.
        EXPECT_EQ(path.count(QLatin1Char('/')), box.path(QStringLiteral("runtime/kestrane/x")).count(QLatin1Char('/')));
    }
}

} // namespace
