// Text files that are not all UTF-8: each line is read on its own, UTF-8
// where its bytes are and Windows-1252 where they are not, by the editor
// and by a run that takes the text straight from the file alike, so one
// stray byte changes one line of the comparison.
#include "tst_windowfixture.h"

#include "kestrane/documents/linefile.h"
#include "matchloom/control/cmatchloomctrl.h"
#include "platform/core/textfile.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

using namespace windowtest;

namespace {

// A generated file: its bytes and the text an editor should show for them
// (each break CR LF).
struct GeneratedFile
{
    QByteArray bytes;
    QString text;
};

GeneratedFile generate(quint32 seed)
{
    QRandomGenerator random(seed);
    // Pieces of UTF-8 text, ASCII and beyond (two, three and four bytes).
    const char* const pieces[] = {
        "caf\xc3\xa9",      " ",     "na\xc3\xafve", "\xe2\x82\xac 10",     "\xe6\x97\xa5\xe6\x9c\xac",
        "\xf0\x9f\x98\x80", "plain", "\t",           "r\xc3\xa9sum\xc3\xa9"};
    // Bytes that cannot stand where they are put in UTF-8: a lone
    // continuation byte, bytes no UTF-8 holds, and a lead byte followed by
    // a blank.
    const char* const strays[] = {"\x80", "\x9f", "\xbf", "\xc0", "\xc1", "\xe9", "\xf5", "\xff", "\xe2 ", "\xf0 "};
    const char* const breaks[] = {"\n", "\r\n"};
    GeneratedFile file;
    const int lines = 1 + int(random.bounded(12));
    for (int l = 0; l < lines; ++l) {
        QByteArray line;
        for (int p = int(random.bounded(6)); p >= 0; --p)
            line += pieces[random.bounded(int(std::size(pieces)))];
        const bool stray = random.bounded(3) == 0;
        if (stray)
            line.insert(random.bounded(line.size() + 1), strays[random.bounded(int(std::size(strays)))]);
        file.text += stray ? platform::textfile::decodeWindows1252(line) : QString::fromUtf8(line);
        file.bytes += line;
        if (l + 1 < lines || random.bounded(2) == 0) {
            file.bytes += breaks[random.bounded(2)];
            file.text += QStringLiteral("\r\n");
        }
    }
    return file;
}

} // namespace

class LineDecoding : public WindowTest
{};

// Many generated files mixing UTF-8 lines and lines with stray bytes: the
// editor shows each line as it reads on its own, and the bytes a run takes
// straight from the file are those of the editor's text.
TEST_F(LineDecoding, EachLineIsReadOnItsOwn)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("generated.txt"));
    RichEdit editor;
    int mixed = 0;
    for (quint32 seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        const GeneratedFile file = generate(seed);
        mixed += !platform::textfile::isValidUtf8(file.bytes)
                 && file.text != platform::textfile::decodeWindows1252(file.bytes);
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            ASSERT_EQ(f.write(file.bytes), file.bytes.size());
        }
        ASSERT_EQ(editor.LoadFile(path), 0);
        EXPECT_EQ(editor.Text(), file.text);
        QByteArray taken = file.bytes;
        ASSERT_TRUE(comparefiles::toLineFileBytes(taken, false));
        EXPECT_EQ(taken.toStdString(), comparefiles::lineFileBytes(file.text, true).toStdString());
    }
    // The files put both readings into one file often enough.
    EXPECT_GT(mixed, 100);
}

// 2,000 lines of accented words, and the same with one stray byte on the
// last line: one change, at that line, in the window and in a run that
// takes the texts from the files, in either view.
TEST_F(LineDecoding, OneStrayByteChangesOneLine)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray lines = QByteArray("caf\xc3\xa9 na\xc3\xafve\n").repeated(2000);
    const QString originalFile = folder.filePath(QStringLiteral("original.txt"));
    const QString modifiedFile = folder.filePath(QStringLiteral("modified.txt"));
    for (const auto& [file, bytes] :
         {std::pair{originalFile, lines}, std::pair{modifiedFile, lines.chopped(1) + "\xff\n"}}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
    auto w = newWindow();
    w->CFO->sFileOriginal = originalFile;
    w->CFO->sFileModified = modifiedFile;
    for (const qint32 viewFormat : {1, 2}) {
        for (const bool unseen : {false, true}) {
            SCOPED_TRACE(QStringLiteral("view %1, %2").arg(viewFormat).arg(unseen ? "unseen" : "seen").toStdString());
            w->setViewsUnseen(unseen);
            ASSERT_EQ(w->RefreshDisplayCommandLine(viewFormat), 0);
            ASSERT_EQ(w->MLQMacroDiff->FileCompareResultsCount(), 1);
            int type = 0, mS = 0, mE = 0, sS = 0, sE = 0;
            ASSERT_TRUE(w->MLQMacroDiff->FileCompareResultsGet(0, type, mS, mE, sS, sE));
            EXPECT_EQ(type, int('c'));
            EXPECT_EQ(mS, 2000);
            EXPECT_EQ(mE, 2000);
            EXPECT_EQ(sS, 2000);
            EXPECT_EQ(sE, 2000);
            if (!unseen) {
                EXPECT_EQ(paragraphs(w->rtbModified).first(), QStringLiteral("café naïve"));
                // The line with the stray byte reads as Windows-1252.
                EXPECT_EQ(paragraphs(w->rtbModified).at(1999),
                          QStringLiteral("caf\u00c3\u00a9 na\u00c3\u00afve\u00ff"));
            }
        }
    }
    w->setViewsUnseen(false);
}
