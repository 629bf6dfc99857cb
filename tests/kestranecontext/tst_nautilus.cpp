// The Nautilus module loaded as Nautilus loads it, asked for the items of
// fake file-info objects; an item is activated as a click would, with a
// recording program in place of Kestrane.
#include "recorder.h"

#include "platform/core/ini.h"

extern "C" {
#include <nautilus-extension.h>
}
#include <gmodule.h>

#include <gtest/gtest.h>

namespace {

// A file-info object that knows its location only.
struct FakeFileInfo
{
    // The parent instance has to come first, since GObject casts between the two types by address.
    GObject parent;
    // Owned by the object and freed in fakeFinalize, so it has to be allocated with GLib.
    char* uri;
};
struct FakeFileInfoClass
{
    // First for the same reason as in the instance struct: GObject reads the class through its
    // parent's layout.
    GObjectClass parent_class;
};

GFile* fakeGetLocation(NautilusFileInfo* info)
{
    // Creating a GFile does no I/O and does not fail, so an sftp address works here without a
    // host. The caller owns the result.
    return g_file_new_for_uri(reinterpret_cast<FakeFileInfo*>(info)->uri);
}

char* fakeGetUri(NautilusFileInfo* info)
{
    // A copy, because the caller frees the returned string.
    return g_strdup(reinterpret_cast<FakeFileInfo*>(info)->uri);
}

void fakeFileInfoInterfaceInit(NautilusFileInfoInterface* iface)
{
    // The other entries of the interface stay unset, so the module gets only a location and an
    // address from these objects.
    iface->get_location = fakeGetLocation;
    iface->get_uri = fakeGetUri;
}

// The macro defines fake_file_info_get_type() and expects the class_init and init functions below
// under exactly these names. The type is registered at the first call of that function.
G_DEFINE_TYPE_WITH_CODE(FakeFileInfo, fake_file_info, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(NAUTILUS_TYPE_FILE_INFO, fakeFileInfoInterfaceInit))

void fakeFinalize(GObject* object)
{
    g_free(reinterpret_cast<FakeFileInfo*>(object)->uri);
    // Chaining up lets GObject release its own data. The parent is looked up from the class of the
    // object, which is right only while no type derives from FakeFileInfo; with a subclass the
    // lookup would find this function again and recurse without end.
    G_OBJECT_CLASS(g_type_class_peek_parent(G_OBJECT_GET_CLASS(object)))->finalize(object);
}

static void fake_file_info_class_init(FakeFileInfoClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = fakeFinalize;
}

// Nothing to set: GObject zeroes new instances, so uri is null until Items fills it, and g_free
// accepts null.
static void fake_file_info_init(FakeFileInfo*) {}

// Nautilus's side of the module: a type module whose load runs the
// module's initialisation.
using InitializeFn = void (*)(GTypeModule*);
using ListTypesFn = void (*)(const GType**, int*);
// A global, because the load function receives only the GTypeModule. It has to be set before
// g_type_module_use().
InitializeFn s_initialize = nullptr;

// GTypeModule is abstract, so a derived type has to supply load and unload.
struct TestModule
{
    GTypeModule parent;
};
struct TestModuleClass
{
    GTypeModuleClass parent_class;
};

G_DEFINE_TYPE(TestModule, test_module, G_TYPE_TYPE_MODULE)

gboolean testModuleLoad(GTypeModule* module)
{
    // The module registers its types here, bound to the GTypeModule that is being loaded.
    // Returning FALSE would make g_type_module_use() fail.
    s_initialize(module);
    return TRUE;
}

// Nothing to undo: provider() keeps its use of the module until the process ends.
void testModuleUnload(GTypeModule*) {}

static void test_module_class_init(TestModuleClass* klass)
{
    G_TYPE_MODULE_CLASS(klass)->load = testModuleLoad;
    G_TYPE_MODULE_CLASS(klass)->unload = testModuleUnload;
}

static void test_module_init(TestModule*) {}

// The provider of the module, loaded once per process.
NautilusMenuProvider* provider()
{
    // The static local runs the lambda once and keeps its result, also a null one after a failure.
    // The checks inside are EXPECT, since ASSERT cannot be used in a function that returns a
    // value.
    static NautilusMenuProvider* instance = [] {
        GModule* library =
            g_module_open(KESTRANE_NAUTILUS_MODULE, GModuleFlags(G_MODULE_BIND_LAZY | G_MODULE_BIND_LOCAL));
        EXPECT_NE(library, nullptr) << g_module_error();
        gpointer initialize = nullptr;
        gpointer listTypes = nullptr;
        // The order matters: a library that did not open is not searched for symbols.
        if (!library || !g_module_symbol(library, "nautilus_module_initialize", &initialize)
            || !g_module_symbol(library, "nautilus_module_list_types", &listTypes))
            return static_cast<NautilusMenuProvider*>(nullptr);
        s_initialize = reinterpret_cast<InitializeFn>(initialize);
        GTypeModule* module = G_TYPE_MODULE(g_object_new(test_module_get_type(), nullptr));
        // The first use calls testModuleLoad, which runs the module's initialisation. The types
        // can be listed only after that, because they are registered there.
        g_type_module_use(module);
        const GType* types = nullptr;
        int count = 0;
        reinterpret_cast<ListTypesFn>(listTypes)(&types, &count);
        EXPECT_EQ(count, 1);
        return count == 1 ? NAUTILUS_MENU_PROVIDER(g_object_new(types[0], nullptr)) : nullptr;
    }();
    return instance;
}

// The items the module gives for the paths (or addresses), owned by the test.
class Items
{
public:
    explicit Items(const QStringList& locations)
    {
        GList* files = nullptr;
        for (const QString& location : locations) {
            auto* info = reinterpret_cast<FakeFileInfo*>(g_object_new(fake_file_info_get_type(), nullptr));
            const QByteArray bytes = location.toUtf8();
            // A leading slash marks a local path, which is escaped into a file address; other text
            // is taken as an address already. Both branches allocate with GLib, as the finalizer
            // requires.
            info->uri = location.startsWith(QLatin1Char('/')) ? g_filename_to_uri(bytes.constData(), nullptr, nullptr)
                                                              : g_strdup(bytes.constData());
            files = g_list_append(files, info);
        }
        m_items = nautilus_menu_provider_get_file_items(provider(), files);
        // Drops the only references the test holds to the files. The items are activated later, so
        // they have to keep what they need themselves.
        g_list_free_full(files, g_object_unref);
    }
    ~Items()
    {
        // An empty GList is a null pointer, which is what a selection without a menu gives.
        if (m_items)
            nautilus_menu_item_list_free(m_items);
    }

