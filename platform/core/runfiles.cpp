// The run's temporary files, leftovers of runs that are gone, and the
// termination watch.
#include "platform/core/runfiles.h"

#include "platform/core/folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

// Which file a name stood for: an inode number is given again at once to
// the next file made, so its birth time goes with it where the file system
// keeps one.
struct FileIdentity
{
    quint64 device = 0;
    quint64 inode = 0;
    qint64 birthNs = 0;

    bool operator==(const FileIdentity&) const = default;
};

bool identityOf(const QByteArray& path, FileIdentity* identity)
{
    struct statx st
    {};
    if (::statx(AT_FDCWD, path.constData(), AT_SYMLINK_NOFOLLOW, STATX_TYPE | STATX_INO | STATX_BTIME, &st) != 0
        || !S_ISREG(st.stx_mode))
        return false;
    identity->device = (quint64(st.stx_dev_major) << 32) | st.stx_dev_minor;
    identity->inode = st.stx_ino;
    identity->birthNs =
        (st.stx_mask & STATX_BTIME) ? qint64(st.stx_btime.tv_sec) * 1000000000 + st.stx_btime.tv_nsec : 0;
    return true;
}

// Removes path only while it is still the regular file noted.
bool removeIfSame(const QByteArray& path, const FileIdentity& noted)
{
    FileIdentity now;
    if (!identityOf(path, &now) || !(now == noted))
        return false;
    return ::unlink(path.constData()) == 0;
}

struct NotedFile
{
    QByteArray path;
    FileIdentity identity;
    bool kept = false;
};

QString listPathOf(const QString& temp, qint64 pid)
{
    return temp + QStringLiteral("run-%1.files").arg(pid);
}

