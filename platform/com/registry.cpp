// The class registry: what self-registration and the class store give a
// component host elsewhere. Classes come from two sources: registerClass()
// calls by code linked into the program, and component plugins whose
// metadata declares ProgIDs and class ids. A plugin is loaded only when one
// of its classes is first created, so a missing or broken library makes
// only its own classes unavailable.
#include "platform/com/com.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QLibrary>
#include <QMutexLocker>
#include <QPluginLoader>
#include <QRecursiveMutex>

#include <memory>
#include <vector>

namespace platform::com {

namespace {

struct ClassEntry
{
    QString progId;
    QString classId;
    Factory factory;
};

// A plugin seen in a component folder; loaded on first use and never
// unloaded, because objects it created may outlive every reference the
// registry knows about.
struct PluginInfo
{
    QString fileName;
    QStringList progIds;
    QStringList classIds;
    std::unique_ptr<QPluginLoader> loader;
    bool registered = false;
};

// Class ids are written with or without braces; both spellings name the
// same class.
QString keyOf(const QString& id)
{
    QString key = id.trimmed().toLower();
    if (key.size() > 2 && key.startsWith(QLatin1Char('{')) && key.endsWith(QLatin1Char('}')))
        key = key.mid(1, key.size() - 2);
    return key;
}

class Registry
{
public:
    // Recursive: loading a plugin runs its static initialisers, which may
    // register classes of their own while the registry is locked.
    QRecursiveMutex mutex;
    QHash<QString, std::shared_ptr<ClassEntry>> byKey;
    std::vector<std::unique_ptr<PluginInfo>> plugins;
    bool scanned = false;

    void add(const std::shared_ptr<ClassEntry>& entry)
    {
        if (!entry->progId.isEmpty())
            byKey.insert(keyOf(entry->progId), entry);
        if (!entry->classId.isEmpty())
            byKey.insert(keyOf(entry->classId), entry);
    }

    void scanLocked()
    {
        if (scanned)
            return;
        scanned = true;
        for (const QString& folder : componentSearchPath())
            scanFolder(folder);
    }

    void scanFolder(const QString& folder)
    {
        const QDir dir(folder);
        const QStringList files = dir.entryList(QDir::Files | QDir::Readable, QDir::Name);
        for (const QString& file : files) {
            const QString path = dir.absoluteFilePath(file);
            if (!QLibrary::isLibrary(path) || known(path))
                continue;
            // Reading the metadata does not run any of the library's code.
            QPluginLoader probe(path);
            const QJsonObject meta = probe.metaData();
            if (meta.value(QLatin1String("IID")).toString() != QLatin1String(KestraneComponentPlugin_iid))
                continue;
            const QJsonObject own = meta.value(QLatin1String("MetaData")).toObject();
            auto info = std::make_unique<PluginInfo>();
            info->fileName = path;
            const auto strings = [](const QJsonValue& v) {
                QStringList out;
                for (const QJsonValue& item : v.toArray())
                    out << item.toString();
                return out;
            };
            info->progIds = strings(own.value(QLatin1String("progIds")));
            info->classIds = strings(own.value(QLatin1String("classIds")));
            plugins.push_back(std::move(info));
        }
    }

    bool known(const QString& fileName) const
    {
        for (const auto& plugin : plugins)
            if (plugin->fileName == fileName)
                return true;
        return false;
    }

    PluginInfo* pluginDeclaring(const QString& key)
    {
        for (const auto& plugin : plugins) {
            for (const QString& id : plugin->progIds)
                if (keyOf(id) == key)
                    return plugin.get();
            for (const QString& id : plugin->classIds)
                if (keyOf(id) == key)
                    return plugin.get();
        }
        return nullptr;
    }

