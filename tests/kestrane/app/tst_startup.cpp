// The program as a user starts it: unusable command lines are logged and
// end with status 255 before any window shows, a usable line that needs a
// window this build lacks says so, and an empty line runs the main window
// until it is closed, writing "Main" for the next start.
#include "tst_startupfixture.h"

#include "platform/core/ini.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <sys/stat.h>

namespace {

class ProgramTest : public StartupTest
{
protected:
    // Runs the program on arguments ("%H" stands for the program folder).
    // A batch run gets no display, as on a server; an interactive one the
    // offscreen platform and the test hook that closes its main window.
    Run run(const QStringList& arguments, bool interactive = false) const
    {
        QProcessEnvironment env = headlessEnvironment();
        if (interactive) {
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            env.insert(QStringLiteral("KESTRANE_TEST_QUIT_AFTER_MS"), QStringLiteral("300"));
        }
        QStringList args;
        for (const QString& a : arguments)
            args << QString(a).replace(QStringLiteral("%H"), home());
        return runProgram(env, args, 60000);
    }

    QString logText() const { return QString::fromUtf8(readBytes(path(QStringLiteral("run.log")))); }

    bool hasMainSection() const
    {
        return platform::ini::sections(path(QStringLiteral("Kestrane.INI")))
            .contains(QStringLiteral("Main"), Qt::CaseInsensitive);
    }

    QString mainValue(const char* key) const
    {
        return platform::ini::readString(path(QStringLiteral("Kestrane.INI")), QStringLiteral("Main"),
                                         QString::fromLatin1(key), QStringLiteral("<missing>"));
    }

    void SetUp() override
    {
        StartupTest::SetUp();
        makeFile(QStringLiteral("a.txt"));
        makeFile(QStringLiteral("b b.txt"));
        makeFolder(QStringLiteral("d1"));
        makeFolder(QStringLiteral("d2"));
    }
};

const char* const kMissing = "Missing required command line argument(s)";

TEST_F(ProgramTest, UnusableLinesAreLoggedAndEndWithoutAWindow)
{
    struct Case
    {
        const char* name;
        QStringList arguments;
        QStringList logged;
    };
    const QString log = QStringLiteral("%H/run.log");
    const Case cases[] = {
        {"one file only",
         {QStringLiteral("%H/a.txt"), QStringLiteral("/L"), log},
         {QStringLiteral("Invalid Source file specified"), QStringLiteral("Invalid Master file specified"),
          QString::fromLatin1(kMissing)}},
        {"master without source",
         {QStringLiteral("/M"), QStringLiteral("%H/a.txt"), QStringLiteral("/L"), log},
         {QStringLiteral("Invalid Source file specified"), QString::fromLatin1(kMissing)}},
        {"files given as folders",
         {QStringLiteral("/d"), QStringLiteral("/m"), QStringLiteral("%H/a.txt"), QStringLiteral("/s"),
          QStringLiteral("%H/b b.txt"), QStringLiteral("/l"), log},
         {QStringLiteral("Invalid Source folder specified: ") + path(QStringLiteral("b b.txt")),
          QStringLiteral("Invalid Master folder specified: ") + path(QStringLiteral("a.txt")),
          QString::fromLatin1(kMissing)}},
        {"document report in Side By Side",
         {QStringLiteral("%H/a.txt"), QStringLiteral("%H/b b.txt"), QStringLiteral("/R4"), QStringLiteral("/L"), log},
         {QStringLiteral("Document report type is only available for ALL IN ONE format (use /F1)."),
          QString::fromLatin1(kMissing)}},
        {"report format that does not exist",
         {QStringLiteral("%H/a.txt"), QStringLiteral("%H/b b.txt"), QStringLiteral("/R5"), QStringLiteral("/T"),
          QStringLiteral("%H/out.txt"), QStringLiteral("/X"), QStringLiteral("/G"), QStringLiteral("/L"), log},
         {QStringLiteral("Unknown report format specified (use /R1, /R2, /R3 or /R4)"), QString::fromLatin1(kMissing)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path(QStringLiteral("run.log")));
        const Run result = run(c.arguments);
        EXPECT_EQ(result.status, 255) << result.errors.toStdString();
        EXPECT_EQ(logText(), c.logged.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
        // A script that reads no log file sees the reasons too.
        for (const QString& line : c.logged)
            EXPECT_TRUE(result.errors.contains(line)) << result.errors.toStdString();
        EXPECT_FALSE(hasMainSection());
    }
}

TEST_F(ProgramTest, AQuoteInsideAPathCannotSetOtherOptions)
{
    // A file whose name closes the quotes the program puts around it and
    // names a log file of its own.
    const QString hostile = QStringLiteral("x\" /L \"victim");
    makeFile(hostile);
    const QStringList lines[] = {
        {QStringLiteral("%H/") + hostile, QStringLiteral("%H/a.txt"), QStringLiteral("/X")},
        {QStringLiteral("/M"), QStringLiteral("%H/a.txt"), QStringLiteral("/S"), QStringLiteral("%H/b b.txt"),
         QStringLiteral("/T"), QStringLiteral("%H/r\" /L \"victim"), QStringLiteral("/X")},
    };
    for (const QStringList& arguments : lines) {
        SCOPED_TRACE(arguments.join(QLatin1Char(' ')).toStdString());
        const Run result = run(arguments);
        EXPECT_EQ(result.status, 255);
        EXPECT_TRUE(result.errors.contains(QStringLiteral("holds a double quote"))) << result.errors.toStdString();
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("victim"))));
        EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("victim\""))));
    }
}

