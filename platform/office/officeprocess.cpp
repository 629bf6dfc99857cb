// Start, connection, time limits and clean-up of a headless LibreOffice.
#include "platform/office/officeprocess.h"

#include "platform/com/com.h"
#include "platform/core/folders.h"
#include "platform/office/officeerrors.h"
#include "platform/office/unostrings.h"

#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <cppuhelper/bootstrap.hxx>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QUrl>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <string>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace platform::office {

using com::AutomationError;
using css::uno::Reference;
using css::uno::XComponentContext;

namespace {

// LibreOffice's own exit code after it created a new profile: the process
// must simply be started again.
constexpr int kRestartExitCode = 81;
constexpr int kMaxStarts = 4;
constexpr int kStartTimeoutMs = 30000;
constexpr int kQuitTimeoutMs = 10000;
constexpr int kPollMs = 50;

// The UNO runtime we link is the one of the build's LibreOffice; the office
// program itself may be pointed elsewhere (a test of a missing office).
QString runtimeProgramDir()
{
    return QStringLiteral(KESTRANE_LO_PROGRAM_DIR);
}

QString officeProgramDir()
{
    const QString dir = qEnvironmentVariable("KESTRANE_OFFICE_PROGRAM_DIR");
    return dir.isEmpty() ? runtimeProgramDir() : dir;
}

// The process-wide client side of UNO. Made once and kept: tearing it down
// while bridges may still be closing is not safe.
Reference<XComponentContext> localContext(QString* why)
{
    static std::once_flag once;
    static Reference<XComponentContext>* context = nullptr;
    static QString error;
    std::call_once(once, [] {
        try {
            if (qEnvironmentVariableIsEmpty("URE_BOOTSTRAP")) {
                const QByteArray rc =
                    "vnd.sun.star.pathname:" + QFile::encodeName(runtimeProgramDir()) + "/fundamentalrc";
                qputenv("URE_BOOTSTRAP", rc);
            }
            context = new Reference<XComponentContext>(cppu::defaultBootstrap_InitialComponentContext());
        } catch (const css::uno::Exception& e) {
            error = toQString(e.Message);
        }
    });
    if (!context || !context->is()) {
        if (why)
            *why = QStringLiteral("the UNO runtime could not be started (%1)").arg(error);
        return {};
    }
    return *context;
}

// The product version the installed office compares with the profile's last
// version ("7.4"); empty when it cannot be found, and then the profile is
// not seeded and only start-up gets slower.
QString productVersion()
{
    static const QString version = [] {
        QFile file(officeProgramDir() + QStringLiteral("/../share/registry/main.xcd"));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        const QString text = QString::fromUtf8(file.readAll());
        static const QRegularExpression re(QStringLiteral("oor:name=\"ooSetupVersion\">\\s*<value>([0-9.]+)</value>"));
        const auto m = re.match(text);
        return m.hasMatch() ? m.captured(1) : QString();
    }();
    return version;
}

QString seededRegistry()
{
    QString items;
    const QString version = productVersion();
    if (!version.isEmpty()) {
        items +=
            QStringLiteral("<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" "
                           "oor:op=\"fuse\"><value>%1</value></prop></item>\n")
                .arg(version);
    }
    // User documents never run code, whatever a load asks for.
    items +=
        QStringLiteral("<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\"><prop "
                       "oor:name=\"MacroSecurityLevel\" oor:op=\"fuse\"><value>3</value></prop></item>\n"
                       "<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\"><prop "
                       "oor:name=\"DisableMacrosExecution\" oor:op=\"fuse\"><value>true</value></prop></item>\n"
                       "<item oor:path=\"/org.openoffice.Office.Recovery/RecoveryInfo\"><prop oor:name=\"Enabled\" "
                       "oor:op=\"fuse\"><value>false</value></prop></item>\n");
    // Nothing is fetched from the network while converting (images, style
    // sheets and links a document names): every protocol goes through a
    // proxy that cannot be reached, and links that need a referer are
    // blocked.
    const char* const inet = "<item oor:path=\"/org.openoffice.Inet/Settings\"><prop oor:name=\"%1\" "
                             "oor:op=\"fuse\"><value>%2</value></prop></item>\n";
    const std::pair<const char*, const char*> proxy[] = {
        {"ooInetProxyType", "2"},
        {"ooInetNoProxy", ""},
        {"ooInetHTTPProxyName", "127.0.0.1"},
        {"ooInetHTTPProxyPort", "1"},
        {"ooInetHTTPSProxyName", "127.0.0.1"},
        {"ooInetHTTPSProxyPort", "1"},
        {"ooInetFTPProxyName", "127.0.0.1"},
        {"ooInetFTPProxyPort", "1"},
    };
    for (const auto& [name, value] : proxy)
        items += QString::fromLatin1(inet).arg(QLatin1String(name), QLatin1String(value));
    items +=
        QStringLiteral("<item oor:path=\"/org.openoffice.Office.Common/Security/Scripting\"><prop "
                       "oor:name=\"BlockUntrustedRefererLinks\" oor:op=\"fuse\"><value>true</value></prop></item>\n");
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                          "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
                          "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" "
                          "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n")
           + items + QStringLiteral("</oor:items>\n");
}

