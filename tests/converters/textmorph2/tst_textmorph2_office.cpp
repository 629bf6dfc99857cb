// Textmorph2 with the real LibreOffice: created by its ProgID, converting
// hand-made documents, with and without passwords, and through comcall.
// Skipped when LibreOffice is not installed.
#include "officetesthelpers.h"

#include "platform/com/com.h"
#include "platform/office/lowordapplication.h"
#include "platform/office/officeinstallation.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

using namespace officetest;
using namespace platform::com;

namespace {

// Narrows the list size to int, so that the tests can compare it with plain literals. A count that
// changes between two calls shows that an office process was started or ended in between.
int runningOfficeChildren()
{
    return static_cast<int>(officeChildren().size());
}

// Gives each test a temporary folder holding one sample page. Googletest builds a new fixture
// object per test, so documents written by one test are not seen by the next.
class Textmorph2OfficeTest : public ::testing::Test
{
protected:
    // The skip comes first and returns from SetUp, so without an office neither the rest of the
    // setup nor the test body runs. The component path has to be in the environment before
    // rescanComponents(), because the tests create the control by its ProgID afterwards.
    void SetUp() override
    {
        if (!officeInstalled())
            GTEST_SKIP() << "LibreOffice is not installed";
        ASSERT_TRUE(m_dir.isValid());
        qputenv("KESTRANE_COMPONENT_PATH", KESTRANE_BIN_DIR "/components");
        rescanComponents();
        m_html = m_dir.filePath(QStringLiteral("page.html"));
        ASSERT_TRUE(writeFile(m_html, sampleHtml("Textmorph2")));
    }

    // Builds a name inside the temporary folder without creating anything there. The name is taken
    // as Latin-1.
    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

    // Deletes the folder and what the test left in it when the fixture is destroyed.
    QTemporaryDir m_dir;
    QString m_html;
};

// Runs several conversions through one control and checks the number of office processes at each
// stage: one while OptimizeForSpeed is on, none once it is off.
TEST_F(Textmorph2OfficeTest, ConvertsThroughTheComponentAndLeavesNothingRunning)
{
    std::unique_ptr<QObject> ctl(createObject(QStringLiteral("Textmorph2.Textmorph2Ctrl")));
    QStringList events;
    // Each signal is stored as its name, a colon and its first argument, so OnError with -10
    // becomes "OnError:-10". A signal without arguments leaves nothing after the colon, because
    // value(0) then yields an invalid QVariant.
    connectAllSignals(ctl.get(), [&](const QString& name, const QVariantList& args) {
        events << name + QLatin1Char(':') + args.value(0).toString();
    });
    // Turning the property on is enough to start the office: one process is expected below, before
    // any conversion was asked for.
    setProperty(ctl.get(), QStringLiteral("OptimizeForSpeed"), true);
    ASSERT_TRUE(getProperty(ctl.get(), QStringLiteral("OptimizeForSpeed")).toBool());
    EXPECT_EQ(runningOfficeChildren(), 1);

    struct Case
    {
        const char* target;
        int format;
        int code;
        // The first bytes expected in the target. A null pointer marks a case that must fail and
        // leave no target file.
        const char* starts;
    };
    // Checking the first bytes shows that the format number decided the content, not just the
    // file's extension. "PK" opens a ZIP container, which both .odt and .docx are. Format 9 has to
    // answer -10.
    const Case cases[] = {
        {"page.txt", 2, 0, "Textmorph2 heading\r\n"}, {"page.rtf", 6, 0, "{\\rtf1"}, {"page.odt", 23, 0, "PK"},
        {"page.doc", 0, 0, "\xD0\xCF\x11\xE0"},       {"page.docx", 12, 0, "PK"},    {"page.mht", 9, -10, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const int code =
            invoke(ctl.get(), QStringLiteral("OpenWordSaveAs"), QVariantList{m_html, path(c.target), c.format}).toInt();
        EXPECT_EQ(code, c.code);
        if (c.starts)
            EXPECT_TRUE(readFile(path(c.target)).startsWith(c.starts));
        else
            EXPECT_FALSE(QFileInfo::exists(path(c.target)));
    }
    // The whole list is compared, so the five successful conversions must not have raised any
    // signal either.
    EXPECT_EQ(events, QStringList{QStringLiteral("OnError:-10")}) << "only the unmapped format failed";
    EXPECT_EQ(runningOfficeChildren(), 1) << "one word processor served every conversion";

    // The converted documents read back to the same text.
    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("OpenWordSaveAs"), QVariantList{path("page.doc"), path("back.txt"), 2})
                  .toInt(),
              0);
    // Comparing with page.txt, which came straight from the page, means the detour through .doc
    // may not change a single byte of the text.
    EXPECT_EQ(readFile(path("back.txt")), readFile(path("page.txt")));
    // A .docx becomes a PDF through the office's PDF export.
    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("OpenWordSaveAs"), QVariantList{path("page.docx"), path("page.pdf"), 17})
                  .toInt(),
              0);
    EXPECT_TRUE(readFile(path("page.pdf")).startsWith("%PDF-"));
    // Still the one entry from before: the read-back and the PDF export raised no further signal.
    EXPECT_EQ(events, QStringList{QStringLiteral("OnError:-10")});

    // Turning the property off must end the kept office while the control still exists. The second
    // count, after the reset, shows that destroying the control starts nothing again.
    setProperty(ctl.get(), QStringLiteral("OptimizeForSpeed"), false);
    EXPECT_EQ(runningOfficeChildren(), 0);
    ctl.reset();
    EXPECT_EQ(runningOfficeChildren(), 0);
}

