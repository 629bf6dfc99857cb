/*
 * Reads RTF bytes into a text document at the caller's cursor, in one pass over the data and then
 * one over each footnote. parse splits the bytes into braces, control words and text. Text moves
 * through two buffers: m_bytes holds undecoded bytes of one code page, and m_run holds decoded
 * text of one format until flushRun inserts it. Braces save and restore the character state on
 * m_stack, while fonts, colours and the code page hold for the whole document. Code that changes
 * the character state must flush m_bytes first, because waiting bytes take their format from the
 * top of the stack.
 */
#include "platform/rtf/rtfreader.h"

#include "platform/rtf/codepage.h"
#include "platform/rtf/rtfformat.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>

#include <cctype>
#include <utility>

namespace {

enum class Dest { Text, FontTable, ColorTable, Ignore };

// Font and colours are numbers into the document's tables, looked up when a run is inserted. Text
// of equal states shares one run, so whatever changes the look of text must be a field here.
struct CharState
{
    int font = -1; // -1: the default font (\deff)
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    int underline = 0;
    int fg = 0;
    int bg = 0;
    bool hidden = false;
    bool operator==(const CharState&) const = default;
};

struct Group
{
    CharState chr;
    Dest dest = Dest::Text;
    int uc = 1;
};

struct Font
{
    QString name;
    int charset = 0;
};

// Groups whose content is not document text.
const QSet<QByteArray>& skippedDestinations()
{
    // Matched by exact case, as RTF words are case-sensitive; mmathPr needs its capital.
    static const QSet<QByteArray> words = {
        "stylesheet",
        "info",
        "header",
        "headerl",
        "headerr",
        "headerf",
        "footer",
        "footerl",
        "footerr",
        "footerf",
        "pict",
        "object",
        "fldinst",
        "listtable",
        "listoverridetable",
        "revtbl",
        "rsidtbl",
        "xmlnstbl",
        "themedata",
        "colorschememapping",
        "datastore",
        "latentstyles",
        "generator",
        "pgdsctbl",
        "filetbl",
        "mmathPr",
        "annotation",
        "atnid",
        "atnauthor",
        "atrfstart",
        "atrfend",
        "bkmkstart",
        "bkmkend",
        "txe",
        "xe",
        "tc",
        "tcn",
        "shp",
        "shpinst",
        "shppict",
        "nonshppict",
        "pn",
        "pzntext", // a number text the document loader switched off
        "pntxta",
        "pntxtb",
        "template",
        "userprops",
        "docvar",
        "wgrffmtfilter",
        "fchars",
        "lchars",
        "pgptbl",
        "protusertbl",
        "ftnsep",
        "ftnsepc",
        "ftncn",
        "aftnsep",
        "aftnsepc",
        "aftncn",
        "do",
        "falt",
        "panose",
        "fontemb",
        "fontfile",
        "listpicture",
        "passwordhash",
        "blipuid",
        "formfield",
        "author",
        "operator",
        "title",
        "subject",
        "keywords",
        "comment",
        "doccomm",
        "company",
        "category",
        "printim",
        "creatim",
        "revtim",
        "buptim",
        "private",
    };
    return words;
}

const QHash<QByteArray, char16_t>& symbolWords()
{
    // \line becomes U+2028, a break inside the paragraph, where \par starts a new block.
    static const QHash<QByteArray, char16_t> words = {
        {"emdash", 0x2014},    {"endash", 0x2013},    {"bullet", 0x2022},  {"lquote", 0x2018},  {"rquote", 0x2019},
        {"ldblquote", 0x201C}, {"rdblquote", 0x201D}, {"emspace", 0x2003}, {"enspace", 0x2002}, {"qmspace", 0x2005},
        {"tab", u'\t'},        {"line", 0x2028},      {"zwj", 0x200D},     {"zwnj", 0x200C},
    };
    return words;
}

// Returns -1 for a word that is no underline word; controlWord must tell that from 0, which takes
// underlining away.
int underlineOfWord(const QByteArray& w, bool hasParam, int param)
{
    if (w == "ul")
        return hasParam && param == 0 ? 0 : 1;
    if (w == "ulnone")
        return 0;
    if (w == "ulw")
        return rtf::UnderlineWord;
    if (w == "uldb")
        return rtf::UnderlineDouble;
    if (w == "uld")
        return rtf::UnderlineDotted;
    if (w == "uldash" || w == "ulldash" || w == "ulthdash" || w == "ulthldash")
        return rtf::UnderlineDash;
    if (w == "uldashd" || w == "ulthdashd")
        return rtf::UnderlineDashDot;
    if (w == "uldashdd" || w == "ulthdashdd")
        return rtf::UnderlineDashDotDot;
    if (w == "ulwave" || w == "ululdbwave" || w == "ulhwave")
        return rtf::UnderlineWave;
    if (w == "ulth" || w == "ulthd")
        return rtf::UnderlineThick;
    return -1;
}

class Reader
{
public:
    Reader(const QByteArray& data, QTextCursor& cursor)
        : m_data(data)
        , m_cursor(cursor)
    {}

