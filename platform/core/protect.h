// Per-user protection of secrets kept in settings files (document
// passwords). A random key of the user's own, kept in a 0600 file of the
// user's settings folder, seals each value with authenticated encryption;
// the stored form is a marker followed by Base64. Nothing here ever logs or
// shows a secret.
#pragma once

#include "platform/core/platformexport.h"

#include <QString>

KESTRANE_PLATFORM_API_BEGIN

namespace platform::protect {

// The stored form of plain; the empty text stays empty. Returns the empty
// text when the key cannot be had (the secret is then not stored at all).
QString protect(const QString& plain);
// The secret back; the empty text for anything that is not a value this
// user's key sealed (a foreign or damaged value, a clear-text value).
QString unprotect(const QString& stored);
// True when stored carries the marker of a sealed value.
bool isProtected(const QString& stored);

// The key file (settingsFolder()/protect.key).
QString keyFilePath();

} // namespace platform::protect
KESTRANE_PLATFORM_API_END
