// The PDF and presentation option dialogs of a real compare-files window,
// opened by the window's own buttons: what they load, their visibility
// rules, what Apply writes and in which cases it refuses.
#include "tst_dialogsfixture.h"

#include "kestrane/comparefiles/frmadvancedoptionspdf.h"
#include "kestrane/comparefiles/frmadvancedoptionsppt.h"
#include "kestrane/comparefiles/windowsettings.h"
#include "platform/core/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>

using namespace dialogtest;

namespace {

// Tests put values straight into the window's settings, open the dialog with the panel's PDF
// button and act on its widgets in a callback. Once the dialog is done they read the same settings
// again, and the window's status panel shows whether Apply was taken. Messages go to a handler
// installed here, which notes them in a list instead of waiting for an answer. The presentation
// dialog further down is tested in the same way, but its fixture installs no handler of its own.
class PdfDialog : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        // This points into the window's own settings, so it can be set only after the base class
        // has made the window, and what Apply writes is seen through it at once.
        s = &window->loading()->settings;
        // Each message is kept as "title: text", for example "Error: Please enter a page number".
        platform::ui::setHandler([this](const platform::ui::Request& r) {
            said << r.title + QStringLiteral(": ") + r.text;
            return platform::ui::Reply{};
        });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it must be taken out before the fixture is
        // destroyed.
        platform::ui::setHandler({});
        DialogTest::TearDown();
    }
    bool open(const std::function<void(frmAdvancedOptionsPDF&)>& act)
    {
        return withDialog<frmAdvancedOptionsPDF>(panel->cmdFileOptionsPDF, act);
    }
    WindowSettings* s = nullptr;
    QStringList said;
};

} // namespace

