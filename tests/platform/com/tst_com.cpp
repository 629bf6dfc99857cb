// Component model: registry, plugin loading, late binding, events and flat
// libraries, driven the way hosts drive controls.
#include "platform/com/com.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform::com;

namespace {

// Has no Q_OBJECT, so its meta-object is that of QObject and className() could not tell it apart;
// the registry test uses dynamic_cast instead.
class Local : public QObject
{
public:
    using QObject::QObject;
};

const QString kLocalProgId = QStringLiteral("KestraneTest.Local");
const QString kLocalClassId = QStringLiteral("{5A0E3B7C-1D2F-4E6A-8B9C-0D1E2F3A4B5C}");
const QString kProbeProgId = QStringLiteral("KestraneTest.Probe");
const QString kProbeClassId = QStringLiteral("{0F4C2D31-7A52-4C55-9E0B-3D1A1B6E0A11}");

// Points the component search at one folder. The variable has to be set before the rescan, which
// is what makes the registry see the new path. Both effects last for the whole process, so a test
// that needs certain plugins calls this itself instead of relying on an earlier one.
void useTestComponents(const QString& folder = QStringLiteral(KESTRANE_TEST_COMPONENT_DIR))
{
    qputenv("KESTRANE_COMPONENT_PATH", folder.toUtf8());
    rescanComponents();
}

// Runs f, which must throw AutomationError, and answers the error.
template<typename F> AutomationError errorOf(F f)
{
    // Only AutomationError is caught; an exception of another type goes on to the test framework.
    // If nothing is thrown, the test is marked as failed but continues with an error numbered 0,
    // so callers always get an object to inspect.
    try {
        f();
    } catch (const AutomationError& e) {
        return e;
    }
    ADD_FAILURE() << "no AutomationError was thrown";
    return AutomationError(0, QString());
}

// The probe is created without a parent, so the unique_ptr is its only owner.
std::unique_ptr<QObject> makeProbe()
{
    useTestComponents();
    return std::unique_ptr<QObject>(createObject(kProbeProgId));
}

} // namespace

// --- Registry -------------------------------------------------------------

TEST(ComRegistry, createsRegisteredClassByEitherIdInAnyCase)
{
    // The class is registered once and then asked for under six spellings: program id and class
    // id, each in other letter case, and the class id without its braces.
    registerClass(kLocalProgId, kLocalClassId, [](QObject* parent) { return new Local(parent); });
    const QString names[] = {
        kLocalProgId,  kLocalProgId.toUpper(),  QStringLiteral("kestranetest.local"),
        kLocalClassId, kLocalClassId.toLower(), kLocalClassId.mid(1, kLocalClassId.size() - 2), // without braces
    };
    for (const QString& name : names) {
        // The parent lives for one round and deletes the created object with it, so obj needs no
        // delete of its own.
        QObject parent;
        QObject* obj = createObject(name, &parent);
        ASSERT_NE(obj, nullptr) << name.toStdString();
        EXPECT_NE(dynamic_cast<Local*>(obj), nullptr) << name.toStdString();
        EXPECT_EQ(obj->parent(), &parent);
    }
    // Unregistering by class id has to remove the program id as well, which the next line checks.
    unregisterClass(kLocalClassId);
    EXPECT_FALSE(isCreatable(kLocalProgId));
}

TEST(ComRegistry, creationFailuresNameTheComponentAndTheReason)
{
    useTestComponents();
    // The return type is written out because a lambda that only throws would be deduced as
    // returning void, and one that returns nullptr as returning nullptr_t.
    registerClass(QStringLiteral("KestraneTest.Throws"), QString(),
                  [](QObject*) -> QObject* { throw AutomationError(5, QStringLiteral("back end is missing")); });
    registerClass(QStringLiteral("KestraneTest.Null"), QString(), [](QObject*) -> QObject* { return nullptr; });

    struct Case
    {
        const char* id;
        const char* reason;
    };
    // The cases fail at different stages: the lookup, the factory, the plugin's create() and the
    // loading of the library. The reason text is what tells them apart, since the number is the
    // same for all.
    const Case cases[] = {
        {"No.SuchComponent", "no component is registered"},
        {"", "no name was given"},
        {"KestraneTest.Throws", "back end is missing"},
        {"KestraneTest.Null", "refused"},
        {"KestraneTest.Refuses", "refused"},            // declared by a plugin that answers nothing
        {"KestraneTest.Broken", "could not be loaded"}, // plugin with an unresolvable dependency
    };
    for (const Case& c : cases) {
        const QString id = QString::fromUtf8(c.id);
        // The factory of "KestraneTest.Throws" raises number 5, but the caller sees
        // ErrCannotCreate; only its text is carried over into the description.
        const AutomationError e = errorOf([&] { createObject(id); });
        EXPECT_EQ(e.number(), ErrCannotCreate) << c.id;
        EXPECT_TRUE(e.description().contains(QLatin1Char('"') + id + QLatin1Char('"'))) << e.what();
        EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.reason))) << e.what();

        // The variant that does not throw must answer null and give exactly the same text, so
        // hosts can use either form.
        QString error;
        EXPECT_EQ(tryCreateObject(id, &error), nullptr);
        EXPECT_EQ(error, e.description());
    }
}

