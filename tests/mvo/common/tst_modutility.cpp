// MVO's UI-free routines: recent lists in the settings file, text as code,
// the progress mark, the word file, the log that keeps only the latest
// message, the safe copy and the file test.
#include "mvo/common/globals.h"
#include "mvo/common/modutility.h"
#include "platform/core/ini.h"
#include "platform/core/ui.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Checks the routines of modutility one at a time, comparing their return values and the exact
// bytes they leave on disk. Tests that need files use a fixture with a fresh temporary folder, and
// the recent-list routines find their settings file through a global that the fixture points into
// that folder. The progress count, the batch mode and the message sink are also shared by the
// whole process, so the tests that use them set or restore them themselves.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from an empty one, which the word file
    // test needs when it expects no bytes at all.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Gives each test its own folder and settings file. The global path is cleared afterwards so that
// it does not go on naming a folder that is deleted with the fixture.
class MvoUtility : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        gsIniFileClassic = m_dir.filePath(QStringLiteral("MVO_SearchHistory.INI"));
    }
    void TearDown() override { gsIniFileClassic.clear(); }
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }

    QTemporaryDir m_dir;
};

} // namespace

TEST(MvoTrimAtNull, CutsAtTheFirstNul)
{
    EXPECT_EQ(TrimAtNull(QStringLiteral("abc")), QStringLiteral("abc"));
    EXPECT_EQ(TrimAtNull(QString(QChar(0)) + QStringLiteral("abc")), QString());
    EXPECT_EQ(TrimAtNull(QStringLiteral("ab") + QChar(0) + QStringLiteral("c")), QStringLiteral("ab"));
}

