/*
 * Builds property lists, spots files the office took for plain text, closes documents, reads the
 * office version and puts finished saves in place. A caller combines hasTextName and loadedAsText:
 * a text filter under a name that is not a text file's means refusal with takenForTextReason. A
 * save through ScratchStore has a fixed order: isValid, then pathFor to learn where the office
 * stores, then moveInto, which reads the result back and hands it to the safe save.
 */
#include "platform/office/unoproperties.h"

#include "platform/office/unostrings.h"

#include <com/sun/star/configuration/theDefaultProvider.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/util/CloseVetoException.hpp>
#include <com/sun/star/util/XCloseable.hpp>

#include "platform/core/folders.h"
#include "platform/core/runfiles.h"
#include "platform/core/safesave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>

namespace platform::office {

using css::beans::PropertyValue;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;

// name must be plain ASCII, as createFromAscii requires; Handle and State keep their defaults.
PropertyValue property(const char* name, const Any& value)
{
    PropertyValue p;
    p.Name = rtl::OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

// The sequence copies the elements, so list need not outlive the call.
Sequence<PropertyValue> properties(const std::vector<PropertyValue>& list)
{
    return Sequence<PropertyValue>(list.data(), static_cast<sal_Int32>(list.size()));
}

bool hasTextName(const QString& path)
{
    // Plain text and delimited text, the other text files the programs hand
    // to the word processor (notes, backups, registry exports), and markup.
    static const QStringList kText{QStringLiteral("csv"),   QStringLiteral("txt"),  QStringLiteral("tab"),
                                   QStringLiteral("tsv"),   QStringLiteral("prn"),  QStringLiteral("text"),
                                   QStringLiteral("log"),   QStringLiteral("asc"),  QStringLiteral("ans"),
                                   QStringLiteral("bk"),    QStringLiteral("tmp"),  QStringLiteral("reg"),
                                   QStringLiteral("xml"),   QStringLiteral("php"),  QStringLiteral("xhtml"),
                                   QStringLiteral("jhtml"), QStringLiteral("html"), QStringLiteral("htm")};
    // suffix() is the part after the last dot: DATA.CSV matches, notes.txt.bak does not, and a
    // name without a dot gives an empty suffix, which is not in the list.
    return kText.contains(QFileInfo(path).suffix(), Qt::CaseInsensitive);
}

// Finds the filter in the arguments the model keeps from its load. A document without a model or
// without a FilterName entry counts as not loaded as text.
bool loadedAsText(const Reference<css::lang::XComponent>& document)
{
    const Reference<css::frame::XModel> model(document, UNO_QUERY);
    if (!model.is())
        return false;
    for (const PropertyValue& v : model->getArgs()) {
        if (v.Name == "FilterName") {
            rtl::OUString name;
            v.Value >>= name;
            // "Text", "Text (encoded)", their web and master-document forms,
            // and the spreadsheet's "Text - txt - csv (StarCalc)".
            return name == "Text" || name.startsWith("Text (") || name.startsWith("Text - txt - csv");
        }
    }
    return false;
}

QString takenForTextReason()
{
    return QStringLiteral("No document format recognises the file; it is not a document of its type.");
}

// document must not be empty, because dispose() is called on it without a check. Exceptions other
// than the veto pass to the caller.
void closeDocument(const Reference<css::lang::XComponent>& document)
{
    Reference<css::util::XCloseable> closeable(document, UNO_QUERY);
    if (closeable.is()) {
        try {
            closeable->close(true);
            return;
        } catch (const css::util::CloseVetoException&) {
        }
    }
    document->dispose();
}

// Opens the product node through a configuration access object, which takes its path as a named
// argument wrapped in an Any.
QString officeVersion(const Reference<css::uno::XComponentContext>& context)
{
    auto provider = css::configuration::theDefaultProvider::get(context);
    Sequence<Any> args(1);
    args.getArray()[0] <<= property("nodepath", Any(rtl::OUString("/org.openoffice.Setup/Product")));
    Reference<css::container::XNameAccess> product(
        provider->createInstanceWithArguments("com.sun.star.configuration.ConfigurationAccess", args), UNO_QUERY_THROW);
    rtl::OUString v;
    product->getByName("ooSetupVersion") >>= v;
    return toQString(v);
}

// Has the shape of moveInto's fix argument, so a mark can be removed before the target is written.
// Only one leading mark, three bytes long, is dropped.
QByteArray withoutUtf8Bom(const QByteArray& bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
}

// In the run's own folder, so that what a killed run left goes with it.
ScratchStore::ScratchStore()
{
    // Without a run folder m_folder stays null and isValid() answers false; pathFor and moveInto
    // use it unchecked, so isValid() must be asked first.
    const QString folder = platform::runFolder();
    if (!folder.isEmpty())
        m_folder = std::make_unique<QTemporaryDir>(folder + QStringLiteral("officesave-XXXXXX"));
}

// Defined here because the header only declares QTemporaryDir, and deleting it needs the full
// type. Its destruction removes the folder and what is left in it.
ScratchStore::~ScratchStore() = default;

bool ScratchStore::isValid() const
{
    return m_folder && m_folder->isValid();
}

// Keeps only the file name of target; moveInto relies on that name to tell the main file from its
// companions.
QString ScratchStore::pathFor(const QString& target) const
{
    return m_folder->filePath(QFileInfo(target).fileName());
}

// A single stored file is taken whatever its name; among several, the main one must have the name
// pathFor gave. systemError is passed only to the safe save, so failures to find or read a stored
// file leave it as it was.
bool ScratchStore::moveInto(const QString& target, QString* error,
                            const std::function<QByteArray(const QByteArray&)>& fix, int* systemError) const
{
    // Lists only files directly in the folder; subfolders are not searched.
    QFileInfoList stored = QDir(m_folder->path()).entryInfoList(QDir::Files);
    // A document saved with files of its own (the pictures of a web page)
    // brings them beside the target first, each through the safe save.
    if (stored.size() > 1) {
        const QString main = pathFor(target);
        const auto named =
            std::find_if(stored.cbegin(), stored.cend(), [&](const QFileInfo& f) { return f.filePath() == main; });
        if (named == stored.cend()) {
            if (error)
                *error = QStringLiteral("The office wrote no file.");
            return false;
        }
        const QString folder = QFileInfo(target).absolutePath();
        for (const QFileInfo& companion : std::as_const(stored)) {
            if (companion.filePath() == main)
                continue;
            QFile part(companion.filePath());
            if (!part.open(QIODevice::ReadOnly)) {
                if (error)
                    *error = part.errorString();
                return false;
            }
            // A failure here leaves the target untouched, as the main file goes last; companions
            // already saved stay. fix is not applied to companions.
            if (!platform::safesave::saveWhole(QDir(folder).filePath(companion.fileName()), part.readAll(), error,
                                               systemError))
                return false;
        }
        // Narrowed to the main file, so the code below serves both cases.
        stored = QFileInfoList{QFileInfo(main)};
    }
    // Only an empty folder can fail this test, since longer lists were cut to one above.
    if (stored.size() != 1) {
        if (error)
            *error = QStringLiteral("The office wrote no file.");
        return false;
    }
    QFile file(stored.first().filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    QByteArray bytes = file.readAll();
    file.close();
    // Runs before the save, so the target is replaced once, with its final bytes.
    if (fix)
        bytes = fix(bytes);
    return platform::safesave::saveWhole(target, bytes, error, systemError);
}

// Replaces the file only when it begins with the mark; one that cannot be opened or has no mark is
// left alone.
void stripUtf8Bom(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    QByteArray data = file.readAll();
    file.close();
    if (!data.startsWith("\xEF\xBB\xBF"))
        return;
    platform::safesave::saveWhole(path, data.mid(3));
}

} // namespace platform::office