// Opens one protected document through the same control with no password, a wrong one and the
// right one, and checks the code, the target file and the error text.
TEST_F(Textmorph2OfficeTest, PasswordsOfTheSourceDocument)
{
    const QString secret = path("secret.odt");
    {
        // The protected file is written by a word processor used directly, without the control. It
        // quits inside this block, before the control starts its own.
        platform::office::LoWordApplication word;
        platform::office::WordOpenArguments open;
        open.fileName = m_html;
        word.documentsOpen(open);
        platform::office::WordSaveAsArguments save;
        save.fileName = secret;
        save.fileFormat = 23;
        save.password = QStringLiteral("right one");
        word.activeDocumentSaveAs(save);
        word.quit();
    }

    std::unique_ptr<QObject> ctl(createObject(QStringLiteral("Textmorph2.Textmorph2Ctrl")));
    setProperty(ctl.get(), QStringLiteral("OptimizeForSpeed"), true);
    struct Case
    {
        const char* password;
        int code;
    };
    // The right password comes last, so it must work after two refusals on the same control. It
    // also leaves secret.txt in place for the check after the loop.
    const Case cases[] = {{"", -9}, {"wrong", -9}, {"right one", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.password);
        // Without this, a target left by an earlier round could pass for the output of this one.
        QFile::remove(path("secret.txt"));
        setProperty(ctl.get(), QStringLiteral("InputFile_PassWord"), QString::fromUtf8(c.password));
        EXPECT_EQ(
            invoke(ctl.get(), QStringLiteral("OpenWordSaveAs"), QVariantList{secret, path("secret.txt"), 2}).toInt(),
            c.code);
        EXPECT_EQ(QFileInfo::exists(path("secret.txt")), c.code == 0);
        if (c.code != 0) {
            const QString error = getProperty(ctl.get(), QStringLiteral("ErrorString")).toString();
            // A refusal needs a readable message, but the password that was tried must not appear
            // in it.
            EXPECT_FALSE(error.trimmed().isEmpty());
            EXPECT_FALSE(error.contains(QStringLiteral("wrong")));
        }
    }
    EXPECT_TRUE(readFile(path("secret.txt")).startsWith("Textmorph2 heading"));
    setProperty(ctl.get(), QStringLiteral("OptimizeForSpeed"), false);
    ctl.reset();
    EXPECT_EQ(runningOfficeChildren(), 0);
}

// What the compare-files window does when it loads and closes: the
// installed test and OptimizeForSpeed off start no office. A missing office
// is known the same way.
TEST_F(Textmorph2OfficeTest, TheInstalledTestStartsNoOffice)
{
    struct Case
    {
        // Used as a switch: an empty string leaves the environment alone, any other text points
        // the office folder at the path in nowhere.
        const char* programDir;
        bool installed;
        int code;
    };
    const QString nowhere = m_dir.filePath(QStringLiteral("nowhere"));
    // The folder in nowhere is not created, so the second case sees no office: the installed test
    // is false and a conversion answers -3.
    const Case cases[] = {{"", true, 0}, {"nowhere", false, -3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.programDir);
        // Set before the control is created and removed at the end of the round, so that later
        // tests find the real installation again.
        if (*c.programDir)
            qputenv("KESTRANE_OFFICE_PROGRAM_DIR", QFile::encodeName(nowhere));
        std::unique_ptr<QObject> ctl(createObject(QStringLiteral("Textmorph2.Textmorph2Ctrl")));
        setProperty(ctl.get(), QStringLiteral("OptimizeForSpeed"), false);
        EXPECT_EQ(invoke(ctl.get(), QStringLiteral("WordIsInstalled")).toBool(), c.installed);
        EXPECT_EQ(runningOfficeChildren(), 0);
        // In the first case this conversion succeeds. With OptimizeForSpeed off, its office must
        // be gone by the count after the reset.
        EXPECT_EQ(invoke(ctl.get(), QStringLiteral("OpenWordSaveAs"), QVariantList{m_html, path("in.txt"), 2}).toInt(),
                  c.code);
        setProperty(ctl.get(), QStringLiteral("OptimizeForSpeed"), false);
        ctl.reset();
        EXPECT_EQ(runningOfficeChildren(), 0);
        qunsetenv("KESTRANE_OFFICE_PROGRAM_DIR");
    }
}