TEST_F(PdfDialog, LoadsTheWindowsValuesAndApplyWritesThemBack)
{
    s->lDupMaxDeltaX = 7;
    s->bBCLMergeParagraph = false;
    s->bBCLShrinkFonts = true;
    s->bBCLAdjustFontNames = true;
    s->bBCLAdjustSpacing = true;
    s->bBCLExtractText = true;
    s->bBCLExtractHyperlinks = true;
    s->bBCLMergeText = false;
    // A quote, a less-than sign and an ampersand check that the password passes through the dialog
    // unchanged.
    s->sBCLPasswordUser = QStringLiteral("u\"<&");
    s->sBCLPasswordOwner = QStringLiteral("own");
    s->bBCLUsingPageRange = true;
    s->lBCLPageFrom = 3;
    s->lBCLPageTo = 5;
    s->bDoQuickTextExtraction = false;
    // The quality list has 100 entries and none for 0, so nothing is selected, and Apply must
    // still leave the 0 alone.
    s->lBCLJPEGQuality = 0;
    s->lBCLImageFormat = 1;
    s->bBCLExtractImages = false;
    s->lBCLDocumentType = 1;
    s->lBCLConversionMethod = 2;
    s->bBCLDetectHeader = true;
    ASSERT_TRUE(open([](frmAdvancedOptionsPDF& d) {
        EXPECT_EQ(d.comboSetDupMaxDeltaX->currentText(), QStringLiteral("7"));
        EXPECT_FALSE(d.cbMergeParagraph->isChecked());
        EXPECT_TRUE(d.cbShrinkFonts->isChecked());
        EXPECT_EQ(d.txtUserPW->text(), QStringLiteral("u\"<&"));
        EXPECT_EQ(d.txtUserPW->echoMode(), QLineEdit::Password);
        EXPECT_EQ(d.txOwnerPW->echoMode(), QLineEdit::Password);
        EXPECT_EQ(d.txtPageFrom->text(), QStringLiteral("3"));
        EXPECT_TRUE(d.rbRobustTextExtraction->isChecked());
        EXPECT_TRUE(d.frameFormattingOptionsRTF->isVisible());
        EXPECT_FALSE(d.frameFormattingOptionsTXT->isVisible());
        EXPECT_TRUE(d.framePageRange->isVisible());
        EXPECT_TRUE(d.frameTextOptions->isVisible());
        EXPECT_TRUE(d.frameUseTextBoxes->isVisible()) << "method 2 shows the text-box group";
        EXPECT_FALSE(d.cbDetectHeader->isVisible()) << "only method 1 has Detect Header";
        EXPECT_FALSE(d.frameImages->isVisible()) << "the image options are never shown";
        EXPECT_EQ(d.cbJPEGQuality2->count(), 100);
        EXPECT_EQ(d.cbJPEGQuality2->currentIndex(), -1) << "a quality of 0 shows no entry";

        // Only some of the values are changed from here on. The rest must come back from Apply as
        // they were loaded. Entry 10 of this list is the value 10.
        d.comboSetDupMaxDeltaX->setCurrentIndex(10);
        d.cbMergeParagraph->setChecked(true);
        d.txOwnerPW->setText(QStringLiteral("new-owner"));
        d.txtPageFrom->setText(QStringLiteral("5"));
        d.txtPageTo->setText(QStringLiteral("2"));
        // Choosing quick extraction swaps the RTF formatting options for the TXT ones at once,
        // before Apply.
        d.rbQuickTextExtraction->setChecked(true);
        EXPECT_FALSE(d.frameFormattingOptionsRTF->isVisible());
        EXPECT_TRUE(d.frameFormattingOptionsTXT->isVisible());
        // Document type 3 hides the frame with the conversion methods, yet method 2 stays chosen
        // in it and is stored.
        d.rbDocumentType[3]->setChecked(true);
        d.cmdApply->click();
    }));
    // The From page 5 lies after the To page 2, and still no message may appear.
    EXPECT_TRUE(said.isEmpty()) << said.join('|').toStdString();
    EXPECT_EQ(s->lDupMaxDeltaX, 10);
    EXPECT_TRUE(s->bBCLMergeParagraph);
    EXPECT_TRUE(s->bBCLShrinkFonts && s->bBCLAdjustFontNames && s->bBCLAdjustSpacing && s->bBCLExtractHyperlinks);
    EXPECT_FALSE(s->bBCLMergeText);
    EXPECT_EQ(s->sBCLPasswordUser, QStringLiteral("u\"<&"));
    EXPECT_EQ(s->sBCLPasswordOwner, QStringLiteral("new-owner"));
    EXPECT_TRUE(s->bBCLUsingPageRange);
    EXPECT_EQ(s->lBCLPageFrom, 5) << "a From page after the To page is stored as typed";
    EXPECT_EQ(s->lBCLPageTo, 2);
    EXPECT_TRUE(s->bDoQuickTextExtraction);
    EXPECT_EQ(s->lBCLJPEGQuality, 0) << "the hidden quality comes back as loaded";
    EXPECT_EQ(s->lBCLImageFormat, 1);
    EXPECT_FALSE(s->bBCLExtractImages);
    EXPECT_EQ(s->lBCLDocumentType, 3);
    EXPECT_EQ(s->lBCLConversionMethod, 2) << "the hidden method frame still writes its choice";
    EXPECT_TRUE(s->bBCLDetectHeader);
    EXPECT_EQ(window->panelText(3), QStringLiteral("Diff View not fresh"));
    EXPECT_TRUE(allFlags());
}