TEST_F(ProgramTest, ALogThatIsNoFileIsReportedAndHoldsNothingUp)
{
    // A FIFO nobody reads, and a folder that cannot be written.
    const QString fifo = path(QStringLiteral("fifo.log"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& log : {fifo, path(QStringLiteral("d1"))}) {
        SCOPED_TRACE(log.toStdString());
        const Run result = run({QStringLiteral("/M"), QStringLiteral("%H/a.txt"), QStringLiteral("/L"), log});
        EXPECT_EQ(result.status, 255);
        EXPECT_TRUE(result.errors.contains(QStringLiteral("Cannot write to the log file")))
            << result.errors.toStdString();
    }
}

TEST_F(ProgramTest, MessageBoxesOfAHeadlessRunGoToStandardError)
{
    // Whatever the options (boxes, a log file, both), the reasons reach
    // standard error, each once.
    const QStringList options[] = {
        {QStringLiteral("/V")},
        {QStringLiteral("/V"), QStringLiteral("/L"), QStringLiteral("%H/run.log")},
        {QStringLiteral("/L"), QStringLiteral("%H/run.log")},
    };
    for (const QStringList& extra : options) {
        SCOPED_TRACE(extra.join(QLatin1Char(' ')).toStdString());
        const Run result = run(QStringList{QStringLiteral("/M"), QStringLiteral("%H/a.txt")} + extra);
        EXPECT_EQ(result.status, 255);
        EXPECT_EQ(result.errors.count(QStringLiteral("Invalid Source file specified")), 1)
            << result.errors.toStdString();
        EXPECT_EQ(result.errors.count(QString::fromLatin1(kMissing)), 1) << result.errors.toStdString();
    }
}

TEST_F(ProgramTest, QuestionMarkOpensTheCommandLineHelp)
{
    const Run result = run({QStringLiteral("/?")});
    EXPECT_EQ(result.status, 255);
    const QStringList opened = openedAddresses(1);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(),
              QUrl::fromLocalFile(path(QStringLiteral("help/Kestrane.html"))).toString() + QStringLiteral("#22"));
}

TEST_F(ProgramTest, EmptyLineRunsTheMainWindowUntilItCloses)
{
    Run result = run({}, true);
    EXPECT_EQ(result.status, 0) << result.errors.toStdString();
    EXPECT_EQ(mainValue("numCFForms"), QStringLiteral("1"));
    EXPECT_EQ(mainValue("ActiveForm"), QStringLiteral("1_CompareFile"));

    // The next start reopens what the last one saved.
    ASSERT_TRUE(platform::ini::writeStrings(path(QStringLiteral("Kestrane.INI")), QStringLiteral("Main"),
                                            {{QStringLiteral("numCFForms"), QStringLiteral("0")},
                                             {QStringLiteral("numFTForms"), QStringLiteral("2")},
                                             {QStringLiteral("ActiveForm"), QStringLiteral("1_FindText")}}));
    result = run({}, true);
    EXPECT_EQ(result.status, 0) << result.errors.toStdString();
    EXPECT_EQ(mainValue("numCFForms"), QStringLiteral("0"));
    EXPECT_EQ(mainValue("numFTForms"), QStringLiteral("2"));
    EXPECT_EQ(mainValue("ActiveForm"), QStringLiteral("1_FindText"));
}

// The windows and their controls read and save their settings one value at
// a time. A start and a close read each settings file once and store it
// once, also right after another run wrote it (when the file's time cannot
// tell whether it changed since): opens counted by a preloaded library, for
// a first start and for a returning user started at once after it.
TEST_F(ProgramTest, AStartAndACloseOpenEachSettingsFileOnceToReadAndOnceToStore)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the counting library cannot be preloaded before the sanitizer";
#endif
    const QString log = path(QStringLiteral("opens.log"));
    QProcessEnvironment env = headlessEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("KESTRANE_TEST_QUIT_AFTER_MS"), QStringLiteral("300"));
    env.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(KESTRANE_OPENCOUNTER));
    env.insert(QStringLiteral("KESTRANE_COUNT_OPENS"),
               QStringLiteral("Kestrane.INI:MD_MacroDiffs.INI:MD_MicroDiffs.INI"));
    env.insert(QStringLiteral("KESTRANE_COUNT_OPENS_LOG"), log);
    for (const char* start : {"first start", "returning user"}) {
        SCOPED_TRACE(start);
        QFile::remove(log);
        const Run result = runProgram(env, {}, 60000);
        ASSERT_EQ(result.status, 0) << result.errors.toStdString();
        const QStringList opens = QString::fromUtf8(readBytes(log)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        ASSERT_FALSE(opens.isEmpty()) << "the counting library saw no open";
        for (const QString& file : {QStringLiteral("Kestrane.INI"), QStringLiteral("MD_MacroDiffs.INI")}) {
            // Read at the start, stored at its end, read and stored at the
            // close: at most four opens.
            EXPECT_LE(opens.count(file), 4) << file.toStdString();
        }
        EXPECT_EQ(mainValue("numCFForms"), QStringLiteral("1"));
    }
}

} // namespace
