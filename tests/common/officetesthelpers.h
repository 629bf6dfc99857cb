// Shared helpers of the office tests: whether LibreOffice can run here,
// hand-written source documents, and checks that nothing is left behind.
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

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

// Office processes this process started that still run.
inline QList<pid_t> officeChildren()
{
    QList<pid_t> pids;
    const QString self = QString::number(::getpid());
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        const QString dir = it.next();
        const QByteArray stat = readFile(dir + QStringLiteral("/stat"));
        const int close = stat.lastIndexOf(')');
        if (close < 0 || !stat.contains("(soffice.bin)"))
            continue;
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (fields.size() > 1 && fields.at(0) != "Z" && QString::fromLatin1(fields.at(1)) == self)
            pids << QFileInfo(dir).fileName().toInt();
    }
    return pids;
}

} // namespace officetest
