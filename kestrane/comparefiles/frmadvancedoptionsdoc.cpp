/*
 * Lets the user edit four document passwords held in the option record of the window that opened
 * the dialog. One table pairs each box with a member name, and both the fill and Apply walk it, so
 * values travel from record to boxes and back by name. The constructor builds the boxes, connects
 * them and fills them last. Edits stay in the boxes until Apply writes them, so Cancel leaves the
 * record as it was.
 */
#include "kestrane/comparefiles/frmadvancedoptionsdoc.h"

#include "kestrane/common/modtranslate.h"
#include "kestrane/comparefiles/dialogparts.h"
#include "kestrane/comparefiles/frmcomparefiles.h"
#include "kestrane/documents/clscomparefileoptions.h"
#include "kestrane/widgets/translateform.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using namespace dialogparts;

namespace {

// The four boxes and the option members they edit, by name.
struct PasswordField
{
    QLineEdit* frmAdvancedOptionsDoc::*box;
    const char* member;
};
// A row added here is loaded, watched for edits and written back without further code. The name is
// looked up as text, so a misspelt one is not caught when compiling.
const PasswordField kFields[] = {
    {&frmAdvancedOptionsDoc::txtDOCPassword_TO_Original, "sDOCPassword_TO_Original"},
    {&frmAdvancedOptionsDoc::txtDOCPasswordTemplate_TO_Original, "sDOCPasswordTemplate_TO_Original"},
    {&frmAdvancedOptionsDoc::txtDOCPassword_TO_Modified, "sDOCPassword_TO_Modified"},
    {&frmAdvancedOptionsDoc::txtDOCPasswordTemplate_TO_Modified, "sDOCPasswordTemplate_TO_Modified"},
};

} // namespace

// The parent owns the box. The PDF options dialog makes its password boxes here too, so a change
// shows in both dialogs.
QLineEdit* makePasswordBox(const char* name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));
    box->setProperty("Tag", QStringLiteral("TranslateFalse"));
    return box;
}

frmAdvancedOptionsDoc::frmAdvancedOptionsDoc(frmCompareFiles* mother)
    : QDialog(mother, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , frmMother(mother)
{
    setObjectName(QStringLiteral("frmAdvancedOptionsDoc"));
    setWindowTitle(QStringLiteral("Word Comparison Options"));
    setModal(true);
    // The dialog deletes itself when it closes, so it has to be created with new and not touched
    // afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    TabStrip1 = new QTabWidget(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    frameCO = new QWidget;
    frameCO->setObjectName(QStringLiteral("frameCO"));
    auto* page = new QVBoxLayout(frameCO);
    auto* note = new QLabel(
        QStringLiteral("Word documents sometimes require a password.  Leave empty if no password is required."),
        frameCO);
    note->setWordWrap(true);
    page->addWidget(note);
    // The last two parameters are references to the member pointers, so each call stores its new
    // boxes in the dialog. Both calls must come before the loop over kFields, which dereferences
    // all four.
    const auto side = [this, page](const QString& title, const char* open, const char* openTemplate,
                                   QLineEdit*& openBox, QLineEdit*& templateBox) {
        auto* frame = new QGroupBox(title, frameCO);
        auto* form = new QFormLayout(frame);
        openBox = makePasswordBox(open, frame);
        templateBox = makePasswordBox(openTemplate, frame);
        form->addRow(new QLabel(QStringLiteral("Password To OPEN Document"), frame), openBox);
        form->addRow(new QLabel(QStringLiteral("Password To Open Document Template"), frame), templateBox);
        page->addWidget(frame);
    };
    side(QStringLiteral("Original File"), "txtDOCPassword_TO_Original", "txtDOCPasswordTemplate_TO_Original",
         txtDOCPassword_TO_Original, txtDOCPasswordTemplate_TO_Original);
    side(QStringLiteral("Modified File"), "txtDOCPassword_TO_Modified", "txtDOCPasswordTemplate_TO_Modified",
         txtDOCPassword_TO_Modified, txtDOCPasswordTemplate_TO_Modified);
    TabStrip1->addTab(frameCO, QStringLiteral("Passwords"));

    QHBoxLayout* buttons = applyCancelRow(this, cmdApply, cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(TabStrip1, 1);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    for (const PasswordField& f : kFields)
        connect(this->*f.box, &QLineEdit::textChanged, this, [this] { bChanged = true; });
    connect(cmdApply, &QPushButton::clicked, this, &frmAdvancedOptionsDoc::cmdApply_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    Form_Load();
}

void frmAdvancedOptionsDoc::Form_Load()
{
    TabStrip1->setCurrentIndex(0);
    TranslateForm(this);
    if (frmMother && frmMother->CFO) {
        for (const PasswordField& f : kFields)
            (this->*f.box)->setText(frmMother->CFO->member(QLatin1String(f.member)).toString());
    }
    // Filling the boxes raised textChanged for each non-empty password, so the flag is cleared
    // only after the fill.
    bChanged = false;
}

void frmAdvancedOptionsDoc::cmdApply_Click()
{
    if (frmMother && frmMother->CFO) {
        // Any edit since the fill counts, even one that was typed and then undone.
        if (bChanged)
            frmMother->setPanelText(3, Translate(QStringLiteral("Diff View not fresh")));
        for (const PasswordField& f : kFields)
            frmMother->CFO->setMember(QLatin1String(f.member), (this->*f.box)->text());
    }
    accept();
}