    void run()
    {
        // One edit block makes the whole import a single undo step. At the end the bytes are
        // flushed before the run, since decoding them adds to it; text of a group that was cut off
        // is kept this way too.
        m_cursor.beginEditBlock();
        parse(m_data.size());
        flushBytes();
        flushRun();
        appendNotes();
        m_cursor.endEditBlock();
    }

private:
    // Reads the data from m_pos up to end.
    void parse(qsizetype end)
    {
        while (m_pos < end) {
            const char ch = m_data.at(m_pos);
            if (ch == '{') {
                ++m_pos;
                openGroup();
            } else if (ch == '}') {
                ++m_pos;
                closeGroup();
            } else if (ch == '\\') {
                ++m_pos;
                controlToken();
            } else {
                ++m_pos;
                if (ch == '\r' || ch == '\n')
                    continue;
                if (m_skipChars > 0) {
                    --m_skipChars;
                    continue;
                }
                if (ch == '\t')
                    character(u'\t');
                else
                    textByte(ch);
            }
        }
    }

    // The notes' text follows the body, each note in paragraphs of its own,
    // in the order of their anchors, as a word processor's plain-text
    // export puts them: a changed note is a change of the text.
    void appendNotes()
    {
        // A note inside a note is read after the others.
        for (qsizetype i = 0; i < m_notes.size(); ++i) {
            // Copied, not referenced, because parse may append to m_notes and move its storage.
            const auto [start, end] = m_notes.at(i);
            m_stack = {Group()};
            m_skipChars = 0;
            m_ignorable = false;
            // A body that ended with \par has already left an empty block, which the note takes
            // over.
            if (!m_cursor.block().text().isEmpty())
                m_cursor.insertBlock();
            m_pos = start;
            parse(end);
            flushBytes();
            flushRun();
        }
    }

    // m_stack keeps at least one group: closeGroup and the skipping branch of controlWord put a
    // fresh one back when they take the last.
    Group& top() { return m_stack.last(); }

    void openGroup()
    {
        // Flushed while the outer group is still on top, so that the text before the brace gets
        // the outer format.
        flushBytes();
        m_skipChars = 0;
        // A group too deep is passed over whole, closing brace included, so it needs no stack
        // entry and the braces around it still match.
        if (m_stack.size() >= RtfReader::maxDepth) {
            skipGroup();
            return;
        }
        m_stack.append(m_stack.isEmpty() ? Group() : top());
    }

    void closeGroup()
    {
        // Must come before takeLast: the waiting bytes belong to the group being closed and would
        // otherwise take the outer format.
        flushBytes();
        m_skipChars = 0;
        if (m_stack.isEmpty())
            return;
        const Group closed = m_stack.takeLast();
        if (closed.dest == Dest::FontTable && !m_fontName.isEmpty())
            finishFont();
        if (m_stack.isEmpty())
            m_stack.append(Group()); // a following top-level group starts afresh
    }

    // Skips the rest of the group just opened, braces and \bin data included.
    void skipGroup()
    {
        // Starts at 1 for the brace already read; the loop ends with m_pos just after the matching
        // brace or at the end of the data.
        int depth = 1;
        const qsizetype n = m_data.size();
        while (m_pos < n && depth > 0) {
            const char ch = m_data.at(m_pos++);
            if (ch == '{') {
                ++depth;
            } else if (ch == '}') {
                --depth;
            } else if (ch == '\\' && m_pos < n) {
                // An escaped brace such as \} is text and must not change the depth.
                if (!isLetter(m_data.at(m_pos))) {
                    ++m_pos;
                    continue;
                }
                bool hasParam = false;
                int param = 0;
                const QByteArray word = readWord(&hasParam, &param);
                // Raw bytes may hold braces, so they are jumped over by their count.
                if (word == "bin" && hasParam && param > 0)
                    m_pos = qMin(n, m_pos + param);
            }
        }
    }

