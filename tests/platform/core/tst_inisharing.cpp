// Settings files shared with other processes: what a write leaves alone,
// what a read reuses, and what a batch of writes keeps of other writers.
#include "platform/core/ini.h"
#include "scopedenv.h"

#include <QFile>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using platform::ini::readInt;
using platform::ini::readString;
using platform::ini::writeString;

struct stat statOf(const QString& file)
{
    struct stat st
    {};
    ::stat(QFile::encodeName(file).constData(), &st);
    return st;
}

// Runs work in a child process, as another program sharing the file would.
// The work runs on a fresh thread of the child: the child must not take
// over this thread's state (a batch alive here is not the other program's).
bool inOtherProcess(const std::function<bool()>& work)
{
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        bool ok = false;
        std::thread([&] { ok = work(); }).join();
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

QString str(const char* text)
{
    return QString::fromUtf8(text);
}

TEST(IniSharing, WriteOfTheStoredLineLeavesTheFileAlone)
{
    const struct
    {
        const char* name;
        QByteArray before;
        const char* key;
        const char* value;
        bool rewritten;
        QByteArray after;
    } cases[] = {
        {"same value", "[A]\r\nk=1\r\n", "k", "1", false, "[A]\r\nk=1\r\n"},
        {"same value, key spelled otherwise", "[A]\r\nKey=1\r\n", "KEY", "1", false, "[A]\r\nKey=1\r\n"},
        {"same value in an LF file", "[A]\nk=1\n", "k", "1", false, "[A]\nk=1\n"},
        {"other value", "[A]\r\nk=1\r\n", "k", "2", true, "[A]\r\nk=2\r\n"},
        {"reads the same, stored with blanks", "[A]\r\nk = 1\r\n", "k", "1", true, "[A]\r\nk=1\r\n"},
        {"reads the same, stored quoted", "[A]\r\nk=\"1\"\r\n", "k", "1", true, "[A]\r\nk=1\r\n"},
        {"new key", "[A]\r\nk=1\r\n", "j", "1", true, "[A]\r\nk=1\r\nj=1\r\n"},
    };
    for (const auto& c : cases) {
        Sandbox box;
        const QString file = box.writeFile(QStringLiteral("t.ini"), c.before);
        const struct stat before = statOf(file);
        EXPECT_TRUE(writeString(file, QStringLiteral("A"), str(c.key), str(c.value))) << c.name;
        // A rewrite replaces the file, so the inode tells whether it happened.
        EXPECT_EQ(statOf(file).st_ino != before.st_ino, c.rewritten) << c.name;
        EXPECT_EQ(Sandbox::readFile(file), c.after) << c.name;
    }

    Sandbox box;
    const QString file = box.writeFile(QStringLiteral("t.ini"), "[A]\r\nk=1\r\nj=2\r\n");
    const ino_t inode = statOf(file).st_ino;
    EXPECT_TRUE(platform::ini::writeStrings(
        file, QStringLiteral("a"),
        {{QStringLiteral("j"), QStringLiteral("2")}, {QStringLiteral("k"), QStringLiteral("1")}}));
    EXPECT_EQ(statOf(file).st_ino, inode);
}

// A read may reuse an earlier parse only while the file is the one parsed:
// files replaced by another process in quick succession (same size, maybe a
// recycled inode, one timestamp tick) and files changed in place through
// another handle are read again.
TEST(IniSharing, ReadsSeeWhatOtherWritersStored)
{
    Sandbox box;
    const QString file = box.path(QStringLiteral("work/t.ini"));
    ASSERT_TRUE(writeString(file, QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("0")));
    for (int i = 1; i <= 30; ++i) {
        const QString value = QString::number(i % 10);
        ASSERT_EQ(readString(file, QStringLiteral("A"), QStringLiteral("k"), QString()), QString::number((i - 1) % 10));
        ASSERT_TRUE(inOtherProcess([&] { return writeString(file, QStringLiteral("A"), QStringLiteral("k"), value); }));
        ASSERT_EQ(readString(file, QStringLiteral("A"), QStringLiteral("k"), QString()), value) << i;
    }
    for (int i = 0; i < 10; ++i) {
        QFile other(file);
        ASSERT_TRUE(other.open(QIODevice::ReadWrite));
        ASSERT_TRUE(other.write(QByteArray("[A]\r\nk=") + QByteArray::number(i) + "\r\n") > 0);
        other.close();
        ASSERT_EQ(readInt(file, QStringLiteral("A"), QStringLiteral("k"), -1), i);
    }
}

// Our writes and another process's, alternating on one file: each of ours
// is made on the file as the other process left it.
TEST(IniSharing, WritesBetweenOursAreKept)
{
    Sandbox box;
    const QString file = box.path(QStringLiteral("work/t.ini"));
    for (int i = 0; i < 20; ++i) {
        ASSERT_TRUE(writeString(file, QStringLiteral("A"), QStringLiteral("ours%1").arg(i), QString::number(i)));
        ASSERT_TRUE(inOtherProcess([&] {
            return writeString(file, QStringLiteral("A"), QStringLiteral("shared"), QString::number(i % 10))
                   && writeString(file, QStringLiteral("B"), QStringLiteral("theirs%1").arg(i), QString::number(i));
        }));
    }
    for (int i = 0; i < 20; ++i) {
        EXPECT_EQ(readInt(file, QStringLiteral("A"), QStringLiteral("ours%1").arg(i), -1), i);
        EXPECT_EQ(readInt(file, QStringLiteral("B"), QStringLiteral("theirs%1").arg(i), -1), i);
    }
    EXPECT_EQ(readInt(file, QStringLiteral("A"), QStringLiteral("shared"), -1), 9);
}

// A writer that finds the file's lock held (other copies in the queue
// before it, each syncing its rewrite on a busy disk) waits its turn far
// beyond ten seconds: a write given up would lose a recent list's entry.
TEST(IniSharing, AWriterWaitsForALongHeldLock)
{
    Sandbox box;
    const QString file = box.path(QStringLiteral("work/t.ini"));
    const QString holding = box.path(QStringLiteral("work/holding"));
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        bool ok = false;
        std::thread([&] {
            ok = platform::ini::updateSection(file, QStringLiteral("A"), [&](const platform::ini::SectionReader&) {
                QFile(holding).open(QIODevice::WriteOnly);
                std::this_thread::sleep_for(std::chrono::seconds(12));
                return QList<QPair<QString, QString>>{{QStringLiteral("theirs"), QStringLiteral("1")}};
            });
        }).join();
        ::_exit(ok ? 0 : 1);
    }
    for (int waited = 0; !QFile::exists(holding) && waited < 6000; ++waited)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_TRUE(QFile::exists(holding));
    EXPECT_TRUE(writeString(file, QStringLiteral("A"), QStringLiteral("ours"), QStringLiteral("2")));
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(readInt(file, QStringLiteral("A"), QStringLiteral("theirs"), -1), 1);
    EXPECT_EQ(readInt(file, QStringLiteral("A"), QStringLiteral("ours"), -1), 2);
}

