#include "kestrane/comparefiles/viewbuilder.h"

#include "kestrane/comparefiles/wordroutines.h"
#include "kestrane/documents/differencetexts.h"
#include "platform/rtf/rtfformat.h"

#include <QColor>
#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocumentFragment>

#include <algorithm>
#include <cstring>
#include <optional>

namespace comparefiles {

namespace {

using documents::Hunk;

constexpr char16_t kLineSeparator = 0x2028;
constexpr char16_t kVerticalTab = 0x000B;
// How many word differences run between two polls of the caller.
constexpr qint32 kWordsPerPoll = 256;

QColor colorOf(quint32 ref)
{
    return QColor(int(ref & 0xFF), int((ref >> 8) & 0xFF), int((ref >> 16) & 0xFF));
}

// A run's format with a mark applied, as the views' selection formatting
// sets it: colour, bold, underline, strike-through, italic, background and,
// with underline on, the double underline type.
void applyMark(QTextCharFormat& f, const ViewFormat& mark)
{
    f.setForeground(colorOf(mark.fore));
    f.setFontWeight(mark.bold ? QFont::Bold : QFont::Normal);
    f.setFontStrikeOut(mark.strike);
    f.setFontItalic(mark.italic);
    f.setBackground(colorOf(mark.back & 0xFFFFFF));
    f.setFontUnderline(mark.underline);
    if (mark.underline) {
        f.setProperty(rtf::UnderlineType, int(rtf::UnderlineDouble));
        f.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    } else {
        f.clearProperty(rtf::UnderlineType);
        f.setUnderlineStyle(QTextCharFormat::NoUnderline);
    }
}

// Marks the text of doc from..to (block separators keep their format).
// Each run is rewritten whole, so that properties can also be cleared. A
// range of many paragraphs has a run or more in each, mostly in a few
// formats: each format is marked once.
void markSpan(QTextDocument& doc, int from, int to, const ViewFormat& mark)
{
    if (to <= from)
        return;
    struct Run
    {
        int start;
        int end;
        int format;
    };
    std::vector<Run> runs;
    QHash<int, QTextCharFormat> marked;
    for (QTextBlock b = doc.findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            const int start = qMax(from, frag.position());
            const int end = qMin(to, frag.position() + frag.length());
            if (start >= end)
                continue;
            const int format = frag.charFormatIndex();
            if (!marked.contains(format)) {
                QTextCharFormat f = frag.charFormat();
                applyMark(f, mark);
                marked.insert(format, f);
            }
            runs.push_back({start, end, format});
        }
    }
    QTextCursor c(&doc);
    // One edit for the whole span: the document tells of it once.
    c.beginEditBlock();
    for (const Run& r : runs) {
        c.setPosition(r.start);
        c.setPosition(r.end, QTextCursor::KeepAnchor);
        c.setCharFormat(marked.value(r.format));
    }
    c.endEditBlock();
}

// Plain text in the editors' conventions turned into a document's: a break
// (CR LF, CR or LF) becomes a paragraph separator, VT a line break.
QString toDocumentText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'\r') {
            if (i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            out += QChar::ParagraphSeparator;
        } else if (c == u'\n') {
            out += QChar::ParagraphSeparator;
        } else if (c == kVerticalTab) {
            out += QChar(kLineSeparator);
        } else {
            out += c;
        }
    }
    return out;
}

// The length of a document as an editor counts it, every break two.
int editorLength(const QTextDocument& doc)
{
    return doc.characterCount() - 1 + doc.blockCount() - 1;
}

struct Span
{
    int from = 0;
    int to = 0;
    bool hasBreak = false; // to is just past a paragraph separator
};

// Paragraphs first..last (from 1) of doc as the paragraph selection takes
// them: with or without the closing break; a range through the last
// paragraph runs to the end of the text. None for a range outside the
// document.
std::optional<Span> paragraphSpan(const QTextDocument& doc, qint32 first, qint32 last, bool includeBreak)
{
    const qint32 count = doc.blockCount();
    if (first < 1 || last < first || last > count)
        return std::nullopt;
    Span s;
    s.from = doc.findBlockByNumber(first - 1).position();
    if (last == count) {
        s.to = doc.characterCount() - 1;
    } else if (includeBreak) {
        s.to = doc.findBlockByNumber(last).position();
        s.hasBreak = true;
    } else {
        const QTextBlock b = doc.findBlockByNumber(last - 1);
        s.to = b.position() + b.length() - 1;
    }
    return s;
}

