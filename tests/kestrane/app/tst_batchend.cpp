// How a batch run ends when it is stopped: SIGTERM and SIGINT during an
// office conversion leave nothing behind, and what a killed run left is
// removed by the next run. The office is a stand-in that notes its start
// and then takes its time, so the run is caught in the middle.
#include "tst_batchfixture.h"

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QRegularExpression>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

namespace {

class BatchEndTest : public BatchProcessTest
{
protected:
    void SetUp() override
    {
        BatchProcessTest::SetUp();
        makeFolder(QStringLiteral("lo/program"));
        makeFolder(QStringLiteral("lo/share/registry"));
        for (const char* name : {"lo/program/libswlo.so", "lo/share/registry/writer.xcd"})
            makeFile(QLatin1String(name));
        m_started = path(QStringLiteral("office-started"));
        // By its full path: the office's search path leaves out the folder
        // that holds gpgconf, which on most systems also holds sleep.
        makeFile(QStringLiteral("lo/program/soffice.bin"),
                 "#!/bin/sh\necho $$ >> \"" + QFile::encodeName(m_started) + "\"\nexec /bin/sleep 60\n");
        QFile(path(QStringLiteral("lo/program/soffice.bin")))
            .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        makeFile(QStringLiteral("a.docx"));
        makeFile(QStringLiteral("b.docx"));
    }

    // Starts a run of two word-processor documents and waits until it has
    // started the office.
    void startRun(QProcess& process) const
    {
        QProcessEnvironment env = programEnvironment();
        env.insert(QStringLiteral("KESTRANE_OFFICE_PROGRAM_DIR"), path(QStringLiteral("lo/program")));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(home());
        process.start(QStringLiteral(KESTRANE_BIN_DIR "/kestrane"),
                      {QStringLiteral("/M"), path(QStringLiteral("a.docx")), QStringLiteral("/S"),
                       path(QStringLiteral("b.docx")), QStringLiteral("/L"), path(QStringLiteral("run.log")),
                       QStringLiteral("/X")});
        ASSERT_TRUE(process.waitForStarted());
        QDeadlineTimer deadline(60000);
        while (!QFile::exists(m_started) && !deadline.hasExpired())
            QThread::msleep(20);
        ASSERT_TRUE(QFile::exists(m_started)) << "the run never reached the office";
    }

    // What runs leave in the private temporary folder (the per-user office
    // profile and the log lock are meant to stay).
    QStringList leftovers() const
    {
        QStringList left = QDir(path(QStringLiteral("runtime/kestrane")))
                               .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        static const QRegularExpression profile(QStringLiteral("^office-profile-[^-]+-[0-9a-f]{16}$"));
        left.removeIf([](const QString& name) {
            return name.endsWith(QLatin1String(".lock")) || profile.match(name).hasMatch();
        });
        return left;
    }

    // The stand-in office processes still running.
    QStringList runningOffices() const
    {
        QStringList running;
        for (const QString& pid : logLines(m_started, 0, 0)) {
            if (QFileInfo::exists(QStringLiteral("/proc/") + pid.trimmed()))
                running << pid;
        }
        return running;
    }

    static void makeFileAt(const QString& file)
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << file.toStdString();
        out.write("office");
    }

    QString m_started;
};

TEST_F(BatchEndTest, ASignalDuringAConversionLeavesNothingBehind)
{
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        QFile::remove(m_started);
        QProcess process;
        startRun(process);
        EXPECT_FALSE(leftovers().isEmpty()) << "the run has its files while it works";
        const qint64 pid = process.processId();
        ::kill(pid_t(pid), signal);
        ASSERT_TRUE(process.waitForFinished(30000)) << "the run did not end";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << "ended, not killed by the signal";
        EXPECT_NE(process.exitCode(), 0);
        EXPECT_EQ(leftovers(), QStringList());
        EXPECT_EQ(runningOffices(), QStringList());
        EXPECT_EQ(QDir(QStringLiteral("/tmp"))
                      .entryList({QStringLiteral("OSL_PIPE_%1_kestrane-office-%2-*").arg(::geteuid()).arg(pid)},
                                 QDir::System),
                  QStringList());
    }
}

