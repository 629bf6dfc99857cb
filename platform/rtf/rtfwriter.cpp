/*
 * Turns a range of a text document into RTF bytes with a single-use Writer that goes over the
 * range twice. The first pass gathers font families and colours, the second writes the text, with
 * control words just where the style differs from the run before. Header and tables are put in
 * front once the body is finished, and the body's indices point into the same two lists. Text
 * passes through one escaper that remembers whether a control word still needs its delimiter.
 */
#include "platform/rtf/rtfwriter.h"

#include "platform/rtf/codepage.h"
#include "platform/rtf/rtfformat.h"

#include <QColor>
#include <QList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

namespace {

// One run's attributes as the writer spells them; auto colours are -1.
struct RunStyle
{
    // These defaults are the state a reader is in after \plain with \deff0: font 0, 24
    // half-points, no effects. run() starts from them, so changing one would make the first
    // switchStyle() leave out a word the reader needs.
    int font = 0;
    int halfPoints = 24;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    int underline = 0;
    int fg = 0; // colour table index, 0 = automatic
    int bg = 0;
    bool operator==(const RunStyle&) const = default;
};

const char* underlineWord(int type)
{
    switch (type) {
    case rtf::UnderlineNone: return "\\ulnone";
    case rtf::UnderlineWord: return "\\ulw";
    case rtf::UnderlineDouble: return "\\uldb";
    case rtf::UnderlineDotted: return "\\uld";
    case rtf::UnderlineDash: return "\\uldash";
    case rtf::UnderlineDashDot: return "\\uldashd";
    case rtf::UnderlineDashDotDot: return "\\uldashdd";
    case rtf::UnderlineWave: return "\\ulwave";
    case rtf::UnderlineThick: return "\\ulth";
    default: return "\\ul";
    }
}

int underlineOf(const QTextCharFormat& f)
{
    if (f.hasProperty(rtf::UnderlineType))
        return f.intProperty(rtf::UnderlineType);
    return f.fontUnderline() ? int(rtf::UnderlineSingle) : int(rtf::UnderlineNone);
}

QString familyOf(const QTextCharFormat& f, const QFont& fallback)
{
    const QString family = f.fontFamilies().toStringList().value(0);
    return family.isEmpty() ? fallback.family() : family;
}

int halfPointsOf(const QTextCharFormat& f, const QFont& fallback)
{
    double points = f.hasProperty(QTextFormat::FontPointSize) ? f.fontPointSize() : fallback.pointSizeF();
    // pointSizeF() is -1 for a font sized in pixels, so such a font ends up at 12 points instead
    // of a negative \fs. Fractions round to the nearest half-point: 10.3 points give 20.6 and so
    // \fs21.
    if (points <= 0)
        points = 12;
    return qRound(points * 2);
}

class Writer
{
public:
    Writer(const QTextDocument& doc, int from, int to)
        : m_doc(doc)
        , m_from(from)
        , m_to(to)
    {}