QTextDocumentFragment fragmentOf(const QTextDocument& doc, int from, int to)
{
    QTextCursor c(const_cast<QTextDocument*>(&doc));
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    return c.selection();
}

// The separators of text (1-based positions), as the word routines count
// words.
std::vector<qint32> separatorsOf(const QString& text)
{
    std::vector<qint32> separators;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isWordSeparator(text.at(i)))
            separators.push_back(qint32(i) + 1);
    }
    return separators;
}

// 1-based bounds of word k, as FindWordPosition gives them, from the
// separators of a text of the given length.
void wordBounds(const std::vector<qint32>& separators, qint32 length, qint32 k, qint32& start, qint32& end)
{
    if (k <= 0) {
        start = end = 0;
        return;
    }
    const qint32 n = qint32(separators.size());
    if (k == 1)
        start = 1;
    else
        start = k - 2 < n ? separators[size_t(k - 2)] : (n > 0 ? separators[size_t(n - 1)] : 1);
    end = k - 1 < n ? separators[size_t(k - 1)] : length + 1;
}

// A stretch of a document (no break at its end) seen as an editor sees
// its text: breaks as CR LF, line breaks as VT. Maps word numbers, as the
// word routines count them, to document positions. Positions taken at the
// start stay right while the document only changes after them.
class EditorText
{
public:
    EditorText(const QTextDocument& doc, int from, int to)
    {
        for (QTextBlock b = doc.findBlock(from); b.isValid() && b.position() <= to; b = b.next()) {
            const int start = qMax(from, b.position());
            const int end = qMin(to, b.position() + b.length() - 1);
            if (!m_pieceDoc.empty())
                m_text += QStringLiteral("\r\n");
            m_pieceDoc.push_back(start);
            m_pieceText.push_back(int(m_text.size()));
            m_pieceLength.push_back(qMax(0, end - start));
            if (end > start)
                m_text += b.text().mid(start - b.position(), end - start);
        }
        for (qsizetype i = 0; i < m_text.size(); ++i) {
            if (m_text.at(i) == QChar(kLineSeparator))
                m_text[i] = QChar(kVerticalTab);
        }
        m_separators = separatorsOf(m_text);
    }

    const QString& text() const { return m_text; }

    void wordPosition(qint32 k, qint32& start, qint32& end) const
    {
        wordBounds(m_separators, qint32(m_text.size()), k, start, end);
    }

    // The words first..last with the separators around them, as the word
    // routines select them: editor positions start, start + length.
    void wordRange(qint32 first, qint32 last, int& start, int& length) const
    {
        qint32 a = 0, b = 0, unused = 0;
        wordPosition(first, a, unused);
        wordPosition(last, unused, b);
        if (a == 0)
            a = 1;
        start = clampStart(a - 1);
        length = qBound(0, b - a + 1, int(m_text.size()) - start);
    }

    // Where text goes that the word routines insert after word k.
    int insertionPoint(qint32 k) const
    {
        qint32 unused = 0, e = 0;
        wordPosition(k, unused, e);
        if (e == 0)
            e = 1;
        return toDoc(clampStart(e - 1));
    }

    // The document span of an editor selection, with the editor's rule for
    // a selection starting between a CR and its LF: none of that break.
    std::pair<int, int> docSpan(int start, int length) const
    {
        int from = toDoc(start);
        if (length > 0) {
            const size_t i = pieceAt(start);
            if (start == m_pieceText[i] + m_pieceLength[i] + 1 && i + 1 < m_pieceDoc.size())
                from = m_pieceDoc[i + 1];
        }
        return {from, qMax(from, toDoc(start + length))};
    }

private:
    int clampStart(int start) const { return qBound(0, start, int(m_text.size())); }