TEST(ComRegistry, laterRegistrationReplacesEarlier)
{
    registerClass(QStringLiteral("KestraneTest.Twice"), QString(), [](QObject* p) {
        auto* o = new QObject(p);
        o->setObjectName(QStringLiteral("first"));
        return o;
    });
    registerClass(QStringLiteral("KestraneTest.Twice"), QString(), [](QObject* p) {
        auto* o = new QObject(p);
        o->setObjectName(QStringLiteral("second"));
        return o;
    });
    // Asked for in lower case, so this also shows that replacing works on the name regardless of
    // case: one entry is left, and it is the second.
    std::unique_ptr<QObject> obj(createObject(QStringLiteral("kestranetest.twice")));
    EXPECT_EQ(obj->objectName(), QStringLiteral("second"));
}

TEST(ComRegistry, pluginIsFoundByMetadataAndCreatesByProgIdOrClassId)
{
    useTestComponents();
    EXPECT_TRUE(isCreatable(kProbeProgId));
    // isCreatable() goes by what the plugin's metadata declares. True therefore means that the
    // class is known, not that creating it will succeed.
    EXPECT_TRUE(isCreatable(QStringLiteral("KESTRANETEST.BROKEN"))); // declared, even if it cannot load
    for (const QString& name : {kProbeProgId.toLower(), kProbeClassId}) {
        std::unique_ptr<QObject> obj(createObject(name));
        // The class is checked by name because this test does not include the probe's header; the
        // type is known only through its meta-object.
        EXPECT_STREQ(obj->metaObject()->className(), "Probe");
    }
}

// The broken plugin never loads, so only the path decides whether its
// class is seen, whatever ran before in this process; the probe loads, and
// an earlier test may have loaded it already.
TEST(ComRegistry, searchPathDecidesWhichPluginsAreSeen)
{
    const QString broken = QStringLiteral("KestraneTest.Broken");
    // Answers just the description. It separates a class that was not found ("no component") from
    // one that was found but whose library failed to load.
    const auto reasonFor = [](const QString& id) { return errorOf([&] { createObject(id); }).description(); };
    QTemporaryDir empty;
    // With an empty folder on the path even the declaration is gone, so the reason differs from
    // the one after the next rescan.
    useTestComponents(empty.path());
    EXPECT_FALSE(isCreatable(broken));
    EXPECT_TRUE(reasonFor(broken).contains(QStringLiteral("no component")));

    useTestComponents(); // a rescan finds what the new path holds
    EXPECT_TRUE(isCreatable(broken));
    EXPECT_TRUE(reasonFor(broken).contains(QStringLiteral("could not be loaded")));
    // Loads the probe's library on purpose: the last check of this test needs it loaded before the
    // path is emptied again.
    std::unique_ptr<QObject> obj(createObject(kProbeProgId));
    EXPECT_NE(obj, nullptr);

    // A failed load leaves nothing behind; once loaded, a library's
    // classes stay creatable.
    useTestComponents(empty.path());
    EXPECT_FALSE(isCreatable(broken));
    EXPECT_TRUE(reasonFor(broken).contains(QStringLiteral("no component")));
    EXPECT_NE(std::unique_ptr<QObject>(createObject(kProbeClassId)), nullptr);
}

// --- Late binding -----------------------------------------------------------

