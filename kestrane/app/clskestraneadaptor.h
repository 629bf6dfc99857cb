// The automation class on the session bus: service org.kestrane.Kestrane,
// object /org/kestrane/Kestrane, interface org.kestrane.Kestrane with the
// method DoCommandLine, the property NumDifferencesFound, the signal OnError
// and Release.
//
// The object belongs to the first client that calls one of its methods or
// sets its property; reading the property takes nothing. It is released when
// that client calls Release or leaves the bus; other clients' calls and
// property reads are refused meanwhile, and OnError goes to the owner alone.
//
// The bus side runs on a thread of its own, so the service answers while a
// comparison or an office conversion holds the UI thread: property reads,
// introspection and refusals are answered at once. Command lines run one at
// a time on the UI thread: a call that arrives while one runs waits its
// turn, and each is answered when its run is over, so a client should allow
// a long reply time. NumDifferencesFound gives the count of the last
// finished run.
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <QThread>

#include <atomic>
#include <deque>
#include <memory>

class clsKestrane;
class KestraneBusObject;

class clsKestraneAdaptor : public QObject
{
    Q_OBJECT

public:
    static const QString kServiceName;
    static const QString kObjectPath;
    static const QString kInterfaceName;

    clsKestraneAdaptor(clsKestrane* object, const QDBusConnection& connection, QObject* parent = nullptr);
    ~clsKestraneAdaptor() override;

    // Exports the object and takes the service name; false (with the reason
    // in error) when either fails.
    bool registerOnBus(QString* error);

    // The count of the last finished run, as the bus reads it.
    int NumDifferencesFound() const { return m_count.load(); }

private Q_SLOTS:
    // The bus went away: nobody can call or release the object any more.
    void busDisconnected();

private:
    friend class KestraneBusObject;

    struct PendingCall
    {
        QDBusMessage message;
        QString command;
    };

    // Called on the UI thread by the bus side.
    void enqueue(const QDBusMessage& message, const QString& command);
    void runQueuedCommandLines();
    void release();

    clsKestrane* m_object;
    QDBusConnection m_connection;
    QThread m_busThread;
    KestraneBusObject* m_busObject = nullptr;
    bool m_registered = false;
    std::deque<PendingCall> m_queue;
    bool m_running = false;
    bool m_releasePending = false;
    std::atomic<bool> m_released{false};
    std::atomic<int> m_count{0};
};

// Serves the automation class until it is released: what the program does
// when the session bus starts it. The result is the exit status.
int RunAutomationServer();
