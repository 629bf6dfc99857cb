// Component model: creation of controls by ProgID or class id, late-bound
// calls by member name or dispatch id, events as signals, and flat
// extern "C" libraries loaded at their first call.
//
// A control is a QObject: properties are Q_PROPERTYs, methods Q_INVOKABLEs,
// events signals. Dispatch ids are declared by the class itself with
// Q_CLASSINFO("DispId:<Member>", "<number>").
//
// Component libraries are Qt plugins implementing ComponentPlugin; their
// metadata lists the ProgIDs and class ids they create, so a library is
// loaded only when one of its classes is first asked for. Code linked into
// the program itself may instead call registerClass() directly.
#pragma once

#include "platform/core/platformexport.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QtPlugin>

#include <exception>
#include <functional>
#include <memory>

KESTRANE_PLATFORM_API_BEGIN

class QLibrary;

namespace platform::com {

// Error numbers the late-binding layer raises itself. They keep the values
// scripts and hosts of these controls test for.
enum ErrorNumber : int {
    ErrTypeMismatch = 13,
    ErrFileNotFound = 53,
    ErrObjectNotSet = 91,
    ErrSetNotSupported = 383,
    ErrGetNotSupported = 394,
    ErrCannotCreate = 429,
    ErrNoSuchMember = 438,
    ErrAutomation = 440,
    ErrWrongArguments = 450,
    ErrEntryPointNotFound = 453,
};

// An automation error: the number and description a caller sees when a
// control's member fails, or when creation or a late-bound call fails.
class AutomationError : public std::exception
{
public:
    AutomationError(int number, const QString& description);
    AutomationError(const AutomationError&) = default;
    ~AutomationError() override;

    int number() const noexcept { return m_number; }
    QString description() const { return m_description; }
    const char* what() const noexcept override;

private:
    int m_number;
    QString m_description;
    QByteArray m_what;
};

// --- Creation -------------------------------------------------------------

using Factory = std::function<QObject*(QObject* parent)>;

// Registers a creatable class. ProgID and class id both match without
// regard to case; a later registration of the same ProgID replaces the
// earlier one. Either may be empty (but not both).
void registerClass(const QString& progId, const QString& classId, Factory factory);

// Removes a registration (tests; a component that must stop being creatable).
void unregisterClass(const QString& progIdOrClassId);

// True when the id is registered or a component plugin declares it.
bool isCreatable(const QString& progIdOrClassId);

// Creates an object. Throws AutomationError(ErrCannotCreate) naming the id
// and the reason (not registered, plugin failed to load, factory failed).
QObject* createObject(const QString& progIdOrClassId, QObject* parent = nullptr);

// As createObject, but answers nullptr and puts the reason in *error.
QObject* tryCreateObject(const QString& progIdOrClassId, QString* error, QObject* parent = nullptr);

// Folders searched for component plugins, in order: the folders listed in
// KESTRANE_COMPONENT_PATH (':'-separated), then "components" beside the
// executable.
QStringList componentSearchPath();

// Forgets the scanned plugin metadata so the next creation rescans (tests
// that change KESTRANE_COMPONENT_PATH).
void rescanComponents();

// Interface of a component plugin. The plugin's JSON metadata lists
//   { "progIds": ["Lib.Class", ...], "classIds": ["{GUID}", ...] }
// where classIds[i] names the same class as progIds[i].
class ComponentPlugin
{
public:
    virtual ~ComponentPlugin();
    // Creates the class named by progId (always one of the plugin's
    // declared ProgIDs, spelled as declared); nullptr when it cannot.
    virtual QObject* create(const QString& progId, QObject* parent) = 0;
};

// --- Late binding -----------------------------------------------------------

// Calls a method (Q_INVOKABLE or public slot) by name, case-insensitively,
// choosing the overload whose parameter count matches args. A name that is
// a property and gets no arguments reads the property. Arguments are
// converted to the parameter types; a non-const reference parameter is an
// out-parameter: its value after the call is written back into args.
// Errors (unknown member, wrong count or type, an AutomationError thrown by
// the member) are thrown as AutomationError.
QVariant invoke(QObject* obj, const QString& member, QVariantList& args);
QVariant invoke(QObject* obj, const QString& member, const QVariantList& args = {});

// The same, addressed by the dispatch id the class declares.
QVariant invokeById(QObject* obj, int dispId, QVariantList& args);
QVariant invokeById(QObject* obj, int dispId, const QVariantList& args = {});

// Property get and put by name (case-insensitive) or by dispatch id.
QVariant getProperty(QObject* obj, const QString& name);
void setProperty(QObject* obj, const QString& name, const QVariant& value);
QVariant getPropertyById(QObject* obj, int dispId);
void setPropertyById(QObject* obj, int dispId, const QVariant& value);

// Dispatch id of a member (-1 when undeclared) and the member of an id
// (empty when undeclared).
int dispIdOf(const QObject* obj, const QString& member);
QString memberOfDispId(const QObject* obj, int dispId);

// --- Events -----------------------------------------------------------------

using EventHandler = std::function<void(const QString& signalName, const QVariantList& args)>;

// Calls handler for every signal the object's own class declares (not those
// of QObject itself), with the signal's arguments, in the thread that emits
// it. The returned object is a child of obj; deleting it disconnects.
QObject* connectAllSignals(QObject* obj, EventHandler handler);

// --- Flat libraries -----------------------------------------------------------

// A shared library of extern "C" functions with UTF-8 char* strings, loaded
// by name at the first resolve. Searched first in the folders of
// KESTRANE_LIBRARY_PATH (':'-separated), then beside the executable, then
// on the normal loader path. "Fieldsmith" finds libFieldsmith.so.
class FlatLibrary
{
public:
    explicit FlatLibrary(const QString& name);
    ~FlatLibrary();
    FlatLibrary(const FlatLibrary&) = delete;
    FlatLibrary& operator=(const FlatLibrary&) = delete;

    QString name() const { return m_name; }

    // Loads the library if needed. Returns false and sets errorString().
    bool load();
    bool isLoaded() const;
    QString errorString() const { return m_error; }
    // The file actually loaded (empty before).
    QString fileName() const;

    // Address of an exported function; nullptr with errorString() set when
    // the library or the function is missing.
    QFunctionPointer tryResolve(const char* symbol);

    // As tryResolve but throws AutomationError: ErrFileNotFound when the
    // library cannot be loaded, ErrEntryPointNotFound when the function is
    // missing.
    template<typename T> T resolve(const char* symbol) { return reinterpret_cast<T>(resolveOrThrow(symbol)); }

private:
    QFunctionPointer resolveOrThrow(const char* symbol);

    QString m_name;
    QString m_error;
    std::unique_ptr<QLibrary> m_lib;
};

} // namespace platform::com

#define KestraneComponentPlugin_iid "org.kestrane.platform.com.ComponentPlugin/1.0"
Q_DECLARE_INTERFACE(platform::com::ComponentPlugin, KestraneComponentPlugin_iid)
KESTRANE_PLATFORM_API_END
