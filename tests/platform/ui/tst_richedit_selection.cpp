// A selection the program sets in a shown rich-text box: drawn without
// laying out the document past the view, and the user's from the first
// key, click or copy on, exactly as a selection the text control holds.
#include "platform/ui/richedit.h"
#include "shownbox.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

class ProgramSelection : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(showInFixedPitch(box, 400, 300)); }

    // paragraphs lines "Line n has a few words in it.", CR LF apart, set
    // as the window reloads a file: while the layout is deferred. No event
    // runs after it, so the background layout has done no more than lay
    // out what the view shows.
    void setLines(int paragraphs)
    {
        QStringList lines;
        for (int i = 0; i < paragraphs; ++i)
            lines << QStringLiteral("Line %1 has a few words in it.").arg(i);
        box.setLayoutDeferred(true);
        box.setText(lines.join(QStringLiteral("\r\n")));
        box.setLayoutDeferred(false);
    }

    // The virtual position of paragraph n's start.
    int paragraphStart(int n) const { return box.document()->findBlockByNumber(n).position() + n; }

    int lastBlockLines() const { return box.document()->lastBlock().layout()->lineCount(); }

    RichEdit box;
};

// The layout runs as far as the view shows, not to the end, however long
// the document: a selection over paragraphs used to lay out all of it.
TEST_F(ProgramSelection, SelectingParagraphsLaysOutOnlyWhatIsShown)
{
    for (const int paragraphs : {2000, 8000}) {
        setLines(paragraphs);
        ASSERT_EQ(lastBlockLines(), 0) << paragraphs;
        box.setSel(paragraphStart(2), paragraphStart(5));
        EXPECT_EQ(box.SelText(), QStringLiteral("Line 2 has a few words in it.\r\nLine 3 has a few words in it.\r\n"
                                                "Line 4 has a few words in it.\r\n"));
        EXPECT_EQ(lastBlockLines(), 0) << paragraphs;
        box.viewport()->grab();
        EXPECT_EQ(lastBlockLines(), 0) << paragraphs << " after painting";
        box.setSelStart(paragraphStart(1));
        box.setSelLength(paragraphStart(4) - paragraphStart(1) + 3);
        EXPECT_EQ(lastBlockLines(), 0) << paragraphs << " after a start and a length";
    }
}

// The box paints the selection as the text control paints its own: the
// view is the same before and after the control takes it (a copy gives it
// the selection), and the selection's colour is on it. (Without focus: the
// control's caret blinks.)
TEST_F(ProgramSelection, SelectionIsPaintedAsTheControlPaintsIt)
{
    box.clearFocus();
    setLines(200);
    const QImage before = box.viewport()->grab().toImage();
    box.setSel(paragraphStart(1) + 5, paragraphStart(3) + 4);
    const QImage shown = box.viewport()->grab().toImage();
    EXPECT_NE(shown, before);
    const QColor highlight = box.palette().color(QPalette::Inactive, QPalette::Highlight);
    int highlighted = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x)
            highlighted += QColor(shown.pixel(x, y)) == highlight;
    }
    EXPECT_GT(highlighted, 100);

    box.Copy();
    EXPECT_TRUE(box.textCursor().hasSelection());
    const QImage taken = box.viewport()->grab().toImage();
    EXPECT_EQ(taken, shown);
}

// With a menu open the text control has lost focus while the box keeps
// it: the selection takes the inactive colours as the control's would.
TEST_F(ProgramSelection, SelectionTakesTheControlsFocusColours)
{
    QPalette palette = box.palette();
    palette.setColor(QPalette::Active, QPalette::Highlight, Qt::red);
    palette.setColor(QPalette::Inactive, QPalette::Highlight, Qt::darkGreen);
    box.setPalette(palette);
    box.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&box));
    box.setFocus();
    setLines(200);
    box.setSel(paragraphStart(1) + 5, paragraphStart(3) + 4);
    QFocusEvent menuOpens(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(&box, &menuOpens);
    ASSERT_TRUE(box.hasFocus());
    const QImage shown = box.viewport()->grab().toImage();
    box.Copy();
    EXPECT_EQ(box.viewport()->grab().toImage(), shown);
}