    static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

    // Called with m_pos on the first letter after the backslash; leaves it after the word, its
    // number and the one space that ends them. \fs24 Text gives fs and 24, and T is read next. A
    // '-' counts only before a digit, so \b-x keeps its hyphen as text.
    QByteArray readWord(bool* hasParam, int* param)
    {
        const qsizetype n = m_data.size();
        const qsizetype start = m_pos;
        while (m_pos < n && isLetter(m_data.at(m_pos)) && m_pos - start < 32)
            ++m_pos;
        QByteArray word = m_data.mid(start, m_pos - start);
        while (m_pos < n && isLetter(m_data.at(m_pos)))
            ++m_pos; // an over-long word is cut, not read as text
        *hasParam = false;
        *param = 0;
        bool negative = false;
        if (m_pos < n && m_data.at(m_pos) == '-' && m_pos + 1 < n && std::isdigit(uchar(m_data.at(m_pos + 1)))) {
            negative = true;
            ++m_pos;
        }
        qint64 value = 0;
        int digits = 0;
        while (m_pos < n && std::isdigit(uchar(m_data.at(m_pos)))) {
            // At most ten digits are added up, which fits 64 bits; further ones are read past, and
            // the result is then bounded to int.
            if (digits < 10)
                value = value * 10 + (m_data.at(m_pos) - '0');
            ++digits;
            ++m_pos;
            *hasParam = true;
        }
        value = qBound<qint64>(-2147483647LL, negative ? -value : value, 2147483647LL);
        *param = int(value);
        if (m_pos < n && m_data.at(m_pos) == ' ')
            ++m_pos;
        return word;
    }

    void controlToken()
    {
        const qsizetype n = m_data.size();
        if (m_pos >= n)
            return;
        const char ch = m_data.at(m_pos);
        if (!isLetter(ch)) {
            ++m_pos;
            controlSymbol(ch);
            return;
        }
        bool hasParam = false;
        int param = 0;
        const QByteArray word = readWord(&hasParam, &param);
        // A control word counts as one fallback character and is then not carried out. \bin must
        // go through, or its raw bytes would be read as text.
        if (m_skipChars > 0 && word != "bin") {
            --m_skipChars;
            return;
        }
        controlWord(word, hasParam, param);
    }

    void controlSymbol(char ch)
    {
        if (ch == '\'') {
            // Two hex digits make one byte: \'e9 is 14 * 16 + 9 = 233. Without both digits only
            // the quote is used up, and what follows is read as usual.
            const int hi = m_pos < m_data.size() ? hexValue(m_data.at(m_pos)) : -1;
            const int lo = m_pos + 1 < m_data.size() ? hexValue(m_data.at(m_pos + 1)) : -1;
            if (hi < 0 || lo < 0)
                return;
            m_pos += 2;
            // The whole escape counts as one fallback character, so m_pos has to pass both digits
            // before this check.
            if (m_skipChars > 0) {
                --m_skipChars;
                return;
            }
            textByte(char(hi * 16 + lo));
            return;
        }
        if (ch == '*') {
            // Marks the next control word: its group is skipped unless an earlier test in
            // controlWord handles the word.
            m_ignorable = true;
            return;
        }
        if (m_skipChars > 0) {
            --m_skipChars;
            return;
        }
        switch (ch) {
        case '\\':
        case '{':
        case '}': textByte(ch); break;
        case '~': character(0x00A0); break;
        case '-': character(0x00AD); break;
        case '_': character(0x2011); break;
        case '\r':
        case '\n': paragraph(); break;
        default: break;
        }
    }