    QByteArray run(bool finalMark)
    {
        // Fills both lists in document order, so the first run's family becomes font 0 and a text
        // in one font needs no \f at all. styleOf() then finds its families and colours already
        // listed.
        collectTables();
        QByteArray body;
        // The body starts in the reader's plain state (font 0, 12 points),
        // so the bytes depend on the runs alone, not on the document's
        // default font.
        RunStyle state;
        body += "\\pard\\plain";
        bool needDelimiter = true;
        forEachBlock([&](const QTextBlock& block, bool last) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextFragment frag = it.fragment();
                const int start = qMax(frag.position(), m_from);
                const int end = qMin(frag.position() + frag.length(), m_to);
                if (start >= end)
                    continue;
                const RunStyle style = styleOf(frag.charFormat());
                // The state carries over paragraph ends, since \par leaves character formatting
                // alone.
                if (!(style == state)) {
                    body += switchStyle(state, style);
                    state = style;
                    needDelimiter = true;
                }
                body += escape(frag.text().mid(start - frag.position(), end - start), needDelimiter);
            }
            // The last position of a block is its paragraph separator. With "ab" and "cd" as
            // blocks at 0 and 3, the range [0, 3) holds separator 2 and gets a \par, while [0, 2)
            // gets one only through finalMark.
            const int separator = block.position() + block.length() - 1;
            if ((separator >= m_from && separator < m_to) || (last && finalMark)) {
                body += "\\par\n";
                // The newline ends the control word and readers ignore it, so no space is needed
                // before the next text.
                needDelimiter = false;
            }
        });
        QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
        for (int i = 0; i < m_fonts.size(); ++i)
            out += "{\\f" + QByteArray::number(i) + "\\fnil\\fcharset0 " + escapeText(m_fonts[i], false) + ";}";
        // The lone semicolon is entry 0, the automatic colour, which is why colourIndex() counts
        // from 1.
        out += "}\n{\\colortbl ;";
        for (const QColor& c : m_colours) {
            out += "\\red" + QByteArray::number(c.red()) + "\\green" + QByteArray::number(c.green()) + "\\blue"
                   + QByteArray::number(c.blue()) + ";";
        }
        out += "}\n";
        out += body;
        out += "}\n";
        return out;
    }

