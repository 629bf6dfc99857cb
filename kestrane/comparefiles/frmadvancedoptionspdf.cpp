/*
 * Edits the PDF conversion settings of a compare-files window and connects that window to the PDF
 * converter object. The constructor builds the controls, connects the visibility rules and then
 * loads the settings, so that loading a value also shows or hides what depends on it. Apply copies
 * the controls straight into the window's own settings, with no working copy in between. Controls
 * that a rule hides or disables keep their values and are still written. attachPdfOptions routes
 * the options panel's PDF request to this dialog and the converter's progress to the status panel.
 */
#include "kestrane/comparefiles/frmadvancedoptionspdf.h"

#include "kestrane/common/globals.h"
#include "kestrane/common/modtranslate.h"
#include "kestrane/comparefiles/comparefilesloading.h"
#include "kestrane/comparefiles/compareoptionspanel.h"
#include "kestrane/comparefiles/dialogparts.h"
#include "kestrane/comparefiles/frmadvancedoptionsdoc.h"
#include "kestrane/comparefiles/frmcomparefiles.h"
#include "kestrane/comparefiles/frmcomparefilesadvanced.h"
#include "kestrane/comparefiles/windowsettings.h"
#include "kestrane/documents/componentconverters.h"
#include "kestrane/widgets/translateform.h"
#include "platform/com/com.h"
#include "platform/core/ui.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace dialogparts;

namespace {

// The check boxes that mirror a Boolean setting one to one.
struct FlagField
{
    QCheckBox* frmAdvancedOptionsPDF::*box;
    bool WindowSettings::*member;
};
// Form_Load and cmdApply_Click both walk this table, so a row added here is loaded and saved
// together. The header and image boxes are not in it and are handled by hand in both places.
const FlagField kFlags[] = {
    {&frmAdvancedOptionsPDF::cbMergeParagraph, &WindowSettings::bBCLMergeParagraph},
    {&frmAdvancedOptionsPDF::cbShrinkFonts, &WindowSettings::bBCLShrinkFonts},
    {&frmAdvancedOptionsPDF::cbAdjustFontNames, &WindowSettings::bBCLAdjustFontNames},
    {&frmAdvancedOptionsPDF::cbAdjustSpacing, &WindowSettings::bBCLAdjustSpacing},
    {&frmAdvancedOptionsPDF::cbExtractText, &WindowSettings::bBCLExtractText},
    {&frmAdvancedOptionsPDF::cbExtractHyperlinks, &WindowSettings::bBCLExtractHyperlinks},
    {&frmAdvancedOptionsPDF::cbMergeText, &WindowSettings::bBCLMergeText},
};

// The list index of a stored value, or no selection outside the list.
int listIndex(const QComboBox* list, qint32 value)
{
    // An index of -1 clears the selection. The duplicate-offset list has eleven entries, 0 to 10,
    // so a stored 11 gives -1, and Apply then leaves the 11 in place.
    return value >= 0 && value < list->count() ? int(value) : -1;
}

} // namespace