TEST_F(PdfDialog, DocumentTypeAndMethodRules)
{
    struct Case
    {
        // A row gives the type to pick and the method loaded, then what must be shown, the method
        // stored by Apply and whether paragraphs can be merged. In {2, 1, ...} type 2 does not
        // offer method 1, so the choice moves to method 3 and merging becomes available. In {3, 1,
        // ...} the whole frame is hidden, method 1 stays and merging is available all the same.
        int type, method;
        bool methodFrame, method1Shown, detectHeader, textBoxes;
        int methodAfter;
        bool mergeParagraph; // enabled: only text flow joins lines into paragraphs
    } const cases[] = {
        {1, 1, true, true, true, false, 1, false},  {1, 2, true, true, false, true, 2, false},
        {1, 3, true, true, false, false, 3, true},  {2, 1, true, false, false, false, 3, true},
        {2, 2, true, false, false, true, 2, false}, {3, 1, false, true, true, false, 1, true},
    };
    for (const Case& c : cases) {
        s->bDoQuickTextExtraction = false;
        // The dialog always opens with type 1, so rows with type 2 or 3 test the rules at the
        // moment of the switch.
        s->lBCLDocumentType = 1;
        s->lBCLConversionMethod = c.method;
        ASSERT_TRUE(open([&](frmAdvancedOptionsPDF& d) {
            d.rbDocumentType[c.type]->setChecked(true);
            EXPECT_EQ(d.frameConversionMethod->isVisible(), c.methodFrame) << c.type << c.method;
            // isHidden() looks at the widget's own flag, while isVisible() also needs every parent
            // to be shown. With type 3 the frame is hidden but method 1 itself is not, and only
            // isHidden() can tell the two apart.
            EXPECT_EQ(!d.rbConversionMethod[1]->isHidden(), c.method1Shown) << c.type << c.method;
            EXPECT_EQ(!d.cbDetectHeader->isHidden(), c.detectHeader) << c.type << c.method;
            EXPECT_EQ(!d.frameUseTextBoxes->isHidden(), c.textBoxes) << c.type << c.method;
            EXPECT_EQ(d.cbMergeParagraph->isEnabled(), c.mergeParagraph) << c.type << c.method;
            // The tooltip names "Text Flow" only while the box is disabled, to say what is needed
            // to enable it.
            EXPECT_EQ(d.cbMergeParagraph->toolTip().contains(QLatin1String("Text Flow")), !c.mergeParagraph);
            d.cmdApply->click();
        }));
        EXPECT_EQ(s->lBCLConversionMethod, c.methodAfter) << c.type << c.method;
        EXPECT_EQ(s->lBCLDocumentType, c.type);
    }
}

TEST_F(PdfDialog, APageBoxWithoutANumberKeepsTheDialogOpen)
{
    // Each page box is tested alone, with a valid number in the other one, so both must raise the
    // error by themselves.
    for (const bool fromIsBad : {true, false}) {
        said.clear();
        s->bBCLUsingPageRange = false;
        s->lBCLPageFrom = 4;
        s->lBCLPageTo = 9;
        s->bDoQuickTextExtraction = true;
        s->sBCLPasswordUser.clear();
        bool stillOpen = false;
        ASSERT_TRUE(open([&](frmAdvancedOptionsPDF& d) {
            d.cbSpecifyPageRange->setChecked(true);
            QLineEdit* bad = fromIsBad ? d.txtPageFrom : d.txtPageTo;
            bad->setText(QStringLiteral("one"));
            d.txtUserPW->setText(QStringLiteral("typed"));
            // This choice is stored after the page numbers. The setting must therefore still say
            // quick extraction when Apply stops at the bad box.
            d.rbRobustTextExtraction->setChecked(true);
            d.cmdApply->click();
            stillOpen = d.isVisible();
            // The bad box gets the focus with its text selected, so typing replaces it.
            EXPECT_EQ(d.focusWidget(), bad);
            EXPECT_EQ(bad->selectedText(), QStringLiteral("one"));
            // Apply left the dialog open, so it has to be closed here. Cancel does not take back
            // the password that Apply had already written.
            d.cmdCancel->click();
        }));
        EXPECT_TRUE(stillOpen) << fromIsBad;
        EXPECT_EQ(said, QStringList{QStringLiteral("Error: Please enter a page number")});
        EXPECT_EQ(s->sBCLPasswordUser, QStringLiteral("typed")) << "the steps before the pages are written";
        EXPECT_FALSE(s->bBCLUsingPageRange) << "nothing after them";
        EXPECT_TRUE(s->bDoQuickTextExtraction);
        EXPECT_EQ(s->lBCLPageFrom, 4);
    }

    // Unchecked: the numbers stay, whatever the boxes hold.
    s->bBCLUsingPageRange = true;
    // The stored pages are still 4 and 9, because the refused Apply calls did not reach them. With
    // the range unchecked, the "x" is not looked at and raises no error.
    ASSERT_TRUE(open([](frmAdvancedOptionsPDF& d) {
        d.cbSpecifyPageRange->setChecked(false);
        EXPECT_TRUE(d.framePageRange->isHidden());
        d.txtPageFrom->setText(QStringLiteral("x"));
        d.cmdApply->click();
    }));
    EXPECT_FALSE(s->bBCLUsingPageRange);
    EXPECT_EQ(s->lBCLPageFrom, 4);
    EXPECT_EQ(s->lBCLPageTo, 9);
}

