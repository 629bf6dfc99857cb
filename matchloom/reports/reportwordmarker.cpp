// Word-level marking of HTML report rows.
#include "matchloom/reports/reportwordmarker.h"

#include "matchloom/control/cmatchloomctrl.h"
#include "matchloom/reports/reportformat.h"
#include "platform/core/folders.h"
#include "platform/core/runfiles.h"
#include "platform/core/safesave.h"
#include "platform/core/textfile.h"

#include <QFile>
#include <QTemporaryDir>

namespace matchloom {

namespace {

constexpr unsigned kGreen = 0x009000;
constexpr unsigned kRed = 0xFF0000;
constexpr unsigned kBlue = 0x0000FF;
constexpr unsigned kBlack = 0x000000;
constexpr qsizetype kMaxMarkedLength = 99995;

bool isSeparator(char c)
{
    return c == 7 || c == 10 || c == 13 || c == 32;
}

QByteArray openingPiece(unsigned colour, bool bold, bool underline, bool strike)
{
    QByteArray out(" ");
    if (bold)
        out += "<b>";
    if (underline)
        out += "<u>";
    if (strike)
        out += "<strike>";
    return out + "<font color=" + FormatHtmlColor(colour) + '>';
}

QByteArray closingPiece(bool bold, bool underline, bool strike)
{
    QByteArray out("</font>");
    if (strike)
        out += "</strike>";
    if (underline)
        out += "</u>";
    if (bold)
        out += "</b>";
    return out;
}

// An insertion past the end of the text appends.
void insertAt(QByteArray& text, qsizetype position, const QByteArray& piece)
{
    text.insert(qMin(qMax<qsizetype>(position, 0), text.size()), piece);
}

// The number of words of a text, as FindWordBounds numbers them.
int wordCount(const QByteArray& text)
{
    int words = 0;
    for (const char c : text) {
        if (isSeparator(c))
            ++words;
    }
    return text.isEmpty() || isSeparator(text.back()) ? words : words + 1;
}

// One difference that takes each text as a whole.
std::vector<FileCompareResult> wholeTextDifference(const QByteArray& master, const QByteArray& source)
{
    if (master == source)
        return {};
    const int m = wordCount(master);
    const int s = wordCount(source);
    if (m == 0)
        return {FileCompareResult{'a', 0, 0, 1, s}};
    if (s == 0)
        return {FileCompareResult{'d', 1, m, 0, 0}};
    return {FileCompareResult{'c', 1, m, 1, s}};
}

QByteArray blackFontTag()
{
    return "<font color=" + FormatHtmlColor(kBlack) + '>';
}

} // namespace

ReportWordMarker::ReportWordMarker(CMatchloomCtrl& owner)
    : m_owner(owner)
{}

ReportWordMarker::~ReportWordMarker() = default;

ReportWordMarker::Bounds ReportWordMarker::FindWordBounds(const QByteArray& text, int k)
{
    Bounds b;
    if (k == 0)
        return b;
    int w = 1;
    qsizetype stop = text.size();
    for (qsizetype p = 0; p < text.size(); ++p) {
        if (!isSeparator(text.at(p)))
            continue;
        if (w == k) {
            b.after = p;
            stop = p;
            break;
        }
        b.before = p;
        ++w;
    }
    if (b.after == 0)
        b.after = stop;
    return b;
}

void ReportWordMarker::MarkChangedWords(QByteArray& text, int a, int b, unsigned colour, bool bold, bool underline,
                                        bool strike)
{
    const qsizetype before = FindWordBounds(text, a).before;
    const qsizetype after = FindWordBounds(text, b).after;
    // Closing first, so the opening insertion does not move its place.
    insertAt(text, after + 1, closingPiece(bold, underline, strike));
    insertAt(text, before, openingPiece(colour, bold, underline, strike));
}

QByteArray ReportWordMarker::ExtractWords(const QByteArray& text, int a, int b)
{
    qsizetype before = FindWordBounds(text, a).before;
    if (before == 0)
        before = -1;
    const qsizetype after = FindWordBounds(text, b).after;
    if (after <= before)
        return QByteArray();
    return text.mid(before + 1, after - before);
}

void ReportWordMarker::InsertAfterWord(QByteArray& text, int k, const QByteArray& piece)
{
    if (k == 0) {
        text.prepend(piece);
        return;
    }
    // After a last word that no separator ends, the piece needs one in
    // front so as not to run into that word.
    if (!text.isEmpty() && !isSeparator(text.back()) && FindWordBounds(text, k).after >= text.size()) {
        text += ' ' + piece;
        return;
    }
    insertAt(text, FindWordBounds(text, k).after + 1, piece);
}

void ReportWordMarker::InsertMarkedWords(QByteArray& text, int k, const QByteArray& piece, unsigned colour, bool bold,
                                         bool underline, bool strike)
{
    qsizetype position = FindWordBounds(text, k).after;
    if (position == 0)
        position = 1;
    insertAt(text, position,
             openingPiece(colour, bold, underline, strike) + piece + closingPiece(bold, underline, strike));
}

bool ReportWordMarker::WriteWordsPerLine(const QByteArray& text, const QString& path)
{
    // Line k holds word k without the separator that ends it, and every
    // line ends with a break: a word is the same whether a blank, a line
    // break or the end of the text follows it.
    QByteArray out;
    QByteArray word;
    for (const char c : text) {
        if (isSeparator(c)) {
            out += word + '\n';
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.isEmpty())
        out += word + '\n';
    return platform::safesave::writeScratch(path, platform::textfile::toTextMode(out));
}

void ReportWordMarker::releaseScratch()
{
    m_folder.reset();
}

bool ReportWordMarker::wordDifferences(const QByteArray& master, const QByteArray& source,
                                       std::vector<FileCompareResult>* records)
{
    // Each word difference costs a walk over the text: the texts of a row
    // this long are marked as one changed run each, not word by word.
    if (master.size() > kMaxMarkedLength || source.size() > kMaxMarkedLength) {
        *records = wholeTextDifference(master, source);
        return true;
    }
    if (!prepare(master, source))
        return false;
    *records = m_auxiliary->fileCompareResults();
    return true;
}

bool ReportWordMarker::prepare(const QByteArray& master, const QByteArray& source)
{
    if (!m_folder) {
        const QString base = platform::runFolder();
        if (base.isEmpty())
            return false;
        auto folder = std::make_unique<QTemporaryDir>(platform::joinPath(base, QStringLiteral("reportwords-XXXXXX")));
        if (!folder->isValid())
            return false;
        m_folder = std::move(folder);
    }
    const QString masterWords = m_folder->filePath(QStringLiteral("cf_master_paragraph.TXT"));
    const QString sourceWords = m_folder->filePath(QStringLiteral("cf_source_paragraph.TXT"));
    if (!WriteWordsPerLine(master, masterWords) || !WriteWordsPerLine(source, sourceWords))
        return false;

    if (!m_auxiliary)
        m_auxiliary = std::make_unique<CMatchloomCtrl>();
    m_auxiliary->SetFileIgnoreCase(m_owner.FileIgnoreCase());
    m_auxiliary->SetFileIgnoreWhiteSpace(m_owner.FileIgnoreWhiteSpace());
    m_auxiliary->SetFileIgnoreEmptyLines(m_owner.FileIgnoreEmptyLines());
    m_auxiliary->SetFileQuickCompare(m_owner.FileQuickCompare());
    m_auxiliary->SetThreadPriority(m_owner.ThreadPriority());
    m_auxiliary->SetFileMaster(masterWords);
    m_auxiliary->SetFileSource(sourceWords);
    return m_auxiliary->DiffWordLists();
}

bool ReportWordMarker::WriteHighDetailSideBySide(QByteArray& master, QByteArray& source, Counters& counters)
{
    std::vector<FileCompareResult> records;
    if (!wordDifferences(master, source, &records))
        return false;
    QByteArray m = master;
    QByteArray s = source;
    // Last to first: markup put in for one difference never moves the
    // words of one still to come.
    for (auto r = records.rbegin(); r != records.rend(); ++r) {
        switch (r->ChangeType) {
        case 'a':
            ++counters.additions;
            MarkChangedWords(s, r->SourceStart, r->SourceEnd, kGreen, true, false, false);
            break;
        case 'c':
            ++counters.changes;
            MarkChangedWords(m, r->MasterStart, r->MasterEnd, kRed, true, false, false);
            MarkChangedWords(s, r->SourceStart, r->SourceEnd, kRed, true, false, false);
            break;
        case 'd':
            ++counters.deletions;
            MarkChangedWords(m, r->MasterStart, r->MasterEnd, kBlue, true, false, false);
            break;
        default: break;
        }
    }
    master = blackFontTag() + m;
    source = blackFontTag() + s;
    return true;
}

bool ReportWordMarker::WriteHighDetailSingleColumn(const QByteArray& master, QByteArray& source, Counters& counters)
{
    std::vector<FileCompareResult> records;
    if (!wordDifferences(master, source, &records))
        return false;
    QByteArray t = source;
    for (auto r = records.rbegin(); r != records.rend(); ++r) {
        switch (r->ChangeType) {
        case 'a':
            ++counters.additions;
            MarkChangedWords(t, r->SourceStart, r->SourceEnd, kGreen, true, true, false);
            break;
        case 'c': {
            ++counters.changes;
            MarkChangedWords(t, r->SourceStart, r->SourceEnd, kRed, true, true, false);
            // The opening piece just put in holds two blanks, so the last
            // changed source word is now word SE + 2: the master's words go
            // right behind it, inside its markup.
            const QByteArray words = ExtractWords(master, r->MasterStart, r->MasterEnd);
            InsertMarkedWords(t, r->SourceEnd + 2, words, kRed, true, false, true);
            break;
        }
        case 'd': {
            ++counters.deletions;
            const QByteArray words = ExtractWords(master, r->MasterStart, r->MasterEnd);
            InsertAfterWord(t, r->SourceStart, words);
            MarkChangedWords(t, r->SourceStart + 1, r->SourceStart + 1 + (r->MasterEnd - r->MasterStart), kBlue, true,
                             false, true);
            break;
        }
        default: break;
        }
    }
    source = blackFontTag() + t;
    return true;
}

} // namespace matchloom
