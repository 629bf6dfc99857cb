// Notice dialog with a never-again option.
#include "kestrane/widgets/frmpromptwithdisableoption.h"

#include "kestrane/common/modtranslate.h"
#include "kestrane/widgets/translateform.h"
#include "platform/core/twips.h"
#include "platform/core/ui.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// With 1440 twips to the inch, the dialog's 4665 by 2730 twips are 311 by 182 pixels at 96 dots
// per inch.
int px(const QWidget* w, int twips)
{
    return platform::twipsToPixels(twips, w->logicalDpiX());
}

} // namespace

frmPromptWithDisableOption::frmPromptWithDisableOption(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPromptWithDisableOption"));
    // No control box: the dialog ends through its buttons or Esc only.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    setFont(font);
    setFixedSize(px(this, 4665), px(this, 2730));

    lblNotification = new QLabel(this);
    lblNotification->setObjectName(QStringLiteral("lblNotification"));
    // The area is fixed and the text wraps inside it, so the caller's notice must fit about 273 by
    // 84 pixels at 96 dots per inch.
    lblNotification->setGeometry(px(this, 240), px(this, 240), px(this, 4095), px(this, 1260));
    lblNotification->setWordWrap(true);
    lblNotification->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    cmdContinue = new QPushButton(QStringLiteral("&Continue"), this);
    cmdContinue->setObjectName(QStringLiteral("cmdContinue"));
    cmdContinue->move(px(this, 360), px(this, 1680));
    cmdContinue->setDefault(true);

    cmdCancel = new QPushButton(QStringLiteral("Ca&ncel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->move(px(this, 2760), px(this, 1680));
    // Keeps Enter on Continue even while Cancel has the focus.
    cmdCancel->setAutoDefault(false);

    chkDontShowAgain = new QCheckBox(QStringLiteral("Never show this message again"), this);
    chkDontShowAgain->setObjectName(QStringLiteral("chkDontShowAgain"));
    chkDontShowAgain->move(px(this, 360), px(this, 2280));

    connect(chkDontShowAgain, &QCheckBox::toggled, this, &frmPromptWithDisableOption::chkDontShowAgain_Click);
    connect(cmdContinue, &QPushButton::clicked, this, &frmPromptWithDisableOption::cmdContinue_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmPromptWithDisableOption::cmdCancel_Click);

    bClickedCheckBox = false;
    bClickedContinue = false;
    TranslateForm(this);
    // Sized only after TranslateForm, since translated captions differ in length and the language
    // font may differ in width. The positions stay, so a button grows to the right and downwards.
    for (QPushButton* button : {cmdContinue, cmdCancel})
        button->adjustSize();
    chkDontShowAgain->adjustSize();
}

int frmPromptWithDisableOption::exec()
{
    if (platform::ui::isNonInteractive()) {
        platform::ui::message(lblNotification->text(), windowTitle(), platform::ui::Icon::Information);
        // Flag and result are set together, as cmdContinue_Click leaves them, so a caller may test
        // either. QDialog::exec() is not entered and no window appears.
        bClickedContinue = true;
        return QDialog::Accepted;
    }
    if (parentWidget()) {
        QRect frame = geometry();
        // The parent may be a control inside a window, with a geometry relative to its own parent,
        // so the top-level window is used. This runs at each exec(), after the caller has set the
        // texts; without a parent the placing is left to Qt.
        frame.moveCenter(parentWidget()->window()->geometry().center());
        move(frame.topLeft());
    }
    return QDialog::exec();
}

void frmPromptWithDisableOption::keyPressEvent(QKeyEvent* event)
{
    // Esc acts when released, like the rest of the program's dialogs.
    if (event->key() == Qt::Key_Escape) {
        // Passing the press on would let QDialog reject at once, and the release would then go to
        // whichever window gets the focus next.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmPromptWithDisableOption::keyReleaseEvent(QKeyEvent* event)
{
    // A held key can send repeated releases; only the real one, when the user lets go, cancels.
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
        cmdCancel_Click();
        return;
    }
    QDialog::keyReleaseEvent(event);
}

void frmPromptWithDisableOption::chkDontShowAgain_Click()
{
    // Follows the box at each toggle, so the flag holds its last state whichever button ends the
    // dialog, Cancel included.
    bClickedCheckBox = chkDontShowAgain->isChecked();
}

void frmPromptWithDisableOption::cmdContinue_Click()
{
    bClickedContinue = true;
    accept();
}

void frmPromptWithDisableOption::cmdCancel_Click()
{
    // bClickedContinue is left alone and so stays false in a dialog shown once.
    reject();
}
