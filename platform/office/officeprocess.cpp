// Start, connection, time limits and clean-up of a headless LibreOffice.
#include "platform/office/officeprocess.h"

#include "platform/com/com.h"
#include "platform/core/folders.h"
#include "platform/core/runfiles.h"
#include "platform/core/scratchfiles.h"
#include "platform/office/officeerrors.h"
#include "platform/office/officeinstallation.h"
#include "platform/office/unostrings.h"

#include <com/sun/star/bridge/UnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
#include <com/sun/star/frame/Desktop.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <cppuhelper/bootstrap.hxx>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStringList>
#include <QUrl>
#include <QXmlStreamReader>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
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
constexpr int kEndGraceMs = 2000;
constexpr int kPollMs = 10;

// The UNO runtime we link is the one of the build's LibreOffice; the office
// program itself may be pointed elsewhere (a test of a missing office).
QString runtimeProgramDir()
{
    return QStringLiteral(KESTRANE_LO_PROGRAM_DIR);
}

// The process-wide client side of UNO. Made once and kept: tearing it down
// while bridges may still be closing is not safe.
Reference<XComponentContext> localContext(QString* why)
{
    static std::once_flag once;
    static Reference<XComponentContext>* context = nullptr;
    static QString error;
    std::call_once(once, [] {
        // The bridge writes to the office's pipe from its own threads; an
        // office that dies (killed, crashed, out of memory) must cost the
        // caller a disposed bridge, not the whole process through SIGPIPE.
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        ::sigaction(SIGPIPE, &ignore, nullptr);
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
    return officeVersion();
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
    // The office neither makes nor heeds lock files beside the documents it
    // opens and saves: a lock left by an office that was killed would
    // otherwise stop every later save to that name.
    items += QStringLiteral("<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop oor:name=\"UseLocking\" "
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

QByteArray pipeSocketPath(const QString& pipeName)
{
    return "/tmp/OSL_PIPE_" + QByteArray::number(::getuid()) + '_' + pipeName.toUtf8();
}

void removeSocket(const QByteArray& socket)
{
    struct stat st;
    if (::lstat(socket.constData(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::getuid())
        ::unlink(socket.constData());
}

void removePipeSocket(const QString& pipeName)
{
    if (!pipeName.isEmpty())
        removeSocket(pipeSocketPath(pipeName));
}

// The profile folder as the office is told it (-env:UserInstallation).
std::string profileUrl(const QString& folder)
{
    return QUrl::fromLocalFile(folder).toString(QUrl::FullyEncoded).toStdString();
}

// The pipe by which an office finds another one started on the same
// profile: named in /tmp after a digest of the profile's URL (MD5 of its
// UTF-16 text, each byte in hex without leading zeros), and left behind
// whenever the office does not reach its own orderly end.
void removeInstancePipeSocket(const QString& folder)
{
    if (folder.isEmpty())
        return;
    const QString url = QString::fromStdString(profileUrl(folder));
    QByteArray utf16;
    for (const QChar c : url) {
        utf16 += char(c.unicode() & 0xFF);
        utf16 += char(c.unicode() >> 8);
    }
    QByteArray digest;
    for (const char byte : QCryptographicHash::hash(utf16, QCryptographicHash::Md5))
        digest += QByteArray::number(quint8(byte), 16);
    removeSocket("/tmp/OSL_PIPE_" + QByteArray::number(::getuid()) + "_SingleOfficeIPC_" + digest);
}

// Every office process of this program with its folder and pipe, so that
// none outlives the program's end, however it ends: a signal ends them all
// at once (a termination step), and so does the end of a program that let
// its windows go without unloading them (a kept office is then never quit).
class LiveOffices
{
public:
    struct Entry
    {
        pid_t pid = -1;
        QString folder;
        QString pipe;
    };

    // Never destroyed, so an object ended late in the program's end still
    // finds it; what is left is ended when the program's statics go.
    static LiveOffices& instance()
    {
        static LiveOffices* offices = new LiveOffices;
        static struct EndAtExit
        {
            ~EndAtExit() { offices->endAll(false); }
        } endAtExit;
        return *offices;
    }

    // Starts the entry of owner; false once the program is ending on a
    // signal: no office may start any more.
    bool track(const void* owner, const Entry& entry)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_closed)
            return false;
        m_entries[owner] = entry;
        return true;
    }

    // Updates the entry of owner; false when endAll() has taken it.
    bool update(const void* owner, const Entry& entry)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        const auto it = m_entries.find(owner);
        if (it == m_entries.end())
            return false;
        it->second = entry;
        return true;
    }

    // Stops tracking; false when the entry had already been taken by
    // endAll(), which then removes the folder and pipe itself (two removals
    // of one tree at once can leave parts of it).
    bool forget(const void* owner)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries.erase(owner) > 0;
    }

    // Kills every process, waits briefly for each to be gone (without
    // reaping: that stays with its owner), and removes folders and pipes.
    void endAll(bool close)
    {
        // One at a time: the program's end waits for a signal's clean-up
        // still under way on another thread.
        std::lock_guard<std::mutex> ending(m_endMutex);
        std::map<const void*, Entry> entries;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            entries.swap(m_entries);
            m_closed = m_closed || close;
        }
        for (const auto& [owner, entry] : entries) {
            if (entry.pid > 0)
                ::kill(entry.pid, SIGKILL);
        }
        for (const auto& [owner, entry] : entries) {
            for (int waited = 0; entry.pid > 0 && waited < kQuitTimeoutMs; waited += kPollMs) {
                siginfo_t info{};
                if (::waitid(P_PID, id_t(entry.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0 || info.si_pid != 0)
                    break;
                sleepMs(kPollMs);
            }
            if (!entry.folder.isEmpty())
                platform::scratch::removeFolder(entry.folder);
            removePipeSocket(entry.pipe);
            removeInstancePipeSocket(entry.folder);
        }
    }

private:
    LiveOffices()
    {
        platform::addTerminationStep([] { instance().endAll(true); });
    }

    std::mutex m_mutex;
    std::mutex m_endMutex;
    std::map<const void*, Entry> m_entries;
    bool m_closed = false;
};

// The most address space an office process may take, in bytes, or
// RLIM_INFINITY: KESTRANE_OFFICE_MEMORY_LIMIT_MB when set (0: no limit),
// else 4 GB or a quarter of the memory, whichever is smaller, but at least
// 2 GB. A document
// that expands without end (a few kilobytes that unpack to gigabytes)
// then fails its own conversion instead of exhausting the machine.
rlim_t addressSpaceLimit()
{
    constexpr rlim_t kMegabyte = 1024 * 1024;
    bool set = false;
    const qlonglong megabytes = qEnvironmentVariable("KESTRANE_OFFICE_MEMORY_LIMIT_MB").trimmed().toLongLong(&set);
    if (set && megabytes >= 0)
        return megabytes == 0 ? RLIM_INFINITY : rlim_t(megabytes) * kMegabyte;
    rlim_t limit = 4096 * kMegabyte;
    const long pages = ::sysconf(_SC_PHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        limit = std::min(limit, rlim_t(pages) * rlim_t(pageSize) / 4);
    // An office converting an ordinary document maps about a gigabyte of
    // address space (most of it never touched): on a small machine the
    // quarter would fail every conversion.
    return std::max(limit, 2048 * kMegabyte);
}

// The search path the office gets: the caller's, less every folder that
// holds the key-store tools (gpgconf and with it gpg and gpgsm). Loading
// any ODF document otherwise makes the office's signature check start
// them, detached, and their ends are left to init as zombies; signatures
// are never checked for a conversion.
std::string officeSearchPath(const QString& program)
{
    const QByteArray path = qgetenv("PATH");
    QStringList kept;
    for (const QString& dir : QString::fromLocal8Bit(path.isEmpty() ? QByteArray("/usr/local/bin:/usr/bin:/bin") : path)
                                  .split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (!QFileInfo(dir + QStringLiteral("/gpgconf")).isExecutable())
            kept << dir;
    }
    if (kept.isEmpty())
        kept << QFileInfo(program).absolutePath();
    return "PATH=" + kept.join(QLatin1Char(':')).toLocal8Bit().toStdString();
}

// Starts the office program with the given profile folder and arguments:
// fork/exec, never a shell; the child dies with the thread that started it,
// runs with umask 077, its TMPDIR in the folder, its address space limited,
// the key-store tools off its search path and no inherited files. Answers
// the child's id, or -1 (errno set).
pid_t spawnOffice(const QString& program, const QString& folder, const std::vector<std::string>& extra)
{
    const std::string profile = "-env:UserInstallation=" + profileUrl(folder);
    std::vector<std::string> args = {QFile::encodeName(program).toStdString(),
                                     "--headless",
                                     "--invisible",
                                     "--nologo",
                                     "--norestore",
                                     "--nodefault",
                                     "--nolockcheck",
                                     profile};
    args.insert(args.end(), extra.begin(), extra.end());
    std::vector<std::string> env;
    for (char** e = environ; e && *e; ++e) {
        if (std::strncmp(*e, "TMPDIR=", 7) != 0 && std::strncmp(*e, "PATH=", 5) != 0)
            env.emplace_back(*e);
    }
    env.push_back("TMPDIR=" + QFile::encodeName(folder + QStringLiteral("/tmp")).toStdString());
    env.push_back(officeSearchPath(program));
    struct rlimit memory;
    if (::getrlimit(RLIMIT_AS, &memory) != 0)
        memory = {RLIM_INFINITY, RLIM_INFINITY};
    const rlim_t limit = addressSpaceLimit();
    if (limit != RLIM_INFINITY) {
        memory.rlim_cur = memory.rlim_cur == RLIM_INFINITY ? limit : std::min(memory.rlim_cur, limit);
        memory.rlim_max = memory.rlim_max == RLIM_INFINITY ? limit : std::min(memory.rlim_max, limit);
    }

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
        // An ignored SIGPIPE would be inherited through exec.
        ::signal(SIGPIPE, SIG_DFL);
        ::umask(077);
        const int devNull = ::open("/dev/null", O_RDWR);
        if (devNull >= 0) {
            ::dup2(devNull, 0);
            ::dup2(devNull, 1);
            ::dup2(devNull, 2);
        }
        ::close_range(3, ~0U, 0);
        ::setrlimit(RLIMIT_AS, &memory);
        ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    return pid;
}

// Waits up to ms for the child to end; its exit code, or nullopt when it
// still runs.
std::optional<int> waitForExit(pid_t pid, int ms)
{
    for (int waited = 0;; waited += kPollMs) {
        int status = 0;
        pid_t r;
        do {
            r = ::waitpid(pid, &status, WNOHANG);
        } while (r < 0 && errno == EINTR);
        if (r == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        if (r < 0)
            return -1;
        if (waited >= ms)
            return std::nullopt;
        sleepMs(kPollMs);
    }
}

// The profile every office process starts from, made once per user: the
// seeded settings, after one run of the office that created the rest of a
// profile (what LibreOffice otherwise does in a first start that ends with
// its restart code). Each process gets a copy, since a profile cannot be
// shared between running offices. The folder's name carries the office's
// version and a digest of the seeded settings, so a change of either
// makes a new one; a stamp written last marks it complete.
namespace profiletemplate {

const QString kStampName = QStringLiteral("kestrane-profile");
const QString kRegistryPath = QStringLiteral("user/registrymodifications.xcu");

QString key()
{
    const QByteArray digest = QCryptographicHash::hash(seededRegistry().toUtf8(), QCryptographicHash::Sha256).toHex();
    const QString version = productVersion();
    return (version.isEmpty() ? QStringLiteral("unknown") : version) + QLatin1Char('-')
           + QString::fromLatin1(digest.left(16));
}

QString folderFor(const QString& temp)
{
    return temp + QStringLiteral("office-profile-") + key();
}

QByteArray readSmallFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > 4 * 1024 * 1024)
        return {};
    return file.readAll();
}

// A complete profile: the stamp names this key and the settings file is
// well-formed and still holds the version that skips the first-start run.
bool isSound(const QString& folder)
{
    if (readSmallFile(folder + QLatin1Char('/') + kStampName) != key().toUtf8())
        return false;
    const QByteArray registry = readSmallFile(folder + QLatin1Char('/') + kRegistryPath);
    if (registry.isEmpty())
        return false;
    QXmlStreamReader xml(registry);
    while (!xml.atEnd())
        xml.readNext();
    if (xml.hasError())
        return false;
    return productVersion().isEmpty() || registry.contains("ooSetupLastVersion");
}

// Moves a folder out of the way and removes it; a move first, so that an
// office starting from it in another process never sees half of it.
void discard(const QString& folder)
{
    static std::atomic<int> counter{0};
    const QString aside = QStringLiteral("%1.discarded-%2-%3").arg(folder).arg(::getpid()).arg(++counter);
    const QString doomed = platform::scratch::renameEntry(folder, aside) ? aside : folder;
    if (QFileInfo(doomed).isDir() && !QFileInfo(doomed).isSymLink())
        platform::scratch::removeFolder(doomed);
    else
        platform::scratch::removeFile(doomed);
}

bool writeRegistry(const QString& folder)
{
    QDir(folder).mkpath(QStringLiteral("user"));
    return platform::scratch::writeFile(folder + QLatin1Char('/') + kRegistryPath, seededRegistry().toUtf8());
}

// Makes the profile in a folder of its own and moves it into place. When
// another process got there first, theirs is used.
bool build(const QString& program, const QString& temp, const QString& target)
{
    // The process id in the name lets a later run remove it when this one
    // was killed while making it.
    QByteArray pattern = QFile::encodeName(temp + QStringLiteral("office-profile-build-%1-XXXXXX").arg(::getpid()));
    if (!::mkdtemp(pattern.data()))
        return false;
    const QString folder = QFile::decodeName(pattern);
    const int buildKey = 0;
    QDir(folder).mkpath(QStringLiteral("tmp"));
    bool made = false;
    if (writeRegistry(folder)) {
        for (int attempt = 0; attempt < kMaxStarts && !made; ++attempt) {
            const pid_t pid = spawnOffice(program, folder, {"--terminate_after_init"});
            if (pid <= 0)
                break;
            const bool tracked = LiveOffices::instance().track(&buildKey, {pid, folder, QString()});
            const std::optional<int> code = waitForExit(pid, tracked ? kStartTimeoutMs : 0);
            LiveOffices::instance().forget(&buildKey);
            if (!code || !tracked) {
                ::kill(pid, SIGKILL);
                waitForExit(pid, kQuitTimeoutMs);
                break;
            }
            if (*code == 0)
                made = true;
            else if (*code != kRestartExitCode)
                break;
        }
    }
    platform::scratch::removeFolder(folder + QStringLiteral("/tmp"));
    if (made)
        made = platform::scratch::writeFile(folder + QLatin1Char('/') + kStampName, key().toUtf8()) && isSound(folder);
    if (made && platform::scratch::renameEntry(folder, target))
        return true;
    platform::scratch::removeFolder(folder);
    return isSound(target);
}

// Profiles of other office versions or other seeded settings that no
// program has started from for a week are removed; one still in use by
// another installation is touched at each start and stays.
constexpr qint64 kUnusedProfileSecs = 7 * 24 * 3600;

void markUsed(const QString& folder)
{
    ::utimensat(AT_FDCWD, QFile::encodeName(folder + QLatin1Char('/') + kStampName).constData(), nullptr, 0);
}

void pruneUnused(const QString& temp, const QString& current)
{
    static const QRegularExpression made(QStringLiteral("^office-profile-[^-]+-[0-9a-f]{16}$"));
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QStringList names = QDir(temp).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks);
    for (const QString& name : names) {
        const QString folder = temp + name;
        if (folder == current || !made.match(name).hasMatch())
            continue;
        const QFileInfo stamp(folder + QLatin1Char('/') + kStampName);
        const QDateTime used = (stamp.exists() ? stamp : QFileInfo(folder)).lastModified().toUTC();
        if (used.secsTo(now) > kUnusedProfileSecs)
            discard(folder);
    }
}

// The sound profile to copy, made or remade when needed; the empty text
// when none can be made (each process then seeds its own, as before).
QString ensure(const QString& program, const QString& temp)
{
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    const QString target = folderFor(temp);
    pruneUnused(temp, target);
    if (isSound(target)) {
        markUsed(target);
        return target;
    }
    if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
        discard(target);
    return build(program, temp, target) ? target : QString();
}

bool copyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QFileInfo info = it.fileInfo();
        const QString target = to + source.mid(from.size());
        if (info.isSymLink())
            continue;
        if (info.isDir()) {
            if (!QDir().mkpath(target))
                return false;
        } else if (info.isFile()) {
            QDir().mkpath(QFileInfo(target).absolutePath());
            if (!platform::scratch::copyFile(source, target))
                return false;
        }
    }
    return true;
}

} // namespace profiletemplate

} // namespace

