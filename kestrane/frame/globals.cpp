/*
 * Defines the program-wide flags and texts; assigning or reading gbBatchMode goes straight to the
 * platform UI layer's batch flag, so the two cannot differ.
 */
#include "kestrane/frame/globals.h"

#include "platform/core/ui.h"

BatchModeFlag& BatchModeFlag::operator=(bool on)
{
    platform::ui::setBatchMode(on);
    return *this;
}

BatchModeFlag::operator bool() const
{
    return platform::ui::batchMode();
}

QString gsLogFile;
bool gbShowMessageBoxes = true;
BatchModeFlag gbBatchMode;
bool gbExitWhenDone = false;
QString gsReportTitle;
bool gbDoubleByteLanguage = false;
bool gbFillingGUI = false;
QString gsIniFile;
