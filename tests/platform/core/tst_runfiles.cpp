// A run's temporary files and what runs that are gone left behind: files
// are removed only while they are still the ones noted, folders and pipe
// sockets only when the process that made them is gone, and nothing of a
// running process is touched.
#include "platform/core/folders.h"
#include "platform/core/runfiles.h"
#include "platform/core/tempnames.h"
#include "scopedenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The id of a process that has ended and been reaped.
qint64 goneProcess()
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    ::waitpid(pid, nullptr, 0);
    return pid;
}

QString runtime(const Sandbox& box, const QString& name)
{
    return box.path(QStringLiteral("runtime/kestrane/")) + name;
}

void bindSocket(const QString& path)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    ASSERT_LT(size_t(name.size()), sizeof(address.sun_path));
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0) << path.toStdString();
    ::close(fd);
}

TEST(RunFiles, TheRunRemovesWhatItMadeButWhatItKeeps)
{
    Sandbox box;
    // Files made outside the run's own folder go one by one.
    const QString temp = platform::tempFolder();
    const QString scratch = platform::createTempFile(QStringLiteral("TXT"), QStringLiteral(".DOC"), temp);
    const QString report = platform::createTempFile(QStringLiteral("KS_"), QStringLiteral(".DOC"), temp);
    const QString replaced = platform::createTempFile(QStringLiteral("RTF"), QStringLiteral(".DOC"), temp);
    ASSERT_FALSE(scratch.isEmpty() || report.isEmpty() || replaced.isEmpty());
    EXPECT_TRUE(QFile::exists(runtime(box, QStringLiteral("run-%1.files").arg(::getpid()))));
    platform::keepTempFile(report);
    // Someone else's file now has that name: it is not ours to remove.
    ASSERT_TRUE(QFile::remove(replaced));
    QFile other(replaced);
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    EXPECT_EQ(platform::removeTempFilesOfThisRun(), 1);
    EXPECT_FALSE(QFile::exists(scratch));
    EXPECT_TRUE(QFile::exists(report));
    EXPECT_TRUE(QFile::exists(replaced));
    EXPECT_FALSE(QFile::exists(runtime(box, QStringLiteral("run-%1.files").arg(::getpid()))));
}

TEST(RunFiles, LeftoversOfGoneRunsAreRemovedAndOthersKept)
{
    Sandbox box;
    const qint64 gone = goneProcess();
    const qint64 alive = ::getppid();
    ASSERT_TRUE(platform::processIsGone(gone));
    ASSERT_FALSE(platform::processIsGone(alive));
    ASSERT_FALSE(platform::processIsGone(::getpid()));

    // A killed run's list, as createTempFile() wrote it: made here and
    // renamed to the gone run's name.
    const QString listed = platform::createTempFile(QStringLiteral("TXT"));
    const QString kept = platform::createTempFile(QStringLiteral("KS_"));
    const QString changed = platform::createTempFile(QStringLiteral("RTF"));
    platform::keepTempFile(kept);
    ASSERT_TRUE(QFile::rename(runtime(box, QStringLiteral("run-%1.files").arg(::getpid())),
                              runtime(box, QStringLiteral("run-%1.files").arg(gone))));
    ASSERT_TRUE(QFile::remove(changed));
    QFile newer(changed);
    ASSERT_TRUE(newer.open(QIODevice::WriteOnly));
    newer.close();
    // A running process's list is not touched.
    QFile living(runtime(box, QStringLiteral("run-%1.files").arg(alive)));
    ASSERT_TRUE(living.open(QIODevice::WriteOnly));
    living.write("+ 1 1 0 " + QFile::encodeName(changed) + "\n");
    living.close();

    struct Folder
    {
        QString name;
        bool removed;
    };
    const Folder folders[] = {
        {QStringLiteral("office-%1-AbC123").arg(gone), true},
        {QStringLiteral("office-profile-build-%1-xYz789").arg(gone), true},
        {QStringLiteral("office-profile-7.4-0123.discarded-%1-2").arg(gone), true},
        {QStringLiteral("office-%1-AbC123").arg(alive), false},
        {QStringLiteral("office-profile-7.4-0123456789abcdef"), false},
        {QStringLiteral("office-%1-toolongname").arg(gone), false},
        {QStringLiteral("reportwords-%1-AbC123").arg(gone), false},
    };
    for (const Folder& f : folders)
        ASSERT_TRUE(QDir().mkpath(runtime(box, f.name + QStringLiteral("/user/tmp"))));
    // A link in the place of a gone run's folder is never followed.
    const QString target = box.path(QStringLiteral("work/target"));
    ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/inside")));
    ASSERT_TRUE(QFile::link(target, runtime(box, QStringLiteral("office-%1-Linked").arg(gone))));

    const QString socketGone =
        QStringLiteral("/tmp/OSL_PIPE_%1_kestrane-office-%2-1-0badf00d").arg(::geteuid()).arg(gone);
    const QString socketAlive =
        QStringLiteral("/tmp/OSL_PIPE_%1_kestrane-office-%2-1-0badf00d").arg(::geteuid()).arg(alive);
    QFile::remove(socketGone);
    QFile::remove(socketAlive);
    bindSocket(socketGone);
    bindSocket(socketAlive);

    platform::removeLeftoversOfEndedRuns();

    EXPECT_FALSE(QFile::exists(listed));
    EXPECT_TRUE(QFile::exists(kept));
    EXPECT_TRUE(QFile::exists(changed));
    EXPECT_FALSE(QFile::exists(runtime(box, QStringLiteral("run-%1.files").arg(gone))));
    EXPECT_TRUE(QFile::exists(living.fileName()));
    for (const Folder& f : folders)
        EXPECT_EQ(QFileInfo::exists(runtime(box, f.name)), !f.removed) << f.name.toStdString();
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/inside")));
    EXPECT_FALSE(QFileInfo::exists(socketGone));
    EXPECT_TRUE(QFileInfo::exists(socketAlive));
    QFile::remove(socketAlive);
}

