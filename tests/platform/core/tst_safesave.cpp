// Every writer of the platform keeps the earlier file whole when the disk
// fills, and says so. Two faults stand in for a full disk: a file-size limit
// (a real short write from the system, met by a write that sat in a buffer
// until the file was closed) and the test folder that finds no room.
#include "fullfolder.h"
#include "platform/core/filecopy.h"
#include "platform/core/ini.h"
#include "platform/core/readfiles.h"
#include "platform/core/safesave.h"
#include "platform/core/safesavefile.h"
#include "platform/core/textfile.h"
#include "scopedenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeRaw(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Files no larger than limit bytes while it lives, the signal for a write
// past it ignored so the write fails instead.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = m_saved;
        small.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &small);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_saved{};
    void (*m_handler)(int) = nullptr;
};

struct Writer
{
    const char* name;
    QByteArray earlier;
    // Writes a file of about ten kilobytes at path; its answer.
    std::function<bool(const QString& path)> write;
};

const QByteArray kEarlierIni = "[Main]\r\nKeep=yes\r\n";

// The file a copy reads, written before any fault stands in the way.
std::shared_ptr<QTemporaryFile> copySource(const QByteArray& bytes)
{
    auto file = std::make_shared<QTemporaryFile>();
    if (file->open()) {
        file->write(bytes);
        file->flush();
    }
    return file;
}

std::vector<Writer> writers()
{
    // Under the size of a write buffer: such a file used to be written only
    // at its commit, which never looked at the write's failure.
    const QByteArray big(10 * 1024, 'x');
    return {
        {"whole file", "earlier\n", [big](const QString& p) { return platform::safesave::saveWhole(p, big); }},
        {"text file", "earlier\n",
         [big](const QString& p) { return platform::textfile::writeText(p, QString::fromLatin1(big)); }},
        {"settings file", kEarlierIni,
         [big](const QString& p) {
             return platform::ini::writeString(p, QStringLiteral("Main"), QStringLiteral("Big"),
                                               QString::fromLatin1(big));
         }},
        {"appended record", "earlier\n", [big](const QString& p) { return platform::safesave::appendWhole(p, big); }},
        {"scratch file over an earlier one", "earlier\n",
         [big](const QString& p) {
             using platform::safesave::SafeSaveFile;
             SafeSaveFile file(QFile::encodeName(p).toStdString(), SafeSaveFile::Kind::Scratch);
             return file.open() == 0 && file.write(big.constData(), std::size_t(big.size())) == 0 && file.commit() == 0;
         }},
        {"file copied over", "earlier\n",
         [source = copySource(big)](const QString& p) { return platform::copyFileOver(source->fileName(), p) == 0; }},
    };
}

TEST(SafeSave, FullDiskKeepsTheEarlierFileAndFails)
{
    for (const char* fault : {"file-size limit", "folder without room"}) {
        for (const Writer& w : writers()) {
            SCOPED_TRACE(std::string(fault) + ": " + w.name);
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString path = dir.filePath(QStringLiteral("target.txt"));
            writeRaw(path, w.earlier);
            bool written = true;
            if (QByteArrayView(fault) == "file-size limit") {
                const FileSizeLimit limit(4096);
                written = w.write(path);
            } else {
                ScopedEnv env;
                env.set("KESTRANE_TEST_FULL_DISK", dir.path());
                written = w.write(path);
            }
            EXPECT_FALSE(written);
            EXPECT_EQ(readAll(path), w.earlier);
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
                      QStringList{QStringLiteral("target.txt")})
                << "no copy is left behind";
        }
    }
}

