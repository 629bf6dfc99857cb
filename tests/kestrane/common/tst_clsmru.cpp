/*
 * Checks a list of recently used entries against real INI files, each in a sandbox of its own.
 * Setup reads the stored entries into clnMRU, oldest first, AddUniqueItemToCollection changes only
 * that copy, and ShutDown writes it back and empties it. Saving merges with what the file holds by
 * then, so several lists open on one section keep each other's new entries. Most tests therefore
 * read the result through a fresh clsMRU, which sees only what was stored.
 */
#include "kestrane/common/clsmru.h"
#include "platform/core/ini.h"
#include "scopedenv.h"

#include <QFileInfo>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Serves both as the section name and as the prefix of the keys in it, so key(20) is this text
// followed by 20.
const QString kSection = QStringLiteral("1_CompareFilemruOriginal");

QString key(int n)
{
    return kSection + QString::number(n);
}

// The entries are added in this order, which makes file1 the oldest.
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
    // The steps share one list, so each expected result builds on the one before. Adding
    // /X/Doc.txt drops /x/doc.TXT and goes to the end in its new spelling; an empty text changes
    // nothing.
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
        // The lowest key in use is 21 less the number of entries kept: 3 entries fill keys 18 to
        // 20, and 0 gives 21, past the last key, so every key is expected to be missing.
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
            // Key 20 holds the newest entry and lower keys go back in time. With 25 entries key 1
            // holds file6, as 25 - (20 - 1) = 6, and file1 to file5 are dropped.
            const QString expected = n < c.lowestKey ? QStringLiteral("<none>")
                                                     : QStringLiteral("/docs/file%1.txt").arg(c.entries - (20 - n));
            EXPECT_EQ(stored, expected) << c.entries << " entries, key " << n;
        }
        clsMRU again;
        again.Setup(20, ini, kSection);
        EXPECT_EQ(again.clnMRU, numbered(c.entries).mid(qMax(0, c.entries - 20))) << c.entries;
    }
}

TEST(MRU, ReadingSkipsMarkersMergesDuplicatesAndKeepsLongPaths)
{
    Sandbox box;
    const QString ini = box.path(QStringLiteral("work/K.INI"));
    const QString longValue = QStringLiteral("/deep") + QString(3000, QLatin1Char('v'));
    // The keys have gaps, which reading passes over along with the "+-!#" value. /a and /A count
    // as one entry; the one under the higher key wins, so /A comes after /b.
    platform::ini::writeStrings(ini, kSection,
                                {{key(3), QStringLiteral("/a")},
                                 {key(5), QStringLiteral("+-!#")},
                                 {key(7), QStringLiteral("/b")},
                                 {key(9), QStringLiteral("/A")},
                                 {key(20), longValue}});
    clsMRU mru;
    mru.Setup(20, ini, kSection);
    EXPECT_EQ(mru.clnMRU, (QStringList{QStringLiteral("/b"), QStringLiteral("/A"), longValue}));
    mru.ShutDown();
    EXPECT_EQ(platform::ini::readString(ini, kSection, key(20), QString(), 1 << 16), longValue);
}

TEST(MRU, SavesOfTwoWindowsAtOnceLoseNoEntry)
{
    // Both lists are read before either is saved, as two running copies of
    // the program do; the stored entries of the first survive the second.
    Sandbox box;
    const QString ini = box.path(QStringLiteral("work/K.INI"));
    platform::ini::writeStrings(ini, kSection,
                                {{key(19), QStringLiteral("/old1")}, {key(20), QStringLiteral("/old2")}});
    clsMRU first;
    clsMRU second;
    first.Setup(20, ini, kSection);
    second.Setup(20, ini, kSection);
    first.AddUniqueItemToCollection(QStringLiteral("/first"));
    // Using an entry again, even in another case, makes it the newest and replaces its spelling.
    first.AddUniqueItemToCollection(QStringLiteral("/OLD1"));
    second.AddUniqueItemToCollection(QStringLiteral("/second"));
    first.ShutDown();
    // This copy still holds /old1 and /old2 from its start. Neither may move behind /first or undo
    // the /OLD1 spelling; only /second, which it really added, goes to the end.
    second.ShutDown();

    clsMRU again;
    again.Setup(20, ini, kSection);
    // One entry per text whatever its case; what each copy used is newer
    // than what it only read, in the order of the saves.
    EXPECT_EQ(again.clnMRU, (QStringList{QStringLiteral("/old2"), QStringLiteral("/first"), QStringLiteral("/OLD1"),
                                         QStringLiteral("/second")}));
}

// A full list read by many copies at once: each adds one entry, and the
// entries the others saved meanwhile are not pushed out by the stale ones
// every copy read at its start.
TEST(MRU, AFullListReadByManyCopiesKeepsEveryNewEntry)
{
    Sandbox box;
    const QString ini = box.path(QStringLiteral("work/K.INI"));
    QList<QPair<QString, QString>> earlier;
    for (int n = 1; n <= 20; ++n)
        earlier.append({key(n), QStringLiteral("/earlier%1").arg(n)});
    platform::ini::writeStrings(ini, kSection, earlier);
    std::vector<std::unique_ptr<clsMRU>> copies;
    // Every copy reads the list before any of them is saved, so all hold the same 20 old entries
    // and none knows of another's new one.
    for (int i = 0; i < 16; ++i) {
        copies.push_back(std::make_unique<clsMRU>());
        copies.back()->Setup(20, ini, kSection);
        copies.back()->AddUniqueItemToCollection(QStringLiteral("/new%1").arg(i));
    }
    for (auto& copy : copies)
        copy->ShutDown();
    clsMRU again;
    again.Setup(20, ini, kSection);
    QStringList expected;
    // The 16 new entries leave room for 4 of the 20 earlier ones, and the newest of those stay: 17
    // to 20.
    for (int n = 17; n <= 20; ++n)
        expected << QStringLiteral("/earlier%1").arg(n);
    for (int i = 0; i < 16; ++i)
        expected << QStringLiteral("/new%1").arg(i);
    EXPECT_EQ(again.clnMRU, expected);
}

TEST(MRU, MissingFileGivesAnEmptyList)
{
    Sandbox box;
    clsMRU mru;
    // The folder "none" is never made, so there is neither a file to read nor a place to write
    // one.
    mru.Setup(20, box.path(QStringLiteral("work/none/K.INI")), kSection);
    EXPECT_EQ(mru.Count(), 0);
    mru.AddUniqueItemToCollection(QStringLiteral("/x"));
    mru.ShutDown(); // cannot be written: no error, nothing created
    EXPECT_FALSE(QFileInfo::exists(box.path(QStringLiteral("work/none"))));
}

} // namespace
