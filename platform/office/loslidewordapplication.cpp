// The presentation control's word-processor members over LibreOffice Writer.
#include "platform/office/loslidewordapplication.h"

#include "platform/com/com.h"
#include "platform/core/readfiles.h"
#include "platform/office/officeerrors.h"
#include "platform/office/officeprocess.h"
#include "platform/office/saveformats.h"
#include "platform/office/unoproperties.h"
#include "platform/office/unostrings.h"

#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/graphic/GraphicProvider.hpp>
#include <com/sun/star/graphic/XGraphic.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/style/BreakType.hpp>
#include <com/sun/star/style/XStyleFamiliesSupplier.hpp>
#include <com/sun/star/text/ControlCharacter.hpp>
#include <com/sun/star/text/TextContentAnchorType.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextContent.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/text/XTextDocument.hpp>
#include <com/sun/star/util/XModifiable.hpp>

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

namespace {

// Builds Writer documents by appending at their end and saves them through a scratch folder.
// Callers hold a number from documentsAdd; Documents::at turns it into the entry with the live
// component and its end cursor, and calls to the office go through run. Inserts work at that
// cursor, while page sizes go to the page style found from it. Saving records the name and format,
// which documentClose needs to save changes again. After quit no call can work, since the list is
// emptied and the office released.
struct Document
{
    // Empty in a closed document's slot; at() and quit() test this to tell open from closed.
    Reference<css::lang::XComponent> component;
    Reference<css::text::XTextCursor> end; // the selection: always the end
    // Turns true only after a complete save. Until then fileName and fileFormat mean nothing, and
    // a close that should save changes fails.
    bool named = false;
    QString fileName;
    int fileFormat = 0;
};

// A cursor is itself a text range, so this is a plain upcast that asks the office nothing.
Reference<css::text::XTextRange> endOf(const Document& d)
{
    return Reference<css::text::XTextRange>(d.end.get());
}

// An inch is 72 points or 2540 hundredths of a millimetre. The added half makes the cast round to
// nearest, for values that are not negative: 100 points give 3527.78, then 3528.28, stored as
// 3528.
sal_Int32 toHundredthMm(double points)
{
    return static_cast<sal_Int32>(points * 2540.0 / 72.0 + 0.5);
}

// Reads the name of the style in force at the end of the text and looks it up in the document's
// style family. The result is the shared style, so a change shows on every page that uses it, not
// just the last.
Reference<css::beans::XPropertySet> pageStyleOf(const Document& d)
{
    rtl::OUString name;
    Reference<css::beans::XPropertySet>(d.end, UNO_QUERY_THROW)->getPropertyValue("PageStyleName") >>= name;
    Reference<css::style::XStyleFamiliesSupplier> families(d.component, UNO_QUERY_THROW);
    Reference<css::container::XNameAccess> pages(families->getStyleFamilies()->getByName("PageStyles"),
                                                 UNO_QUERY_THROW);
    return Reference<css::beans::XPropertySet>(pages->getByName(name), UNO_QUERY_THROW);
}

} // namespace

struct LoSlideWordApplication::Documents
{
    std::vector<Document> list; // by number - 1; closed ones keep their place

    // Numbers start at 1, so number 1 is list[0]; zero, negative, too large and closed numbers
    // throw. The reference is good only until the list grows or is cleared.
    Document& at(int number)
    {
        if (number < 1 || number > static_cast<int>(list.size()) || !list[number - 1].component.is())
            throw AutomationError(ErrNoDocumentOpen, QStringLiteral("Document %1 is not open.").arg(number));
        return list[number - 1];
    }
};

LoSlideWordApplication::LoSlideWordApplication()
    : m_documents(std::make_unique<Documents>())
{}

LoSlideWordApplication::~LoSlideWordApplication()
{
    // An earlier quit has already released the office, and calling it again would throw.
    if (!m_office)
        return;
    // An exception leaving a destructor would end the program, so a failing shutdown is swallowed
    // here.
    try {
        quit(false);
    } catch (...) {
    }
}

