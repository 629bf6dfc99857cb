/*
 * Runs the one modal dialog in which the advanced comparison options of a clsCompareFileOptions
 * record are edited. The static click method fills the controls from the record, blocks in exec()
 * and then copies the controls back, so the record is the only lasting store of the values. The
 * buttons and reject() report the outcome through bCancelled, which the click method reads after
 * exec() returns. A cancelled dialog stays loaded but hidden for the next call, while an accepted
 * one is unloaded and built anew next time.
 */
#include "kestrane/comparefiles/frmcomparefilesadvanced.h"

#include "kestrane/comparefiles/dialogparts.h"
#include "kestrane/documents/clscomparefileoptions.h"
#include "kestrane/widgets/translateform.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>
#include <limits>

using namespace dialogparts;

namespace {

// Holds the shared dialog. The QPointer turns null by itself when the dialog is destroyed, for
// example along with its owner, so a null test is enough to tell whether the dialog still exists.
QPointer<frmCompareFilesAdvanced>& instance()
{
    static QPointer<frmCompareFilesAdvanced> dialog;
    return dialog;
}

} // namespace

// Creates the dialog on first use and otherwise hands back the existing one, moved to the new
// owner if that differs. The window flags are passed to setParent() because the overload without
// them clears the flags that make it a window, and the dialog would be embedded in its owner.
frmCompareFilesAdvanced* frmCompareFilesAdvanced::Load(QWidget* owner)
{
    if (!instance())
        instance() = new frmCompareFilesAdvanced(owner);
    else if (instance()->parentWidget() != owner)
        instance()->setParent(owner, instance()->windowFlags());
    return instance();
}

// Null when no dialog is loaded; unlike Load(), this does not create one.
frmCompareFilesAdvanced* frmCompareFilesAdvanced::loaded()
{
    return instance();
}

void frmCompareFilesAdvanced::Unload()
{
    frmCompareFilesAdvanced* dialog = instance();
    // Cleared before the deletion because deleteLater() leaves the object alive until the event
    // loop runs. A Load() in between then builds a new dialog instead of returning one about to
    // vanish.
    instance().clear();
    if (!dialog)
        return;
    dialog->hide();
    dialog->deleteLater();
}

