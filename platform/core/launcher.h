// Starting other programs: the desktop's "open", the text editor and plain
// program starts. Every start passes an argument vector; nothing is ever
// handed to a shell. KESTRANE_OPENER and KESTRANE_TEXT_VIEWER name
// programs that replace the desktop (tests, scripted checks): they are
// started with the path or address as their one argument.
#pragma once

#include "platform/core/platformexport.h"

#include <QString>
#include <QStringList>

KESTRANE_PLATFORM_API_BEGIN

namespace platform {

// Opens an address (or a local path) with the desktop's handler. False
// when the opener could not be started or answered at once that it failed
// (no program for the type, say); the caller tells the user.
bool openUrl(const QString& address);
// Opens a local file with the desktop's handler for its type; false as
// for openUrl.
bool openFile(const QString& path);
// Opens a file in the desktop's text editor (the handler of text/plain),
// falling back to xdg-open; false as for openUrl.
bool openInTextEditor(const QString& path);
// Starts a program detached; true when it started.
bool startProgram(const QString& program, const QStringList& args, const QString& workingFolder = QString());

// The command of the desktop's default handler of a MIME type: the program
// and its arguments with target put where the handler's entry asks for a
// file or address (appended when it asks for none). Empty when no handler
// is registered or it cannot be read.
QStringList desktopHandlerCommand(const QString& mimeType, const QString& target);

// Splits the Exec value of a desktop entry into arguments and puts target
// in place of its file or address field code.
QStringList expandDesktopExec(const QString& exec, const QString& target);

// Hands a mail to the desktop's mail program, which shows it in its compose
// window for the user to send: xdg-email, or the program KESTRANE_MAIL_COMMAND
// names, started with the argument vector "--utf8 --subject <subject>
// --body <body> (--attach <file>)... <address>". True when the program took
// it (it ended with code 0, or it is still running after a few seconds, as
// a mail program started in the foreground does); otherwise false and
// reason says why. A blank address, or one that would read as an option,
// starts nothing.
bool composeMail(const QString& address, const QString& subject, const QString& body, const QStringList& attachments,
                 QString* reason = nullptr);

} // namespace platform
KESTRANE_PLATFORM_API_END