QString LoSlideWordApplication::name()
{
    OfficeProcess& o = office();
    // The result is dropped: the name is a fixed text, and this call makes the office do some work
    // before it is given.
    run([&] { (void)o.desktop()->getCurrentComponent(); });
    return QStringLiteral("LibreOffice Writer");
}

void LoSlideWordApplication::setDisplayAlerts(short)
{
    // Nothing this layer does ever asks anybody.
    office();
}

void LoSlideWordApplication::setVisible(bool)
{
    // The flag is ignored because documents are loaded hidden; the call remains so that use after
    // quit still throws.
    office();
}

int LoSlideWordApplication::documentsAdd()
{
    OfficeProcess& o = office();
    Document d;
    run([&] {
        d.component = o.desktop()->loadComponentFromURL("private:factory/swriter", "_blank", 0,
                                                        properties({property("Hidden", Any(true))}));
        Reference<css::text::XTextDocument> text(d.component, UNO_QUERY_THROW);
        d.end = text->getText()->createTextCursor();
        d.end->gotoEnd(false);
    });
    // Added only once loading and cursor setup have succeeded, so a failure uses up no number.
    // Since closed slots stay, a number is not reused: with 1 closed and 2 open, the next document
    // is 3.
    m_documents->list.push_back(d);
    return static_cast<int>(m_documents->list.size());
}

void LoSlideWordApplication::setPageHeight(int document, double points)
{
    const Document& d = m_documents->at(document);
    run([&] { pageStyleOf(d)->setPropertyValue("Height", Any(toHundredthMm(points))); });
}

void LoSlideWordApplication::setPageWidth(int document, double points)
{
    const Document& d = m_documents->at(document);
    run([&] { pageStyleOf(d)->setPropertyValue("Width", Any(toHundredthMm(points))); });
}

void LoSlideWordApplication::selectionInsertBreak(int document, int breakType)
{
    const Document& d = m_documents->at(document);
    if (breakType != WordPageBreak)
        throw AutomationError(ErrInvalidArgument, QStringLiteral("Break type %1 is not supported.").arg(breakType));
    run([&] {
        // The new paragraph must come first. The break property acts before the paragraph holding
        // the cursor, so without it the last paragraph already written would move to the next
        // page.
        d.end->getText()->insertControlCharacter(endOf(d), css::text::ControlCharacter::PARAGRAPH_BREAK, false);
        Reference<css::beans::XPropertySet>(d.end, UNO_QUERY_THROW)
            ->setPropertyValue("BreakType", Any(css::style::BreakType_PAGE_BEFORE));
    });
}

