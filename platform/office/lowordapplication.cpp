// The word processor's members over LibreOffice Writer through UNO.
#include "platform/office/lowordapplication.h"

#include "platform/com/com.h"
#include "platform/core/readfiles.h"
#include "platform/office/officeerrors.h"
#include "platform/office/officeprocess.h"
#include "platform/office/passwordhandler.h"
#include "platform/office/saveformats.h"
#include "platform/office/unoproperties.h"
#include "platform/office/unostrings.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/document/XTypeDetection.hpp>
#include <com/sun/star/frame/XController.hpp>
#include <com/sun/star/frame/XLoadable.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/text/XEndnotesSupplier.hpp>
#include <com/sun/star/text/XFootnotesSupplier.hpp>
#include <com/sun/star/text/XText.hpp>
#include <rtl/ref.hxx>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringEncoder>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <iconv.h>

namespace platform::office {

using com::AutomationError;
using css::beans::PropertyValue;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

struct LoWordApplication::Documents
{
    // In opening order; the last one is the active document.
    std::vector<Reference<css::lang::XComponent>> open;
};

namespace {

// The text of the document's footnotes, then of its endnotes, each in the
// order of its anchor; a note's paragraphs are lines of their own.
QStringList noteLines(const Reference<css::lang::XComponent>& document)
{
    QStringList lines;
    const auto add = [&lines](const Reference<css::container::XIndexAccess>& notes) {
        if (!notes.is())
            return;
        for (sal_Int32 i = 0; i < notes->getCount(); ++i) {
            Reference<css::text::XText> note(notes->getByIndex(i), UNO_QUERY);
            if (note.is())
                lines << toQString(note->getString()).split(QRegularExpression(QStringLiteral("\\r\\n|\\r|\\n")));
        }
    };
    if (Reference<css::text::XFootnotesSupplier> footnotes(document, UNO_QUERY); footnotes.is())
        add(footnotes->getFootnotes());
    if (Reference<css::text::XEndnotesSupplier> endnotes(document, UNO_QUERY); endnotes.is())
        add(endnotes->getEndnotes());
    return lines;
}

// Text in the character set of a plain-text save's filter options.
QByteArray encodeForTextFilter(const QString& text, const QString& filterOptions)
{
    if (filterOptions.startsWith(QLatin1String("UTF8")))
        return text.toUtf8();
    if (filterOptions.startsWith(QLatin1String("UNICODE"))) {
        QStringEncoder utf16(QStringEncoder::Utf16LE);
        return utf16.encode(text);
    }
    // IBM_437: through iconv; what the code page lacks becomes '?'.
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    iconv_t cd = iconv_open("IBM437", "UTF-8");
    if (cd == iconv_t(-1))
        return text.toLatin1();
    out.resize(utf8.size() + 16);
    char* in = const_cast<char*>(utf8.constData());
    size_t inLeft = size_t(utf8.size());
    char* to = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        if (::iconv(cd, &in, &inLeft, &to, &outLeft) != size_t(-1))
            break;
        if (outLeft == 0)
            break;
        // A character the code page lacks: one '?' for its UTF-8 sequence.
        *to++ = '?';
        --outLeft;
        ++in;
        --inLeft;
        while (inLeft > 0 && (uchar(*in) & 0xC0) == 0x80) {
            ++in;
            --inLeft;
        }
    }
    iconv_close(cd);
    out.resize(out.size() - qsizetype(outLeft));
    return out;
}

// HTML is loaded as a word-processor document, so that every text format
// can be written from it (LibreOffice's own detection picks its web editor).
bool isHtmlName(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QLatin1String("htm") || suffix == QLatin1String("html");
}

rtl::OUString valueOf(const Sequence<PropertyValue>& values, const char* name)
{
    for (const PropertyValue& v : values) {
        if (v.Name.equalsAscii(name)) {
            rtl::OUString text;
            v.Value >>= text;
            return text;
        }
    }
    return {};
}

// Loads a word-processor document into a model of its own, with no frame
// and so no view: nothing is laid out until a save needs it, and the text
// and rich-text exports need little of it. Answers nothing (no exception)
// when the file is not a word-processor document by deep type detection;
// the caller then loads it the ordinary way, which also decides what fails.
Reference<css::lang::XComponent> loadWithoutView(OfficeProcess& o, const QString& fileName,
                                                 std::vector<PropertyValue> list)
{
    const Reference<css::uno::XComponentContext> context = o.context();
    const Reference<css::lang::XMultiComponentFactory> services = context->getServiceManager();
    list.push_back(property("URL", Any(fileUrl(fileName))));
    Sequence<PropertyValue> descriptor = properties(list);
    rtl::OUString filter = valueOf(descriptor, "FilterName");
    if (filter.isEmpty()) {
        Reference<css::document::XTypeDetection> detection(
            services->createInstanceWithContext("com.sun.star.document.TypeDetection", context), UNO_QUERY_THROW);
        const rtl::OUString type = detection->queryTypeByDescriptor(descriptor, true);
        if (type.isEmpty())
            return {};
        filter = valueOf(descriptor, "FilterName");
        if (filter.isEmpty()) {
            Sequence<PropertyValue> typeProperties;
            Reference<css::container::XNameAccess>(detection, UNO_QUERY_THROW)->getByName(type) >>= typeProperties;
            filter = valueOf(typeProperties, "PreferredFilter");
        }
        if (filter.isEmpty())
            return {};
        list.push_back(property("FilterName", Any(filter)));
    }
    Reference<css::container::XNameAccess> filters(
        services->createInstanceWithContext("com.sun.star.document.FilterFactory", context), UNO_QUERY_THROW);
    if (!filters->hasByName(filter))
        return {};
    Sequence<PropertyValue> filterProperties;
    filters->getByName(filter) >>= filterProperties;
    if (valueOf(filterProperties, "DocumentService") != "com.sun.star.text.TextDocument")
        return {};
    Reference<css::frame::XLoadable> model(
        services->createInstanceWithContext("com.sun.star.text.TextDocument", context), UNO_QUERY_THROW);
    model->load(properties(list));
    return Reference<css::lang::XComponent>(model, UNO_QUERY);
}

// Puts a model loaded without a view into a hidden frame of its own (the
// desktop's loader takes an existing model by the "private:object" URL).
void attachHiddenView(OfficeProcess& o, const Reference<css::lang::XComponent>& document)
{
    Reference<css::frame::XModel> model(document, UNO_QUERY_THROW);
    if (model->getCurrentController().is())
        return;
    const std::vector<PropertyValue> list{
        property("Model", Any(model)),
        property("Hidden", Any(true)),
    };
    o.desktop()->loadComponentFromURL("private:object", "_blank", 0, properties(list));
}

} // namespace