TEST(ComDispatch, callsByNameChooseTheOverloadByCountAndType)
{
    // Arguments are matched first by count and then by type, and member names are found in any
    // letter case.
    auto probe = makeProbe();
    struct Case
    {
        const char* member;
        QVariantList args;
        QVariant expected;
    };
    // Add takes two longs, so the text "40" and the double 2.0 are converted and give 42. Scale
    // with one argument uses its default factor, 3 * 10 = 30. Echo has three forms: no argument, a
    // number and a text each reach their own.
    const Case cases[] = {
        {"Add", {2, 3}, QVariant::fromValue(5L)},
        {"aDD", {QStringLiteral("40"), 2.0}, QVariant::fromValue(42L)}, // converted to the parameter types
        {"Scale", {3}, QVariant::fromValue(30L)},                       // optional argument left out
        {"Scale", {3, 2}, QVariant::fromValue(6L)},
        {"Echo", {}, QStringLiteral("none")},
        {"echo", {7}, QStringLiteral("long:7")},
        {"Echo", {QStringLiteral("x")}, QStringLiteral("string:x")},
        {"caption", {}, QString()}, // a property read through the call path
    };
    for (const Case& c : cases) {
        const QVariant result = invoke(probe.get(), QString::fromUtf8(c.member), c.args);
        EXPECT_EQ(result, c.expected) << c.member;
    }
}

TEST(ComDispatch, outParametersAreWrittenBackIntoTheArguments)
{
    auto probe = makeProbe();
    // The two empty variants hold the places of head and rest; the call needs all three arguments,
    // although Split only reads the first.
    QVariantList args{QStringLiteral("hello big world"), QVariant(), QVariant()};
    EXPECT_EQ(invoke(probe.get(), QStringLiteral("Split"), args), QVariant(true));
    EXPECT_EQ(args.at(0), QVariant(QStringLiteral("hello big world")));
    EXPECT_EQ(args.at(1), QVariant(QStringLiteral("hello")));
    // The text has 15 characters: 5 for "hello" and 1 for the blank leave 9. It is compared as a
    // number, so the integer type that was written back does not matter.
    EXPECT_EQ(args.at(2).toLongLong(), 9);

    // "one" has no blank, so Split returns false before it assigns anything. The values passed in
    // must then come back as they were, not reset to defaults. Id 11 is Split.
    QVariantList byId{QStringLiteral("one"), QStringLiteral("kept"), 5};
    EXPECT_EQ(invokeById(probe.get(), 11, byId), QVariant(false));
    EXPECT_EQ(byId.at(1), QVariant(QStringLiteral("kept")));
    EXPECT_EQ(byId.at(2).toLongLong(), 5);
}

TEST(ComDispatch, propertiesByNameAndByDispatchId)
{
    auto probe = makeProbe();
    setProperty(probe.get(), QStringLiteral("CAPTION"), QStringLiteral("first"));
    EXPECT_EQ(getProperty(probe.get(), QStringLiteral("Caption")), QVariant(QStringLiteral("first")));
    setPropertyById(probe.get(), 1, QStringLiteral("second"));
    EXPECT_EQ(getPropertyById(probe.get(), 1), QVariant(QStringLiteral("second")));
    // Count goes up with each write of Caption, so 2 shows that the write by name and the write by
    // id both went through the setter.
    EXPECT_EQ(getProperty(probe.get(), QStringLiteral("count")), QVariant(2));
    // Enabled starts out true, so reading false proves that the text "false" was converted and
    // stored.
    setProperty(probe.get(), QStringLiteral("Enabled"), QStringLiteral("false"));
    EXPECT_EQ(getPropertyById(probe.get(), 3), QVariant(false));
    // Enumerated properties take the number, as automation clients pass it.
    setProperty(probe.get(), QStringLiteral("Level"), 2);
    EXPECT_EQ(getProperty(probe.get(), QStringLiteral("Level")).toInt(), 2);

    // Id 10 is Add, and 4 + 5 gives 9.
    EXPECT_EQ(invokeById(probe.get(), 10, QVariantList{4, 5}), QVariant::fromValue(9L));
    EXPECT_EQ(dispIdOf(probe.get(), QStringLiteral("split")), 11);
    // An unknown name answers -1, but a negative id is not a failure in itself: -552 belongs to
    // AboutBox, as the next line shows.
    EXPECT_EQ(dispIdOf(probe.get(), QStringLiteral("NoSuch")), -1);
    EXPECT_EQ(memberOfDispId(probe.get(), -552), QStringLiteral("AboutBox"));
    EXPECT_EQ(memberOfDispId(probe.get(), 999), QString());
}

