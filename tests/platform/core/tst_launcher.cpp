/*
 * Checks how files, addresses and programs are handed to other programs, and what the caller is
 * told when that fails. Apart from the plain expansion test, each test builds a Sandbox, sets
 * environment variables or writes small scripts in it, then calls the platform functions. Where
 * the arguments matter, a Recorder script is started in place of the real program and the test
 * takes back what it received. PrivateDesktop narrows PATH and the desktop's folders to the
 * sandbox, and TextDesktop adds the entries a text editor is looked up in. Both must be set up
 * before anything is opened, since the lookup goes through the environment they change.
 */
#include "platform/core/launcher.h"
#include "recorder.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

TEST(Launcher, OverridesReceiveThePathAsOneArgumentWithoutAShell)
{
    Sandbox box;
    Recorder recorder(box);
    box.env().set("KESTRANE_OPENER", recorder.script());
    box.env().set("KESTRANE_TEXT_VIEWER", recorder.script());
    // A shell would split this name at the blank and the semicolon and run the two touch commands;
    // started directly, it stays one argument.
    const QString hostile = box.path(QStringLiteral("work/a b;$(touch pwned) `touch pwned2`.txt"));
    const struct
    {
        const char* what;
        bool (*call)(const QString&, QString*);
        QString argument;
    } cases[] = {
        {"openFile", platform::openFile, hostile},
        {"openInTextEditor", platform::openInTextEditor, hostile},
        {"openUrl", platform::openUrl, QStringLiteral("https://example.invalid/a?b=1&c=$(x)")},
    };
    for (const auto& c : cases) {
        EXPECT_TRUE(c.call(c.argument, nullptr)) << c.what;
        const QStringList args = recorder.takeArguments();
        EXPECT_EQ(args.size(), 1) << c.what;
        // Only the part after the last slash is compared, here the whole odd file name or
        // "a?b=1&c=$(x)". The isEmpty() test comes first because EXPECT_EQ above does not stop the
        // test, and first() must not be called on an empty list.
        EXPECT_TRUE(!args.isEmpty() && args.first().endsWith(c.argument.section(QLatin1Char('/'), -1))) << c.what;
    }
    // A relative touch would land in the current directory, so both the test's own and the folder
    // of the named file are looked at.
    EXPECT_FALSE(QFileInfo::exists(QStringLiteral("pwned")));
    EXPECT_FALSE(QFileInfo::exists(box.path(QStringLiteral("work/pwned"))));
}

TEST(Launcher, StartProgramReportsFailure)
{
    Sandbox box;
    EXPECT_FALSE(platform::startProgram(box.path(QStringLiteral("work/no-such-program")), {}));
    EXPECT_FALSE(platform::startProgram(QString(), {}));
    Recorder recorder(box);
    // The empty argument and the "*" are the telling ones: a shell would drop the first and expand
    // the second to file names.
    EXPECT_TRUE(platform::startProgram(recorder.script(), {QStringLiteral("a b"), QString(), QStringLiteral("*")}));
    EXPECT_EQ(recorder.takeArguments(), (QStringList{QStringLiteral("a b"), QString(), QStringLiteral("*")}));
}

TEST(Launcher, DesktopExecExpansion)
{
    const QString t = QStringLiteral("/x/my file.txt");
    // A code standing alone is replaced by the file or dropped with its word, while one inside a
    // word changes only that part: "--name=%k" leaves "--name=", "--file=%f" becomes "--file=/x/my
    // file.txt". "%%" is a plain percent sign and no field code, so the file is still appended
    // after "100%". An empty Exec stays an empty list, without the file.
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
    // An override inherited from the caller's environment would be started instead of the
    // registered handler.
    box.env().unset("KESTRANE_TEXT_VIEWER");
    Recorder::registerHandler(box, recorder, QStringLiteral("text/plain"), "--new-window %f");

    const QString file = box.writeFile(QStringLiteral("notes.csv"), "a,b\n");
    const QStringList command = platform::desktopHandlerCommand(QStringLiteral("text/plain"), file);
    // This is an ASSERT so that a wrong lookup ends the test before openInTextEditor() can start
    // some real editor of the machine.
    ASSERT_EQ(command, (QStringList{recorder.script(), QStringLiteral("--new-window"), file}));
    EXPECT_TRUE(platform::openInTextEditor(file));
    EXPECT_EQ(recorder.takeArguments(), (QStringList{QStringLiteral("--new-window"), file}));

    EXPECT_TRUE(platform::desktopHandlerCommand(QStringLiteral("application/x-kestrane-none"), file).isEmpty());
}

