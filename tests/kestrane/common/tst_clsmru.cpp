#include "kestrane/common/clsmru.h"
#include "platform/core/ini.h"
#include "scopedenv.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

const QString kSection = QStringLiteral("1_CompareFilemruOriginal");

QString key(int n)
{
    return kSection + QString::number(n);
}

QStringList numbered(int count)
{
    QStringList out;
    for (int i = 1; i <= count; ++i)
        out << QStringLiteral("/docs/file%1.txt").arg(i);
    return out;
}

TEST(MRU, AddKeepsOneEntryPerTextIgnoringCase)
{
    Sandbox box;
    clsMRU mru;
    mru.Setup(20, box.path(QStringLiteral("work/K.INI")), kSection);
    EXPECT_EQ(mru.Count(), 0);
    const struct
    {
        const char* add;
        QStringList after;
    } steps[] = {
        {"/x/doc.TXT", {QStringLiteral("/x/doc.TXT")}},
        {"/y/other", {QStringLiteral("/x/doc.TXT"), QStringLiteral("/y/other")}},
        {"/X/Doc.txt", {QStringLiteral("/y/other"), QStringLiteral("/X/Doc.txt")}},
        {"", {QStringLiteral("/y/other"), QStringLiteral("/X/Doc.txt")}},
    };
    for (const auto& s : steps) {
        mru.AddUniqueItemToCollection(QString::fromUtf8(s.add));
        EXPECT_EQ(mru.clnMRU, s.after) << s.add;
    }
}

TEST(MRU, StoresTheNewestTwentyUnderTheHighestKeys)
{
    const struct
    {
        int entries;
        int lowestKey;
    } cases[] = {{25, 1}, {20, 1}, {3, 18}, {0, 21}};
    for (const auto& c : cases) {
        Sandbox box;
        const QString ini = box.path(QStringLiteral("work/K.INI"));
        clsMRU mru;
        mru.Setup(20, ini, kSection);
        for (const QString& s : numbered(c.entries))
            mru.AddUniqueItemToCollection(s);
        mru.ShutDown();
        EXPECT_EQ(mru.Count(), 0) << c.entries;
        for (int n = 1; n <= 20; ++n) {
            const QString stored = platform::ini::readString(ini, kSection, key(n), QStringLiteral("<none>"));
            const QString expected = n < c.lowestKey ? QStringLiteral("<none>")
                                                     : QStringLiteral("/docs/file%1.txt").arg(c.entries - (20 - n));
            EXPECT_EQ(stored, expected) << c.entries << " entries, key " << n;
        }
        clsMRU again;
        again.Setup(20, ini, kSection);
        EXPECT_EQ(again.clnMRU, numbered(c.entries).mid(qMax(0, c.entries - 20))) << c.entries;
    }
}

TEST(MRU, ReadingSkipsMarkersMergesDuplicatesAndCutsLongValues)
{
    Sandbox box;
    const QString ini = box.path(QStringLiteral("work/K.INI"));
    const QString longValue = QString(600, QLatin1Char('v'));
    platform::ini::writeStrings(ini, kSection,
                                {{key(3), QStringLiteral("/a")},
                                 {key(5), QStringLiteral("+-!#")},
                                 {key(7), QStringLiteral("/b")},
                                 {key(9), QStringLiteral("/A")},
                                 {key(20), longValue}});
    clsMRU mru;
    mru.Setup(20, ini, kSection);
    EXPECT_EQ(mru.clnMRU, (QStringList{QStringLiteral("/b"), QStringLiteral("/A"), longValue.left(499)}));

    // Keys below the lowest one written keep their old text and come back
    // as the oldest entries.
    clsMRU shorter;
    shorter.Setup(20, ini, kSection);
    shorter.clnMRU = {QStringLiteral("/new")};
    shorter.WriteCollectionToIniFile();
    shorter.ReadIniFileIntoCollection();
    EXPECT_EQ(shorter.clnMRU, (QStringList{QStringLiteral("/b"), QStringLiteral("/A"), QStringLiteral("/new")}));
}

TEST(MRU, MissingFileGivesAnEmptyList)
{
    Sandbox box;
    clsMRU mru;
    mru.Setup(20, box.path(QStringLiteral("work/none/K.INI")), kSection);
    EXPECT_EQ(mru.Count(), 0);
    mru.AddUniqueItemToCollection(QStringLiteral("/x"));
    mru.ShutDown(); // cannot be written: no error, nothing created
    EXPECT_FALSE(QFileInfo::exists(box.path(QStringLiteral("work/none"))));
}

} // namespace
