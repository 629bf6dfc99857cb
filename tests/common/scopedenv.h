// Test helpers: environment variables set for one scope, and a private
// folder tree that stands in for the user's config, runtime and program
// folders, so no test touches the real ones or another test's files.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QtGlobal>

#include <map>
#include <optional>

class ScopedEnv
{
public:
    ScopedEnv() = default;
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    ~ScopedEnv()
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                qputenv(name.constData(), *value);
            else
                qunsetenv(name.constData());
        }
    }
    void set(const char* name, const QString& value)
    {
        remember(name);
        qputenv(name, QFile::encodeName(value));
    }
    void unset(const char* name)
    {
        remember(name);
        qunsetenv(name);
    }

private:
    void remember(const char* name)
    {
        const QByteArray key(name);
        if (m_saved.count(key))
            return;
        m_saved[key] = qEnvironmentVariableIsSet(name) ? std::optional<QByteArray>(qgetenv(name)) : std::nullopt;
    }
    std::map<QByteArray, std::optional<QByteArray>> m_saved;
};

// A sandbox: XDG_CONFIG_HOME, XDG_RUNTIME_DIR, KESTRANE_HOME and
// KESTRANE_SYSDIR all point into one temporary folder.
class Sandbox
{
public:
    Sandbox()
    {
        for (const char* sub : {"config", "runtime", "home", "work"})
            QDir(m_dir.path()).mkpath(QString::fromLatin1(sub));
        QFile::setPermissions(path(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_env.set("XDG_CONFIG_HOME", path(QStringLiteral("config")));
        m_env.set("XDG_RUNTIME_DIR", path(QStringLiteral("runtime")));
        m_env.set("KESTRANE_HOME", path(QStringLiteral("home")));
        m_env.set("KESTRANE_SYSDIR", path(QStringLiteral("config/kestrane/system")));
    }
    bool isValid() const { return m_dir.isValid(); }
    QString path(const QString& sub = QString()) const
    {
        return sub.isEmpty() ? m_dir.path() : m_dir.path() + QLatin1Char('/') + sub;
    }
    // A file under work/ with the given bytes.
    QString writeFile(const QString& name, const QByteArray& bytes) const
    {
        const QString p = path(QStringLiteral("work/") + name);
        QFile f(p);
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
        return p;
    }
    static QByteArray readFile(const QString& p)
    {
        QFile f(p);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    ScopedEnv& env() { return m_env; }

private:
    QTemporaryDir m_dir;
    ScopedEnv m_env;
};
