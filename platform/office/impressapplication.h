// The presentation application as the presentation conversion control
// drives it: the members of its automation object model the control calls,
// as a small C++ interface over presentation, slide and shape numbers (all
// 1-based, as the application counts them). The LibreOffice implementation
// serves real conversions; tests put a recording fake behind it.
//
// Every member raises platform::com::AutomationError with the numbers of
// officeerrors.h.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform::office {

// Numbers the presentation application raises beside those of
// officeerrors.h.
enum ImpressError : int {
    // A path or file that cannot be written.
    ErrPathFileAccess = 75,
    // The application's general failure (E_FAIL): no installed converter
    // supports an export filter.
    ErrGeneralFailure = static_cast<int>(0x80004005u),
};

// Shape.Type values the control tells apart.
enum PresentationShapeType : int {
    ShapeAutoShape = 1,
    ShapeGroup = 6,
    ShapePicture = 13,
    ShapePlaceholder = 14,
    ShapeTextBox = 17,
    ShapeTable = 19,
    ShapeOther = -2,
};

// PlaceholderFormat.Type values the control tells apart.
enum PresentationPlaceholderType : int {
    PlaceholderTitle = 1,
    PlaceholderBody = 2,
    PlaceholderCenterTitle = 3,
    PlaceholderSubtitle = 4,
    PlaceholderSlideImage = 5,
    PlaceholderObject = 7,
};

// What one shape of a slide or notes page holds, read in one call: its
// type, its text frame and text, a group's items in their order and a
// table's cells. Paragraphs inside a text are separated by CR, as the
// application gives them.
struct PresentationShape
{
    int type = ShapeOther;
    int placeholderType = 0; // for ShapePlaceholder
    bool hasTextFrame = false;
    bool hasText = false; // the text frame holds text
    QString text;
    std::vector<PresentationShape> groupItems; // for ShapeGroup
    int rows = 0;                              // for ShapeTable
    int columns = 0;
    QStringList cells; // row by row, rows * columns texts
};

// Presentations.Open, by the application's own parameter names.
struct PresentationOpenArguments
{
    QString fileName;
    bool readOnly = true;
    bool untitled = true;
    bool withWindow = false;
};

// Presentation.SaveAs, by the application's own parameter names; the
// password is the presentation's open password (Presentation.Password).
struct PresentationSaveAsArguments
{
    QString fileName;
    int fileFormat = 0;
    bool embedTrueTypeFonts = false;
    QString password;
};

// Slide page size in points (PageSetup.SlideWidth/SlideHeight).
struct SlideSize
{
    double width = 0;
    double height = 0;
};

class ImpressApplication
{
public:
    virtual ~ImpressApplication() = default;

    // Application.Name: non-empty while the application answers.
    virtual QString name() = 0;
    // Application.Version: "major.minor".
    virtual QString version() = 0;

    // Presentations.Open: the presentation's number among those open.
    virtual int presentationsOpen(const PresentationOpenArguments& args) = 0;
    // Presentation.Close, without saving. Numbers of the other
    // presentations do not change.
    virtual void presentationClose(int presentation) = 0;

    // Slides.Count.
    virtual int slidesCount(int presentation) = 0;
    // Slide(n).Shapes.Count and one shape read whole.
    virtual int shapesCount(int presentation, int slide) = 0;
    virtual PresentationShape shape(int presentation, int slide, int shapeNumber) = 0;
    // Slide(n).NotesPage.Shapes.Count and one of its shapes read whole.
    virtual int notesShapesCount(int presentation, int slide) = 0;
    virtual PresentationShape notesShape(int presentation, int slide, int shapeNumber) = 0;
    // Shape.Ungroup: the group is replaced by its items.
    virtual void ungroupShape(int presentation, int slide, int shapeNumber) = 0;

    // PageSetup.SlideWidth/SlideHeight.
    virtual SlideSize slideSize(int presentation) = 0;
    // Slides(n).Delete.
    virtual void slideDelete(int presentation, int slide) = 0;
    // Shape.TextFrame.TextRange.InsertBefore.
    virtual void shapeInsertTextBefore(int presentation, int slide, int shapeNumber, const QString& text) = 0;
    // Presentation.SaveAs in one of the application's save formats.
    virtual void presentationSaveAs(int presentation, const PresentationSaveAsArguments& args) = 0;
    // Slide(n).Export(fileName, filterName): one picture of the slide in
    // the format a filter name ("GIF", "JPG", "PNG", "BMP", "TIF", "EMF")
    // names; raises 0x80004005 for a filter no converter supports.
    virtual void slideExport(int presentation, int slide, const QString& fileName, const QString& filterName) = 0;

    // Application.Quit: the application ends; every later call fails.
    virtual void quit() = 0;
};

// The LibreOffice export filter of a presentation save-format number; an
// empty name for a format the layer writes itself (6, the outline as rich
// text); none for a number this build cannot write.
std::optional<QString> impressSaveFilter(int fileFormat);

// Creates "PowerPoint.Application". Throws AutomationError (ErrCannotStart)
// when the office application cannot be started.
using ImpressApplicationFactory = std::function<std::unique_ptr<ImpressApplication>()>;

// The factory that starts a LibreOffice process per application object.
ImpressApplicationFactory libreOfficeImpressFactory();

} // namespace platform::office