// The version comes from the installation: a stand-in office program that
// notes its starts is never started for it.
TEST_F(Textmorph2OfficeTest, WordVersionStartsNoOffice)
{
    const QString real = platform::office::officeProgramDir();
    const QString stand = m_dir.filePath(QStringLiteral("lo/program"));
    // Also creates the parent folder lo, in which the share link is placed next.
    ASSERT_TRUE(QDir().mkpath(stand));
    ASSERT_TRUE(QFile::link(real + QStringLiteral("/../share"), m_dir.filePath(QStringLiteral("lo/share"))));
    ASSERT_TRUE(QFile::link(real + QStringLiteral("/libswlo.so"), stand + QStringLiteral("/libswlo.so")));
    const QString starts = m_dir.filePath(QStringLiteral("starts.log"));
    QFile program(stand + QStringLiteral("/soffice.bin"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    // Any start appends a line to starts.log, so the mere existence of that file betrays it.
    program.write("#!/bin/sh\necho started >> \"" + QFile::encodeName(starts) + "\"\nexit 1\n");
    program.close();
    // Without the execute permission a start would fail before it could be noted, and the test
    // would pass for the wrong reason.
    program.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    qputenv("KESTRANE_OFFICE_PROGRAM_DIR", QFile::encodeName(stand));
    std::unique_ptr<QObject> ctl(createObject(QStringLiteral("Textmorph2.Textmorph2Ctrl")));
    const double version = ctl->property("WordVersion").toDouble();
    ctl.reset();
    qunsetenv("KESTRANE_OFFICE_PROGRAM_DIR");
    // A property that is missing or not a number converts to 0 and fails here.
    EXPECT_GE(version, 5.0) << "the installed office's major and minor number";
    EXPECT_FALSE(QFile::exists(starts)) << "an office was started for the version";
}

// A kept word processor that was killed is replaced by the next conversion,
// which is kept in its turn.
TEST_F(Textmorph2OfficeTest, AKilledKeptOfficeIsReplaced)
{
    std::unique_ptr<QObject> ctl(createObject(QStringLiteral("Textmorph2.Textmorph2Ctrl")));
    setProperty(ctl.get(), QStringLiteral("OptimizeForSpeed"), true);
    const QList<pid_t> first = officeChildren();
    // Stops the test if there is not exactly one process, since first() needs a non-empty list and
    // the signal must go to the kept office.
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(::kill(first.first(), SIGKILL), 0);
    // Waits until the killed process has left the list, at most 100 times 20 ms, which is 2
    // seconds. Otherwise the old process could still be counted beside its replacement.
    for (int i = 0; i < 100 && runningOfficeChildren() > 0; ++i)
        ::usleep(20000);

    EXPECT_EQ(invoke(ctl.get(), QStringLiteral("OpenWordSaveAs"), QVariantList{m_html, path("after.txt"), 2}).toInt(),
              0);
    EXPECT_TRUE(readFile(path("after.txt")).startsWith("Textmorph2 heading"));
    const QList<pid_t> second = officeChildren();
    ASSERT_EQ(second.size(), 1);
    // A different process id proves a new office. The property must still read true although its
    // first office died.
    EXPECT_NE(second.first(), first.first());
    EXPECT_TRUE(getProperty(ctl.get(), QStringLiteral("OptimizeForSpeed")).toBool());
    setProperty(ctl.get(), QStringLiteral("OptimizeForSpeed"), false);
    EXPECT_EQ(runningOfficeChildren(), 0);
}

// Runs the comcall program as a separate process and checks its exit code, its printed results and
// the file it made.
TEST_F(Textmorph2OfficeTest, ComcallConvertsAPageToText)
{
    const QString target = path("comcall.txt");
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // SetUp put this variable into the test's own environment, which a child would inherit.
    // Without it, comcall has to find the component by itself.
    env.remove(QStringLiteral("KESTRANE_COMPONENT_PATH"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(KESTRANE_BIN_DIR "/comcall"),
                  {QStringLiteral("--wait"), QStringLiteral("0"), QStringLiteral("Textmorph2.Textmorph2Ctrl"),
                   QStringLiteral("call"), QStringLiteral("OpenWordSaveAs"), m_html, target, QStringLiteral("2"),
                   QStringLiteral("get"), QStringLiteral("FilesJustCreatedCount")});
    // Waits up to two minutes. The exit code and the output are complete once the process has
    // finished, so a timeout ends the test here.
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_EQ(process.exitCode(), 0) << qPrintable(QString::fromUtf8(process.readAllStandardError()));
    EXPECT_TRUE(out.contains(QStringLiteral("OpenWordSaveAs => 0"))) << qPrintable(out);
    EXPECT_TRUE(out.contains(QStringLiteral("FilesJustCreatedCount = 0"))) << qPrintable(out);
    EXPECT_TRUE(readFile(target).startsWith("Textmorph2 heading\r\n"));
}

} // namespace
