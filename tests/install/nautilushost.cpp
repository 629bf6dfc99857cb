// Loads a Nautilus module as Nautilus does, asks it for the items of a
// selection and activates one of them as a click would: the installed
// module is checked away from the build, as Nautilus would use it.
//   nautilushost MODULE LABEL PATH...
// Exit status: 0 the item was activated; 1 the module did not load;
// 2 bad usage, or the menu for the selection has no such item.
// GLib first: as C++ its headers include C++ ones, which may not be read
// inside the C block the Nautilus header needs.
#include <gio/gio.h>
#include <gmodule.h>
extern "C" {
#include <nautilus-extension.h>
}

#include <cstdio>
#include <cstring>

namespace {

// A file-info object that knows its location only.
struct HostFileInfo
{
    GObject parent;
    char* uri;
};
struct HostFileInfoClass
{
    GObjectClass parent_class;
};

GFile* hostGetLocation(NautilusFileInfo* info)
{
    return g_file_new_for_uri(reinterpret_cast<HostFileInfo*>(info)->uri);
}

void hostFileInfoInterfaceInit(NautilusFileInfoInterface* iface)
{
    iface->get_location = hostGetLocation;
}

G_DEFINE_TYPE_WITH_CODE(HostFileInfo, host_file_info, G_TYPE_OBJECT,
                        G_IMPLEMENT_INTERFACE(NAUTILUS_TYPE_FILE_INFO, hostFileInfoInterfaceInit))

static void host_file_info_class_init(HostFileInfoClass*) {}
static void host_file_info_init(HostFileInfo*) {}

// Nautilus's side of the module: a type module whose load runs the
// module's initialisation.
using InitializeFn = void (*)(GTypeModule*);
using ListTypesFn = void (*)(const GType**, int*);
InitializeFn s_initialize = nullptr;

struct HostModule
{
    GTypeModule parent;
};
struct HostModuleClass
{
    GTypeModuleClass parent_class;
};

G_DEFINE_TYPE(HostModule, host_module, G_TYPE_TYPE_MODULE)

gboolean hostModuleLoad(GTypeModule* module)
{
    s_initialize(module);
    return TRUE;
}

void hostModuleUnload(GTypeModule*) {}

static void host_module_class_init(HostModuleClass* klass)
{
    G_TYPE_MODULE_CLASS(klass)->load = hostModuleLoad;
    G_TYPE_MODULE_CLASS(klass)->unload = hostModuleUnload;
}

static void host_module_init(HostModule*) {}

// The item with that label, in the items or their submenus.
NautilusMenuItem* findItem(GList* items, const char* label)
{
    for (GList* l = items; l; l = l->next) {
        auto* item = NAUTILUS_MENU_ITEM(l->data);
        char* text = nullptr;
        NautilusMenu* menu = nullptr;
        g_object_get(item, "label", &text, "menu", &menu, nullptr);
        const bool match = text && std::strcmp(text, label) == 0;
        g_free(text);
        NautilusMenuItem* found = match ? item : nullptr;
        if (menu) {
            if (!found) {
                GList* children = nautilus_menu_get_items(menu);
                found = findItem(children, label);
                nautilus_menu_item_list_free(children);
            }
            g_object_unref(menu);
        }
        if (found)
            return found;
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: nautilushost MODULE LABEL PATH...\n");
        return 2;
    }
    GModule* library = g_module_open(argv[1], GModuleFlags(G_MODULE_BIND_LAZY | G_MODULE_BIND_LOCAL));
    gpointer initialize = nullptr;
    gpointer listTypes = nullptr;
    if (!library || !g_module_symbol(library, "nautilus_module_initialize", &initialize)
        || !g_module_symbol(library, "nautilus_module_list_types", &listTypes)) {
        std::fprintf(stderr, "nautilushost: %s\n", g_module_error());
        return 1;
    }
    s_initialize = reinterpret_cast<InitializeFn>(initialize);
    GTypeModule* module = G_TYPE_MODULE(g_object_new(host_module_get_type(), nullptr));
    g_type_module_use(module);
    const GType* types = nullptr;
    int count = 0;
    reinterpret_cast<ListTypesFn>(listTypes)(&types, &count);
    if (count != 1) {
        std::fprintf(stderr, "nautilushost: the module lists %d types\n", count);
        return 1;
    }
    auto* provider = NAUTILUS_MENU_PROVIDER(g_object_new(types[0], nullptr));

    GList* files = nullptr;
    for (int i = 3; i < argc; ++i) {
        auto* info = reinterpret_cast<HostFileInfo*>(g_object_new(host_file_info_get_type(), nullptr));
        info->uri = g_filename_to_uri(argv[i], nullptr, nullptr);
        files = g_list_append(files, info);
    }
    GList* items = nautilus_menu_provider_get_file_items(provider, files);
    NautilusMenuItem* item = findItem(items, argv[2]);
    if (!item) {
        std::fprintf(stderr, "nautilushost: no item \"%s\"\n", argv[2]);
        return 2;
    }
    nautilus_menu_item_activate(item);
    return 0;
}
