// The automation class on the session bus.
#include "kestrane/app/clskestraneadaptor.h"

#include "kestrane/app/clskestrane.h"
#include "kestrane/app/modmain.h"
#include "kestrane/common/globals.h"
#include "platform/core/folders.h"

#include <QApplication>
#include <QDBusConnectionInterface>
#include <QTimer>

#include <cstdio>

const QString clsKestraneAdaptor::kServiceName = QStringLiteral("org.kestrane.Kestrane");
const QString clsKestraneAdaptor::kObjectPath = QStringLiteral("/org/kestrane/Kestrane");

clsKestraneAdaptor::clsKestraneAdaptor(clsKestrane* object, const QDBusConnection& connection, QObject* parent)
    : QObject(parent)
    , m_object(object)
    , m_connection(connection)
{
    // The event goes to the client that owns the object, not to every
    // client on the bus: its text may name the owner's files.
    connect(m_object, &clsKestrane::OnError, this, [this](int lErr, const QString& sErr) {
        if (m_owner.isEmpty())
            return;
        QDBusMessage signal =
            QDBusMessage::createTargetedSignal(m_owner, kObjectPath, kServiceName, QStringLiteral("OnError"));
        signal.setArguments({lErr, sErr});
        m_connection.send(signal);
    });
    m_watcher.setConnection(m_connection);
    m_watcher.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(&m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, [this](const QString& service) {
        if (service == m_owner)
            release();
    });
}

bool clsKestraneAdaptor::registerOnBus(QString* error)
{
    if (!m_connection.isConnected()) {
        *error = QStringLiteral("No session bus: ") + m_connection.lastError().message();
        return false;
    }
    if (!m_connection.registerObject(
            kObjectPath, this, QDBusConnection::ExportScriptableSlots | QDBusConnection::ExportScriptableProperties)) {
        *error = QStringLiteral("Cannot export the automation object: ") + m_connection.lastError().message();
        return false;
    }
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

int clsKestraneAdaptor::NumDifferencesFound() const
{
    return m_object->NumDifferencesFound();
}

bool clsKestraneAdaptor::claimForCaller()
{
    const QString caller = message().service();
    if (m_released) {
        sendErrorReply(QDBusError::Failed, QStringLiteral("The automation object has been released"));
        return false;
    }
    if (m_owner.isEmpty()) {
        m_owner = caller;
        m_watcher.addWatchedService(caller);
        // A client that left before the watch began is never reported.
        if (!m_connection.interface()->isServiceRegistered(caller))
            QTimer::singleShot(0, this, &clsKestraneAdaptor::release);
        return true;
    }
    if (caller == m_owner)
        return true;
    sendErrorReply(QDBusError::AccessDenied, QStringLiteral("Kestrane is automated by another client"));
    return false;
}

int clsKestraneAdaptor::DoCommandLine(const QString& sCommand, QString& sCommandOut)
{
    if (!claimForCaller())
        return 0;
    setDelayedReply(true);
    m_queue.push_back({message(), sCommand});
    if (!m_running)
        QTimer::singleShot(0, this, &clsKestraneAdaptor::runQueuedCommandLines);
    Q_UNUSED(sCommandOut)
    return 0;
}

void clsKestraneAdaptor::runQueuedCommandLines()
{
    if (m_running)
        return;
    m_running = true;
    while (!m_queue.empty()) {
        PendingCall call = std::move(m_queue.front());
        m_queue.pop_front();
        QString command = call.command;
        const qint32 result = m_object->DoCommandLine(command);
        m_connection.send(call.message.createReply(QVariantList{result, command}));
    }
    m_running = false;
    if (m_releasePending)
        release();
}

void clsKestraneAdaptor::Release()
{
    if (!claimForCaller())
        return;
    setDelayedReply(true);
    m_connection.send(message().createReply());
    waitUntilSent();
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
    if (m_released)
        return;
    m_released = true;
    // Give the name back before ending: a call that arrives meanwhile then
    // starts a fresh instance instead of reaching this one as it goes.
    m_connection.unregisterService(kServiceName);
    m_object->Terminate();
}

void clsKestraneAdaptor::waitUntilSent()
{
    // Messages leave in order: once the bus has answered this call, the
    // replies sent before it have left the process, which may end next.
    m_connection.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                     QStringLiteral("/org/freedesktop/DBus"),
                                                     QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")),
                      QDBus::Block, 5000);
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
