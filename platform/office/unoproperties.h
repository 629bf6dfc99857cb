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

// Removes a leading UTF-8 byte order mark from a saved file, if it has one.
void stripUtf8Bom(const QString& path);

} // namespace platform::office
