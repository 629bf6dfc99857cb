// Small UNO steps every office application object takes the same way
// (private to the office layer): property lists for loads and saves,
// closing a document, the office's version, and a UTF-8 mark removed
// from a saved text file.
#pragma once

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <QString>

#include <vector>

namespace platform::office {

css::beans::PropertyValue property(const char* name, const css::uno::Any& value);
css::uno::Sequence<css::beans::PropertyValue> properties(const std::vector<css::beans::PropertyValue>& list);

// Closes a document, or disposes of it when a listener vetoes the close.
void closeDocument(const css::uno::Reference<css::lang::XComponent>& document);

// The office's product version ("7.4.7.2"), read from its configuration;
// UNO exceptions pass through. Call it inside OfficeProcess::call.
QString officeVersion(const css::uno::Reference<css::uno::XComponentContext>& context);

// What no document filter recognises (random bytes, a cut document), the
// office still opens through one of its plain-text import filters. Such a
// load is a document only when the file's name is a text file's (.txt
// .text .csv .tab .tsv .prn .log .asc .ans .bk .tmp .reg, and markup: .xml
// .htm .html .xhtml .jhtml .php): every route that opens a user's document
// refuses the others with its own "cannot open" error and this reason.
bool hasTextName(const QString& path);
// True when the office loaded document through a plain-text import
// filter. Call it inside OfficeProcess::call.
bool loadedAsText(const css::uno::Reference<css::lang::XComponent>& document);
QString takenForTextReason();

// Removes a leading UTF-8 byte order mark from a saved file, if it has one.
void stripUtf8Bom(const QString& path);

} // namespace platform::office
