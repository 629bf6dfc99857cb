/*
 * Searches a copy of an editor's text and selects or replaces what it finds there, with one
 * modeless dialog as the input form. The search itself lives in gState, outside the dialog, so it
 * can run with no dialog loaded. Typing and ticking write to gState at once; activating the dialog
 * copies gState back into the controls and takes a fresh copy of the text. findNext reads only
 * that copy, so refreshSearchedText must run between a change of the text and the next search.
 * Positions in gState count from 1, those of the editor from 0.
 */
#include "kestrane/comparefiles/frmcomparefilesfindreplace.h"

#include "kestrane/common/modtranslate.h"
#include "kestrane/comparefiles/findreplace.h"
#include "kestrane/widgets/translateform.h"
#include "platform/core/ui.h"
#include "platform/ui/richedit.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

frmCompareFilesFindReplace::SearchState gState;
// Goes null by itself when the editor is destroyed, so the search methods test it before they use
// it.
QPointer<RichEdit> gOwner;
QPointer<frmCompareFilesFindReplace> gDialog;

// Both the find text and the searched text pass through here, so they compare equal whatever their
// case: without Match Case, "Cat" and "CAT" both become "cat".
QString folded(const QString& text)
{
    return gState.iMatchCase ? text : text.toLower();
}

} // namespace

frmCompareFilesFindReplace* frmCompareFilesFindReplace::instance()
{
    if (!gDialog)
        gDialog = new frmCompareFilesFindReplace;
    return gDialog;
}

frmCompareFilesFindReplace* frmCompareFilesFindReplace::loaded()
{
    return gDialog;
}

// Deleting the dialog also clears gDialog, so the next instance() builds a new one. With none
// loaded this does nothing.
void frmCompareFilesFindReplace::unload()
{
    delete gDialog.data();
}

void frmCompareFilesFindReplace::setOwnerTxtBox(RichEdit* editor)
{
    gOwner = editor;
}

RichEdit* frmCompareFilesFindReplace::OwnerTxtBox()
{
    return gOwner;
}

const frmCompareFilesFindReplace::SearchState& frmCompareFilesFindReplace::state()
{
    return gState;
}

void frmCompareFilesFindReplace::resetState()
{
    gState = SearchState();
}

frmCompareFilesFindReplace::frmCompareFilesFindReplace()
    : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmCompareFilesFindReplace"));
    setWindowTitle(QStringLiteral("  Find and/or Replace"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    Label1 = new QLabel(QStringLiteral("Find:"), this);
    Text1 = new QLineEdit(this);
    Label2 = new QLabel(QStringLiteral("Replace with:"), this);
    Text2 = new QLineEdit(this);
    Command1 = new QPushButton(QStringLiteral("&Find Next"), this);
    Command2 = new QPushButton(QStringLiteral("Find And &Replace"), this);
    cmdDone = new QPushButton(QStringLiteral("&Done"), this);
    Check1 = new QCheckBox(QStringLiteral("Whole Word &Only"), this);
    Check2 = new QCheckBox(QStringLiteral("Match &Case"), this);
    const std::pair<QWidget*, const char*> names[] = {
        {Label1, "Label1"},     {Text1, "Text1"},     {Label2, "Label2"}, {Text2, "Text2"},  {Command1, "Command1"},
        {Command2, "Command2"}, {cmdDone, "cmdDone"}, {Check1, "Check1"}, {Check2, "Check2"}};
    for (const auto& [widget, name] : names)
        widget->setObjectName(QLatin1String(name));
    // Enter in either text box runs Find Next.
    Command1->setDefault(true);
    Command1->setAutoDefault(true);

    auto* grid = new QGridLayout(this);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Text1, 0, 1);
    grid->addWidget(Command1, 0, 2);
    grid->addWidget(Label2, 1, 0);
    grid->addWidget(Text2, 1, 1);
    grid->addWidget(Command2, 1, 2);
    grid->addWidget(Check1, 2, 1);
    grid->addWidget(cmdDone, 2, 2);
    grid->addWidget(Check2, 3, 1);

    connect(Command1, &QPushButton::clicked, this, [] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [] { Command2_Click(); });
    connect(cmdDone, &QPushButton::clicked, this, [] { unload(); });
    // The boxes use clicked, which setChecked does not emit, so LoadSearchState can set them
    // without running these handlers.
    connect(Check1, &QCheckBox::clicked, this, &frmCompareFilesFindReplace::Check1_Click);
    connect(Check2, &QCheckBox::clicked, this, &frmCompareFilesFindReplace::Check2_Click);
    connect(Text1, &QLineEdit::textChanged, this, [](const QString& text) { gState.sFindText = folded(text); });
    // Kept as typed, unlike the find text, because it goes into the editor unchanged.
    connect(Text2, &QLineEdit::textChanged, this, [](const QString& text) { gState.sReplaceText = text; });
    // Entering a box selects its whole text.
    for (QLineEdit* box : {Text1, Text2})
        box->installEventFilter(this);

    TranslateForm(this);
}

bool frmCompareFilesFindReplace::event(QEvent* e)
{
    // The caret, the text or the owner may have changed while another window was active, so the
    // state is taken anew on each activation.
    if (e->type() == QEvent::WindowActivate) {
        LoadSearchState();
        Text1->setFocus();
    }
    return QDialog::event(e);
}

