// The compare options panel driven by clicks: what each control writes
// into the option record, which reload and reindex flags it sets and when
// the status bar says the view is stale.
#include "loadingfixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace loadingtest;

// Holds a CompareOptionsPanel attached to the host of the base fixture's window w. A test acts on
// the panel, mostly by mouse clicks, and then reads w->CFO, the four reload and reindex flags and
// w->status, so what an earlier step left in the flags and the status must be cleared first.
class OptionsPanel : public LoadingTest
{
protected:
    void SetUp() override
    {
        LoadingTest::SetUp();
        panel = std::make_unique<CompareOptionsPanel>();
        // The host comes first: the refresh fills the controls from the record, which the panel
        // can reach only through what it was attached to.
        panel->attach(&w->host);
        panel->RefreshCompareOptionsGUI();
        panel->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(panel.get()));
        clearState();
    }
    void TearDown() override
    {
        // The panel goes first, so that it never outlives the host it is attached to.
        panel.reset();
        LoadingTest::TearDown();
    }
    void clearState()
    {
        w->bReloadOriginal = w->bReloadModified = w->bReindexOriginal = w->bReindexModified = false;
        w->status = QStringLiteral("Ready");
    }
    // A user's click: on the tab that holds the control.
    void click(QAbstractButton* b)
    {
        QTabWidget* tabs = panel->ssTabCompareOptions;
        // A control on a hidden page cannot take a click, so its page is brought up first.
        // Whatever is not on page 1 is taken to be on page 0.
        tabs->setCurrentIndex(tabs->widget(1)->isAncestorOf(b) ? 1 : 0);
        // Cleared after the page switch and before the click, so what a test sees afterwards comes
        // from the click alone.
        clearState();
        // Near the left edge: a check box reacts only over its box and text.
        QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
    }
    std::unique_ptr<CompareOptionsPanel> panel;
};

TEST_F(OptionsPanel, EachOptionWritesItsMemberAndItsFlags)
{
    struct Case
    {
        const char* control;
        const char* member;
        bool reload, reindex, stale;
    } const cases[] = {
        {"cbIgnoreCase", "bIgnoreCase", false, true, true},
        {"cbIgnoreWhiteSpace", "bIgnoreWhiteSpace", false, true, true},
        {"cbIgnoreEmptyLines", "bIgnoreEmptyLines", false, true, true},
        {"cbBeepWhenDone", "bBeepWhenDone", false, false, false},
        {"cbRemoveFormatting", "bRemoveFormatting", true, false, false},
        {"cbRemoveEmptyLines", "bRemoveBlankLines", true, false, true},
        {"cbSelectTextInDiffViewer", "bSelectTextInDiffViewer", false, false, false},
        {"cbShowSubParagraphChangesSimilarly", "bShowSubParagraphChangesSimilarly", false, false, false},
        {"cbViewChangeBoldOriginal", "bViewChangeBoldOriginal", false, false, false},
        {"cbViewDeletionItalic", "bViewDeletionItalic", false, false, false},
        {"cbViewAdditionStrikeout", "bViewAdditionStrikeout", false, false, false},
    };
    for (const Case& c : cases) {
        auto* box = panel->findChild<QCheckBox*>(QLatin1String(c.control));
        ASSERT_TRUE(box) << c.control;
        const bool before = w->CFO->member(QLatin1String(c.member)).toBool();
        click(box);
        EXPECT_EQ(w->CFO->member(QLatin1String(c.member)).toBool(), !before) << c.control;
        // The && and || lines work as a pair: both flags must be set or neither. If only
        // bReloadOriginal were set, && would give false and || true, so one of the two lines would
        // fail whichever value c.reload has.
        EXPECT_EQ(w->bReloadOriginal && w->bReloadModified, c.reload) << c.control;
        EXPECT_EQ(w->bReloadOriginal || w->bReloadModified, c.reload) << c.control;
        EXPECT_EQ(w->bReindexOriginal && w->bReindexModified, c.reindex) << c.control;
        EXPECT_EQ(w->bReindexOriginal || w->bReindexModified, c.reindex) << c.control;
        EXPECT_EQ(w->status, c.stale ? QStringLiteral("Diff View not fresh") : QStringLiteral("Ready")) << c.control;
    }
}

