// The editor commands: comparing the selected text in a new window, when
// that command is offered, moving the current line with the spin control,
// and the caret position for the status bar.
#include "tst_navigationfixture.h"

#include "kestrane/comparefiles/spinscrollbox.h"
#include "kestrane/mainwindow/documentwindowregistry.h"
#include "kestrane/mainwindow/frmmainmdi.h"

#include <QAction>
#include <QMenu>

using namespace windowtest;

class EditorCommandsTest : public NavigationTest
{};

TEST_F(EditorCommandsTest, CompareSelectedTextIsOfferedOnlyWithTwoSelections)
{
    auto w = openWindow();
    w->rtbOriginal->setText(QStringLiteral("one two\n"));
    w->rtbModified->setText(QStringLiteral("one three\n"));
    struct Row
    {
        int originalLength, modifiedLength;
        bool enabled;
    } rows[] = {{0, 0, false}, {3, 0, false}, {0, 3, false}, {3, 3, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.originalLength * 10 + row.modifiedLength);
        w->rtbOriginal->setSelStart(0);
        w->rtbOriginal->setSelLength(row.originalLength);
        w->rtbModified->setSelStart(0);
        w->rtbModified->setSelLength(row.modifiedLength);
        // The right-click menu refreshes both items before it opens.
        Q_EMIT w->rtbModified->customContextMenuRequested(QPoint(5, 5));
        EXPECT_TRUE(commands(*w).mnuPopup->isVisible());
        EXPECT_EQ(commands(*w).mnuPopupCompareSelectedText->isEnabled(), row.enabled);
        EXPECT_EQ(commands(*w).mnuCompareSelectedText->isEnabled(), row.enabled);
        EXPECT_EQ(w->lActiveEditor, 5);
        commands(*w).mnuPopup->hide();
    }
}

// The new window compares the two selections with the same option record
// as this one, so an option changed in either holds for both.
TEST_F(EditorCommandsTest, CompareSelectedTextOpensASharedWindow)
{
    RegisterCompareFilesWindow();
    auto w = openWindow();
    compareTexts(*w, QStringLiteral("keep\nred fox\ntail\n"), QStringLiteral("keep\nred dog\ntail\n"));
    w->crtbOriginal.SelectParagraphs(2, 3, false);
    w->crtbModified.SelectParagraphs(2, 3, false);
    frmCompareFiles* other = commands(*w).CompareSelectedText();
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, w.get());
    EXPECT_EQ(other->rtbOriginal->Text(), QStringLiteral("red fox\r\ntail"));
    EXPECT_EQ(other->rtbModified->Text(), QStringLiteral("red dog\r\ntail"));
    EXPECT_EQ(other->CFO.get(), w->CFO.get());
    EXPECT_EQ(other->paragraphResultsCount(), 1);
    EXPECT_EQ(other->NumSubParagraphChanges, 1);
    other->CFO->bIgnoreCase = true;
    EXPECT_TRUE(w->CFO->bIgnoreCase.Data());
    DocumentWindowRegistry::unload(other);
    DocumentWindowRegistry::setFactory(kTypeCompareFiles, {});
}

// The view's progress counts down from the last difference to the first,
// and the figure of the first (100.0) is what the status bar keeps.
TEST_F(EditorCommandsTest, CompareSelectedTextEndsItsProgressAtTheWhole)
{
    RegisterCompareFilesWindow();
    auto w = openWindow();
    compareTexts(*w, QStringLiteral("red fox\nsame\nblue sky\n"), QStringLiteral("red dog\nsame\nblue sea\n"));
    w->crtbOriginal.SelectParagraphs(1, 3, false);
    w->crtbModified.SelectParagraphs(1, 3, false);
    frmCompareFiles* other = commands(*w).CompareSelectedText();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other->paragraphResultsCount(), 2);
    EXPECT_EQ(other->panelText(3), QStringLiteral("Document: 100.0% Done."));
    DocumentWindowRegistry::unload(other);
    DocumentWindowRegistry::setFactory(kTypeCompareFiles, {});
}

// The spin control moves the current line of both documents and of the
// view on show, one line per click or per movement while dragging.
TEST_F(EditorCommandsTest, SpinControlMovesTheCurrentLine)
{
    auto w = openWindow();
    const QString text = QStringLiteral("l1\nl2\nl3\nl4\nl5\nl6\n");
    compareTexts(*w, text, text);
    w->rtbOriginalDiffFinal->setText(text);
    for (RichEdit* box : {w->rtbOriginal, w->rtbModified, w->rtbAIODiff, w->rtbOriginalDiffFinal})
        box->setSelStart(4 * 4); // line 5
    SpinScrollBox* spin = commands(*w).SpinScroll;
    EXPECT_EQ(spin->lSpinUpLimit, 168);
    EXPECT_EQ(spin->lSpinDownLimit, 252);
    const int upper = spin->height() / 8;
    const int lower = spin->height() - spin->height() / 8;
    const int middle = spin->height() / 2;

    auto line = [](RichEdit* box) { return box->lineFromChar(box->SelStart()) + 1; };
    struct Step
    {
        const char* what;
        std::function<void()> act;
        int line;
    } steps[] = {
        {"click in the upper zone", [&] { QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(5, upper)); }, 4},
        {"click in the lower zone", [&] { QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(5, lower)); }, 5},
        {"click in the middle zone", [&] { QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(5, middle)); }, 5},
        {"drag up by three movements",
         [&] {
             QTest::mousePress(spin, Qt::LeftButton, {}, QPoint(5, middle));
             EXPECT_TRUE(spin->customPointerShown());
             for (int dy : {2, 4, 30})
                 QTest::mouseMove(spin, QPoint(5, middle - dy));
             QTest::mouseRelease(spin, Qt::LeftButton, {}, QPoint(5, middle - 30));
         },
         2},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(line(w->rtbOriginal), step.line);
        EXPECT_EQ(line(w->rtbModified), step.line);
        EXPECT_EQ(line(w->rtbAIODiff), step.line);
    }
    // The All In One view is on show: the Side By Side views stay.
    EXPECT_EQ(line(w->rtbOriginalDiffFinal), 5);
    EXPECT_FALSE(spin->bSpinMouseDown);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST_F(EditorCommandsTest, CaretPositionOfTheActiveEditor)
{
    auto w = openWindow();
    w->rtbOriginal->setText(QStringLiteral("first\nsecond line\n"));
    w->rtbModified->setText(QStringLiteral("x\n"));
    struct Row
    {
        RichEdit* editor;
        int position;
        const char* text;
    } rows[] = {
        {w->rtbOriginal, 0, "Row: 1  Column: 1"},
        {w->rtbOriginal, 7 + 3, "Row: 2  Column: 4"},
        {w->rtbModified, 1, "Row: 1  Column: 2"},
    };
    for (const Row& row : rows) {
        row.editor->setFocus();
        row.editor->setSelStart(row.position);
        commands(*w).RefreshStatusBarItems();
        EXPECT_EQ(w->panelText(1), QString::fromLatin1(row.text));
    }
}
