// Find and replace: the search (options, wrap, whole words), replacing only
// a selection that is a match, the text copy the search runs over, F3.
#include "kestrane/comparefiles/findreplace.h"
#include "kestrane/comparefiles/frmcomparefilesfindreplace.h"
#include "platform/core/ui.h"
#include "platform/ui/richedit.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Drives the find and replace dialog against a real editor and reads the outcome from the editor's
// selection and from message boxes, which a handler turns into a list of strings. A test usually
// calls open, which sets text, caret, options and search strings in that order, then clicks a
// button or calls NoShow and checks SelStart, SelLength and messages. The dialog, its search
// state, its owner and the message handler outlive a single test, so SetUp puts them into a known
// state and TearDown unloads the dialog and removes the handler.
class FindReplaceFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The search state survives unloading the dialog, so both calls are needed; otherwise a
        // test would start with the find text and options of the one before it.
        frmCompareFilesFindReplace::unload();
        frmCompareFilesFindReplace::resetState();
        owner = std::make_unique<RichEdit>();
        frmCompareFilesFindReplace::setOwnerTxtBox(owner.get());
        // The default Reply answers a box at once, so nothing waits for a person, and the text is
        // kept for the checks.
        platform::ui::setHandler([this](const platform::ui::Request& r) {
            messages << r.text;
            return platform::ui::Reply{};
        });
    }
    void TearDown() override
    {
        frmCompareFilesFindReplace::unload();
        // The handler captures this, so it must not stay installed after the fixture is destroyed.
        platform::ui::setHandler({});
    }
    // Opens the dialog on the owner's text as a person would: caret, then
    // activation, then the options and the find text.
    frmCompareFilesFindReplace* open(const QString& text, int caret, const QString& find, bool matchCase,
                                     bool wholeWord, const QString& replace = QString())
    {
        owner->setText(text);
        owner->setSelStart(caret);
        auto* d = frmCompareFilesFindReplace::instance();
        // Takes the copy of the text that the search runs over, so it has to follow setText and
        // setSelStart.
        frmCompareFilesFindReplace::LoadSearchState();
        // click() toggles the box and emits clicked, which setChecked would not, so it may run
        // only when the state differs. In the table tests the dialog still carries the options of
        // the previous row.
        if (d->Check2->isChecked() != matchCase)
            d->Check2->click();
        if (d->Check1->isChecked() != wholeWord)
            d->Check1->click();
        d->Text1->setText(find);
        d->Text2->setText(replace);
        return d;
    }
    // Held by pointer so that a test can destroy the editor early and check the dialog without an
    // owner.
    std::unique_ptr<RichEdit> owner;
    QStringList messages;
};

// One row of the Find Next table. Positions count from 0 and each click goes on from the selection
// the last one left: {4, 8, 0, 4} on "Cat cat CAT" with the caret at 0 passes over the match at
// the caret, takes the two after it, wraps to 0 and starts round again.
struct FindCase
{
    const char* name;
    const char* text;
    int caret;
    const char* find;
    bool matchCase;
    bool wholeWord;
    std::vector<int> starts; // selection start after each Find Next; -1: "Nothing found"
};

TEST_F(FindReplaceFixture, FindNextWalksTheMatchesAndWrapsOnce)
{
    const FindCase cases[] = {
        {"match at the caret is found last", "Cat cat CAT", 0, "cat", false, false, {4, 8, 0, 4}},
        {"match case", "Cat cat CAT", 0, "cat", true, false, {4, 4}},
        {"whole words: underscore joins", "concat cat_x cat", 0, "cat", false, true, {13, 13}},
        {"whole word after a letter at the end", "ab", 0, "b", false, true, {-1}},
        {"accented letters are word characters", "caf\u00e9 caf", 0, "caf", false, true, {5}},
        {"wrap from the end", "dog cat", 7, "dog", false, false, {0}},
        {"not there", "dog cat", 0, "cow", false, false, {-1, -1}},
        {"second paragraph counts the break as two", "ab\ncd", 0, "cd", false, false, {4}},
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        // Decoding as UTF-8 makes the accented letter one character, so the second word of that
        // row starts at 5; counted in bytes it would be 6.
        auto* d = open(QString::fromUtf8(c.text), c.caret, QString::fromUtf8(c.find), c.matchCase, c.wholeWord);
        int nothing = 0;
        for (int expected : c.starts) {
            const int before = owner->SelStart();
            d->Command1->click();
            if (expected < 0) {
                ++nothing;
                // A search that finds nothing must leave the selection where it was.
                EXPECT_EQ(owner->SelStart(), before);
            } else {
                EXPECT_EQ(owner->SelStart(), expected);
                EXPECT_EQ(owner->SelLength(), int(QString::fromUtf8(c.find).size()));
            }
        }
        // The number of boxes must equal the number of failed clicks, so a search that succeeds by
        // wrapping has to stay silent.
        EXPECT_EQ(messages.size(), nothing);
        if (nothing) {
            EXPECT_EQ(messages.first(), QStringLiteral("Nothing found"));
        }
    }
}