// Appends one line to this run's list; the list is what a later run reads
// when this one was killed.
void appendToList(const QByteArray& line)
{
    const QString temp = tempFolder();
    if (temp.isEmpty())
        return;
    const QByteArray list = QFile::encodeName(listPathOf(temp, ::getpid()));
    const int fd = ::open(list.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return;
    const QByteArray text = line + '\n';
    [[maybe_unused]] const ssize_t written = ::write(fd, text.constData(), size_t(text.size()));
    ::close(fd);
}

const QString kRunLockName = QStringLiteral(".run.lock");

// A folder of ours (not a link someone planted), removed whole.
bool removeOwnFolder(const QString& path)
{
    struct stat st
    {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        return false;
    return QDir(path).removeRecursively();
}

struct RunFolder
{
    QString parent;
    QString path;
    int lockFd = -1;
    pid_t owner = 0;
};

// Tests catch a run between the steps of making its folder: with
// KESTRANE_TEST_STOP_MAKING_RUN_FOLDER set, the process stops itself there
// until it is sent SIGCONT.
void stopHereForTests()
{
    if (!qEnvironmentVariableIsEmpty("KESTRANE_TEST_STOP_MAKING_RUN_FOLDER"))
        ::raise(SIGSTOP);
}

// A run folder is made under its name with a dot in front, which the
// clean-up of other starts leaves alone while its process lives, and gets
// its own name only once its lock is held: a run folder whose lock is free
// is always one whose run is gone.
QByteArray visibleName(const QByteArray& making)
{
    const qsizetype slash = making.lastIndexOf('/');
    return making.left(slash + 1) + making.mid(slash + 2);
}

// Makes "run-<pid>-XXXXXX" in parent and takes the lock inside it, which
// the run holds for its life (the descriptor is not passed to programs it
// starts).
RunFolder makeRunFolder(const QString& parent)
{
    RunFolder folder{parent, {}, -1, ::getpid()};
    // A name already taken (a folder left under it) is tried again.
    for (int attempt = 0; attempt < 16; ++attempt) {
        QByteArray making = QFile::encodeName(QDir(parent).filePath(QStringLiteral(".run-%1-XXXXXX").arg(::getpid())));
        if (!::mkdtemp(making.data()))
            return folder;
        const int fd = ::open((making + '/' + QFile::encodeName(kRunLockName)).constData(),
                              O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        stopHereForTests();
        const QByteArray visible = visibleName(making);
        int failure = fd < 0 || ::flock(fd, LOCK_EX | LOCK_NB) != 0 ? -1 : 0;
        if (failure == 0
            && ::renameat2(AT_FDCWD, making.constData(), AT_FDCWD, visible.constData(), RENAME_NOREPLACE) != 0)
            failure = errno;
        if (failure == 0) {
            folder.path = QFile::decodeName(visible) + QLatin1Char('/');
            folder.lockFd = fd;
            return folder;
        }
        if (fd >= 0)
            ::close(fd);
        QDir(QFile::decodeName(making)).removeRecursively();
        if (failure != EEXIST)
            return folder;
    }
    return folder;
}

// Ends a run folder of this run for good. Renamed back to its dotted name
// first, it is out of reach of the paths the run's other threads may still
// write to while a signal ends the run: nothing they write after that lands
// in it, and what they had begun is removed on the next try.
void removeRunFolderForGood(const QString& path)
{
    QString dying = path;
    while (dying.endsWith(QLatin1Char('/')))
        dying.chop(1);
    const QByteArray name = QFile::encodeName(dying);
    const qsizetype slash = name.lastIndexOf('/');
    const QByteArray hidden = name.left(slash + 1) + '.' + name.mid(slash + 1);
    if (::renameat2(AT_FDCWD, name.constData(), AT_FDCWD, hidden.constData(), RENAME_NOREPLACE) == 0)
        dying = QFile::decodeName(hidden);
    constexpr int kTries = 100;
    for (int attempt = 0; attempt < kTries && QFileInfo::exists(dying); ++attempt) {
        if (attempt > 0)
            ::usleep(1000);
        removeOwnFolder(dying);
    }
}

// The run's noted files and folders. Its end removes them: a normal end
// through the destructor, a signal through the program's handler.
class RunFiles
{
public:
    ~RunFiles() { removeAll(); }

    QString folderIn(const QString& parent)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A run ending on a signal makes no new folder behind its removal.
        if (m_ending)
            return QString();
        // A child forked from this run is a run of its own.
        const pid_t self = ::getpid();
        for (const RunFolder& folder : m_folders) {
            if (folder.parent == parent && folder.owner == self)
                return folder.path;
        }
        RunFolder folder = makeRunFolder(parent);
        if (folder.path.isEmpty())
            return QString();
        m_folders.push_back(folder);
        return folder.path;
    }

    void note(const QByteArray& path)
    {
        NotedFile file{path, {}, false};
        if (!identityOf(path, &file.identity))
            return;
        std::lock_guard<std::mutex> lock(m_mutex);
        m_files.push_back(file);
        appendToList("+ " + QByteArray::number(file.identity.device) + ' ' + QByteArray::number(file.identity.inode)
                     + ' ' + QByteArray::number(file.identity.birthNs) + ' ' + path.toPercentEncoding("/"));
    }

    void keep(const QByteArray& path)
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (NotedFile& file : m_files) {
            if (file.path == path && !file.kept) {
                file.kept = true;
                appendToList("= " + path.toPercentEncoding("/"));
            }
        }
    }

    // The end of a run on a signal: what the run's other threads still do
    // finds no folder of it any more.
    int removeAllForTheEnd()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_ending = true;
        }
        return removeAll();
    }

    int removeAll()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        int removed = 0;
        for (const NotedFile& file : m_files) {
            if (!file.kept && removeIfSame(file.path, file.identity))
                ++removed;
        }
        m_files.clear();
        const QString temp = tempFolder();
        if (!temp.isEmpty())
            ::unlink(QFile::encodeName(listPathOf(temp, ::getpid())).constData());
        // A child forked from this run holds the same objects; each removes
        // only the folders it made.
        const pid_t self = ::getpid();
        for (const RunFolder& folder : m_folders) {
            if (folder.owner != self)
                continue;
            removeRunFolderForGood(folder.path);
            ::close(folder.lockFd);
        }
        m_folders.erase(std::remove_if(m_folders.begin(), m_folders.end(),
                                       [self](const RunFolder& folder) { return folder.owner == self; }),
                        m_folders.end());
        return removed;
    }

private:
    std::mutex m_mutex;
    std::vector<NotedFile> m_files;
    std::vector<RunFolder> m_folders;
    bool m_ending = false;
};

RunFiles& runFiles()
{
    static RunFiles files;
    return files;
}

