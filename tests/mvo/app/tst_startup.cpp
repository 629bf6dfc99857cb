// The mvo program started as a process: command lines that cannot be used
// end it at once with status 255 and their log line, without a window.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class MvoStartup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        for (const char* sub : {"home", "config", "sys", "runtime"})
            QDir(m_dir.path()).mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile f(m_dir.filePath(QStringLiteral("home/a.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    int run(const QStringList& arguments, QByteArray* errors = nullptr)
    {
        QProcess process;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("KESTRANE_HOME"), m_dir.filePath(QStringLiteral("home")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("KESTRANE_SYSDIR"), m_dir.filePath(QStringLiteral("sys")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("runtime")));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(KESTRANE_BIN_DIR "/mvo"), arguments);
        EXPECT_TRUE(process.waitForFinished(30000));
        if (errors)
            *errors = process.readAllStandardError();
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    QByteArray log() const
    {
        QFile file(m_dir.filePath(QStringLiteral("home/run.log")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no log>");
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(MvoStartup, UnusableLinesEndWithStatus255AndTheirLogLine)
{
    const QString a = m_dir.filePath(QStringLiteral("home/a.txt"));
    const QStringList lines[] = {
        {QStringLiteral("/M"), a, QStringLiteral("/S"), QStringLiteral("missing.txt"), QStringLiteral("/L"),
         QStringLiteral("run.log")},
        {QStringLiteral("/l"), QStringLiteral("run.log"), QStringLiteral("/x")},
        {a, QStringLiteral("/L"), QStringLiteral("run.log")},
    };
    for (const QStringList& line : lines) {
        QFile::remove(m_dir.filePath(QStringLiteral("home/run.log")));
        EXPECT_EQ(run(line), 255) << line.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(log(), QByteArray("Missing required command line argument(s)\r\n"));
    }
}

TEST_F(MvoStartup, WithoutLogOrBoxesAnUnusableLineLeavesNoTrace)
{
    QByteArray errors;
    EXPECT_EQ(run({QStringLiteral("/Q")}, &errors), 255);
    EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
    EXPECT_FALSE(QFile::exists(m_dir.filePath(QStringLiteral("sys/MVO_SearchHistory.INI"))));
}

namespace {

TEST_F(MvoStartup, AQuoteInsideAPathCannotSetOtherOptions)
{
    // A file whose name would close the quotes put around it and name a log
    // file of its own: the line is refused before anything runs.
    const QString home = m_dir.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir(home).mkpath(QStringLiteral("x\" ")));
    QFile hostile(home + QStringLiteral("/x\" /L \"victim"));
    ASSERT_TRUE(hostile.open(QIODevice::WriteOnly));
    hostile.close();
    QByteArray errors;
    EXPECT_EQ(run({hostile.fileName(), home + QStringLiteral("/a.txt"), QStringLiteral("/X")}, &errors), 255);
    EXPECT_TRUE(errors.contains("holds a double quote")) << errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/victim")));
    EXPECT_FALSE(QFileInfo::exists(home + QStringLiteral("/victim\"")));
}

} // namespace
