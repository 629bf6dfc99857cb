// The mvo program started as a process: command lines that cannot be used
// end it at once with status 255 and their log line, without a window.
#include "mvoprocess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

class MvoStartup : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_mvo.isValid());
        QFile f(m_mvo.path(QStringLiteral("home/a.txt")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }

    int run(const QStringList& arguments, QByteArray* errors = nullptr)
    {
        QString text;
        const int status = m_mvo.run(arguments, 30000, &text);
        if (errors)
            *errors = text.toUtf8();
        return status;
    }
    QByteArray log() const
    {
        QFile file(m_mvo.path(QStringLiteral("home/run.log")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no log>");
    }

    MvoProcess m_mvo;
};

} // namespace

TEST_F(MvoStartup, UnusableLinesEndWithStatus255AndTheirLogLine)
{
    const QString a = m_mvo.path(QStringLiteral("home/a.txt"));
    const QStringList lines[] = {
        {QStringLiteral("/M"), a, QStringLiteral("/S"), QStringLiteral("missing.txt"), QStringLiteral("/L"),
         QStringLiteral("run.log")},
        {QStringLiteral("/l"), QStringLiteral("run.log"), QStringLiteral("/x")},
        {a, QStringLiteral("/L"), QStringLiteral("run.log")},
    };
    for (const QStringList& line : lines) {
        QFile::remove(m_mvo.path(QStringLiteral("home/run.log")));
        EXPECT_EQ(run(line), 255) << line.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(log(), QByteArray("Missing required command line argument(s)\r\n"));
    }
}

TEST_F(MvoStartup, WithoutLogOrBoxesAnUnusableLineLeavesNoTrace)
{
    QByteArray errors;
    EXPECT_EQ(run({QStringLiteral("/Q")}, &errors), 255);
    EXPECT_TRUE(errors.isEmpty()) << errors.toStdString();
    EXPECT_FALSE(QFile::exists(m_mvo.path(QStringLiteral("sys/MVO_SearchHistory.INI"))));
}

namespace {

TEST_F(MvoStartup, AQuoteInsideAPathCannotSetOtherOptions)
{
    // A file whose name would close the quotes put around it and name a log
    // file of its own: the line is refused before anything runs.
    const QString home = m_mvo.path(QStringLiteral("home"));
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

// A system folder that is a link is refused: MVO says so once and keeps
// its settings nowhere else, neither in the folder it was started from nor
// behind the link. Checked for a window start and a batch run, which
// compares all the same (its working files go to the private temporary
// folder).
TEST_F(MvoStartup, ASettingsFolderThatIsALinkIsRefusedWithAMessage)
{
    const QString sys = m_mvo.path(QStringLiteral("sys"));
    const QString elsewhere = m_mvo.path(QStringLiteral("elsewhere"));
    const QString start = m_mvo.path(QStringLiteral("start"));
    ASSERT_TRUE(QDir(sys).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_TRUE(QDir().mkpath(start));
    ASSERT_TRUE(QFile::link(elsewhere, sys));
    const QString a = m_mvo.path(QStringLiteral("home/a.txt"));
    const struct
    {
        const char* name;
        QStringList arguments;
        bool window;
        int status;
    } cases[] = {
        {"window", {}, true, 0},
        {"batch", {QStringLiteral("/M"), a, QStringLiteral("/S"), a, QStringLiteral("/X")}, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess process;
        QProcessEnvironment env = m_mvo.environment();
        if (c.window)
            env.insert(QStringLiteral("MVO_TEST_QUIT_AFTER_MS"), QStringLiteral("100"));
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(start);
        process.start(QStringLiteral(KESTRANE_BIN_DIR "/mvo"), c.arguments);
        ASSERT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), c.status);
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        EXPECT_EQ(errors.count(QStringLiteral("The settings folder %1 cannot be used").arg(sys)), 1)
            << errors.toStdString();
        EXPECT_EQ(QDir(start).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
    }
}
