// Where the suite keeps its files on Linux: the program folder (shipped
// files and Kestrane.INI), the per-user "system" folder (engine and search
// state files), the private temporary folder and the per-user settings
// folder. Every component asks here so all of them agree.
#pragma once

#include "platform/core/platformexport.h"

#include <QString>

KESTRANE_PLATFORM_API_BEGIN

namespace platform {

// Folder of the executable, or $KESTRANE_HOME. Ends without "/".
QString programFolder();
// Folder for writable files a component keeps "in the program folder":
// the program folder when writable, else $XDG_CONFIG_HOME/kestrane.
QString programDataFolder();
// Full path of Kestrane.INI (one function for every component).
QString kestraneIniPath();
// Per-user state folder (0700): $KESTRANE_SYSDIR or $XDG_CONFIG_HOME/kestrane/system.
// The empty text when it cannot be made private (not a folder of ours).
QString systemFolder();
// Where systemFolder() looks, unchecked: for a message naming a folder it
// refused.
QString systemFolderPath();
// Private temporary folder (0700), created on demand; ends with "/":
// $XDG_RUNTIME_DIR/kestrane/, else ${TMPDIR:-/tmp}/kestrane-<uid>/. The
// empty text when neither can be made private.
QString tempFolder();
// $XDG_CONFIG_HOME/kestrane (created on demand).
QString settingsFolder();

// Joins a folder and a name with exactly one "/".
QString joinPath(const QString& folder, const QString& name);
// Port rule for path values from settings and command lines: "\" becomes
// "/", and a value with no "/" names a file in the program folder.
QString resolveProgramPath(const QString& value);
// The same for a file to be written (a report, a log): a bare name goes
// where the writable files go, programDataFolder(), so a program folder
// the user cannot write sends it to the settings folder.
QString resolveProgramOutputPath(const QString& value);

// True for a regular file (or a link to one); blanks around the name are
// ignored. Folders, devices and FIFOs are not files to open.
bool fileExists(const QString& path);

// The file-type test of the folder walks: true when the list holds ".*";
// otherwise the upper-cased extension of name (from its last ".") must occur
// in the upper-cased list as a substring.
bool matchesFileTypes(const QString& name, const QString& types);

} // namespace platform
KESTRANE_PLATFORM_API_END
