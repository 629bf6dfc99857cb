/*
 * Compares two texts in two passes through the matchloom line engine. The first pass treats
 * paragraphs as lines and yields hunks; for each changed hunk, the text of both ranges is cut out,
 * rewritten with one word per line and sent through the same engine again. Hunks reach the result
 * through a callback that appends to a vector. The engine's answer steers the flow: 0 is same, 2
 * is failed and 3 is stopped. Paragraph and word numbers count from 1, so the functions that index
 * and split text must number lines exactly as the engine does.
 */
#include "kestrane/documents/documentcomparison.h"

#include "kestrane/documents/linefile.h"
#include "matchloom/diff/comparetexts.h"

#include <QStringList>

namespace documents {

namespace {

// Carriage return and tab are no separators: a CR stays attached to the word before it, which the
// handling of line feeds in the splitters relies on.
bool isWordFileSeparator(QChar c)
{
    switch (c.unicode()) {
    case 7:
    case 10:
    case 11:
    case 32: return true;
    default: return false;
    }
}

// Called by the engine once per difference; context must be the vector that compareLines passes
// along with this function.
void storeHunk(void* context, char type, long ms, long me, long ss, long se)
{
    static_cast<std::vector<Hunk>*>(context)->push_back(Hunk{type, qint32(ms), qint32(me), qint32(ss), qint32(se)});
}

// The engine's options for a pass, as the engine control builds its option
// vector from the same settings.
matchloom::diff::LineCompareOptions lineOptions(const ComparisonOptions& o, bool paragraphPass)
{
    matchloom::diff::LineCompareOptions l;
    l.ignoreCase = o.ignoreCase;
    l.ignoreAllSpace = o.ignoreWhiteSpace;
    if (paragraphPass) {
        // Ignoring empty lines also adds a form feed to the patterns to ignore. The word pass
        // leaves this option out, since empty lines there are part of the word numbering.
        if (o.ignoreEmptyLines) {
            l.ignoreBlankLines = true;
            l.ignorePatterns.emplace_back("\f");
        }
        l.minimal = o.showChangesInLargerSections;
        l.speedLargeFiles = o.compareFaster;
        // A negative bracket becomes 0; with the setting off, the engine's own default stays.
        if (o.useLineBracket)
            l.horizonLines = qMax<qint32>(0, o.lineBracket);
    } else {
        l.brief = o.wordPass.quickCompare;
        l.minimal = o.wordPass.showChangesInLargerSections;
        l.speedLargeFiles = o.wordPass.compareFaster;
        if (o.wordPass.useLineBracket)
            l.horizonLines = qMax<qint32>(0, o.wordPass.lineBracket);
    }
    // Only a pointer to o.keepGoing is handed on, so o must outlive every use of the returned
    // options. An empty function is not passed, because calling it would throw.
    if (o.keepGoing) {
        l.keepGoing = [](void* context) { return (*static_cast<const std::function<bool()>*>(context))(); };
        l.keepGoingContext = const_cast<std::function<bool()>*>(&o.keepGoing);
    }
    // The word pass gets the patterns only when asked for. "a@@@@b" gives the two patterns "a" and
    // "b"; blanks around a separator remain part of the pattern.
    if ((paragraphPass || o.ignoreRegExOnBothPasses) && !o.ignoreRegularExpression.trimmed().isEmpty()) {
        for (const QString& p : o.ignoreRegularExpression.split(QStringLiteral("@@"), Qt::SkipEmptyParts))
            l.ignorePatterns.push_back(p.toUtf8().toStdString());
    }
    return l;
}

int compareLines(const QString& master, const QString& source, const matchloom::diff::LineCompareOptions& options,
                 std::vector<Hunk>& hunks)
{
    // The engine gets views, not copies, so both byte arrays must live until CompareTexts returns.
    const QByteArray a = comparefiles::lineFileBytes(master);
    const QByteArray b = comparefiles::lineFileBytes(source);
    return matchloom::diff::CompareTexts(std::string_view(a.constData(), size_t(a.size())),
                                         std::string_view(b.constData(), size_t(b.size())), options, &storeHunk,
                                         &hunks);
}

// Where each paragraph of text starts, plus the end of the text with the
// break that the last paragraph is indexed as having.
std::vector<qsizetype> paragraphStarts(const QString& text)
{
    std::vector<qsizetype> starts{0};
    for (qsizetype lf = text.indexOf(QLatin1Char('\n')); lf >= 0; lf = text.indexOf(QLatin1Char('\n'), lf + 1))
        starts.push_back(lf + 1);
    // Paragraph k runs from starts[k - 1] to starts[k], so there is one entry more than
    // paragraphs. "ab\r\ncd" gives 0, 4 and 8, the last being the length 6 plus the 2 characters
    // of the assumed break.
    starts.push_back(text.size() + 2);
    return starts;
}

QString rangeText(const QString& text, const std::vector<qsizetype>& starts, qint32 first, qint32 last)
{
    const qint32 count = qint32(starts.size()) - 1;
    // Ranges outside the text give an empty string instead of an index past the vector.
    if (first < 1 || last < first || last > count)
        return QString();
    const qsizetype from = starts[size_t(first - 1)];
    // The last entry lies beyond the real text, hence the limit. For paragraph 1 of "ab\r\ncd", to
    // is 4 and drops to 2 with LF and CR removed; for paragraph 2 it is cut from 8 to 6. Breaks
    // inside a longer range stay.
    qsizetype to = qMin<qsizetype>(starts[size_t(last)], text.size());
    // The break after the last paragraph stays out.
    if (to > from && text.at(to - 1) == QLatin1Char('\n'))
        --to;
    if (to > from && text.at(to - 1) == QLatin1Char('\r'))
        --to;
    return text.mid(from, to - from);
}

} // namespace

// Indexes the whole text on each call; a loop over many ranges should build the starts once, as
// compareTexts does.
QString paragraphRangeText(const QString& text, qint32 first, qint32 last)
{
    return rangeText(text, paragraphStarts(text), first, last);
}

QString wordsAsLines(QStringView text)
{
    QString lines;
    lines.reserve(text.size() * 2);
    qsizetype wordStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isWordFileSeparator(text.at(i)))
            continue;
        lines += text.mid(wordStart, i + 1 - wordStart);
        lines += QStringLiteral("\r\n");
        wordStart = i + 1;
    }
    // A last word without a separator still gets its line, while a text that ends in a separator
    // adds no empty one.
    if (wordStart < text.size()) {
        lines += text.mid(wordStart);
        lines += QStringLiteral("\r\n");
    }
    return lines;
}