// The office replaces a file it saves and leaves its lock and scratch
// files beside it: the run's own folder goes whole, whatever it holds.
TEST(RunFiles, TheRunsFolderGoesWholeWithWhatTheOfficeLeftInIt)
{
    Sandbox box;
    const QString folder = platform::runFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(folder.startsWith(runtime(box, QStringLiteral("run-%1-").arg(::getpid())))) << folder.toStdString();
    EXPECT_EQ(platform::runFolder(), folder) << "one folder per run";
    const QString copy = platform::createTempFile(QStringLiteral("RTF"));
    EXPECT_EQ(QFileInfo(copy).absolutePath() + QLatin1Char('/'), folder);
    const QString name = QFileInfo(copy).fileName();
    ASSERT_TRUE(QFile::remove(copy));
    for (const QString& left : {copy, folder + QStringLiteral(".~lock.") + name + QLatin1Char('#'),
                                folder + QStringLiteral("lu2417abc.tmp")}) {
        QFile file(left);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("office");
    }
    platform::removeTempFilesOfThisRun();
    EXPECT_FALSE(QFileInfo::exists(folder));
}

// A run folder goes once nobody holds its lock, whatever process now has
// its number; a living run's folder stays while it works, and goes when it
// is killed.
TEST(RunFiles, RunFoldersOfEndedRunsGoByTheirLock)
{
    Sandbox box;
    const QString system = box.path(QStringLiteral("config/kestrane/system/"));
    ASSERT_EQ(platform::systemFolder() + QLatin1Char('/'), system);
    // A living run in another process, with its folder in the system folder.
    int ready[2];
    int hold[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(hold), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(ready[0]);
        ::close(hold[1]);
        const QString folder = platform::runFolder(system);
        QFile work(folder + QStringLiteral("Temp1.Txt"));
        const bool made = !folder.isEmpty() && work.open(QIODevice::WriteOnly);
        work.close();
        const char answer = made ? '1' : '0';
        [[maybe_unused]] const ssize_t written = ::write(ready[1], &answer, 1);
        char never = 0;
        [[maybe_unused]] const ssize_t got = ::read(hold[0], &never, 1);
        ::_exit(0);
    }
    ::close(ready[1]);
    ::close(hold[0]);
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, '1');
    const QStringList living = QDir(system).entryList({QStringLiteral("run-%1-*").arg(child)}, QDir::Dirs);
    ASSERT_EQ(living.size(), 1);

    const qint64 gone = goneProcess();
    const qint64 alive = ::getppid();
    const auto plant = [](const QString& folder, bool lockFile) {
        QDir().mkpath(folder);
        QFile(folder + QStringLiteral("/Temp1.Txt")).open(QIODevice::WriteOnly);
        QFile(folder + QStringLiteral("/.~lock.Temp1.Txt#")).open(QIODevice::WriteOnly);
        if (lockFile)
            QFile(folder + QStringLiteral("/.run.lock")).open(QIODevice::WriteOnly);
    };
    struct Folder
    {
        QString path;
        bool lockFile;
        bool removed;
    };
    const Folder folders[] = {
        // Nobody holds the lock: the run is gone though its number lives on.
        {runtime(box, QStringLiteral("run-%1-AbC123").arg(alive)), true, true},
        {system + QStringLiteral("run-%1-AbC123").arg(gone), true, true},
        // Killed before it took its lock.
        {runtime(box, QStringLiteral("run-%1-xYz789").arg(gone)), false, true},
        // A run that is still making its folder.
        {runtime(box, QStringLiteral("run-%1-xYz789").arg(alive)), false, false},
        {runtime(box, QStringLiteral("run-%1-toolongname").arg(gone)), true, false},
    };
    for (const Folder& f : folders)
        plant(f.path, f.lockFile);
    // A link in the place of a gone run's folder is never followed.
    const QString target = box.path(QStringLiteral("work/target"));
    ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("/inside")));
    ASSERT_TRUE(QFile::link(target, runtime(box, QStringLiteral("run-%1-Linked").arg(gone))));

    platform::removeLeftoversOfEndedRuns();
    for (const Folder& f : folders)
        EXPECT_EQ(QFileInfo::exists(f.path), !f.removed) << f.path.toStdString();
    EXPECT_TRUE(QFileInfo::exists(target + QStringLiteral("/inside")));
    EXPECT_TRUE(QFileInfo::exists(system + living.first() + QStringLiteral("/Temp1.Txt"))) << "the run works on";

    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(hold[1]);
    platform::removeLeftoversOfEndedRuns();
    EXPECT_FALSE(QFileInfo::exists(system + living.first())) << "a killed run's folder goes";
}

