/*
 * Builds an RTF document as one byte string in two passes over the slides: the first numbers each
 * distinct run colour, the second writes the paragraphs and refers to those numbers. Run text
 * passes through escaped, so the output is pure ASCII. Slides get no separator; their paragraphs
 * simply follow one another.
 */
#include "platform/office/outlinertf.h"

#include <QHash>
#include <QList>

#include <cmath>

namespace platform::office {

namespace {

QByteArray escaped(const QString& text)
{
    QByteArray out;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c == '\\' || c == '{' || c == '}') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n' || c == 0x2028 || c == 0x0B) {
            // The space ends the control word; without it, letters that follow would be read as
            // part of its name.
            out += "\\line ";
        } else if (c == '\t') {
            out += "\\tab ";
        } else if (c == '\r') {
            out += "\\par ";
        } else if (c < 0x20) {
            // other control characters carry no text
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // RTF's \u takes a signed 16-bit number; '?' is the fallback.
            out += "\\u" + QByteArray::number(static_cast<qint16>(c)) + '?';
        }
    }
    return out;
}

} // namespace

QByteArray outlineRtf(const std::vector<OutlineSlide>& slides)
{
    // Colour table: index 0 is automatic, the others in order of first use.
    QList<int> colours;
    QHash<int, int> colourIndex;
    for (const OutlineSlide& slide : slides) {
        for (const OutlineParagraph& p : slide) {
            for (const OutlineRun& r : p.runs) {
                if (r.rgb >= 0 && !colourIndex.contains(r.rgb)) {
                    colours << r.rgb;
                    // Taken after the append, so the first colour gets 1 and index 0 stays
                    // automatic.
                    colourIndex.insert(r.rgb, colours.size());
                }
            }
        }
    }
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl{\\f0\\fswiss Arial;}}\n{\\colortbl;";
    for (const int rgb : colours) {
        out += "\\red" + QByteArray::number((rgb >> 16) & 0xFF) + "\\green" + QByteArray::number((rgb >> 8) & 0xFF)
               + "\\blue" + QByteArray::number(rgb & 0xFF) + ';';
    }
    out += "}\n";
    for (const OutlineSlide& slide : slides) {
        for (const OutlineParagraph& p : slide) {
            out += "\\pard\\plain ";
            for (const OutlineRun& r : p.runs) {
                out += '{';
                // \fs counts half points: 10.5 pt gives \fs21.
                if (r.sizePt > 0)
                    out += "\\fs" + QByteArray::number(static_cast<int>(std::lround(r.sizePt * 2)));
                if (r.bold)
                    out += "\\b";
                if (r.italic)
                    out += "\\i";
                if (r.underline)
                    out += "\\ul";
                if (r.rgb >= 0)
                    out += "\\cf" + QByteArray::number(colourIndex.value(r.rgb));
                out += ' ' + escaped(r.text) + '}';
            }
            out += "\\par\n";
        }
    }
    out += "}\n";
    return out;
}

} // namespace platform::office
