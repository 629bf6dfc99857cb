// Shared set-up of the start-up tests: a private program folder (with its
// own Kestrane.INI), every message box recorded instead of shown, and a
// recorder standing in for the desktop's "open".
#pragma once

#include "kestrane/common/globals.h"
#include "kestrane/common/modtranslate.h"
#include "linerecorder.h"
#include "platform/core/ui.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include <unistd.h>

// Readable values in failure messages.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

class StartupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_home.isValid());
        m_savedHome = qgetenv("KESTRANE_HOME");
        m_savedConfig = qgetenv("XDG_CONFIG_HOME");
        m_savedOpener = qgetenv("KESTRANE_OPENER");
        qputenv("KESTRANE_HOME", QFile::encodeName(m_home.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_home.filePath(QStringLiteral("config"))));
        writeOpenerScript();
        gsIniFile = m_home.filePath(QStringLiteral("Kestrane.INI"));
        gsLanguage = QStringLiteral("English");
        gsLogFile.clear();
        gbShowMessageBoxes = false;
        gbBatchMode = false;
        platform::ui::setHandler([this](const platform::ui::Request& request) {
            m_boxes << request.text;
            return platform::ui::Reply{};
        });
    }

    void TearDown() override
    {
        platform::ui::setHandler({});
        restore("KESTRANE_HOME", m_savedHome);
        restore("XDG_CONFIG_HOME", m_savedConfig);
        restore("KESTRANE_OPENER", m_savedOpener);
        gsIniFile.clear();
        gsLogFile.clear();
        gbBatchMode = false;
    }

    QString home() const { return m_home.path(); }
    QString path(const QString& name) const { return m_home.filePath(name); }

    void makeFile(const QString& name, const QByteArray& bytes = QByteArray("x\r\n")) const
    {
        const QString full = path(name);
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    void makeFolder(const QString& name) const { ASSERT_TRUE(QDir().mkpath(path(name))); }

    static QByteArray readBytes(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Addresses handed to the desktop's "open" so far, waiting up to
    // waitMs for at least `atLeast` of them (the opener runs detached).
    QStringList openedAddresses(int atLeast = 0, int waitMs = 5000) const
    {
        return logLines(m_openedLog, atLeast, waitMs);
    }

    // The lines of a log a detached helper appends to, waiting up to waitMs
    // for at least `atLeast` of them.
    static QStringList logLines(const QString& log, int atLeast, int waitMs)
    {
        QDeadlineTimer deadline(waitMs);
        QStringList lines;
        do {
            lines = QString::fromUtf8(readBytes(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (lines.size() >= atLeast)
                break;
            QThread::msleep(20);
        } while (!deadline.hasExpired());
        return lines;
    }

    struct Run
    {
        int status = -1;
        QString errors;
    };

    QString runtimeFolder() const
    {
        const QString folder = path(QStringLiteral("runtime"));
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return folder;
    }

    // Environment of a program run in the test's own folders, with no
    // display, as on a server.
    QProcessEnvironment headlessEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KESTRANE_HOME"), home());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
        env.insert(QStringLiteral("KESTRANE_OPENER"), qEnvironmentVariable("KESTRANE_OPENER"));
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("KESTRANE_TEST_QUIT_AFTER_MS"));
        return env;
    }

    // Runs the program on arguments in the program folder; a run that does
    // not end within timeoutMs is killed and fails the test. watch, when
    // given, sees the running process once it started and every 10 ms after.
    // A user other than 0 runs it as that user (and group).
    Run runProgram(const QProcessEnvironment& env, const QStringList& arguments, int timeoutMs,
                   const std::function<void(const QProcess&)>& watch = {}, uid_t user = 0) const
    {
        QProcess process;
        if (user != 0) {
            process.setChildProcessModifier([user] {
                if (::setgid(user) != 0 || ::setuid(user) != 0)
                    ::_exit(100);
            });
        }
        process.setProcessEnvironment(env);
        process.setWorkingDirectory(home());
        process.start(QStringLiteral(KESTRANE_BIN_DIR "/kestrane"), arguments);
        Run result;
        QElapsedTimer clock;
        clock.start();
        if (watch && process.state() != QProcess::NotRunning)
            watch(process);
        while (!process.waitForFinished(watch ? 10 : timeoutMs)) {
            if (watch && process.state() != QProcess::NotRunning && clock.elapsed() <= timeoutMs) {
                watch(process);
                continue;
            }
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "the program did not end";
            return result;
        }
        result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.errors = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    QStringList m_boxes;

private:
    void writeOpenerScript()
    {
        m_openedLog = m_home.filePath(QStringLiteral("opened.log"));
        const QString script = m_home.filePath(QStringLiteral("opener.sh"));
        ASSERT_TRUE(writeLineRecorder(script, m_openedLog));
        qputenv("KESTRANE_OPENER", QFile::encodeName(script));
    }

    static void restore(const char* name, const QByteArray& value)
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    QTemporaryDir m_home;
    QString m_openedLog;
    QByteArray m_savedHome;
    QByteArray m_savedConfig;
    QByteArray m_savedOpener;
};
