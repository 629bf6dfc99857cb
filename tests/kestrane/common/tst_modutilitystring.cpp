/*
 * Checks the log writer and the string helpers. The log tests follow a message from LogMessage
 * into the file and, when asked, on to a message box, and use child processes to see whether the
 * lock around the file is free, held or shared. The helper tests run tables of inputs through null
 * trimming, number parsing and time formatting. Some state belongs to the whole process, such as
 * the message handlers, batch mode, the default locale and the dots counter, so tests either put
 * it back or find out its phase first.
 */
#include "kestrane/common/globals.h"
#include "kestrane/common/modutilitystring.h"
#include "platform/core/locks.h"
#include "platform/core/ui.h"
#include "scopedenv.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Asks from a forked child, because the question is whether a different process would get the
// lock. Exit status 0 means it did; a child killed by a signal counts as a no. The child leaves
// through _exit so that it doesn't run the exit handlers it inherited from the test program.
bool otherProcessCanTakeLogLock()
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        platform::NamedLock lock(QStringLiteral("Folioshift_Global_Mutex"));
        ::_exit(lock.tryLock() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Gathers in m_stderr the lines that message boxes turn into when nobody can answer them. The sink
// holds a pointer to the fixture, so TearDown must remove it before the object goes away. Batch
// mode and the handler are reset too, or they would leak into the next test.
class LogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        platform::ui::setNonInteractiveSink([this](const QString& line) { m_stderr << line; });
    }
    void TearDown() override
    {
        platform::ui::setHandler({});
        platform::ui::setNonInteractiveSink({});
        gbBatchMode = false;
    }
    Sandbox m_box;
    QStringList m_stderr;
};

TEST_F(LogTest, WritesWholeLinesAndShowsBoxesOnlyWhenAsked)
{
    const QString log = m_box.path(QStringLiteral("work/run.log"));
    // The rows build on each other: fileAfter is the whole log and boxes the running total after
    // that step, so they can't be reordered. Line breaks inside a text are kept and one CRLF is
    // added, so "two\r\nlines" adds two lines. The text is stored as UTF-8.
    const struct
    {
        const char* text;
        bool toFile;
        bool box;
        QByteArray fileAfter;
        int boxes;
    } steps[] = {
        {"nothing visible", false, false, "", 0},
        {"first", true, false, "first\r\n", 0},
        {"two\r\nlines", true, false, "first\r\ntwo\r\nlines\r\n", 0},
        {"gr\xC3\xBC\xC3\x9F", true, true, "first\r\ntwo\r\nlines\r\ngr\xC3\xBC\xC3\x9F\r\n", 1},
        {"box only", false, true, "first\r\ntwo\r\nlines\r\ngr\xC3\xBC\xC3\x9F\r\n", 2},
    };
    gbBatchMode = true;
    for (const auto& s : steps) {
        EXPECT_TRUE(LogMessage(QString::fromUtf8(s.text), s.toFile ? log : QString(), s.box)) << s.text;
        EXPECT_EQ(Sandbox::readFile(log), s.fileAfter) << s.text;
        EXPECT_EQ(m_stderr.size(), s.boxes) << s.text;
        EXPECT_TRUE(otherProcessCanTakeLogLock()) << s.text;
    }
    EXPECT_EQ(m_stderr.value(1), QStringLiteral("Kestrane: box only"));
}

TEST_F(LogTest, UnwritableLogFailsWithoutBoxOrThrow)
{
    // Starts as true, so the false checked below can only come from the call.
    bool ok = true;
    EXPECT_NO_THROW(ok = LogMessage(QStringLiteral("x"), m_box.path(QStringLiteral("work/missing/run.log")), true));
    EXPECT_FALSE(ok);
    EXPECT_TRUE(m_stderr.isEmpty());
    EXPECT_TRUE(otherProcessCanTakeLogLock());
}

