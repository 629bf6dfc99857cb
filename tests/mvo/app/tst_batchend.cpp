// How an mvo run ends when it is stopped during a conversion: a signal ends
// the office and clears the run's working files; a killed run's files,
// whatever the office left among them, are cleared by the next run and never
// block it. The office is a stand-in that notes its start and then takes
// its time, so the run is caught in the middle.
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

namespace {

class MvoBatchEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const char* sub : {"home", "config", "sys", "runtime", "docs", "lo/program", "lo/share/registry"})
            QDir(m_dir.path()).mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(path("runtime"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (const char* name : {"lo/program/libswlo.so", "lo/share/registry/writer.xcd", "docs/a.docx", "docs/b.docx"})
            write(path(name), "x");
        write(path("docs/master.txt"), "one\ntwo\n");
        write(path("docs/source.txt"), "one\nthree\n");
        m_started = path("office-started");
        // By its full path: the office's search path leaves out the folder
        // that holds gpgconf, which on most systems also holds sleep.
        write(path("lo/program/soffice.bin"),
              "#!/bin/sh\necho $$ >> \"" + QFile::encodeName(m_started) + "\"\nexec /bin/sleep 60\n");
        QFile(path("lo/program/soffice.bin")).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    QString path(const char* relative) const { return m_dir.filePath(QString::fromLatin1(relative)); }
    static void write(const QString& file, const QByteArray& bytes)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
        out.write(bytes);
    }
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("KESTRANE_HOME"), path("home"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
        env.insert(QStringLiteral("KESTRANE_SYSDIR"), path("sys"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("runtime"));
        env.insert(QStringLiteral("KESTRANE_OFFICE_PROGRAM_DIR"), path("lo/program"));
        return env;
    }
    // Starts a comparison of two word-processor documents and waits until
    // it has started the office.
    void startRun(QProcess& process) const
    {
        QFile::remove(m_started);
        process.setProcessEnvironment(environment());
        process.start(QStringLiteral(KESTRANE_BIN_DIR "/mvo"),
                      {QStringLiteral("/M"), path("docs/a.docx"), QStringLiteral("/S"), path("docs/b.docx"),
                       QStringLiteral("/T"), path("docs/r.txt"), QStringLiteral("/R2"), QStringLiteral("/X")});
        ASSERT_TRUE(process.waitForStarted());
        QDeadlineTimer deadline(60000);
        while (!QFile::exists(m_started) && !deadline.hasExpired())
            QThread::msleep(20);
        ASSERT_TRUE(QFile::exists(m_started)) << "the run never reached the office";
    }
    // The working folders of runs in the system folder, and the office
    // folders in the temporary folder.
    QStringList runFolders() const { return QDir(path("sys")).entryList({QStringLiteral("run-*")}, QDir::Dirs); }
    QStringList officeFolders() const
    {
        return QDir(path("runtime/kestrane")).entryList({QStringLiteral("office-*")}, QDir::Dirs);
    }
    QStringList runningOffices() const
    {
        QStringList running;
        QFile file(m_started);
        if (file.open(QIODevice::ReadOnly)) {
            for (const QByteArray& pid : file.readAll().split('\n')) {
                if (!pid.isEmpty() && QFileInfo::exists(QStringLiteral("/proc/") + QString::fromLatin1(pid)))
                    running << QString::fromLatin1(pid);
            }
        }
        return running;
    }

    QTemporaryDir m_dir;
    QString m_started;
};

TEST_F(MvoBatchEnd, ASignalDuringAConversionEndsTheOfficeAndLeavesNothing)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        QProcess process;
        startRun(process);
        const QStringList working = runFolders();
        ASSERT_EQ(working.size(), 1) << "the run works in a folder of its own";
        EXPECT_TRUE(working.first().startsWith(QStringLiteral("run-%1-").arg(process.processId())));
        ::kill(pid_t(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(30000)) << "the run did not end";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "ended, not killed by the signal";
        EXPECT_NE(process.exitCode(), 0);
        EXPECT_EQ(runFolders(), QStringList());
        EXPECT_EQ(officeFolders(), QStringList());
        EXPECT_EQ(runningOffices(), QStringList());
    }
}

TEST_F(MvoBatchEnd, WhatAKilledRunLeftIsClearedAndBlocksNothing)
{
    QProcess process;
    startRun(process);
    ::kill(pid_t(process.processId()), SIGKILL);
    ASSERT_TRUE(process.waitForFinished(30000));
    const QStringList left = runFolders();
    ASSERT_EQ(left.size(), 1);
    // The office's lock of the working file it was writing.
    write(path("sys/") + left.first() + QStringLiteral("/.~lock.Temp1.Txt#"), "office");
    EXPECT_FALSE(officeFolders().isEmpty());

    QProcess next;
    next.setProcessEnvironment(environment());
    next.start(QStringLiteral(KESTRANE_BIN_DIR "/mvo"),
               {QStringLiteral("/M"), path("docs/master.txt"), QStringLiteral("/S"), path("docs/source.txt"),
                QStringLiteral("/T"), path("docs/r.txt"), QStringLiteral("/R2"), QStringLiteral("/X")});
    ASSERT_TRUE(next.waitForFinished(60000));
    EXPECT_EQ(next.exitCode(), 1) << next.readAllStandardError().toStdString();
    EXPECT_TRUE(QFile::exists(path("docs/r.txt")));
    EXPECT_EQ(runFolders(), QStringList());
    EXPECT_EQ(officeFolders(), QStringList());
}

} // namespace