TEST(IniBatch, StoresEachFileOnceWhenItEnds)
{
    Sandbox box;
    const QString file = box.writeFile(QStringLiteral("t.ini"), "[A]\r\nk=old\r\n");
    const QString second = box.path(QStringLiteral("work/second.ini"));
    const ino_t inode = statOf(file).st_ino;
    {
        platform::ini::WriteBatch batch;
        EXPECT_TRUE(writeString(file, QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("new")));
        EXPECT_TRUE(writeString(file, QStringLiteral("A"), QStringLiteral("n"), QStringLiteral(" \"7\" ")));
        EXPECT_TRUE(
            platform::ini::writeStrings(file, QStringLiteral("B"), {{QStringLiteral("x"), QStringLiteral("1")}}));
        EXPECT_TRUE(writeString(second, QStringLiteral("S"), QStringLiteral("v"), QStringLiteral("2")));
        {
            platform::ini::WriteBatch inner; // joins the outer batch
            EXPECT_TRUE(writeString(file, QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("newer")));
        }
        // Nothing stored yet; this thread reads what it wrote.
        EXPECT_EQ(statOf(file).st_ino, inode);
        EXPECT_FALSE(QFile::exists(second));
        EXPECT_EQ(readString(file, QStringLiteral("a"), QStringLiteral("K"), QString()), QStringLiteral("newer"));
        EXPECT_EQ(readInt(file, QStringLiteral("A"), QStringLiteral("n"), -1), 7);
        EXPECT_EQ(readInt(second, QStringLiteral("S"), QStringLiteral("v"), -1), 2);
        EXPECT_EQ(platform::ini::keys(file, QStringLiteral("A")),
                  (QStringList{QStringLiteral("k"), QStringLiteral("n")}));
        EXPECT_EQ(platform::ini::sections(file), (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
        // Another thread is not part of the batch: it reads the file and
        // its own writes are stored at once.
        std::thread([&] {
            EXPECT_EQ(readString(file, QStringLiteral("A"), QStringLiteral("k"), QString()), QStringLiteral("old"));
            EXPECT_TRUE(writeString(file, QStringLiteral("C"), QStringLiteral("t"), QStringLiteral("3")));
        }).join();
        EXPECT_EQ(Sandbox::readFile(file), QByteArray("[A]\r\nk=old\r\n[C]\r\nt=3\r\n"));
    }
    EXPECT_EQ(Sandbox::readFile(file), QByteArray("[A]\r\nk=newer\r\nn= \"7\" \r\n[C]\r\nt=3\r\n[B]\r\nx=1\r\n"));
    EXPECT_EQ(Sandbox::readFile(second), QByteArray("[S]\r\nv=2\r\n"));
}

// Reads during a batch answer what the same reads will answer after it,
// also for names the file cannot hold as written.
TEST(IniBatch, ReadsAnswerAsAfterTheBatch)
{
    Sandbox box;
    const QString file = box.writeFile(QStringLiteral("t.ini"), "[A]\r\nk=1\r\nj=1\r\n");
    const struct
    {
        const char* section;
        const char* key;
    } reads[] = {{"A", "k"}, {"a", " K "}, {"A", "x=y"}, {"A", "x"}, {"A", ";c"}, {"B]", "k"}, {"B", "k"}, {"A", "j"}};
    QStringList during;
    {
        platform::ini::WriteBatch batch;
        // The last three are stored as lines that read back otherwise.
        for (const char* key : {"k", "x=y", ";c", "[s"})
            writeString(file, QStringLiteral("A"), str(key), QStringLiteral(" '2' "));
        writeString(file, QStringLiteral("B]"), QStringLiteral("k"), QStringLiteral("3"));
        for (const auto& r : reads)
            during << readString(file, str(r.section), str(r.key), QStringLiteral("none"));
    }
    for (qsizetype i = 0; i < during.size(); ++i)
        EXPECT_EQ(during.at(i), readString(file, str(reads[i].section), str(reads[i].key), QStringLiteral("none")))
            << reads[i].section << "/" << reads[i].key;
    EXPECT_EQ(during.first(), QStringLiteral("2"));
}

TEST(IniBatch, KeepsWhatOtherProcessesWroteMeanwhile)
{
    Sandbox box;
    const QString file = box.writeFile(QStringLiteral("t.ini"), "[A]\r\nk=1\r\n[List]\r\nL1=a\r\n");
    {
        platform::ini::WriteBatch batch;
        EXPECT_TRUE(writeString(file, QStringLiteral("A"), QStringLiteral("mine"), QStringLiteral("m")));
        ASSERT_TRUE(inOtherProcess([&] {
            return writeString(file, QStringLiteral("A"), QStringLiteral("theirs"), QStringLiteral("t"))
                   && writeString(file, QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("2"))
                   && writeString(file, QStringLiteral("List"), QStringLiteral("L2"), QStringLiteral("b"));
        }));
        // The other process's value is read; the batch holds none for it.
        EXPECT_EQ(readInt(file, QStringLiteral("A"), QStringLiteral("k"), -1), 2);
        // A list merged under the lock sees the other process's entry and
        // stores the batch's writes with its own.
        EXPECT_TRUE(
            platform::ini::updateSection(file, QStringLiteral("List"), [](const platform::ini::SectionReader& read) {
                return QList<QPair<QString, QString>>{
                    {QStringLiteral("L3"), read(QStringLiteral("L2"), QString()) + QStringLiteral("c")}};
            }));
        EXPECT_EQ(readString(file, QStringLiteral("A"), QStringLiteral("mine"), QString(), 500), QStringLiteral("m"));
        EXPECT_EQ(Sandbox::readFile(file),
                  QByteArray("[A]\r\nk=2\r\ntheirs=t\r\nmine=m\r\n[List]\r\nL1=a\r\nL2=b\r\nL3=bc\r\n"));
        EXPECT_TRUE(writeString(file, QStringLiteral("A"), QStringLiteral("last"), QStringLiteral("z")));
        ASSERT_TRUE(inOtherProcess(
            [&] { return platform::ini::deleteKey(file, QStringLiteral("List"), QStringLiteral("L1")); }));
    }
    EXPECT_EQ(Sandbox::readFile(file),
              QByteArray("[A]\r\nk=2\r\ntheirs=t\r\nmine=m\r\nlast=z\r\n[List]\r\nL2=b\r\nL3=bc\r\n"));
}

// Code that commits its own batch wants its values stored then, also when
// its batch joined an outer one (a process it starts next reads the file).
TEST(IniBatch, AJoinedBatchCommitsWhatItShares)
{
    Sandbox box;
    const QString file = box.writeFile(QStringLiteral("t.ini"), "[A]\r\nk=old\r\n");
    platform::ini::WriteBatch outer;
    EXPECT_TRUE(writeString(file, QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("outer")));
    {
        platform::ini::WriteBatch inner;
        EXPECT_TRUE(writeString(file, QStringLiteral("A"), QStringLiteral("j"), QStringLiteral("inner")));
        EXPECT_TRUE(inner.commit());
        EXPECT_EQ(Sandbox::readFile(file), QByteArray("[A]\r\nk=outer\r\nj=inner\r\n"));
    }
    // The outer batch goes on collecting.
    EXPECT_TRUE(writeString(file, QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("later")));
    EXPECT_EQ(Sandbox::readFile(file), QByteArray("[A]\r\nk=outer\r\nj=inner\r\n"));
    EXPECT_TRUE(outer.commit());
    EXPECT_EQ(Sandbox::readFile(file), QByteArray("[A]\r\nk=later\r\nj=inner\r\n"));
}

TEST(IniBatch, CommitReportsAFileItCannotWrite)
{
    Sandbox box;
    const QString file = box.path(QStringLiteral("work/no/such/t.ini"));
    platform::ini::WriteBatch batch;
    EXPECT_TRUE(writeString(file, QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_FALSE(writeString(file, QStringLiteral("A"), QString(), QStringLiteral("v")));
    EXPECT_FALSE(batch.commit());
    EXPECT_FALSE(QFile::exists(file));
    // What was committed is gone from the batch.
    EXPECT_EQ(readString(file, QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("none")),
              QStringLiteral("none"));
    EXPECT_TRUE(batch.commit());
}

} // namespace