TEST_F(LogTest, OnlyARegularFileIsALog)
{
    // A FIFO nobody reads would block the open for ever, the log lock held.
    const QString fifo = m_box.path(QStringLiteral("work/fifo.log"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_FALSE(LogMessage(QStringLiteral("x"), fifo, false));
    // A device is refused too, although opening and writing this one would succeed.
    EXPECT_FALSE(LogMessage(QStringLiteral("x"), QStringLiteral("/dev/null"), false));
    EXPECT_TRUE(otherProcessCanTakeLogLock());
}

TEST_F(LogTest, ALogLockHeldForLongIsGivenUp)
{
    const QString log = m_box.path(QStringLiteral("work/run.log"));
    // The child writes to ready once it holds the lock and then waits on release. Without the
    // first pipe the parent might log before the lock is taken, and without the second the child
    // might let go too early; either way the test would prove nothing.
    int ready[2];
    int release[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(release), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        platform::NamedLock lock(QStringLiteral("Folioshift_Global_Mutex"));
        lock.lock();
        char c = 1;
        (void)!::write(ready[1], &c, 1);
        (void)!::read(release[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(LogMessage(QStringLiteral("written anyway"), log, false));
    // The child is released only after this line, so the call returned while the lock was still
    // held elsewhere.
    EXPECT_LT(timer.elapsed(), 30000);
    (void)!::write(release[1], &c, 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    for (int fd : {ready[0], ready[1], release[0], release[1]})
        ::close(fd);
    EXPECT_EQ(Sandbox::readFile(log), QByteArray("written anyway\r\n"));
}

TEST_F(LogTest, BoxIsShownWithTheLogLockGivenBack)
{
    gbBatchMode = false;
    bool lockFreeDuringBox = false;
    // Preset to a different kind, so the check for Message can't pass unless the handler ran.
    platform::ui::Request seen{platform::ui::Request::Folder, {}, {}, {}};
    platform::ui::setHandler([&](const platform::ui::Request& r) {
        seen = r;
        // Asked while the box is still open. A lock kept until the user answers would hold up
        // every other process that wants to log.
        lockFreeDuringBox = otherProcessCanTakeLogLock();
        return platform::ui::Reply{};
    });
    EXPECT_TRUE(LogMessage(QStringLiteral("Compared"), m_box.path(QStringLiteral("work/l.log")), true));
    EXPECT_TRUE(lockFreeDuringBox);
    EXPECT_EQ(seen.kind, platform::ui::Request::Message);
    EXPECT_EQ(seen.icon, platform::ui::Icon::Information);
    EXPECT_EQ(seen.title, QStringLiteral("Kestrane"));
    EXPECT_EQ(seen.text, QStringLiteral("Compared"));
}

TEST_F(LogTest, LinesOfSeveralProcessesNeverMix)
{
    const QString log = m_box.path(QStringLiteral("work/shared.log"));
    constexpr int kProcs = 3;
    constexpr int kLines = 150;
    pid_t pids[kProcs];
    for (int p = 0; p < kProcs; ++p) {
        pids[p] = ::fork();
        if (pids[p] == 0) {
            // Process 0 writes only a, process 1 only b and process 2 only c, so a mixed line
            // would contain two different letters.
            const QString line = QString(200, QLatin1Char('a' + p));
            bool ok = true;
            for (int i = 0; i < kLines; ++i)
                ok = LogMessage(line, log, false) && ok;
            ::_exit(ok ? 0 : 1);
        }
    }
    for (pid_t pid : pids) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const QList<QByteArray> lines = Sandbox::readFile(log).split('\n');
    // 3 * 150 gives 450 lines, and split adds one empty piece after the final line break, 451 in
    // all.
    ASSERT_EQ(lines.size(), kProcs * kLines + 1);
    for (int i = 0; i < kProcs * kLines; ++i) {
        const QByteArray& l = lines.at(i);
        // 200 letters and the CR that stays behind when the text is split at LF.
        ASSERT_EQ(l.size(), 201) << i;
        EXPECT_EQ(l, QByteArray(200, l.at(0)) + '\r') << i;
    }
}

TEST(StringHelpers, NullsQuotesAndDots)
{
    const QString withNull = QStringLiteral("abc") + QChar(0) + QStringLiteral("junk");
    EXPECT_EQ(TextBeforeNull(withNull), QStringLiteral("abc"));
    EXPECT_EQ(TrimAtNull(withNull), QStringLiteral("abc"));
    EXPECT_EQ(TrimAtNull(QString(QChar(0))), QString());
    EXPECT_EQ(TrimAtNull(QStringLiteral("no null")), QStringLiteral("no null"));
    EXPECT_EQ(RemoveQuotes(QStringLiteral("\"a\" \"\"b")), QStringLiteral("a b"));

    // One counter for the whole process: find its phase, then expect the
    // lengths to climb by two up to 60 and fall back to 0.
    const QString text(70, QLatin1Char('.'));
    int previous = int(ProgressDots(text).size());
    // A cycle has 31 lengths, 0, 2 and so on up to 60. 62 calls therefore cover two full cycles
    // from whatever phase the counter was in.
    for (int call = 0; call < 62; ++call) {
        const int length = int(ProgressDots(text).size());
        EXPECT_EQ(length, previous == 60 ? 0 : previous + 2);
        previous = length;
    }
    // 31 calls meet each position of the counter once; a text shorter than the wanted length must
    // simply come back shorter.
    for (int call = 0; call < 31; ++call)
        EXPECT_LE(ProgressDots(QStringLiteral("ab")).size(), 2);
}

TEST(StringHelpers, StringToDoubleTriesTheOtherSeparatorOnce)
{
    // 7 is the default handed in, so a row expecting 7 holds text that neither separator makes
    // readable.
    const struct
    {
        QLocale::Language language;
        QLocale::Territory territory;
        const char* text;
        double expected;
    } cases[] = {
        {QLocale::C, QLocale::AnyTerritory, "1.5", 1.5},
        {QLocale::C, QLocale::AnyTerritory, "1,5", 1.5}, // rejected, then read with "."
        {QLocale::C, QLocale::AnyTerritory, " 2.25 ", 2.25},
        {QLocale::C, QLocale::AnyTerritory, "abc", 7},
        {QLocale::C, QLocale::AnyTerritory, "", 7},
        {QLocale::German, QLocale::Germany, "1,5", 1.5},
        {QLocale::German, QLocale::Germany, "0.5", 0.5}, // rejected, then read with ","
        {QLocale::German, QLocale::Germany, "x,5", 7},
    };
    for (const auto& c : cases) {
        QLocale::setDefault(QLocale(c.language, c.territory));
        EXPECT_DOUBLE_EQ(StringToDouble(QString::fromUtf8(c.text), 7), c.expected)
            << c.text << " in " << QLocale().name().toStdString();
    }
    // The loop changed the default locale of the whole process. The checks below need C again,
    // where the comma is rejected, and a rejected text must leave v alone.
    QLocale::setDefault(QLocale::c());
    double v = -1;
    EXPECT_FALSE(TryStringToDouble(QStringLiteral("1,5"), v));
    EXPECT_EQ(v, -1);
    EXPECT_TRUE(TryStringToDouble(QStringLiteral("-3.5"), v));
    EXPECT_EQ(v, -3.5);
}

TEST(StringHelpers, FormatElapsedTimeStyles)
{
    // 90061 is 86400 + 3600 + 60 + 1, one of each unit, which brings out the singular forms. In
    // style 2 a singular hr, min or sec is followed by a blank where the plural has its s, so some
    // texts end in a blank. Styles 0 and 7 give the same short form, and a negative time gives the
    // text passed in.
    const struct
    {
        qint32 seconds;
        short style;
        const char* text;
    } cases[] = {
        {90061, 1, "1d 1:01:01"},
        {3725, 1, "1:02:05"},
        {0, 1, "0:00:00"},
        {90061, 2, "1 day 1hr 01min 01sec "},
        {3725, 2, "1hr 02mins 05secs"},
        {86400, 2, "1 day 0hrs 00mins 00secs"},
        {2 * 86400 + 7200 + 120 + 2, 2, "2 days, 2hrs 02mins 02secs"},
        {1, 2, "0hrs 00mins 01sec "},
        {90061, 0, "1d 1h 01m 01s"},
        {3725, 7, "1h 02m 05s"},
        {-5, 1, "n/a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatElapsedTime(c.seconds, c.style, QStringLiteral("n/a")), QString::fromUtf8(c.text))
            << c.seconds << " style " << c.style;
}

} // namespace
