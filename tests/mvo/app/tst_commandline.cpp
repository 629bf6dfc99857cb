// MVO's command line as a table: letters in either case, defaults, the
// program-folder rule for bare names, quotes removed from every path
// option, the two-path form and the file checks with their messages.
#include "mvo/app/modparsecommandlineclassic.h"
#include "mvo/common/globals.h"
#include "platform/core/commandline.h"

#include "scopedenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Feeds whole command lines to the parser and checks the options record that comes back. The
// fixture builds a temporary program folder plus a second folder with blanks in its name and puts
// empty documents in both, because the parser looks for the files before it calls a line usable.
// ParseCommandLineOptions only returns its findings in the record, while ParseCommandLine, called
// in one test, also sets the global log path and writes problems to that log. That is why the
// globals are reset after every test.
class MvoCommandLine : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("home"));
        QDir(m_dir.path()).mkpath(QStringLiteral("docs with blanks"));
        // Bare names are looked up in the folder this variable names, so it has to be set before a
        // line is parsed. With it, a.txt becomes home()/a.txt.
        m_env.set("KESTRANE_HOME", home());
        for (const QString& file :
             {home() + QStringLiteral("/a.txt"), home() + QStringLiteral("/b.txt"), blankA(), blankB()}) {
            QFile f(file);
            // Opening for writing creates the file with no bytes in it. The log test relies on
            // that length of 0 to show that a document was not written to.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    // ParseCommandLine leaves its results in these globals, and a later test in the same process
    // would otherwise start with them.
    void TearDown() override
    {
        gsLogFileClassic.clear();
        gbShowMessageBoxesClassic = false;
    }
    QString home() const { return m_dir.filePath(QStringLiteral("home")); }
    QString blankA() const { return m_dir.filePath(QStringLiteral("docs with blanks/one.txt")); }
    QString blankB() const { return m_dir.filePath(QStringLiteral("docs with blanks/two.txt")); }
    QString quoted(const QString& path) const { return QLatin1Char('"') + path + QLatin1Char('"'); }

    QTemporaryDir m_dir;
    ScopedEnv m_env;
};

} // namespace

TEST_F(MvoCommandLine, DefaultsAndLettersInEitherCase)
{
    // This line starts with the program name, while the other lines here mostly start at the first
    // option or path. Both forms must give the same reading.
    const CommandLineOptionsClassic d = ParseCommandLineOptions(QStringLiteral("mvo /m a.txt /s b.txt"));
    EXPECT_TRUE(d.bUsable);
    EXPECT_EQ(d.M, home() + QStringLiteral("/a.txt"));
    EXPECT_EQ(d.S, home() + QStringLiteral("/b.txt"));
    EXPECT_EQ(d.R, 1);
    EXPECT_EQ(d.F, 2);
    EXPECT_EQ(d.Y, QStringLiteral("1"));
    EXPECT_EQ(d.Z, QStringLiteral("1"));
    EXPECT_TRUE(d.T.isEmpty());
    EXPECT_TRUE(d.L.isEmpty());
    // The flags are joined into one test, so a failure says that at least one of them was on but
    // not which.
    EXPECT_FALSE(d.I || d.W || d.Q || d.B || d.X || d.O || d.E || d.A || d.H || d.V);

    // The line also carries things that must not upset the walk: the word now after the flag /x,
    // the letter /K, which no check below looks at, and a second /M after it.
    const CommandLineOptionsClassic o = ParseCommandLineOptions(
        QStringLiteral("/M a.txt /S b.txt /i /W /q /B /x now /o /E /a /h /v /R abc /f 1 /y 2,3 /Z /1 1-5 /2 1 /3 2 "
                       "/4 7 /K /M b.txt"));
    EXPECT_TRUE(o.I && o.W && o.Q && o.B && o.X && o.O && o.E && o.A && o.H && o.V);
    EXPECT_EQ(o.R, 1); // not a number: the default stays
    EXPECT_EQ(o.F, 1);
    EXPECT_EQ(o.Y, QStringLiteral("2,3"));
    // /Z is followed directly by /1, so it gets an empty value. It neither keeps its default of 1
    // nor takes the next option as its text.
    EXPECT_EQ(o.Z, QString()); // given empty
    EXPECT_EQ(o.rowsMaster, QStringLiteral("1-5"));
    EXPECT_EQ(o.columnsMaster, QStringLiteral("1"));
    EXPECT_EQ(o.rowsSource, QStringLiteral("2"));
    EXPECT_EQ(o.columnsSource, QStringLiteral("7"));
    EXPECT_EQ(o.M, home() + QStringLiteral("/b.txt")); // the last /M counts
}

TEST_F(MvoCommandLine, PathOptionsLoseTheirQuotes)
{
    // Report and log paths are quoted like the documents (their quotes were
    // once kept, which made a path with blanks unusable).
    const QString line = QStringLiteral("/M %1 /S %2 /T %3 /L %4 /R 3")
                             .arg(quoted(blankA()), quoted(blankB()),
                                  quoted(m_dir.filePath(QStringLiteral("docs with blanks/report.csv"))),
                                  quoted(m_dir.filePath(QStringLiteral("docs with blanks/run.log"))));
    const CommandLineOptionsClassic o = ParseCommandLineOptions(line);
    EXPECT_TRUE(o.bUsable);
    EXPECT_EQ(o.M, blankA());
    EXPECT_EQ(o.S, blankB());
    EXPECT_EQ(o.T, m_dir.filePath(QStringLiteral("docs with blanks/report.csv")));
    EXPECT_EQ(o.L, m_dir.filePath(QStringLiteral("docs with blanks/run.log")));
    EXPECT_EQ(o.R, 3);

    // Neither r.htm nor x.log exists. The program-folder rule for bare names covers these output
    // paths just as it covers the documents.
    const CommandLineOptionsClassic bare =
        ParseCommandLineOptions(QStringLiteral("/M a.txt /S b.txt /T r.htm /L x.log"));
    EXPECT_EQ(bare.T, home() + QStringLiteral("/r.htm"));
    EXPECT_EQ(bare.L, home() + QStringLiteral("/x.log"));
}

