// The word processor over a private headless LibreOffice Writer.
#pragma once

#include "platform/office/officeholder.h"
#include "platform/office/wordapplication.h"

#include <memory>
#include <sys/types.h>

namespace platform::office {

class LoWordApplication : public WordApplication, private OfficeHolder
{
public:
    // Starts the office; throws AutomationError(ErrCannotStart).
    LoWordApplication();
    // Ends a still running office: an application object that is released
    // without Quit must not leave a process or profile behind.
    ~LoWordApplication() override;

    QString version() override;
    bool visible() override;
    void setVisible(bool on) override;
    short displayAlerts() override;
    void setDisplayAlerts(short level) override;
    void documentsOpen(const WordOpenArguments& args) override;
    void activeDocumentSaveAs(const WordSaveAsArguments& args) override;
    void activeDocumentClose(bool saveChanges) override;
    void quit() override;

    // Whether the active document was loaded with a view (a frame and a
    // controller), which makes every save lay it out; the loads avoid it.
    bool activeDocumentHasView();
    // The office's call time limit, process id and folder.
    using OfficeHolder::processFolder;
    using OfficeHolder::processId;
    using OfficeHolder::setCallTimeout;

private:
    struct Documents;

    std::unique_ptr<Documents> m_documents;
    bool m_visible = false;
    short m_displayAlerts = 0;
};

} // namespace platform::office
