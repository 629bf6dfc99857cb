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
    void SetUp() override
    {
        StartupTest::SetUp();
        // The text editor is recorded beside the desktop's "open", each
        // path prefixed so the two can be told apart.
        m_viewerLog = path(QStringLiteral("viewed.log"));
        const QString viewer = path(QStringLiteral("viewer.sh"));
        ASSERT_TRUE(writeLineRecorder(viewer, m_viewerLog));
        m_viewer = viewer;
    }

    // Environment of a headless program run in the test's own folders.
    QProcessEnvironment programEnvironment() const
    {
        QProcessEnvironment env = headlessEnvironment();
        env.insert(QStringLiteral("KESTRANE_TEXT_VIEWER"), m_viewer);
        env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
        return env;
    }

    // Runs the program on arguments; "%H" stands for the program folder and
    // "%D" for the batch test data folder.
    Run run(const QStringList& arguments) const
    {
        QStringList args;
        for (const QString& a : arguments)
            args << expand(a);
        return runProgram(programEnvironment(), args, 120000);
    }

    QString expand(QString text) const
    {
        return text.replace(QStringLiteral("%H"), home()).replace(QStringLiteral("%D"), dataFolder());
    }

    static QString dataFolder() { return QStringLiteral(KESTRANE_TEST_DATA "/batch"); }

    // Files a run left in the program's temporary folder, lock files aside,
    // and the runs' own folders.
    QStringList leftoverFiles() const
    {
        QStringList out;
        const QDir temp(path(QStringLiteral("runtime/kestrane")));
        for (const QString& f : temp.entryList(QDir::Files | QDir::Hidden))
            if (!f.endsWith(QLatin1String(".lock")))
                out << f;
        out += temp.entryList({QStringLiteral("run-*")}, QDir::Dirs | QDir::Hidden);
        return out;
    }

    // Engine input files left in the program's temporary folder.
    QStringList lineFiles() const
    {
        const QDir temp(path(QStringLiteral("runtime/kestrane")));
        QStringList files = temp.entryList({QStringLiteral("TXT*.DOC")}, QDir::Files);
        for (const QString& run : temp.entryList({QStringLiteral("run-*")}, QDir::Dirs | QDir::Hidden))
            files += QDir(temp.filePath(run)).entryList({QStringLiteral("TXT*.DOC")}, QDir::Files);
        return files;
    }

    // Files handed to the text editor, waiting up to waitMs for at least
    // `atLeast` of them (the editor runs detached).
    QStringList viewedFiles(int atLeast = 0, int waitMs = 5000) const { return logLines(m_viewerLog, atLeast, waitMs); }

private:
    QString m_viewer;
    QString m_viewerLog;
};
