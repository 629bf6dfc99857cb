// The presentation application over a private headless LibreOffice Impress.
#pragma once

#include "platform/office/impressapplication.h"

#include <functional>
#include <memory>
#include <sys/types.h>

namespace platform::office {

class OfficeProcess;

class LoImpressApplication : public ImpressApplication
{
public:
    // Starts the office; throws AutomationError(ErrCannotStart).
    LoImpressApplication();
    // Ends a still running office, as Quit does.
    ~LoImpressApplication() override;

    QString name() override;
    QString version() override;
    int presentationsOpen(const PresentationOpenArguments& args) override;
    void presentationClose(int presentation) override;
    int slidesCount(int presentation) override;
    int shapesCount(int presentation, int slide) override;
    PresentationShape shape(int presentation, int slide, int shapeNumber) override;
    int notesShapesCount(int presentation, int slide) override;
    PresentationShape notesShape(int presentation, int slide, int shapeNumber) override;
    void ungroupShape(int presentation, int slide, int shapeNumber) override;
    SlideSize slideSize(int presentation) override;
    void slideDelete(int presentation, int slide) override;
    void shapeInsertTextBefore(int presentation, int slide, int shapeNumber, const QString& text) override;
    void presentationSaveAs(int presentation, const PresentationSaveAsArguments& args) override;
    void slideExport(int presentation, int slide, const QString& fileName, const QString& filterName) override;
    void quit() override;

    // Time limit of each call into the office, in milliseconds.
    void setCallTimeout(int ms);
    // The office process (0 once it has ended) and its private folder.
    pid_t processId() const;
    QString processFolder() const;

private:
    struct Presentations;
    OfficeProcess& office();
    void run(const std::function<void()>& fn);
    void writeOutlineRtf(int presentation, const QString& fileName);

    std::unique_ptr<OfficeProcess> m_office;
    std::unique_ptr<Presentations> m_presentations;
};

} // namespace platform::office