// Removes the files a gone run's list names that are still what it noted,
// then the list.
int removeListedFiles(const QString& list)
{
    QFile file(list);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    std::vector<NotedFile> noted;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() == 5 && parts[0] == "+") {
            noted.push_back({QByteArray::fromPercentEncoding(parts[4]),
                             {parts[1].toULongLong(), parts[2].toULongLong(), parts[3].toLongLong()},
                             false});
        } else if (parts.size() == 2 && parts[0] == "=") {
            const QByteArray path = QByteArray::fromPercentEncoding(parts[1]);
            for (NotedFile& n : noted) {
                if (n.path == path)
                    n.kept = true;
            }
        }
    }
    file.close();
    int removed = 0;
    for (const NotedFile& n : noted) {
        if (!n.kept && removeIfSame(n.path, n.identity))
            ++removed;
    }
    QFile::remove(list);
    return removed;
}

// A run folder whose run is gone: nobody holds its lock (taken here for
// the removal), or, for a run killed before it took the lock, its process
// is gone. Then it is removed whole.
bool removeAbandonedRunFolder(const QString& path, qint64 pid)
{
    const int fd = ::open(QFile::encodeName(path + QLatin1Char('/') + kRunLockName).constData(),
                          O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        if (errno != ENOENT || !processIsGone(pid))
            return false;
        return removeOwnFolder(path);
    }
    const bool abandoned = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    const bool removed = abandoned && removeOwnFolder(path);
    ::close(fd);
    return removed;
}

qint64 pidOf(const QRegularExpressionMatch& match)
{
    bool ok = false;
    const qint64 pid = match.captured(1).toLongLong(&ok);
    return ok ? pid : -1;
}

std::mutex g_stepsMutex;
std::vector<std::function<void()>> g_steps;

int g_signalPipe[2] = {-1, -1};

void onSignal(int signal)
{
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(g_signalPipe[1], &byte, 1);
    errno = saved;
}

} // namespace

void noteTempFile(const QString& path)
{
    runFiles().note(QFile::encodeName(path));
}

void keepTempFile(const QString& path)
{
    runFiles().keep(QFile::encodeName(path));
}

int removeTempFilesOfThisRun()
{
    return runFiles().removeAll();
}

QString runFolder(const QString& parent)
{
    QString where = parent.isEmpty() ? tempFolder() : parent;
    if (where.isEmpty())
        return QString();
    while (where.size() > 1 && where.endsWith(QLatin1Char('/')))
        where.chop(1);
    return runFiles().folderIn(where);
}

bool processIsGone(qint64 pid)
{
    if (pid <= 0 || pid > 0x7fffffff)
        return false;
    if (::kill(pid_t(pid), 0) != 0)
        return errno == ESRCH;
    // A process that ended but was not yet reaped is gone as well.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    const qsizetype close = text.lastIndexOf(')');
    return close >= 0 && text.mid(close + 2, 1) == "Z";
}

int removeLeftoversOfEndedRuns()
{
    int removed = 0;
    const qint64 self = ::getpid();
    const auto gone = [self](qint64 pid) { return pid > 0 && pid != self && processIsGone(pid); };

    // Run folders, in the private temporary folder and in the system
    // folder (MVO's working files).
    static const QRegularExpression run(QStringLiteral("^run-(\\d+)-[A-Za-z0-9]{6}$"));
    static const QRegularExpression making(QStringLiteral("^\\.run-(\\d+)-[A-Za-z0-9]{6}$"));
    for (const QString& parent : {tempFolder(), systemFolder()}) {
        if (parent.isEmpty())
            continue;
        const QDir dir(parent);
        for (const QString& name : dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
            const QRegularExpressionMatch m = run.match(name);
            if (m.hasMatch() && pidOf(m) != self && removeAbandonedRunFolder(dir.filePath(name), pidOf(m)))
                ++removed;
            // A folder still being made, or one a run ending on a signal
            // was removing: only its process's end makes it a leftover.
            const QRegularExpressionMatch h = making.match(name);
            if (h.hasMatch() && gone(pidOf(h)) && removeOwnFolder(dir.filePath(name)))
                ++removed;
        }
    }

    const QString temp = tempFolder();
    if (!temp.isEmpty()) {
        static const QRegularExpression list(QStringLiteral("^run-(\\d+)\\.files$"));
        static const QRegularExpression folder(QStringLiteral(
            "^(?:office|office-profile-build)-(\\d+)-[A-Za-z0-9]{6}$|^office-profile-.+\\.discarded-(\\d+)-\\d+$"));
        const QStringList entries =
            QDir(temp).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString& name : entries) {
            const QRegularExpressionMatch l = list.match(name);
            if (l.hasMatch()) {
                if (gone(pidOf(l)))
                    removed += removeListedFiles(temp + name) + 1;
                continue;
            }
            const QRegularExpressionMatch f = folder.match(name);
            if (!f.hasMatch())
                continue;
            const qint64 pid = f.captured(1).isEmpty() ? f.captured(2).toLongLong() : f.captured(1).toLongLong();
            if (gone(pid) && removeOwnFolder(temp + name))
                ++removed;
        }
    }

    // The office names its pipes in /tmp whatever TMPDIR says, and leaves
    // the socket files behind when it is killed.
    const QRegularExpression socket(QStringLiteral("^OSL_PIPE_%1_kestrane-office-(\\d+)-").arg(::geteuid()));
    const QStringList sockets = QDir(QStringLiteral("/tmp"))
                                    .entryList({QStringLiteral("OSL_PIPE_%1_kestrane-office-*").arg(::geteuid())},
                                               QDir::System | QDir::Hidden | QDir::Files);
    for (const QString& name : sockets) {
        const QRegularExpressionMatch m = socket.match(name);
        if (!m.hasMatch() || !gone(pidOf(m)))
            continue;
        const QByteArray path = QFile::encodeName(QStringLiteral("/tmp/") + name);
        struct stat st
        {};
        if (::lstat(path.constData(), &st) == 0 && S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid()
            && ::unlink(path.constData()) == 0)
            ++removed;
    }
    return removed;
}