frmAdvancedOptionsPDF::frmAdvancedOptionsPDF(frmCompareFiles* mother)
    : QDialog(mother, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , frmMother(mother)
{
    setObjectName(QStringLiteral("frmAdvancedOptionsPDF"));
    setWindowTitle(QStringLiteral("PDF Comparison Options"));
    setModal(true);
    // The dialog is freed when it closes, which is why attachPdfOptions can create it with new and
    // keep no pointer to it.
    setAttribute(Qt::WA_DeleteOnClose);

    // Passwords.
    auto* framePasswords = named(new QGroupBox(QStringLiteral("Passwords"), this), "framePasswords");
    auto* passwords = new QFormLayout(framePasswords);
    txtUserPW = makePasswordBox("txtUserPW", framePasswords);
    txOwnerPW = makePasswordBox("txOwnerPW", framePasswords);
    auto* userRow = new QHBoxLayout;
    userRow->addWidget(txtUserPW);
    userRow->addWidget(new QLabel(QStringLiteral("e.g. password1,password2"), framePasswords));
    passwords->addRow(new QLabel(QStringLiteral("User Password"), framePasswords), userRow);
    passwords->addRow(new QLabel(QStringLiteral("Owner Password"), framePasswords), txOwnerPW);

    // Pages.
    auto* framePages = named(new QGroupBox(QStringLiteral("Specify Pages"), this), "frameSpecifyPages");
    auto* pages = new QVBoxLayout(framePages);
    cbSpecifyPageRange =
        named(new QCheckBox(QStringLiteral("&Specify Pages to compare"), framePages), "cbSpecifyPageRange");
    framePageRange = named(new QWidget(framePages), "framePageRange");
    auto* range = new QFormLayout(framePageRange);
    range->setContentsMargins(0, 0, 0, 0);
    txtPageFrom = named(new QLineEdit(framePageRange), "txtPageFrom");
    txtPageTo = named(new QLineEdit(framePageRange), "txtPageTo");
    range->addRow(new QLabel(QStringLiteral("From Page"), framePageRange), txtPageFrom);
    range->addRow(new QLabel(QStringLiteral("To Page"), framePageRange), txtPageTo);
    pages->addWidget(cbSpecifyPageRange);
    pages->addWidget(framePageRange);

    // The method.
    rbQuickTextExtraction =
        named(new QRadioButton(QStringLiteral("Do Quick Text Extraction"), this), "rbQuickTextExtraction");
    rbRobustTextExtraction =
        named(new QRadioButton(QStringLiteral("Do Robust Text Extraction (Slower but retains formatting)"), this),
              "rbRobustTextExtraction");
    auto* methods = new QButtonGroup(this);
    methods->addButton(rbQuickTextExtraction);
    methods->addButton(rbRobustTextExtraction);

    // Quick options.
    frameFormattingOptionsTXT =
        named(new QGroupBox(QStringLiteral("Quick Options"), this), "frameFormattingOptionsTXT");
    auto* quick = new QVBoxLayout(frameFormattingOptionsTXT);
    comboSetDupMaxDeltaX = named(new QComboBox(frameFormattingOptionsTXT), "comboSetDupMaxDeltaX");
    // Each entry's text equals its index, so the index is loaded and stored directly as the
    // setting's value.
    for (int i = 0; i <= 10; ++i)
        comboSetDupMaxDeltaX->addItem(QString::number(i));
    comboSetDupMaxDeltaX->setProperty("Tag", QStringLiteral("TranslateFalse"));
    auto* dupNote = new QLabel(
        QStringLiteral("Are characters showing up in duplicates, when only one is in the PDF?  Try increasing this "
                       "value one at a time.  This setting is required since some PDF's create a drop shadow by "
                       "putting two of the same characters on top of one another with a slight offset."),
        frameFormattingOptionsTXT);
    dupNote->setWordWrap(true);
    quick->addWidget(comboSetDupMaxDeltaX);
    quick->addWidget(dupNote);

    // Robust options.
    frameFormattingOptionsRTF =
        named(new QGroupBox(QStringLiteral("Robust Options"), this), "frameFormattingOptionsRTF");
    auto* robust = new QVBoxLayout(frameFormattingOptionsRTF);
    auto* frameLayout =
        named(new QGroupBox(QStringLiteral("Document Layout"), frameFormattingOptionsRTF), "frameDocumentLayout");
    auto* layoutBox = new QVBoxLayout(frameLayout);
    m_documentTypes = new QButtonGroup(this);
    const char* const documentTypes[] = {"Single Column", "Multiple Columns", "Pleading"};
    // The button's id, its array index and the stored setting share the values 1 to 3; only the
    // caption array starts at 0. Changing the order of the captions would change what an already
    // stored number selects.
    for (int i = 1; i <= 3; ++i) {
        rbDocumentType[i] = new QRadioButton(QLatin1String(documentTypes[i - 1]), frameLayout);
        rbDocumentType[i]->setObjectName(QStringLiteral("rbDocumentType_%1").arg(i));
        m_documentTypes->addButton(rbDocumentType[i], i);
        layoutBox->addWidget(rbDocumentType[i]);
    }
    auto* frameText = named(new QGroupBox(QStringLiteral("Text"), frameFormattingOptionsRTF), "frameText");
    auto* text = new QVBoxLayout(frameText);
    cbExtractText = named(new QCheckBox(QStringLiteral("&Include Text"), frameText), "cbExtractText");
    frameTextOptions = named(new QWidget(frameText), "frameTextOptions");
    auto* textOptions = new QVBoxLayout(frameTextOptions);
    textOptions->setContentsMargins(12, 0, 0, 0);
    cbMergeParagraph = named(new QCheckBox(QStringLiteral("&Merge Paragraph"), frameTextOptions), "cbMergeParagraph");
    cbShrinkFonts = named(new QCheckBox(QStringLiteral("Shrin&k Fonts"), frameTextOptions), "cbShrinkFonts");
    cbAdjustFontNames =
        named(new QCheckBox(QStringLiteral("&Adjust Font Names"), frameTextOptions), "cbAdjustFontNames");
    cbExtractHyperlinks =
        named(new QCheckBox(QStringLiteral("Extract &Hyperlinks"), frameTextOptions), "cbExtractHyperlinks");
    for (QCheckBox* box : {cbMergeParagraph, cbShrinkFonts, cbAdjustFontNames, cbExtractHyperlinks})
        textOptions->addWidget(box);
    text->addWidget(cbExtractText);
    text->addWidget(frameTextOptions);

    frameConversionMethod =
        named(new QGroupBox(QStringLiteral("Conversion Method"), frameFormattingOptionsRTF), "frameConversionMethod");
    auto* conversion = new QVBoxLayout(frameConversionMethod);
    m_conversionMethods = new QButtonGroup(this);
    const char* const conversionMethods[] = {"Preserve Layout Using Spaces and Tabs",
                                             "Use TEXT BOXES for EXACT placement",
                                             "Text Flow (Best for most documents)"};
    // The ids run from 1 to 3 as for the document types, and the rules below test them as bare
    // numbers: 1 goes with the header box, 2 with the text-box options and 3 is text flow.
    for (int i = 1; i <= 3; ++i) {
        rbConversionMethod[i] = new QRadioButton(QLatin1String(conversionMethods[i - 1]), frameConversionMethod);
        rbConversionMethod[i]->setObjectName(QStringLiteral("rbConversionMethod_%1").arg(i));
        m_conversionMethods->addButton(rbConversionMethod[i], i);
        conversion->addWidget(rbConversionMethod[i]);
    }
    cbDetectHeader = named(new QCheckBox(QStringLiteral("&Detect Header"), frameConversionMethod), "cbDetectHeader");
    frameUseTextBoxes = named(new QWidget(frameConversionMethod), "frameUseTextBoxes");
    auto* textBoxes = new QVBoxLayout(frameUseTextBoxes);
    textBoxes->setContentsMargins(12, 0, 0, 0);
    cbMergeText = named(new QCheckBox(QStringLiteral("Mer&ge Text"), frameUseTextBoxes), "cbMergeText");
    cbAdjustSpacing = named(new QCheckBox(QStringLiteral("Adjust Spacing"), frameUseTextBoxes), "cbAdjustSpacing");
    textBoxes->addWidget(cbMergeText);
    textBoxes->addWidget(cbAdjustSpacing);
    conversion->addWidget(cbDetectHeader);
    conversion->addWidget(frameUseTextBoxes);

    robust->addWidget(frameLayout);
    robust->addWidget(frameText);
    robust->addWidget(frameConversionMethod);

    // Images: kept for the values, never shown.
    frameImages = named(new QGroupBox(QStringLiteral("Images"), this), "frameImages");
    auto* images = new QVBoxLayout(frameImages);
    cbExtractImages2 = named(new QCheckBox(QStringLiteral("Extract &Images"), frameImages), "cbExtractImages2");
    frameImage = named(new QWidget(frameImages), "frameImage");
    auto* image = new QVBoxLayout(frameImage);
    cbImageFormat2 = named(new QComboBox(frameImage), "cbImageFormat2");
    cbImageFormat2->addItem(QStringLiteral("JPEG (JPG)"));
    cbImageFormat2->addItem(QStringLiteral("Bitmap (BMP)"));
    frameJPEGQuality = named(new QWidget(frameImage), "frameJPEGQuality");
    auto* quality = new QHBoxLayout(frameJPEGQuality);
    cbJPEGQuality2 = named(new QComboBox(frameJPEGQuality), "cbJPEGQuality2");
    cbJPEGQuality2->setProperty("Tag", QStringLiteral("TranslateFalse"));
    quality->addWidget(cbJPEGQuality2);
    quality->addWidget(new QLabel(QStringLiteral("JPEG Quality (1-100%)"), frameJPEGQuality));
    image->addWidget(cbImageFormat2);
    image->addWidget(frameJPEGQuality);
    images->addWidget(cbExtractImages2);
    images->addWidget(frameImage);
    frameImages->hide();

    QHBoxLayout* buttons = applyCancelRow(this, cmdApply, cmdCancel);

    auto* left = new QVBoxLayout;
    left->addWidget(framePasswords);
    left->addWidget(framePages);
    left->addWidget(rbQuickTextExtraction);
    left->addWidget(rbRobustTextExtraction);
    left->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(frameFormattingOptionsTXT);
    right->addWidget(frameFormattingOptionsRTF);
    right->addWidget(frameImages);
    right->addStretch(1);
    auto* columns = new QHBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
    // A fixed-size layout keeps the dialog at the layout's size hint, so the window shrinks and
    // grows as the rules hide and show frames.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The click rules, raised also when the load sets a value.
    connect(rbRobustTextExtraction, &QRadioButton::toggled, this, [this] { methodChosen(); });
    connect(cbExtractText, &QCheckBox::toggled, frameTextOptions, &QWidget::setVisible);
    connect(cbSpecifyPageRange, &QCheckBox::toggled, framePageRange, &QWidget::setVisible);
    connect(cbExtractImages2, &QCheckBox::toggled, frameImage, &QWidget::setVisible);
    // Entry 0 is JPEG, the only format with a quality. An index of -1, for no selection, hides the
    // quality list as well.
    connect(cbImageFormat2, &QComboBox::currentIndexChanged, this,
            [this](int index) { frameJPEGQuality->setVisible(index == 0); });
    // Switching from one button to another raises this signal twice, once for the button going off
    // and once for the one coming on. Without the test the rule would also run for the type just
    // left.
    connect(m_documentTypes, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            rbDocumentType_Click(id);
    });
    connect(m_conversionMethods, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on)
            rbConversionMethod_Click(id);
    });
    connect(cmdApply, &QPushButton::clicked, this, &frmAdvancedOptionsPDF::cmdApply_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Has to stay last: the load relies on the connections above to bring the frames into line
    // with the values it sets.
    Form_Load();
}

