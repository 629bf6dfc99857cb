// The library's diagnostic log: off unless switched on. When on, messages
// go to "tablion.log" in the temporary folder, the file opened truncated
// at the first message; a message is cut at 8,191 characters.
#ifndef TABLION_LOG_H
#define TABLION_LOG_H

#include <string>

namespace tablion {

enum LogLevel { LogError = 0, LogWarning = 1, LogInfo = 2 };

// The switch; off for the library's callers. Tests turn it on.
bool& logEnabled();
// The file the log writes to when on (empty: $TMPDIR or /tmp, "tablion.log").
std::string& logFilePath();
const char* logLevelName(int level);
void logMessage(int level, const std::string& text);
// Closes the log file (the next message opens it truncated again).
void freeLog();

} // namespace tablion

#endif
