// The automation class on the session bus.
#include "kestrane/app/clskestraneadaptor.h"

#include "kestrane/app/clskestrane.h"
#include "kestrane/app/modmain.h"
#include "kestrane/common/globals.h"
#include "platform/core/folders.h"

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QMutexLocker>
#include <QTimer>

#include <cstdio>

const QString clsKestraneAdaptor::kServiceName = QStringLiteral("org.kestrane.Kestrane");
const QString clsKestraneAdaptor::kObjectPath = QStringLiteral("/org/kestrane/Kestrane");
const QString clsKestraneAdaptor::kInterfaceName = QStringLiteral("org.kestrane.Kestrane");

namespace {

const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kCountProperty = QStringLiteral("NumDifferencesFound");

} // namespace

// The object as the bus sees it, on the bus thread. Qt answers property
// reads of an exported QObject itself, without telling who asked; handling
// every message here lets reads be refused to other clients like calls.
class KestraneBusObject : public QDBusVirtualObject
{
public:
    KestraneBusObject(clsKestraneAdaptor* adaptor, const QDBusConnection& connection)
        : m_adaptor(adaptor)
        , m_connection(connection)
    {}

    QString owner() const
    {
        QMutexLocker lock(&m_mutex);
        return m_owner;
    }

    QString introspect(const QString&) const override
    {
        return QStringLiteral("<interface name=\"%1\">\n"
                              "<method name=\"DoCommandLine\">"
                              "<arg name=\"sCommand\" type=\"s\" direction=\"in\"/>"
                              "<arg name=\"result\" type=\"i\" direction=\"out\"/>"
                              "<arg name=\"sCommand\" type=\"s\" direction=\"out\"/></method>\n"
                              "<method name=\"Release\"/>\n"
                              "<property name=\"%2\" type=\"i\" access=\"read\"/>\n"
                              "<signal name=\"OnError\"><arg name=\"lErr\" type=\"i\"/>"
                              "<arg name=\"sErr\" type=\"s\"/></signal>\n"
                              "</interface>\n")
            .arg(clsKestraneAdaptor::kInterfaceName, kCountProperty);
    }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        if (message.type() != QDBusMessage::MethodCallMessage)
            return false;
        const QString interface = message.interface();
        if (interface == kPropertiesInterface) {
            // A read (a one-shot tool listing the object) takes nothing: its
            // client leaving must not end the program. A write is a use.
            const bool write = message.member() == QLatin1String("Set");
            if (write ? claimFor(message) : mayRead(message))
                answerProperty(message);
            return true;
        }
        if (!interface.isEmpty() && interface != clsKestraneAdaptor::kInterfaceName)
            return false; // introspection and the bus's own interfaces
        const QString member = message.member();
        if (member == QLatin1String("DoCommandLine") && message.signature() == QLatin1String("s")) {
            if (claimFor(message)) {
                const QString command = message.arguments().constFirst().toString();
                QMetaObject::invokeMethod(
                    m_adaptor, [a = m_adaptor, message, command] { a->enqueue(message, command); },
                    Qt::QueuedConnection);
            }
            return true;
        }
        if (member == QLatin1String("Release") && message.signature().isEmpty()) {
            if (claimFor(message)) {
                m_connection.send(message.createReply());
                waitUntilSent();
                releaseOnUiThread();
            }
            return true;
        }
        m_connection.send(message.createErrorReply(
            QDBusError::UnknownMethod, QStringLiteral("No method %1(%2)").arg(member, message.signature())));
        return true;
    }

private:
    // The first caller owns the object; others are refused. False when the
    // refusal has been sent.
    bool claimFor(const QDBusMessage& message)
    {
        const QString caller = message.service();
        if (m_adaptor->m_released.load()) {
            m_connection.send(message.createErrorReply(QDBusError::Failed,
                                                       QStringLiteral("The automation object has been released")));
            return false;
        }
        QString owner = this->owner();
        if (owner.isEmpty()) {
            {
                QMutexLocker lock(&m_mutex);
                m_owner = caller;
            }
            m_watcher =
                new QDBusServiceWatcher(caller, m_connection, QDBusServiceWatcher::WatchForUnregistration, this);
            QObject::connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this,
                             [this](const QString&) { releaseOnUiThread(); });
            // A client that left before the watch began is never reported.
            if (!m_connection.interface()->isServiceRegistered(caller))
                releaseOnUiThread();
            return true;
        }
        if (caller == owner)
            return true;
        m_connection.send(message.createErrorReply(QDBusError::AccessDenied,
                                                   QStringLiteral("Kestrane is automated by another client")));
        return false;
    }

    // Anyone may read while nobody owns the object, then only its owner.
    // False when the refusal has been sent.
    bool mayRead(const QDBusMessage& message)
    {
        if (m_adaptor->m_released.load()) {
            m_connection.send(message.createErrorReply(QDBusError::Failed,
                                                       QStringLiteral("The automation object has been released")));
            return false;
        }
        const QString owner = this->owner();
        if (owner.isEmpty() || owner == message.service())
            return true;
        m_connection.send(message.createErrorReply(QDBusError::AccessDenied,
                                                   QStringLiteral("Kestrane is automated by another client")));
        return false;
    }

    void answerProperty(const QDBusMessage& message)
    {
        const QString member = message.member();
        const QVariantList args = message.arguments();
        const QString interface = args.value(0).toString();
        if (!interface.isEmpty() && interface != clsKestraneAdaptor::kInterfaceName) {
            m_connection.send(message.createErrorReply(QDBusError::UnknownInterface,
                                                       QStringLiteral("No interface %1 here").arg(interface)));
            return;
        }
        const int count = m_adaptor->NumDifferencesFound();
        if (member == QLatin1String("GetAll") && message.signature() == QLatin1String("s")) {
            m_connection.send(message.createReply(QVariant::fromValue(QVariantMap{{kCountProperty, count}})));
            return;
        }
        const QString name = args.value(1).toString();
        if ((member == QLatin1String("Get") || member == QLatin1String("Set")) && name != kCountProperty) {
            m_connection.send(
                message.createErrorReply(QDBusError::UnknownProperty, QStringLiteral("No property %1").arg(name)));
            return;
        }
        if (member == QLatin1String("Get") && message.signature() == QLatin1String("ss")) {
            m_connection.send(message.createReply(QVariant::fromValue(QDBusVariant(count))));
            return;
        }
        if (member == QLatin1String("Set")) {
            m_connection.send(message.createErrorReply(QDBusError::PropertyReadOnly,
                                                       QStringLiteral("%1 is read-only").arg(kCountProperty)));
            return;
        }
        m_connection.send(message.createErrorReply(
            QDBusError::UnknownMethod, QStringLiteral("No method %1(%2)").arg(member, message.signature())));
    }

    void releaseOnUiThread()
    {
        QMetaObject::invokeMethod(
            m_adaptor, [a = m_adaptor] { a->release(); }, Qt::QueuedConnection);
    }

    void waitUntilSent()
    {
        // Messages leave in order: once the bus has answered this call, the
        // replies sent before it have left the process, which may end next.
        m_connection.call(QDBusMessage::createMethodCall(
                              QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                              QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")),
                          QDBus::Block, 5000);
    }

    clsKestraneAdaptor* m_adaptor;
    QDBusConnection m_connection;
    QDBusServiceWatcher* m_watcher = nullptr;
    mutable QMutex m_mutex;
    QString m_owner;
};