// Another start cleans up while a run is between the steps of making its
// folder: the folder being made is not taken from the run, and the
// half-made folder of a run killed there goes once that run is gone.
TEST(RunFiles, AFolderBeingMadeIsLeftToItsRun)
{
    Sandbox box;
    const auto startStopped = [] {
        const pid_t child = ::fork();
        if (child == 0) {
            qputenv("KESTRANE_TEST_STOP_MAKING_RUN_FOLDER", "1");
            const QString folder = platform::runFolder();
            QFile work(folder + QStringLiteral("Temp1.Txt"));
            const bool made = !folder.isEmpty() && work.open(QIODevice::WriteOnly) && work.write("work") == 4;
            work.close();
            ::_exit(made && work.error() == QFileDevice::NoError ? 0 : 1);
        }
        int status = 0;
        const bool stopped = child > 0 && ::waitpid(child, &status, WUNTRACED) == child && WIFSTOPPED(status);
        return stopped ? child : pid_t(-1);
    };
    const auto entries = [&box] {
        return QDir(runtime(box, QString())).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot);
    };

    const pid_t working = startStopped();
    ASSERT_GT(working, 0) << "the run never stopped while making its folder";
    const QStringList making = entries();
    ASSERT_EQ(making.size(), 1);
    platform::removeLeftoversOfEndedRuns();
    EXPECT_EQ(entries(), making) << "another start left the folder being made";
    ::kill(working, SIGCONT);
    int status = 0;
    ASSERT_EQ(::waitpid(working, &status, 0), working);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run had its folder to work in";

    QDir(runtime(box, QString())).removeRecursively();
    const pid_t killed = startStopped();
    ASSERT_GT(killed, 0);
    ::kill(killed, SIGKILL);
    ASSERT_EQ(::waitpid(killed, nullptr, 0), killed);
    ASSERT_EQ(entries().size(), 1);
    platform::removeLeftoversOfEndedRuns();
    EXPECT_EQ(entries(), QStringList()) << "a killed run's half-made folder goes";
}

TEST(RunFiles, AProcessThatEndedButWasNotReapedIsGone)
{
    const pid_t pid = ::fork();
    if (pid == 0)
        ::_exit(0);
    // Not reaped yet: a zombie.
    siginfo_t info{};
    ASSERT_EQ(::waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT), 0);
    EXPECT_TRUE(platform::processIsGone(pid));
    ::waitpid(pid, nullptr, 0);
    EXPECT_FALSE(platform::processIsGone(0));
    EXPECT_FALSE(platform::processIsGone(-5));
}

} // namespace
