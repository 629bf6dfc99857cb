// Shared set-up of the batch and automation tests: the program run as a
// separate process with a private program folder, settings, runtime folder
// and recorders standing in for the desktop's "open" and text editor.
#pragma once

#include "tst_startupfixture.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>

class BatchProcessTest : public StartupTest
{
protected:
    struct Run
    {
        int status = -1;
        QString errors;
    };

    void SetUp() override
    {
        StartupTest::SetUp();
        // The text editor is recorded beside the desktop's "open", each
        // path prefixed so the two can be told apart.
        m_viewerLog = path(QStringLiteral("viewed.log"));
        const QString viewer = path(QStringLiteral("viewer.sh"));
        QFile file(viewer);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + QFile::encodeName(m_viewerLog) + "\"\n");
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_viewer = viewer;
    }

    // Environment of a headless program run in the test's own folders.
    QProcessEnvironment programEnvironment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("KESTRANE_HOME"), home());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
        env.insert(QStringLiteral("KESTRANE_OPENER"), qEnvironmentVariable("KESTRANE_OPENER"));
        env.insert(QStringLiteral("KESTRANE_TEXT_VIEWER"), m_viewer);
        env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
        env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.remove(QStringLiteral("KESTRANE_TEST_QUIT_AFTER_MS"));
        return env;
    }

    // Runs the program on arguments; "%H" stands for the program folder and
    // "%D" for the batch test data folder.
    Run run(const QStringList& arguments) const
    {
        QStringList args;
        for (const QString& a : arguments)
            args << expand(a);
        QProcess process;
        process.setProcessEnvironment(programEnvironment());
        process.setWorkingDirectory(home());
        process.start(QStringLiteral(KESTRANE_BIN_DIR "/kestrane"), args);
        Run result;
        if (!process.waitForFinished(120000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "the program did not end";
            return result;
        }
        result.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        result.errors = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    QString expand(QString text) const
    {
        return text.replace(QStringLiteral("%H"), home()).replace(QStringLiteral("%D"), dataFolder());
    }

    static QString dataFolder() { return QStringLiteral(KESTRANE_TEST_DATA "/batch"); }

    QString runtimeFolder() const
    {
        const QString folder = path(QStringLiteral("runtime"));
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return folder;
    }

    // Engine input files left in the program's temporary folder.
    QStringList lineFiles() const
    {
        return QDir(path(QStringLiteral("runtime/kestrane")))
            .entryList({QStringLiteral("TXT*.DOC")}, QDir::Files);
    }

    // Files handed to the text editor, waiting up to waitMs for at least
    // `atLeast` of them (the editor runs detached).
    QStringList viewedFiles(int atLeast = 0, int waitMs = 5000) const
    {
        QDeadlineTimer deadline(waitMs);
        QStringList lines;
        do {
            lines = QString::fromUtf8(readBytes(m_viewerLog)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (lines.size() >= atLeast)
                break;
            QThread::msleep(20);
        } while (!deadline.hasExpired());
        return lines;
    }

private:
    QString m_viewer;
    QString m_viewerLog;
};
