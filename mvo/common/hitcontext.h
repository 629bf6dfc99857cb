// The lines of a text file around a hit of the find-in-files control, for
// the find-text window's context grid. Lines are numbered exactly as the
// control numbers them, so the hit line it reports is the line shown.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The lines of a file's bytes as the find-in-files control counts them: a
// line ends at a CR or an LF; a line whose first byte is a CR or an LF
// loses that byte (so CR LF is one line end, and in an LF file an empty
// line is taken into the next one); a final line end gives one more, empty,
// line, and an empty file one empty line. Calls line(number, bytes) for
// every line from 1 and stops early when it returns false.
template<typename LineFn> void ForEachSearchLineClassic(const QByteArray& bytes, LineFn line)
{
    const qsizetype size = bytes.size();
    const char* data = bytes.constData();
    qsizetype pos = 0;
    for (long number = 1;; ++number) {
        if (pos == size) {
            line(number, QByteArray());
            return;
        }
        if (data[pos] == '\r' || data[pos] == '\n')
            ++pos;
        qsizetype end = pos;
        while (end < size && data[end] != '\r' && data[end] != '\n')
            ++end;
        const QByteArray text = QByteArray(data + pos, end - pos);
        if (end == size) {
            line(number, text);
            return;
        }
        if (!line(number, text))
            return;
        pos = end + 1;
    }
}

// The context of a hit: the rows to show (each line from hit - 99 to
// hit + 99 written with StringToCode) and the row of the hit line (3 when
// the file has no such line).
struct HitContextClassic
{
    QStringList rows;
    int hitRow = 3;
};

// Reads the file and gives the context of hitLine; false when the file
// cannot be read (missing, a folder, no permission). The empty line that a
// final line end gives is not shown, unless the hit is on it.
bool ReadHitContextClassic(const QString& path, long hitLine, HitContextClassic& context);

// The message shown when a file's context cannot be read.
QString HitContextFailureTextClassic(const QString& path);
