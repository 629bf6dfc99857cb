/*
 * Turns the numbers of one difference, or of a whole comparison, into strings for display. The
 * difference texts take inclusive paragraph ranges, derive a count from them, choose singular or
 * plural wording and join translated fragments around plain decimals. An addition is counted on
 * the source side, a deletion on the master side and a change on the longer of the two, while the
 * paragraph named is the start of the master range. No state is kept here between calls, so the
 * functions need no order.
 */
#include "kestrane/documents/differencetexts.h"

#include "kestrane/common/modtranslate.h"

#include <QChar>

#include <algorithm>
#include <cmath>

namespace comparefiles {

namespace {

QString num(qint32 value)
{
    return QString::number(value);
}

} // namespace

QString formatHashDot0(double value)
{
    // Half away from zero, as the number format rounds.
    const double rounded = std::round(value * 10.0) / 10.0;
    // The value is already rounded, so this only writes it out: 0.25 becomes 3 tenths above and
    // "0.3" here.
    QString text = QString::number(rounded, 'f', 1);
    // Only a zero directly before the point goes, behind the sign if there is one: "0.3" gives
    // ".3", "-0.5" gives "-.5" and 0 gives ".0", while "10.0" does not match and stays whole.
    if (text.startsWith(QLatin1String("0.")))
        text.remove(0, 1);
    else if (text.startsWith(QLatin1String("-0.")))
        text.remove(1, 1);
    return text;
}

qint32 elapsedSeconds(qint64 milliseconds)
{
    const double seconds = double(milliseconds) / 1000.0;
    const double whole = std::floor(seconds);
    const double fraction = seconds - whole;
    if (fraction > 0.5)
        return qint32(whole + 1);
    if (fraction < 0.5)
        return qint32(whole);
    // Reached only at exactly half a second, which a double holds without error. An even whole
    // stays and an odd one goes up: 3,500 ms has whole 3 and gives 4, 4,500 ms has whole 4 and
    // gives 4.
    return std::fmod(whole, 2.0) == 0.0 ? qint32(whole) : qint32(whole + 1);
}

QString additionMarker(qint32 n, qint32 masterStart, qint32 sourceStart, qint32 sourceEnd)
{
    const QString head = QStringLiteral("<<<") + num(n) + QStringLiteral(">>> ");
    // Both ends belong to the range, so equal ends mean one line.
    if (sourceEnd - sourceStart < 1)
        return head + Translate(QStringLiteral("Addition of 1 line at paragraph (")) + num(masterStart)
               + QStringLiteral(")");
    return head + Translate(QStringLiteral("Addition of ")) + num(sourceEnd - sourceStart + 1)
           + Translate(QStringLiteral(" lines at paragraph (")) + num(masterStart) + QStringLiteral(") ");
}

QString deletionMarker(qint32 n, qint32 masterStart, qint32 masterEnd)
{
    const QString head = QStringLiteral("<<<") + num(n) + QStringLiteral(">>> ");
    // Here the master range gives the count, because the deleted lines exist only there.
    if (masterEnd - masterStart < 1)
        return head + Translate(QStringLiteral("Deletion of 1 line at paragraph (")) + num(masterStart)
               + QStringLiteral(")");
    return head + Translate(QStringLiteral("Deletion of ")) + num(masterEnd - masterStart + 1)
           + Translate(QStringLiteral(" lines at paragraph (")) + num(masterStart) + QStringLiteral(")");
}

QString changeMarker(qint32 n, qint32 masterStart, qint32 masterEnd, qint32 sourceStart, qint32 sourceEnd)
{
    const QString head = QStringLiteral("<<<") + num(n) + QStringLiteral(">>> ");
    // The sides of a change may differ in length and the longer one counts: master 4 to 4 against
    // source 4 to 6 gives g = 2, shown as 3 changes at paragraph (4).
    const qint32 g = std::max(masterEnd - masterStart, sourceEnd - sourceStart);
    if (g < 1)
        return head + Translate(QStringLiteral("1 change at paragraph (")) + num(masterStart) + QStringLiteral(") ");
    return head + num(g + 1) + Translate(QStringLiteral(" changes at paragraph (")) + num(masterStart)
           + QStringLiteral(") ");
}

QString summaryLine(SummaryKind kind, qint32 count)
{
    QString fence;
    QString title;
    QString found;
    QString none;
    // There is no default, so a new kind needs its own case here; without one its fence and words
    // would stay empty.
    switch (kind) {
    case SummaryKind::Deletions:
        fence = QStringLiteral("-------");
        title = QStringLiteral("Deletions Summary");
        found = QStringLiteral("deletions found");
        none = QStringLiteral("No deletions found");
        break;
    case SummaryKind::Additions:
        fence = QStringLiteral("+++++++");
        title = QStringLiteral("Additions Summary");
        found = QStringLiteral("additions found");
        none = QStringLiteral("No additions found");
        break;
    case SummaryKind::Changes:
        fence = QStringLiteral("^^^^^^^");
        title = QStringLiteral("Change Summary");
        found = QStringLiteral("changes found");
        none = QStringLiteral("No changes found");
        break;
    }
    QString line = fence + QLatin1Char(' ') + Translate(title) + QStringLiteral(". ");
    // Three additions read "+++++++ Additions Summary. 3 additions found +++++++". Zero takes the
    // "No ... found" wording instead of a number.
    if (count > 0)
        line += num(count) + QLatin1Char(' ') + Translate(found);
    else
        line += Translate(none);
    return line + QLatin1Char(' ') + fence + QLatin1Char('\n');
}

QString changeListEntry(qint32 n, int changeType, qint32 masterStart, qint32 masterEnd, qint32 sourceStart,
                        qint32 sourceEnd, const QString& text)
{
    // left() returns a shorter text unchanged, so an empty paragraph shows as a bare pair of
    // quotes.
    const QString quoted = QLatin1Char('"') + text.left(100) + QLatin1Char('"');
    const QString head = QLatin1Char('[') + num(n) + QStringLiteral("] ");
    // Exactly 1 takes the singular. These fragments include the leading blank and the opening
    // bracket, unlike the ones in differenceDescription.
    auto lines = [](qint32 k) {
        return Translate(k == 1 ? QStringLiteral(" line at paragraph (") : QStringLiteral(" lines at paragraph ("));
    };
    switch (changeType) {
    case 'a': {
        const qint32 k = sourceEnd - sourceStart + 1;
        return head + Translate(QStringLiteral("Addition of")) + QLatin1Char(' ') + num(k) + lines(k) + num(masterStart)
               + QStringLiteral(") : ") + quoted;
    }
    case 'd': {
        const qint32 k = masterEnd - masterStart + 1;
        return head + Translate(QStringLiteral("Deletion of")) + QLatin1Char(' ') + num(k) + lines(k) + num(masterStart)
               + QStringLiteral(") : ") + quoted;
    }
    case 'c': {
        // The 1 is added after taking the longer span, so k is the count itself, where g in
        // changeMarker is one less.
        const qint32 k = std::max(masterEnd - masterStart, sourceEnd - sourceStart) + 1;
        return head + num(k) + QLatin1Char(' ')
               + Translate(k == 1 ? QStringLiteral("change at paragraph") : QStringLiteral("changes at paragraph"))
               + QStringLiteral(" (") + num(masterStart) + QStringLiteral(") :") + quoted;
    }
    default: return QString();
    }
}

QString differenceDescription(qint32 n, int changeType, qint32 masterStart, qint32 masterEnd, qint32 sourceStart,
                              qint32 sourceEnd)
{
    const QString head = QLatin1Char('[') + num(n) + QStringLiteral("] ");
    auto lines = [](qint32 k) {
        return Translate(k == 1 ? QStringLiteral("line at paragraph") : QStringLiteral("lines at paragraph"));
    };
    switch (changeType) {
    case 'a': {
        const qint32 k = sourceEnd - sourceStart + 1;
        return head + Translate(QStringLiteral("Addition of")) + QLatin1Char(' ') + num(k) + QLatin1Char(' ') + lines(k)
               + QStringLiteral(": ") + num(masterStart);
    }
    case 'd': {
        const qint32 k = masterEnd - masterStart + 1;
        return head + Translate(QStringLiteral("Deletion of")) + QLatin1Char(' ') + num(k) + QLatin1Char(' ') + lines(k)
               + QStringLiteral(": ") + num(masterStart);
    }
    // A change names only its first master paragraph; the range ends and the source side play no
    // part in this text.
    case 'c': return head + Translate(QStringLiteral("Change at paragraph")) + QStringLiteral(": ") + num(masterStart);
    default: return QString();
    }
}

} // namespace comparefiles
