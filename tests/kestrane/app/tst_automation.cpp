// The automation class as a client sees it: each test runs a private
// session bus whose service folder holds the program's service file, so the
// first call starts the program the way the desktop's bus would. Command
// lines and the count, OnError for unusable lines, and release by a call or
// by the client leaving the bus.
#include "tst_batchfixture.h"

#include "platform/core/ini.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>
#include <QEventLoop>
#include <QStandardPaths>
#include <QTimer>

#include <csignal>

namespace {

// Drives the program over D-Bus from inside the test process. SetUp writes a bus configuration,
// starts the daemon and puts its address in the environment; connectClient then opens connections
// to that address, and call, properties and their wrappers send blocking requests through them.
// Signals reach a ClientEvents object once a test runs an event loop, not while a blocking call
// waits. Process ids learned through programPid and connection names are kept in the fixture, so
// TearDown can end what a failed test left behind.
const QString kService = QStringLiteral("org.kestrane.Kestrane");
const QString kPath = QStringLiteral("/org/kestrane/Kestrane");
const QString kInterface = QStringLiteral("org.kestrane.Kestrane");
const QString kCount = QStringLiteral("NumDifferencesFound");
// Two minutes, because the first call to the service also has to wait for the bus to start the
// program.
constexpr int kCallTimeoutMs = 120000;

// Events of one client, in the order they arrived.
class ClientEvents : public QObject
{
    Q_OBJECT

public:
    // Shared by the slot below and by tests that add "reply" themselves, so one list shows how
    // signals and answers interleave.
    QStringList events;
    QList<QPair<int, QString>> errors;

public Q_SLOTS:
    // Name and parameter types must agree with the SLOT(onError(int, QString)) strings in the
    // tests: that connection is made at run time, and a mismatch would not stop the compiler.
    void onError(int lErr, const QString& sErr)
    {
        events << QStringLiteral("OnError");
        errors.append({lErr, sErr});
    }
};

class AutomationTest : public BatchProcessTest
{
protected:
    // A skip or a failed assertion here keeps the test body from running, but GoogleTest still
    // calls TearDown, which therefore has to cope with a daemon that was not started.
    void SetUp() override
    {
        BatchProcessTest::SetUp();
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            GTEST_SKIP() << "dbus-daemon is not installed";
        ASSERT_TRUE(QFile::exists(serviceFile())) << serviceFile().toStdString();
        makeFolder(QStringLiteral("services"));
        // The bus configuration below names this folder as its servicedir, which is how the daemon
        // learns what to start for the service name.
        ASSERT_TRUE(QFile::copy(serviceFile(), path(QStringLiteral("services/org.kestrane.Kestrane.service"))));

        m_address = QStringLiteral("unix:path=") + path(QStringLiteral("bus"));
        // The listen address is the one that clients and the started program use. The policy lets
        // a connection own names and send to others, so a refusal seen in a test comes from the
        // program and not from the bus.
        makeFile(QStringLiteral("bus.conf"),
                 "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                 "<busconfig><type>session</type><listen>"
                     + m_address.toUtf8() + "</listen><servicedir>" + path(QStringLiteral("services")).toUtf8()
                     + "</servicedir><policy context=\"default\"><allow send_destination=\"*\"/>"
                       "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");

        // The bus hands its environment to the program it starts.
        QProcessEnvironment env = programEnvironment();
        // Without this the started program would look for the desktop's own session bus and its
        // name would not appear on the private one.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        // The office the program would use; only a test that wants one
        // puts it there.
        env.insert(QStringLiteral("KESTRANE_OFFICE_PROGRAM_DIR"), path(QStringLiteral("lo/program")));
        m_daemon.setProcessEnvironment(env);
        // With --nofork the daemon stays the direct child of m_daemon, so terminate() reaches it.
        // The address it prints on standard output is the sign that it is listening, and
        // waitForReadyRead below waits for that.
        m_daemon.start(daemon, {QStringLiteral("--config-file=") + path(QStringLiteral("bus.conf")),
                                QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        ASSERT_TRUE(m_daemon.waitForStarted());
        ASSERT_TRUE(m_daemon.waitForReadyRead(10000)) << "the bus did not start";
    }

    void TearDown() override
    {
        for (qint64 pid : m_programs) {
            // A failed pid lookup leaves 0 in the list. There is no /proc/0, so isRunning turns it
            // down; kill with pid 0 would signal the test's own process group.
            if (isRunning(pid))
                ::kill(pid_t(pid), SIGKILL);
        }
        // A test may have closed some of these already; disconnecting a name that Qt no longer
        // knows does nothing.
        for (const QString& name : m_connections)
            QDBusConnection::disconnectFromBus(name);
        // False when SetUp stopped early or when a test has ended the bus itself.
        if (m_daemon.state() != QProcess::NotRunning) {
            m_daemon.terminate();
            m_daemon.waitForFinished(5000);
        }
        BatchProcessTest::TearDown();
    }

    static QString serviceFile()
    {
        return QStringLiteral(KESTRANE_BIN_DIR "/../share/dbus-1/services/org.kestrane.Kestrane.service");
    }

    // Qt keeps connections by name for the whole process, and asking again for a name in use
    // returns the existing connection. The fixture's address tells tests apart; within one test
    // the caller must choose different names to get separate clients.
    QDBusConnection connectClient(const QString& name)
    {
        const QString unique = name + QString::number(quintptr(this));
        m_connections << unique;
        return QDBusConnection::connectToBus(m_address, unique);
    }

    // Refusals and timeouts come back as an ErrorMessage reply, so callers check type() or
    // errorName(). QDBus::Block runs no event loop: a signal sent during the call reaches its slot
    // later.
    static QDBusMessage call(QDBusConnection& bus, const QString& method, const QVariantList& args = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
        message.setArguments(args);
        return bus.call(message, QDBus::Block, kCallTimeoutMs);
    }

    // (result, command as the parser left it)
    static QPair<int, QString> doCommandLine(QDBusConnection& bus, const QString& line)
    {
        const QDBusMessage reply = call(bus, QStringLiteral("DoCommandLine"), {line});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        // An error reply does not carry the two results. -999 differs from the codes expected in
        // these tests (0, -2 and -3), so the caller's comparison fails too.
        if (reply.arguments().size() != 2)
            return {-999, QString()};
        return {reply.arguments().at(0).toInt(), reply.arguments().at(1).toString()};
    }

    // Speaks to the same object through the standard Properties interface. The timeout is a
    // parameter because one test needs an answer sooner than a running comparison would allow.
    static QDBusMessage properties(QDBusConnection& bus, const QString& member, const QVariantList& args,
                                   int timeoutMs = kCallTimeoutMs)
    {
        QDBusMessage message =
            QDBusMessage::createMethodCall(kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), member);
        message.setArguments(args);
        return bus.call(message, QDBus::Block, timeoutMs);
    }

    // Get wraps the value in a D-Bus variant, which has to be unwrapped before toInt. A failed
    // read records a test failure and yields 0, so 0 alone does not mean that nothing differs.
    static int count(QDBusConnection& bus)
    {
        const QDBusMessage reply = properties(bus, QStringLiteral("Get"), {kInterface, kCount});
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply.arguments().value(0).value<QDBusVariant>().variant().toInt();
    }

    // Asks the bus daemon, not the program, so no call reaches the automation object and ownership
    // is not touched. The service must be running already. Repeated calls add the same pid again,
    // which TearDown tolerates.
    qint64 programPid(QDBusConnection& bus)
    {
        const qint64 pid = bus.interface()->servicePid(kService).value();
        m_programs << pid;
        return pid;
    }

    // Alive and not a zombie waiting for the bus to reap it.
    static bool isRunning(qint64 pid)
    {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            return false;
        const QByteArray text = stat.readAll();
        // The state letter follows the program name in parentheses, and that name may itself
        // contain ')'. In "42 (a) b) Z 1" the last ')' is at 8, so the letter at 10 is Z and the
        // process counts as ended. An empty read gives -1 and counts as ended as well.
        const qsizetype close = text.lastIndexOf(')');
        return close >= 0 && text.mid(close + 2, 1) != "Z";
    }

    // The condition is checked before the deadline, so it is tried at least once and a change
    // during the last sleep still counts. The sleep runs no event loop: a condition that depends
    // on a signal being delivered would not come true here.
    static bool waitUntil(const std::function<bool()>& condition, int ms = 15000)
    {
        QDeadlineTimer deadline(ms);
        while (!condition()) {
            if (deadline.hasExpired())
                return false;
            QThread::msleep(20);
        }
        return true;
    }

    // The quotes keep a path with spaces in one piece. arg() fills %1 to %3 and leaves %D and %H
    // alone; expand() then replaces those.
    QString line(const QString& master, const QString& source, const QString& options) const
    {
        return expand(QStringLiteral("/M \"%1\" /S \"%2\" %3").arg(master, source, options));
    }

    QString m_address;
    // The private bus, which is also the process that starts the program under test.
    QProcess m_daemon;
    QStringList m_connections;
    QList<qint64> m_programs;
};

// One program serves this whole test, so later expectations build on earlier calls: the count of 3
// from the second line has to survive the refused reads and the refused Set.
TEST_F(AutomationTest, ClientRunsCommandLinesAndReadsTheCount)
{
    QDBusConnection client = connectClient(QStringLiteral("client"));
    ASSERT_TRUE(client.isConnected());

    // /J comes last because it takes the rest of the line as its pattern.
    const auto first = doCommandLine(
        client, line(QStringLiteral("%D/master.txt"), QStringLiteral("%D/source.txt"), QStringLiteral("/F1 /J ^zulu")));
    EXPECT_EQ(first.first, 0);
    EXPECT_FALSE(first.second.contains(QStringLiteral("/J"))) << "the command comes back without /J";
    EXPECT_TRUE(first.second.contains(QStringLiteral("/F1")));
    // One change, two additions and one deletion.
    EXPECT_EQ(count(client), 4);
    const qint64 pid = programPid(client);

    // /X /G neither ends the program nor loses the full count.
    const auto second = doCommandLine(
        client, line(QStringLiteral("%D/master.txt"), QStringLiteral("%D/source.txt"), QStringLiteral("/F1 /I /X /G")));
    EXPECT_EQ(second.first, 0);
    // /I drops the one change, which is a difference of case, and leaves two additions and one
    // deletion.
    EXPECT_EQ(count(client), 3);
    EXPECT_TRUE(isRunning(pid));
    // The same pid shows that the second line did not run in a freshly started program.
    EXPECT_EQ(programPid(client), pid);

    // The object belongs to its first client: calls by another are refused,
    // and the owner's events do not reach it.
    QDBusConnection other = connectClient(QStringLiteral("other"));
    ClientEvents overheard;
    ASSERT_TRUE(
        other.connect(kService, kPath, kInterface, QStringLiteral("OnError"), &overheard, SLOT(onError(int, QString))));
    const QDBusMessage refused = call(other, QStringLiteral("DoCommandLine"), {QString()});
    EXPECT_EQ(refused.type(), QDBusMessage::ErrorMessage);
    EXPECT_EQ(refused.errorName(), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    // Reading the count is refused to it as well, by every way of asking.
    for (const auto& [member, args] : {std::pair{QStringLiteral("Get"), QVariantList{kInterface, kCount}},
                                       std::pair{QStringLiteral("GetAll"), QVariantList{kInterface}},
                                       std::pair{QStringLiteral("Get"), QVariantList{QString(), kCount}}}) {
        const QDBusMessage read = properties(other, member, args);
        EXPECT_EQ(read.errorName(), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"))
            << member.toStdString() << ": " << read.errorMessage().toStdString();
    }
    // GetAll answers with a map of names to variants, which arrives still marshalled; qdbus_cast
    // turns it into a QVariantMap.
    const QDBusMessage all = properties(client, QStringLiteral("GetAll"), {kInterface});
    EXPECT_EQ(qdbus_cast<QVariantMap>(all.arguments().value(0)).value(kCount).toInt(), 3)
        << all.errorMessage().toStdString();
    EXPECT_EQ(properties(client, QStringLiteral("Set"), {kInterface, kCount, QVariant::fromValue(QDBusVariant(9))})
                  .errorName(),
              QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"));
    // Anyone may still see what the object offers.
    const QDBusMessage shape = other.call(
        QDBusMessage::createMethodCall(kService, kPath, QStringLiteral("org.freedesktop.DBus.Introspectable"),
                                       QStringLiteral("Introspect")),
        QDBus::Block, kCallTimeoutMs);
    EXPECT_TRUE(
        shape.arguments().value(0).toString().contains(QStringLiteral("<property name=\"NumDifferencesFound\"")))
        << shape.errorMessage().toStdString();
    EXPECT_EQ(count(client), 3);

    // Connected just before the failing line, so exactly one OnError is due.
    ClientEvents owned;
    ASSERT_TRUE(
        client.connect(kService, kPath, kInterface, QStringLiteral("OnError"), &owned, SLOT(onError(int, QString))));
    EXPECT_EQ(doCommandLine(client, QStringLiteral("/M nothing")).first, -3);
    // The blocking call has returned, but its signal is still waiting for an event loop. The full
    // half second also gives a signal wrongly sent to the other client time to show up in
    // overheard.
    QEventLoop loop;
    QTimer::singleShot(500, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(owned.errors.size(), 1);
    EXPECT_TRUE(overheard.events.isEmpty());

    // Passwords given twice, and the PDF ones, never come back.
    const auto secret = doCommandLine(client, line(QStringLiteral("%D/master.txt"), QStringLiteral("%D/source.txt"),
                                                   QStringLiteral("/F1 /WPOO first /WPOO second /8 user /9 owner")));
    EXPECT_EQ(secret.first, 0);
    for (const char* password : {"first", "second", "user", "owner"})
        EXPECT_FALSE(secret.second.contains(QLatin1String(password))) << secret.second.toStdString();
}

// A one-shot reader (as "gdbus introspect" is: Introspect, then GetAll)
// takes no ownership, so its leaving ends nothing; the next client may still
// automate the same program. Setting the property is a use, and owns.
TEST_F(AutomationTest, ReadingThePropertiesTakesNoOwnership)
{
    qint64 pid = 0;
    {
        QDBusConnection reader = connectClient(QStringLiteral("reader_"));
        // Starts the program through the bus without calling its object, so the reads below are
        // the first thing it is asked.
        ASSERT_TRUE(reader.interface()->startService(kService).isValid());
        pid = programPid(reader);
        for (const auto& [member, args] : {std::pair{QStringLiteral("GetAll"), QVariantList{kInterface}},
                                           std::pair{QStringLiteral("Get"), QVariantList{kInterface, kCount}}}) {
            const QDBusMessage read = properties(reader, member, args);
            EXPECT_EQ(read.type(), QDBusMessage::ReplyMessage)
                << member.toStdString() << ": " << read.errorMessage().toStdString();
        }
        // The name is needed after the handle is replaced. Assigning an unknown connection drops
        // this handle, and disconnectFromBus drops Qt's own; the socket closes when both are gone.
        const QString name = reader.name();
        reader = QDBusConnection(QStringLiteral("gone"));
        QDBusConnection::disconnectFromBus(name);
    }
    // Time for the program to notice that the reader left. Checking at once would pass even if it
    // were about to end.
    QThread::msleep(500);
    ASSERT_TRUE(isRunning(pid)) << "a reader that left ended the program";

    QDBusConnection setter = connectClient(QStringLiteral("setter_"));
    // The refusal concerns the write alone: the caller becomes the owner all the same, which the
    // AccessDenied for the next client proves.
    EXPECT_EQ(properties(setter, QStringLiteral("Set"), {kInterface, kCount, QVariant::fromValue(QDBusVariant(9))})
                  .errorName(),
              QStringLiteral("org.freedesktop.DBus.Error.PropertyReadOnly"));
    QDBusConnection other = connectClient(QStringLiteral("other_"));
    EXPECT_EQ(call(other, QStringLiteral("DoCommandLine"), {QString()}).errorName(),
              QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    EXPECT_EQ(doCommandLine(
                  setter, line(QStringLiteral("%D/master.txt"), QStringLiteral("%D/source.txt"), QStringLiteral("/F1")))
                  .first,
              0);
    EXPECT_EQ(programPid(setter), pid) << "the same program ran the line";
}

TEST_F(AutomationTest, CallsDuringARunWaitTheirTurn)
{
    QDBusConnection client = connectClient(QStringLiteral("client"));
    // Both calls are on the bus before the first run ends; the run lets
    // events through, so the second arrives while the first is comparing.
    QList<QDBusPendingCall> calls;
    // The lines differ in /I, so their counts, 4 and then 3, show in the shared log which of them
    // ran first.
    for (const char* options : {"/F1 /L \"%H/run.log\"", "/F1 /I /L \"%H/run.log\""}) {
        QDBusMessage message =
            QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("DoCommandLine"));
        message.setArguments(
            {line(QStringLiteral("%D/master.txt"), QStringLiteral("%D/source.txt"), QString::fromLatin1(options))});
        calls << client.asyncCall(message, kCallTimeoutMs);
    }
    for (QDBusPendingCall& pending : calls) {
        pending.waitForFinished();
        ASSERT_FALSE(pending.isError()) << pending.error().message().toStdString();
        EXPECT_EQ(pending.reply().arguments().value(0).toInt(), 0);
    }
    // Two complete pairs of lines in sending order: the second run neither mixed with the first
    // nor replaced its log.
    EXPECT_EQ(QString::fromUtf8(readBytes(path(QStringLiteral("run.log")))),
              expand(QStringLiteral("Successfully Compared %D/master.txt to %D/source.txt\r\n"
                                    "There were 4 Differences.  1 Change(s), 2 Addition(s)  and 1 Deletion(s)\r\n"
                                    "Successfully Compared %D/master.txt to %D/source.txt\r\n"
                                    "There were 3 Differences.  0 Change(s), 2 Addition(s)  and 1 Deletion(s)\r\n")));
    EXPECT_EQ(count(client), 3);
}

TEST_F(AutomationTest, TheServiceAnswersWhileARunHoldsTheProgram)
{
    // A stand-in office that takes its time to start and then fails: the
    // run waits for it on the program's UI thread. Its tools are named by
    // their paths: the office's search path leaves out the system folders
    // that hold the key-store tools.
    makeFolder(QStringLiteral("lo/program"));
    makeFolder(QStringLiteral("lo/share/registry"));
    for (const char* name : {"lo/program/libswlo.so", "lo/share/registry/writer.xcd"})
        makeFile(QLatin1String(name));
    // The script creates this file as its first act, which tells the test that the run has reached
    // the office.
    const QString started = path(QStringLiteral("office-started"));
    // The four seconds of sleep are the window in which the checks below must get their answers;
    // exit 1 then makes the document load fail.
    makeFile(QStringLiteral("lo/program/soffice.bin"),
             "#!/bin/sh\n/usr/bin/touch \"" + QFile::encodeName(started) + "\"\n/usr/bin/sleep 4\nexit 1\n");
    QFile(path(QStringLiteral("lo/program/soffice.bin")))
        .setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    makeFile(QStringLiteral("a.docx"));
    makeFile(QStringLiteral("b.docx"));

    QDBusConnection client = connectClient(QStringLiteral("busy"));
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("DoCommandLine"));
    message.setArguments({line(QStringLiteral("%H/a.docx"), QStringLiteral("%H/b.docx"), QStringLiteral("/F1"))});
    QDBusPendingCall run = client.asyncCall(message, kCallTimeoutMs);
    // Waiting for the marker, not for a fixed time, places the checks inside the script's sleep
    // however long the program takes to start.
    ASSERT_TRUE(waitUntil([&started] { return QFile::exists(started); }, 60000)) << "the run never reached the office";

    // Short reply times: an answer that waited for the run would miss them.
    const QDBusMessage read = properties(client, QStringLiteral("Get"), {kInterface, kCount}, 2000);
    EXPECT_EQ(read.type(), QDBusMessage::ReplyMessage) << read.errorMessage().toStdString();
    QDBusConnection other = connectClient(QStringLiteral("intruder"));
    QDBusMessage intrude = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("DoCommandLine"));
    intrude.setArguments({QString()});
    EXPECT_EQ(other.call(intrude, QDBus::Block, 2000).errorName(),
              QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
    // The two calls above may take up to 2 seconds apiece, as long as the script sleeps, so it has
    // to be confirmed that the run was still going.
    EXPECT_FALSE(run.isFinished()) << "the run was over before the checks: they prove nothing";

    run.waitForFinished();
    ASSERT_FALSE(run.isError()) << run.error().message().toStdString();
    EXPECT_EQ(run.reply().arguments().value(0).toInt(), 0) << "a failed load is only logged";
}

TEST_F(AutomationTest, AHugeLineIsAnsweredAndOthersAreStillRefused)
{
    // More options than a 16-bit count holds: the service once looped for
    // ever on such a line, keeping its bus name.
    QString huge = line(QStringLiteral("%D/master.txt"), QStringLiteral("%H/missing.txt"), QString());
    // 40000 is above 32767, the largest signed 16-bit number. At three characters apiece the
    // options add 120000 characters.
    for (int i = 0; i < 40000; ++i)
        huge += QStringLiteral(" /U");
    QDBusConnection client = connectClient(QStringLiteral("client"));
    // The source file does not exist, so the line is parsed to its end and turned down without a
    // comparison.
    EXPECT_EQ(doCommandLine(client, huge).first, -3);
    QDBusConnection other = connectClient(QStringLiteral("other"));
    // Also shows that the service still answers after the long line, and that the owner check
    // holds for a long line from another client.
    const QDBusMessage refused = call(other, QStringLiteral("DoCommandLine"), {huge});
    EXPECT_EQ(refused.errorName(), QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"));
}

TEST_F(AutomationTest, UnusableLinesRaiseOnErrorBeforeTheAnswer)
{
    // result is expected twice, as the return value of DoCommandLine and as the code in OnError.
    // logged stays empty for a line that names no log file.
    struct Case
    {
        const char* name;
        QString line;
        int result;
        QString error;
        QString logged;
    };
    const Case cases[] = {
        {"empty", QString(), -2, QStringLiteral("Command line is empty"), QString()},
        {"missing master", QStringLiteral("/M \"%H/nothere.txt\" /S \"%D/source.txt\" /L \"%H/run.log\""), -3,
         QStringLiteral("Missing required command line argument(s)"),
         QStringLiteral(
             "Invalid Master file specified: %H/nothere.txt\r\nMissing required command line argument(s)\r\n")},
        {"one path only", QStringLiteral("/M \"%D/master.txt\" /L \"%H/run.log\""), -3,
         QStringLiteral("Missing required command line argument(s)"),
         QStringLiteral("Invalid Source file specified\r\nMissing required command line argument(s)\r\n")},
    };
    QDBusConnection client = connectClient(QStringLiteral("client"));
    ClientEvents events;
    ASSERT_TRUE(
        client.connect(kService, kPath, kInterface, QStringLiteral("OnError"), &events, SLOT(onError(int, QString))));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs append to an existing log, so an earlier case's lines would otherwise be read as
        // this one's.
        QFile::remove(path(QStringLiteral("run.log")));
        events.events.clear();
        events.errors.clear();

        QDBusMessage message =
            QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("DoCommandLine"));
        message.setArguments({expand(c.line)});
        // Asynchronous on purpose: signal and reply both pass through the event loop and are noted
        // in order of arrival. A blocking call would return its reply before the slot had run.
        QDBusPendingCallWatcher watcher(client.asyncCall(message, kCallTimeoutMs));
        QEventLoop loop;
        QObject::connect(&watcher, &QDBusPendingCallWatcher::finished, &loop, [&] {
            events.events << QStringLiteral("reply");
            loop.quit();
        });
        // Ends the loop if no finished signal comes, so that the test fails and does not hang.
        QTimer::singleShot(kCallTimeoutMs, &loop, &QEventLoop::quit);
        loop.exec();

        const QDBusMessage reply = watcher.reply();
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        EXPECT_EQ(reply.arguments().value(0).toInt(), c.result);
        // Comparing the whole list also rules out a second OnError, or one that follows the reply.
        EXPECT_EQ(events.events, QStringList({QStringLiteral("OnError"), QStringLiteral("reply")}));
        EXPECT_EQ(events.errors, (QList<QPair<int, QString>>{{c.result, c.error}}));
        EXPECT_EQ(QString::fromUtf8(readBytes(path(QStringLiteral("run.log")))), expand(c.logged));
    }
}

TEST_F(AutomationTest, ReleaseEndsTheProgramAndDeletesTheEngineInputFiles)
{
    struct Case
    {
        const char* name;
        bool byCall;
    };
    const Case cases[] = {{"Release called", true}, {"client leaves the bus", false}};
    int round = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The round number gives the second case a new connection in place of the closed one; the
        // underscore keeps it apart from the address that connectClient appends.
        QDBusConnection client = connectClient(QStringLiteral("client%1_").arg(++round));
        ASSERT_EQ(doCommandLine(client, line(QStringLiteral("%D/master.txt"), QStringLiteral("%D/source.txt"),
                                             QStringLiteral("/F1")))
                      .first,
                  0);
        const qint64 pid = programPid(client);
        ASSERT_TRUE(isRunning(pid));
        // The files must exist at this point, or finding none after the release would prove
        // nothing.
        EXPECT_EQ(lineFiles().size(), 2);

        if (c.byCall) {
            const QDBusMessage reply = call(client, QStringLiteral("Release"));
            EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        } else {
            // The connection closes with its last handle.
            const QString name = client.name();
            client = QDBusConnection(QStringLiteral("released"));
            QDBusConnection::disconnectFromBus(name);
        }
        EXPECT_TRUE(waitUntil([pid] { return !isRunning(pid); })) << "the program is still running";
        // The bus has given the name back before the next round calls it.
        QDBusConnection observer = connectClient(QStringLiteral("observer%1_").arg(round));
        // Asked over a separate connection because the client's own may be closed by now. If the
        // old name were still registered, the next round's first call could go to the ending
        // program.
        EXPECT_TRUE(waitUntil([&observer] { return !observer.interface()->isServiceRegistered(kService).value(); }))
            << "the name is still owned";
        EXPECT_EQ(lineFiles(), QStringList());
        // The windows' unload handlers did not run: nothing saved.
        EXPECT_FALSE(platform::ini::sections(path(QStringLiteral("Kestrane.INI")))
                         .contains(QStringLiteral("1_CompareFile"), Qt::CaseInsensitive));
    }
}

TEST_F(AutomationTest, TheProgramEndsWhenItsBusGoesAway)
{
    QDBusConnection client = connectClient(QStringLiteral("orphan_"));
    // No method of the automation object is called, so the program has no owner whose leaving
    // could end it; the loss of the bus has to.
    ASSERT_TRUE(client.interface()->startService(kService).isValid());
    const qint64 pid = programPid(client);
    ASSERT_TRUE(isRunning(pid));

    m_daemon.terminate();
    // The daemon must be gone before the wait begins. TearDown then finds it not running and skips
    // its own terminate.
    ASSERT_TRUE(m_daemon.waitForFinished(5000));
    EXPECT_TRUE(waitUntil([pid] { return !isRunning(pid); })) << "the program outlived its bus";
}

} // namespace

#include "tst_automation.moc"
