/*
 * Checks the helpers that fill a combo box from a recent list and that load, save and centre a
 * window's position. The position tests meet the helpers in the settings store: the section is the
 * window's object name plus "Settings", so a test can plant values before LoadFormPosition or read
 * them back after SaveFormPosition. Stored places are in twips, 15 to a pixel at 96 dots per inch.
 * A Sandbox is made before the store is first touched.
 */
#include "kestrane/common/clsmru.h"
#include "kestrane/common/globals.h"
#include "kestrane/widgets/modutilityform.h"
#include "platform/core/usersettings.h"
#include "scopedenv.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

const QString kApp = QStringLiteral("Kestrane");

void store(const QString& form, const char* key, const char* value)
{
    platform::usersettings::saveSetting(kApp, form + QStringLiteral("Settings"), QString::fromLatin1(key),
                                        QString::fromLatin1(value));
}

// The fallback text makes a key that was not written differ from one stored empty.
QString stored(const QString& form, const char* key)
{
    return platform::usersettings::getSetting(kApp, form + QStringLiteral("Settings"), QString::fromLatin1(key),
                                              QStringLiteral("<none>"));
}

TEST(FormHelpers, FillComboNewestFirstWithTheFillingFlagSet)
{
    // Both starting values are tried because the helper must put the flag back as it found it; one
    // that simply cleared it would pass with false alone.
    for (const bool before : {false, true}) {
        clsMRU list;
        list.clnMRU = {QStringLiteral("old"), QStringLiteral("mid"), QStringLiteral("new")};
        QComboBox combo;
        // A leftover item: the count of 3 below holds only if the helper empties the combo box
        // first.
        combo.addItem(QStringLiteral("stale"));
        QList<bool> flagsSeen;
        QObject::connect(&combo, &QComboBox::currentIndexChanged, [&] { flagsSeen << gbFillingGUI; });
        gbFillingGUI = before;
        FillComboFromMRU(&combo, list);
        EXPECT_EQ(gbFillingGUI, before);
        ASSERT_EQ(combo.count(), 3);
        EXPECT_EQ(combo.itemText(0), QStringLiteral("new"));
        EXPECT_EQ(combo.itemText(2), QStringLiteral("old"));
        EXPECT_EQ(combo.currentIndex(), 0);
        // Without this check the next one would pass even if no signal had arrived.
        EXPECT_FALSE(flagsSeen.isEmpty());
        EXPECT_FALSE(flagsSeen.contains(false)) << "handlers must see the flag set";

        FillComboFromMRU(&combo, clsMRU());
        EXPECT_EQ(combo.count(), 0);
        EXPECT_EQ(combo.currentIndex(), -1);
    }
    // The second pass leaves the global flag true, which later tests would inherit.
    gbFillingGUI = false;
}

TEST(FormHelpers, LoadFormPositionFromTwips)
{
    const struct
    {
        const char* name;
        const char* left;
        const char* top;
        const char* width;
        const char* height;
        const char* state;
        QRect geometry; // at 96 dots per inch: 15 twips a pixel
        bool maximised;
    } cases[] = {
        {"nothing stored", nullptr, nullptr, nullptr, nullptr, nullptr, QRect(67, 67, 433, 433), true},
        {"normal", "1500", "300", "4500", "3000", "0", QRect(100, 20, 300, 200), false},
        {"stops at a bad width", "1500", "300", "wide", "3000", "0", QRect(100, 20, 640, 480), false},
        {"stops at once", "abc", "300", "4500", "3000", "0", QRect(5, 5, 640, 480), false},
        {"partly off the screen", "-1500", "-300", "4500", "3000", "0", QRect(-100, -20, 300, 200), false},
        // No screen shows the place: centred on the screen, at the size stored.
        {"off every screen", "45000", "30000", "4500", "3000", "0", QRect(), false},
        {"maximised off every screen", "45000", "30000", "4500", "3000", "2", QRect(), true},
    };
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // The size is the stored one in pixels: 4500 / 15 = 300 and 3000 / 15 = 200.
    const QRect centred(area.left() + (area.width() - 300) / 2, area.top() + (area.height() - 200) / 2, 300, 200);
    for (const auto& c : cases) {
        Sandbox box;
        const QString form = QStringLiteral("frmTest");
        const char* keys[] = {"Left", "Top", "Width", "Height", "WindowState"};
        const char* values[] = {c.left, c.top, c.width, c.height, c.state};
        for (int i = 0; i < 5; ++i) {
            if (values[i])
                store(form, keys[i], values[i]);
        }
        QMainWindow w;
        w.setObjectName(form);
        // A place that no case stores, so what is left of it shows where loading stopped: with the
        // width "wide" the window has moved to 100, 20 but is still 640 by 480.
        w.setGeometry(5, 5, 640, 480);
        ASSERT_EQ(w.logicalDpiX(), 96);
        LoadFormPosition(&w);
        EXPECT_EQ(w.windowState().testFlag(Qt::WindowMaximized), c.maximised) << c.name;
        // A maximised window reports the enlarged rectangle as its geometry, so the place it
        // returns to is compared instead.
        EXPECT_EQ(c.maximised ? w.normalGeometry() : w.geometry(), c.geometry.isNull() ? centred : c.geometry)
            << c.name;
    }
}

TEST(FormHelpers, SaveFormPositionKeepsTheLastNormalPlace)
{
    Sandbox box;
    QMainWindow w;
    w.setObjectName(QStringLiteral("frmMainMDI"));
    w.setGeometry(100, 20, 300, 200);
    SaveFormPosition(&w);
    const struct
    {
        const char* key;
        const char* value;
    } normal[] = {{"WindowState", "0"}, {"Left", "1500"}, {"Top", "300"}, {"Width", "4500"}, {"Height", "3000"}};
    for (const auto& kv : normal)
        EXPECT_EQ(stored(w.objectName(), kv.key), QString::fromLatin1(kv.value)) << kv.key;
    EXPECT_TRUE(Sandbox::readFile(platform::usersettings::settingsFilePath(kApp)).contains("[frmMainMDISettings]"));

    // This place must not reach the store: saving a maximised window changes the state to 2 and
    // leaves Left at 1500, that is 100 * 15.
    w.setGeometry(0, 0, 50, 50);
    w.setWindowState(Qt::WindowMaximized);
    SaveFormPosition(&w);
    EXPECT_EQ(stored(w.objectName(), "WindowState"), QStringLiteral("2"));
    EXPECT_EQ(stored(w.objectName(), "Left"), QStringLiteral("1500"));

    QMainWindow restored;
    restored.setObjectName(QStringLiteral("frmMainMDI"));
    LoadFormPosition(&restored);
    EXPECT_TRUE(restored.windowState().testFlag(Qt::WindowMaximized));
    EXPECT_EQ(restored.normalGeometry(), QRect(100, 20, 300, 200));
}

TEST(FormHelpers, CenterFormOnTheWorkArea)
{
    QWidget w;
    // Odd sizes bring the integer division into play: on a work area 800 wide, (800 - 201) / 2
    // gives 299.
    w.resize(201, 101);
    w.move(0, 0);
    CenterForm(&w);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const QSize frame = w.frameGeometry().size();
    EXPECT_EQ(w.frameGeometry().topLeft(), QPoint(area.left() + (area.width() - frame.width()) / 2,
                                                  area.top() + (area.height() - frame.height()) / 2));
    EXPECT_EQ(w.size(), QSize(201, 101));
}

} // namespace
