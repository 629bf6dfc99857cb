// A stand-in for a program started with one path (the text editor, the
// desktop's "open"): a shell script that appends its first argument to a
// log, one a line, so a test can read which files were handed over.
#pragma once

#include <QFile>
#include <QString>

// Writes the executable script; false when it cannot be written.
inline bool writeLineRecorder(const QString& script, const QString& log)
{
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("#!/bin/sh\nprintf '%s\\n' \"$1\" >> \"" + QFile::encodeName(log) + "\"\n");
    file.close();
    return file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