bool frmCompareFilesFindReplace::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::FocusIn) {
        // Delayed until the current event is over: a mouse press that brings the focus also places
        // the caret, which would undo a selection made now.
        if (auto* box = qobject_cast<QLineEdit*>(watched))
            QTimer::singleShot(0, box, &QLineEdit::selectAll);
    }
    return QDialog::eventFilter(watched, e);
}

// Hides at once but deletes from the event loop, because this runs inside one of the dialog's own
// event handlers.
void frmCompareFilesFindReplace::reject()
{
    // Esc unloads the dialog; its search state stays.
    QTimer::singleShot(0, [] { unload(); });
    hide();
}

void frmCompareFilesFindReplace::refreshSearchedText()
{
    gState.sSearchedText = gOwner ? folded(gOwner->Text()) : QString();
}

void frmCompareFilesFindReplace::Check1_Click()
{
    gState.iWholeWordOnly = Check1->isChecked() ? 1 : 0;
}

void frmCompareFilesFindReplace::Check2_Click()
{
    // Changing the case rule makes both folded strings stale, so both are rebuilt. The find text
    // comes from the box, since folding loses the typed case: "cat" in the state cannot give back
    // "Cat".
    gState.iMatchCase = Check2->isChecked() ? 1 : 0;
    refreshSearchedText();
    gState.sFindText = folded(Text1->text());
}

void frmCompareFilesFindReplace::LoadSearchState()
{
    if (!gOwner)
        return;
    // With a match selected at offset 4 this gives 5, and findNext then starts at 6, beyond that
    // match.
    gState.lSearchPos = gOwner->SelStart() + 1;
    if (frmCompareFilesFindReplace* dialog = gDialog) {
        // Setting the boxes fires textChanged, whose handlers write to gState. The copies keep
        // both texts intact through that and are put back afterwards.
        const QString find = gState.sFindText;
        const QString replace = gState.sReplaceText;
        dialog->Text1->setText(find);
        dialog->Text2->setText(replace);
        dialog->Check1->setChecked(gState.iWholeWordOnly != 0);
        dialog->Check2->setChecked(gState.iMatchCase != 0);
        gState.sFindText = find;
        gState.sReplaceText = replace;
    }
    refreshSearchedText();
}

void frmCompareFilesFindReplace::Command1_Click()
{
    findNext(true);
}

void frmCompareFilesFindReplace::findNext(bool sayWhenNone)
{
    RichEdit* owner = gOwner;
    // An empty find text finds nothing worth selecting: ignored.
    if (!owner || gState.sFindText.isEmpty())
        return;
    const bool whole = gState.iWholeWordOnly != 0;
    // Starts one past the last position, so the match just shown is not found again at once. When
    // nothing follows, the search starts over at 1 and may come back to that same match if it is
    // the only one. A result of 0 means no match.
    int p = findreplace::FindFrom(gState.sSearchedText, gState.sFindText, gState.lSearchPos + 1, whole);
    if (p == 0)
        p = findreplace::FindFrom(gState.sSearchedText, gState.sFindText, 1, whole);
    if (p == 0) {
        if (!sayWhenNone)
            return;
        platform::ui::message(Translate(QStringLiteral("Nothing found")), QString(), platform::ui::Icon::Information,
                              platform::ui::Buttons::Ok, platform::ui::Answer::Ok, gDialog);
        return;
    }
    // The position is kept 1-based for the next search, while the editor gets it 0-based: a match
    // at 5 is selected from 4.
    gState.lSearchPos = p;
    owner->setSelStart(p - 1);
    owner->setSelLength(int(gState.sFindText.size()));
}

// Only a selection that is itself a match is replaced: replacing whatever
// happens to be selected would change text the user never searched for.
bool frmCompareFilesFindReplace::selectionMatches(const RichEdit* owner)
{
    if (gState.sFindText.isEmpty() || owner->SelLength() != gState.sFindText.size())
        return false;
    if (folded(owner->SelText()) != gState.sFindText)
        return false;
    if (!gState.iWholeWordOnly)
        return true;
    // Whole words are judged in the editor's full text, by the positions just outside the
    // selection. In "a cat b" the selected "cat" has offset 2 and length 3, so start is 3 and the
    // positions passed are 2 and 6.
    const int start = owner->SelStart() + 1;
    return findreplace::IsWholeWord(owner->Text(), start - 1, start + owner->SelLength());
}

void frmCompareFilesFindReplace::Command2_Click()
{
    RichEdit* owner = gOwner;
    if (!owner)
        return;
    bool replaced = false;
    if (selectionMatches(owner)) {
        owner->setSelText(gState.sReplaceText);
        // The search goes on after the replaced text.
        gState.lSearchPos = owner->SelStart() - int(gState.sReplaceText.size()) + 1;
        replaced = true;
    }
    // findNext reads the copy, which the replacement has just made stale.
    refreshSearchedText();
    // After a replacement, no further match is no failure: the caret stays
    // after the replaced text without a "Nothing found".
    findNext(!replaced);
}

void frmCompareFilesFindReplace::NoShow()
{
    RichEdit* owner = gOwner;
    if (!owner)
        return;
    if (owner->SelLength() > 0 || !gState.sFindText.isEmpty()) {
        // Must come before the search: it moves the start to the caret of the present owner and
        // copies that editor's text, which may belong to another window than the last search did.
        LoadSearchState();
        Command1_Click();
        return;
    }
    frmCompareFilesFindReplace* dialog = instance();
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
}
