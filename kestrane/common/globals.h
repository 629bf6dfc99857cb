// Process-wide flags of the Kestrane program, kept in one place. Every
// module reads them from here; start-up sets them from the command line.
#pragma once

#include <QString>

#include <functional>

// The batch flag is the user-interface seam's own flag, so setting it here
// also stops every dialog of the platform layer from blocking.
class BatchModeFlag
{
public:
    BatchModeFlag& operator=(bool on);
    operator bool() const;
};

extern QString gsLogFile;         // log file path; empty: no log
extern bool gbShowMessageBoxes;   // errors also shown as boxes
extern BatchModeFlag gbBatchMode; // run without user interaction
extern bool gbExitWhenDone;       // leave after the command line's work
extern QString gsReportTitle;     // title put on reports
extern bool gbDoubleByteLanguage; // the user's locale is Chinese, Japanese or Korean
extern bool gbFillingGUI;         // controls are being filled by code
extern QString gsIniFile;         // Kestrane.INI path

// How the program ends when the main window unloads interactively. The
// default quits the event loop with the status; tests install their own.
using ProgramEndHandler = std::function<void(int exitStatus)>;
void SetProgramEndHandler(ProgramEndHandler handler);
void EndProgram(int exitStatus);