// A desktop of the sandbox's own, so that what the desktop's programs do
// depends on the test alone and nothing interactive ever starts: PATH holds
// only the chosen system programs (never an opener, a browser or a
// terminal), the data and config folders, BROWSER and the mailcap files are
// the sandbox's.
struct PrivateDesktop
{
    PrivateDesktop(Sandbox& box, bool (*wanted)(const QString& program))
        : bin(box.path(QStringLiteral("work/bin")))
        , apps(box.path(QStringLiteral("work/data/applications")))
    {
        QDir().mkpath(bin);
        QDir().mkpath(apps);
        // These names are left out whatever the wanted callback answers, so a callback that
        // returns true for everything still lets no opener or browser in.
        static const QStringList kStarters{QStringLiteral("xdg-open"),
                                           QStringLiteral("x-terminal-emulator"),
                                           QStringLiteral("x-www-browser"),
                                           QStringLiteral("www-browser"),
                                           QStringLiteral("sensible-browser"),
                                           QStringLiteral("gnome-www-browser"),
                                           QStringLiteral("lynx"),
                                           QStringLiteral("links"),
                                           QStringLiteral("links2"),
                                           QStringLiteral("elinks"),
                                           QStringLiteral("w3m"),
                                           QStringLiteral("run-mailcap"),
                                           QStringLiteral("see"),
                                           QStringLiteral("mimeopen"),
                                           QStringLiteral("gio"),
                                           QStringLiteral("kde-open"),
                                           QStringLiteral("exo-open"),
                                           QStringLiteral("gvfs-open")};
        // Where both folders hold the same program, the second link fails because the name is
        // taken; the result is ignored and the first link stays.
        for (const char* system : {"/usr/bin", "/bin"}) {
            QDirIterator it(QString::fromLatin1(system), QDir::Files | QDir::NoDotAndDotDot);
            while (it.hasNext()) {
                const QString program = it.next();
                if (!kStarters.contains(it.fileName()) && wanted(it.fileName()))
                    QFile::link(program, bin + QLatin1Char('/') + it.fileName());
            }
        }
        for (const char* variable : {"KESTRANE_OPENER", "KESTRANE_TEXT_VIEWER", "TERMINAL", "DE", "XDG_CURRENT_DESKTOP",
                                     "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
            box.env().unset(variable);
        box.env().set("PATH", bin);
        // Nothing is created under this name, nor under work/nothing below, so the sandbox's data
        // folder is the one place that offers desktop entries.
        box.env().set("BROWSER", box.path(QStringLiteral("work/no-browser")));
        box.env().set("MAILCAPS", box.writeFile(QStringLiteral("mailcap"), QByteArray()));
        box.env().set("XDG_DATA_HOME", box.path(QStringLiteral("work/data")));
        box.env().set("XDG_DATA_DIRS", box.path(QStringLiteral("work/nothing")));
        box.env().set("XDG_CONFIG_DIRS", box.path(QStringLiteral("work/nothing")));
    }
    // The whole of PATH; tests put their own xdg-open or x-terminal-emulator here.
    QString bin;
    // Lies below XDG_DATA_HOME, where desktop entries and mimeinfo.cache are looked up.
    QString apps;
};

// The desktop's opener answering that it cannot open a file (no program
// for its type) is a failure the caller can tell; one that opens it, or is
// still at work, is not.
TEST(Launcher, OpenerThatFailsIsReported)
{
    Sandbox box;
    // The stand-in openers need a shell and sleep, nothing else.
    const PrivateDesktop desktop(box, [](const QString& program) { return program == QLatin1String("sleep"); });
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
        // Each case overwrites the same xdg-open, which is found because bin is all of PATH. The
        // last script also needs the linked sleep: without it the shell would end with a failure
        // code and the case would read as not opened.
        const QString opener = box.writeFile(QStringLiteral("bin/xdg-open"), c.script);
        // The write permission has to stay along with the execute one, or the next case could not
        // replace the script.
        QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_EQ(platform::openFile(file), c.opened);
        EXPECT_EQ(platform::openUrl(file), c.opened);
    }
    QFile::remove(box.path(QStringLiteral("work/bin/xdg-open")));
    EXPECT_FALSE(platform::openFile(file)) << "no opener at all";
}

// The text editor's desktop: every system program but the starters, and a
// default handler for text set in the sandbox's own list.
struct TextDesktop : PrivateDesktop
{
    explicit TextDesktop(Sandbox& box)
        : PrivateDesktop(box, [](const QString&) { return true; })
    {
        // This names only the entry's id. A test has to write term-editor.desktop with entry()
        // before the default leads to a program.
        QFile list(box.path(QStringLiteral("config/mimeapps.list")));
        if (list.open(QIODevice::WriteOnly))
            list.write("[Default Applications]\ntext/plain=term-editor.desktop\n");
    }
    // Writes the entry whole, replacing an earlier one of the same id. The exec text goes in as it
    // is, so quoting and field codes are up to the caller.
    void entry(const QString& id, const QString& exec, bool terminal) const
    {
        QFile f(apps + QLatin1Char('/') + id);
        if (f.open(QIODevice::WriteOnly))
            f.write("[Desktop Entry]\nType=Application\nName=Editor\nExec=" + exec.toUtf8()
                    + "\nTerminal=" + (terminal ? "true" : "false") + "\nMimeType=text/plain;\n");
    }
    // Takes text/plain's ids as one list with a semicolon after each, in the order they are to be
    // tried. The line for another type comes first, so a lookup has to pick the right line and not
    // just the first.
    void cache(const QByteArray& ids) const
    {
        QFile f(apps + QStringLiteral("/mimeinfo.cache"));
        if (f.open(QIODevice::WriteOnly))
            f.write("[MIME Cache]\ntext/x-other=nothing.desktop;\ntext/plain=" + ids + "\n");
    }
};

// An editor that runs in a terminal (vim, say) started without one ends at
// once, unseen: it gets the desktop's terminal, else an editor that needs
// none, else the caller is told why nothing opened.
TEST(Launcher, TerminalEditorGetsATerminalOrGivesWayToAnotherEditor)
{
    Sandbox box;
    TextDesktop desktop(box);
    Recorder recorder(box);
    // Fails at once and records nothing, so a run without a terminal cannot pass for success.
    const QString termEditor = box.writeFile(QStringLiteral("term-editor"), "#!/bin/sh\nexit 1\n");
    QFile::setPermissions(termEditor, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    desktop.entry(QStringLiteral("term-editor.desktop"), termEditor + QStringLiteral(" %F"), true);
    const QString file = box.writeFile(QStringLiteral("report.txt"), "x\n");
    // The constructor never links a system program of this name, so a terminal exists only in the
    // case that asks for one.
    const QString terminal = desktop.bin + QStringLiteral("/x-terminal-emulator");
    const struct
    {
        const char* what;
        bool withTerminal;
        QByteArray cached;    // text/plain's entries in the desktop's cache
        QStringList expected; // empty: nothing opens
    } cases[] = {
        {"the desktop's terminal", true, "term-editor.desktop;", {QStringLiteral("-e"), termEditor, file}},
        {"no terminal: the next editor for text that needs none",
         false,
         "term-editor.desktop;missing.desktop;other-term.desktop;graphical.desktop;",
         {QStringLiteral("--new"), file}},
        {"no terminal, no other editor", false, "term-editor.desktop;other-term.desktop;", {}},
    };
    // Both entries exist in every case; the cache alone decides which are candidates. In the
    // second case term-editor and other-term need a terminal and missing.desktop has no file,
    // which leaves graphical.desktop and its "--new". The third case does not list
    // graphical.desktop, so nothing opens.
    desktop.entry(QStringLiteral("other-term.desktop"), recorder.script() + QStringLiteral(" --term %f"), true);
    desktop.entry(QStringLiteral("graphical.desktop"), recorder.script() + QStringLiteral(" --new %f"), false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(terminal);
        // The recorder plays the terminal here, so what it records is the terminal's command line:
        // "-e", the editor, then the file.
        if (c.withTerminal)
            QFile::link(recorder.script(), terminal);
        desktop.cache(c.cached);
        // Starts filled to show that a successful call clears the reason.
        QString reason = QStringLiteral("stale");
        EXPECT_EQ(platform::openInTextEditor(file, &reason), !c.expected.isEmpty());
        if (c.expected.isEmpty()) {
            EXPECT_TRUE(reason.contains(QLatin1String("terminal"))) << reason.toStdString();
        } else {
            EXPECT_TRUE(reason.isEmpty()) << reason.toStdString();
            EXPECT_EQ(recorder.takeArguments(), c.expected);
        }
    }
}

// A program that ends at once with a failure has not opened anything: the
// override programs and the desktop's text editor are told like the
// desktop's opener, with a reason for the user.
TEST(Launcher, ProgramThatFailsAtOnceIsReported)
{
    Sandbox box;
    TextDesktop desktop(box);
    const QString failing = box.writeFile(QStringLiteral("failing"), "#!/bin/sh\nexit 3\n");
    QFile::setPermissions(failing, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QString file = box.writeFile(QStringLiteral("report.txt"), "x\n");
    const struct
    {
        const char* what;
        const char* variable; // nullptr: the desktop's text editor
        bool (*call)(const QString&, QString*);
    } cases[] = {
        {"opener override, file", "KESTRANE_OPENER", platform::openFile},
        {"opener override, address", "KESTRANE_OPENER", platform::openUrl},
        {"text viewer override", "KESTRANE_TEXT_VIEWER", platform::openInTextEditor},
        {"the desktop's text editor", nullptr, platform::openInTextEditor},
    };
    // No cache is written here: the default in mimeapps.list leads to this entry, and
    // Terminal=false has the script started directly, so its exit code 3 is the one reported.
    desktop.entry(QStringLiteral("term-editor.desktop"), failing + QStringLiteral(" %f"), false);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.variable)
            box.env().set(c.variable, failing);
        QString reason;
        EXPECT_FALSE(c.call(file, &reason));
        EXPECT_TRUE(reason.contains(QLatin1String("code 3"))) << reason.toStdString();
        // The override must go before the next case; a KESTRANE_TEXT_VIEWER left set would be used
        // again in the last one, and the desktop's own editor would not be tried.
        if (c.variable)
            box.env().unset(c.variable);
    }
}

} // namespace