// Returns a pointer into the window's own loading object, so writing through it changes the live
// settings at once. It is null when there is no window or the window has no loading object, and
// callers must check for that.
WindowSettings* frmAdvancedOptionsPDF::settings() const
{
    CompareFilesLoading* loading = frmMother ? frmMother->loading() : nullptr;
    return loading ? &loading->settings : nullptr;
}

void frmAdvancedOptionsPDF::methodChosen()
{
    // Reads the button instead of taking the state as an argument, so the toggle signal and
    // Form_Load can both call it. Exactly one of the two option frames is left showing.
    const bool robust = rbRobustTextExtraction->isChecked();
    frameFormattingOptionsRTF->setVisible(robust);
    frameFormattingOptionsTXT->setVisible(!robust);
}

// Runs when a method is switched on, by a click or by code. The boxes it hides keep their ticks,
// so going back to a method brings its options back as they were.
void frmAdvancedOptionsPDF::rbConversionMethod_Click(int index)
{
    frameUseTextBoxes->setVisible(index == 2);
    cbDetectHeader->setVisible(index == 1);
    mergeParagraphApplies();
}

void frmAdvancedOptionsPDF::mergeParagraphApplies()
{
    // Only text flow (which pleading paper always uses) joins lines into
    // paragraphs; the two layout methods keep every line apart.
    const bool flow =
        rbDocumentType[3]->isChecked() || !(rbConversionMethod[1]->isChecked() || rbConversionMethod[2]->isChecked());
    // Disabling leaves the tick alone, so Apply still stores it. For example, a single column with
    // method 2 disables the box, while pleading with method 2 enables it, because the document
    // type is tested first. With no method chosen the box is enabled too.
    cbMergeParagraph->setEnabled(flow);
    cbMergeParagraph->setToolTip(flow ? QString()
                                      : QStringLiteral("Only \"Text Flow\" joins lines into paragraphs; this "
                                                       "conversion method keeps each line of the page apart."));
}

