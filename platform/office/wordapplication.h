// The word processor as the conversion controls drive it: the members of
// its automation object model they call, as a small C++ interface. The
// LibreOffice implementation serves real conversions; tests put a recording
// fake behind the same interface.
//
// Every member raises platform::com::AutomationError with the numbers of
// officeerrors.h. Passwords are handed over in memory only.
#pragma once

#include <QString>
#include <functional>
#include <memory>

namespace platform::office {

// Documents.Open, by the application's own parameter names.
struct WordOpenArguments
{
    QString fileName;
    bool confirmConversions = false;
    bool readOnly = true;
    bool addToRecentFiles = false;
    QString passwordDocument;
    QString passwordTemplate;
    bool revert = false;
    QString writePasswordDocument;
    QString writePasswordTemplate;
};

// ActiveDocument.SaveAs, by the application's own parameter names.
struct WordSaveAsArguments
{
    QString fileName;
    int fileFormat = 0;
    bool lockComments = false;
    QString password;
    bool addToRecentFiles = false;
    QString writePassword;
    bool readOnlyRecommended = false;
};

class WordApplication
{
public:
    virtual ~WordApplication() = default;

    // Application.Version: "major.minor".
    virtual QString version() = 0;
    virtual bool visible() = 0;
    virtual void setVisible(bool on) = 0;
    // Application.DisplayAlerts: 0 none, -1 all.
    virtual short displayAlerts() = 0;
    virtual void setDisplayAlerts(short level) = 0;
    // Application.Documents.Open; the document becomes the active document.
    virtual void documentsOpen(const WordOpenArguments& args) = 0;
    // ActiveDocument.SaveAs.
    virtual void activeDocumentSaveAs(const WordSaveAsArguments& args) = 0;
    // ActiveDocument.Close(SaveChanges).
    virtual void activeDocumentClose(bool saveChanges) = 0;
    // Application.Quit: the application ends; every later call fails.
    virtual void quit() = 0;
};

// Creates "Word.Application". Throws AutomationError (ErrCannotStart) when
// the office application cannot be started.
using WordApplicationFactory = std::function<std::unique_ptr<WordApplication>()>;

// The factory that starts a LibreOffice process per application object.
WordApplicationFactory libreOfficeWordFactory();

// Whether "Word.Application" can be created here, from the installation on
// disk: starts nothing.
bool wordProcessorInstalled();
// Its version ("7.4") from the installation on disk; empty when it is not
// installed or the version cannot be read. Starts nothing.
QString wordProcessorVersion();

} // namespace platform::office
