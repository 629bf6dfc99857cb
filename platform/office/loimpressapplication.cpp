// The presentation application's members over LibreOffice Impress through UNO.
#include "platform/office/loimpressapplication.h"

#include "platform/core/readfiles.h"
#include "platform/core/safesave.h"

#include "platform/com/com.h"
#include "platform/office/officeerrors.h"
#include "platform/office/officeprocess.h"
#include "platform/office/outlinertf.h"
#include "platform/office/passwordhandler.h"
#include "platform/office/unoproperties.h"
#include "platform/office/unostrings.h"

#include <com/sun/star/awt/FontSlant.hpp>
#include <com/sun/star/awt/FontUnderline.hpp>
#include <com/sun/star/awt/FontWeight.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/container/XEnumerationAccess.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/document/XExporter.hpp>
#include <com/sun/star/document/XFilter.hpp>
#include <com/sun/star/drawing/GraphicExportFilter.hpp>
#include <com/sun/star/drawing/XDrawPage.hpp>
#include <com/sun/star/drawing/XDrawPages.hpp>
#include <com/sun/star/drawing/XDrawPagesSupplier.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/drawing/XShapeDescriptor.hpp>
#include <com/sun/star/drawing/XShapeGroup.hpp>
#include <com/sun/star/drawing/XShapeGrouper.hpp>
#include <com/sun/star/drawing/XShapes.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/presentation/XPresentationPage.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/table/XTable.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <rtl/ref.hxx>

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace platform::office {

using com::AutomationError;
using css::beans::PropertyValue;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

// Drives presentations in an Impress process over UNO: it opens files, reads slides and shapes
// into plain structs, makes small edits, and saves or exports the result. Callers hold numbers
// counted from 1, and the members that take a presentation number turn it into a document through
// the list declared here before they ask the office for anything. Work on the document then runs
// inside a call on the office process, with results carried out in captured variables. Saved files
// and pictures are built in a scratch folder and then moved to their target, except the RTF
// outline, which is written from collected text. Once quit() has run, the list is empty and the
// office is released.
struct LoImpressApplication::Presentations
{
    // By number - 1; a closed presentation leaves an empty place so the
    // numbers of the others stay.
    std::vector<Reference<css::lang::XComponent>> open;
};

namespace {

// Texts as the presentation application gives them: paragraphs separated
// by CR.
QString paragraphsWithCr(const rtl::OUString& text)
{
    QString s = toQString(text);
    // The pair has to go before the single LF: in the other order "a\r\nb" would become "a\r\rb",
    // which reads as an extra empty paragraph.
    s.replace(QLatin1String("\r\n"), QLatin1String("\r"));
    s.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return s;
}

// Gives false for an object without properties, for a property it does not have, and for a value
// that is not a boolean, since >>= then leaves the variable as it was. The name is looked up first
// because getPropertyValue throws on an unknown one.
bool boolProperty(const Reference<css::beans::XPropertySet>& props, const char* name)
{
    if (!props.is())
        return false;
    const rtl::OUString n = rtl::OUString::createFromAscii(name);
    if (!props->getPropertySetInfo()->hasPropertyByName(n))
        return false;
    bool value = false;
    props->getPropertyValue(n) >>= value;
    return value;
}

// Copies one shape into a plain struct. Groups and tables return early with their items or cells;
// other shapes get a type from the last part of the type name and then their text. It makes many
// calls on the office object, so the members here use it inside run().
PresentationShape readShape(const Reference<css::drawing::XShape>& shape)
{
    PresentationShape result;
    // The shape type name tells the presentation's own objects apart from
    // drawn ones in one call; its replacement needs a service query each.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    const QString kind = toQString(shape->getShapeType());
#pragma GCC diagnostic pop
    const bool presentationObject = kind.startsWith(QLatin1String("com.sun.star.presentation."));
    // "com.sun.star.presentation.TitleTextShape" gives "TitleTextShape" with presentationObject
    // true; "com.sun.star.drawing.TextShape" gives "TextShape" with false. Without a dot
    // lastIndexOf is -1, and mid(0) keeps the whole name.
    const QString name = kind.mid(kind.lastIndexOf(QLatin1Char('.')) + 1);

    if (name == QLatin1String("GroupShape")) {
        result.type = ShapeGroup;
        Reference<css::container::XIndexAccess> items(shape, UNO_QUERY);
        if (items.is()) {
            for (sal_Int32 i = 0; i < items->getCount(); ++i) {
                Reference<css::drawing::XShape> item(items->getByIndex(i), UNO_QUERY);
                // Recursion keeps nested groups nested: a group inside a group becomes an item
                // that has groupItems of its own.
                if (item.is())
                    result.groupItems.push_back(readShape(item));
            }
        }
        // Leaves before the text part below, so the text of a group is found only in its items.
        return result;
    }
    // Decided by the last part of the name alone and ahead of the placeholder test, so a table
    // from the presentation namespace is reported as a table and not as a placeholder.
    if (name == QLatin1String("TableShape")) {
        result.type = ShapeTable;
        Reference<css::beans::XPropertySet> props(shape, UNO_QUERY);
        Reference<css::table::XTable> table;
        if (props.is())
            props->getPropertyValue("Model") >>= table;
        Reference<css::table::XCellRange> range(table, UNO_QUERY);
        // If the Model property holds no table, both references are empty and the shape is still a
        // ShapeTable, but without any cells read.
        if (table.is() && range.is()) {
            result.rows = table->getRowCount();
            result.columns = table->getColumnCount();
            for (int r = 0; r < result.rows; ++r) {
                for (int c = 0; c < result.columns; ++c) {
                    // getCellByPosition takes the column first, then the row.
                    Reference<css::text::XText> cell(range->getCellByPosition(c, r), UNO_QUERY);
                    // Cells are stored row by row, so row r and column c, counted from 0, are at r
                    // * columns + c: with 3 columns, row 1 and column 2 are at 5. A cell without
                    // text access still adds an empty string, or the later cells would shift.
                    result.cells << (cell.is() ? paragraphsWithCr(cell->getString()) : QString());
                }
            }
        }
        return result;
    }

    // These kinds are reported without a text frame even when the office object offers a text
    // interface. The list goes by the short name, so it holds for placeholders and drawn shapes
    // alike.
    const bool noTextFrame = name == QLatin1String("GraphicObjectShape") || name == QLatin1String("PageShape")
                             || name == QLatin1String("OLE2Shape") || name == QLatin1String("MediaShape")
                             || name == QLatin1String("PluginShape") || name == QLatin1String("AppletShape")
                             || name == QLatin1String("ChartShape") || name == QLatin1String("OrgChartShape");
    // The namespace wins over the short name: a GraphicObjectShape of the presentation namespace
    // becomes a placeholder of type PlaceholderObject, and only a drawn one reaches the picture
    // branch.
    if (presentationObject) {
        result.type = ShapePlaceholder;
        if (name == QLatin1String("TitleTextShape"))
            result.placeholderType = PlaceholderTitle;
        else if (name == QLatin1String("OutlinerShape") || name == QLatin1String("NotesShape"))
            result.placeholderType = PlaceholderBody;
        else if (name == QLatin1String("SubtitleShape"))
            result.placeholderType = PlaceholderSubtitle;
        else if (name == QLatin1String("PageShape"))
            result.placeholderType = PlaceholderSlideImage;
        else
            result.placeholderType = PlaceholderObject;
    } else if (name == QLatin1String("GraphicObjectShape")) {
        result.type = ShapePicture;
    } else if (name == QLatin1String("TextShape")) {
        result.type = ShapeTextBox;
    } else if (name == QLatin1String("CustomShape") || name == QLatin1String("RectangleShape")
               || name == QLatin1String("EllipseShape")) {
        result.type = ShapeAutoShape;
    } else {
        // Kinds not listed above, such as LineShape, end here; they can still have a text frame.
        result.type = ShapeOther;
    }

    Reference<css::text::XText> text(shape, UNO_QUERY);
    result.hasTextFrame = text.is() && !noTextFrame;
    if (result.hasTextFrame) {
        // An empty placeholder shows a prompt that is not its text.
        Reference<css::beans::XPropertySet> props(shape, UNO_QUERY);
        // Shapes without this property count as not empty, so their text is read. An empty
        // placeholder keeps hasTextFrame true and gets hasText false.
        if (!boolProperty(props, "IsEmptyPresentationObject"))
            result.text = paragraphsWithCr(text->getString());
        result.hasText = !result.text.isEmpty();
    }
    return result;
}

// Graphic export media types by the application's export filter names.
QString exportMediaType(const QString& filterName)
{
    // The comparison ignores case but accepts only these exact names: "jpg" works, while "JPEG"
    // and "TIFF" give an empty result, which slideExport turns into an error.
    const QString f = filterName.toUpper();
    if (f == QLatin1String("GIF"))
        return QStringLiteral("image/gif");
    if (f == QLatin1String("JPG"))
        return QStringLiteral("image/jpeg");
    if (f == QLatin1String("PNG"))
        return QStringLiteral("image/png");
    if (f == QLatin1String("BMP"))
        return QStringLiteral("image/bmp");
    if (f == QLatin1String("TIF"))
        return QStringLiteral("image/tiff");
    if (f == QLatin1String("EMF"))
        return QStringLiteral("image/x-emf");
    return {};
}

// The office measures in hundredths of a millimetre. An inch is 2540 of those and 72 points, so
// 25400 units are 720 points.
constexpr double kPointsPer100thMm = 72.0 / 2540.0;

} // namespace

LoImpressApplication::LoImpressApplication()
    : m_presentations(std::make_unique<Presentations>())
{}

LoImpressApplication::~LoImpressApplication()
{
    // After an explicit quit() m_office is empty and there is nothing left to end.
    if (!m_office)
        return;
    try {
        quit();
    } catch (...) {
        // Destruction must not throw; the process and folder go with m_office.
    }
}

QString LoImpressApplication::name()
{
    OfficeProcess& o = office();
    // A round trip over the bridge: a process that runs but no longer
    // answers is not an application.
    o.call([&] { (void)o.desktop()->getCurrentComponent(); });
    return QStringLiteral("LibreOffice Impress");
}

QString LoImpressApplication::version()
{
    QString result;
    OfficeProcess& o = office();
    // Only UNO exceptions are turned into ErrServerUnavailable; anything else that leaves the call
    // passes to the caller as it is.
    try {
        o.call([&] { result = officeVersion(o.context()); });
    } catch (const css::uno::Exception& e) {
        throw AutomationError(
            ErrServerUnavailable,
            QStringLiteral("The office application's version cannot be read: %1").arg(toQString(e.Message)));
    }
    return result;
}

// Loads a file and gives it the next number. A load that fails, a file read as plain text and a
// document of another kind all end with an empty document reference, so one place below chooses
// the error.
int LoImpressApplication::presentationsOpen(const PresentationOpenArguments& args)
{
    OfficeProcess& o = office();
    const QFileInfo info(args.fileName);
    if (args.fileName.trimmed().isEmpty() || !info.isFile()) {
        throw AutomationError(ErrCannotOpen,
                              QStringLiteral("PowerPoint could not open the file. (%1)").arg(args.fileName));
    }
    // Kept in a reference of its own because it is asked after the load whether a password was
    // requested; that answer selects the error.
    rtl::Reference<PasswordHandler> handler(new PasswordHandler);
    // The user's file is never written back (the layer has no Save), so it
    // is always loaded read-only: no lock file beside it. An untitled copy
    // is loaded as a template, which makes it a new document.
    const std::vector<PropertyValue> list{
        property("Hidden", Any(true)),
        property("ReadOnly", Any(!args.untitled)),
        property("AsTemplate", Any(args.untitled)),
        property("PickListEntry", Any(false)),
        property("MacroExecutionMode", Any(css::document::MacroExecMode::NEVER_EXECUTE)),
        property("UpdateDocMode", Any(css::document::UpdateDocMode::NO_UPDATE)),
        property("InteractionHandler", Any(Reference<css::task::XInteractionHandler>(handler.get()))),
    };
    // Comes before the load, so a file that then fails to open has been recorded too.
    platform::readfiles::record(QFile::encodeName(args.fileName).constData());
    Reference<css::lang::XComponent> document;
    QString reason;
    try {
        o.call([&] {
            document = o.desktop()->loadComponentFromURL(fileUrl(args.fileName), "_blank", 0, properties(list));
        });
    } catch (const css::uno::Exception& e) {
        // The message is only kept here, not thrown, because a password request has to be checked
        // before the general error is raised.
        reason = toQString(e.Message);
    }
    // What no presentation filter took, the office reads as text.
    bool asText = false;
    if (document.is() && !hasTextName(args.fileName))
        o.call([&] { asText = loadedAsText(document); });
    if (asText) {
        // A failure to close is swallowed: the open is already refused, and the caller should get
        // that reason rather than the one from closing.
        try {
            o.call([&] { closeDocument(document); });
        } catch (...) {
        }
        document.clear();
        reason = takenForTextReason();
    }
    Reference<css::lang::XServiceInfo> serviceInfo(document, UNO_QUERY);
    // A document that cannot tell its services is refused like one of the wrong kind. An empty
    // reference skips this block and keeps the reason found earlier.
    if (document.is()
        && (!serviceInfo.is() || !serviceInfo->supportsService("com.sun.star.presentation.PresentationDocument"))) {
        // Opened, but not as a presentation (a text document, a drawing).
        try {
            o.call([&] { closeDocument(document); });
        } catch (...) {
        }
        document.clear();
        reason = QStringLiteral("The file is not a presentation.");
    }
    // The load can also return nothing without throwing; reason is then empty and the message
    // carries the file name alone. A password request outranks any other reason.
    if (!document.is()) {
        if (handler->passwordRequested()) {
            throw AutomationError(ErrPasswordIncorrect,
                                  QStringLiteral("The presentation is password protected. (%1)").arg(info.fileName()));
        }
        QString text = QStringLiteral("PowerPoint could not open the file. (%1)").arg(args.fileName);
        if (!reason.isEmpty())
            text += QLatin1Char(' ') + reason;
        throw AutomationError(ErrCannotOpen, text);
    }
    m_presentations->open.push_back(document);
    // The size after adding is the new number, so the first presentation is 1. Closed places stay
    // in the list: after opening two and closing number 1, the next one opened is 3.
    return static_cast<int>(m_presentations->open.size());
}

namespace {

// Refuses numbers below 1, numbers past the end and closed places. The reference is returned by
// value, so the document stays held even if its place in the list is cleared afterwards. It reads
// only the local list and needs no call on the office.
Reference<css::lang::XComponent> presentationAt(const std::vector<Reference<css::lang::XComponent>>& open, int number)
{
    if (number < 1 || number > static_cast<int>(open.size()) || !open[number - 1].is())
        throw AutomationError(ErrInvalidArgument, QStringLiteral("Presentation %1 is not open.").arg(number));
    return open[number - 1];
}

Reference<css::drawing::XDrawPages> slidesOf(const Reference<css::lang::XComponent>& document)
{
    // A document that has no draw pages makes UNO_QUERY_THROW raise a UNO exception here instead
    // of handing back an empty reference.
    return Reference<css::drawing::XDrawPagesSupplier>(document, UNO_QUERY_THROW)->getDrawPages();
}

// Slides count from 1 and UNO from 0, so slide 1 is getByIndex(0). The count is asked anew each
// time, so the check follows earlier deletions.
Reference<css::drawing::XDrawPage> slideOf(const Reference<css::lang::XComponent>& document, int slide)
{
    auto slides = slidesOf(document);
    if (slide < 1 || slide > slides->getCount())
        throw AutomationError(ErrInvalidArgument, QStringLiteral("Slide %1 does not exist.").arg(slide));
    return Reference<css::drawing::XDrawPage>(slides->getByIndex(slide - 1), UNO_QUERY_THROW);
}

// The slide number goes through slideOf, so a wrong one gives the same error as it does for the
// slide itself.
Reference<css::drawing::XDrawPage> notesOf(const Reference<css::lang::XComponent>& document, int slide)
{
    return Reference<css::presentation::XPresentationPage>(slideOf(document, slide), UNO_QUERY_THROW)->getNotesPage();
}

// Works for a slide and for a notes page alike. Numbers count the top-level shapes of the page;
// the items of a group are reached through the group's own number.
Reference<css::drawing::XShape> shapeOf(const Reference<css::drawing::XDrawPage>& page, int number)
{
    if (number < 1 || number > page->getCount())
        throw AutomationError(ErrInvalidArgument, QStringLiteral("Shape %1 does not exist.").arg(number));
    return Reference<css::drawing::XShape>(page->getByIndex(number - 1), UNO_QUERY_THROW);
}

} // namespace

void LoImpressApplication::presentationClose(int presentation)
{
    const auto document = presentationAt(m_presentations->open, presentation);
    // The place is cleared before the document is closed, so the number is invalid even if closing
    // fails. The local reference keeps the document available for closeDocument.
    m_presentations->open[presentation - 1].clear();
    run([&] { closeDocument(document); });
}

int LoImpressApplication::slidesCount(int presentation)
{
    const auto document = presentationAt(m_presentations->open, presentation);
    int count = 0;
    run([&] { count = slidesOf(document)->getCount(); });
    return count;
}

int LoImpressApplication::shapesCount(int presentation, int slide)
{
    const auto document = presentationAt(m_presentations->open, presentation);
    int count = 0;
    run([&] { count = slideOf(document, slide)->getCount(); });
    return count;
}

// The result is a copy made at this moment; later edits to the slide do not show in it.
PresentationShape LoImpressApplication::shape(int presentation, int slide, int shapeNumber)
{
    const auto document = presentationAt(m_presentations->open, presentation);
    PresentationShape result;
    run([&] { result = readShape(shapeOf(slideOf(document, slide), shapeNumber)); });
    return result;
}

int LoImpressApplication::notesShapesCount(int presentation, int slide)
{
    const auto document = presentationAt(m_presentations->open, presentation);
    int count = 0;
    run([&] { count = notesOf(document, slide)->getCount(); });
    return count;
}

PresentationShape LoImpressApplication::notesShape(int presentation, int slide, int shapeNumber)
{
    const auto document = presentationAt(m_presentations->open, presentation);
    PresentationShape result;
    // The number counts shapes on the notes page, so it has to stay below or equal to
    // notesShapesCount, not shapesCount.
    run([&] { result = readShape(shapeOf(notesOf(document, slide), shapeNumber)); });
    return result;
}

void LoImpressApplication::ungroupShape(int presentation, int slide, int shapeNumber)
{
    const auto document = presentationAt(m_presentations->open, presentation);
    run([&] {
        auto page = slideOf(document, slide);
        // A plain query is used so that a shape that is no group gives the error below, with its
        // number, instead of a general UNO exception.
        Reference<css::drawing::XShapeGroup> group(shapeOf(page, shapeNumber), UNO_QUERY);
        if (!group.is())
            throw AutomationError(ErrInvalidArgument, QStringLiteral("Shape %1 is not a group.").arg(shapeNumber));
        // The items take the group's place as shapes of the page, so shape numbers and counts read
        // before this call must be read again.
        Reference<css::drawing::XShapeGrouper>(page, UNO_QUERY_THROW)->ungroup(group);
    });
}

SlideSize LoImpressApplication::slideSize(int presentation)
{
    const auto document = presentationAt(m_presentations->open, presentation);
    SlideSize size;
    run([&] {
        // The first slide stands for the whole presentation. A page 25400 wide and 19050 high
        // gives 720 by 540 points.
        Reference<css::beans::XPropertySet> page(slidesOf(document)->getByIndex(0), UNO_QUERY_THROW);
        sal_Int32 w = 0;
        sal_Int32 h = 0;
        page->getPropertyValue("Width") >>= w;
        page->getPropertyValue("Height") >>= h;
        size.width = w * kPointsPer100thMm;
        size.height = h * kPointsPer100thMm;
    });
    return size;
}

void LoImpressApplication::slideDelete(int presentation, int slide)
{
    const auto document = presentationAt(m_presentations->open, presentation);
    // Later slides move down by one: after deleting slide 2 of 4, the former slide 3 is slide 2. A
    // caller that deletes several should start with the highest number.
    run([&] { slidesOf(document)->remove(slideOf(document, slide)); });
}

void LoImpressApplication::shapeInsertTextBefore(int presentation, int slide, int shapeNumber, const QString& text)
{
    const auto document = presentationAt(m_presentations->open, presentation);
    run([&] {
        Reference<css::text::XText> xText(shapeOf(slideOf(document, slide), shapeNumber), UNO_QUERY);
        if (!xText.is())
            throw AutomationError(ErrInvalidArgument, QStringLiteral("Shape %1 has no text frame.").arg(shapeNumber));
        // getStart() is an empty range before the first character, and false means that the range
        // is not replaced, so the existing text stays and follows the new text.
        xText->insertString(xText->getStart(), toOUString(text), false);
    });
}

// Checks the format, the name and the folder before the office is asked to do anything, then
// either writes the outline or has the office store into a scratch folder and moves the file to
// its target.
void LoImpressApplication::presentationSaveAs(int presentation, const PresentationSaveAsArguments& args)
{
    const auto document = presentationAt(m_presentations->open, presentation);
    // Three outcomes: no value means an unknown format, an empty name means the RTF outline
    // written by this class, and any other name is handed to the office as the filter.
    const auto filter = impressSaveFilter(args.fileFormat);
    if (!filter) {
        throw AutomationError(ErrInvalidArgument,
                              QStringLiteral("The file format %1 is not supported.").arg(args.fileFormat));
    }
    if (args.fileName.trimmed().isEmpty())
        throw AutomationError(ErrCannotSave, QStringLiteral("The presentation cannot be saved without a file name."));
    // The inner QFileInfo yields the folder of the file, with a relative name taken from the
    // current directory; the outer one tests that this folder exists.
    if (!QFileInfo(QFileInfo(args.fileName).absolutePath()).isDir()) {
        throw AutomationError(ErrCannotSave, QStringLiteral("The folder of %1 does not exist.").arg(args.fileName));
    }
    if (filter->isEmpty()) {
        // Formats the office has no filter for are written by the layer.
        writeOutlineRtf(presentation, args.fileName);
        return;
    }
    std::vector<PropertyValue> list{
        property("FilterName", Any(toOUString(*filter))),
        property("Overwrite", Any(true)),
    };
    if (!args.password.isEmpty()) {
        // Only these two filters are given a password. For the others the save is refused before a
        // file is written, so the caller learns that the password cannot be applied.
        if (*filter != QLatin1String("impress8") && *filter != QLatin1String("MS PowerPoint 97")) {
            throw AutomationError(
                ErrCannotSave,
                QStringLiteral("Saving with a password is not available for file format %1.").arg(args.fileFormat));
        }
        list.push_back(property("Password", Any(toOUString(args.password))));
    }
    OfficeProcess& o = office();
    // The office writes only inside this folder, so a store that fails halfway leaves a file
    // already at the target as it was.
    const ScratchStore scratch;
    if (!scratch.isValid())
        throw AutomationError(ErrCannotSave, QStringLiteral("There is no private temporary folder to save in."));
    try {
        o.call([&] {
            // storeToURL writes a copy and leaves the document's own location alone, so the same
            // presentation can be saved again under other names and formats.
            Reference<css::frame::XStorable>(document, UNO_QUERY_THROW)
                ->storeToURL(fileUrl(scratch.pathFor(args.fileName)), properties(list));
        });
    } catch (const css::uno::Exception& e) {
        throw AutomationError(
            ErrCannotSave,
            QStringLiteral("The presentation could not be saved as %1. %2").arg(args.fileName, toQString(e.Message)));
    }
    QString reason;
    int failure = 0;
    if (!scratch.moveInto(args.fileName, &reason, nullptr, &failure)) {
        // A target that is itself an input file gets its own error code, so callers can tell it
        // from a failed write.
        throw AutomationError(
            failure == platform::readfiles::kTargetIsInput ? ErrTargetIsInput : ErrCannotSave,
            QStringLiteral("The presentation could not be saved as %1. %2").arg(args.fileName, reason));
    }
}

void LoImpressApplication::slideExport(int presentation, int slide, const QString& fileName, const QString& filterName)
{
    const auto document = presentationAt(m_presentations->open, presentation);
    // An unknown picture type is refused first, before the folder check and any office work.
    const QString mediaType = exportMediaType(filterName);
    if (mediaType.isEmpty()) {
        throw AutomationError(ErrGeneralFailure,
                              QStringLiteral("No installed converter supports the file type %1.").arg(filterName));
    }
    if (!QFileInfo(QFileInfo(fileName).absolutePath()).isDir())
        throw AutomationError(ErrCannotSave, QStringLiteral("The folder of %1 does not exist.").arg(fileName));
    OfficeProcess& o = office();
    // Into a private folder, then in the picture's place through the safe
    // save, as every other save of the office.
    const ScratchStore scratch;
    if (!scratch.isValid())
        throw AutomationError(ErrCannotSave, QStringLiteral("There is no private temporary folder to save in."));
    try {
        o.call([&] {
            auto page = slideOf(document, slide);
            Reference<css::document::XExporter> exporter(css::drawing::GraphicExportFilter::create(o.context()),
                                                         UNO_QUERY_THROW);
            // The source is the single page, not the document, which limits the export to this
            // slide.
            exporter->setSourceDocument(Reference<css::lang::XComponent>(page, UNO_QUERY_THROW));
            const std::vector<PropertyValue> list{
                property("URL", Any(fileUrl(scratch.pathFor(fileName)))),
                property("MediaType", Any(toOUString(mediaType))),
            };
            // filter() can report failure by returning false instead of throwing. Unchecked, the
            // move below would go on without a finished picture.
            if (!Reference<css::document::XFilter>(exporter, UNO_QUERY_THROW)->filter(properties(list)))
                throw AutomationError(ErrCannotSave,
                                      QStringLiteral("The slide could not be exported as %1.").arg(fileName));
        });
    } catch (const css::uno::Exception& e) {
        throw AutomationError(
            ErrCannotSave,
            QStringLiteral("The slide could not be exported as %1. %2").arg(fileName, toQString(e.Message)));
    }
    QString reason;
    int failure = 0;
    if (!scratch.moveInto(fileName, &reason, nullptr, &failure)) {
        throw AutomationError(failure == platform::readfiles::kTargetIsInput ? ErrTargetIsInput : ErrCannotSave,
                              QStringLiteral("The slide could not be exported as %1. %2").arg(fileName, reason));
    }
}

namespace {

// The paragraphs of a shape's text with their runs' formatting.
void outlineOf(const Reference<css::drawing::XShape>& shape, OutlineSlide& slide)
{
    // Groups are flattened: the paragraphs of their items, at any depth, go into the same slide in
    // item order.
    Reference<css::drawing::XShapes> group(shape, UNO_QUERY);
    if (group.is() && Reference<css::drawing::XShapeGroup>(shape, UNO_QUERY).is()) {
        for (sal_Int32 i = 0; i < group->getCount(); ++i)
            outlineOf(Reference<css::drawing::XShape>(group->getByIndex(i), UNO_QUERY_THROW), slide);
        return;
    }
    // readShape leaves out the prompt of an empty placeholder, so this test keeps prompts out of
    // the outline as well.
    if (!readShape(shape).hasText)
        return;
    Reference<css::container::XEnumerationAccess> paragraphs(shape, UNO_QUERY);
    if (!paragraphs.is())
        return;
    auto pe = paragraphs->createEnumeration();
    while (pe->hasMoreElements()) {
        // Two levels of enumeration: the text yields paragraphs, and each paragraph yields
        // portions whose characters share one formatting. An element that cannot be enumerated is
        // skipped.
        Reference<css::container::XEnumerationAccess> portions(pe->nextElement(), UNO_QUERY);
        if (!portions.is())
            continue;
        OutlineParagraph paragraph;
        auto re = portions->createEnumeration();
        while (re->hasMoreElements()) {
            Reference<css::text::XTextRange> range(re->nextElement(), UNO_QUERY);
            Reference<css::beans::XPropertySet> props(range, UNO_QUERY);
            if (!range.is())
                continue;
            OutlineRun run;
            run.text = toQString(range->getString());
            if (props.is()) {
                // These starting values remain where a property holds no value, because >>= then
                // changes nothing; the colour stays -1, meaning none is set.
                float weight = 0;
                float height = 0;
                sal_Int16 underline = 0;
                sal_Int32 colour = -1;
                css::awt::FontSlant slant = css::awt::FontSlant_NONE;
                props->getPropertyValue("CharWeight") >>= weight;
                props->getPropertyValue("CharHeight") >>= height;
                props->getPropertyValue("CharUnderline") >>= underline;
                props->getPropertyValue("CharColor") >>= colour;
                props->getPropertyValue("CharPosture") >>= slant;
                // Semibold is the lowest weight that counts as bold, so normal text at 100 is not
                // bold and bold text at 150 is.
                run.bold = weight >= css::awt::FontWeight::SEMIBOLD;
                run.italic = slant == css::awt::FontSlant_ITALIC || slant == css::awt::FontSlant_OBLIQUE;
                run.underline = underline != css::awt::FontUnderline::NONE;
                run.sizePt = height;
                // Negative means automatic and is passed on as -1. Otherwise only the low three
                // bytes are kept: 0x7F0000FF becomes 0x0000FF.
                run.rgb = colour < 0 ? -1 : (colour & 0xFFFFFF);
            }
            paragraph.runs.push_back(run);
        }
        // A paragraph without runs is added too, so empty lines between paragraphs survive.
        slide.push_back(paragraph);
    }
}

} // namespace

void LoImpressApplication::writeOutlineRtf(int presentation, const QString& fileName)
{
    const auto document = presentationAt(m_presentations->open, presentation);
    std::vector<OutlineSlide> slides;
    // All text is gathered in one run() and the file is written after it, when the office is no
    // longer needed.
    run([&] {
        auto pages = slidesOf(document);
        for (sal_Int32 i = 0; i < pages->getCount(); ++i) {
            Reference<css::drawing::XDrawPage> page(pages->getByIndex(i), UNO_QUERY_THROW);
            OutlineSlide slide;
            for (sal_Int32 j = 0; j < page->getCount(); ++j)
                outlineOf(Reference<css::drawing::XShape>(page->getByIndex(j), UNO_QUERY_THROW), slide);
            // A slide without text still adds an empty entry, so entry i always belongs to slide i
            // + 1.
            slides.push_back(slide);
        }
    });
    if (!platform::safesave::saveWhole(fileName, outlineRtf(slides)))
        throw AutomationError(ErrCannotSave,
                              QStringLiteral("The presentation could not be saved as %1.").arg(fileName));
}

void LoImpressApplication::quit()
{
    office(); // throws once quit
    // Closes the most recently opened presentation first and skips the places of those already
    // closed.
    for (auto it = m_presentations->open.rbegin(); it != m_presentations->open.rend(); ++it) {
        if (!it->is())
            continue;
        try {
            m_office->call([&] { closeDocument(*it); });
        } catch (...) {
            break; // the office is gone or going; shutdown ends it
        }
    }
    // The references are dropped while the office is still up, before shutdown() ends it, and also
    // when the loop above stopped early.
    m_presentations->open.clear();
    m_office->shutdown();
    // An empty m_office is what makes the destructor return at once after an explicit quit().
    m_office.reset();
}

} // namespace platform::office
