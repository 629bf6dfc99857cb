// Test helper: a folder that stands for a full disk while it lives.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QString>

#include <sys/mount.h>
#include <unistd.h>

// A 64 KB tmpfs filled to the last byte when this process may mount one
// (root), else a folder the programs' write helper is told has no room
// (KESTRANE_TEST_FULL_DISK in their environment).
class FullFolder
{
public:
    explicit FullFolder(const QString& folder)
        : m_folder(folder)
    {
        QDir().mkpath(folder);
        m_mounted =
            ::geteuid() == 0 && ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", 0, "size=64k") == 0;
    }
    ~FullFolder()
    {
        if (m_mounted)
            ::umount2(QFile::encodeName(m_folder).constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    // Takes the last free byte: what is in the folder now is what a full
    // disk holds.
    void fill() const
    {
        if (!m_mounted)
            return;
        QFile filler(m_folder + QStringLiteral("/filler"));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        const QByteArray block(512, 'f');
        while (filler.write(block) == block.size()) {
        }
        for (int i = 0; i < 4096 && filler.write("f", 1) == 1; ++i) {
        }
    }
    void addTo(QProcessEnvironment& env) const
    {
        if (!m_mounted)
            env.insert(QStringLiteral("KESTRANE_TEST_FULL_DISK"), m_folder);
    }

private:
    QString m_folder;
    bool m_mounted = false;
};
