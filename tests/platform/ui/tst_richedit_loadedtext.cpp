// The text an editor gives back right after a load or a whole new text is
// kept from the load rather than read back from the document: it must be
// exactly what the document holds, whatever breaks the text had, and an
// edit afterwards must show.
#include "platform/ui/richedit.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The text as read back from the document: a second editor takes the
// document's contents (no text of its own to keep) and builds it.
QString readBack(const RichEdit& box)
{
    RichEdit other;
    other.setContentsFrom(*box.document());
    return other.Text();
}

const QString kTexts[] = {
    QString(),
    QStringLiteral("no break at all"),
    QStringLiteral("windows\r\nbreaks\r\n"),
    QStringLiteral("unix\nbreaks\n\nand an empty one"),
    QStringLiteral("old mac\rbreaks\r"),
    QStringLiteral("doubled\r\r\nbreak and\r\r a pair"),
    QStringLiteral("\nleading and mixed\r\n\r\n\n\r"),
    QStringLiteral("a vertical\u000Btab and a line\u2028separator"),
    QStringLiteral("a paragraph\u2029separator"),
    QStringLiteral("frame marks\uFDD0inside\uFDD1here"),
    QStringLiteral("tab\tnul\u0000ctrl-z\u001A \u043c\u0438\u0440 \U0001F600"),
};

} // namespace

TEST(LoadedText, TextAfterSetTextIsTheDocumentsText)
{
    int n = 0;
    for (const QString& text : kTexts) {
        SCOPED_TRACE(n++);
        RichEdit box;
        box.setText(text);
        EXPECT_EQ(box.Text(), readBack(box));
        EXPECT_EQ(box.textLength(), box.Text().size());
        // An edit after the load shows in the text.
        box.setSelStart(box.textLength() / 2);
        box.setSelText(QStringLiteral("X\r\nY"));
        EXPECT_EQ(box.Text(), readBack(box));
        box.setText(text);
        EXPECT_EQ(box.Text(), readBack(box));
    }
}

TEST(LoadedText, TextAfterLoadFileIsTheDocumentsText)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("text.txt"));
    int n = 0;
    for (const QString& text : kTexts) {
        SCOPED_TRACE(n++);
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text.toUtf8());
        f.close();
        RichEdit box;
        ASSERT_EQ(box.LoadFile(path, RichEdit::rtfText), 0);
        EXPECT_EQ(box.Text(), readBack(box));
    }
}