// The same writers on a real file system that is full: a small tmpfs
// filled to its last byte, where a write may still land in the blocks a
// file already has and fail only later.
TEST(SafeSave, RealFullDiskKeepsTheEarlierFileAndFails)
{
    for (const Writer& w : writers()) {
        SCOPED_TRACE(w.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const FullFolder full(dir.filePath(QStringLiteral("full")));
        if (!full.mounted())
            GTEST_SKIP() << "no small file system can be mounted here (not root)";
        const QString path = dir.filePath(QStringLiteral("full/target.txt"));
        writeRaw(path, w.earlier);
        full.fill();
        EXPECT_FALSE(w.write(path));
        EXPECT_EQ(readAll(path), w.earlier);
        QStringList left = QDir(dir.filePath(QStringLiteral("full"))).entryList(QDir::Files | QDir::Hidden);
        left.removeAll(QStringLiteral("filler"));
        EXPECT_EQ(left, QStringList{QStringLiteral("target.txt")}) << "no copy is left behind";
    }
}

TEST(SafeSave, WritesWholeFilesAndRecords)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("sub.txt"));
    QString error;
    EXPECT_TRUE(platform::safesave::saveWhole(path, "one\n", &error)) << error.toStdString();
    EXPECT_TRUE(platform::safesave::appendWhole(path, "two\n", &error)) << error.toStdString();
    EXPECT_EQ(readAll(path), QByteArray("one\ntwo\n"));
    EXPECT_TRUE(platform::safesave::saveWhole(path, QByteArray(), &error));
    EXPECT_EQ(readAll(path), QByteArray());
    EXPECT_FALSE(platform::safesave::saveWhole(dir.filePath(QStringLiteral("no/such/folder.txt")), "x", &error));
    EXPECT_FALSE(error.isEmpty());

    // A scratch file is written in place; a short write still fails it.
    const QString scratch = dir.filePath(QStringLiteral("scratch.txt"));
    EXPECT_TRUE(platform::safesave::writeScratch(scratch, "words\n"));
    EXPECT_EQ(readAll(scratch), QByteArray("words\n"));
    {
        const FileSizeLimit limit(4096);
        EXPECT_FALSE(platform::safesave::writeScratch(scratch, QByteArray(10 * 1024, 'w')));
    }
    ScopedEnv env;
    env.set("KESTRANE_TEST_FULL_DISK", dir.path());
    EXPECT_FALSE(platform::safesave::writeScratch(scratch, "words\n"));
}

// A pipe or a folder named as the target is refused at once: never opened
// (an open of a pipe without a reader waits for ever) and never replaced.
TEST(SafeSave, RefusesWhatIsNotARegularFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("fifo"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QElapsedTimer clock;
    clock.start();
    for (const QString& target : {fifo, dir.path(), QStringLiteral("/dev/null")}) {
        SCOPED_TRACE(target.toStdString());
        QString error;
        EXPECT_FALSE(platform::safesave::saveWhole(target, "x", &error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(platform::safesave::appendWhole(target, "x"));
        EXPECT_FALSE(platform::safesave::isWritableTarget(target));
    }
    EXPECT_LT(clock.elapsed(), 5000);
    struct stat info
    {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the pipe is still a pipe";
    EXPECT_TRUE(platform::safesave::isWritableTarget(dir.filePath(QStringLiteral("new.txt"))));
    EXPECT_FALSE(platform::safesave::isWritableTarget(dir.filePath(QStringLiteral("no/new.txt"))));
}

// Runs job in a child process as a user other than the owner of the test's
// files (root writes anywhere, so a folder's permission bits stop only
// another user); the child's exit status is the answer.
int asAnotherUser(const std::function<int()>& job)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(100);
        ::_exit(job());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

ino_t inodeOf(const QString& path)
{
    struct stat info
    {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// A file the user may write in a folder the user may not (a log in a shared
// folder) is written in place, every write checked; wherever a file can be
// made beside the target, the target is still replaced whole by a new file.
TEST(SafeSave, WritesInPlaceOnlyWhereTheFolderIsClosed)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString closed = dir.filePath(QStringLiteral("closed"));
    const QString open = dir.filePath(QStringLiteral("open"));
    ASSERT_TRUE(QDir().mkpath(closed));
    ASSERT_TRUE(QDir().mkpath(open));
    const QString log = closed + QStringLiteral("/log.txt");
    const QString other = open + QStringLiteral("/log.txt");
    writeRaw(log, "an earlier and longer record\n");
    writeRaw(other, "earlier\n");
    for (const QString& path : {log, other})
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0666), 0);
    // The other user's own file: a new one can be given its owner.
    ASSERT_EQ(::chown(QFile::encodeName(other).constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(closed).constData(), 0555), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(open).constData(), 0777), 0);
    const ino_t logInode = inodeOf(log);
    const ino_t otherInode = inodeOf(other);

    const int answer = asAnotherUser([&] {
        if (::access(QFile::encodeName(closed).constData(), W_OK) == 0)
            return 77; // this user writes the closed folder all the same
        int bits = 0;
        bits |= platform::safesave::saveWhole(log, "new\n") ? 1 : 0;
        bits |= platform::safesave::saveWhole(other, "new\n") ? 2 : 0;
        {
            ScopedEnv env;
            env.set("KESTRANE_TEST_FULL_DISK", closed);
            bits |= platform::safesave::saveWhole(log, "more than fits\n") ? 4 : 0;
        }
        return bits;
    });
    ::chmod(QFile::encodeName(closed).constData(), 0755);
    if (answer == 77)
        GTEST_SKIP() << "no user here is kept out of a folder";
    EXPECT_EQ(answer & 3, 3) << "both files written";
    EXPECT_EQ(answer & 4, 0) << "a write that found no room is reported";
    EXPECT_EQ(readAll(log), QByteArray("new\n")) << "the longer earlier text is cut off";
    EXPECT_EQ(readAll(other), QByteArray("new\n"));
    EXPECT_EQ(inodeOf(log), logInode) << "written in place";
    EXPECT_NE(inodeOf(other), otherInode) << "replaced whole by a new file";
    EXPECT_EQ(QDir(closed).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("log.txt")});
    EXPECT_EQ(QDir(open).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("log.txt")});
}