    size_t pieceAt(int position) const
    {
        const auto it = std::upper_bound(m_pieceText.begin(), m_pieceText.end(), position);
        return it == m_pieceText.begin() ? 0 : size_t(it - m_pieceText.begin() - 1);
    }

    int toDoc(int position) const
    {
        const size_t i = pieceAt(position);
        return m_pieceDoc[i] + qBound(0, position - m_pieceText[i], m_pieceLength[i]);
    }

    QString m_text;
    std::vector<int> m_pieceDoc;
    std::vector<int> m_pieceText;
    std::vector<int> m_pieceLength;
    std::vector<qint32> m_separators;
};

// A plain text that only stands for itself (the modified side of a merge,
// with its closing blank), with the same word numbering and selection.
class PlainWords
{
public:
    explicit PlainWords(const QString& text)
        : m_text(text)
        , m_separators(separatorsOf(text))
    {}

    QString wordsText(qint32 first, qint32 last) const
    {
        qint32 a = 0, b = 0, unused = 0;
        wordBounds(m_separators, qint32(m_text.size()), first, a, unused);
        wordBounds(m_separators, qint32(m_text.size()), last, unused, b);
        if (a == 0)
            a = 1;
        const int start = qBound(0, a - 1, int(m_text.size()));
        const int length = qBound(0, b - a + 1, int(m_text.size()) - start);
        QString s = m_text.mid(start, length);
        if (length > 0 && s.startsWith(QLatin1Char('\n')) && start > 0 && m_text.at(start - 1) == QLatin1Char('\r'))
            s.remove(0, 1);
        if (s.endsWith(QLatin1Char('\r')) && start + length < m_text.size()
            && m_text.at(start + length) == QLatin1Char('\n'))
            s.chop(1);
        return s;
    }

private:
    QString m_text;
    std::vector<qint32> m_separators;
};

void highlightWords(QTextDocument& doc, const EditorText& words, qint32 first, qint32 last, const ViewFormat& mark)
{
    int start = 0, length = 0;
    words.wordRange(first, last, start, length);
    const auto [from, to] = words.docSpan(start, length);
    markSpan(doc, from, to, mark);
}

// Inserts text after word k in the format of the character before, and
// marks it.
void insertAfterWord(QTextDocument& doc, const EditorText& words, qint32 k, const QString& text, const ViewFormat& mark)
{
    if (text.isEmpty())
        return;
    const int at = words.insertionPoint(k);
    QTextCursor c(&doc);
    c.setPosition(at);
    c.insertText(toDocumentText(text), c.charFormat());
    markSpan(doc, at, c.position(), mark);
}

// One summary entry: its marker line, then the difference's text ending
// with a break.
struct SummaryEntry
{
    SummaryEntry(QString marker_, QTextDocumentFragment text_, bool endsWithBreak_,
                 std::optional<QTextDocumentFragment> modified_ = std::nullopt)
        : marker(std::move(marker_))
        , text(std::move(text_))
        , endsWithBreak(endsWithBreak_)
        , modified(std::move(modified_))
    {}

    QString marker;
    QTextDocumentFragment text;
    bool endsWithBreak = false;
    // Side By Side changes: the modified version after the original, in a
    // paragraph of its own.
    std::optional<QTextDocumentFragment> modified;
};

std::unique_ptr<QTextDocument> summaryOf(std::vector<SummaryEntry>& entries)
{
    auto doc = std::make_unique<QTextDocument>();
    QTextCursor c(doc.get());
    // The walk went backwards: the summary lists the differences forwards.
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        c.insertText(it->marker, QTextCharFormat());
        c.insertBlock(QTextBlockFormat(), QTextCharFormat());
        c.insertFragment(it->text);
        if (it->modified) {
            c.insertBlock(QTextBlockFormat(), QTextCharFormat());
            c.insertFragment(*it->modified);
        }
        if (!it->endsWithBreak)
            c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    }
    return doc;
}

double sectionProgress(qint32 index, qint32 count)
{
    const double divisor = count == 0 ? -1.0 : double(count);
    return 100.0 - double(index) / divisor * 100.0;
}

