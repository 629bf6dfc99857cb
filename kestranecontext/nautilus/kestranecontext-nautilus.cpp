// Nautilus 43 module: the "Compare with Kestrane" submenu in the files'
// context menu. The menu comes from the core; each item remembers the menu
// object and its own command offset, so a click carries out exactly the item
// it shows. Nautilus shows no pictures, check marks or separators in its
// popover: a checked option is shown with a check sign before its caption.
#include "kestranecontext/core/clscontextmenu.h"

#define G_LOG_DOMAIN "KestraneContext"

// The header declares the module entry points without C linkage.
extern "C" {
#include <nautilus-extension.h>
}

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include <memory>

using namespace kestranecontext;

namespace {

GType g_providerType = 0;

const char kObjectKey[] = "kestranecontext-object";
const char kOffsetKey[] = "kestranecontext-offset";

using ObjectRef = std::shared_ptr<clsContextMenu>;

// The folder of the kestrane program the module starts, also the program
// folder of the settings. Built into the module: an absolute folder for
// the module in the build tree; for the installed module, a folder
// relative to the module's own, as its run path names the folder of the
// libraries it needs (the install puts the program and the libraries
// there).
QString programFolder()
{
    static const QString folder = [] {
        const QString configured = QStringLiteral(KESTRANE_CONTEXT_PROGRAM_FOLDER);
        Dl_info module{};
        if (QDir::isAbsolutePath(configured) || !dladdr(reinterpret_cast<void*>(&programFolder), &module)
            || !module.dli_fname)
            return configured;
        return QDir::cleanPath(QFileInfo(QString::fromLocal8Bit(module.dli_fname)).absolutePath() + QLatin1Char('/')
                               + configured);
    }();
    return folder;
}

void deleteObjectRef(gpointer data)
{
    delete static_cast<ObjectRef*>(data);
}

// Tells the user through the desktop's notifications (Nautilus is a
// GApplication); without one, the message goes to the log.
void reportFailure(const QString& message)
{
    const QByteArray text = message.toUtf8();
    GApplication* app = g_application_get_default();
    if (!app) {
        g_warning("%s", text.constData());
        return;
    }
    GNotification* notification = g_notification_new("Compare with Kestrane");
    g_notification_set_body(notification, text.constData());
    g_application_send_notification(app, "kestranecontext-start", notification);
    g_object_unref(notification);
}

void activateItem(NautilusMenuItem* item, gpointer)
{
    auto* ref = static_cast<ObjectRef*>(g_object_get_data(G_OBJECT(item), kObjectKey));
    if (!ref)
        return;
    const int offset = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(item), kOffsetKey));
    const InvokeResult result = (*ref)->InvokeCommand(offset);
    if (result.action == InvokeResult::Action::NotStarted)
        reportFailure(result.message);
}

QByteArray itemName(const MenuNode& node, int submenuIndex)
{
    if (node.kind == MenuNode::Kind::Item)
        return "KestraneContext::Item" + QByteArray::number(node.offset);
    return "KestraneContext::Menu" + QByteArray::number(submenuIndex);
}

NautilusMenuItem* makeItem(const MenuNode& node, const ObjectRef& object, int& submenuIndex)
{
    const QString label = node.checked ? QStringLiteral("\u2713 ") + node.caption : node.caption;
    NautilusMenuItem* item = nautilus_menu_item_new(itemName(node, submenuIndex++).constData(),
                                                    label.toUtf8().constData(), nullptr, nullptr);
    if (node.kind == MenuNode::Kind::Submenu) {
        NautilusMenu* submenu = nautilus_menu_new();
        for (const MenuNode& child : node.children) {
            if (child.kind != MenuNode::Kind::Separator)
                nautilus_menu_append_item(submenu, makeItem(child, object, submenuIndex));
        }
        nautilus_menu_item_set_submenu(item, submenu);
        g_object_unref(submenu);
        return item;
    }
    g_object_set_data_full(G_OBJECT(item), kObjectKey, new ObjectRef(object), deleteObjectRef);
    g_object_set_data(G_OBJECT(item), kOffsetKey, GINT_TO_POINTER(node.offset));
    g_signal_connect(item, "activate", G_CALLBACK(activateItem), nullptr);
    return item;
}

// Local paths of the selection; empty when an item is not a local file
// (trash, network places), which gets no menu.
QStringList selectionPaths(GList* files)
{
    QStringList paths;
    for (GList* l = files; l; l = l->next) {
        GFile* location = nautilus_file_info_get_location(NAUTILUS_FILE_INFO(l->data));
        char* path = location ? g_file_get_path(location) : nullptr;
        if (location)
            g_object_unref(location);
        if (!path)
            return QStringList();
        paths << QString::fromUtf8(path);
        g_free(path);
    }
    return paths;
}

GList* getFileItems(NautilusMenuProvider*, GList* files)
{
    const guint count = g_list_length(files);
    if (count != 1 && count != 2)
        return nullptr;
    const QStringList paths = selectionPaths(files);
    if (paths.isEmpty())
        return nullptr;
    auto object = std::make_shared<clsContextMenu>(ContextSettings::standard(), programFolder());
    object->Initialize(paths);
    const ContextMenuModel& menu = object->QueryContextMenu();
    if (menu.isEmpty())
        return nullptr;
    int submenuIndex = 0;
    return g_list_append(nullptr, makeItem(menu.root, object, submenuIndex));
}

void menuProviderInit(gpointer iface, gpointer)
{
    static_cast<NautilusMenuProviderInterface*>(iface)->get_file_items = getFileItems;
}

} // namespace

extern "C" {

G_MODULE_EXPORT void nautilus_module_initialize(GTypeModule* module)
{
    // The core finds Kestrane and its settings file through the program
    // folder; inside Nautilus that is the folder of the program the
    // module starts.
    g_setenv("KESTRANE_HOME", QFile::encodeName(programFolder()).constData(), FALSE);

    static const GTypeInfo info = {
        sizeof(GObjectClass), nullptr, nullptr, nullptr, nullptr, nullptr, sizeof(GObject), 0, nullptr, nullptr,
    };
    g_providerType =
        g_type_module_register_type(module, G_TYPE_OBJECT, "KestraneContextMenuProvider", &info, GTypeFlags(0));
    static const GInterfaceInfo menuInfo = {menuProviderInit, nullptr, nullptr};
    g_type_module_add_interface(module, g_providerType, NAUTILUS_TYPE_MENU_PROVIDER, &menuInfo);
}

G_MODULE_EXPORT void nautilus_module_shutdown(void) {}

G_MODULE_EXPORT void nautilus_module_list_types(const GType** types, int* num_types)
{
    *types = &g_providerType;
    *num_types = 1;
}

} // extern "C"
