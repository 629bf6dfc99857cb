// The presentation application over a private headless LibreOffice Impress.
#pragma once

#include "platform/office/impressapplication.h"
#include "platform/office/officeholder.h"

#include <memory>
#include <sys/types.h>

namespace platform::office {

// Declares an Impress session that callers drive with plain numbers: a call names its
// presentation, slide and shape by int, and no office type shows in the interface. OfficeHolder is
// a private base, so a caller cannot treat this object as one and gets from it just the three
// members re-exported below.
class LoImpressApplication : public ImpressApplication, private OfficeHolder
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

    // The office's call time limit, process id and folder.
    using OfficeHolder::processFolder;
    using OfficeHolder::processId;
    using OfficeHolder::setCallTimeout;

private:
    // Only declared here, so users of this header need not see what it holds.
    struct Presentations;
    void writeOutlineRtf(int presentation, const QString& fileName);

    // Owned by this object alone. The constructor and destructor must be defined where
    // Presentations is a complete type, because unique_ptr needs that to delete it.
    std::unique_ptr<Presentations> m_presentations;
};

} // namespace platform::office
