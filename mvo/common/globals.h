// MVO's process-wide values: the settings file, the closing flag, the
// thread-priority level, the log file and message-box flag of the command
// line, the help file name, and the program's titles.
#pragma once

#include <QString>

// Full path of "MVO_SearchHistory.INI" in the per-user system folder; set
// when the main window loads.
extern QString gsIniFileClassic;
// True from the moment the main window is asked to close.
extern bool gbMainWindowClosingClassic;
// Thread-priority level 0 (idle) to 4 (time critical).
extern long mlThreadPriority;
// /L and /V of the command line, passed to every LogMessage.
extern QString gsLogFileClassic;
extern bool gbShowMessageBoxesClassic;
// Set by SetHelpFileName.
extern QString gsHelpFileClassic;

// The application title: caption of the message boxes and the name of the
// per-user settings store that keeps the window places.
QString ProgramTitleClassic();
// The path gsIniFileClassic is given; the empty text (and a message, once)
// when the system folder is refused.
QString SettingsFilePathClassic();
// Folder of the files MVO writes "in the program folder" (reports, word
// files), without a trailing "/".
QString ProgramDataFolderClassic();
