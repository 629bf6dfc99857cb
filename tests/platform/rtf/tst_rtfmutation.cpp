// Randomised mutation of seed RTF documents: the reader must neither crash
// nor hang on damaged input, and the writer must stay readable on whatever
// the reader made of it. Seeded, so a failure repeats.
#include "rtftesthelpers.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

namespace {

QList<QByteArray> seeds()
{
    QList<QByteArray> out = {
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fcharset128 MS Gothic;}}"
        "{\\colortbl ;\\red255\\green0\\blue0;}\\pard\\plain\\f0\\fs24 a\\b b\\b0\\cf1 c\\highlight1 d"
        "\\uldb e\\ulnone\\strike f\\par\\f1 \\'82\\'a0\\u945?\\line\\tab x\\par}",
        "{\\rtf1{\\*\\generator x;}{\\info{\\title t}}\\trowd\\cellx10 a\\cell b\\cell\\row "
        "{\\field{\\*\\fldinst HYPERLINK}{\\fldrslt r}}{\\pntext 1.\\tab}{\\pict\\bin4 {}{}z}\\par}",
        "{\\rtf1\\uc2 \\u-10179??\\u-8704??{\\upr{a}{\\*\\ud{\\u945?}}}\\~\\-\\_\\emdash\\'e9\\par}",
    };
    QTextDocument doc;
    QTextCursor c(&doc);
    QTextCharFormat f;
    f.setFontWeight(QFont::Bold);
    f.setProperty(rtf::UnderlineType, 3);
    f.setBackground(QColor(1, 2, 3));
    c.insertText(QStringLiteral(u"mixed \u20ac \u65e5 {x}"), f);
    c.insertBlock();
    c.insertText(QStringLiteral("plain\tend"));
    out << RtfWriter::writeDocument(doc);
    return out;
}

QByteArray mutate(QByteArray data, QRandomGenerator& rng)
{
    static const QByteArray tokens[] = {"{",     "}",     "\\",     "\\'",   "\\u", "\\bin",         "\\*",   "\\par",
                                        "\\uc9", "\\f99", "\\cf-1", "\\fs0", "-",   "9999999999999", "\\'zz", ";"};
    const int edits = 1 + int(rng.bounded(4));
    for (int e = 0; e < edits; ++e) {
        const int size = int(data.size());
        const int at = size == 0 ? 0 : int(rng.bounded(size));
        switch (rng.bounded(6)) {
        case 0: // flip a byte
            if (size > 0)
                data[at] = char(rng.bounded(256));
            break;
        case 1: // insert a token
            data.insert(at, tokens[rng.bounded(int(std::size(tokens)))]);
            break;
        case 2: // delete a span
            data.remove(at, int(rng.bounded(8)));
            break;
        case 3: // truncate
            data.truncate(at);
            break;
        case 4: // duplicate a span
            data.insert(at, data.mid(at, int(rng.bounded(32))));
            break;
        default: // random bytes
            for (int i = 0; i < 4; ++i)
                data.insert(at, char(rng.bounded(256)));
            break;
        }
    }
    return data;
}

TEST(RtfMutation, ReaderSurvivesDamagedInput)
{
    const QList<QByteArray> base = seeds();
    QRandomGenerator rng(20261216);
    constexpr int kIterations = 20000;
    for (int i = 0; i < kIterations; ++i) {
        const QByteArray input = mutate(base[i % base.size()], rng);
        QTextDocument doc;
        QTextCursor cursor(&doc);
        RtfReader::read(input, cursor);
        if (i % 50 == 0) {
            // What was read writes out as RTF that reads back to the same text.
            const QByteArray out = RtfWriter::writeDocument(doc);
            QTextDocument back;
            readDocument(out, back);
            ASSERT_EQ(plainOf(back), plainOf(doc)) << "iteration " << i;
        }
    }
}

} // namespace