TEST_F(OptionsPanel, StyleBoxesShapeTheirSampleLabel)
{
    auto* label = panel->findChild<QLabel*>(QStringLiteral("lblAdditionText"));
    ASSERT_TRUE(label);
    const bool underlined = label->font().underline();
    click(panel->addition.underline);
    EXPECT_NE(label->font().underline(), underlined);
    EXPECT_EQ(w->CFO->bViewAdditionUnderline.Data(), label->font().underline());
    click(panel->deletion.strikeout);
    EXPECT_EQ(panel->deletion.sample->font().strikeOut(), w->CFO->bViewDeletionStrikeout.Data());
}

// Refreshing runs one way, from the record to the controls. Setting a check box from code also
// emits its toggled signal in Qt, so the last checks make sure that the fill marks no document,
// leaves the status alone and does not write a different reload choice back.
TEST_F(OptionsPanel, RefreshShowsTheRecordWithoutSideEffects)
{
    w->CFO->bIgnoreCase = true;
    w->CFO->bRemoveFormatting = true;
    w->CFO->bRemoveBlankLines = true;
    w->CFO->bReloadOnRefresh = false;
    w->CFO->bViewChangeItalicModified = true;
    // Colours in the record keep red in the low byte, so 0x0000FF is red and not blue.
    w->CFO->lViewDeletionForeColor = 0x0000FF; // red
    panel->RefreshCompareOptionsGUI();
    EXPECT_TRUE(panel->cbIgnoreCase->isChecked());
    EXPECT_TRUE(panel->cbRemoveFormatting->isChecked());
    EXPECT_TRUE(panel->cbRemoveEmptyLines->isChecked());
    EXPECT_TRUE(panel->rbNoReloadOnRefresh->isChecked());
    EXPECT_TRUE(panel->changeModified.italic->isChecked());
    EXPECT_TRUE(panel->changeModified.sample->font().italic());
    EXPECT_EQ(CompareOptionsPanel::labelForeColor(panel->deletion.sample), 0x0000FFu);
    EXPECT_FALSE(w->bReloadOriginal || w->bReloadModified || w->bReindexOriginal || w->bReindexModified);
    EXPECT_EQ(w->status, QStringLiteral("Ready"));
    EXPECT_FALSE(w->CFO->bReloadOnRefresh);
}

TEST_F(OptionsPanel, ViewTabShowsChangesMadeWhileItWasHidden)
{
    // Page 0 must be showing before the record changes, or the click on tab 1 below would be no
    // page change. No refresh is called here: the switch itself has to update the boxes.
    panel->ssTabCompareOptions->setCurrentIndex(0);
    w->CFO->bViewAdditionBold = !w->CFO->bViewAdditionBold;
    QTest::mouseClick(panel->ssTabCompareOptions->tabBar(), Qt::LeftButton, {},
                      panel->ssTabCompareOptions->tabBar()->tabRect(1).center());
    EXPECT_EQ(panel->addition.bold->isChecked(), w->CFO->bViewAdditionBold.Data());
}

TEST_F(OptionsPanel, RefreshChoiceFollowsTheOptionButtons)
{
    // Choosing No first makes the next click a real change, since clicking a radio button that is
    // already on does nothing.
    click(panel->rbNoReloadOnRefresh);
    EXPECT_FALSE(w->CFO->bReloadOnRefresh);
    click(panel->rbReloadOnRefresh);
    EXPECT_TRUE(w->CFO->bReloadOnRefresh);
    EXPECT_FALSE(w->bReloadOriginal || w->bReindexOriginal);
}

TEST_F(OptionsPanel, ColourButtonsTakeTheChosenColourOrNothing)
{
    std::optional<quint32> pick = 0x00FF00u;
    std::optional<quint32> openedAt;
    // Replaces the colour dialog. pick and openedAt are captured by reference, so later
    // assignments to pick decide what the next click gets, and an empty optional means that the
    // user cancelled.
    panel->pickColour = [&](quint32 current) {
        openedAt = current;
        return pick;
    };
    // The dialog opens at the style's colour, not at white.
    w->CFO->lViewAdditionForeColor = 0x123456;
    pick = 0x123456u; // OK at once
    click(panel->addition.fontColor);
    EXPECT_EQ(openedAt, 0x123456u);
    EXPECT_EQ(w->CFO->lViewAdditionForeColor.Data(), 0x123456);
    pick = 0x00FF00u;
    const quint32 before = quint32(w->CFO->lViewChangeBackColorOriginal.Data());
    click(panel->changeOriginal.backgroundColor);
    EXPECT_EQ(openedAt, before);
    EXPECT_EQ(w->CFO->lViewChangeBackColorOriginal.Data(), 0x00FF00);
    EXPECT_EQ(CompareOptionsPanel::labelBackColor(panel->changeOriginal.sample), 0x00FF00u);
    EXPECT_EQ(w->status, QStringLiteral("Ready"));

    pick.reset(); // cancelled
    const qint32 fore = w->CFO->lViewAdditionForeColor.Data();
    click(panel->addition.fontColor);
    EXPECT_EQ(w->CFO->lViewAdditionForeColor.Data(), fore);
}