    // Loads the plugin and registers every class it declares. Answers the
    // reason on failure, the empty text on success.
    QString loadLocked(PluginInfo* plugin)
    {
        if (plugin->registered)
            return QString();
        if (!plugin->loader)
            plugin->loader = std::make_unique<QPluginLoader>(plugin->fileName);
        QObject* instance = plugin->loader->instance();
        if (!instance)
            return QStringLiteral("its library could not be loaded (%1)").arg(plugin->loader->errorString());
        auto* component = qobject_cast<ComponentPlugin*>(instance);
        if (!component)
            return QStringLiteral("the component library %1 does not provide the component interface")
                .arg(plugin->fileName);
        for (qsizetype i = 0; i < plugin->progIds.size(); ++i) {
            const QString progId = plugin->progIds.at(i);
            if (progId.isEmpty())
                continue;
            auto entry = std::make_shared<ClassEntry>();
            entry->progId = progId;
            entry->classId = plugin->classIds.value(i);
            entry->factory = [component, progId](QObject* parent) { return component->create(progId, parent); };
            add(entry);
        }
        plugin->registered = true;
        return QString();
    }
};

Registry& registry()
{
    static Registry instance;
    return instance;
}

// Finds the factory for an id, loading a plugin when one declares it.
Factory findFactory(const QString& id, QString* reason)
{
    Registry& reg = registry();
    const QString key = keyOf(id);
    QMutexLocker lock(&reg.mutex);
    if (auto it = reg.byKey.constFind(key); it != reg.byKey.constEnd())
        return (*it)->factory;
    reg.scanLocked();
    PluginInfo* plugin = reg.pluginDeclaring(key);
    if (!plugin) {
        *reason = QStringLiteral("no component is registered under this name");
        return Factory();
    }
    const QString loadError = reg.loadLocked(plugin);
    if (!loadError.isEmpty()) {
        *reason = loadError;
        return Factory();
    }
    if (auto it = reg.byKey.constFind(key); it != reg.byKey.constEnd())
        return (*it)->factory;
    *reason = QStringLiteral("the component library %1 declares it only as a class id without a ProgID")
                  .arg(plugin->fileName);
    return Factory();
}

QString cannotCreate(const QString& id, const QString& reason)
{
    return QStringLiteral("Cannot create component \"%1\": %2").arg(id, reason);
}

} // namespace

void registerClass(const QString& progId, const QString& classId, Factory factory)
{
    if ((progId.trimmed().isEmpty() && classId.trimmed().isEmpty()) || !factory)
        return;
    auto entry = std::make_shared<ClassEntry>();
    entry->progId = progId;
    entry->classId = classId;
    entry->factory = std::move(factory);
    Registry& reg = registry();
    QMutexLocker lock(&reg.mutex);
    reg.add(entry);
}

void unregisterClass(const QString& progIdOrClassId)
{
    Registry& reg = registry();
    QMutexLocker lock(&reg.mutex);
    const auto entry = reg.byKey.value(keyOf(progIdOrClassId));
    if (!entry)
        return;
    reg.byKey.remove(keyOf(entry->progId));
    reg.byKey.remove(keyOf(entry->classId));
}

bool isCreatable(const QString& progIdOrClassId)
{
    Registry& reg = registry();
    const QString key = keyOf(progIdOrClassId);
    QMutexLocker lock(&reg.mutex);
    if (reg.byKey.contains(key))
        return true;
    reg.scanLocked();
    return reg.pluginDeclaring(key) != nullptr;
}

QObject* createObject(const QString& progIdOrClassId, QObject* parent)
{
    if (progIdOrClassId.trimmed().isEmpty())
        throw AutomationError(ErrCannotCreate, cannotCreate(progIdOrClassId, QStringLiteral("no name was given")));
    QString reason;
    const Factory factory = findFactory(progIdOrClassId, &reason);
    if (!factory)
        throw AutomationError(ErrCannotCreate, cannotCreate(progIdOrClassId, reason));
    // The factory runs without the registry lock: a component may create
    // other components while it is constructed.
    QObject* object = nullptr;
    try {
        object = factory(parent);
    } catch (const AutomationError& e) {
        throw AutomationError(ErrCannotCreate, cannotCreate(progIdOrClassId, e.description()));
    } catch (const std::exception& e) {
        throw AutomationError(ErrCannotCreate, cannotCreate(progIdOrClassId, QString::fromUtf8(e.what())));
    }
    if (!object)
        throw AutomationError(ErrCannotCreate,
                              cannotCreate(progIdOrClassId, QStringLiteral("the component refused to create it")));
    return object;
}

QObject* tryCreateObject(const QString& progIdOrClassId, QString* error, QObject* parent)
{
    try {
        return createObject(progIdOrClassId, parent);
    } catch (const AutomationError& e) {
        if (error)
            *error = e.description();
        return nullptr;
    }
}

QStringList componentSearchPath()
{
    QStringList folders;
    const QString fromEnv = qEnvironmentVariable("KESTRANE_COMPONENT_PATH");
    for (const QString& folder : fromEnv.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        folders << folder;
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath() + QStringLiteral("/components");
    return folders;
}

void rescanComponents()
{
    Registry& reg = registry();
    QMutexLocker lock(&reg.mutex);
    // Loaded plugins stay (their objects may be alive) and their classes
    // stay registered; only the list of declared classes is read again. A
    // plugin that failed to load made nothing that could still be alive:
    // it goes with the rest, or it would answer for its classes from a
    // folder no longer searched, ahead of a working copy in the new path.
    std::erase_if(reg.plugins, [](const std::unique_ptr<PluginInfo>& plugin) { return !plugin->registered; });
    reg.scanned = false;
    reg.scanLocked();
}

} // namespace platform::com