    static int hexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    void controlWord(const QByteArray& w, bool hasParam, int param)
    {
        // The mark holds for this one word, so it is cleared before the first return.
        const bool ignorable = m_ignorable;
        m_ignorable = false;
        if (m_stack.isEmpty())
            return;
        // g and c refer into m_stack, so a branch that removes a group must return without using
        // them again.
        Group& g = top();
        CharState& c = g.chr;
        const bool on = !hasParam || param != 0;

        if (w == "bin") {
            if (hasParam && param > 0)
                m_pos = qMin(m_data.size(), m_pos + param);
            return;
        }
        if (w == "fonttbl") {
            g.dest = Dest::FontTable;
            return;
        }
        if (w == "colortbl") {
            g.dest = Dest::ColorTable;
            m_colours.clear();
            m_colourSeen = false;
            return;
        }
        if (w == "upr") {
            g.dest = Dest::Ignore;
            return;
        }
        if (w == "ud") {
            g.dest = Dest::Text;
            return;
        }
        if (w == "fldrslt") {
            g.dest = Dest::Text;
            return;
        }
        if (w == "field")
            return;
        // The number or bullet of a list item, written out as text; it is kept as part of the
        // paragraph.
        if (w == "pntext" || w == "listtext") {
            g.dest = Dest::Text;
            return;
        }
        if (w == "footnote" && g.dest == Dest::Text && m_stack.size() > 1) {
            // Read after the body (appendNotes); the anchor keeps its place.
            flushBytes();
            // Taken off the stack here, because skipGroup uses up the closing brace and closeGroup
            // does not see it. Only the range of the note is stored.
            m_stack.removeLast();
            const qsizetype start = m_pos;
            skipGroup();
            // Without the note group's closing brace.
            m_notes.append({start, m_data.at(m_pos - 1) == '}' ? m_pos - 1 : m_pos});
            return;
        }
        // \footnote gets this far when it stands outside a group or where text is not being read;
        // the note is then dropped.
        if (skippedDestinations().contains(w) || ignorable || w == "footnote") {
            flushBytes();
            m_stack.removeLast();
            if (m_stack.isEmpty())
                m_stack.append(Group());
            skipGroup();
            return;
        }
        if (g.dest == Dest::ColorTable) {
            if (w == "red") {
                m_red = param;
                m_colourSeen = true;
            } else if (w == "green") {
                m_green = param;
                m_colourSeen = true;
            } else if (w == "blue") {
                m_blue = param;
                m_colourSeen = true;
            }
            return;
        }
        if (g.dest == Dest::FontTable) {
            if (w == "f") {
                if (!m_fontName.isEmpty())
                    finishFont();
                m_fontNumber = param;
                m_fontCharset = 0;
            } else if (w == "fcharset") {
                m_fontCharset = param;
            } else if (w == "u" && hasParam) {
                m_fontName += QChar(char16_t(param < 0 ? param + 65536 : param));
                m_skipChars = g.uc;
            }
            return;
        }
        if (w == "rtf")
            return;
        if (w == "ansicpg") {
            m_codePage = param;
            return;
        }
        if (w == "ansi") {
            m_codePage = 1252;
            return;
        }
        if (w == "mac") {
            m_codePage = 10000;
            return;
        }
        if (w == "pc") {
            m_codePage = 437;
            return;
        }
        if (w == "pca") {
            m_codePage = 850;
            return;
        }
        if (w == "deff") {
            m_defaultFont = param;
            return;
        }
        if (w == "uc") {
            g.uc = qBound(0, param, 10);
            return;
        }
        if (w == "u") {
            if (hasParam)
                character(char16_t(param < 0 ? param + 65536 : param));
            m_skipChars = g.uc;
            return;
        }
        if (w == "par" || w == "sect" || w == "page") {
            paragraph();
            return;
        }
        if (w == "cell" || w == "nestcell") {
            flushBytes();
            character(u'\t');
            // Must follow the flush: the cell's own text clears the flag, while the tab does not.
            m_cellTabPending = true;
            return;
        }
        if (w == "row" || w == "nestrow") {
            endRow();
            return;
        }
        if (const auto it = symbolWords().constFind(w); it != symbolWords().constEnd()) {
            character(it.value());
            return;
        }
        // The words below may change c, and the waiting bytes still belong to the old state.
        flushBytes();
        if (w == "plain") {
            // Also ends hidden text and goes back to the default font at 12 points.
            c = CharState();
        } else if (w == "b") {
            c.bold = on;
        } else if (w == "i") {
            c.italic = on;
        } else if (w == "strike" || w == "striked") {
            c.strike = on;
        } else if (w == "v") {
            c.hidden = on;
        } else if (w == "f") {
            c.font = param;
        } else if (w == "fs") {
            // Counted in half points, so \fs20 is 10 points; a zero, negative or absent number
            // gives the default 24.
            c.halfPoints = hasParam && param > 0 ? qMin(param, 3276) : 24;
        } else if (w == "cf") {
            c.fg = param;
        } else if (w == "cb" || w == "highlight" || w == "chcbpat") {
            c.bg = param;
        } else if (const int ul = underlineOfWord(w, hasParam, param); ul >= 0) {
            c.underline = ul;
        }
    }