void frmAdvancedOptionsPDF::rbDocumentType_Click(int index)
{
    // Both controls are shown again before the type's own rule hides any. Otherwise, going from
    // multiple columns back to a single column would leave method 1 out of reach.
    cbDetectHeader->setVisible(true);
    rbConversionMethod[1]->setVisible(true);
    // For a single column the header box belongs to method 1 only. With method 2 or 3 checked it
    // is hidden, and choosing method 1 later shows it again through rbConversionMethod_Click.
    if (index == 1 && !rbConversionMethod[1]->isChecked())
        cbDetectHeader->setVisible(false);
    // Multiple columns do not offer method 1. If it was checked, the choice moves to method 3, so
    // it does not rest on a button that has just vanished; that change raises
    // rbConversionMethod_Click(3) in turn.
    if (index == 2) {
        rbConversionMethod[1]->setVisible(false);
        cbDetectHeader->setVisible(false);
        if (rbConversionMethod[1]->isChecked())
            rbConversionMethod[3]->setChecked(true);
    }
    // Pleading hides the whole method frame, but the checked method stays checked and is still
    // stored, so it is there again when another type is chosen.
    frameConversionMethod->setVisible(index != 3);
    mergeParagraphApplies();
}

void frmAdvancedOptionsPDF::Form_Load()
{
    TranslateForm(this);
    // The rules start from a hidden state, so a value the load sets raises
    // its rule even when it is the control's first value.
    frameTextOptions->setVisible(false);
    framePageRange->setVisible(false);
    frameImage->setVisible(false);
    frameFormattingOptionsRTF->setVisible(false);

    WindowSettings* s = settings();
    // Without settings the controls keep the state they were built with, and Apply only closes the
    // dialog.
    if (!s)
        return;
    comboSetDupMaxDeltaX->setCurrentIndex(listIndex(comboSetDupMaxDeltaX, s->lDupMaxDeltaX));
    // The list is filled at load time, and a second call would add the hundred entries again.
    // Entry q sits at index q - 1, so a stored quality of 75 selects index 74, while a value
    // outside 1 to 100 selects nothing.
    for (int q = 1; q <= 100; ++q)
        cbJPEGQuality2->addItem(QString::number(q));
    cbJPEGQuality2->setCurrentIndex(s->lBCLJPEGQuality >= 1 && s->lBCLJPEGQuality <= 100 ? s->lBCLJPEGQuality - 1 : -1);
    // The list selected entry 0 by itself when it was filled. Clearing the selection first makes a
    // stored 0 count as a change, so the rule that shows the quality list runs for it.
    cbImageFormat2->setCurrentIndex(-1);
    cbImageFormat2->setCurrentIndex(listIndex(cbImageFormat2, s->lBCLImageFormat));
    cbExtractImages2->setChecked(s->bBCLExtractImages);
    // Ticking the text box here also reveals its frame of sub-options through the toggled
    // connection. If the stored flag is false nothing is raised, and the frame stays hidden as set
    // above.
    for (const FlagField& f : kFlags)
        (this->*f.box)->setChecked(s->*f.member);
    txtUserPW->setText(s->sBCLPasswordUser);
    txOwnerPW->setText(s->sBCLPasswordOwner);
    cbSpecifyPageRange->setChecked(s->bBCLUsingPageRange);
    txtPageFrom->setText(QString::number(s->lBCLPageFrom));
    txtPageTo->setText(QString::number(s->lBCLPageTo));
    (s->bDoQuickTextExtraction ? rbQuickTextExtraction : rbRobustTextExtraction)->setChecked(true);
    // Needed for quick extraction: the robust button is already off then, so its toggled signal is
    // not raised and the frames would not be set.
    methodChosen();
    // The type is set before the method. With type 1 and method 1 stored, no method is checked
    // yet, so the type rule hides the header box, and the method rule then shows it again.
    if (s->lBCLDocumentType >= 1 && s->lBCLDocumentType <= 3)
        rbDocumentType[s->lBCLDocumentType]->setChecked(true);
    if (s->lBCLConversionMethod >= 1 && s->lBCLConversionMethod <= 3)
        rbConversionMethod[s->lBCLConversionMethod]->setChecked(true);
    cbDetectHeader->setChecked(s->bBCLDetectHeader);
}

