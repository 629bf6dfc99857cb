// Stored lists of recent entries: what a save of the added entries keeps of
// the stored ones under each case rule.
#include "platform/core/ini.h"
#include "platform/core/mrulist.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

namespace {

// The stored entries, oldest first, as the file holds them.
QStringList storedEntries(const QString& ini, const QString& name)
{
    QStringList entries;
    for (int n = 1; n <= 20; ++n) {
        const QString value = platform::ini::readString(ini, name, name + QString::number(n), QString(), 1024);
        if (!value.isEmpty())
            entries << value;
    }
    return entries;
}

TEST(MruList, SaveAddedMergesTheStoredEntriesUnderItsCaseRule)
{
    struct Case
    {
        Qt::CaseSensitivity cs;
        QStringList stored;
    };
    const Case cases[] = {
        {Qt::CaseInsensitive, {"b", "A", "c"}},
        {Qt::CaseSensitive, {"a", "b", "A", "c"}},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString ini = dir.filePath(QStringLiteral("list.ini"));
        platform::mru::saveAdded(ini, QStringLiteral("Files"), {QStringLiteral("a"), QStringLiteral("b")});
        platform::mru::saveAdded(ini, QStringLiteral("Files"), {QStringLiteral("A"), QString(), QStringLiteral("c")},
                                 c.cs);
        EXPECT_EQ(storedEntries(ini, QStringLiteral("Files")), c.stored) << int(c.cs);
    }
}

TEST(MruList, SaveAddedKeepsTheNewestTwentyUnderTheHighestKeys)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString ini = dir.filePath(QStringLiteral("list.ini"));
    QStringList added;
    for (int i = 1; i <= 25; ++i)
        added << QStringLiteral("entry%1").arg(i);
    platform::mru::saveAdded(ini, QStringLiteral("Files"), added);
    EXPECT_EQ(storedEntries(ini, QStringLiteral("Files")), added.mid(5));
    EXPECT_EQ(platform::ini::readString(ini, QStringLiteral("Files"), QStringLiteral("Files20"), QString(), 1024),
              QStringLiteral("entry25"));
}

// Two programs store entries into one list at the same time, one of them
// reaching the file through a linked folder: every entry of both arrives,
// so the two took one lock for the one file.
TEST(MruList, TwoProcessesStoringAtOnceLoseNoEntry)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir().mkdir(dir.filePath(QStringLiteral("real"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("real")), dir.filePath(QStringLiteral("linked"))));
    const QString paths[] = {dir.filePath(QStringLiteral("real/list.ini")),
                             dir.filePath(QStringLiteral("linked/list.ini"))};
    constexpr int kLists = 8;
    constexpr int kEach = 10;

    // The children wait at the gate until both exist, then store one entry
    // per list and round.
    int gate[2];
    ASSERT_EQ(::pipe(gate), 0);
    pid_t children[2] = {-1, -1};
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            ::close(gate[1]);
            char go = 0;
            if (::read(gate[0], &go, 1) != 0)
                ::_exit(2);
            for (int i = 0; i < kEach; ++i) {
                for (int l = 0; l < kLists; ++l)
                    platform::mru::saveAdded(paths[c], QStringLiteral("List%1").arg(l),
                                             {QStringLiteral("p%1-%2").arg(c).arg(i)});
            }
            ::_exit(0);
        }
    }
    ::close(gate[0]);
    ::close(gate[1]);
    for (pid_t child : children) {
        int status = -1;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    for (int l = 0; l < kLists; ++l) {
        QStringList stored = storedEntries(paths[0], QStringLiteral("List%1").arg(l));
        stored.sort();
        QStringList expected;
        for (int c = 0; c < 2; ++c) {
            for (int i = 0; i < kEach; ++i)
                expected << QStringLiteral("p%1-%2").arg(c).arg(i);
        }
        expected.sort();
        EXPECT_EQ(stored, expected) << "list " << l;
    }
}

} // namespace