clsKestraneAdaptor::clsKestraneAdaptor(clsKestrane* object, const QDBusConnection& connection, QObject* parent)
    : QObject(parent)
    , m_object(object)
    , m_connection(connection)
{
    m_count = m_object->NumDifferencesFound();
    m_busObject = new KestraneBusObject(this, m_connection);
    m_busThread.setObjectName(QStringLiteral("automation bus"));
    m_busObject->moveToThread(&m_busThread);
    m_busThread.start();

    // The event goes to the client that owns the object, not to every
    // client on the bus: its text may name the owner's files.
    connect(m_object, &clsKestrane::OnError, this, [this](int lErr, const QString& sErr) {
        const QString owner = m_busObject->owner();
        if (owner.isEmpty())
            return;
        QDBusMessage signal =
            QDBusMessage::createTargetedSignal(owner, kObjectPath, kInterfaceName, QStringLiteral("OnError"));
        signal.setArguments({lErr, sErr});
        m_connection.send(signal);
    });
}

clsKestraneAdaptor::~clsKestraneAdaptor()
{
    if (m_registered)
        m_connection.unregisterObject(kObjectPath);
    m_busThread.quit();
    m_busThread.wait();
    // Its thread has ended: nothing can reach it any more.
    delete m_busObject;
}

bool clsKestraneAdaptor::registerOnBus(QString* error)
{
    if (!m_connection.isConnected()) {
        *error = QStringLiteral("No session bus: ") + m_connection.lastError().message();
        return false;
    }
    if (!m_connection.registerVirtualObject(kObjectPath, m_busObject)) {
        *error = QStringLiteral("Cannot export the automation object: ") + m_connection.lastError().message();
        return false;
    }
    m_registered = true;
    if (!m_connection.registerService(kServiceName)) {
        *error = QStringLiteral("Cannot take the bus name ") + kServiceName + QStringLiteral(": ")
                 + m_connection.lastError().message();
        return false;
    }
    m_connection.connect(QString(), QStringLiteral("/org/freedesktop/DBus/Local"),
                         QStringLiteral("org.freedesktop.DBus.Local"), QStringLiteral("Disconnected"), this,
                         SLOT(busDisconnected()));
    return true;
}

void clsKestraneAdaptor::busDisconnected()
{
    release();
}

void clsKestraneAdaptor::enqueue(const QDBusMessage& message, const QString& command)
{
    m_queue.push_back({message, command});
    if (!m_running)
        QTimer::singleShot(0, this, &clsKestraneAdaptor::runQueuedCommandLines);
}

void clsKestraneAdaptor::runQueuedCommandLines()
{
    if (m_running)
        return;
    m_running = true;
    while (!m_queue.empty() && !m_released.load()) {
        PendingCall call = std::move(m_queue.front());
        m_queue.pop_front();
        QString command = call.command;
        const qint32 result = m_object->DoCommandLine(command);
        m_count = m_object->NumDifferencesFound();
        m_connection.send(call.message.createReply(QVariantList{result, command}));
    }
    m_running = false;
    if (m_releasePending)
        release();
}

void clsKestraneAdaptor::release()
{
    // A run in progress finishes first: its files are still in use and its
    // client is still owed an answer.
    if (m_running) {
        m_releasePending = true;
        return;
    }
    if (m_released.exchange(true))
        return;
    // Give the name back before ending: a call that arrives meanwhile then
    // starts a fresh instance instead of reaching this one as it goes.
    m_connection.unregisterService(kServiceName);
    m_object->Terminate();
}

int RunAutomationServer()
{
    gsIniFile = platform::kestraneIniPath();
    // Nobody has asked anything yet: a first-start language question would
    // hold up the client that started the program.
    gbBatchMode = true;
    clsKestrane object;
    gbBatchMode = false;

    QDBusConnection bus = QDBusConnection::sessionBus();
    clsKestraneAdaptor adaptor(&object, bus);
    QString error;
    if (!adaptor.registerOnBus(&error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return kExitRunFailed;
    }
    return QApplication::exec();
}