void LoSlideWordApplication::selectionPastePicture(int document, const QString& pictureFile)
{
    const Document& d = m_documents->at(document);
    // Checked before the office is involved, so a missing file or a folder leaves the document
    // unchanged.
    if (!QFileInfo(pictureFile).isFile())
        throw AutomationError(ErrInvalidArgument, QStringLiteral("There is nothing to paste."));
    OfficeProcess& o = office();
    run([&] {
        auto provider = css::graphic::GraphicProvider::create(o.context());
        Reference<css::graphic::XGraphic> graphic =
            provider->queryGraphic(properties({property("URL", Any(fileUrl(pictureFile)))}));
        if (!graphic.is())
            throw AutomationError(ErrInvalidArgument, QStringLiteral("The picture cannot be read."));
        css::awt::Size size;
        Reference<css::beans::XPropertySet>(graphic, UNO_QUERY_THROW)->getPropertyValue("Size100thMM") >>= size;
        // Some pictures carry no physical size. Pixels serve as well, because only the proportions
        // count: the scale below cancels the unit.
        if (size.Width <= 0 || size.Height <= 0) {
            Reference<css::beans::XPropertySet>(graphic, UNO_QUERY_THROW)->getPropertyValue("SizePixel") >>= size;
        }
        // Scaled to the page's text area, with room left for the
        // paragraph that holds it.
        auto page = pageStyleOf(d);
        sal_Int32 w = 0, h = 0, l = 0, r = 0, t = 0, b = 0;
        page->getPropertyValue("Width") >>= w;
        page->getPropertyValue("Height") >>= h;
        page->getPropertyValue("LeftMargin") >>= l;
        page->getPropertyValue("RightMargin") >>= r;
        page->getPropertyValue("TopMargin") >>= t;
        page->getPropertyValue("BottomMargin") >>= b;
        // The lower bound of 1 keeps the area positive when margins use up the page, and below it
        // keeps a picture without any size from causing a division by zero.
        const double areaW = std::max(1, w - l - r);
        const double areaH = std::max(1, h - t - b) * 0.9;
        const double pw = std::max(1, size.Width);
        const double ph = std::max(1, size.Height);
        // The smaller ratio makes both sides fit and keeps the proportions. With an area of 17000
        // by 23130 and a picture of 8000 by 4000 the ratios are 2.125 and 5.78, so it becomes
        // 17000 by 8500. Small pictures are thus enlarged too.
        const double scale = std::min(areaW / pw, areaH / ph);

        Reference<css::lang::XMultiServiceFactory> factory(d.component, UNO_QUERY_THROW);
        Reference<css::beans::XPropertySet> object(factory->createInstance("com.sun.star.text.TextGraphicObject"),
                                                   UNO_QUERY_THROW);
        object->setPropertyValue("Graphic", Any(graphic));
        // Anchored like a letter, the picture keeps its place in the text flow and later text
        // follows it.
        object->setPropertyValue("AnchorType", Any(css::text::TextContentAnchorType_AS_CHARACTER));
        object->setPropertyValue("Width", Any(static_cast<sal_Int32>(pw * scale)));
        object->setPropertyValue("Height", Any(static_cast<sal_Int32>(ph * scale)));
        d.end->getText()->insertTextContent(endOf(d), Reference<css::text::XTextContent>(object, UNO_QUERY_THROW),
                                            false);
        // Puts the cursor behind the picture, where the next insert belongs.
        d.end->gotoEnd(false);
    });
}

void LoSlideWordApplication::selectionInsertParagraphAfter(int document)
{
    const Document& d = m_documents->at(document);
    run([&] {
        d.end->getText()->insertControlCharacter(endOf(d), css::text::ControlCharacter::PARAGRAPH_BREAK, false);
    });
}

void LoSlideWordApplication::selectionInsertAfter(int document, const QString& text)
{
    const Document& d = m_documents->at(document);
    // The application's paragraph separator inside a text is CR.
    QString t = text;
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    run([&] { d.end->getText()->insertString(endOf(d), toOUString(t), false); });
}