void addTerminationStep(std::function<void()> step)
{
    std::lock_guard<std::mutex> lock(g_stepsMutex);
    g_steps.push_back(std::move(step));
}

void watchTermination(std::function<void(int signal)> onSignalCallback)
{
    static std::once_flag once;
    std::call_once(once, [&onSignalCallback] {
        if (::pipe2(g_signalPipe, O_CLOEXEC) != 0)
            return;
        ::fcntl(g_signalPipe[1], F_SETFL, O_NONBLOCK);
        // The thread is never joined: it waits for a signal for the life of
        // the process.
        std::thread([callback = std::move(onSignalCallback)] {
            unsigned char byte = 0;
            ssize_t n;
            do {
                n = ::read(g_signalPipe[0], &byte, 1);
            } while (n < 0 && errno == EINTR);
            if (n != 1)
                return;
            // A second signal while this one is handled ends the process
            // the usual way.
            for (int s : {SIGTERM, SIGINT, SIGHUP})
                ::signal(s, SIG_DFL);
            std::vector<std::function<void()>> steps;
            {
                std::lock_guard<std::mutex> lock(g_stepsMutex);
                steps = g_steps;
            }
            for (const auto& step : steps)
                step();
            callback(int(byte));
        }).detach();
        struct sigaction action
        {};
        action.sa_handler = onSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int s : {SIGTERM, SIGINT, SIGHUP})
            ::sigaction(s, &action, nullptr);
    });
}

namespace {

constexpr int kUiGraceMs = 10000;
constexpr int kPollMs = 20;

std::atomic<bool> g_uiEnding{false};

} // namespace

void installTerminationHandling(std::function<void()> clearFiles, std::function<bool()> inBatch)
{
    removeLeftoversOfEndedRuns();
    // On the application's thread.
    const auto endOnSignal = [clearFiles, inBatch](int signal) {
        g_uiEnding = true;
        if (clearFiles)
            clearFiles();
        runFiles().removeAllForTheEnd();
        const int status = 128 + signal;
        // Only the program's own event loop, with no run in progress, can
        // be left the ordinary way.
        if (QThread::currentThread()->loopLevel() == 1 && !(inBatch && inBatch())) {
            QCoreApplication::exit(status);
            return;
        }
        std::fflush(nullptr);
        ::_exit(status);
    };
    watchTermination([endOnSignal](int signal) {
        // The office processes are gone by now (a termination step), so a
        // conversion holding the application's thread returns soon.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [endOnSignal, signal] { endOnSignal(signal); }, Qt::QueuedConnection);
        for (int waited = 0; waited < kUiGraceMs; waited += kPollMs) {
            if (g_uiEnding)
                return;
            ::usleep(kPollMs * 1000);
        }
        // The application's thread is held by work that does not let
        // events through: the files are removed from here.
        runFiles().removeAllForTheEnd();
        std::fflush(nullptr);
        ::_exit(128 + signal);
    });
}

} // namespace platform