// Walks the word differences of one changed range from the last to the
// first; answers false when the caller stopped the build.
template<typename Apply> bool walkWords(const std::vector<Hunk>& words, const BuildHooks& hooks, Apply apply)
{
    const qint32 total = qint32(words.size());
    for (qint32 i = total - 1; i >= 0; --i) {
        if ((total - 1 - i) % kWordsPerPoll == kWordsPerPoll - 1 && hooks.poll && !hooks.poll())
            return false;
        apply(words[size_t(i)]);
        if (hooks.section && i % 64 == 0)
            hooks.section(sectionProgress(i, total));
    }
    return true;
}

// Adds the word differences of one changed range to the counts.
void addWordCounts(DifferenceCounts& n, const std::vector<Hunk>& words)
{
    for (const Hunk& w : words) {
        if (w.type == 'a')
            ++n.wordAdditions;
        else if (w.type == 'd')
            ++n.wordDeletions;
        else if (w.type == 'c')
            ++n.wordChanges;
    }
}

QString markerOf(const Hunk& h, qint32 n)
{
    switch (h.type) {
    case 'a': return additionMarker(n, h.masterStart, h.sourceStart, h.sourceEnd);
    case 'd': return deletionMarker(n, h.masterStart, h.masterEnd);
    default: return changeMarker(n, h.masterStart, h.masterEnd, h.sourceStart, h.sourceEnd);
    }
}

// Marks paragraphs first..last of doc, breaks included, as a whole added or
// deleted range, and keeps them for its summary under the difference's
// marker; a range outside the document keeps the marker alone.
void markWholeRange(QTextDocument& doc, qint32 first, qint32 last, const ViewFormat& format, const QString& marker,
                    std::vector<SummaryEntry>& summary)
{
    if (const auto s = paragraphSpan(doc, first, last, true)) {
        markSpan(doc, s->from, s->to, format);
        summary.push_back({marker, fragmentOf(doc, s->from, s->to), s->hasBreak});
    } else {
        summary.push_back({marker, QTextDocumentFragment(), false});
    }
}

} // namespace