void LoSlideWordApplication::documentSaveAs(int document, const QString& fileName, int fileFormat)
{
    Document& d = m_documents->at(document);
    // Looked up before anything is written; an unknown format has no filter and ends the call
    // here.
    const auto filter = wordSaveFilter(fileFormat);
    if (!filter) {
        throw AutomationError(ErrInvalidArgument,
                              QStringLiteral("The file format %1 is not supported.").arg(fileFormat));
    }
    // A relative name is resolved against this process's working directory, so "out/a.doc" needs
    // an existing folder "out" there.
    if (fileName.trimmed().isEmpty() || !QFileInfo(QFileInfo(fileName).absolutePath()).isDir())
        throw AutomationError(ErrCannotSave, QStringLiteral("The folder of %1 does not exist.").arg(fileName));
    std::vector<PropertyValue> list{
        property("FilterName", Any(toOUString(filter->filterName))),
        property("Overwrite", Any(true)),
    };
    if (!filter->filterOptions.isEmpty())
        list.push_back(property("FilterOptions", Any(toOUString(filter->filterOptions))));
    // Into a private folder, then in the target's place through the safe
    // save, as every other save of the office: the file gets 0666 less the
    // umask and never replaces a file the run reads.
    const ScratchStore scratch;
    if (!scratch.isValid())
        throw AutomationError(ErrCannotSave, QStringLiteral("There is no private temporary folder to save in."));
    try {
        run([&] {
            // storeToURL writes a copy and leaves the document's own location and modified state
            // alone, which is why the name is kept in the entry and the flag is cleared by hand.
            Reference<css::frame::XStorable>(d.component, UNO_QUERY_THROW)
                ->storeToURL(fileUrl(scratch.pathFor(fileName)), properties(list));
            // Saved: closing with changes kept stores nothing again.
            Reference<css::util::XModifiable> modifiable(d.component, UNO_QUERY);
            if (modifiable.is())
                modifiable->setModified(false);
        });
    } catch (const AutomationError& e) {
        // A server fault passes unchanged so the caller can tell it from a failed save; other
        // errors become ErrCannotSave with their text kept.
        if (e.number() == ErrServerFault)
            throw;
        throw AutomationError(
            ErrCannotSave, QStringLiteral("The document could not be saved as %1. %2").arg(fileName, e.description()));
    }
    QString reason;
    int failure = 0;
    if (!scratch.moveInto(fileName, &reason, filter->stripUtf8Bom ? withoutUtf8Bom : nullptr, &failure)) {
        // A target that is also an input gets its own error number, as choosing another name cures
        // it.
        throw AutomationError(failure == platform::readfiles::kTargetIsInput ? ErrTargetIsInput : ErrCannotSave,
                              QStringLiteral("The document could not be saved as %1. %2").arg(fileName, reason));
    }
    // Reached only when the file is in place, so a failed save leaves the previous name and format
    // for a later close.
    d.named = true;
    d.fileName = fileName;
    d.fileFormat = fileFormat;
}

void LoSlideWordApplication::documentClose(int document, bool saveChanges)
{
    // A copy, not a reference: the slot is emptied next, and the copy keeps the component alive
    // until it is closed. Emptying first means the number is closed even if a later step throws.
    Document d = m_documents->at(document);
    m_documents->list[document - 1] = Document();
    bool modified = false;
    run([&] {
        Reference<css::util::XModifiable> modifiable(d.component, UNO_QUERY);
        // A component that cannot report changes counts as unchanged and is closed without saving.
        modified = modifiable.is() && modifiable->isModified();
    });
    if (saveChanges && modified) {
        if (!d.named) {
            // The word processor would ask for a name here; nobody may be asked.
            run([&] { closeDocument(d.component); });
            throw AutomationError(ErrCannotSave, QStringLiteral("The document has no name to be saved under."));
        }
        // documentSaveAs finds its document by number, so the entry goes back for the length of
        // the save. Both ways out empty it again before closing.
        m_documents->list[document - 1] = d;
        try {
            documentSaveAs(document, d.fileName, d.fileFormat);
        } catch (...) {
            m_documents->list[document - 1] = Document();
            run([&] { closeDocument(d.component); });
            throw;
        }
        m_documents->list[document - 1] = Document();
    }
    run([&] { closeDocument(d.component); });
}

void LoSlideWordApplication::quit(bool saveChanges)
{
    office(); // throws once quit
    for (int i = static_cast<int>(m_documents->list.size()); i >= 1; --i) {
        if (!m_documents->list[i - 1].component.is())
            continue;
        // One document that fails to save or close must not keep the rest open or stop the
        // shutdown.
        try {
            documentClose(i, saveChanges);
        } catch (...) {
            // The office is going; shutdown ends it either way.
        }
    }
    // The remaining entries go before the office does. Resetting m_office last is what tells the
    // destructor there is nothing left to end.
    m_documents->list.clear();
    m_office->shutdown();
    m_office.reset();
}

} // namespace platform::office