OfficeProcess::OfficeProcess()
{
    m_program = officeProgramDir() + QStringLiteral("/soffice.bin");
    if (!QFileInfo(m_program).isExecutable())
        throw cannotStart(QStringLiteral("%1 is not installed.").arg(m_program));
    QString why;
    if (!localContext(&why).is())
        throw cannotStart(why);
    const QString profile = prepareFolder();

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
        // A copied profile should never ask for the first-start restart;
        // one that does is not what it claims, and is made again next time.
        if (!profile.isEmpty() && attempt == 0)
            profiletemplate::discard(profile);
    }
    killNow();
    removeFolder();
    throw cannotStart(why);
}

OfficeProcess::~OfficeProcess()
{
    shutdown();
}

QString OfficeProcess::prepareFolder()
{
    const QString temp = platform::tempFolder();
    if (temp.isEmpty())
        throw cannotStart(QStringLiteral("there is no private temporary folder."));
    const QString profile = profiletemplate::ensure(m_program, temp);
    // The process id in the name lets a later run remove the folder when
    // this one was killed (platform/core/runfiles.h).
    QByteArray pattern = QFile::encodeName(temp + QStringLiteral("office-%1-XXXXXX").arg(::getpid()));
    if (!::mkdtemp(pattern.data()))
        throw cannotStart(QStringLiteral("its folder could not be created in %1.").arg(temp));
    m_folder = QFile::decodeName(pattern);
    if (!LiveOffices::instance().track(this, {-1, m_folder, QString()})) {
        platform::scratch::removeFolder(m_folder);
        m_folder.clear();
        throw cannotStart(QStringLiteral("the program is ending."));
    }

    QDir dir(m_folder);
    dir.mkpath(QStringLiteral("tmp"));
    // Without a made profile (none could be made) the settings are seeded
    // here and the office's first start restarts once.
    const bool copied =
        !profile.isEmpty()
        && profiletemplate::copyTree(profile + QStringLiteral("/user"), m_folder + QStringLiteral("/user"));
    if (!copied) {
        platform::scratch::removeFolder(m_folder + QStringLiteral("/user"));
        if (!profiletemplate::writeRegistry(m_folder)) {
            removeFolder();
            throw cannotStart(QStringLiteral("its profile could not be written."));
        }
    }
    static std::atomic<int> counter{0};
    m_pipeName = QStringLiteral("kestrane-office-%1-%2-%3")
                     .arg(::getpid())
                     .arg(++counter)
                     .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    if (!LiveOffices::instance().update(this, {-1, m_folder, m_pipeName})) {
        m_folder.clear();
        throw cannotStart(QStringLiteral("the program is ending."));
    }
    return copied ? profile : QString();
}