BuiltViews buildAllInOne(std::unique_ptr<QTextDocument> original, const QTextDocument& modified,
                         const std::vector<documents::Hunk>& hunks, const BuildHooks& hooks)
{
    BuiltViews out;
    std::unique_ptr<QTextDocument> view = std::move(original);
    std::vector<SummaryEntry> deletions, additions, changes;
    DifferenceCounts& n = out.counts;

    for (qint32 i = qint32(hunks.size()) - 1; i >= 0; --i) {
        if (hooks.step && !hooks.step(i))
            return out;
        const Hunk& h = hunks[size_t(i)];
        if (h.type == 'a') {
            ++n.paragraphAdditions;
            QTextDocument added;
            if (const auto s = paragraphSpan(modified, h.sourceStart, h.sourceEnd, false)) {
                QTextCursor c(&added);
                c.insertFragment(fragmentOf(modified, s->from, s->to));
            }
            markSpan(added, 0, added.characterCount() - 1, hooks.format(FormatKind::Addition));
            const QTextDocumentFragment text(&added);
            additions.push_back({markerOf(h, i + 1), text, false});

            // After paragraph MasterStart, or at the top for 0.
            const int before = editorLength(*view);
            QTextCursor c(view.get());
            if (h.masterStart > 0) {
                const QTextBlock b = view->findBlockByNumber(qMin(h.masterStart, view->blockCount()) - 1);
                c.setPosition(b.position() + b.length() - 1);
                c.insertBlock();
                c.insertFragment(text);
            } else {
                c.setPosition(0);
                c.insertFragment(text);
                c.insertBlock();
            }
            out.shifts.push_back({h.masterEnd + 1, editorLength(*view) - before});
        } else if (h.type == 'd') {
            ++n.paragraphDeletions;
            markWholeRange(*view, h.masterStart, h.masterEnd, hooks.format(FormatKind::Deletion), markerOf(h, i + 1),
                           deletions);
        } else if (h.type == 'c') {
            ++n.paragraphChanges;
            const auto s = paragraphSpan(*view, h.masterStart, h.masterEnd, false);
            const auto m = paragraphSpan(modified, h.sourceStart, h.sourceEnd, false);
            if (!s) {
                changes.push_back({markerOf(h, i + 1), QTextDocumentFragment(), false});
                continue;
            }
            const EditorText words(*view, s->from, s->to);
            const QString modifiedText =
                (m ? EditorText(modified, m->from, m->to).text() : QString()) + QLatin1Char(' ');
            const PlainWords modifiedWords(modifiedText);
            const std::vector<Hunk> wordHunks = hooks.words(words.text() + QLatin1Char(' '), modifiedText);
            // The word pass of one huge range is long: a stop asked for
            // meanwhile is honoured before its words are worked in.
            if (hooks.poll && !hooks.poll())
                return out;
            const int before = editorLength(*view);
            const int docBefore = view->characterCount();
            const bool similar = hooks.similar();
            const bool walked = walkWords(wordHunks, hooks, [&](const Hunk& w) {
                if (w.type == 'a') {
                    insertAfterWord(*view, words, w.masterStart, modifiedWords.wordsText(w.sourceStart, w.sourceEnd),
                                    hooks.format(similar ? FormatKind::ChangeModified : FormatKind::Addition));
                } else if (w.type == 'd') {
                    highlightWords(*view, words, w.masterStart, w.masterEnd,
                                   hooks.format(similar ? FormatKind::ChangeModified : FormatKind::Deletion));
                } else if (w.type == 'c') {
                    highlightWords(*view, words, w.masterStart, w.masterEnd, hooks.format(FormatKind::ChangeOriginal));
                    insertAfterWord(*view, words, w.masterEnd, modifiedWords.wordsText(w.sourceStart, w.sourceEnd),
                                    hooks.format(FormatKind::ChangeModified));
                }
            });
            if (!walked)
                return out;
            addWordCounts(n, wordHunks);
            const int growth = editorLength(*view) - before;
            out.shifts.push_back({h.masterEnd + 1, growth});
            out.rangeEnds.push_back({h.masterEnd, growth});
            const int end = s->to + view->characterCount() - docBefore;
            changes.push_back({markerOf(h, i + 1), fragmentOf(*view, s->from, end), false});
        }
    }
    out.allInOne = std::move(view);
    out.deletions = summaryOf(deletions);
    out.additions = summaryOf(additions);
    out.changes = summaryOf(changes);
    out.complete = true;
    return out;
}

