// The question for the password of a protected document: an input box
// whose field shows no typed character. Nobody is asked in a batch run or
// without a screen to ask on.
#pragma once

#include <QString>

#include <functional>

class QInputDialog;
class QWidget;

// True when a password can be asked now: not a batch run, and a screen (or
// a test's stand-in) to ask on.
bool CanAskPasswordClassic();
// Asks with prompt under title; true with the typed text in password, false
// when cancelled or when nobody can be asked (password is then unchanged).
bool AskPasswordClassic(const QString& prompt, const QString& title, QString& password, QWidget* parent = nullptr);
// The dialog AskPasswordClassic shows: modal, the prompt as its label, the
// field masked.
QInputDialog* NewPasswordDialogClassic(const QString& prompt, const QString& title, QWidget* parent = nullptr);

// Test hook: answers instead of a person (true and the text, or false for
// Cancel). An empty function restores the dialog.
using PasswordAnswererClassic = std::function<bool(const QString& prompt, const QString& title, QString& password)>;
void SetPasswordAnswererClassic(PasswordAnswererClassic answerer);