TEST(ComDispatch, failuresSurfaceAsAutomationErrors)
{
    auto probe = makeProbe();
    // The lambdas in the table keep this plain pointer; probe owns the object and outlives them.
    QObject* p = probe.get();
    struct Case
    {
        const char* what;
        std::function<void()> call;
        int number;
        const char* text;
    };
    // Each call is stored as a function so that it runs inside errorOf and not while the table is
    // built. The error raised by Fail keeps its own number, 1234 or 7, unlike an error raised
    // during creation.
    const Case cases[] = {
        {"unknown member", [&] { invoke(p, QStringLiteral("Frobnicate")); }, ErrNoSuchMember, "Frobnicate"},
        {"QObject's own slots are not members", [&] { invoke(p, QStringLiteral("deleteLater")); }, ErrNoSuchMember,
         "deleteLater"},
        {"unknown dispatch id", [&] { invokeById(p, 999); }, ErrNoSuchMember, "999"},
        {"too few arguments", [&] { invoke(p, QStringLiteral("Add"), QVariantList{1}); }, ErrWrongArguments, "takes 2"},
        {"arguments to a property read", [&] { invoke(p, QStringLiteral("Count"), QVariantList{1}); },
         ErrWrongArguments, "Count"},
        {"argument that does not convert",
         [&] {
             // The text "abc" cannot become a long. Parameters are counted from 1 in the message,
             // so the first argument is "parameter 1".
             invoke(p, QStringLiteral("Add"), QVariantList{QStringLiteral("abc"), 1});
         },
         ErrTypeMismatch, "parameter 1"},
        {"error raised by the member", [&] { invoke(p, QStringLiteral("Fail"), QVariantList{1234}); }, 1234,
         "Probe failed on purpose"},
        {"error raised by the member, by id", [&] { invokeById(p, 12, QVariantList{7}); }, 7, "Probe failed"},
        {"set of a read-only property", [&] { setProperty(p, QStringLiteral("Count"), 3); }, ErrSetNotSupported,
         "Count"},
        {"unknown property", [&] { getProperty(p, QStringLiteral("Nope")); }, ErrNoSuchMember, "Nope"},
        {"no object", [&] { invoke(nullptr, QStringLiteral("Add")); }, ErrObjectNotSet, ""},
    };
    for (const Case& c : cases) {
        const AutomationError e = errorOf(c.call);
        EXPECT_EQ(e.number(), c.number) << c.what << ": " << e.what();
        EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.text))) << c.what << ": " << e.what();
        // what() has to carry the same text as description(), encoded as UTF-8.
        EXPECT_STREQ(e.what(), e.description().toUtf8().constData());
    }
    // A failed call leaves the object usable.
    EXPECT_EQ(invoke(p, QStringLiteral("Add"), QVariantList{1, 1}), QVariant::fromValue(2L));
}

// --- Events -------------------------------------------------------------------