void OfficeProcess::spawn()
{
    const std::string accept = "--accept=pipe,name=" + m_pipeName.toStdString() + ";urp;StarOffice.ComponentContext";
    m_pid = spawnOffice(m_program, m_folder, {accept});
    m_exitStatus = -1;
    // Started as the program began to end: it goes at once (its folder
    // went with the clean-up).
    if (m_pid > 0 && !LiveOffices::instance().update(this, {m_pid, m_folder, m_pipeName}))
        killNow();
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
    bool terminated = false;
    if (m_pid > 0 && m_desktop.is()) {
        m_callTimeoutMs = std::min(m_callTimeoutMs, kQuitTimeoutMs);
        try {
            call([&] { terminated = m_desktop->terminate(); });
        } catch (...) {
            // The office may go before it answers; the wait below decides.
        }
    }
    m_desktop.clear();
    m_context.clear();
    // An office that agreed to terminate gets a moment to end by itself,
    // letting go of its pipes and helpers; what else is left of its exit
    // goes with the folder. One that refused gets the full quit time.
    const int wait = terminated ? kEndGraceMs : kQuitTimeoutMs;
    for (int waited = 0; m_pid > 0 && waited < wait; waited += kPollMs) {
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
    const bool ours = LiveOffices::instance().forget(this);
    if (ours && !m_folder.isEmpty())
        platform::scratch::removeFolder(m_folder);
    // The office names its pipes in /tmp whatever TMPDIR says, and leaves
    // their socket files behind when it is ended; they are ours to remove.
    if (ours) {
        removePipeSocket(m_pipeName);
        removeInstancePipeSocket(m_folder);
    }
    m_folder.clear();
    m_pipeName.clear();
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