// Written in place on a real full disk, a file is replaced whole or not at
// all: new content that needs more room than is left changes none of the
// earlier bytes, whether it is handed over at once or streamed in pieces;
// content that fits the file's own blocks replaces it.
TEST(SafeSave, WritesInPlaceOnAFullDiskWholeOrNotAtAll)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root: a small file system and another user";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    const QString closed = dir.filePath(QStringLiteral("closed"));
    const FullFolder full(closed);
    if (!full.mounted())
        GTEST_SKIP() << "no small file system can be mounted here";
    const QString log = closed + QStringLiteral("/log.txt");
    const QByteArray earlier = QByteArray("an earlier record\n").repeated(50);
    writeRaw(log, earlier);
    ASSERT_EQ(::chmod(QFile::encodeName(log).constData(), 0666), 0);
    full.fill();
    ASSERT_EQ(::chmod(QFile::encodeName(closed).constData(), 0555), 0);
    const ino_t inode = inodeOf(log);

    const auto streamed = [&log](const QByteArray& bytes) {
        platform::safesave::SafeSaveFile file(QFile::encodeName(log).toStdString());
        int error = file.open();
        for (qsizetype at = 0; error == 0 && at < bytes.size(); at += 1000)
            error = file.write(bytes.constData() + at, std::size_t(qMin<qsizetype>(1000, bytes.size() - at)));
        return (error == 0 ? file.commit() : error) == 0;
    };
    const auto whole = [&log](const QByteArray& bytes) { return platform::safesave::saveWhole(log, bytes); };
    struct Case
    {
        const char* name;
        std::function<bool(const QByteArray&)> write;
        QByteArray bytes;
        bool written;
    };
    const Case cases[] = {
        {"more than the room left, at once", whole, QByteArray(20 * 1024, 'n'), false},
        {"more than the room left, streamed", streamed, QByteArray(20 * 1024, 'n'), false},
        {"what fits the file's own blocks, streamed", streamed, QByteArray(3000, 's'), true},
        {"what fits the file's own blocks, at once", whole, QByteArray("new\n"), true},
    };
    QByteArray expected = earlier;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int answer = asAnotherUser([&] {
            if (::access(QFile::encodeName(closed).constData(), W_OK) == 0)
                return 77;
            return c.write(c.bytes) ? 1 : 0;
        });
        ASSERT_NE(answer, 77) << "this user writes the closed folder all the same";
        EXPECT_EQ(answer, c.written ? 1 : 0);
        if (c.written)
            expected = c.bytes;
        EXPECT_EQ(readAll(log), expected);
        EXPECT_EQ(inodeOf(log), inode) << "written in place";
    }
    ::chmod(QFile::encodeName(closed).constData(), 0755);
    QStringList left = QDir(closed).entryList(QDir::Files | QDir::Hidden);
    left.removeAll(QStringLiteral("filler"));
    EXPECT_EQ(left, QStringList{QStringLiteral("log.txt")});
}

