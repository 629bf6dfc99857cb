/*
 * Builds the modal dialog for PowerPoint comparison options and hooks it into a compare-files
 * window. The constructor lays out the controls, connects them and then calls Form_Load, which
 * fills them from the WindowSettings object reached through the window; cmdApply_Click writes them
 * back to that same object, so no setting changes before Apply. attachPresentationOptions hands
 * the window's presentation control to the converters, turns its progress signal into panel text
 * and puts the dialog in front of the panel's existing file-options handler.
 */
#include "kestrane/comparefiles/frmadvancedoptionsppt.h"

#include "kestrane/common/modtranslate.h"
#include "kestrane/comparefiles/comparefilesloading.h"
#include "kestrane/comparefiles/compareoptionspanel.h"
#include "kestrane/comparefiles/dialogparts.h"
#include "kestrane/comparefiles/frmcomparefiles.h"
#include "kestrane/comparefiles/frmcomparefilesadvanced.h"
#include "kestrane/comparefiles/windowsettings.h"
#include "kestrane/documents/componentconverters.h"
#include "kestrane/widgets/translateform.h"
#include "platform/com/com.h"

#include <QButtonGroup>
#include <QCheckBox>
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

// The four slide boxes and the settings they edit.
struct SlideField
{
    // Pointers to members rather than to objects, so one constant table serves whichever dialog
    // and settings object are at hand.
    QLineEdit* frmAdvancedOptionsPPT::*box;
    qint32 WindowSettings::*member;
};
// Form_Load and cmdApply_Click both walk this table, which keeps a box and its setting paired in
// both directions. A further slide box needs a row here as well as its widget.
const SlideField kSlides[] = {
    {&frmAdvancedOptionsPPT::txtSlideFrom, &WindowSettings::lFromSlideOriginal},
    {&frmAdvancedOptionsPPT::txtSlideTo, &WindowSettings::lToSlideOriginal},
    {&frmAdvancedOptionsPPT::txtSlideFromModified, &WindowSettings::lFromSlideModified},
    {&frmAdvancedOptionsPPT::txtSlideToModified, &WindowSettings::lToSlideModified},
};

} // namespace