// A long HTML report marks the changed words of every changed line: the
// words of each pair go to a scratch folder of the run again and again, on
// the program's own thread, which lets no signal's events through while it
// writes. A signal then still leaves nothing of the texts behind.
TEST_F(BatchEndTest, ASignalWhileAReportIsWrittenLeavesNothingBehind)
{
    QByteArray master;
    QByteArray source;
    for (int i = 0; i < 150000; ++i) {
        const QByteArray n = QByteArray::number(i);
        master += "line " + n + " of the earlier text\n";
        source += "line " + n + " of the later text\n";
    }
    makeFile(QStringLiteral("master.txt"), master);
    makeFile(QStringLiteral("source.txt"), source);
    const QDir temp(path(QStringLiteral("runtime/kestrane")));
    const auto writingWords = [&temp](qint64 pid) {
        for (const QString& run : temp.entryList({QStringLiteral("run-%1-*").arg(pid)}, QDir::Dirs)) {
            if (!QDir(temp.filePath(run)).entryList({QStringLiteral("reportwords-*")}, QDir::Dirs).isEmpty())
                return true;
        }
        return false;
    };
    // The files are removed while the report goes on writing: one try
    // rarely shows a removal that loses the race.
    for (int signal : {SIGTERM, SIGINT, SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        QFile::remove(path(QStringLiteral("report.htm")));
        QProcess process;
        process.setProcessEnvironment(programEnvironment());
        process.setWorkingDirectory(home());
        process.start(QStringLiteral(KESTRANE_BIN_DIR "/kestrane"),
                      {QStringLiteral("/M"), path(QStringLiteral("master.txt")), QStringLiteral("/S"),
                       path(QStringLiteral("source.txt")), QStringLiteral("/T"), path(QStringLiteral("report.htm")),
                       QStringLiteral("/R1"), QStringLiteral("/X"), QStringLiteral("/G")});
        ASSERT_TRUE(process.waitForStarted());
        QDeadlineTimer deadline(120000);
        while (!writingWords(process.processId()) && process.state() == QProcess::Running && !deadline.hasExpired())
            QThread::msleep(10);
        ASSERT_TRUE(writingWords(process.processId())) << "the run never wrote the words of a line";
        ::kill(pid_t(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(60000)) << "the run did not end";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 128 + signal);
        EXPECT_EQ(leftovers(), QStringList());
    }
}

TEST_F(BatchEndTest, WhatAKilledRunLeftIsRemovedByTheNextRun)
{
    QProcess process;
    startRun(process);
    const qint64 pid = process.processId();
    ::kill(pid_t(pid), SIGKILL);
    ASSERT_TRUE(process.waitForFinished(30000));
    const QStringList left = leftovers();
    EXPECT_FALSE(left.filter(QStringLiteral("-%1-").arg(pid)).isEmpty())
        << "an office folder: " << left.join(u' ').toStdString();
    // The office saves a copy by replacing it, with its lock file and a
    // scratch file beside it, and a kill leaves all three.
    QStringList copies;
    QDirIterator it(path(QStringLiteral("runtime/kestrane")), {QStringLiteral("TXT*.DOC"), QStringLiteral("RTF*.DOC")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        copies << it.next();
    ASSERT_FALSE(copies.isEmpty()) << left.join(u' ').toStdString();
    for (const QString& copy : copies) {
        const QFileInfo info(copy);
        ASSERT_TRUE(QFile::remove(copy));
        for (const QString& name : {info.fileName(), QStringLiteral(".~lock.") + info.fileName() + QLatin1Char('#'),
                                    QStringLiteral("lu%1.tmp").arg(info.fileName().size())})
            makeFileAt(info.absolutePath() + QLatin1Char('/') + name);
    }

    const Run next = run({QStringLiteral("/M"), QStringLiteral("%D/master.txt"), QStringLiteral("/S"),
                          QStringLiteral("%D/source.txt"), QStringLiteral("/X")});
    EXPECT_EQ(next.status, 0) << next.errors.toStdString();
    EXPECT_EQ(leftovers(), QStringList());
}

} // namespace
