/*
 * Defines the process-wide settings and the replaceable way to end the program; the batch flag
 * keeps no value of its own here.
 */
#include "kestrane/common/globals.h"

#include "platform/core/ui.h"

#include <QCoreApplication>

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

namespace {
ProgramEndHandler g_endHandler;
}

void SetProgramEndHandler(ProgramEndHandler handler)
{
    g_endHandler = std::move(handler);
}

void EndProgram(int exitStatus)
{
    if (g_endHandler) {
        g_endHandler(exitStatus);
        return;
    }
    // Only asks the event loop to end and then returns, so the caller's remaining code still runs.
    QCoreApplication::exit(exitStatus);
}