frmAdvancedOptionsPPT::frmAdvancedOptionsPPT(frmCompareFiles* mother)
    : QDialog(mother, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , frmMother(mother)
{
    setObjectName(QStringLiteral("frmAdvancedOptionsPPT"));
    setWindowTitle(QStringLiteral("PowerPoint Comparison Options"));
    setModal(true);
    // QDialog::exec() deletes a dialog that has this attribute before it returns, which frees the
    // one attachPresentationOptions creates with new. Nothing may touch the dialog after that
    // call.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* frameGeneral = named(new QGroupBox(QStringLiteral("General Options"), this), "frameGeneral");
    auto* general = new QVBoxLayout(frameGeneral);
    cbShowSlideAndShapeNumber =
        named(new QCheckBox(QStringLiteral("Add Slide and Shape Number"), frameGeneral), "cbShowSlideAndShapeNumber");
    general->addWidget(cbShowSlideAndShapeNumber);

    auto* frameNotes = named(new QGroupBox(QStringLiteral("NOTES"), this), "frameNotes");
    auto* notes = new QVBoxLayout(frameNotes);
    cbIncludeNotes = named(new QCheckBox(QStringLiteral("Include &NOTES"), frameNotes), "cbIncludeNotes");
    cbNotesOnly = named(new QCheckBox(QStringLiteral("&ONLY Include notes"), frameNotes), "cbNotesOnly");
    // Needed as the starting state: toggled fires only on a change, so loading a false
    // bIncludeNotes raises no signal and this line alone keeps the box disabled.
    cbNotesOnly->setEnabled(false);
    auto* notesNote = new QLabel(
        QStringLiteral("NOTES are only available when the 'Remove Formatting' option is chosen"), frameNotes);
    notesNote->setWordWrap(true);
    notes->addWidget(cbIncludeNotes);
    notes->addWidget(cbNotesOnly);
    notes->addWidget(notesNote);

    auto* framePages = named(new QGroupBox(QStringLiteral("Specify Pages"), this), "frameSpecifyPages");
    auto* pages = new QVBoxLayout(framePages);
    rbSelectSlides[1] = named(new QRadioButton(QStringLiteral("Compare All Slides"), framePages), "rbSelectSlides_1");
    rbSelectSlides[0] =
        named(new QRadioButton(QStringLiteral("Specify Which Slides to Compare"), framePages), "rbSelectSlides_0");
    auto* choice = new QButtonGroup(this);
    choice->addButton(rbSelectSlides[1], 1);
    choice->addButton(rbSelectSlides[0], 0);
    frameSlideRange = named(new QWidget(framePages), "frameSlideRange");
    auto* sides = new QHBoxLayout(frameSlideRange);
    sides->setContentsMargins(0, 0, 0, 0);
    // Builds the From/To pair for one file. The last two parameters are references to the dialog's
    // own pointers, so the call fills the members that kSlides later reads through.
    const auto side = [this, sides](const QString& title, const char* from, const char* to, QLineEdit*& fromBox,
                                    QLineEdit*& toBox) {
        auto* frame = new QGroupBox(title, frameSlideRange);
        auto* form = new QFormLayout(frame);
        fromBox = named(new QLineEdit(frame), from);
        toBox = named(new QLineEdit(frame), to);
        for (QLineEdit* box : {fromBox, toBox})
            box->setProperty("Tag", QStringLiteral("TranslateFalse"));
        form->addRow(new QLabel(QStringLiteral("From Slide"), frame), fromBox);
        form->addRow(new QLabel(QStringLiteral("To Slide"), frame), toBox);
        sides->addWidget(frame);
    };
    side(QStringLiteral("Original File"), "txtSlideFrom", "txtSlideTo", txtSlideFrom, txtSlideTo);
    side(QStringLiteral("Modified File"), "txtSlideFromModified", "txtSlideToModified", txtSlideFromModified,
         txtSlideToModified);
    pages->addWidget(rbSelectSlides[1]);
    pages->addWidget(rbSelectSlides[0]);
    pages->addWidget(frameSlideRange);

    QHBoxLayout* buttons = applyCancelRow(this, cmdApply, cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frameGeneral);
    layout->addWidget(frameNotes);
    layout->addWidget(framePages);
    layout->addLayout(buttons);
    // The dialog follows its size hint, so it grows and shrinks by itself when frameSlideRange is
    // shown or hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The click rules, raised also when the load sets a value; the notes-only
    // box keeps its mark while it is disabled.
    connect(cbIncludeNotes, &QCheckBox::toggled, cbNotesOnly, &QWidget::setEnabled);
    // Watching button 0 alone is enough: the two buttons exclude each other, so choosing "Compare
    // All Slides" unchecks it and hides the range.
    connect(rbSelectSlides[0], &QRadioButton::toggled, frameSlideRange, &QWidget::setVisible);
    connect(cmdApply, &QPushButton::clicked, this, &frmAdvancedOptionsPPT::cmdApply_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    // Must come after the connections, because the load relies on the toggled signals to enable
    // the notes-only box and show the slide range.
    Form_Load();
}

// Looks the settings up afresh on each call instead of keeping a pointer. The result is null when
// there is no window or it has no loading object, and both callers test for that.
WindowSettings* frmAdvancedOptionsPPT::settings() const
{
    CompareFilesLoading* loading = frmMother ? frmMother->loading() : nullptr;
    return loading ? &loading->settings : nullptr;
}

void frmAdvancedOptionsPPT::Form_Load()
{
    TranslateForm(this);
    // Hidden before the settings are read, since a stored "all slides" never toggles button 0 and
    // so would not hide the range.
    frameSlideRange->setVisible(false);
    WindowSettings* s = settings();
    if (!s)
        return;
    // With bConvertAllSlides false this checks button 0, whose toggled signal shows the range
    // again; with true it checks button 1 and the range stays hidden.
    rbSelectSlides[s->bConvertAllSlides ? 1 : 0]->setChecked(true);
    for (const SlideField& f : kSlides)
        (this->*f.box)->setText(QString::number(s->*f.member));
    cbShowSlideAndShapeNumber->setChecked(s->bShowSlideAndShapeNumber);
    cbIncludeNotes->setChecked(s->bIncludeNotes);
    cbNotesOnly->setChecked(s->bIncludeNotesOnly);
}

void frmAdvancedOptionsPPT::cmdApply_Click()
{
    if (WindowSettings* s = settings()) {
        s->bConvertAllSlides = rbSelectSlides[1]->isChecked();
        // A box without a number keeps its side's stored slide.
        for (const SlideField& f : kSlides) {
            // Each box is judged by itself: with 3 in the From box and abc in the To box, From
            // becomes 3 and To keeps its old value.
            qint32 number = 0;
            if (frmCompareFilesAdvanced::wholeNumber((this->*f.box)->text(), &number))
                s->*f.member = number;
        }
        s->bShowSlideAndShapeNumber = cbShowSlideAndShapeNumber->isChecked();
        s->bIncludeNotes = cbIncludeNotes->isChecked();
        // The mark is stored even while the box is disabled, so bIncludeNotesOnly can be true when
        // bIncludeNotes is false. A reader of the settings has to look at both.
        s->bIncludeNotesOnly = cbNotesOnly->isChecked();
    }
    if (frmMother)
        frmMother->setPanelText(3, Translate(QStringLiteral("Diff View not fresh")));
    accept();
}

void attachPresentationOptions(frmCompareFiles& window)
{
    CompareFilesLoading* loading = window.loading();
    if (!loading)
        return;
    frmCompareFiles* w = &window;
    // The converters get a function instead of the control itself, so the control is fetched from
    // the window only when it is asked for. This and the hooks below hold a plain pointer to the
    // window, which must outlive them.
    loading->converters.setSlidemorph([w] { return w->SlidemorphX1.get(); });
    window.SlidemorphX1.whenCreated([w](QObject* control) {
        platform::com::connectAllSignals(control, [w, control](const QString& signal, const QVariantList&) {
            // The connection delivers every signal of the control by name, so the others are
            // dropped here before the property is read.
            if (signal != QLatin1String("Progress"))
                return;
            try {
                const double percent =
                    platform::com::getProperty(control, QStringLiteral("PercentageComplete")).toDouble();
                w->setPanelText(3, ComponentConverters::PresentationProgressText(percent));
            } catch (const platform::com::AutomationError&) {
                // A control without the property shows no progress.
            }
        });
    });
    CompareOptionsPanel* panel = loading->panel;
    if (!panel)
        return;
    // The capture copies the present handler before the assignment replaces it, so requests for
    // other file types still reach whoever answered them before. An empty earlier handler is
    // allowed and ignored.
    panel->showFileOptionsDialog = [w, other =
                                           panel->showFileOptionsDialog](CompareOptionsPanel::FileOptionsDialog which) {
        if (which == CompareOptionsPanel::FileOptionsDialog::Ppt) {
            (new frmAdvancedOptionsPPT(w))->exec();
            return;
        }
        if (other)
            other(which);
    };
}
