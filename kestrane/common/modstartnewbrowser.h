// Opening a page in a new window of the default web browser.
#pragma once

#include <QString>

class QWidget;

// True when a browser process was started on address (a path or an
// address). With KESTRANE_OPENER set, that program is started instead.
// Callers fall back to the desktop's "open" when this returns False.
bool OpenUrlInNewBrowser(const QString& address);
// The program of the desktop's handler for HTML pages; resultCode is 42
// when one is registered and 31 (no association) otherwise.
QString FindDefaultBrowser(long& resultCode);
// The switch that makes a browser open a new window.
QString BrowserNewWindowSwitch(const QString& browserPath);
// Tells the user that a report or document could not be opened (no
// program for its type, or the desktop's opener failed), naming the file
// and, when given, the launcher's reason. Says nothing in a batch run,
// which shows no boxes.
void TellNotOpened(const QString& file, QWidget* parent = nullptr, const QString& reason = QString());
// Opens a local file or an address through the desktop and tells the user
// when that failed; false then.
bool OpenOrTell(const QString& address, QWidget* parent = nullptr);
// A web page in a new browser window, else through the desktop; told as
// OpenOrTell.
bool OpenPageOrTell(const QString& address, QWidget* parent = nullptr);
// Opens a file in the desktop's text editor and tells the user when that
// failed; false then.
bool OpenInTextEditorOrTell(const QString& file, QWidget* parent = nullptr);