TEST_F(PdfDialog, CancelEscAndOutOfRangeValues)
{
    // 42 has no entry in its list, and 5, 0 and 9 are just as far out of range for their settings.
    // The quality 80 is an ordinary value for comparison. All of them must survive an Apply
    // without changes.
    s->lDupMaxDeltaX = 42;
    s->lBCLJPEGQuality = 80;
    s->lBCLImageFormat = 5;
    s->lBCLDocumentType = 0;
    s->lBCLConversionMethod = 9;
    s->sBCLPasswordOwner = QStringLiteral("kept");
    // Both ways of cancelling come before the Apply below, because Apply changes the status text
    // that is expected to be "Ready" here.
    for (const bool esc : {true, false}) {
        ASSERT_TRUE(open([&](frmAdvancedOptionsPDF& d) {
            EXPECT_EQ(d.comboSetDupMaxDeltaX->currentIndex(), -1);
            EXPECT_EQ(d.cbJPEGQuality2->currentText(), QStringLiteral("80"));
            d.txOwnerPW->setText(QStringLiteral("changed"));
            if (esc)
                QTest::keyClick(&d, Qt::Key_Escape);
            else
                d.cmdCancel->click();
        }));
        EXPECT_EQ(s->sBCLPasswordOwner, QStringLiteral("kept"));
        EXPECT_EQ(window->panelText(3), QStringLiteral("Ready"));
        EXPECT_TRUE(allFlags());
    }
    ASSERT_TRUE(open([](frmAdvancedOptionsPDF& d) { d.cmdApply->click(); }));
    EXPECT_EQ(s->lDupMaxDeltaX, 42) << "a list without a selection keeps the stored value";
    EXPECT_EQ(s->lBCLJPEGQuality, 80);
    EXPECT_EQ(s->lBCLImageFormat, 5);
    EXPECT_EQ(s->lBCLDocumentType, 0);
    EXPECT_EQ(s->lBCLConversionMethod, 9);
    EXPECT_EQ(window->panelText(3), QStringLiteral("Diff View not fresh")) << "also with nothing changed";
}

// --- Presentation options -------------------------------------------------------

namespace {

// Works like the PDF fixture: the tests set values through the pointer, open the dialog with the
// panel's presentation button and read the settings again afterwards. The pointer is taken after
// the base class has made the window.
class PptDialog : public DialogTest
{
protected:
    void SetUp() override
    {
        DialogTest::SetUp();
        s = &window->loading()->settings;
    }
    bool open(const std::function<void(frmAdvancedOptionsPPT&)>& act)
    {
        return withDialog<frmAdvancedOptionsPPT>(panel->cmdFileOptionsPPT, act);
    }
    WindowSettings* s = nullptr;
};

} // namespace