AutomationError cannotStart(const QString& why)
{
    return AutomationError(ErrCannotStart, QStringLiteral("Unable to start LibreOffice: %1").arg(why));
}

void sleepMs(int ms)
{
    ::usleep(static_cast<useconds_t>(ms) * 1000);
}

} // namespace

OfficeProcess::OfficeProcess()
{
    m_program = officeProgramDir() + QStringLiteral("/soffice.bin");
    if (!QFileInfo(m_program).isExecutable())
        throw cannotStart(QStringLiteral("%1 is not installed.").arg(m_program));
    QString why;
    if (!localContext(&why).is())
        throw cannotStart(why);
    prepareFolder();

    for (int attempt = 0; attempt < kMaxStarts; ++attempt) {
        spawn();
        if (m_pid <= 0) {
            why = QStringLiteral("the process could not be created (%1)").arg(QString::fromLocal8Bit(strerror(errno)));
            break;
        }
        if (connect(&why)) {
            m_watchdog = std::thread([this] { watchdogLoop(); });
            return;
        }
        if (m_exitStatus != kRestartExitCode)
            break;
    }
    killNow();
    removeFolder();
    throw cannotStart(why);
}

OfficeProcess::~OfficeProcess()
{
    shutdown();
}

void OfficeProcess::prepareFolder()
{
    const QString temp = platform::tempFolder();
    if (temp.isEmpty())
        throw cannotStart(QStringLiteral("there is no private temporary folder."));
    QByteArray pattern = QFile::encodeName(temp + QStringLiteral("office-XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        throw cannotStart(QStringLiteral("its folder could not be created in %1.").arg(temp));
    m_folder = QFile::decodeName(pattern);

    QDir dir(m_folder);
    dir.mkpath(QStringLiteral("user"));
    dir.mkpath(QStringLiteral("tmp"));
    QFile registry(m_folder + QStringLiteral("/user/registrymodifications.xcu"));
    if (!registry.open(QIODevice::WriteOnly) || registry.write(seededRegistry().toUtf8()) < 0) {
        removeFolder();
        throw cannotStart(QStringLiteral("its profile could not be written."));
    }
    static std::atomic<int> counter{0};
    m_pipeName = QStringLiteral("kestrane-office-%1-%2-%3")
                     .arg(::getpid())
                     .arg(++counter)
                     .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
}

void OfficeProcess::spawn()
{
    const std::string program = QFile::encodeName(m_program).toStdString();
    const std::string profile =
        "-env:UserInstallation=" + QUrl::fromLocalFile(m_folder).toString(QUrl::FullyEncoded).toStdString();
    const std::string accept = "--accept=pipe,name=" + m_pipeName.toStdString() + ";urp;StarOffice.ComponentContext";
    std::vector<std::string> args = {program,       "--headless",    "--invisible", "--nologo", "--norestore",
                                     "--nodefault", "--nolockcheck", profile,       accept};
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        if (std::strncmp(*e, "TMPDIR=", 7) != 0)
            env.emplace_back(*e);
    }
    env.push_back("TMPDIR=" + QFile::encodeName(m_folder + QStringLiteral("/tmp")).toStdString());

    // Everything the child needs is prepared before fork: between fork and
    // exec only async-signal-safe calls are allowed.
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The office must never outlive us (a crash or kill of the host
        // would otherwise leave it running, re-parented to init).
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent)
            ::_exit(127);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        ::umask(077);
        const int devNull = ::open("/dev/null", O_RDWR);
        if (devNull >= 0) {
            ::dup2(devNull, 0);
            ::dup2(devNull, 1);
            ::dup2(devNull, 2);
        }
        ::close_range(3, ~0U, 0);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    m_pid = pid;
    m_exitStatus = -1;
}

bool OfficeProcess::connect(QString* why)
{
    Reference<css::bridge::XUnoUrlResolver> resolver;
    try {
        resolver = css::bridge::UnoUrlResolver::create(localContext(nullptr));
    } catch (const css::uno::Exception& e) {
        *why = QStringLiteral("no connection service (%1)").arg(toQString(e.Message));
        killNow();
        return false;
    }
    const rtl::OUString url =
        toOUString(QStringLiteral("uno:pipe,name=%1;urp;StarOffice.ComponentContext").arg(m_pipeName));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartTimeoutMs);
    for (;;) {
        if (reap(false)) {
            *why = QStringLiteral("the office process ended at start with status %1.").arg(m_exitStatus);
            return false;
        }
        try {
            Reference<XComponentContext> context(resolver->resolve(url), css::uno::UNO_QUERY_THROW);
            m_context = context;
            m_desktop = css::frame::Desktop::create(m_context);
            return true;
        } catch (const css::connection::NoConnectException&) {
        } catch (const css::uno::Exception& e) {
            *why = QStringLiteral("the connection failed (%1).").arg(toQString(e.Message));
            m_context.clear();
            killNow();
            return false;
        }
        if (std::chrono::steady_clock::now() > deadline) {
            *why = QStringLiteral("the office process did not answer within %1 seconds.").arg(kStartTimeoutMs / 1000);
            killNow();
            return false;
        }
        sleepMs(kPollMs);
    }
}

