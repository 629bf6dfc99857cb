// A stand-in for the desktop's programs: a script that records its
// arguments, one a line after their count, so a test can see exactly what
// argument vector a start handed over.
#pragma once

#include "scopedenv.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <QThread>

class Recorder
{
public:
    explicit Recorder(Sandbox& box)
    {
        m_script = box.writeFile(
            QStringLiteral("recorder"),
            "#!/bin/sh\n"
            "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \"$KESTRANE_RECORD.part\"\n"
            "mv \"$KESTRANE_RECORD.part\" \"$KESTRANE_RECORD\"\n");
        QFile::setPermissions(m_script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_record = box.path(QStringLiteral("work/record"));
        box.env().set("KESTRANE_RECORD", m_record);
    }
    const QString& script() const { return m_script; }
    // The arguments of the one recorded start; empty when none came.
    QStringList takeArguments()
    {
        QElapsedTimer t;
        t.start();
        while (!QFileInfo::exists(m_record) && t.elapsed() < 15000)
            QThread::msleep(10);
        QStringList lines = QString::fromUtf8(Sandbox::readFile(m_record)).split(QLatin1Char('\n'));
        QFile::remove(m_record);
        if (lines.size() < 2 || lines.first().toInt() != lines.size() - 2)
            return {};
        return lines.mid(1, lines.size() - 2);
    }

    // Registers the recorder as the desktop's handler of mimeType, its
    // desktop entry's Exec line being "<recorder> <execArguments>".
    static void registerHandler(Sandbox& box, const Recorder& recorder, const QString& mimeType,
                                const QByteArray& execArguments)
    {
        const QString data = box.path(QStringLiteral("work/data"));
        QDir().mkpath(data + QStringLiteral("/applications"));
        box.env().set("XDG_DATA_HOME", data);
        box.writeFile(QStringLiteral("data/applications/kestrane-test-handler.desktop"),
                      "[Desktop Entry]\nType=Application\nName=Handler\nExec=" + recorder.script().toUtf8() + ' '
                          + execArguments + "\n[Desktop Action x]\nExec=/bin/false\n");
        QFile list(box.path(QStringLiteral("config/mimeapps.list")));
        if (list.open(QIODevice::Append))
            list.write("[Default Applications]\n" + mimeType.toUtf8() + "=kestrane-test-handler.desktop\n");
    }

private:
    QString m_script;
    QString m_record;
};
