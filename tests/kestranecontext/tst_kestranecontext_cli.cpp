// The kestranecontext command as a file manager's custom action runs it:
// the menu it prints, and the program and settings a chosen item starts
// and writes. Kestrane is replaced by a recording program.
#include "recorder.h"

#include "platform/core/ini.h"

#include <QProcess>

#include <gtest/gtest.h>

namespace {

// The starting value -1 stays when the command does not start or is still running after the wait,
// so a check for 0, 1 or 2 fails then as well.
struct CliRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

class CliTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
        // sandbox.
        ASSERT_TRUE(m_box.isValid());
        for (const char* folder : {"work/a", "work/b"})
            QDir().mkpath(m_box.path(QLatin1String(folder)));
        // x.txt exists in both folders and y.txt only in a. Two files of the same name are listed
        // by full path in the expected menus, two of different names by name alone.
        m_box.writeFile(QStringLiteral("a/x.txt"), "x\n");
        m_box.writeFile(QStringLiteral("a/y.txt"), "y\n");
        m_box.writeFile(QStringLiteral("b/x.txt"), "x\n");
    }

    // Gives the real path for arguments and stored values. Expected output has $T instead, because
    // run() replaces the sandbox path there.
    QString w(const char* relative) const { return m_box.path(QStringLiteral("work/") + QLatin1String(relative)); }
    QString kestraneIni() const { return m_box.path(QStringLiteral("home/Kestrane.INI")); }

    CliRun run(const QStringList& args)
    {
        QProcess process;
        // The environment is read anew for each run, so a variable set between two runs reaches
        // the second one.
        process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
        process.start(QStringLiteral(KESTRANE_BIN_DIR "/kestranecontext"), args);
        CliRun r;
        // False for a failed start as well as for a timeout. The result then keeps -1 and empty
        // texts, and the QProcess destructor kills a command that is still running.
        if (!process.waitForFinished(30000))
            return r;
        r.exitCode = process.exitCode();
        // The sandbox path differs from run to run; with $T in its place the expected texts can be
        // constants.
        r.out = QString::fromUtf8(process.readAllStandardOutput()).replace(m_box.path(), QStringLiteral("$T"));
        r.err = QString::fromUtf8(process.readAllStandardError()).replace(m_box.path(), QStringLiteral("$T"));
        return r;
    }

    Sandbox m_box;
};

TEST_F(CliTest, printsTheMenuOfEachSelection)
{
    // The numbers are left open because they depend on the items above. arg() fills the lowest
    // marker first, so arg(6).arg(5) down to arg(2) numbers the options 6 to 2 from top to bottom:
    // offsets descend in this submenu. The star marks the checked option.
    const QString fileOptions = QStringLiteral("  -\n"
                                               "  > File Compare Options\n"
                                               "    [%1] Compare All in One {CompareAllInOne} *\n"
                                               "    [%2] Compare Side by Side {CompareSideBySide}\n"
                                               "    [%3] Ignore Case {CompareIgnoreCase}\n"
                                               "    [%4] Ignore White Space {CompareIgnoreWhiteSpace}\n"
                                               "    [%5] Ignore Empty Lines {CompareIgnoreEmptyLines}\n");
    // The ids line is the number of offsets in use: two compares and five options give 7, one Set
    // item and five options give 6. Separators and submenu titles have no offset.
    const struct
    {
        QStringList args;
        QString expected;
    } cases[] = {
        {{"menu", w("a/x.txt"), w("b/x.txt")},
         "> Compare with Kestrane\n"
         "  [0] Compare $T/work/a/x.txt to $T/work/b/x.txt {Compare01}\n"
         "  [1] Compare $T/work/b/x.txt to $T/work/a/x.txt {Compare10}\n"
             + fileOptions.arg(6).arg(5).arg(4).arg(3).arg(2) + "ids=7\n"},
        {{"menu", w("a"), w("b")},
         "> Compare with Kestrane\n"
         "  [0] Compare a to b {Compare01}\n"
         "  [1] Compare b to a {Compare10}\n"
         "  -\n"
         "  > Folder Compare Options\n"
         "    [2] Compare Sub Folders {CompareSubFolders}\n"
         "ids=3\n"},
        {{"menu", w("a/y.txt")},
         "> Compare with Kestrane\n  [0] Set as Original File {SET}\n" + fileOptions.arg(5).arg(4).arg(3).arg(2).arg(1)
             + "ids=6\n"},
        {{"menu", "--flags", "1", w("a/y.txt")}, "ids=0\n"},
        {{"menu", w("a/x.txt"), w("a/y.txt"), w("b/x.txt")}, "ids=0\n"},
    };
    for (const auto& c : cases) {
        const CliRun r = run(c.args);
        // An empty menu is a success too: the cases with ids=0 also expect exit status 0.
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        EXPECT_EQ(r.out.toStdString(), c.expected.toStdString());
    }
}