TEST(ComEvents, workerEventsArriveInOrderOnlyWhenTheLoopRuns)
{
    auto probe = makeProbe();
    QStringList seen;
    // The handler writes to seen by reference, so it must not run after seen is gone. The QPointer
    // turns null if the relay is deleted elsewhere, which keeps the later delete harmless.
    QPointer<QObject> relay = connectAllSignals(probe.get(), [&](const QString& name, const QVariantList& args) {
        QStringList parts;
        for (const QVariant& a : args)
            parts << a.toString();
        seen << name + QLatin1Char('(') + parts.join(QLatin1Char(',')) + QLatin1Char(')');
    });
    ASSERT_TRUE(relay);

    // An event fired inside a call reaches the handler before the call returns.
    invoke(probe.get(), QStringLiteral("Announce"), QVariantList{QStringLiteral("now")});
    // The 3 is the length of "now", which Announce sends as the code.
    EXPECT_EQ(seen.join(QLatin1Char(' ')).toStdString(), "Notice(3,now)");
    seen.clear();

    invoke(probe.get(), QStringLiteral("StartWork"), QVariantList{3});
    // After this call all four items of the first run are queued. None may have been emitted yet,
    // because the probe emits them only when its posted event is delivered.
    invoke(probe.get(), QStringLiteral("StartWork"), QVariantList{0}); // joins the first worker
    EXPECT_TRUE(seen.isEmpty()) << "events fired without an event loop";

    // The second worker may still be running, so the loop waits for its completion event. The
    // limit of 10 seconds turns a lost event into a failed comparison instead of a hang.
    const QDeadlineTimer deadline(10000);
    while (!seen.contains(QStringLiteral("WorkCompleted(0)")) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(seen.join(QLatin1Char(' ')).toStdString(),
              "Progress(1,step 1) Progress(2,step 2) Progress(3,step 3) WorkCompleted(3) WorkCompleted(0)");

    // Deleting the relay disconnects it.
    delete relay.data();
    seen.clear();
    // The second call joins the first worker, so the items of the run with 1 step are queued
    // before events are processed. If the handler were still connected, they would show up in
    // seen.
    invoke(probe.get(), QStringLiteral("StartWork"), QVariantList{1});
    invoke(probe.get(), QStringLiteral("StartWork"), QVariantList{0});
    QCoreApplication::processEvents();
    EXPECT_TRUE(seen.isEmpty());
}

// --- Flat libraries -------------------------------------------------------------

TEST(ComFlatLibrary, loadsByNameAndCallsExportedFunctions)
{
    // The path is a list separated by colons. Its first folder does not exist and must be passed
    // over, not end the search.
    qputenv("KESTRANE_LIBRARY_PATH", QByteArrayLiteral("/nonexistent:" KESTRANE_TEST_FLAT_DIR));
    // The name may be given bare or with ".dll"; both forms have to find the same library file.
    for (const char* name : {"kestrane_flattest", "kestrane_flattest.dll", "KESTRANE_FLATTEST.DLL"}) {
        FlatLibrary lib(QString::fromUtf8(name));
        if (QString::fromUtf8(name).startsWith(QLatin1String("KESTRANE"))) {
            // File names are case-sensitive here; the library is simply not found.
            EXPECT_EQ(errorOf([&] { lib.resolve<int (*)(int, int)>("FlatAdd"); }).number(), ErrFileNotFound);
            continue;
        }
        EXPECT_FALSE(lib.isLoaded()); // nothing happens before the first call
        auto add = lib.resolve<int (*)(int, int)>("FlatAdd");
        EXPECT_EQ(add(40, 2), 42) << name;
        EXPECT_TRUE(lib.fileName().startsWith(QStringLiteral(KESTRANE_TEST_FLAT_DIR))) << lib.fileName().toStdString();

        // "héllo" takes 6 bytes in UTF-8, as é needs two. The buffer of 4 holds 3 of them and the
        // NUL, which is "h" and the whole é, while the answer is still the full length of 6.
        char buffer[4];
        auto copy = lib.resolve<long (*)(const char*, char*, long)>("FlatCopy");
        EXPECT_EQ(copy("héllo", buffer, sizeof buffer), 6);
        EXPECT_STREQ(buffer, "h\xc3\xa9");
    }
}

TEST(ComFlatLibrary, missingLibraryOrFunctionIsAClearError)
{
    qputenv("KESTRANE_LIBRARY_PATH", QByteArrayLiteral(KESTRANE_TEST_FLAT_DIR));
    FlatLibrary lib(QStringLiteral("kestrane_flattest"));
    // The function type only sets what the address is cast to. Nothing is called here, because the
    // lookup itself throws.
    const AutomationError noEntry = errorOf([&] { lib.resolve<int (*)()>("NoSuchFunction"); });
    EXPECT_EQ(noEntry.number(), ErrEntryPointNotFound);
    EXPECT_TRUE(noEntry.description().contains(QStringLiteral("NoSuchFunction"))) << noEntry.what();
    // tryResolve answers null where resolve throws, so a caller can test for an optional function.
    EXPECT_EQ(lib.tryResolve("NoSuchFunction"), nullptr);
    EXPECT_NE(lib.tryResolve("FlatAnswer"), nullptr); // the library stays usable

    // Constructing the object does not fail even for a name that does not exist; the error comes
    // with the first lookup and names the library.
    FlatLibrary missing(QStringLiteral("KestraneNoSuchLibrary"));
    const AutomationError noLib = errorOf([&] { missing.resolve<int (*)()>("FlatAdd"); });
    EXPECT_EQ(noLib.number(), ErrFileNotFound);
    EXPECT_TRUE(noLib.description().contains(QStringLiteral("KestraneNoSuchLibrary"))) << noLib.what();
    EXPECT_EQ(missing.tryResolve("FlatAdd"), nullptr);
    // tryResolve does not throw, so the reason for its null is left in errorString().
    EXPECT_FALSE(missing.errorString().isEmpty());
}
