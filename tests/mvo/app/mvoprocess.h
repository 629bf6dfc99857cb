// The mvo program run as a process in a private folder tree: its settings,
// system folder and log under the tree, documents under docs/.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

// Makes the folders of a private tree in dir.
inline void makeMvoTree(const QTemporaryDir& dir)
{
    for (const char* sub : {"home", "config", "sys", "runtime", "docs"})
        QDir(dir.path()).mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// The environment of an mvo run whose settings live in the tree dir.
inline QProcessEnvironment mvoEnvironment(const QTemporaryDir& dir)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KESTRANE_HOME"), dir.filePath(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("KESTRANE_SYSDIR"), dir.filePath(QStringLiteral("sys")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.filePath(QStringLiteral("runtime")));
    return env;
}

class MvoProcess
{
public:
    MvoProcess() { makeMvoTree(m_dir); }
    bool isValid() const { return m_dir.isValid(); }
    // A path inside the tree ("home/a.txt").
    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    QString doc(const char* name) const { return m_dir.filePath(QStringLiteral("docs/") + QString::fromLatin1(name)); }
    // The exit code, -1 when it crashed or did not end within timeoutMs;
    // what it wrote to stderr into *errors when asked.
    int run(const QStringList& arguments, int timeoutMs = 300000, QString* errors = nullptr) const
    {
        QProcess process;
        process.setProcessEnvironment(mvoEnvironment(m_dir));
        process.start(QStringLiteral(KESTRANE_BIN_DIR "/mvo"), arguments);
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished();
            return -1;
        }
        if (errors)
            *errors = QString::fromUtf8(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    // The environment of its runs, for a test that starts mvo itself.
    QProcessEnvironment environment() const { return mvoEnvironment(m_dir); }
    // The log named "run.log" on the command line (in the home folder).
    QString log() const
    {
        QFile file(m_dir.filePath(QStringLiteral("home/run.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    QTemporaryDir m_dir;
};
