// Where LibreOffice is installed, and whether one of its applications is,
// answered from the files of the installation without starting anything.
#pragma once

#include <QString>

namespace platform::office {

enum class OfficeApplication { WordProcessor, Spreadsheet, Presentation };

// The office's program folder: $KESTRANE_OFFICE_PROGRAM_DIR, else the one
// the build found. Without a trailing "/".
QString officeProgramDir();

// True when the office program, the application's own library and its
// filter settings are all there. Answered once per program folder and
// application, then from memory; it never starts a process.
bool officeApplicationInstalled(OfficeApplication application);

// The office's product version ("7.4", the installation's ooSetupVersion in
// share/registry/main.xcd); empty when it cannot be read. Read once per
// program folder; it never starts a process.
QString officeVersion();

} // namespace platform::office
