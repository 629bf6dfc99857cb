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

// Opening reports whether the file or address reached a program that shows
// it. A program that could not be started, or that answered at once with a
// failure (no program for the type, a handler that stopped at once, an
// override program that exited non-zero) is a failure; then reason, when
// given, holds one sentence saying why, for the caller to tell the user.
// A program still running after a moment has the file.

// Opens an address (or a local path) with the desktop's handler.
bool openUrl(const QString& address, QString* reason = nullptr);
// Opens a local file with the desktop's handler for its type.
bool openFile(const QString& path, QString* reason = nullptr);
// Opens a file in the desktop's text editor (the handler of text/plain).
// An editor that runs in a terminal is started in the desktop's terminal
// (x-terminal-emulator); without one, another installed editor for text
// that needs no terminal is used. Without any, xdg-open.
bool openInTextEditor(const QString& path, QString* reason = nullptr);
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
// reason says why in a sentence, and detail holds what the program wrote
// to its error output, for a log. A blank address, or one that would read
// as an option, starts nothing.
bool composeMail(const QString& address, const QString& subject, const QString& body, const QStringList& attachments,
                 QString* reason = nullptr, QString* detail = nullptr);

} // namespace platform
KESTRANE_PLATFORM_API_END
