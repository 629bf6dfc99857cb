/*
 * Checks how a browser is chosen and started: the switch text derived from its path, and the
 * launch of the program registered for HTML. The second test passes through three states in order,
 * no handler, a registered handler, then KESTRANE_OPENER set, and reads the launched arguments
 * back from a recorder.
 */
#include "kestrane/common/modstartnewbrowser.h"
#include "recorder.h"

#include <gtest/gtest.h>

namespace {

TEST(Browser, NewWindowSwitches)
{
    const struct
    {
        const char* path;
        const char* expected;
    } cases[] = {
        {"C:\\Program Files\\Internet Explorer\\IEXPLORE.EXE", " -nohome "},
        {"/opt/netscape.exe", " "},
        {"/opt/NETSCP.exe", " -url "},
        {"/usr/bin/firefox", " "},
        {"", " "},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BrowserNewWindowSwitch(QString::fromUtf8(c.path)), QString::fromUtf8(c.expected)) << c.path;
}

TEST(Browser, StartsTheHtmlHandlerWithTheAddress)
{
    Sandbox box;
    box.env().unset("KESTRANE_OPENER");
    // An empty data folder hides the handlers installed on the machine itself, so the first lookup
    // has to fail with a code below 32.
    box.env().set("XDG_DATA_HOME", box.path(QStringLiteral("work/empty-data")));
    box.env().set("XDG_DATA_DIRS", box.path(QStringLiteral("work/empty-data")));
    box.env().set("XDG_CONFIG_DIRS", box.path(QStringLiteral("work/empty-data")));
    long code = 0;
    EXPECT_EQ(FindDefaultBrowser(code), QString());
    EXPECT_LT(code, 32);
    EXPECT_FALSE(OpenUrlInNewBrowser(QStringLiteral("/home/u/report.htm"))) << "caller falls back to open";

    Recorder recorder(box);
    Recorder::registerHandler(box, recorder, QStringLiteral("text/html"), "--new-window %u");
    EXPECT_EQ(FindDefaultBrowser(code), recorder.script());
    EXPECT_GE(code, 32);
    const QString address = box.path(QStringLiteral("work/my report;$(x).htm"));
    EXPECT_TRUE(OpenUrlInNewBrowser(address));
    // The address must arrive as one argument despite its space, semicolon and $(x), so nothing
    // may split or expand it on the way.
    EXPECT_EQ(recorder.takeArguments(), (QStringList{QStringLiteral("--new-window"), address}));

    box.env().set("KESTRANE_OPENER", recorder.script());
    EXPECT_TRUE(OpenUrlInNewBrowser(QStringLiteral("https://example.invalid/")));
    EXPECT_EQ(recorder.takeArguments(), QStringList{QStringLiteral("https://example.invalid/")});
}

} // namespace
