/*
 * Checks where the program looks for its own files and how it turns a name into a path. Apart from
 * the plain joining test, the tests work in a Sandbox, steer the lookup through environment
 * variables and compare the answer with a path built from the same sandbox. Several change a
 * variable and ask again in one process, so the folder functions must read the environment at each
 * call. The private folders are also checked on disk for mode, owner and links, with an empty path
 * as the sign of refusal.
 */
#include "platform/core/folders.h"
#include "scopedenv.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Returns 0 for a path that cannot be read, which no check here expects. lstat reports on a link
// itself and not on its target, unless the path ends in a slash.
mode_t modeOf(const QString& path)
{
    struct stat st
    {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    // The mask keeps the setuid, setgid and sticky bits too, so a folder with one of them does not
    // pass as 0700.
    return st.st_mode & 07777;
}

TEST(Folders, ProgramFolderHonoursOverrideAndDropsTrailingSlash)
{
    Sandbox box;
    // Two slashes, because a rule that cut just one would leave "home/".
    box.env().set("KESTRANE_HOME", box.path(QStringLiteral("home")) + QStringLiteral("//"));
    EXPECT_EQ(platform::programFolder(), box.path(QStringLiteral("home")));
    EXPECT_EQ(platform::kestraneIniPath(), box.path(QStringLiteral("home/Kestrane.INI")));

    box.env().unset("KESTRANE_HOME");
    EXPECT_EQ(platform::programFolder(), QCoreApplication::applicationDirPath());
}

TEST(Folders, IniFallsBackToSettingsFolderWhenProgramFolderIsNotWritable)
{
    Sandbox box;
    // A folder that does not exist cannot be written by root either, whereas permission bits alone
    // would not stop root.
    box.env().set("KESTRANE_HOME", box.path(QStringLiteral("no-such-folder")));
    EXPECT_EQ(platform::kestraneIniPath(), box.path(QStringLiteral("config/kestrane/Kestrane.INI")));
}

TEST(Folders, PrivateFoldersAreCreatedOwnerOnly)
{
    Sandbox box;
    const QString sys = platform::systemFolder();
    EXPECT_EQ(sys, box.path(QStringLiteral("config/kestrane/system")));
    // An ordinary mkdir under the common umask 022 would give 0755, so the narrow mode has to be
    // set on purpose.
    EXPECT_EQ(modeOf(sys), mode_t(0700));

    // The answer stays the same without the variable, which shows that this place below the
    // settings folder is the default.
    box.env().unset("KESTRANE_SYSDIR");
    EXPECT_EQ(platform::systemFolder(), box.path(QStringLiteral("config/kestrane/system")));

    const QString temp = platform::tempFolder();
    // Unlike the system folder, the temp folder comes back with a closing slash, so a file name
    // can be appended directly.
    EXPECT_EQ(temp, box.path(QStringLiteral("runtime/kestrane/")));
    EXPECT_EQ(modeOf(temp), mode_t(0700));
}

TEST(Folders, TempFolderWithoutRuntimeDirUsesTmpdirPerUser)
{
    Sandbox box;
    box.env().unset("XDG_RUNTIME_DIR");
    // The closing slash must not be doubled in the result. The effective user id keeps users of a
    // shared TMPDIR apart: id 1000 gives "work/kestrane-1000/".
    box.env().set("TMPDIR", box.path(QStringLiteral("work")) + QLatin1Char('/'));
    const QString expected =
        box.path(QStringLiteral("work/kestrane-")) + QString::number(::geteuid()) + QLatin1Char('/');
    // A folder left too open by someone is tightened, not trusted as is.
    ASSERT_TRUE(QDir().mkpath(expected));
    ::chmod(QFile::encodeName(expected).constData(), 0777);
    EXPECT_EQ(platform::tempFolder(), expected);
    EXPECT_EQ(modeOf(expected), mode_t(0700));
}

TEST(Folders, PlantedLinkOrForeignFolderIsRefused)
{
    Sandbox box;
    box.env().unset("XDG_RUNTIME_DIR");
    box.env().set("TMPDIR", box.path(QStringLiteral("work")));
    const QString place = box.path(QStringLiteral("work/kestrane-")) + QString::number(::geteuid());
    // The link leads to a folder inside the sandbox, so a check that followed it would see an
    // ordinary directory. The link itself has to be noticed.
    ASSERT_TRUE(QFile::link(box.path(QStringLiteral("home")), place));
    EXPECT_EQ(platform::tempFolder(), QString());

    if (::geteuid() != 0)
        return; // only root can hand a folder to another user
    // Removes the link and not the folder behind it, which frees the name for a real directory.
    ASSERT_TRUE(QFile::remove(place));
    ASSERT_TRUE(QDir().mkpath(place));
    // Any owner other than the current user, here root, would do.
    ASSERT_EQ(::chown(QFile::encodeName(place).constData(), 65534, 65534), 0);
    EXPECT_EQ(platform::tempFolder(), QString());
}

// Slashes on both sides of the joint shrink to one, so "/a//" and "/b" give "/a/b". An empty
// folder adds none, or the relative "b" would become the absolute "/b".
TEST(Folders, JoinPathPutsExactlyOneSeparator)
{
    const struct
    {
        const char* folder;
        const char* name;
        const char* joined;
    } cases[] = {
        {"/a", "b", "/a/b"}, {"/a/", "b", "/a/b"}, {"/a//", "/b", "/a/b"},
        {"/", "b", "/b"},    {"", "b", "b"},       {"rel", "b/c", "rel/b/c"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::joinPath(QString::fromUtf8(c.folder), QString::fromUtf8(c.name)),
                  QString::fromUtf8(c.joined))
            << c.folder << " + " << c.name;
    }
}

// Only a bare name is placed in the program folder. A name with a separator keeps its own path,
// with backslashes turned into slashes: "sub\report.htm" becomes "sub/report.htm" and stays
// relative.
TEST(Folders, ProgramPathRule)
{
    Sandbox box;
    const QString home = box.path(QStringLiteral("home"));
    const struct
    {
        const char* value;
        QString resolved;
    } cases[] = {
        {"report.htm", home + QStringLiteral("/report.htm")},
        {"sub\\report.htm", QStringLiteral("sub/report.htm")},
        {"\\srv\\x.txt", QStringLiteral("/srv/x.txt")},
        {"/abs/x.txt", QStringLiteral("/abs/x.txt")},
        {"", QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::resolveProgramPath(QString::fromUtf8(c.value)), c.resolved) << c.value;
}

// A bare name for a file to write goes where the settings go: the program
// folder while it can be written, else the settings folder. A bare name to
// read stays in the program folder.
TEST(Folders, ABareOutputNameFollowsTheSettings)
{
    Sandbox box;
    const struct
    {
        const char* name;
        QString home;
        QString output;
    } cases[] = {
        {"writable program folder", box.path(QStringLiteral("home")), box.path(QStringLiteral("home/r.htm"))},
        {"program folder that cannot be written", box.path(QStringLiteral("no-such-folder")),
         box.path(QStringLiteral("config/kestrane/r.htm"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        box.env().set("KESTRANE_HOME", c.home);
        EXPECT_EQ(platform::resolveProgramOutputPath(QStringLiteral("r.htm")), c.output);
        // The "./" in front means the name is no longer bare, so it is left as written in both
        // cases.
        EXPECT_EQ(platform::resolveProgramOutputPath(QStringLiteral("./r.htm")), QStringLiteral("./r.htm"));
        EXPECT_EQ(platform::resolveProgramPath(QStringLiteral("a.txt")), c.home + QStringLiteral("/a.txt"));
    }
}

} // namespace
