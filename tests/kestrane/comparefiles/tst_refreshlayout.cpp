// F5 in a shown window over files of a few thousand paragraphs: the
// current difference is selected and in view in every editor on show, and
// no editor has laid its document out further than it shows (the rest is
// laid out in the background once the result is on show).
#include "tst_windowfixture.h"

#include <QApplication>
#include <QMap>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

using namespace windowtest;

namespace {

void writeLines(const QString& path, int count, const QMap<int, QString>& changed)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (int i = 1; i <= count; ++i)
        f.write((changed.value(i, QStringLiteral("Line %1 stays as it is.").arg(i)) + QStringLiteral("\r\n")).toUtf8());
}

int lastBlockLines(RichEdit* editor)
{
    return editor->document()->lastBlock().layout()->lineCount();
}

// Where the start of an editor's selection lies, as a share of its height.
double selectionStartShare(RichEdit* editor)
{
    QTextCursor start = editor->textCursor();
    start.setPosition(start.selectionStart());
    return double(editor->cursorRect(start).top()) / double(editor->viewport()->height());
}

} // namespace

class RefreshLayout : public WindowTest
{};

TEST_F(RefreshLayout, F5ShowsTheDifferenceWithoutLayingOutWholeDocuments)
{
    const QString a = homePath(QStringLiteral("refresh-a.txt"));
    const QString b = homePath(QStringLiteral("refresh-b.txt"));
    writeLines(a, 4000, {});
    writeLines(b, 4000,
               {{20, QStringLiteral("Line 20 was changed.")},
                {21, QStringLiteral("Line 21 was changed.")},
                {3000, QStringLiteral("Line 3000 was changed.")}});
    auto w = newWindow();
    w->resize(1000, 700);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
    w->CFO->bReloadOnRefresh = true;
    w->cbSelectOriginal->setEditText(a);
    w->cbSelectModified->setEditText(b);

    for (const bool sideBySide : {false, true}) {
        if (sideBySide != !w->allInOneShown())
            w->cmdChangeViewFormat->click();
        ASSERT_EQ(!w->allInOneShown(), sideBySide);
        w->RefreshDisplay(true, true);
        ASSERT_EQ(w->lCurrentDifference, 1);
        std::vector<RichEdit*> editors{w->rtbOriginal, w->rtbModified};
        if (sideBySide)
            editors.insert(editors.end(), {w->rtbOriginalDiffFinal, w->rtbModifiedDiffFinal});
        else
            editors.push_back(w->rtbAIODiff);
        for (RichEdit* e : editors) {
            const std::string name = e->objectName().toStdString() + (sideBySide ? " side by side" : " all in one");
            // The sources hold the changed paragraphs selected; a view
            // its first character.
            if (e == w->rtbOriginal || e == w->rtbModified) {
                EXPECT_TRUE(e->SelText().startsWith(QStringLiteral("Line 20 "))) << name;
            }
            const double share = selectionStartShare(e);
            EXPECT_GE(share, 0.0) << name;
            EXPECT_LE(share, 0.5) << name;
            EXPECT_EQ(lastBlockLines(e), 0) << name;
            e->viewport()->grab();
            EXPECT_EQ(lastBlockLines(e), 0) << name << " once painted";
        }
    }
}
