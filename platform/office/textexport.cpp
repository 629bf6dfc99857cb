// Spreadsheets as text over LibreOffice Calc.
#include "platform/office/textexport.h"

#include "platform/com/com.h"
#include "platform/core/readfiles.h"
#include "platform/office/officeerrors.h"
#include "platform/office/officeprocess.h"
#include "platform/office/passwordhandler.h"
#include "platform/office/unoproperties.h"
#include "platform/office/unostrings.h"

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/document/MacroExecMode.hpp>
#include <com/sun/star/document/UpdateDocMode.hpp>
#include <com/sun/star/frame/XStorable.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <rtl/ref.hxx>

#include <QFile>
#include <QFileInfo>

#include <vector>

namespace platform::office {

using com::AutomationError;
using css::beans::PropertyValue;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

// Goes from load to checks to store to close, with reason carrying the message of a caught UNO
// exception to the error thrown later. Once the office runs, a refused load ends as ErrCannotOpen
// and a UNO failure of the store as ErrCannotSave; an AutomationError from the load or the store
// passes on with its own number.
void saveSpreadsheetAsText(const QString& source, const QString& target)
{
    // Both paths are checked before the office starts, so a missing file or folder costs no
    // process start.
    if (source.trimmed().isEmpty() || !QFileInfo(source).isFile())
        throw AutomationError(ErrCannotOpen, QStringLiteral("This file could not be found. (%1)").arg(source));
    if (target.trimmed().isEmpty() || !QFileInfo(QFileInfo(target).absolutePath()).isDir())
        throw AutomationError(ErrCannotSave, QStringLiteral("The folder of %1 does not exist.").arg(target));

    OfficeProcess office; // throws ErrCannotStart
    rtl::Reference<PasswordHandler> handler(new PasswordHandler);
    const std::vector<PropertyValue> loadList{
        property("Hidden", Any(true)),
        property("ReadOnly", Any(true)),
        property("PickListEntry", Any(false)),
        property("MacroExecutionMode", Any(css::document::MacroExecMode::NEVER_EXECUTE)),
        property("UpdateDocMode", Any(css::document::UpdateDocMode::NO_UPDATE)),
        property("InteractionHandler", Any(Reference<css::task::XInteractionHandler>(handler.get()))),
    };
    const Sequence<PropertyValue> load(loadList.data(), sal_Int32(loadList.size()));
    platform::readfiles::record(QFile::encodeName(source).constData());
    Reference<css::lang::XComponent> document;
    QString reason;
    // Only UNO exceptions are held back here, leaving document empty for the check below. An
    // AutomationError, raised when the process ended during the call, goes straight to the caller.
    try {
        office.call([&] { document = office.desktop()->loadComponentFromURL(fileUrl(source), "_blank", 0, load); });
    } catch (const css::uno::Exception& e) {
        reason = toQString(e.Message);
    }
    // What no spreadsheet filter took, the office reads as text.
    bool asText = false;
    // A text file's name makes a text filter the expected one, so the question is skipped:
    // data.csv goes on, while random bytes named data.xlsx and taken by the text filter are
    // refused.
    if (document.is() && !hasTextName(source))
        office.call([&] { asText = loadedAsText(document); });
    if (asText) {
        try {
            office.call([&] { closeDocument(document); });
        } catch (...) {
        }
        // An empty reference sends this case into the same refusal as a failed load.
        document.clear();
        reason = takenForTextReason();
    }
    // The load can also answer an empty reference without an exception; reason is then empty and
    // trimmed() drops the space left before it.
    if (!document.is()) {
        office.shutdown();
        throw AutomationError(
            ErrCannotOpen, QStringLiteral("The document could not be opened. (%1) %2").arg(source, reason).trimmed());
    }
    Reference<css::lang::XServiceInfo> info(document, UNO_QUERY);
    // A file can load properly and still be the wrong kind, such as a .docx, which opens as a text
    // document.
    if (!info.is() || !info->supportsService("com.sun.star.sheet.SpreadsheetDocument")) {
        try {
            office.call([&] { closeDocument(document); });
        } catch (...) {
        }
        office.shutdown();
        throw AutomationError(ErrCannotOpen, QStringLiteral("The document is no spreadsheet. (%1)").arg(source));
    }
    // Tab-separated, UTF-8, from the first line; '"' quotes only where a
    // cell needs them (not every text cell), cells as shown.
    const std::vector<PropertyValue> storeList{
        property("FilterName", Any(rtl::OUString("Text - txt - csv (StarCalc)"))),
        property("FilterOptions", Any(rtl::OUString("9,34,76,1,,0,false,true,true"))),
        property("Overwrite", Any(true)),
    };
    const Sequence<PropertyValue> store(storeList.data(), sal_Int32(storeList.size()));
    // reason is still empty here, since both places that fill it lead to a throw above. A UNO
    // failure is only noted, so that the document is still closed.
    try {
        office.call(
            [&] { Reference<css::frame::XStorable>(document, UNO_QUERY_THROW)->storeToURL(fileUrl(target), store); });
    } catch (const css::uno::Exception& e) {
        reason = toQString(e.Message);
    } catch (const AutomationError&) {
        // The process ended during the call, so there is no document left to close.
        office.shutdown();
        throw;
    }
    try {
        office.call([&] { closeDocument(document); });
    } catch (...) {
        // The office is ended below whatever state it is in.
    }
    office.shutdown();
    // Thrown last, after the document is closed and the office has ended.
    if (!reason.isEmpty())
        throw AutomationError(ErrCannotSave,
                              QStringLiteral("The document could not be saved as %1. %2").arg(target, reason));
}

} // namespace platform::office