LoWordApplication::LoWordApplication()
    : m_documents(std::make_unique<Documents>())
{}

LoWordApplication::~LoWordApplication()
{
    if (!m_office)
        return;
    try {
        quit();
    } catch (...) {
        // Destruction must not throw; the process and folder are gone
        // either way once m_office is destroyed.
    }
}

QString LoWordApplication::version()
{
    QString result;
    OfficeProcess& o = office();
    try {
        o.call([&] { result = officeVersion(o.context()); });
    } catch (const css::uno::Exception& e) {
        throw AutomationError(
            ErrServerUnavailable,
            QStringLiteral("The office application's version cannot be read: %1").arg(toQString(e.Message)));
    }
    return result;
}

bool LoWordApplication::visible()
{
    office();
    return m_visible;
}

void LoWordApplication::setVisible(bool on)
{
    // Headless: there is nothing to show; the value is kept for reading.
    office();
    m_visible = on;
}

short LoWordApplication::displayAlerts()
{
    office();
    return m_displayAlerts;
}

void LoWordApplication::setDisplayAlerts(short level)
{
    // No load or save ever asks anybody (see PasswordHandler), so the level
    // changes nothing; it is kept for reading.
    office();
    m_displayAlerts = level;
}

void LoWordApplication::documentsOpen(const WordOpenArguments& args)
{
    OfficeProcess& o = office();
    const QFileInfo info(args.fileName);
    if (args.fileName.trimmed().isEmpty() || !info.isFile()) {
        throw AutomationError(ErrCannotOpen, QStringLiteral("This file could not be found. (%1)").arg(args.fileName));
    }
    platform::readfiles::record(QFile::encodeName(args.fileName).constData());

    rtl::Reference<PasswordHandler> handler(new PasswordHandler);
    // Loaded for reading only: no lock file beside the user's document, no
    // macros, no link updates, no window. Only the open password is used;
    // the write and template passwords guard nothing a read-only load does.
    std::vector<PropertyValue> list{
        property("Hidden", Any(true)),
        property("ReadOnly", Any(true)),
        property("PickListEntry", Any(args.addToRecentFiles)),
        property("MacroExecutionMode", Any(css::document::MacroExecMode::NEVER_EXECUTE)),
        property("UpdateDocMode", Any(css::document::UpdateDocMode::NO_UPDATE)),
        property("InteractionHandler", Any(Reference<css::task::XInteractionHandler>(handler.get()))),
    };
    if (!args.passwordDocument.isEmpty())
        list.push_back(property("Password", Any(toOUString(args.passwordDocument))));
    if (isHtmlName(args.fileName))
        list.push_back(property("FilterName", Any(rtl::OUString("HTML (StarWriter)"))));

    Reference<css::lang::XComponent> document;
    QString reason;
    // Without a view first. Only a load that asked for no password counts:
    // whatever else, the ordinary load below (with a handler of its own)
    // decides, so broken and protected documents fail as they always did.
    try {
        o.call([&] { document = loadWithoutView(o, args.fileName, list); });
    } catch (const AutomationError&) {
        throw; // the office is gone: nothing more can be tried
    } catch (const css::uno::Exception&) {
        document.clear();
    }
    // What no document filter took, the office reads as text: that is a
    // document only when the file is a text file by its name.
    const auto takenForText = [&] {
        if (!document.is() || hasTextName(args.fileName))
            return false;
        bool text = false;
        o.call([&] { text = loadedAsText(document); });
        if (!text)
            return false;
        try {
            o.call([&] { closeDocument(document); });
        } catch (const css::uno::Exception&) {
        }
        document.clear();
        return true;
    };
    const auto refuseText = [&] {
        throw AutomationError(
            ErrCannotOpen,
            QStringLiteral("The document could not be opened. (%1) %2").arg(args.fileName, takenForTextReason()));
    };
    if (takenForText())
        refuseText();
    if (document.is() && !handler->passwordRequested()) {
        m_documents->open.push_back(document);
        return;
    }
    if (document.is()) {
        try {
            o.call([&] { closeDocument(document); });
        } catch (const css::uno::Exception&) {
        }
        document.clear();
    }
    handler = new PasswordHandler;
    for (PropertyValue& p : list) {
        if (p.Name == "InteractionHandler")
            p.Value <<= Reference<css::task::XInteractionHandler>(handler.get());
    }

    const auto load = [&](const std::vector<PropertyValue>& props) {
        try {
            o.call([&] {
                document = o.desktop()->loadComponentFromURL(fileUrl(args.fileName), "_blank", 0, properties(props));
            });
        } catch (const css::uno::Exception& e) {
            reason = toQString(e.Message);
        }
    };
    load(list);
    if (takenForText())
        refuseText();
    if (document.is()) {
        m_documents->open.push_back(document);
        return;
    }
    // The binary formats fail a wrong password without asking for another
    // one; a second try without it shows whether a password is what failed.
    if (!handler->passwordRequested() && !args.passwordDocument.isEmpty()) {
        list.erase(
            std::remove_if(list.begin(), list.end(), [](const PropertyValue& p) { return p.Name == "Password"; }),
            list.end());
        load(list);
        if (takenForText())
            refuseText();
        if (document.is()) {
            // Not protected after all: the document is open as asked.
            m_documents->open.push_back(document);
            return;
        }
    }
    if (handler->passwordRequested()) {
        throw AutomationError(
            ErrPasswordIncorrect,
            QStringLiteral("The password is incorrect. The document could not be opened. (%1)").arg(info.fileName()));
    }
    QString text = QStringLiteral("The document could not be opened. (%1)").arg(args.fileName);
    if (handler->brokenPackage())
        text += QStringLiteral(" The file is damaged.");
    if (!reason.isEmpty())
        text += QLatin1Char(' ') + reason;
    throw AutomationError(ErrCannotOpen, text);
}

