// The copies of the two documents a view build works on: the run-by-run
// copy of a plain document is the same document as Qt's own clone, and a
// document with lists, tables or images still gets the clone.
#include "kestrane/comparefiles/viewbuildworker.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QTextList>
#include <QTextTable>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Fill = std::function<void(QTextCursor&)>;

// Fills a document with what a plain one can hold: runs in different formats, a tab, Cyrillic
// letters, a formatted paragraph, an empty one and a line break.
void runs(QTextCursor& c)
{
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat red;
    red.setForeground(Qt::red);
    red.setFontFamilies({QStringLiteral("Serif")});
    red.setFontPointSize(14);
    c.insertText(QStringLiteral("plain "));
    c.insertText(QStringLiteral("bold"), bold);
    c.insertText(QStringLiteral(" red\tx"), red);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setTopMargin(6);
    c.insertBlock(centred, red);
    // Given no format, this text takes the red one the new block was inserted with.
    c.insertText(QStringLiteral("centred \u043c\u0438\u0440"));
    c.insertBlock();
    c.insertBlock();
    // U+2028 breaks the line inside the paragraph and starts no new block.
    c.insertText(QStringLiteral("after an empty paragraph\u2028with a line break"), bold);
}

} // namespace

TEST(ViewBuildCopy, PlainDocumentsCopyAsTheCloneDoes)
{
    const Fill cases[] = {
        [](QTextCursor&) {},
        [](QTextCursor& c) { c.insertText(QStringLiteral("one\ntwo\n\nthree\n")); },
        runs,
        [](QTextCursor& c) {
            // A new document already has its first block, so a copy cannot insert that one with
            // its formats but has to set them on it.
            QTextCharFormat f;
            f.setFontItalic(true);
            c.setBlockCharFormat(f);
            c.insertText(QStringLiteral("first block keeps its formats"), f);
        },
    };
    int n = 0;
    for (const Fill& fill : cases) {
        QTextDocument source;
        // A font other than the default, so that a copy which lost it would show.
        source.setDefaultFont(QFont(QStringLiteral("Monospace"), 11));
        source.setDocumentMargin(7);
        QTextCursor c(&source);
        fill(c);
        std::unique_ptr<QTextDocument> clone(source.clone());
        const std::unique_ptr<QTextDocument> copy = comparefiles::copyForBuild(source);
        EXPECT_EQ(copy->toHtml().toStdString(), clone->toHtml().toStdString()) << "case " << n;
        // The raw text keeps paragraph and line separators as distinct characters, which the plain
        // text would both turn into newlines.
        EXPECT_EQ(copy->toRawText().toStdString(), source.toRawText().toStdString()) << "case " << n;
        EXPECT_EQ(copy->blockCount(), source.blockCount()) << "case " << n;
        EXPECT_EQ(copy->defaultFont(), source.defaultFont());
        ++n;
    }
}

// Each case holds something that text and formats copied run by run would not carry over:
// membership of a list, a table's cells or an image's properties. The clone's HTML is the measure.
TEST(ViewBuildCopy, StructuredDocumentsKeepTheirStructure)
{
    const Fill cases[] = {
        [](QTextCursor& c) {
            c.insertText(QStringLiteral("before"));
            c.insertList(QTextListFormat::ListDecimal);
            c.insertText(QStringLiteral("item"));
        },
        [](QTextCursor& c) {
            c.insertText(QStringLiteral("before"));
            // The cursor is left in the first cell, so the next text goes inside the table.
            c.insertTable(2, 2);
            c.insertText(QStringLiteral("cell"));
        },
        [](QTextCursor& c) {
            c.insertText(QStringLiteral("an image "));
            QTextImageFormat image;
            // No such picture has to exist, since the HTML records only its name and width.
            image.setName(QStringLiteral("picture.png"));
            image.setWidth(10);
            c.insertImage(image);
        },
    };
    for (const Fill& fill : cases) {
        QTextDocument source;
        QTextCursor c(&source);
        fill(c);
        std::unique_ptr<QTextDocument> clone(source.clone());
        EXPECT_EQ(comparefiles::copyForBuild(source)->toHtml().toStdString(), clone->toHtml().toStdString());
    }
}