// FindFrom takes and returns positions that count from 1, which leaves 0 free to mean no match,
// while the editor's SelStart counts from 0.
TEST(FindFrom, EdgesOfTheText)
{
    using findreplace::FindFrom;
    EXPECT_EQ(FindFrom(QStringLiteral("abc"), QStringLiteral("c"), 4, false), 3); // beyond the end: from 1
    EXPECT_EQ(FindFrom(QStringLiteral("a a"), QStringLiteral("a"), 2, true), 3);
    EXPECT_EQ(FindFrom(QStringLiteral("xa"), QStringLiteral("a"), 1, true), 0);
    EXPECT_EQ(FindFrom(QString(), QStringLiteral("a"), 1, false), 0);
    EXPECT_TRUE(findreplace::isWordCharacter(QLatin1Char('_')));
    EXPECT_FALSE(findreplace::isWordCharacter(QLatin1Char('-')));
    // A no-break space ends a word just as a plain blank does.
    EXPECT_FALSE(findreplace::isWordCharacter(QChar(0x00A0)));
}

// One row of the Find And Replace table. A click replaces the selection if it is a match and then
// looks for the next one, so a row checks both the text and the new selection. The negative values
// of nextSelection keep apart a search that ends quietly after a replacement and one that reports
// its failure.
struct ReplaceCase
{
    const char* name;
    const char* text;
    int selStart;
    int selLength;
    bool wholeWord;
    const char* after; // the text after one Find And Replace
    int nextSelection; // selection start afterwards; -1: none, quietly; -2: "Nothing found"
};

TEST_F(FindReplaceFixture, ReplaceChangesOnlyASelectionThatIsAMatch)
{
    // In the case folded row the second "cat" starts at 8 before the click and at 6 after it,
    // because "x" is two characters shorter than "CAT". The expected 6 shows that the search after
    // a replacement must use the changed text.
    const ReplaceCase cases[] = {
        {"selected match replaced, next one selected", "cat dog cat", 8, 3, false, "cat dog x", 0},
        {"case folded match", "CAT dog cat", 0, 3, false, "x dog cat", 6},
        {"selection not a match stays", "cat dog cat", 4, 3, false, "cat dog cat", 8},
        {"nothing selected inserts nothing", "cat dog", 4, 0, false, "cat dog", 0},
        {"nothing replaced and nothing found", "dog cow", 4, 3, false, "dog cow", -2},
        {"part of a word is no whole-word match", "concat cat", 3, 3, true, "concat cat", 7},
        {"last match replaced: no \"Nothing found\"", "dog cat", 4, 3, false, "dog x", -1},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        auto* d =
            open(QString::fromUtf8(c.text), c.selStart, QStringLiteral("cat"), false, c.wholeWord, QStringLiteral("x"));
        // open sets just a caret, so the selection is extended here, before the click that judges
        // it.
        owner->setSelLength(c.selLength);
        d->Command2->click();
        EXPECT_EQ(owner->Text(), QString::fromUtf8(c.after));
        if (c.nextSelection == -2) {
            EXPECT_EQ(messages, QStringList{QStringLiteral("Nothing found")});
        } else if (c.nextSelection < 0) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
            // With the last match gone the caret stands at the end: "dog x" gives position 5 and
            // no selection.
            EXPECT_EQ(owner->SelStart(), int(owner->Text().size()));
            EXPECT_EQ(owner->SelLength(), 0);
        } else {
            EXPECT_TRUE(messages.isEmpty());
            EXPECT_EQ(owner->SelStart(), c.nextSelection);
            EXPECT_EQ(owner->SelLength(), 3);
        }
    }
}

