// Every writer of the platform keeps the earlier file whole when the disk
// fills, and says so. Two faults stand in for a full disk: a file-size limit
// (a real short write from the system, met by a write that sat in a buffer
// until the file was closed) and the test folder that finds no room.
#include "platform/core/ini.h"
#include "platform/core/safesave.h"
#include "platform/core/textfile.h"
#include "scopedenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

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

} // namespace