private:
    // Every block the range touches; a block starting exactly at the end
    // contributes no text, only the final mark when one is asked for.
    template<typename F> void forEachBlock(F&& f) const
    {
        for (QTextBlock block = m_doc.findBlock(m_from); block.isValid() && block.position() <= m_to;
             block = block.next()) {
            const QTextBlock next = block.next();
            f(block, !next.isValid() || next.position() > m_to);
        }
    }

    void collectTables()
    {
        const QFont def = m_doc.defaultFont();
        if (m_to > m_from) {
            for (QTextBlock block = m_doc.findBlock(m_from); block.isValid() && block.position() < m_to;
                 block = block.next()) {
                for (auto it = block.begin(); !it.atEnd(); ++it) {
                    const QTextFragment frag = it.fragment();
                    if (frag.position() + frag.length() <= m_from || frag.position() >= m_to)
                        continue;
                    const QTextCharFormat f = frag.charFormat();
                    fontIndex(familyOf(f, def));
                    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
                        colourIndex(f.foreground().color());
                    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
                        colourIndex(f.background().color());
                }
            }
        }
        if (m_fonts.isEmpty())
            m_fonts.append(def.family());
        // The body starts in font 0 at the document's size; runs say the rest.
    }

    int fontIndex(const QString& family)
    {
        int i = m_fonts.indexOf(family);
        if (i < 0) {
            m_fonts.append(family);
            i = m_fonts.size() - 1;
        }
        return i;
    }

    int colourIndex(const QColor& c)
    {
        // Rebuilding from the three components drops alpha and the colour model, so two colours
        // that would print the same table entry share one index.
        const QColor rgb = QColor(c.red(), c.green(), c.blue());
        int i = m_colours.indexOf(rgb);
        if (i < 0) {
            m_colours.append(rgb);
            i = m_colours.size() - 1;
        }
        return i + 1;
    }

    RunStyle styleOf(const QTextCharFormat& f)
    {
        const QFont def = m_doc.defaultFont();
        RunStyle s;
        s.font = fontIndex(familyOf(f, def));
        s.halfPoints = halfPointsOf(f, def);
        s.bold = f.hasProperty(QTextFormat::FontWeight) ? f.fontWeight() >= QFont::DemiBold : def.bold();
        s.italic = f.hasProperty(QTextFormat::FontItalic) ? f.fontItalic() : def.italic();
        s.strike = f.fontStrikeOut();
        s.underline = underlineOf(f);
        if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
            s.fg = colourIndex(f.foreground().color());
        if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
            s.bg = colourIndex(f.background().color());
        return s;
    }

    // Going from bold 12 points to plain 14 points gives \fs28\b0. The result ends in a control
    // word without a delimiter, so the caller must set needDelimiter.
    static QByteArray switchStyle(const RunStyle& from, const RunStyle& to)
    {
        QByteArray out;
        if (from.font != to.font)
            out += "\\f" + QByteArray::number(to.font);
        if (from.halfPoints != to.halfPoints)
            out += "\\fs" + QByteArray::number(to.halfPoints);
        if (from.bold != to.bold)
            out += to.bold ? "\\b" : "\\b0";
        if (from.italic != to.italic)
            out += to.italic ? "\\i" : "\\i0";
        if (from.strike != to.strike)
            out += to.strike ? "\\strike" : "\\strike0";
        if (from.underline != to.underline)
            out += underlineWord(to.underline);
        if (from.fg != to.fg)
            out += "\\cf" + QByteArray::number(to.fg);
        if (from.bg != to.bg)
            out += "\\highlight" + QByteArray::number(to.bg);
        return out;
    }

    // Text as RTF; needDelimiter tells that a control word was just written.
    static QByteArray escape(const QString& text, bool& needDelimiter)
    {
        QByteArray out;
        // A reader swallows one space after a control word, and letters right after it would be
        // read as part of its name. The space is therefore put off until plain text follows: a tab
        // before "x" gives "\tab x", a tab before a brace gives "\tab\{".
        auto word = [&](const QByteArray& w) {
            out += w;
            needDelimiter = true;
        };
        for (const QChar qc : text) {
            const char16_t c = qc.unicode();
            switch (c) {
            case u'\\':
                out += "\\\\";
                needDelimiter = false;
                continue;
            case u'{':
                out += "\\{";
                needDelimiter = false;
                continue;
            case u'}':
                out += "\\}";
                needDelimiter = false;
                continue;
            case u'\t': word("\\tab"); continue;
            case 0x2028: word("\\line"); continue;
            case 0x00A0:
                out += "\\~";
                needDelimiter = false;
                continue;
            case 0x00AD:
                out += "\\-";
                needDelimiter = false;
                continue;
            case 0x2011:
                out += "\\_";
                needDelimiter = false;
                continue;
            default: break;
            }
            if (c < 0x20)
                continue; // control characters have no place in the text
            const int b = rtf::toCp1252(c);
            if (b >= 0x80) {
                // This escape takes exactly two hex digits, so text such as "a1" can follow it
                // directly.
                out += "\\'" + QByteArray::number(b, 16).rightJustified(2, '0');
                needDelimiter = false;
                continue;
            }
            if (b < 0) {
                out += "\\u" + QByteArray::number(qint16(c)) + "?";
                needDelimiter = false;
                continue;
            }
            if (needDelimiter) {
                out += ' ';
                needDelimiter = false;
            }
            out += char(b);
        }
        return out;
    }

    static QByteArray escapeText(const QString& text, bool delimiter)
    {
        bool d = delimiter;
        return escape(text, d);
    }

    const QTextDocument& m_doc;
    int m_from;
    int m_to;
    QStringList m_fonts;
    QList<QColor> m_colours;
};

} // namespace

QByteArray RtfWriter::write(const QTextDocument& document, int from, int to, bool finalMark)
{
    const int end = document.characterCount() - 1;
    // The last character is the document's closing separator, which no range can include. Bounds
    // are pulled into the document, and a reversed pair turns empty: in a long enough text, from 5
    // and to 2 become [5, 5).
    from = qBound(0, from, end);
    to = qBound(from, to, end);
    return Writer(document, from, to).run(finalMark);
}

QByteArray RtfWriter::writeDocument(const QTextDocument& document)
{
    // The range stops short of the closing separator, so it is finalMark that gives the last
    // paragraph its \par; an empty document still gets one.
    return write(document, 0, document.characterCount() - 1, true);
}