TEST_F(OptionsPanel, PerTypeDialogsMarkBothDocumentsWhateverTheyReturn)
{
    QList<CompareOptionsPanel::FileOptionsDialog> shown;
    // The hook returns nothing, so the panel cannot know whether the user changed something and
    // has to mark both documents each time.
    panel->showFileOptionsDialog = [&](CompareOptionsPanel::FileOptionsDialog d) { shown << d; };
    for (QPushButton* b : {panel->cmdFileOptionsDoc, panel->cmdFileOptionsPDF, panel->cmdFileOptionsXLS}) {
        click(b);
        EXPECT_TRUE(w->bReloadOriginal && w->bReloadModified && w->bReindexOriginal && w->bReindexModified);
    }
    EXPECT_EQ(shown.size(), 3);

    bool done = false;
    // done is read at the moment of the click, so the same hook serves as Cancel first and as Done
    // later.
    panel->showAdvancedDialog = [&] { return done; };
    click(panel->cmdCompareOptionsAdvanced);
    EXPECT_FALSE(w->bReloadOriginal) << "cancelled";
    done = true;
    click(panel->cmdCompareOptionsAdvanced);
    EXPECT_TRUE(w->bReloadOriginal && w->bReloadModified);
}

TEST_F(OptionsPanel, FileBoxesEnableTheButtonsOfExistingFiles)
{
    QList<CompareOptionsPanel::FileOptionsDialog> shown;
    panel->showFileOptionsDialog = [&](CompareOptionsPanel::FileOptionsDialog d) { shown << d; };
    const QString text = writeDoc(QStringLiteral("plain.txt"), "x");
    const QString book = writeDoc(QStringLiteral("book.xls"), "x");

    // The modified side is a workbook and the original plain text, so the options button can be
    // enabled only because of the modified side, yet its click has no dialog to open.
    w->cbSelectModified->setCurrentText(book);
    w->cbSelectOriginal->setCurrentText(text);
    EXPECT_TRUE(w->cmdReLoadOriginal->isEnabled() && w->cmdLaunchOriginal->isEnabled());
    EXPECT_TRUE(w->cmdOptionsForFileType->isEnabled()) << "the modified workbook has options";
    QTest::mouseClick(w->cmdOptionsForFileType, Qt::LeftButton);
    EXPECT_TRUE(shown.isEmpty()) << "the button opens the dialog of the original's type only";

    // This path is only named, never written. The options button goes off although the modified
    // workbook is still selected.
    w->cbSelectOriginal->setCurrentText(docPath(QStringLiteral("gone.pdf")));
    EXPECT_FALSE(w->cmdReLoadOriginal->isEnabled() || w->cmdLaunchOriginal->isEnabled());
    EXPECT_FALSE(w->cmdOptionsForFileType->isEnabled());

    w->cbSelectOriginal->setCurrentText(writeDoc(QStringLiteral("paper.pdf"), "x"));
    QTest::mouseClick(w->cmdOptionsForFileType, Qt::LeftButton);
    EXPECT_EQ(shown, QList<CompareOptionsPanel::FileOptionsDialog>{CompareOptionsPanel::FileOptionsDialog::Pdf});
}

TEST_F(OptionsPanel, ChoosingAFileFromTheListMarksThatSide)
{
    // Qt selects the first item when items are added to an empty combo box. The state is therefore
    // cleared after the fill, and index 1 is then a real change.
    w->cbSelectModified->addItems({writeDoc(QStringLiteral("m1.txt"), "x"), writeDoc(QStringLiteral("m2.txt"), "x")});
    clearState();
    w->cbSelectModified->setCurrentIndex(1);
    EXPECT_TRUE(w->bReloadModified && w->bReindexModified);
    EXPECT_FALSE(w->bReloadOriginal || w->bReindexOriginal);
    EXPECT_EQ(w->status, QStringLiteral("Diff View not fresh"));

    // Filling the list from code is muted.
    clearState();
    gbFillingGUI = true;
    w->cbSelectModified->setCurrentIndex(0);
    // A global, so it is set back before the checks; left on, it would mute later tests as well.
    gbFillingGUI = false;
    EXPECT_FALSE(w->bReloadModified);
}
