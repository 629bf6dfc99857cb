/*
 * Checks that texts saved under an application, section and key come back from that place, and
 * that an unchanged value does not rewrite the settings file. Each test builds a Sandbox before
 * its first settings call, since the expected file path lies under that sandbox's config folder.
 * Values go in through saveSetting, rest in an ini file named after the application, and come back
 * through getSetting.
 */
#include "platform/core/usersettings.h"
#include "scopedenv.h"

#include <QFile>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

TEST(UserSettings, StoresTextsPerApplicationAndSection)
{
    Sandbox box;
    using namespace platform::usersettings;
    const QString app = QStringLiteral("Kestrane");
    // Nothing is stored yet, so the default passed in must come back.
    EXPECT_EQ(getSetting(app, QStringLiteral("frmMainMDISettings"), QStringLiteral("Left"), QStringLiteral("1000")),
              QStringLiteral("1000"));
    saveSetting(app, QStringLiteral("frmMainMDISettings"), QStringLiteral("Left"), QStringLiteral("1500"));
    saveSetting(app, QStringLiteral("frmOtherSettings"), QStringLiteral("Left"), QStringLiteral("30"));
    saveSetting(QStringLiteral("MVO"), QStringLiteral("frmMainMDISettings"), QStringLiteral("Left"),
                QStringLiteral("7"));
    EXPECT_EQ(getSetting(app, QStringLiteral("frmMainMDISettings"), QStringLiteral("Left")), QStringLiteral("1500"));
    EXPECT_EQ(getSetting(app, QStringLiteral("frmOtherSettings"), QStringLiteral("Left")), QStringLiteral("30"));
    EXPECT_EQ(getSetting(QStringLiteral("MVO"), QStringLiteral("frmMainMDISettings"), QStringLiteral("Left")),
              QStringLiteral("7"));

    EXPECT_EQ(settingsFilePath(app), box.path(QStringLiteral("config/kestrane/settings/Kestrane.ini")));
    EXPECT_TRUE(Sandbox::readFile(settingsFilePath(app)).contains("[frmMainMDISettings]"));

    // Without a key the section's entries go, so the next read falls back to its default "d". The
    // later call names a key, and its read, given no default, yields an empty string.
    deleteSetting(app, QStringLiteral("frmOtherSettings"));
    EXPECT_EQ(getSetting(app, QStringLiteral("frmOtherSettings"), QStringLiteral("Left"), QStringLiteral("d")),
              QStringLiteral("d"));
    deleteSetting(app, QStringLiteral("frmMainMDISettings"), QStringLiteral("Left"));
    EXPECT_EQ(getSetting(app, QStringLiteral("frmMainMDISettings"), QStringLiteral("Left")), QString());
}

// A window saves its place at every close: an unchanged value does not
// rewrite the file (which is replaced on every rewrite).
TEST(UserSettings, UnchangedValueLeavesTheFileAlone)
{
    Sandbox box;
    using namespace platform::usersettings;
    const QString app = QStringLiteral("Kestrane");
    const QString section = QStringLiteral("frmMainMDISettings");
    // A file that replaces another while the old one still exists has a different inode number, so
    // equal numbers before and after a save mean the file was not replaced.
    const auto inode = [&] {
        struct stat st
        {};
        ::stat(QFile::encodeName(settingsFilePath(app)).constData(), &st);
        return st.st_ino;
    };
    saveSetting(app, section, QStringLiteral("Left"), QStringLiteral("1500"));
    const auto first = inode();
    saveSetting(app, section, QStringLiteral("Left"), QStringLiteral("1500"));
    EXPECT_EQ(inode(), first);
    saveSetting(app, section, QStringLiteral("Left"), QStringLiteral("1600"));
    EXPECT_NE(inode(), first);
    EXPECT_EQ(getSetting(app, section, QStringLiteral("Left")), QStringLiteral("1600"));
}

} // namespace