void LoWordApplication::activeDocumentSaveAs(const WordSaveAsArguments& args)
{
    OfficeProcess& o = office();
    if (m_documents->open.empty()) {
        throw AutomationError(ErrNoDocumentOpen,
                              QStringLiteral("This command is not available because no document is open."));
    }
    const auto filter = wordSaveFilter(args.fileFormat);
    if (!filter) {
        throw AutomationError(ErrInvalidArgument,
                              QStringLiteral("The file format %1 is not supported.").arg(args.fileFormat));
    }
    if (args.fileName.trimmed().isEmpty())
        throw AutomationError(ErrCannotSave, QStringLiteral("The document cannot be saved without a file name."));
    // The office would make missing folders; the word processor refuses.
    if (!QFileInfo(QFileInfo(args.fileName).absolutePath()).isDir()) {
        throw AutomationError(ErrCannotSave, QStringLiteral("The folder of %1 does not exist.").arg(args.fileName));
    }

    std::vector<PropertyValue> list{
        property("FilterName", Any(toOUString(filter->filterName))),
        property("Overwrite", Any(true)),
    };
    if (!filter->filterOptions.isEmpty())
        list.push_back(property("FilterOptions", Any(toOUString(filter->filterOptions))));
    // LibreOffice encrypts only its own format and the binary document
    // format; for the others a password would be silently dropped, so the
    // save is refused instead.
    if (!args.password.isEmpty()) {
        if (filter->filterName != QLatin1String("writer8") && filter->filterName != QLatin1String("MS Word 97")) {
            throw AutomationError(
                ErrCannotSave,
                QStringLiteral("Saving with a password is not available for file format %1.").arg(args.fileFormat));
        }
        list.push_back(property("Password", Any(toOUString(args.password))));
    }
    if (!args.writePassword.isEmpty()) {
        throw AutomationError(ErrCannotSave, QStringLiteral("Saving with a write password is not available."));
    }

    const Reference<css::lang::XComponent> document = m_documents->open.back();
    const ScratchStore scratch;
    if (!scratch.isValid())
        throw AutomationError(ErrCannotSave, QStringLiteral("There is no private temporary folder to save in."));
    // The office's plain text leaves the notes out; they follow the body,
    // as a word processor's plain-text export puts them, so that a search
    // finds them and a changed note is a difference.
    const bool plainText = filter->filterName == QLatin1String("Text (encoded)");
    QStringList notes;
    try {
        o.call([&] {
            if (plainText)
                notes = noteLines(document);
            // The PDF export lays the pages out through a view; a document
            // loaded without one gets a hidden one first.
            if (filter->needsView)
                attachHiddenView(o, document);
            Reference<css::frame::XStorable> storable(document, UNO_QUERY_THROW);
            storable->storeToURL(fileUrl(scratch.pathFor(args.fileName)), properties(list));
        });
    } catch (const css::uno::Exception& e) {
        // The office's own message names its source lines and error codes:
        // it goes to the error output, the user gets what to do.
        std::fprintf(stderr, "Saving %s failed in the office: %s\n", qUtf8Printable(args.fileName),
                     qUtf8Printable(toQString(e.Message)));
        throw AutomationError(ErrCannotSave, QStringLiteral("The document could not be saved as %1. Check that its "
                                                            "folder can be written to and that the file is not open "
                                                            "in another program.")
                                                 .arg(args.fileName));
    }
    QString reason;
    int failure = 0;
    std::function<QByteArray(const QByteArray&)> fix;
    if (!notes.isEmpty()) {
        fix = [&](const QByteArray& stored) {
            QByteArray text = filter->stripUtf8Bom ? withoutUtf8Bom(stored) : stored;
            const QByteArray lineEnd = encodeForTextFilter(QStringLiteral("\r\n"), filter->filterOptions);
            if (!text.isEmpty() && !text.endsWith(lineEnd))
                text += lineEnd;
            for (const QString& line : std::as_const(notes))
                text += encodeForTextFilter(line, filter->filterOptions) + lineEnd;
            return text;
        };
    } else if (filter->stripUtf8Bom) {
        fix = withoutUtf8Bom;
    }
    if (!scratch.moveInto(args.fileName, &reason, fix, &failure)) {
        throw AutomationError(failure == platform::readfiles::kTargetIsInput ? ErrTargetIsInput : ErrCannotSave,
                              QStringLiteral("The document could not be saved as %1. %2").arg(args.fileName, reason));
    }
}

