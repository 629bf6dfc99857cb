// Window places in the per-user store of the application "MVO".
#include "mvo/widgets/modutilityform.h"
#include "platform/core/usersettings.h"

#include "scopedenv.h"

#include <QRect>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

// A window with nothing stored under its name is maximised, while one with stored numbers takes
// them as its place. Both halves read and write the same temporary settings folder.
TEST(MvoFormPosition, DefaultsMaximiseAndAStoredNormalStateChangesNothing)
{
    // Declared before env, so it is destroyed after env.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ScopedEnv env;
    env.set("XDG_CONFIG_HOME", dir.path());

    QWidget window;
    window.setObjectName(QStringLiteral("frmMainMDI"));
    LoadFormPosition(&window);
    EXPECT_TRUE(window.isMaximized());

    // The stored numbers are not pixels: at 96 dpi, 15 of them make one pixel, so 1500 has to come
    // out as 100.
    const std::pair<const char*, const char*> stored[] = {
        {"Left", "1500"}, {"Top", "1500"}, {"Width", "1500"}, {"Height", "1500"}, {"WindowState", "0"}};
    // The section is the window's object name followed by "Settings"; LoadFormPosition finds the
    // values only if both agree.
    for (const auto& [key, value] : stored)
        platform::usersettings::saveSetting(QStringLiteral("MVO"), QStringLiteral("frmPlacedSettings"),
                                            QString::fromLatin1(key), QString::fromLatin1(value));
    QWidget placed;
    placed.setObjectName(QStringLiteral("frmPlaced"));
    // The expected rectangle holds at 96 dpi only, so another resolution stops the test here.
    ASSERT_EQ(placed.logicalDpiX(), 96);
    LoadFormPosition(&placed);
    EXPECT_FALSE(placed.isMaximized());
    EXPECT_EQ(placed.geometry(), QRect(100, 100, 100, 100));

    QWidget other;
    other.setObjectName(QStringLiteral("frmOther"));
    other.setGeometry(150, 90, 300, 200);
    SaveFormPosition(&other);
    EXPECT_EQ(platform::usersettings::getSetting(QStringLiteral("MVO"), QStringLiteral("frmOtherSettings"),
                                                 QStringLiteral("WindowState")),
              QStringLiteral("0"));
    EXPECT_FALSE(platform::usersettings::getSetting(QStringLiteral("MVO"), QStringLiteral("frmOtherSettings"),
                                                    QStringLiteral("Width"))
                     .isEmpty());
}

TEST(MvoFormPosition, RemoveTrailingBackslashKeepsTheRoot)
{
    EXPECT_EQ(RemoveTrailingBackslash(QStringLiteral("/home/u/")), QStringLiteral("/home/u"));
    // Here the separator is the whole path, and removing it would leave nothing.
    EXPECT_EQ(RemoveTrailingBackslash(QStringLiteral("/")), QStringLiteral("/"));
    EXPECT_EQ(RemoveTrailingBackslash(QStringLiteral("a")), QStringLiteral("a"));
}