    void textByte(char b)
    {
        if (m_stack.isEmpty())
            return;
        Group& g = top();
        if (g.dest == Dest::ColorTable) {
            if (b == ';')
                finishColour();
            return;
        }
        if (g.dest == Dest::FontTable) {
            if (b == ';')
                finishFont();
            else
                m_fontBytes += b;
            return;
        }
        if (g.dest != Dest::Text || g.chr.hidden)
            return;
        // Bytes are gathered, not decoded one by one, because a double-byte character may come as
        // two escapes: in code page 932, \'82\'a0 is one character. A change of code page ends the
        // batch.
        const int cp = currentCodePage();
        if (!m_bytes.isEmpty() && cp != m_bytesCodePage)
            flushBytes();
        m_bytesCodePage = cp;
        m_bytes += b;
    }

    int currentCodePage() const
    {
        // The font's charset wins over \ansicpg. A font not in the table, or a charset without a
        // page of its own, leaves the document's code page.
        const int font = m_stack.last().chr.font < 0 ? m_defaultFont : m_stack.last().chr.font;
        const auto it = m_fonts.constFind(font);
        if (it != m_fonts.constEnd()) {
            const int cp = rtf::codePageOfCharset(it->charset);
            if (cp != 0)
                return cp;
        }
        return m_codePage;
    }

    void flushBytes()
    {
        if (m_bytes.isEmpty())
            return;
        const QString text = rtf::decodeCodePage(m_bytes, m_bytesCodePage);
        m_bytes.clear();
        appendText(text);
    }

    void character(char16_t c)
    {
        flushBytes();
        if (m_stack.isEmpty())
            return;
        const Group& g = top();
        if (g.dest != Dest::Text || g.chr.hidden)
            return;
        appendText(QString(QChar(c)));
    }

    void appendText(QString text)
    {
        // Control characters have no place in the text (the writer drops
        // them too); tabs and line breaks come as their own control words.
        text.removeIf([](QChar ch) { return ch.unicode() < 0x20 && ch != u'\t'; });
        if (text.isEmpty())
            return;
        const CharState& c = top().chr;
        // Format words alone do not end a run; text arriving with a different state does. A switch
        // to bold and back with no text between leaves the run whole.
        if (!m_run.isEmpty() && !(c == m_runState))
            flushRun();
        m_runState = c;
        m_run += text;
        if (text != QLatin1String("\t"))
            m_cellTabPending = false;
    }

    void flushRun()
    {
        if (m_run.isEmpty())
            return;
        m_cursor.insertText(m_run, formatOf(m_runState));
        m_run.clear();
    }

    void paragraph()
    {
        flushBytes();
        if (m_stack.isEmpty() || top().dest != Dest::Text)
            return;
        flushRun();
        m_cursor.insertBlock();
        m_cellTabPending = false;
    }

    // Cells are read as tabs between the cells of a row; the tab after the
    // row's last cell goes again.
    void endRow()
    {
        flushBytes();
        // For a\cell b\cell\row in one format, m_run holds a, tab, b, tab here; the last tab goes
        // and the row becomes one paragraph.
        if (m_cellTabPending) {
            if (m_run.endsWith(u'\t'))
                m_run.chop(1);
            else if (m_run.isEmpty())
                m_cursor.deletePreviousChar();
        }
        m_cellTabPending = false;
        paragraph();
    }

    void finishFont()
    {
        const QString name = (m_fontName + rtf::decodeCodePage(m_fontBytes, m_codePage)).trimmed();
        // A font number defined twice keeps the later entry, since insert replaces.
        m_fonts.insert(m_fontNumber, Font{name, m_fontCharset});
        m_fontBytes.clear();
        m_fontName.clear();
    }