// Two names of one file: a symbolic link and a hard link are the file.
TEST(SafeSave, KnowsTwoNamesOfOneFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("a.txt"));
    writeRaw(file, "a\n");
    writeRaw(dir.filePath(QStringLiteral("b.txt")), "a\n");
    const QString soft = dir.filePath(QStringLiteral("soft"));
    const QString hard = dir.filePath(QStringLiteral("hard"));
    ASSERT_TRUE(QFile::link(file, soft));
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(hard).constData()), 0);
    EXPECT_TRUE(platform::safesave::isSameFile(file, file));
    EXPECT_TRUE(platform::safesave::isSameFile(file, soft));
    EXPECT_TRUE(platform::safesave::isSameFile(hard, file));
    EXPECT_TRUE(platform::safesave::isSameFile(dir.path() + QStringLiteral("/./a.txt"), file));
    EXPECT_FALSE(platform::safesave::isSameFile(file, dir.filePath(QStringLiteral("b.txt"))));
    EXPECT_FALSE(platform::safesave::isSameFile(file, dir.filePath(QStringLiteral("missing.txt"))));
    EXPECT_EQ(platform::copyFileOver(soft, file), 70) << "copying a file over itself";
    EXPECT_EQ(readAll(file), QByteArray("a\n"));
}

// A file the run reads is never written over, by any writer and under any
// name, until the run ends; a file changed since it was read, or one the run
// does not read, is written as ever.
TEST(SafeSave, RefusesAFileTheRunReads)
{
    using Writer = std::function<bool(const QString&)>;
    const std::pair<const char*, Writer> writers[] = {
        {"saveWhole", [](const QString& p) { return platform::safesave::saveWhole(p, "new\n"); }},
        {"appendWhole", [](const QString& p) { return platform::safesave::appendWhole(p, "new\n"); }},
        {"writeScratch", [](const QString& p) { return platform::safesave::writeScratch(p, "new\n"); }},
    };
    for (const auto& [name, write] : writers) {
        for (const char* form : {"same path", "symbolic link", "hard link"}) {
            SCOPED_TRACE(std::string(name) + ", " + form);
            QTemporaryDir dir;
            ASSERT_TRUE(dir.isValid());
            const QString input = dir.filePath(QStringLiteral("input.txt"));
            writeRaw(input, "read\n");
            QString target = input;
            if (std::string(form) == "symbolic link") {
                target = dir.filePath(QStringLiteral("soft"));
                ASSERT_TRUE(QFile::link(input, target));
            } else if (std::string(form) == "hard link") {
                target = dir.filePath(QStringLiteral("hard"));
                ASSERT_EQ(::link(QFile::encodeName(input).constData(), QFile::encodeName(target).constData()), 0);
            }
            {
                const platform::readfiles::RunScope run;
                platform::readfiles::record(QFile::encodeName(input).constData());
                EXPECT_FALSE(write(target));
                EXPECT_EQ(readAll(input), QByteArray("read\n"));
                EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
                          form == std::string("same path") ? 1 : 2)
                    << "nothing made beside it";
            }
            // The run is over: the file is the user's to write again.
            EXPECT_TRUE(write(target));
        }
    }
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString input = dir.filePath(QStringLiteral("input.txt"));
    writeRaw(input, "read\n");
    const platform::readfiles::RunScope run;
    platform::readfiles::record(QFile::encodeName(input).constData());
    QString error;
    EXPECT_FALSE(platform::safesave::saveWhole(input, "new\n", &error));
    EXPECT_EQ(error, QStringLiteral("it is one of the files this run reads"));
    EXPECT_EQ(platform::copyFileOver(input, input), 70);
    EXPECT_TRUE(platform::safesave::saveWhole(dir.filePath(QStringLiteral("other.txt")), "new\n"));
    // Changed since it was read (a new inode in its place): not the file read.
    writeRaw(dir.filePath(QStringLiteral("next.txt")), "next\n");
    ASSERT_TRUE(QFile::remove(input));
    ASSERT_TRUE(QFile::rename(dir.filePath(QStringLiteral("next.txt")), input));
    EXPECT_TRUE(platform::safesave::saveWhole(input, "new\n"));
}