bool LoWordApplication::activeDocumentHasView()
{
    OfficeProcess& o = office();
    if (m_documents->open.empty())
        return false;
    bool hasView = false;
    o.call([&] {
        Reference<css::frame::XModel> model(m_documents->open.back(), UNO_QUERY);
        hasView = model.is() && model->getCurrentController().is();
    });
    return hasView;
}

void LoWordApplication::activeDocumentClose(bool saveChanges)
{
    OfficeProcess& o = office();
    if (m_documents->open.empty()) {
        throw AutomationError(ErrNoDocumentOpen,
                              QStringLiteral("This command is not available because no document is open."));
    }
    const Reference<css::lang::XComponent> document = m_documents->open.back();
    m_documents->open.pop_back();
    try {
        o.call([&] {
            if (saveChanges)
                Reference<css::frame::XStorable>(document, UNO_QUERY_THROW)->store();
            closeDocument(document);
        });
    } catch (const css::uno::Exception& e) {
        throw AutomationError(saveChanges ? ErrCannotSave : ErrCannotOpen,
                              QStringLiteral("The document could not be closed. %1").arg(toQString(e.Message)));
    }
}

void LoWordApplication::quit()
{
    office(); // throws once quit
    for (auto it = m_documents->open.rbegin(); it != m_documents->open.rend(); ++it) {
        try {
            m_office->call([&] { closeDocument(*it); });
        } catch (...) {
            break; // the office is gone or going; shutdown ends it
        }
    }
    m_documents->open.clear();
    m_office->shutdown();
    m_office.reset();
}

} // namespace platform::office