// Must split exactly as wordsAsLines does, or word numbers from the comparison would point at
// other words. "a  b" gives the lines "a", "" and "b", the empty one standing for the second
// blank.
QString wordKeysAsLines(QStringView text)
{
    QString lines;
    lines.reserve(text.size() * 2);
    qsizetype wordStart = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isWordFileSeparator(text.at(i)))
            continue;
        // A line feed stays: with the carriage return before it, it makes
        // the empty second line the numbering needs.
        lines += text.mid(wordStart, text.at(i) == QLatin1Char('\n') ? i + 1 - wordStart : i - wordStart);
        lines += QStringLiteral("\r\n");
        wordStart = i + 1;
    }
    if (wordStart < text.size()) {
        lines += text.mid(wordStart);
        lines += QStringLiteral("\r\n");
    }
    return lines;
}

std::vector<Hunk> compareWordTexts(const QString& original, const QString& modified, const ComparisonOptions& options,
                                   int* status)
{
    std::vector<Hunk> hunks;
    const int s =
        compareLines(wordKeysAsLines(original), wordKeysAsLines(modified), lineOptions(options, false), hunks);
    if (status)
        *status = s;
    return hunks;
}

std::vector<Hunk> compareWords(const QString& original, const QString& modified, const ComparisonOptions& options,
                               int* status)
{
    // The added blank gives an empty range one empty word instead of no lines at all; after an
    // unfinished word it merely ends that word.
    return compareWordTexts(original + QLatin1Char(' '), modified + QLatin1Char(' '), options, status);
}

ComparisonResult compareTexts(const QString& original, const QString& modified, const ComparisonOptions& options,
                              const std::atomic<bool>* cancel, const std::function<void(int)>& progress)
{
    ComparisonResult result;
    auto cancelled = [cancel] { return cancel && cancel->load(std::memory_order_relaxed); };
    // The line files end every paragraph, the last one included, with a
    // break.
    const int status = compareLines(original + QStringLiteral("\r\n"), modified + QStringLiteral("\r\n"),
                                    lineOptions(options, true), result.paragraphs);
    // The status is still Failed from its initial value, so only the hunks need clearing.
    if (status == 2) {
        result.paragraphs.clear();
        return result;
    }
    if (status == 3 || cancelled()) {
        result.status = ComparisonResult::Cancelled;
        return result;
    }
    const std::vector<qsizetype> originalStarts = paragraphStarts(original);
    const std::vector<qsizetype> modifiedStarts = paragraphStarts(modified);
    // words runs parallel to paragraphs, so additions and deletions keep an empty entry at their
    // index.
    result.words.resize(result.paragraphs.size());
    const size_t total = result.paragraphs.size();
    for (size_t i = 0; i < total; ++i) {
        const Hunk& h = result.paragraphs[i];
        switch (h.type) {
        case 'a': ++result.additions; break;
        case 'd': ++result.deletions; break;
        default: {
            ++result.changes;
            result.words[i] = compareWords(rangeText(original, originalStarts, h.masterStart, h.masterEnd),
                                           rangeText(modified, modifiedStarts, h.sourceStart, h.sourceEnd), options);
            // Stopping here leaves the counts and word hunks gathered so far in the result.
            if (cancelled()) {
                result.status = ComparisonResult::Cancelled;
                return result;
            }
            // The share is taken over all hunks, but reported only after a changed one: with 4
            // hunks, a change in second place reports 50.
            if (progress)
                progress(int((i + 1) * 100 / total));
            break;
        }
        }
    }
    result.status = status == 0 ? ComparisonResult::Same : ComparisonResult::Different;
    return result;
}

} // namespace documents
