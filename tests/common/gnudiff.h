// GNU diff as the oracle of the word pass: two word lists written one word
// per line, compared by diff, and its change lines ("2c2", "5a6,7", ...).
#pragma once

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace gnudiff {

// The change lines of diff run on the two lists, or an empty list and
// false when diff cannot run.
inline bool changeLines(const QStringList& master, const QStringList& source, QStringList* out)
{
    const QString diff = QStandardPaths::findExecutable(QStringLiteral("diff"));
    QTemporaryDir dir;
    if (diff.isEmpty() || !dir.isValid())
        return false;
    const QString files[2] = {dir.filePath(QStringLiteral("m")), dir.filePath(QStringLiteral("s"))};
    const QStringList* lists[2] = {&master, &source};
    for (int i = 0; i < 2; ++i) {
        QFile f(files[i]);
        if (!f.open(QIODevice::WriteOnly))
            return false;
        for (const QString& w : *lists[i])
            f.write(w.toUtf8() + '\n');
    }
    QProcess p;
    p.start(diff, {files[0], files[1]});
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() > 1)
        return false;
    out->clear();
    static const QRegularExpression head(QStringLiteral("^\\d+(,\\d+)?[acd]\\d+(,\\d+)?$"));
    for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
        if (head.match(QString::fromUtf8(line)).hasMatch())
            *out << QString::fromUtf8(line);
    return true;
}

// One difference in diff's notation: a line range is "n" or "n,m"; an
// addition names the master line it follows, a deletion the source line.
inline QString changeLine(char type, int ms, int me, int ss, int se)
{
    auto range = [](int a, int b) { return a == b ? QString::number(a) : QStringLiteral("%1,%2").arg(a).arg(b); };
    switch (type) {
    case 'a': return QString::number(ms) + QLatin1Char('a') + range(ss, se);
    case 'd': return range(ms, me) + QLatin1Char('d') + QString::number(ss);
    default: return range(ms, me) + QLatin1Char('c') + range(ss, se);
    }
}

// Word pairs whose hunks the word pass must give as diff gives them.
struct WordPair
{
    const char* master;
    const char* source;
};
inline const WordPair kWordPairs[] = {
    {"The cat sat on the mat today", "The dog sat on the red mat"},
    {"a b c d e", "a c b d e"},
    {"one two three", "one two three four"},
    {"one two three four", "two three"},
    {"x y z", "y z x"},
    {"alpha beta gamma delta", "beta alpha delta gamma"},
    {"the the the cat", "the cat the the"},
    {"Tea and oat biscuits", "Tea, coffee and oat biscuits"},
    {"red green blue red green blue", "green blue red blue red green"},
    {"mat", "red mat"},
    {"a b a b a b", "b a b a"},
};

} // namespace gnudiff
