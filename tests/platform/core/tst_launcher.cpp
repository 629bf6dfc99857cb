#include "platform/core/launcher.h"
#include "recorder.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(Launcher, OverridesReceiveThePathAsOneArgumentWithoutAShell)
{
    Sandbox box;
    Recorder recorder(box);
    box.env().set("KESTRANE_OPENER", recorder.script());
    box.env().set("KESTRANE_TEXT_VIEWER", recorder.script());
    const QString hostile = box.path(QStringLiteral("work/a b;$(touch pwned) `touch pwned2`.txt"));
    const struct
    {
        const char* what;
        bool (*call)(const QString&);
        QString argument;
    } cases[] = {
        {"openFile", platform::openFile, hostile},
        {"openInTextEditor", platform::openInTextEditor, hostile},
        {"openUrl", platform::openUrl, QStringLiteral("https://example.invalid/a?b=1&c=$(x)")},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.call(c.argument)) << c.what;
        const QStringList args = recorder.takeArguments();
        EXPECT_EQ(args.size(), 1) << c.what;
        EXPECT_TRUE(!args.isEmpty() && args.first().endsWith(c.argument.section(QLatin1Char('/'), -1))) << c.what;
    }
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("pwned")));
    EXPECT_FALSE(QFileInfo::exists(box.path(QStringLiteral("work/pwned"))));
}

TEST(Launcher, StartProgramReportsFailure)
{
    Sandbox box;
    EXPECT_FALSE(platform::startProgram(box.path(QStringLiteral("work/no-such-program")), {}));
    EXPECT_FALSE(platform::startProgram(QString(), {}));
    Recorder recorder(box);
    EXPECT_TRUE(platform::startProgram(recorder.script(), {QStringLiteral("a b"), QString(), QStringLiteral("*")}));
    EXPECT_EQ(recorder.takeArguments(), (QStringList{QStringLiteral("a b"), QString(), QStringLiteral("*")}));
}

TEST(Launcher, DesktopExecExpansion)
{
    const QString t = QStringLiteral("/x/my file.txt");
    const struct
    {
        const char* exec;
        QStringList expected;
    } cases[] = {
        {"gedit %U", {QStringLiteral("gedit"), t}},
        {"kate -b %u", {QStringLiteral("kate"), QStringLiteral("-b"), t}},
        {"mousepad", {QStringLiteral("mousepad"), t}}, // no field code: appended
        {"\"/opt/my editor/ed\" --new %F", {QStringLiteral("/opt/my editor/ed"), QStringLiteral("--new"), t}},
        {"ed %i %c --name=%k %f", {QStringLiteral("ed"), QStringLiteral("--name="), t}}, // codes we cannot fill vanish
        {"ed \"quote\\\"d\" 100%%", {QStringLiteral("ed"), QStringLiteral("quote\"d"), QStringLiteral("100%"), t}},
        {"ed --file=%f", {QStringLiteral("ed"), QStringLiteral("--file=") + t}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::expandDesktopExec(QString::fromUtf8(c.exec), t), c.expected) << c.exec;
}

TEST(Launcher, TextEditorIsTheDesktopsTextHandler)
{
    Sandbox box;
    Recorder recorder(box);
    box.env().unset("KESTRANE_TEXT_VIEWER");
    Recorder::registerHandler(box, recorder, QStringLiteral("text/plain"), "--new-window %f");

    const QString file = box.writeFile(QStringLiteral("notes.csv"), "a,b\n");
    const QStringList command = platform::desktopHandlerCommand(QStringLiteral("text/plain"), file);
    ASSERT_EQ(command, (QStringList{recorder.script(), QStringLiteral("--new-window"), file}));
    EXPECT_TRUE(platform::openInTextEditor(file));
    EXPECT_EQ(recorder.takeArguments(), (QStringList{QStringLiteral("--new-window"), file}));

    EXPECT_TRUE(platform::desktopHandlerCommand(QStringLiteral("application/x-kestrane-none"), file).isEmpty());
}

// The desktop's opener answering that it cannot open a file (no program
// for its type) is a failure the caller can tell; one that opens it, or is
// still at work, is not.
TEST(Launcher, OpenerThatFailsIsReported)
{
    Sandbox box;
    box.env().unset("KESTRANE_OPENER");
    box.env().unset("KESTRANE_TEXT_VIEWER");
    const QString bin = box.path(QStringLiteral("work/bin"));
    QDir().mkpath(bin);
    box.env().set("PATH", bin + QStringLiteral(":/usr/bin:/bin"));
    const QString file = box.writeFile(QStringLiteral("report.kestrane-none"), "x");
    const struct
    {
        const char* what;
        QByteArray script;
        bool opened;
    } cases[] = {
        {"no program for the type", "#!/bin/sh\necho 'xdg-open: no method available' >&2\nexit 3\n", false},
        {"the handler failed", "#!/bin/sh\nexit 4\n", false},
        {"opened", "#!/bin/sh\nexit 0\n", true},
        {"still at work", "#!/bin/sh\nsleep 4\n", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString opener = box.writeFile(QStringLiteral("bin/xdg-open"), c.script);
        QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(platform::openFile(file), c.opened);
        EXPECT_EQ(platform::openUrl(file), c.opened);
    }
    QFile::remove(box.path(QStringLiteral("work/bin/xdg-open")));
    EXPECT_FALSE(platform::openFile(file)) << "no opener at all";
}

} // namespace