TEST_F(MvoCommandLine, TwoPathForm)
{
    // Without /M and /S the first path is the master and the second the source. A single path is
    // not enough, and /V is still read on a line that names no documents. The joined case checks
    // that what the platform helper writes is read back as the same two paths.
    const struct
    {
        QString line;
        bool usable;
        bool v;
    } cases[] = {
        {quoted(blankA()) + QLatin1Char(' ') + quoted(blankB()), true, false},
        {quoted(blankA()) + QLatin1Char(' ') + quoted(blankB()) + QStringLiteral(" /V"), true, true},
        {platform::joinCommandLineArguments({blankA(), blankB()}), true, false},
        {quoted(blankA()), false, false},
        {QStringLiteral("/V"), false, true},
    };
    for (const auto& c : cases) {
        const CommandLineOptionsClassic o = ParseCommandLineOptions(c.line);
        EXPECT_EQ(o.bUsable, c.usable) << c.line.toStdString();
        EXPECT_EQ(o.V, c.v) << c.line.toStdString();
        // Paths are compared only for usable lines, as the table makes no promise about M and S in
        // the others.
        if (c.usable) {
            EXPECT_EQ(o.M, blankA());
            EXPECT_EQ(o.S, blankB());
        }
    }
}

TEST_F(MvoCommandLine, FileChecksRunSourceFirstAndBoth)
{
    // The expected lists are ordered: with /Q alone both checks fail and the source message comes
    // first. When no path was given, the message ends without a colon and a name. A folder given
    // as master fails although it exists. In the last case home/../home/b.txt names the source by
    // another spelling, so comparing the texts of the log and document paths would not be enough
    // to catch it.
    const struct
    {
        QString line;
        QStringList problems;
    } cases[] = {
        // A file that is not there is named as it was looked for: a bare
        // name in the program folder.
        {QStringLiteral("/M a.txt /S none.txt"),
         {QStringLiteral("Invalid Source file specified: ") + home() + QStringLiteral("/none.txt")}},
        {QStringLiteral("/M none.txt /S b.txt"),
         {QStringLiteral("Invalid Master file specified: ") + home() + QStringLiteral("/none.txt")}},
        {QStringLiteral("/Q"),
         {QStringLiteral("Invalid Source file specified"), QStringLiteral("Invalid Master file specified")}},
        {QStringLiteral("/M %1 /S b.txt").arg(quoted(m_dir.path())),
         {QStringLiteral("Invalid Master file specified: ") + m_dir.path()}},
        // A log over a compared document.
        {QStringLiteral("/M a.txt /S b.txt /L a.txt"), {QStringLiteral("Invalid Log file specified")}},
        {QStringLiteral("/M a.txt /S b.txt /L %1").arg(quoted(home() + QStringLiteral("/../home/b.txt"))),
         {QStringLiteral("Invalid Log file specified")}},
    };
    for (const auto& c : cases) {
        const CommandLineOptionsClassic o = ParseCommandLineOptions(c.line);
        EXPECT_FALSE(o.bUsable) << c.line.toStdString();
        EXPECT_EQ(o.problems, c.problems) << c.line.toStdString();
    }
}

TEST_F(MvoCommandLine, TheRunsParseSetsTheLogAndLogsEachCheck)
{
    const QString log = m_dir.filePath(QStringLiteral("run.log"));
    CommandLineOptionsClassic o;
    // Both files are missing, so two messages are logged, source first and master second. The
    // second replaces the first, which leaves only the master message in the file.
    EXPECT_FALSE(ParseCommandLine(QStringLiteral("/M none.txt /S none.txt /L %1").arg(quoted(log)), o));
    EXPECT_EQ(gsLogFileClassic, log);
    EXPECT_FALSE(gbShowMessageBoxesClassic);
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The log keeps only the latest message.
    EXPECT_EQ(file.readAll(), ("Invalid Master file specified: " + home() + "/none.txt\r\n").toUtf8());
    file.close();

    // A log named like a compared document is not written: the document
    // keeps its contents.
    const QString master = home() + QStringLiteral("/a.txt");
    // The call before this one set the global log path, so finding it empty now shows that a
    // refused log also drops the earlier value.
    EXPECT_FALSE(ParseCommandLine(QStringLiteral("/M a.txt /S b.txt /L a.txt"), o));
    EXPECT_TRUE(gsLogFileClassic.isEmpty());
    EXPECT_EQ(QFileInfo(master).size(), 0);
}

namespace {

TEST_F(MvoCommandLine, LinesOfTensOfThousandsOfOptionsParse)
{
    // Token counts are full width: past 32,767 options the walk neither
    // wraps nor loses the options at the end.
    QString line = QStringLiteral("mvo /m a.txt /s b.txt");
    // With /m, /s and the final /I this makes 40,003 options. The count has to stay above 32,767,
    // or a 16-bit counter would pass the test too.
    for (int i = 0; i < 40000; ++i)
        line += QStringLiteral(" /W");
    line += QStringLiteral(" /I");
    const CommandLineOptionsClassic o = ParseCommandLineOptions(line);
    EXPECT_TRUE(o.W);
    EXPECT_TRUE(o.I);
}

} // namespace
