// Stored lists of recent entries: what a save of the added entries keeps of
// the stored ones under each case rule.
#include "platform/core/ini.h"
#include "platform/core/mrulist.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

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
        platform::mru::save(ini, QStringLiteral("Files"), {QStringLiteral("a"), QStringLiteral("b")});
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

} // namespace