TEST_F(PptDialog, ApplyStoresTheBoxesInOrder)
{
    // With all slides chosen the range boxes are hidden, but they are filled from the settings and
    // Apply still reads them.
    s->bConvertAllSlides = true;
    s->lFromSlideOriginal = 1;
    s->lToSlideOriginal = 2;
    s->lFromSlideModified = 3;
    s->lToSlideModified = 4;
    s->bIncludeNotes = true;
    s->bIncludeNotesOnly = true;
    ASSERT_TRUE(open([](frmAdvancedOptionsPPT& d) {
        EXPECT_TRUE(d.rbSelectSlides[1]->isChecked());
        EXPECT_TRUE(d.frameSlideRange->isHidden());
        EXPECT_EQ(d.txtSlideFromModified->text(), QStringLiteral("3"));
        EXPECT_TRUE(d.cbNotesOnly->isEnabled());
        d.txtSlideFrom->setText(QStringLiteral("7"));
        // A box without a number is skipped here and the old 2 stays. The page boxes of the PDF
        // dialog refuse Apply in that case.
        d.txtSlideTo->setText(QStringLiteral("x"));
        // 2.5 lies halfway between 2 and 3 and is stored as 2, the even one.
        d.txtSlideFromModified->setText(QStringLiteral("2.5"));
        d.txtSlideToModified->setText(QStringLiteral("1"));
        // Unchecking the notes only disables the dependent box. Apply then stores "notes only" as
        // true beside "include notes" as false, so code that reads the settings can meet this
        // pair.
        d.cbIncludeNotes->setChecked(false);
        EXPECT_FALSE(d.cbNotesOnly->isEnabled());
        EXPECT_TRUE(d.cbNotesOnly->isChecked()) << "its mark is kept while disabled";
        d.cbShowSlideAndShapeNumber->setChecked(true);
        d.cmdApply->click();
    }));
    EXPECT_TRUE(s->bConvertAllSlides);
    EXPECT_EQ(s->lFromSlideOriginal, 7) << "hidden boxes are stored too";
    EXPECT_EQ(s->lToSlideOriginal, 2) << "a box without a number keeps its value";
    EXPECT_EQ(s->lFromSlideModified, 2) << "halves round to even";
    EXPECT_EQ(s->lToSlideModified, 1) << "a From slide after the To slide is stored as typed";
    EXPECT_FALSE(s->bIncludeNotes);
    EXPECT_TRUE(s->bIncludeNotesOnly);
    EXPECT_TRUE(s->bShowSlideAndShapeNumber);
    EXPECT_EQ(window->panelText(3), QStringLiteral("Diff View not fresh"));
    EXPECT_TRUE(allFlags());
}

TEST_F(PptDialog, SlideChoiceShowsTheRangeAndCancelWritesNothing)
{
    s->bConvertAllSlides = false;
    s->bIncludeNotes = false;
    ASSERT_TRUE(open([](frmAdvancedOptionsPPT& d) {
        // Button 0 stands for a slide range and button 1 for all slides, so the stored flag false
        // selects button 0.
        EXPECT_TRUE(d.rbSelectSlides[0]->isChecked());
        EXPECT_TRUE(d.frameSlideRange->isVisible());
        EXPECT_FALSE(d.cbNotesOnly->isEnabled());
        d.rbSelectSlides[1]->setChecked(true);
        EXPECT_TRUE(d.frameSlideRange->isHidden());
        d.txtSlideFrom->setText(QStringLiteral("9"));
        QTest::keyClick(&d, Qt::Key_Escape);
    }));
    EXPECT_FALSE(s->bConvertAllSlides);
    // The test does not set this value, so 1 is what the window started with, and the 9 typed
    // before Esc must not replace it.
    EXPECT_EQ(s->lFromSlideOriginal, 1);
    EXPECT_EQ(window->panelText(3), QStringLiteral("Ready"));
    // The dialog opens again with the stored values, and Apply alone marks the view as not fresh,
    // without comparing old and new values.
    ASSERT_TRUE(open([](frmAdvancedOptionsPPT& d) { d.cmdApply->click(); }));
    EXPECT_EQ(window->panelText(3), QStringLiteral("Diff View not fresh")) << "also with nothing changed";
    EXPECT_FALSE(s->bConvertAllSlides);
}
