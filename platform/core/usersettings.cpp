/*
 * Keeps per-user texts in INI files, one file per application title and one group per section.
 * Each call opens its own QSettings on the path from settingsFilePath, so no state is held here
 * between calls. A change is written out at the latest when that local object is destroyed on
 * return.
 */
#include "platform/core/usersettings.h"

#include "platform/core/folders.h"

#include <QDir>
#include <QSettings>

namespace platform::usersettings {

namespace {

// Keeps the title a single visible file name inside the settings folder: "../x" becomes ".._x" and
// then "_.._x".
QString safeName(const QString& application)
{
    QString name = application.isEmpty() ? QStringLiteral("Kestrane") : application;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (name.startsWith(QLatin1Char('.')))
        name.prepend(QLatin1Char('_'));
    return name;
}

} // namespace

QString settingsFilePath(const QString& application)
{
    return settingsFolder() + QStringLiteral("/settings/") + safeName(application) + QStringLiteral(".ini");
}

QString getSetting(const QString& application, const QString& section, const QString& key, const QString& def)
{
    QSettings s(settingsFilePath(application), QSettings::IniFormat);
    s.beginGroup(section);
    const QVariant v = s.value(key);
    // A key stored with an empty text returns that empty text; def stands in only for a missing
    // key.
    return v.isValid() ? v.toString() : def;
}

void saveSetting(const QString& application, const QString& section, const QString& key, const QString& value)
{
    const QString path = settingsFilePath(application);
    QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/'))));
    QSettings s(path, QSettings::IniFormat);
    s.beginGroup(section);
    // A window saves its place whenever it closes; the file is rewritten
    // only when a value changed.
    const QVariant stored = s.value(key);
    // The type test matters for a missing key: its invalid value also reads as empty text, so a
    // first save of an empty text would otherwise be skipped.
    if (stored.typeId() == QMetaType::QString && stored.toString() == value)
        return;
    s.setValue(key, value);
}

void deleteSetting(const QString& application, const QString& section, const QString& key)
{
    QSettings s(settingsFilePath(application), QSettings::IniFormat);
    if (key.isEmpty()) {
        s.remove(section);
        return;
    }
    s.beginGroup(section);
    s.remove(key);
}

} // namespace platform::usersettings
