// The word processor for the presentation control over a private headless
// LibreOffice Writer.
#pragma once

#include "platform/office/officeholder.h"
#include "platform/office/slidewordapplication.h"

#include <memory>
#include <sys/types.h>

namespace platform::office {

class LoSlideWordApplication : public SlideWordApplication, private OfficeHolder
{
public:
    // Starts the office; throws AutomationError(ErrCannotStart).
    LoSlideWordApplication();
    // Ends a still running office, as Quit(False) does.
    ~LoSlideWordApplication() override;

    QString name() override;
    void setDisplayAlerts(short level) override;
    void setVisible(bool on) override;
    int documentsAdd() override;
    void setPageHeight(int document, double points) override;
    void setPageWidth(int document, double points) override;
    void selectionInsertBreak(int document, int breakType) override;
    void selectionPastePicture(int document, const QString& pictureFile) override;
    void selectionInsertParagraphAfter(int document) override;
    void selectionInsertAfter(int document, const QString& text) override;
    void documentSaveAs(int document, const QString& fileName, int fileFormat) override;
    void documentClose(int document, bool saveChanges) override;
    void quit(bool saveChanges) override;

    // The office's process id (0 once it has ended).
    using OfficeHolder::processId;

private:
    struct Documents;

    std::unique_ptr<Documents> m_documents;
};

} // namespace platform::office