    // One line per item, two blanks of indent per level; "> " for a submenu.
    QStringList labels() const
    {
        QStringList lines;
        walk(m_items, 0, [&](NautilusMenuItem*, const QString& line) { lines << line; });
        return lines;
    }
    void activate(const QString& label) const
    {
        NautilusMenuItem* found = nullptr;
        // The label is matched without indent but with its marks: a submenu needs its "> " and a
        // checked option its check mark. The first match in menu order wins.
        walk(m_items, 0, [&](NautilusMenuItem* item, const QString& line) {
            if (line.trimmed() == label && !found)
                found = item;
        });
        ASSERT_NE(found, nullptr) << label.toStdString();
        // An item from a submenu is still alive here: walk() gave up only its own references, and
        // the menu, held through m_items, keeps the others.
        nautilus_menu_item_activate(found);
    }

private:
    // Visits an item before its children, so the lines come in the order in which the menu shows
    // them.
    template<typename F> static void walk(GList* items, int depth, const F& visit)
    {
        for (GList* l = items; l; l = l->next) {
            auto* item = NAUTILUS_MENU_ITEM(l->data);
            char* label = nullptr;
            NautilusMenu* menu = nullptr;
            // g_object_get() returns a copy of the label and a new reference to the menu, so both
            // are released below. A null menu marks a plain item.
            g_object_get(item, "label", &label, "menu", &menu, nullptr);
            const QString text = QString(depth * 2, QLatin1Char(' ')) + (menu ? QStringLiteral("> ") : QString())
                                 + QString::fromUtf8(label);
            g_free(label);
            visit(item, text);
            if (menu) {
                // Returns a new list with a reference to each child, freed after the recursion.
                GList* children = nautilus_menu_get_items(menu);
                walk(children, depth + 1, visit);
                nautilus_menu_item_list_free(children);
                g_object_unref(menu);
            }
        }
    }

