/*
 * Gets a password either from an installed answerer function or from a modal masked input box.
 * Batch mode refuses first, even with an answerer installed; after that an answerer or an
 * interactive session is enough. The answerer takes precedence over the dialog, and the dialog
 * path changes password only on acceptance.
 */
#include "mvo/widgets/passwordprompt.h"

#include "platform/core/ui.h"

#include <QInputDialog>
#include <QLineEdit>

#include <memory>

namespace {

PasswordAnswererClassic& answererSlot()
{
    // Built at the first call, so the slot can be used whatever the order of static
    // initialisation.
    static PasswordAnswererClassic answerer;
    return answerer;
}

} // namespace

void SetPasswordAnswererClassic(PasswordAnswererClassic answerer)
{
    answererSlot() = std::move(answerer);
}

bool CanAskPasswordClassic()
{
    if (platform::ui::batchMode())
        return false;
    return answererSlot() || !platform::ui::isNonInteractive();
}

QInputDialog* NewPasswordDialogClassic(const QString& prompt, const QString& title, QWidget* parent)
{
    auto* dialog = new QInputDialog(parent);
    dialog->setObjectName(QStringLiteral("PasswordPrompt"));
    dialog->setWindowTitle(title);
    dialog->setLabelText(prompt);
    dialog->setInputMode(QInputDialog::TextInput);
    dialog->setTextEchoMode(QLineEdit::Password);
    dialog->setModal(true);
    return dialog;
}

bool AskPasswordClassic(const QString& prompt, const QString& title, QString& password, QWidget* parent)
{
    if (!CanAskPasswordClassic())
        return false;
    if (const PasswordAnswererClassic& answerer = answererSlot())
        return answerer(prompt, title, password);
    // Owned here even when it has a parent: deleting it on return also removes it from the
    // parent's children.
    const std::unique_ptr<QInputDialog> dialog(NewPasswordDialogClassic(prompt, title, parent));
    if (dialog->exec() != QDialog::Accepted)
        return false;
    password = dialog->textValue();
    return true;
}
