#include "platform/core/launcher.h"
#include "recorder.h"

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

} // namespace