TEST_F(FindReplaceFixture, TheSearchRunsOverTheCopyTakenAtActivation)
{
    auto* d = open(QStringLiteral("one two"), 0, QStringLiteral("two"), false, false);
    owner->setText(QStringLiteral("two one two"));
    d->Command1->click();
    EXPECT_EQ(owner->SelStart(), 4); // where "two" was in the copy
    // Match Case takes a fresh copy.
    d->Check2->click();
    d->Check2->click();
    owner->setSelStart(0);
    frmCompareFilesFindReplace::LoadSearchState();
    d->Command1->click();
    // The fresh text has matches at 0 and 8; the caret stands on the first, so the next one is
    // taken.
    EXPECT_EQ(owner->SelStart(), 8);
    // With Match Case off the find box shows the text in lower case.
    d->Text1->setText(QStringLiteral("TWO"));
    frmCompareFilesFindReplace::LoadSearchState();
    EXPECT_EQ(d->Text1->text(), QStringLiteral("two"));
}

TEST_F(FindReplaceFixture, F3RepeatsWithoutTheDialogAndSurvivesUnloading)
{
    open(QStringLiteral("a cat and a cat"), 0, QStringLiteral("cat"), false, false);
    // From here on the search can rely only on the state kept outside the dialog.
    frmCompareFilesFindReplace::unload();
    ASSERT_EQ(frmCompareFilesFindReplace::loaded(), nullptr);
    frmCompareFilesFindReplace::NoShow();
    EXPECT_EQ(owner->SelStart(), 2);
    frmCompareFilesFindReplace::NoShow();
    EXPECT_EQ(owner->SelStart(), 12);
    EXPECT_EQ(frmCompareFilesFindReplace::loaded(), nullptr);

    // Another editor takes the focus: the same search runs there.
    RichEdit other;
    other.setText(QStringLiteral("cat"));
    frmCompareFilesFindReplace::setOwnerTxtBox(&other);
    frmCompareFilesFindReplace::NoShow();
    EXPECT_EQ(other.SelStart(), 0);
    // A start of 0 could also be a caret that never moved; the length shows that the match was
    // selected.
    EXPECT_EQ(other.SelLength(), 3);
}

TEST_F(FindReplaceFixture, F3WithNothingToSearchForShowsTheDialogAndNoOwnerDoesNothing)
{
    owner->setText(QStringLiteral("text"));
    // The reset in SetUp left no find text, so NoShow has nothing to repeat and opens the dialog
    // instead.
    frmCompareFilesFindReplace::NoShow();
    ASSERT_NE(frmCompareFilesFindReplace::loaded(), nullptr);
    EXPECT_TRUE(frmCompareFilesFindReplace::loaded()->isVisible());
    EXPECT_EQ(frmCompareFilesFindReplace::loaded()->windowTitle(), QStringLiteral("  Find and/or Replace"));
    // Esc unloads it; the search it held stays.
    frmCompareFilesFindReplace::loaded()->Text1->setText(QStringLiteral("ext"));
    QTest::keyClick(frmCompareFilesFindReplace::loaded(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    EXPECT_EQ(frmCompareFilesFindReplace::loaded(), nullptr);
    EXPECT_EQ(frmCompareFilesFindReplace::state().sFindText, QStringLiteral("ext"));

    owner.reset(); // the owner's window closed
    // The stored owner must turn null when the editor is destroyed, or the calls below would work
    // on a dead object.
    EXPECT_EQ(frmCompareFilesFindReplace::OwnerTxtBox(), nullptr);
    frmCompareFilesFindReplace::NoShow();
    // The click handlers are static and are called directly, since no dialog is loaded whose
    // buttons could be pressed.
    frmCompareFilesFindReplace::Command1_Click();
    frmCompareFilesFindReplace::Command2_Click();
    EXPECT_EQ(frmCompareFilesFindReplace::loaded(), nullptr);
    EXPECT_TRUE(messages.isEmpty());
}

} // namespace