TEST(MvoStringToCode, WritesControlCharactersVisibly)
{
    // Printable runs are put in quotes with inner quotes doubled, and control characters stand
    // outside the quotes, joined by ampersands. A lone NUL therefore gives no quotes at all, while
    // empty text gives an empty pair. In the Chr$(1) case the letter z is not a hex digit, so the
    // escape ends before it.
    const struct
    {
        QString text;
        QString code;
    } cases[] = {
        {QString(), QStringLiteral("\"\"")},
        {QStringLiteral("a\tb"), QStringLiteral("\"a\" &   \"b\"")},
        {QStringLiteral("say \"hi\""), QStringLiteral("\"say \"\"hi\"\"\"")},
        {QStringLiteral("x\r\n"), QStringLiteral("\"x\" & <CR>& <LF>")},
        {QStringLiteral("\x01z"), QStringLiteral("Chr$(1) & \"z\"")},
        {QString(QChar(0)), QStringLiteral("vbNullChar")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringToCode(c.text), c.code) << c.text.toStdString();
}

TEST(MvoProgressText, GrowsByOneAndRestartsAfterEighty)
{
    // The count lives on between calls, so it must start from a known point here.
    ResetProgressText();
    const QString text(100, QLatin1Char('.'));
    // The calls return lengths 0 to 80, which makes 81 calls, and the next one starts again at 0.
    // The text has 100 characters, so the limit of 80 comes from the routine and not from the
    // input.
    for (int n = 0; n <= 80; ++n)
        ASSERT_EQ(ProgressText(text).size(), n);
    EXPECT_EQ(ProgressText(text).size(), 0);
    EXPECT_EQ(ProgressText(text).size(), 1);
}

TEST_F(MvoUtility, RecentListKeepsTheNewestFormOfAnItem)
{
    // Adding b removes B, since items are matched without regard to case, and puts the new form at
    // the end, where the newest item belongs. Empty text is not added.
    QStringList list{QStringLiteral("a"), QStringLiteral("B"), QStringLiteral("c")};
    AddToMRU(list, QStringLiteral("b"));
    AddToMRU(list, QString());
    EXPECT_EQ(list, (QStringList{QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("b")}));
}

TEST_F(MvoUtility, RecentListRoundTripsThroughItsSection)
{
    // Older keys below the saved ones stay and load as older entries.
    platform::ini::writeString(gsIniFileClassic, QStringLiteral("Files"), QStringLiteral("Files1"),
                               QStringLiteral("old"));
    // An entry with this value is left out on loading: the expected list goes from old straight to
    // x.
    platform::ini::writeString(gsIniFileClassic, QStringLiteral("Files"), QStringLiteral("Files2"),
                               QStringLiteral("+-!#"));
    // The newest item goes to key 20 and the others to the keys just below it, so three items fill
    // Files18 to Files20 and leave Files1 and Files2 untouched.
    SaveMRUToIni(QStringLiteral("Files"), {QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")});
    EXPECT_EQ(
        platform::ini::readString(gsIniFileClassic, QStringLiteral("Files"), QStringLiteral("Files20"), QString()),
        QStringLiteral("z"));
    EXPECT_EQ(
        platform::ini::readString(gsIniFileClassic, QStringLiteral("Files"), QStringLiteral("Files18"), QString()),
        QStringLiteral("x"));
    // Loading replaces what the list held, so stale must be gone.
    QStringList loaded{QStringLiteral("stale")};
    LoadMRUFromIni(QStringLiteral("Files"), loaded);
    EXPECT_EQ(loaded,
              (QStringList{QStringLiteral("old"), QStringLiteral("x"), QStringLiteral("y"), QStringLiteral("z")}));

    QStringList many;
    // Only 20 items fit. Of these 25 the oldest five are dropped, and item6 to item25 come back in
    // order.
    for (int i = 1; i <= 25; ++i)
        many << QStringLiteral("item%1").arg(i);
    SaveMRUToIni(QStringLiteral("Many"), many);
    LoadMRUFromIni(QStringLiteral("Many"), loaded);
    EXPECT_EQ(loaded, many.mid(5));
}

TEST_F(MvoUtility, LogKeepsOnlyTheLatestMessage)
{
    const QString log = path("run.log");
    EXPECT_TRUE(LogMessage(QStringLiteral("first"), log, false));
    EXPECT_TRUE(LogMessage(QStringLiteral("second"), log, false));
    EXPECT_EQ(readAll(log), QByteArray("second\r\n"));
    // The log's folder is not created when it is missing; the call reports failure instead.
    EXPECT_FALSE(LogMessage(QStringLiteral("x"), path("no/such/folder/run.log"), false));
}

TEST_F(MvoUtility, LogShowsTheBoxOnlyWhenAsked)
{
    QStringList shown;
    platform::ui::setBatchMode(true);
    // The sink refers to the local list, so it must be removed before the test returns. Both
    // settings are put back ahead of the ASSERT below, which would leave the function early on
    // failure.
    platform::ui::setNonInteractiveSink([&](const QString& line) { shown << line; });
    LogMessage(QStringLiteral("quiet"), QString(), false);
    LogMessage(QStringLiteral("loud"), QString(), true);
    platform::ui::setNonInteractiveSink({});
    platform::ui::setBatchMode(false);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.first().endsWith(QStringLiteral("loud")));
}

TEST_F(MvoUtility, WordsAsLinesKeepTheirSeparators)
{
    const QString file = path("words.txt");
    // A blank, a CR and an LF each end a piece and stay in it, and every piece then gets its own
    // CR LF. The input splits into "a ", " ", "b" with CR, a lone LF, and "c" with the control
    // character 7, which does not separate.
    ASSERT_TRUE(WriteWordsAsLines(QStringLiteral("a  b\r\nc\x07"), file));
    EXPECT_EQ(readAll(file), QByteArray("a \r\n \r\nb\r\r\n\n\r\nc\x07\r\n"));
    ASSERT_TRUE(WriteWordsAsLines(QString(), file));
    EXPECT_EQ(readAll(file), QByteArray());
}

TEST_F(MvoUtility, SafeCopyOverAReadOnlyTarget)
{
    const QString source = path("source.txt");
    const QString target = path("target.txt");
    {
        // The inner block closes both files, so their bytes are on disk before the copy reads them
        // and before the target is made read-only.
        QFile s(source);
        ASSERT_TRUE(s.open(QIODevice::WriteOnly));
        s.write("new");
        QFile t(target);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write("old");
    }
    QFile::setPermissions(target, QFile::ReadOwner);
    short error = 0;
    EXPECT_TRUE(CopyFileSafe(source, target, error));
    EXPECT_EQ(readAll(target), QByteArray("new"));
    // The copy replaced the contents, yet the target must still be read-only for its owner
    // afterwards.
    EXPECT_FALSE(QFile::permissions(target).testFlag(QFile::WriteOwner));
    EXPECT_FALSE(CopyFileSafe(path("missing.txt"), target, error));
    EXPECT_EQ(error, 53);
}

TEST_F(MvoUtility, FileExistsOnlyForFiles)
{
    QFile file(path("here.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    // Blanks around the path are ignored. Empty text, a folder and a missing name all count as no
    // file.
    EXPECT_TRUE(FileExists(QStringLiteral(" ") + path("here.txt") + QStringLiteral(" ")));
    EXPECT_FALSE(FileExists(QString()));
    EXPECT_FALSE(FileExists(m_dir.path()));
    EXPECT_FALSE(FileExists(path("gone.txt")));
}