frmCompareFilesAdvanced::frmCompareFilesAdvanced(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmCompareFilesAdvanced"));
    setWindowTitle(QStringLiteral("Advanced Compare Options"));
    setModal(true);

    auto* patterns = named(new QGroupBox(QStringLiteral("Ignore text matching these patterns (separate several "
                                                        "patterns with \"@@\")"),
                                         this),
                           "framePatterns");
    auto* p = new QGridLayout(patterns);
    txtIgnoreRegularExpression = named(new QLineEdit(patterns), "txtIgnoreRegularExpression");
    txtIgnoreRegularExpression->setProperty("Tag", QStringLiteral("TranslateFalse"));
    cbIgnoreRegExOnBothPasses =
        named(new QCheckBox(QStringLiteral("Ignore for both paragraph and word level comparisons."), patterns),
              "cbIgnoreRegExOnBothPasses");
    p->addWidget(txtIgnoreRegularExpression, 0, 0, 1, 2);
    p->addWidget(cbIgnoreRegExOnBothPasses, 1, 0, 1, 2);
    p->addWidget(new QLabel(QStringLiteral("Examples:"), patterns), 2, 0, 1, 2);
    static const char* const examples[6][2] = {
        {"b.t", "bat, bit, but"},  {"b[ai]t", "bat, bit"},
        {"b[^a]t", "bit, but"},    {"^The", "The at the start of a line"},
        {"bo*t", "bt, bot, boot"}, {"Page [0-9]*", "Page 1, Page 12"},
    };
    // The bound matches the six rows of the table, which fill grid rows 3 to 8. Adding an example
    // means changing both the array size and this bound.
    for (int i = 0; i < 6; ++i) {
        auto* pattern = new QLabel(QString::fromLatin1(examples[i][0]), patterns);
        pattern->setProperty("Tag", QStringLiteral("TranslateFalse"));
        p->addWidget(pattern, 3 + i, 0);
        p->addWidget(new QLabel(QString::fromLatin1(examples[i][1]), patterns), 3 + i, 1);
    }

    auto* loading = named(new QGroupBox(QStringLiteral("File Handling and Loading"), this), "frameLoading");
    auto* l = new QGridLayout(loading);
    cbOptimizeFileLoading =
        named(new QCheckBox(QStringLiteral("Optimize File Loading"), loading), "cbOptimizeFileLoading");
    cbModifyDocuments =
        named(new QCheckBox(QStringLiteral("Optimize Table and List Handling"), loading), "cbModifyDocuments");
    txtLoadDelay = named(new QLineEdit(loading), "txtLoadDelay");
    l->addWidget(cbOptimizeFileLoading, 0, 0, 1, 3);
    l->addWidget(cbModifyDocuments, 1, 0, 1, 3);
    l->addWidget(new QLabel(QStringLiteral("Numbered List Delay Period (increase if issues arise):"), loading), 2, 0);
    l->addWidget(txtLoadDelay, 2, 1);
    l->addWidget(new QLabel(QStringLiteral("(Seconds)"), loading), 2, 2);
    auto* note = new QLabel(
        QStringLiteral("NOTE: If you are having file loading issues, uncheck both items above.  Then include them "
                       "one at a time."),
        loading);
    note->setWordWrap(true);
    l->addWidget(note, 3, 0, 1, 3);

    // This group is hidden further down, yet its controls are still filled from the option record
    // and read back on Done. Removing one would break the round trip of its option.
    frameHidden = named(new QGroupBox(this), "frameHidden");
    auto* h = new QVBoxLayout(frameHidden);
    cbFindSmallerSetOfChanges = named(new QCheckBox(QStringLiteral("Show changes in larger sections"), frameHidden),
                                      "cbFindSmallerSetOfChanges");
    cbCompareFaster = named(new QCheckBox(QStringLiteral(" Compare files faster (for very large files with many "
                                                         "small changes in random places)"),
                                          frameHidden),
                            "cbCompareFaster");
    cbUseLineBracket =
        named(new QCheckBox(QStringLiteral("Specify number of lines before and after to consider while comparing."),
                            frameHidden),
              "cbUseLineBracket");
    txtHorizon = named(new QLineEdit(frameHidden), "txtHorizon");
    txtHorizon->setVisible(false);
    for (QWidget* w :
         std::initializer_list<QWidget*>{cbFindSmallerSetOfChanges, cbCompareFaster, cbUseLineBracket, txtHorizon})
        h->addWidget(w);
    frameHidden->setVisible(false);

    cmdDone = named(new QPushButton(QStringLiteral("&Done"), this), "cmdDone");
    cmdDone->setDefault(true);
    cmdCancel = named(new QPushButton(QStringLiteral("&Cancel"), this), "cmdCancel");
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdDone);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(patterns);
    layout->addWidget(loading);
    layout->addWidget(frameHidden);
    layout->addLayout(buttons);
    // Ties the dialog to its layout's size hint: the user cannot resize it, and it adjusts by
    // itself when controls are shown or hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cbUseLineBracket, &QCheckBox::toggled, txtHorizon, &QWidget::setVisible);
    connect(cmdDone, &QPushButton::clicked, this, &frmCompareFilesAdvanced::cmdDone_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmCompareFilesAdvanced::cmdCancel_Click);

    // Comes last because it is handed only the dialog, so the controls must already exist.
    TranslateForm(this);
}

void frmCompareFilesAdvanced::cmdDone_Click()
{
    bCancelled = false;
    done(QDialog::Accepted);
}

void frmCompareFilesAdvanced::cmdCancel_Click()
{
    bCancelled = true;
    done(QDialog::Rejected);
}

// QDialog sends Esc and the frame's close button here, so both set the flag just as the Cancel
// button does.
void frmCompareFilesAdvanced::reject()
{
    bCancelled = true;
    QDialog::reject();
}