// Returns true when the box was refused, that is, when its text is not accepted as a whole number.
// The parsed number is dropped, so this only tests and leaves the settings alone. The text is
// selected and focused before the message, so the user can type over it once the message closes.
bool frmAdvancedOptionsPDF::refusePageBox(QLineEdit* box)
{
    qint32 number = 0;
    if (frmCompareFilesAdvanced::wholeNumber(box->text(), &number))
        return false;
    box->selectAll();
    box->setFocus();
    platform::ui::message(Translate(QStringLiteral("Please enter a page number")), Translate(QStringLiteral("Error")),
                          platform::ui::Icon::Critical, platform::ui::Buttons::Ok, platform::ui::Answer::Ok, this);
    return true;
}

// Writes the controls into the live settings from top to bottom and closes the dialog at the end.
// The page boxes are the one check that can stop it on the way.
void frmAdvancedOptionsPDF::cmdApply_Click()
{
    WindowSettings* s = settings();
    if (!s) {
        accept();
        return;
    }
    // A list without a selection (a stored value outside it) keeps the
    // stored value.
    if (comboSetDupMaxDeltaX->currentIndex() >= 0)
        s->lDupMaxDeltaX = comboSetDupMaxDeltaX->currentIndex();
    for (const FlagField& f : kFlags)
        s->*f.member = (this->*f.box)->isChecked();
    // Both passwords are stored exactly as typed; a list such as password1,password2 is not split
    // here.
    s->sBCLPasswordUser = txtUserPW->text();
    s->sBCLPasswordOwner = txOwnerPW->text();
    // The second page box is tested only when the first has passed, so the user gets one message
    // at a time. With the range switched off neither box is tested, and the stored page numbers
    // stay as they were.
    if (cbSpecifyPageRange->isChecked()) {
        // The settings above stay written; the dialog stays open so the
        // box can be corrected or the dialog cancelled.
        if (refusePageBox(txtPageFrom) || refusePageBox(txtPageTo))
            return;
        // Reached only when both boxes hold whole numbers, so the flag and the two page numbers
        // are stored together or not at all.
        s->bBCLUsingPageRange = true;
        frmCompareFilesAdvanced::wholeNumber(txtPageFrom->text(), &s->lBCLPageFrom);
        frmCompareFilesAdvanced::wholeNumber(txtPageTo->text(), &s->lBCLPageTo);
    } else {
        s->bBCLUsingPageRange = false;
    }
    s->bDoQuickTextExtraction = rbQuickTextExtraction->isChecked();
    s->lBCLJPEGQuality = cbJPEGQuality2->currentIndex() + 1;
    if (cbImageFormat2->currentIndex() >= 0)
        s->lBCLImageFormat = cbImageFormat2->currentIndex();
    s->bBCLExtractImages = cbExtractImages2->isChecked();
    // checkedId() is -1 when no button is checked, which happens when the stored value was outside
    // 1 to 3. That value is then kept, and the same goes for the method below.
    if (m_documentTypes->checkedId() >= 1)
        s->lBCLDocumentType = m_documentTypes->checkedId();
    if (m_conversionMethods->checkedId() >= 1)
        s->lBCLConversionMethod = m_conversionMethods->checkedId();
    s->bBCLDetectHeader = cbDetectHeader->isChecked();
    // Set on every Apply that gets this far, without comparing old and new values.
    if (frmMother)
        frmMother->setPanelText(3, Translate(QStringLiteral("Diff View not fresh")));
    accept();
}

