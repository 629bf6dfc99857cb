// Error numbers the office applications raise through
// platform::com::AutomationError. Callers tell some of them apart (a wrong
// password, a server that went away), so each keeps the number the office
// application's own automation interface uses for that case.
#pragma once

namespace platform::office {

enum OfficeError : int {
    // The application could not be started (no LibreOffice, no profile).
    ErrCannotStart = 429,
    // The application object was quit or its process is gone.
    ErrServerUnavailable = 462,
    // A save-format number that has no LibreOffice filter, or another
    // argument the application does not accept.
    ErrInvalidArgument = 5,
    // The document is password protected and the password is missing or wrong.
    ErrPasswordIncorrect = 4198,
    // ActiveDocument with no document open.
    ErrNoDocumentOpen = 4248,
    // The document could not be opened (missing, unreadable, not a document).
    ErrCannotOpen = 5792,
    // The document could not be written in the requested format.
    ErrCannotSave = 5487,
    // The target is one of the files the run reads, under any name: the
    // safe save refused to write over it ("Permission denied").
    ErrTargetIsInput = 70,
    // The office process ended (crash, or killed after its time limit)
    // while it served the call: RPC_E_SERVERFAULT.
    ErrServerFault = static_cast<int>(0x80010105u),
};

} // namespace platform::office