BuiltViews buildSideBySide(std::unique_ptr<QTextDocument> original, std::unique_ptr<QTextDocument> modified,
                           const std::vector<documents::Hunk>& hunks, const BuildHooks& hooks)
{
    BuiltViews out;
    std::unique_ptr<QTextDocument> left = std::move(original);
    std::unique_ptr<QTextDocument> right = std::move(modified);
    std::vector<SummaryEntry> deletions, additions, changes;
    DifferenceCounts& n = out.counts;

    // A changed range takes a blank at its end, in the format of its last
    // character, so that its last word ends with a separator.
    auto appendBlank = [](QTextDocument& doc, const Span& s) {
        QTextCursor c(&doc);
        c.setPosition(s.to);
        c.insertText(QStringLiteral(" "), c.charFormat());
        return Span{s.from, s.to + 1, false};
    };

    for (qint32 i = qint32(hunks.size()) - 1; i >= 0; --i) {
        if (hooks.step && !hooks.step(i))
            return out;
        const Hunk& h = hunks[size_t(i)];
        if (h.type == 'a') {
            ++n.paragraphAdditions;
            markWholeRange(*right, h.sourceStart, h.sourceEnd, hooks.format(FormatKind::Addition), markerOf(h, i + 1),
                           additions);
        } else if (h.type == 'd') {
            ++n.paragraphDeletions;
            markWholeRange(*left, h.masterStart, h.masterEnd, hooks.format(FormatKind::Deletion), markerOf(h, i + 1),
                           deletions);
        } else if (h.type == 'c') {
            ++n.paragraphChanges;
            const auto ls = paragraphSpan(*left, h.masterStart, h.masterEnd, false);
            const auto rs = paragraphSpan(*right, h.sourceStart, h.sourceEnd, false);
            // A side whose range is outside its document stays as it is;
            // its words are still compared as empty.
            const std::optional<Span> l = ls ? std::optional<Span>(appendBlank(*left, *ls)) : std::nullopt;
            const std::optional<Span> r = rs ? std::optional<Span>(appendBlank(*right, *rs)) : std::nullopt;
            if (l)
                out.originalGrown.push_back(h.masterEnd);
            if (r)
                out.modifiedGrown.push_back(h.sourceEnd);
            const EditorText lw = l ? EditorText(*left, l->from, l->to) : EditorText(*left, 0, 0);
            const EditorText rw = r ? EditorText(*right, r->from, r->to) : EditorText(*right, 0, 0);
            const std::vector<Hunk> wordHunks =
                hooks.words(l ? lw.text() : QStringLiteral(" "), r ? rw.text() : QStringLiteral(" "));
            if (hooks.poll && !hooks.poll())
                return out;
            const bool similar = hooks.similar();
            auto markLeft = [&](qint32 a, qint32 b, FormatKind kind) {
                if (l)
                    highlightWords(*left, lw, a, b, hooks.format(kind));
            };
            auto markRight = [&](qint32 a, qint32 b, FormatKind kind) {
                if (r)
                    highlightWords(*right, rw, a, b, hooks.format(kind));
            };
            const bool walked = walkWords(wordHunks, hooks, [&](const Hunk& w) {
                if (w.type == 'a') {
                    markRight(w.sourceStart, w.sourceEnd, similar ? FormatKind::ChangeModified : FormatKind::Addition);
                } else if (w.type == 'd') {
                    markLeft(w.masterStart, w.masterEnd, similar ? FormatKind::ChangeModified : FormatKind::Deletion);
                } else if (w.type == 'c') {
                    markRight(w.sourceStart, w.sourceEnd, FormatKind::ChangeModified);
                    markLeft(w.masterStart, w.masterEnd, FormatKind::ChangeOriginal);
                }
            });
            if (!walked)
                return out;
            addWordCounts(n, wordHunks);
            // Both marked versions under one marker, the original first.
            changes.push_back({markerOf(h, i + 1), l ? fragmentOf(*left, l->from, l->to) : QTextDocumentFragment(),
                               false, r ? fragmentOf(*right, r->from, r->to) : QTextDocumentFragment()});
        }
    }
    out.original = std::move(left);
    out.modified = std::move(right);
    out.deletions = summaryOf(deletions);
    out.additions = summaryOf(additions);
    out.changes = summaryOf(changes);
    out.complete = true;
    return out;
}

namespace {

// Counts a difference by its kind; true for a change, whose words are
// counted next.
bool tallyParagraphs(DifferenceCounts& n, char type)
{
    if (type == 'a')
        ++n.paragraphAdditions;
    else if (type == 'd')
        ++n.paragraphDeletions;
    else if (type == 'c')
        ++n.paragraphChanges;
    return type == 'c';
}

} // namespace

namespace {

// The counts of a build, range by range in the order of a build, so that a
// caller's steps see the same indexes. texts gives the two texts of a
// change's word pass, or nothing where the view compares no words.
template<typename Texts>
std::optional<DifferenceCounts> countInBuildOrder(const std::vector<Hunk>& hunks, const BuildHooks& hooks,
                                                  const Texts& texts)
{
    DifferenceCounts n;
    for (qint32 i = qint32(hunks.size()) - 1; i >= 0; --i) {
        if (hooks.step && !hooks.step(i))
            return std::nullopt;
        const Hunk& h = hunks[size_t(i)];
        if (!tallyParagraphs(n, h.type))
            continue;
        const std::optional<std::pair<QString, QString>> pair = texts(size_t(i), h);
        if (!pair)
            continue;
        addWordCounts(n, hooks.words(pair->first + QLatin1Char(' '), pair->second + QLatin1Char(' ')));
        if (hooks.poll && !hooks.poll())
            return std::nullopt;
    }
    return n;
}

} // namespace