bool OfficeProcess::reap(bool block)
{
    if (m_pid <= 0)
        return true;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(m_pid, &status, block ? 0 : WNOHANG);
    } while (r < 0 && errno == EINTR);
    if (r == 0)
        return false;
    if (r == m_pid)
        m_exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    m_pid = -1;
    return true;
}

bool OfficeProcess::isRunning()
{
    return !reap(false);
}

void OfficeProcess::killNow()
{
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    reap(true);
}

void OfficeProcess::call(const std::function<void()>& fn)
{
    if (!isRunning())
        throw AutomationError(ErrServerUnavailable, QStringLiteral("The office application is no longer running."));
    m_timedOut = false;
    arm(m_callTimeoutMs);
    try {
        fn();
    } catch (const css::lang::DisposedException&) {
        // The bridge goes when the process goes: whatever it was doing is
        // lost, and this object can never serve another call.
        disarm();
        killNow();
        if (m_timedOut) {
            throw AutomationError(
                ErrServerFault, QStringLiteral("The office application did not answer within %1 seconds and was ended.")
                                    .arg(m_callTimeoutMs / 1000.0));
        }
        throw AutomationError(ErrServerFault, QStringLiteral("The office application ended unexpectedly."));
    } catch (const css::uno::RuntimeException&) {
        disarm();
        if (!isRunning()) {
            killNow();
            throw AutomationError(ErrServerFault, QStringLiteral("The office application ended unexpectedly."));
        }
        throw;
    } catch (...) {
        disarm();
        throw;
    }
    disarm();
}

void OfficeProcess::shutdown()
{
    if (m_pid > 0 && m_desktop.is()) {
        m_callTimeoutMs = std::min(m_callTimeoutMs, kQuitTimeoutMs);
        try {
            call([this] { m_desktop->terminate(); });
        } catch (...) {
            // The office may go before it answers; the wait below decides.
        }
    }
    m_desktop.clear();
    m_context.clear();
    for (int waited = 0; m_pid > 0 && waited < kQuitTimeoutMs; waited += kPollMs) {
        if (reap(false))
            break;
        sleepMs(kPollMs);
    }
    killNow();
    {
        std::lock_guard<std::mutex> lock(m_watchMutex);
        m_watchStop = true;
    }
    m_watchCv.notify_all();
    if (m_watchdog.joinable())
        m_watchdog.join();
    removeFolder();
}

void OfficeProcess::removeFolder()
{
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
    m_folder.clear();
}

void OfficeProcess::arm(int ms)
{
    {
        std::lock_guard<std::mutex> lock(m_watchMutex);
        m_armed = true;
        m_armedPid = m_pid;
        m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    }
    m_watchCv.notify_all();
}

void OfficeProcess::disarm()
{
    {
        std::lock_guard<std::mutex> lock(m_watchMutex);
        m_armed = false;
    }
    m_watchCv.notify_all();
}

void OfficeProcess::watchdogLoop()
{
    std::unique_lock<std::mutex> lock(m_watchMutex);
    while (!m_watchStop) {
        if (!m_armed) {
            m_watchCv.wait(lock);
            continue;
        }
        if (m_watchCv.wait_until(lock, m_deadline) != std::cv_status::timeout)
            continue;
        if (m_armed && std::chrono::steady_clock::now() >= m_deadline) {
            // Killing the process disposes the bridge, which ends the
            // blocked call with an error in the calling thread.
            m_timedOut = true;
            m_armed = false;
            if (m_armedPid > 0)
                ::kill(m_armedPid, SIGKILL);
        }
    }
}

} // namespace platform::office