// Parses text as a number, in the user's locale first and then in the C locale, and rounds it to a
// qint32. Halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Returns false for empty or
// unreadable text and for NaN, leaving the target untouched.
bool frmCompareFilesAdvanced::wholeNumber(const QString& text, qint32* value)
{
    const QString t = text.trimmed();
    bool ok = false;
    double d = QLocale().toDouble(t, &ok);
    if (!ok)
        d = QLocale::c().toDouble(t, &ok);
    if (!ok || std::isnan(d))
        return false;
    // The range is tested on the double before the cast, since casting an out-of-range double to
    // an integer is undefined. 3000000000 therefore becomes 2147483647.
    const double r = std::nearbyint(d); // halves to even in the default rounding mode
    constexpr double lowest = double(std::numeric_limits<qint32>::min());
    constexpr double highest = double(std::numeric_limits<qint32>::max());
    *value = r < lowest    ? std::numeric_limits<qint32>::min()
             : r > highest ? std::numeric_limits<qint32>::max()
                           : qint32(r);
    return true;
}

// Returns true only when the user chose Done.
bool frmCompareFilesAdvanced::cmdCompareOptionsAdvanced_Click(clsCompareFileOptions& CFO, QWidget* owner)
{
    frmCompareFilesAdvanced* dialog = Load(owner);
    dialog->txtIgnoreRegularExpression->setText(CFO.sIgnoreRegularExpression);
    dialog->cbIgnoreRegExOnBothPasses->setChecked(CFO.bIgnoreRegExOnBothPasses);
    dialog->cbFindSmallerSetOfChanges->setChecked(CFO.bShowChangesInLargerSections);
    dialog->cbCompareFaster->setChecked(CFO.bCompareFaster);
    dialog->cbUseLineBracket->setChecked(CFO.bUseLineBracket);
    // Set explicitly because toggled fires only when the check state changes; a box that already
    // had the right state would leave the field's visibility as it was.
    dialog->txtHorizon->setVisible(CFO.bUseLineBracket);
    dialog->txtHorizon->setText(QString::number(CFO.lLineBracket.Data()));
    dialog->txtLoadDelay->setText(QString::number(CFO.lLoadDelay.Data()));
    dialog->cbModifyDocuments->setChecked(CFO.bModifyOriginalDocuments);
    dialog->cbOptimizeFileLoading->setChecked(CFO.bOptimizeFileLoading);

    // Closing the window's frame counts as Cancel as well.
    dialog->bCancelled = true;
    dialog->exec();
    // exec() runs a nested event loop in which the dialog can be destroyed. The local pointer
    // would then dangle, so the shared one is tested before anything is read, and the record stays
    // unchanged.
    if (!instance())
        return false; // the dialog went with its owner

    // The pattern and its scope are taken over however the dialog closed.
    CFO.sIgnoreRegularExpression = dialog->txtIgnoreRegularExpression->text();
    CFO.bIgnoreRegExOnBothPasses = dialog->cbIgnoreRegExOnBothPasses->isChecked();
    if (dialog->bCancelled)
        return false;

    CFO.bShowChangesInLargerSections = dialog->cbFindSmallerSetOfChanges->isChecked();
    CFO.bCompareFaster = dialog->cbCompareFaster->isChecked();
    CFO.bUseLineBracket = dialog->cbUseLineBracket->isChecked();
    qint32 number = 0;
    // Readable numbers are raised to at least 1 and unreadable text gives 0: "-5" becomes 1, "2.5"
    // becomes 2 and "abc" becomes 0. The delay below has a floor of 0 instead, so "-5" gives 0
    // there.
    CFO.lLineBracket = wholeNumber(dialog->txtHorizon->text(), &number) ? std::max(number, 1) : 0;
    CFO.lLoadDelay = wholeNumber(dialog->txtLoadDelay->text(), &number) ? std::max(number, 0) : 0;
    CFO.bModifyOriginalDocuments = dialog->cbModifyDocuments->isChecked();
    CFO.bOptimizeFileLoading = dialog->cbOptimizeFileLoading->isChecked();
    Unload();
    return true;
}