std::optional<DifferenceCounts> countDifferences(const QTextDocument& original, const QTextDocument& modified,
                                                 const std::vector<documents::Hunk>& hunks, ViewKind kind,
                                                 const BuildHooks& hooks)
{
    return countInBuildOrder(hunks, hooks, [&](size_t, const Hunk& h) -> std::optional<std::pair<QString, QString>> {
        // Differences worked in after a range (the builds walk backwards)
        // leave its text as the document has it. The merged view compares
        // no words where the original does not hold the range; Side By
        // Side compares a missing side as a lone blank.
        const auto o = paragraphSpan(original, h.masterStart, h.masterEnd, false);
        if (!o && kind == ViewKind::AllInOne)
            return std::nullopt;
        const auto m = paragraphSpan(modified, h.sourceStart, h.sourceEnd, false);
        return std::pair{o ? EditorText(original, o->from, o->to).text() : QString(),
                         m ? EditorText(modified, m->from, m->to).text() : QString()};
    });
}

namespace {

// Where paragraphs first..last of line bytes lie, without the break after
// the last; found for ranges in ascending order by one forward walk.
class LineWalk
{
public:
    explicit LineWalk(const QByteArray& lines)
        : m_data(lines.constData())
        , m_size(lines.size())
    {}

    std::optional<std::pair<qsizetype, qsizetype>> span(qint32 first, qint32 last)
    {
        if (first < 1 || last < first || !advanceTo(first))
            return std::nullopt;
        const qsizetype from = m_at;
        if (!advanceTo(last))
            return std::nullopt;
        const char* lf = static_cast<const char*>(std::memchr(m_data + m_at, '\n', size_t(m_size - m_at)));
        if (!lf)
            return std::nullopt;
        qsizetype to = lf - m_data;
        if (to > m_at && m_data[to - 1] == '\r')
            --to;
        return std::make_pair(from, to);
    }

private:
    // Moves to the start of paragraph k; false when the text has fewer.
    bool advanceTo(qint32 k)
    {
        while (m_line < k) {
            const char* lf = static_cast<const char*>(std::memchr(m_data + m_at, '\n', size_t(m_size - m_at)));
            if (!lf || lf + 1 >= m_data + m_size)
                return false;
            m_at = lf + 1 - m_data;
            ++m_line;
        }
        return true;
    }

    const char* m_data;
    qsizetype m_size;
    qsizetype m_at = 0;
    qint32 m_line = 1;
};

} // namespace

std::optional<DifferenceCounts> countDifferencesInLines(const QByteArray& originalLines,
                                                        const QByteArray& modifiedLines,
                                                        const std::vector<documents::Hunk>& hunks, ViewKind kind,
                                                        const BuildHooks& hooks)
{
    // The ranges of the changes are found first, in file order; the word
    // passes then run in the order of a build.
    using Span = std::optional<std::pair<qsizetype, qsizetype>>;
    std::vector<std::pair<Span, Span>> spans(hunks.size());
    LineWalk original(originalLines);
    LineWalk modified(modifiedLines);
    for (size_t i = 0; i < hunks.size(); ++i) {
        const Hunk& h = hunks[i];
        if (h.type == 'c')
            spans[i] = {original.span(h.masterStart, h.masterEnd), modified.span(h.sourceStart, h.sourceEnd)};
    }
    const auto textOf = [](const QByteArray& lines, const Span& s) {
        return s ? QString::fromUtf8(lines.constData() + s->first, s->second - s->first) : QString();
    };
    return countInBuildOrder(hunks, hooks, [&](size_t i, const Hunk&) -> std::optional<std::pair<QString, QString>> {
        const auto& [o, m] = spans[i];
        if (!o && kind == ViewKind::AllInOne)
            return std::nullopt;
        return std::pair{textOf(originalLines, o), textOf(modifiedLines, m)};
    });
}

} // namespace comparefiles