    void finishColour()
    {
        // Each semicolon ends one entry. \colortbl;\red255\green0\blue0; gives an invalid colour
        // at index 0, where no component was named, and red at index 1.
        m_colours.append(m_colourSeen ? QColor(qBound(0, m_red, 255), qBound(0, m_green, 255), qBound(0, m_blue, 255))
                                      : QColor());
        m_red = m_green = m_blue = 0;
        m_colourSeen = false;
    }

    // Index 0 and numbers outside the table give an invalid colour, which formatOf leaves unset so
    // that the default shows.
    QColor colour(int index) const { return index > 0 && index < m_colours.size() ? m_colours.at(index) : QColor(); }

    QTextCharFormat formatOf(const CharState& c) const
    {
        QTextCharFormat f;
        const int font = c.font < 0 ? m_defaultFont : c.font;
        const auto it = m_fonts.constFind(font);
        if (it != m_fonts.constEnd() && !it->name.isEmpty())
            f.setFontFamilies(QStringList{it->name});
        f.setFontPointSize(c.halfPoints / 2.0);
        f.setFontWeight(c.bold ? QFont::Bold : QFont::Normal);
        f.setFontItalic(c.italic);
        f.setFontStrikeOut(c.strike);
        if (c.underline != 0) {
            // Sets the plain single line, which the double, word and thick kinds keep; the styles
            // below replace it and so must come after.
            f.setFontUnderline(true);
            f.setProperty(rtf::UnderlineType, c.underline);
            if (c.underline == rtf::UnderlineWave)
                f.setUnderlineStyle(QTextCharFormat::WaveUnderline);
            else if (c.underline == rtf::UnderlineDotted)
                f.setUnderlineStyle(QTextCharFormat::DotLine);
            else if (c.underline == rtf::UnderlineDash)
                f.setUnderlineStyle(QTextCharFormat::DashUnderline);
            else if (c.underline == rtf::UnderlineDashDot)
                f.setUnderlineStyle(QTextCharFormat::DashDotLine);
            else if (c.underline == rtf::UnderlineDashDotDot)
                f.setUnderlineStyle(QTextCharFormat::DashDotDotLine);
        }
        if (const QColor fg = colour(c.fg); fg.isValid())
            f.setForeground(fg);
        if (const QColor bg = colour(c.bg); bg.isValid())
            f.setBackground(bg);
        return f;
    }

    // Both refer to the caller's objects, so a Reader must not outlive them; read uses it as a
    // temporary.
    const QByteArray& m_data;
    QTextCursor& m_cursor;
    qsizetype m_pos = 0;
    QList<Group> m_stack{Group()};
    bool m_ignorable = false;
    int m_skipChars = 0;
    int m_codePage = 1252;
    int m_defaultFont = 0;
    QHash<int, Font> m_fonts;
    int m_fontNumber = 0;
    int m_fontCharset = 0;
    QByteArray m_fontBytes;
    QString m_fontName;
    QList<QColor> m_colours;
    int m_red = 0, m_green = 0, m_blue = 0;
    bool m_colourSeen = false;
    QByteArray m_bytes;
    int m_bytesCodePage = 1252;
    QString m_run;
    CharState m_runState;
    // Set while the newest text is a cell's tab, which endRow may have to take back.
    bool m_cellTabPending = false;
    QList<std::pair<qsizetype, qsizetype>> m_notes; // the notes' groups, after \\footnote
};

} // namespace

bool RtfReader::looksLikeRtf(const QByteArray& data)
{
    qsizetype i = 0;
    while (i < data.size() && (data.at(i) == ' ' || data.at(i) == '\t' || data.at(i) == '\r' || data.at(i) == '\n'))
        ++i;
    // Empty or shorter data gives a shorter slice here, and so false.
    return data.mid(i, 5) == "{\\rtf";
}

bool RtfReader::read(const QByteArray& data, QTextCursor& cursor, QString* error)
{
    if (!looksLikeRtf(data)) {
        if (error)
            *error = QStringLiteral("Not rich text: the data does not start with {\\rtf");
        return false;
    }
    // Past the signature check the result is true: damaged RTF is read as far as it goes. When the
    // check fails, the cursor has not been touched.
    Reader(data, cursor).run();
    return true;
}