// A scratch file is made new where it stands and written there, with no
// copy beside it to sync and rename; a name already taken is still replaced
// through the safe save, so an earlier file stays whole on a full disk and
// a file the run reads is refused. A scratch file left uncommitted, or
// that found no room, is gone.
TEST(SafeSave, ScratchFilesAreMadeInPlaceAndTakenNamesStillReplacedWhole)
{
    using platform::safesave::SafeSaveFile;
    struct Case
    {
        const char* what;
        const char* earlier; // null: the name is free
        bool fullDisk;
        bool commit;
        bool inPlace;      // the target holds the new bytes before the commit
        QByteArray result; // the target afterwards; empty: no file
    };
    const Case cases[] = {
        {"new name", nullptr, false, true, true, "new bytes"},
        {"name taken", "earlier", false, true, false, "new bytes"},
        {"new name, not committed", nullptr, false, false, true, {}},
        {"name taken, not committed", "earlier", false, false, false, "earlier"},
        {"new name, full disk", nullptr, true, true, true, {}},
        {"name taken, full disk", "earlier", true, true, false, "earlier"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("sheet-1.DOC"));
        if (c.earlier)
            writeRaw(path, c.earlier);
        ScopedEnv env;
        if (c.fullDisk)
            env.set("KESTRANE_TEST_FULL_DISK", dir.path());
        {
            SafeSaveFile file(QFile::encodeName(path).toStdString(), SafeSaveFile::Kind::Scratch);
            ASSERT_EQ(file.open(), 0);
            const int written = file.write("new bytes", 9);
            EXPECT_EQ(written, c.fullDisk ? ENOSPC : 0);
            const QStringList beside = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
            EXPECT_EQ(beside.size(), c.inPlace ? 1 : 2) << beside.join(QLatin1Char(' ')).toStdString();
            if (c.inPlace && !c.fullDisk) {
                EXPECT_EQ(readAll(path), QByteArray("new bytes"));
            }
            if (c.commit) {
                EXPECT_EQ(file.commit(), c.fullDisk ? ENOSPC : 0);
            }
        }
        if (c.result.isEmpty()) {
            EXPECT_FALSE(QFile::exists(path));
        } else {
            EXPECT_EQ(readAll(path), c.result);
        }
        EXPECT_LE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "no copy is left behind";
    }

    // A new scratch file on a real full file system fails and is gone.
    {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const FullFolder full(dir.filePath(QStringLiteral("full")));
        if (full.mounted()) {
            full.fill();
            const QString path = dir.filePath(QStringLiteral("full/sheet-2.DOC"));
            const QByteArray big(64 * 1024, 'x');
            for (const bool commit : {true, false}) {
                {
                    SafeSaveFile file(QFile::encodeName(path).toStdString(), SafeSaveFile::Kind::Scratch);
                    ASSERT_EQ(file.open(), 0);
                    EXPECT_EQ(file.write(big.constData(), std::size_t(big.size())), ENOSPC);
                    if (commit) {
                        EXPECT_EQ(file.commit(), ENOSPC);
                        EXPECT_FALSE(QFile::exists(path)) << "gone at the commit";
                    }
                }
                EXPECT_FALSE(QFile::exists(path));
            }
        }
    }

    // A scratch name that reaches a file the run reads is refused like any
    // other.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString input = dir.filePath(QStringLiteral("input.txt"));
    const QString link = dir.filePath(QStringLiteral("sheet-1.DOC"));
    writeRaw(input, "read\n");
    ASSERT_EQ(::link(QFile::encodeName(input).constData(), QFile::encodeName(link).constData()), 0);
    const platform::readfiles::RunScope run;
    platform::readfiles::record(QFile::encodeName(input).constData());
    SafeSaveFile file(QFile::encodeName(link).toStdString(), SafeSaveFile::Kind::Scratch);
    EXPECT_EQ(file.open(), platform::readfiles::kTargetIsInput);
    EXPECT_EQ(readAll(input), QByteArray("read\n"));
}

} // namespace
