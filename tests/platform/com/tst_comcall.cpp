// Black-box runs of the comcall and flatcall drivers against the test
// component and the test flat library, the way later tests drive every
// control.
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The outcome of one driver process. The exit code starts at -1 and keeps that value when the run
// fails to start, hangs or crashes, so such a run cannot match the 0, 1 or 2 that the case tables
// expect.
struct ToolRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts a driver from the build's binary folder with both search paths set to the test folders,
// waits for it, then collects its exit code and both streams. The arguments go to the process as a
// list with no shell between, so a "&" or a blank inside an argument arrives unchanged.
ToolRun runTool(const char* tool, const QStringList& args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("KESTRANE_COMPONENT_PATH"), QStringLiteral(KESTRANE_TEST_COMPONENT_DIR));
    env.insert(QStringLiteral("KESTRANE_LIBRARY_PATH"), QStringLiteral(KESTRANE_TEST_FLAT_DIR));
    // Qt's offscreen platform needs no display, so a driver that sets up a GUI application can
    // also run on a build machine.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(KESTRANE_BIN_DIR "/") + QString::fromLatin1(tool), args);
    ToolRun run;
    // A false answer can also mean that the program could not be started. After the kill, the
    // second wait lets the process end before the QProcess is destroyed, and the early return
    // leaves -1 and empty streams for the caller's checks.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << tool << " did not finish";
        return run;
    }
    // After a crash exitCode() has no meaning, so -1 takes its place.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Case tables write a command line with blanks between the arguments and
// "|" for a blank inside one.
QStringList split(const QString& text)
{
    // The text is cut before "|" turns into a blank, or the restored blanks would split again:
    // "str:one|two|three & &" becomes "str:one two three", "&" and "&". Skipping empty parts also
    // means that an empty text yields no argument at all, not one empty argument.
    QStringList args = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (QString& arg : args)
        arg.replace(QLatin1Char('|'), QLatin1Char(' '));
    return args;
}

} // namespace

// Each case starts a new process with a new component, so no property value carries over from the
// case before. The whole standard output is compared, so an extra line, a missing line or a
// changed order of results and events fails the case.
TEST(Comcall, drivesAComponentAndReportsWhatItDid)
{
    struct Case
    {
        const char* args;
        const char* expectedOut;
    };
    const Case cases[] = {
        // Put then get, by name and by dispatch id; a read-only counter shows the put ran.
        {"KestraneTest.Probe set Caption=hello get caption get id:2", "caption = \"hello\"\nid:2 = 1\n"},
        // Out-parameters print after the result, numbered from 1.
        {"KestraneTest.Probe call Split str:one|two|three & &", "Split => true\nout[2] = \"one\"\nout[3] = 9\n"},
        // Call arguments end at the next action word; str: passes a word that is one.
        {"kestranetest.probe call Add 2 40 call Echo str:get get Count",
         "Add => 42\nEcho => \"string:get\"\nCount = 0\n"},
        // Enumerations read as numbers; booleans and doubles by their literal forms.
        {"KestraneTest.Probe set Level=2 get Level set Enabled=false get Enabled call Echo long:5",
         "Level = 2\nEnabled = false\nEcho => \"long:5\"\n"},
        // Posted events arrive once the event loop runs after the last action.
        {"KestraneTest.Probe call id:13 2",
         "id:13 => (nothing)\nevent Progress(1, \"step 1\")\nevent Progress(2, \"step 2\")\nevent WorkCompleted(2)\n"},
        {"{0F4C2D31-7A52-4C55-9E0B-3D1A1B6E0A11} call AboutBox", "AboutBox => (nothing)\n"},
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool("comcall", split(QString::fromUtf8(c.args)));
        EXPECT_EQ(run.exitCode, 0) << c.args << "\n" << run.err.toStdString();
        EXPECT_EQ(run.out.toStdString(), c.expectedOut) << c.args;
    }
}

// The table separates two kinds of failure. Code 1 is a command line that is turned down before it
// acts, such as "set Caption" with no value; code 2 is a well-formed line that fails when the
// component is created or used, such as "set Count=4".
TEST(Comcall, failuresExitNonZeroWithAClearMessage)
{
    struct Case
    {
        const char* args;
        int exitCode;
        const char* inStderr;
    };
    const Case cases[] = {
        {"No.SuchProgId get Caption", 2, "error 429: Cannot create component \"No.SuchProgId\""},
        {"KestraneTest.Broken", 2, "could not be loaded"},
        {"KestraneTest.Probe call Fail 77", 2, "error 77: Probe failed on purpose"},
        {"KestraneTest.Probe set Count=4", 2, "error 383"},
        {"KestraneTest.Probe call Add 1", 2, "error 450"},
        {"KestraneTest.Probe get Caption frobnicate", 1, "expected set, get, call or wait"},
        {"KestraneTest.Probe set Caption", 1, "set needs Prop=Value"},
        {"KestraneTest.Probe call Add int:x 1", 1, "not a valid int"},
        {"", 1, "no ProgID given"},
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool("comcall", split(QString::fromUtf8(c.args)));
        EXPECT_EQ(run.exitCode, c.exitCode) << c.args;
        // The "frobnicate" case has a valid "get Caption" in front of the bad word. Empty output
        // shows that the driver checks the complete line before it carries out the first action.
        if (c.exitCode == 1) {
            EXPECT_EQ(run.out, QString()) << c.args << ": a bad command line must run nothing";
        }
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.inStderr))) << c.args << "\n" << run.err.toStdString();
    }
}

// Arguments are given as lists here, so "hello world" needs no "|". Output values are numbered by
// argument position from 1: in the FlatCopy case buf:6 is the second argument and prints as
// out[2]. Its six places hold "hello" and the terminator, while the result 11 is the full length
// of "hello world".
TEST(Flatcall, callsExportedFunctionsWithTypedArguments)
{
    struct Case
    {
        QStringList args;
        int exitCode;
        const char* expectedOut;
        const char* inStderr;
    };
    const Case cases[] = {
        {{"kestrane_flattest", "FlatAdd", "40", "2"}, 0, "result = 42\n", ""},
        {{"--returns", "long", "kestrane_flattest.dll", "FlatCopy", "hello world", "buf:6", "long:6"},
         0,
         "result = 11\nout[2] = \"hello\"\n",
         ""},
        {{"kestrane_flattest", "FlatCopy", "str:123", "null", "long:0"}, 0, "result = 3\n", ""},
        {{"kestrane_flattest", "FlatAnswer", "&int"}, 0, "result = 0\nout[1] = 42\n", ""},
        {{"kestrane_flattest", "FlatAnswer", "null"}, 0, "result = -1\n", ""},
        {{"--returns", "double", "kestrane_flattest", "FlatHalf", "double:5"}, 0, "result = 2.5\n", ""},
        {{"kestrane_flattest", "NoSuchExport"}, 2, "", "error 453"},
        {{"NoSuchFlatLibrary", "FlatAdd"}, 2, "", "error 53"},
        {{"kestrane_flattest", "FlatAdd", "buf:0"}, 1, "", "bad argument"},
    };
    for (const Case& c : cases) {
        const ToolRun run = runTool("flatcall", c.args);
        const std::string label = c.args.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(run.exitCode, c.exitCode) << label << "\n" << run.err.toStdString();
        EXPECT_EQ(run.out.toStdString(), c.expectedOut) << label;
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.inStderr))) << label << "\n" << run.err.toStdString();
    }
}
