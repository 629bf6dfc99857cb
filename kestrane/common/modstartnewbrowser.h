// Opening a page in a new window of the default web browser.
#pragma once

#include <QString>

// True when a browser process was started on address (a path or an
// address). With KESTRANE_OPENER set, that program is started instead.
// Callers fall back to the desktop's "open" when this returns False.
bool OpenUrlInNewBrowser(const QString& address);
// The program of the desktop's handler for HTML pages; resultCode is 42
// when one is registered and 31 (no association) otherwise.
QString FindDefaultBrowser(long& resultCode);
// The switch that makes a browser open a new window.
QString BrowserNewWindowSwitch(const QString& browserPath);