TEST_F(CliTest, compareStartsKestraneWithTheArgumentVectorAndRecordsIt)
{
    Recorder recorder(m_box);
    m_box.env().set("KESTRANE_PROGRAM", recorder.script());
    // A blank and a "/" in the name reach Kestrane as one argument each.
    const QString spaced = m_box.writeFile(QStringLiteral("b/y y.txt"), "y\n");

    // Each run is a process of its own, so the option has to be stored to show up as /I in the
    // compare below.
    EXPECT_EQ(run({"invoke-verb", "CompareIgnoreCase", w("a/x.txt"), spaced}).exitCode, 0);
    // Compare10 puts the second selected file first, so the spaced name leads although it is
    // passed last.
    const CliRun r = run({"invoke-verb", "Compare10", w("a/x.txt"), spaced});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The first three arguments are a description whose quotes are part of the text. The paths
    // after /M and /S carry no quotes, as no shell splits them.
    EXPECT_EQ(recorder.takeArguments(), (QStringList{'"' + spaced + '"', "to", '"' + w("a/x.txt") + '"', "/M", spaced,
                                                     "/S", w("a/x.txt"), "/F1", "/I"}));
    // The second digit of a key is the side of the compare: 1 for the spaced file, 2 for x.txt.
    // File holds the bare name, Path the full path.
    const QString section = QStringLiteral("KestraneContextRecentCompares");
    EXPECT_EQ(platform::ini::readString(kestraneIni(), section, QStringLiteral("File11"), QString()), "y y.txt");
    EXPECT_EQ(platform::ini::readString(kestraneIni(), section, QStringLiteral("Path12"), QString()), w("a/x.txt"));

    // The recent compare is offered again and starts the same pair by offset.
    const CliRun menu = run({"menu", w("a/y.txt")});
    EXPECT_TRUE(menu.out.contains(QStringLiteral("  > Recent Compares\n    [1] Compare y y.txt to x.txt "
                                                 "{Recent/$T/work/b/y y.txt/$T/work/a/x.txt}\n")))
        << menu.out.toStdString();
    // Offset 1 is valid only for the selection whose menu was printed above, where the Set item
    // takes 0.
    EXPECT_EQ(run({"invoke", "1", w("a/y.txt")}).exitCode, 0);
    // mid(3, 4) skips the three description arguments and leaves out the options at the end. The
    // selected y.txt does not appear, as the pair comes from the record.
    EXPECT_EQ(recorder.takeArguments().mid(3, 4), (QStringList{"/M", spaced, "/S", w("a/x.txt")}));
}

TEST_F(CliTest, storedItemAndErrors)
{
    EXPECT_EQ(run({"invoke-verb", "SET", w("a/x.txt")}).exitCode, 0);
    EXPECT_EQ(platform::ini::readString(m_box.path(QStringLiteral("home/KestraneContext.ini")), QStringLiteral("Files"),
                                        QStringLiteral("Source"), QString()),
              w("a/x.txt"));
    // The S in Compare0S stands for the stored file, which comes first; the selected file is
    // second.
    EXPECT_TRUE(run({"menu", w("b/x.txt")})
                    .out.contains(QStringLiteral("[0] Compare $T/work/a/x.txt to $T/work/b/x.txt {Compare0S}")));

    // Kestrane missing: reported, exit status 1, nothing recorded.
    m_box.env().set("KESTRANE_PROGRAM", m_box.path(QStringLiteral("missing/kestrane")));
    // Relies on the SET above: without a stored file the menu would lack this item, and the status
    // would be 2 instead of 1.
    CliRun r = run({"invoke-verb", "Compare0S", w("b/x.txt")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err.toStdString(), "kestranecontext: Kestrane could not be started: $T/missing/kestrane\n");
    // The default "(none)" tells a key that was not written from one with an empty value.
    EXPECT_EQ(platform::ini::readString(kestraneIni(), QStringLiteral("KestraneContextRecentCompares"),
                                        QStringLiteral("File11"), QStringLiteral("(none)")),
              "(none)");

    // An item the menu does not hold, and bad usage.
    r = run({"invoke-verb", "Compare01", w("b/x.txt")});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err.toStdString(), "kestranecontext: The menu for this selection has no item \"Compare01\".\n");
    // The offset has to be a number. An unknown command and an empty command line end with the
    // same status 2.
    EXPECT_EQ(run({"invoke", "x", w("b/x.txt")}).exitCode, 2);
    EXPECT_EQ(run({"frobnicate"}).exitCode, 2);
    EXPECT_EQ(run({}).exitCode, 2);
}

} // namespace
