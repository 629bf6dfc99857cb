// Small UNO steps every office application object takes the same way
// (private to the office layer): property lists for loads and saves,
// closing a document, the office's version, and a UTF-8 mark removed
// from a saved text file.
#pragma once

#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class QTemporaryDir;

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
QByteArray withoutUtf8Bom(const QByteArray& bytes);

// The office never writes a user's file itself: it stores into a private
// folder of this save, and the one file it made there replaces the target
// through the safe save (whole or not at all; a new file gets 0666 less the
// umask, a replaced one keeps its permissions).
class ScratchStore
{
public:
    ScratchStore();
    ~ScratchStore();
    bool isValid() const;
    // Where the office is to store the file named like target.
    QString pathFor(const QString& target) const;
    // Puts the one file stored here, changed by fix when given, in the
    // target's place; false with the reason, and the errno of a failed save
    // (a target that is one of the files the run reads among them).
    bool moveInto(const QString& target, QString* error,
                  const std::function<QByteArray(const QByteArray&)>& fix = nullptr, int* systemError = nullptr) const;

private:
    std::unique_ptr<QTemporaryDir> m_folder;
};

} // namespace platform::office