// Text dragged over the box: the control takes the selection, to show
// where the text would drop.
TEST_F(ProgramSelection, DraggingTextOverTheBoxHandsTheSelectionOver)
{
    setLines(50);
    box.setSel(paragraphStart(1), paragraphStart(3));
    QMimeData text;
    text.setText(QStringLiteral("dropped"));
    QDragEnterEvent enter(box.viewport()->rect().center(), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box.viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    EXPECT_TRUE(box.textCursor().hasSelection());
    EXPECT_EQ(box.SelStart(), paragraphStart(1));
    EXPECT_EQ(box.SelLength(), paragraphStart(3) - paragraphStart(1));
}

// From the first key, click or copy on, the selection acts as the
// control's own: copied, extended, typed over; the position contract
// reads every step back.
TEST_F(ProgramSelection, UserActsOnTheSelectionAsItsOwn)
{
    setLines(50);
    const int from = paragraphStart(1) + 5;
    const int to = paragraphStart(2) + 4;
    const QString selected = QStringLiteral("1 has a few words in it.\r\nLine");
    QSignalSpy selChange(&box, &RichEdit::SelChange);

    box.setSel(from, to);
    EXPECT_EQ(selChange.count(), 1);
    EXPECT_EQ(box.SelText(), selected);
    // The control's cursor starts where the selection does.
    EXPECT_EQ(box.textCursor().selectionStart(), box.document()->findBlockByNumber(1).position() + 5);

    QApplication::clipboard()->clear();
    QTest::keyClick(&box, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(),
              QString(selected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_EQ(box.SelStart(), from);
    EXPECT_EQ(box.SelLength(), to - from);

    box.setSel(from, to);
    selChange.clear();
    QTest::keyClick(&box, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(box.SelStart(), from);
    EXPECT_EQ(box.SelLength(), to - from + 1);
    EXPECT_EQ(box.SelText(), selected + QStringLiteral(" "));
    EXPECT_GE(selChange.count(), 1);

    box.setSel(from, to);
    QTest::keyClicks(&box, QStringLiteral("X"));
    EXPECT_EQ(box.SelStart(), from + 1);
    EXPECT_EQ(box.SelLength(), 0);
    EXPECT_EQ(box.Text().mid(paragraphStart(1), 12), QStringLiteral("Line X 2 has"));

    // A click puts the caret where it lands, inside the selection or not.
    box.setSel(paragraphStart(0), paragraphStart(3));
    selChange.clear();
    const QRect first = box.cursorRect(QTextCursor(box.document()->findBlockByNumber(0)));
    QTest::mouseClick(box.viewport(), Qt::LeftButton, Qt::NoModifier, first.center() + QPoint(2, 0));
    EXPECT_EQ(box.SelLength(), 0);
    EXPECT_FALSE(box.textCursor().hasSelection());
    EXPECT_EQ(selChange.count(), 1);
}

// A selection set by the program brings its end into view, as the
// control does for its own.
TEST_F(ProgramSelection, TheViewScrollsToTheSelectionsEnd)
{
    setLines(400);
    const QRect view = box.viewport()->rect();
    const auto endInView = [&](int paragraph) {
        QTextCursor end(box.document()->findBlockByNumber(paragraph));
        return view.contains(box.cursorRect(end).center());
    };
    box.setSel(paragraphStart(10), paragraphStart(300));
    EXPECT_GT(box.verticalScrollBar()->value(), 0);
    EXPECT_TRUE(endInView(300));
    box.setSel(paragraphStart(5), paragraphStart(6));
    EXPECT_TRUE(endInView(6));
    box.SelectAll();
    EXPECT_TRUE(endInView(399));
}

// Taking a selection over does not move the view: the control would
// scroll to the selection's end.
TEST_F(ProgramSelection, TheViewStaysWhenTheUserTakesTheSelection)
{
    setLines(400);
    box.setSel(paragraphStart(10), paragraphStart(300));
    QScrollBar* bar = box.verticalScrollBar();
    bar->setValue(0);
    QTest::keyClick(&box, Qt::Key_Shift);
    EXPECT_TRUE(box.textCursor().hasSelection());
    EXPECT_EQ(bar->value(), 0);
}

// A box deferred while its layout still runs in the background lays out
// nothing more, whatever the event loop does meanwhile.
TEST_F(ProgramSelection, DeferringStopsTheBackgroundLayout)
{
    setLines(5000);
    box.setLayoutDeferred(true);
    QTest::qWait(500);
    EXPECT_EQ(lastBlockLines(), 0);
    box.setLayoutDeferred(false);
    box.SelectAll();
    box.Copy(); // the control takes the whole document: all of it laid out
    EXPECT_GT(lastBlockLines(), 0);
}

// Assistive technology reads the selection from the text control (through
// the box's accessible text interface), never the one the box paints: while
// it reads the application the control holds every selection the program
// sets, and one the box paints when a reader starts is handed over then.
class AccessibleSelection : public ProgramSelection
{
protected:
    void TearDown() override { QAccessible::setActive(false); }

    // The selection as a reader sees it, in document positions.
    static QPair<int, int> readerSelection(RichEdit& box)
    {
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&box);
        if (!iface || !iface->textInterface() || iface->textInterface()->selectionCount() != 1)
            return {-1, -1};
        int start = -1;
        int end = -1;
        iface->textInterface()->selection(0, &start, &end);
        return {start, end};
    }
};

TEST_F(AccessibleSelection, AReaderSeesTheSelectionTheProgramSets)
{
    setLines(400);
    const int docFrom = box.document()->findBlockByNumber(1).position() + 5;
    const int docTo = box.document()->findBlockByNumber(300).position() + 4;
    const int docEnd = box.document()->characterCount() - 1;
    QSignalSpy selChange(&box, &RichEdit::SelChange);
    struct Case
    {
        const char* name;
        bool readerBefore; // the reader runs before the program selects
        bool all;          // SelectAll rather than a range
    };
    const Case cases[] = {
        {"set, then a reader starts", false, false},
        {"a reader runs, then set", true, false},
        {"a reader runs, then select all", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QAccessible::setActive(false);
        box.setSel(0, 0);
        if (c.readerBefore)
            QAccessible::setActive(true);
        selChange.clear();
        if (c.all)
            box.SelectAll();
        else
            box.setSel(paragraphStart(1) + 5, paragraphStart(300) + 4);
        EXPECT_EQ(selChange.count(), 1);
        if (!c.readerBefore) {
            EXPECT_FALSE(box.textCursor().hasSelection()); // painted by the box meanwhile
            QAccessible::setActive(true);
        }
        const QPair<int, int> want = c.all ? qMakePair(0, docEnd) : qMakePair(docFrom, docTo);
        EXPECT_EQ(box.textCursor().selectionStart(), want.first);
        EXPECT_EQ(box.textCursor().selectionEnd(), want.second);
        EXPECT_EQ(readerSelection(box), want);
        // The box's own account is the one the program set.
        EXPECT_EQ(box.SelStart(), c.all ? 0 : paragraphStart(1) + 5);
        EXPECT_EQ(box.SelLength(), c.all ? box.textLength() + 1 : paragraphStart(300) - paragraphStart(1) - 1);
        EXPECT_EQ(selChange.count(), 1);
    }

    // A reader gone, the box paints program selections again.
    QAccessible::setActive(false);
    box.setSel(paragraphStart(2), paragraphStart(4));
    EXPECT_FALSE(box.textCursor().hasSelection());
}

// A box loading with its layout deferred hands the selection over when
// the layout comes back, not before.
TEST_F(AccessibleSelection, ADeferredBoxHandsTheSelectionOverWhenItLaysOut)
{
    setLines(50);
    QAccessible::setActive(true);
    box.setLayoutDeferred(true);
    box.setSel(paragraphStart(1), paragraphStart(3));
    EXPECT_FALSE(box.textCursor().hasSelection());
    box.setLayoutDeferred(false);
    const int docFrom = box.document()->findBlockByNumber(1).position();
    const int docTo = box.document()->findBlockByNumber(3).position();
    EXPECT_EQ(readerSelection(box), qMakePair(docFrom, docTo));
}

} // namespace