// Does nothing for a window without a loading object. The functions installed here hold a bare
// pointer to the window, so none of them may be called after the window is gone.
void attachPdfOptions(frmCompareFiles& window)
{
    CompareFilesLoading* loading = window.loading();
    if (!loading)
        return;
    frmCompareFiles* w = &window;
    // Passes a function instead of the object, so get() runs when the converters ask for it and
    // not while the window is being set up.
    loading->converters.setDrake([w] { return w->drakeObj.get(); });
    window.drakeObj.whenCreated([w](QObject* drake) {
        // Signals arrive by name with a list of arguments. Only OnProgress is used, and the size
        // test must come before args[0] and args[1] are read; any further arguments are ignored.
        platform::com::connectAllSignals(drake, [w](const QString& signal, const QVariantList& args) {
            if (signal != QLatin1String("OnProgress") || args.size() < 2)
                return;
            const QString text = ComponentConverters::PdfProgressText(args[0].toInt(), args[1].toInt());
            // An empty text means there is nothing to show, so the panel keeps what it had.
            if (text.isEmpty())
                return;
            w->setPanelText(3, text);
            // Batch runs have no one to repaint for and must not run other
            // commands in between.
            if (!gbBatchMode)
                QCoreApplication::processEvents();
        });
    });
    CompareOptionsPanel* panel = loading->panel;
    if (!panel)
        return;
    // The earlier handler is copied into the new one before being replaced. Calling it through the
    // panel instead would call this same function again without end. PDF requests stop here and
    // the other kinds are passed on, if there was a handler.
    panel->showFileOptionsDialog = [w, other =
                                           panel->showFileOptionsDialog](CompareOptionsPanel::FileOptionsDialog which) {
        if (which == CompareOptionsPanel::FileOptionsDialog::Pdf) {
            (new frmAdvancedOptionsPDF(w))->exec();
            return;
        }
        if (other)
            other(which);
    };
}
