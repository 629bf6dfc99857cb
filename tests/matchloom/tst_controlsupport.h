// Shared fixture of the engine control tests: a private system folder for
// the state files, file helpers, and a fake line comparison whose answer
// (and whether it blocks) the test decides.
#pragma once

#include "matchloom/control/cmatchloomctrl.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <vector>

namespace tst {

struct Hunk
{
    char type;
    long m0, m1, s0, s1;
};

// The fake's script: what it reports and returns, and an optional gate it
// waits on so a run can be held open.
struct FakeDiff
{
    static std::vector<Hunk>& hunks()
    {
        static std::vector<Hunk> h;
        return h;
    }
    static std::atomic_int& status()
    {
        static std::atomic_int s{1};
        return s;
    }
    static std::atomic_bool& hold()
    {
        static std::atomic_bool h{false};
        return h;
    }
    static std::atomic_bool& entered()
    {
        static std::atomic_bool e{false};
        return e;
    }
    static std::vector<QByteArray>& lastArgs()
    {
        static std::vector<QByteArray> a;
        return a;
    }
    static int run(int argc, char** argv, void (*store)(void*, char, long, long, long, long), void* ctx)
    {
        lastArgs().assign(argv, argv + argc);
        entered() = true;
        while (hold())
            QThread::msleep(1);
        for (const Hunk& h : hunks())
            store(ctx, h.type, h.m0, h.m1, h.s0, h.s1);
        return status();
    }
    static void install(std::vector<Hunk> h, int s)
    {
        hunks() = std::move(h);
        status() = s;
        hold() = false;
        entered() = false;
        matchloom::CMatchloomCtrl::setLineComparison(&FakeDiff::run);
    }
};

// Waits (processing events) until done() holds; the limit only keeps a
// broken build from hanging the suite.
inline bool pumpUntil(const std::function<bool()>& done, int limitMs = 30000)
{
    QDeadlineTimer deadline(limitMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// Waits without processing events, as a batch run polls.
inline bool pollUntil(const std::function<bool()>& done, int limitMs = 30000)
{
    QDeadlineTimer deadline(limitMs);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(1);
    }
    return true;
}

class ControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_sysDir = m_dir.filePath(QStringLiteral("system"));
        QDir().mkpath(m_sysDir);
        qputenv("KESTRANE_SYSDIR", QFile::encodeName(m_sysDir));
        matchloom::CMatchloomCtrl::setLineComparison(nullptr);
    }
    void TearDown() override
    {
        matchloom::CMatchloomCtrl::setLineComparison(nullptr);
        QCoreApplication::processEvents();
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }
    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        const QString p = path(name);
        QDir().mkpath(QFileInfo(p).absolutePath());
        QFile f(p);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return p;
    }
    static QByteArray readFile(const QString& p)
    {
        QFile f(p);
        if (!f.open(QIODevice::ReadOnly))
            return QByteArray();
        return f.readAll();
    }

    QTemporaryDir m_dir;
    QString m_sysDir;
};

} // namespace tst
