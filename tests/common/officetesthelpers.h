// Shared helpers of the office tests: whether LibreOffice can run here,
// hand-written source documents, and checks that nothing is left behind.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

#include <csignal>
#include <sys/types.h>

namespace officetest {

inline bool officeInstalled()
{
    return QFileInfo(QStringLiteral("/usr/lib/libreoffice/program/soffice.bin")).isExecutable()
           && QFileInfo::exists(QStringLiteral("/usr/lib/libreoffice/program/types/offapi.rdb"));
}

inline bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

inline QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A small page with a marker word in a heading and a paragraph with a
// non-ASCII character, so conversions show both text and encoding.
inline QByteArray sampleHtml(const QByteArray& marker)
{
    return "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>t</title></head><body>\n"
           "<h1>"
           + marker
           + " heading</h1>\n<p>Second line with caf\xC3\xA9 and <b>bold</b> text.</p>\n"
             "</body></html>\n";
}

// True while a process with this id exists (and is not a zombie of ours).
inline bool processExists(pid_t pid)
{
    if (pid <= 0)
        return false;
    if (::kill(pid, 0) != 0)
        return false;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray s = stat.readAll();
    const int close = s.lastIndexOf(')');
    return close < 0 || s.mid(close + 2, 1) != "Z";
}

} // namespace officetest