    GList* m_items = nullptr;
};

// Appends instead of assigning, so a second warning would make the comparison with the expected
// text fail.
void captureWarning(const gchar*, GLogLevelFlags, const gchar* message, gpointer data)
{
    *static_cast<QString*>(data) += QString::fromUtf8(message);
}

TEST(NautilusModule, labelsActivationAndFailures)
{
    Sandbox box;
    ASSERT_TRUE(box.isValid());
    ASSERT_NE(provider(), nullptr);
    Recorder recorder(box);
    box.env().set("KESTRANE_PROGRAM", recorder.script());
    const QString x = box.writeFile(QStringLiteral("x.txt"), "x\n");
    const QString y = box.writeFile(QStringLiteral("y.txt"), "y\n");

    {
        // The block frees this menu before the later checks build new ones, which have to show the
        // changed state.
        const Items items({x, y});
        EXPECT_EQ(items.labels(),
                  (QStringList{"> Compare with Kestrane", "  Compare x.txt to y.txt", "  Compare y.txt to x.txt",
                               "  > File Compare Options", "    \u2713 Compare All in One", "    Compare Side by Side",
                               "    Ignore Case", "    Ignore White Space", "    Ignore Empty Lines"}));
        // The option is switched on after this menu was built, and the compare from the same menu
        // still has to pass /W.
        items.activate(QStringLiteral("Ignore White Space"));
        items.activate(QStringLiteral("Compare y.txt to x.txt"));
    }
    EXPECT_EQ(recorder.takeArguments(),
              (QStringList{'"' + y + '"', "to", '"' + x + '"', "/M", y, "/S", x, "/F1", "/W"}));
    EXPECT_EQ(platform::ini::readString(box.path(QStringLiteral("home/Kestrane.INI")),
                                        QStringLiteral("KestraneContextRecentCompares"), QStringLiteral("Path11"),
                                        QString()),
              y);

    // One item: the Set item and the recent compare; checked options show.
    EXPECT_EQ(Items({x}).labels().mid(0, 4), (QStringList{"> Compare with Kestrane", "  Set as Original File",
                                                          "  > Recent Compares", "    Compare y.txt to x.txt"}));
    EXPECT_TRUE(Items({x}).labels().contains(QStringLiteral("    \u2713 Ignore White Space")));

    // Places that are not local files, and three items, get no menu.
    EXPECT_TRUE(Items({QStringLiteral("sftp://host.invalid/x.txt"), y}).labels().isEmpty());
    EXPECT_TRUE(Items({x, y, x}).labels().isEmpty());

    // Kestrane that does not start: reported, not recorded.
    box.env().set("KESTRANE_PROGRAM", box.path(QStringLiteral("missing/kestrane")));
    QString warnings;
    // Catches warnings of this log domain only, in place of the default handler. It holds a
    // pointer to the local string, so it has to be removed before the test returns.
    const guint handler = g_log_set_handler("KestraneContext", G_LOG_LEVEL_WARNING, captureWarning, &warnings);
    Items({x, y}).activate(QStringLiteral("Compare x.txt to y.txt"));
    g_log_remove_handler("KestraneContext", handler);
    EXPECT_EQ(warnings,
              QStringLiteral("Kestrane could not be started: ") + box.path(QStringLiteral("missing/kestrane")));
    // The compare that worked has filled entry 1, so the check looks at entry 2.
    EXPECT_EQ(platform::ini::readString(box.path(QStringLiteral("home/Kestrane.INI")),
                                        QStringLiteral("KestraneContextRecentCompares"), QStringLiteral("File21"),
                                        QStringLiteral("(none)")),
              "(none)");
}

} // namespace
