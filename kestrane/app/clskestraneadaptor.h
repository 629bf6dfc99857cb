// The automation class on the session bus: service org.kestrane.Kestrane,
// object /org/kestrane/Kestrane, interface org.kestrane.Kestrane with the
// method DoCommandLine, the property NumDifferencesFound, the signal OnError
// and Release.
//
// The object belongs to the first client that calls it. It is released when
// that client calls Release or leaves the bus; other clients' calls are
// refused meanwhile, and OnError goes to the owner alone. Command lines run one at a time on the UI thread: a call that
// arrives while one runs (the run lets events through) waits its turn, and
// each is answered when its run is over, so a client should allow a long
// reply time.
#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QString>

#include <deque>

class clsKestrane;

class clsKestraneAdaptor : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kestrane.Kestrane")
    Q_PROPERTY(int NumDifferencesFound READ NumDifferencesFound)

public:
    static const QString kServiceName;
    static const QString kObjectPath;

    clsKestraneAdaptor(clsKestrane* object, const QDBusConnection& connection, QObject* parent = nullptr);

    // Exports the object and takes the service name; false (with the reason
    // in error) when either fails.
    bool registerOnBus(QString* error);

    int NumDifferencesFound() const;

public Q_SLOTS:
    // Answers (result, command as the parser left it).
    Q_SCRIPTABLE int DoCommandLine(const QString& sCommand, QString& sCommandOut);
    Q_SCRIPTABLE void Release();

private Q_SLOTS:
    // The bus went away: nobody can call or release the object any more.
    void busDisconnected();

private:
    struct PendingCall
    {
        QDBusMessage message;
        QString command;
    };

    bool claimForCaller();
    void runQueuedCommandLines();
    void release();
    void waitUntilSent();

    clsKestrane* m_object;
    QDBusConnection m_connection;
    QDBusServiceWatcher m_watcher;
    QString m_owner;
    std::deque<PendingCall> m_queue;
    bool m_running = false;
    bool m_releasePending = false;
    bool m_released = false;
};

// Serves the automation class until it is released: what the program does
// when the session bus starts it. The result is the exit status.
int RunAutomationServer();
