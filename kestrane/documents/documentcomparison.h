// The comparison of two documents' texts in memory: the paragraphs through
// the engine's line comparison, then the words of each changed range, into
// one result that the views, the difference list, the counts and the
// reports read. No file is written and nothing is shared between calls, so
// a comparison may run on any thread.
//
// Texts are as the window's editors give them: paragraphs end in CR LF.
// The engine sees the same bytes as it would read from the window's line
// files, so the hunks are the ones the engine control gives for them.
#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <vector>

namespace documents {

// One difference, numbered as the engine numbers lines: from 1, with an
// addition's master range (and a deletion's source range) both set to the
// line it follows.
struct Hunk
{
    char type = 0; // 'a', 'd' or 'c'
    qint32 masterStart = 0;
    qint32 masterEnd = 0;
    qint32 sourceStart = 0;
    qint32 sourceEnd = 0;
    bool operator==(const Hunk&) const = default;
};

struct ComparisonOptions
{
    bool ignoreCase = false;
    bool ignoreWhiteSpace = false;
    bool ignoreEmptyLines = false;
    bool compareFaster = false;
    bool showChangesInLargerSections = false;
    bool useLineBracket = false;
    qint32 lineBracket = 0;
    // Patterns separated by "@@"; blank means none.
    QString ignoreRegularExpression;
    bool ignoreRegExOnBothPasses = false;
    // Settings of the word pass that the window leaves to its word engine's
    // own state.
    struct WordPass
    {
        bool quickCompare = false;
        bool compareFaster = false;
        bool showChangesInLargerSections = false;
        bool useLineBracket = false;
        qint32 lineBracket = 0;
    } wordPass;
    // Asked every few milliseconds inside a long search of either pass;
    // false stops it: the pass answers 3 and gives no differences.
    std::function<bool()> keepGoing;
};

struct ComparisonResult
{
    enum Status { Same = 0, Different = 1, Failed = 2, Cancelled = 3 };
    Status status = Failed;
    std::vector<Hunk> paragraphs;
    // For each paragraph hunk: the word hunks of a changed range (word
    // numbers within the range), empty for additions and deletions.
    std::vector<std::vector<Hunk>> words;
    qint32 additions = 0;
    qint32 deletions = 0;
    qint32 changes = 0;
};

// The text of paragraphs first..last (from 1) of text, without the break
// after the last, as the word pass compares it.
QString paragraphRangeText(const QString& text, qint32 first, qint32 last);

// The one word splitter: text one word per line, each word with the
// separator that ends it (bell, LF, VT or blank) and followed by CR LF.
QString wordsAsLines(QStringView text);

// The lines the word pass compares: the words numbered as wordsAsLines
// numbers them, each without the blank, bell or vertical tab that ends it,
// so that a word is the same whether a blank or a paragraph break follows
// it.
QString wordKeysAsLines(QStringView text);

// The word hunks of one changed range: both texts, each followed by a
// blank, compared word by word. status receives the engine's answer.
std::vector<Hunk> compareWords(const QString& original, const QString& modified, const ComparisonOptions& options,
                               int* status = nullptr);
// The same for texts that already end as the word pass wants them.
std::vector<Hunk> compareWordTexts(const QString& original, const QString& modified, const ComparisonOptions& options,
                                   int* status = nullptr);

// Compares the two texts. cancel, when given, is read between steps;
// progress gets the percentage of changed ranges done.
ComparisonResult compareTexts(const QString& original, const QString& modified, const ComparisonOptions& options,
                              const std::atomic<bool>* cancel = nullptr, const std::function<void(int)>& progress = {});

} // namespace documents
