// Reading a QTextDocument back as runs of equal formatting, so tests can
// state what a reader produced in one table row.
#pragma once

#include "platform/rtf/rtfformat.h"
#include "platform/rtf/rtfreader.h"
#include "platform/rtf/rtfwriter.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <ostream>

struct TextRun
{
    QString text;
    bool bold = false;
    bool italic = false;
    bool strike = false;
    int underline = 0;
    QString fg; // "#rrggbb", empty for automatic
    QString bg;
    QString font;
    double size = 0;
    bool operator==(const TextRun&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const TextRun& r)
{
    return os << '"' << r.text.toStdString() << "\" b" << r.bold << " i" << r.italic << " s" << r.strike << " u"
              << r.underline << " fg" << r.fg.toStdString() << " bg" << r.bg.toStdString() << " "
              << r.font.toStdString() << " " << r.size;
}

inline TextRun runOf(const QTextCharFormat& f)
{
    TextRun r;
    r.bold = f.fontWeight() >= QFont::DemiBold;
    r.italic = f.fontItalic();
    r.strike = f.fontStrikeOut();
    r.underline = f.hasProperty(rtf::UnderlineType) ? f.intProperty(rtf::UnderlineType) : (f.fontUnderline() ? 1 : 0);
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        r.fg = f.foreground().color().name();
    if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
        r.bg = f.background().color().name();
    r.font = f.fontFamilies().toStringList().value(0);
    r.size = f.fontPointSize();
    return r;
}

// Runs of the whole document; paragraphs are separated by a "\n" run.
inline std::vector<TextRun> runsOf(const QTextDocument& doc)
{
    std::vector<TextRun> out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        if (b != doc.begin()) {
            TextRun br;
            br.text = QStringLiteral("\n");
            out.push_back(br);
        }
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            TextRun r = runOf(it.fragment().charFormat());
            r.text = it.fragment().text();
            TextRun probe = r;
            if (!out.empty()) {
                probe.text = out.back().text;
                if (probe == out.back() && out.back().text != QStringLiteral("\n")) {
                    out.back().text += r.text;
                    continue;
                }
            }
            out.push_back(r);
        }
    }
    return out;
}

inline QString plainOf(const QTextDocument& doc)
{
    QStringList paragraphs;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        paragraphs << b.text();
    return paragraphs.join(u'\n');
}

// Reads RTF as a whole document: the final paragraph mark closes the last
// paragraph instead of opening a new one.
inline void readDocument(const QByteArray& rtf, QTextDocument& doc)
{
    doc.clear();
    QTextCursor c(&doc);
    RtfReader::read(rtf, c);
    if (doc.blockCount() > 1 && doc.lastBlock().length() == 1) {
        c.movePosition(QTextCursor::End);
        c.deletePreviousChar();
    }
}
