// Option vector of a file comparison.
#include "matchloom/control/filecomparearguments.h"

#include "matchloom/control/matchloomoptions.h"

#include <QFile>

namespace matchloom {

// Turns the control's file comparison properties into two parallel forms, an argument vector and
// an options record. Both map the same properties and split the ignore expression at "@@" with the
// same splitter, so a change to one mapping needs its match in the other.
int SplitAtSeparator(const QString& text, const QString& separator, QStringList& parts)
{
    int appended = 0;
    qsizetype from = 0;
    for (;;) {
        // An empty separator counts as not found: it would match at from itself, from would never
        // advance, and the loop would not end.
        const qsizetype at = separator.isEmpty() ? -1 : text.indexOf(separator, from);
        // Length -1 takes the rest of the text. "a@@@@b" split at "@@" yields "a", an empty piece
        // that is dropped, and "b", so 2 is returned.
        const QString piece = text.mid(from, at < 0 ? -1 : at - from);
        if (!piece.isEmpty()) {
            parts << piece;
            ++appended;
        }
        if (at < 0)
            break;
        from = at + separator.size();
    }
    return appended;
}

QList<QByteArray> buildFileCompareArguments(const MatchloomOptions& o)
{
    QList<QByteArray> args;
    args << QByteArrayLiteral("Matchloom") << QFile::encodeName(o.FileMaster) << QFile::encodeName(o.FileSource);
    if (o.FileIgnoreCase)
        args << QByteArrayLiteral("-i");
    if (o.FileIgnoreWhiteSpace)
        args << QByteArrayLiteral("-w");
    if (o.FileIgnoreEmptyLines) {
        // -B alone keeps lines that hold only a form feed; the pattern
        // makes those ignorable too.
        args << QByteArrayLiteral("-B") << QByteArrayLiteral("-I\f");
    }
    if (o.FileQuickCompare)
        args << QByteArrayLiteral("-q");
    if (o.FileShowChangesInLargerSections)
        args << QByteArrayLiteral("-d");
    if (o.FileCompareFaster)
        args << QByteArrayLiteral("-H");
    // Name and value form a single entry: a bracket of 3 gives "--horizon-lines=3".
    if (o.FileUseLineBracket)
        args << QByteArrayLiteral("--horizon-lines=") + QByteArray::number(o.FileLineBracket);
    if (o.FileUseIgnoreRegularExpression) {
        QStringList patterns;
        // Dropping empty pieces matters here, as an empty pattern would match every line.
        SplitAtSeparator(o.FileIgnoreRegularExpression, QStringLiteral("@@"), patterns);
        for (const QString& p : patterns)
            args << QByteArrayLiteral("-I") + p.toUtf8();
    }
    return args;
}

diff::LineCompareOptions fileCompareOptions(const MatchloomOptions& o)
{
    diff::LineCompareOptions l;
    l.ignoreCase = o.FileIgnoreCase;
    l.ignoreAllSpace = o.FileIgnoreWhiteSpace;
    if (o.FileIgnoreEmptyLines) {
        l.ignoreBlankLines = true;
        // Counterpart of "-I\f" in the vector, without the option prefix.
        l.ignorePatterns.emplace_back("\f");
    }
    l.brief = o.FileQuickCompare;
    l.minimal = o.FileShowChangesInLargerSections;
    l.speedLargeFiles = o.FileCompareFaster;
    if (o.FileUseLineBracket)
        l.horizonLines = o.FileLineBracket;
    if (o.FileUseIgnoreRegularExpression) {
        QStringList patterns;
        SplitAtSeparator(o.FileIgnoreRegularExpression, QStringLiteral("@@"), patterns);
        for (const QString& p : patterns)
            l.ignorePatterns.push_back(p.toUtf8().toStdString());
    }
    return l;
}

} // namespace matchloom
