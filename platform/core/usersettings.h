// The per-user settings store (window places and other per-user values):
// one INI file per application title in settingsFolder()/settings/, one
// group per section. Values are texts, as the callers store them.
#pragma once

#include "platform/core/platformexport.h"

#include <QString>

KESTRANE_PLATFORM_API_BEGIN

namespace platform::usersettings {

QString getSetting(const QString& application, const QString& section, const QString& key,
                   const QString& def = QString());
void saveSetting(const QString& application, const QString& section, const QString& key, const QString& value);
// An empty key removes the whole section.
void deleteSetting(const QString& application, const QString& section, const QString& key = QString());

// The file behind an application title.
QString settingsFilePath(const QString& application);

} // namespace platform::usersettings
KESTRANE_PLATFORM_API_END
