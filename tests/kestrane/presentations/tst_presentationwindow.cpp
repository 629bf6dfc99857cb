// A presentation loaded into a real compare-files window through its own
// Slidemorph control: the window's presentation settings reach the
// control (plain text with the speaker notes, or only the chosen slides of
// each side) and the control's progress reaches the status bar.
#include "../comparefiles/tst_windowfixture.h"

#include "kestrane/comparefiles/comparefilesloading.h"
#include "platform/com/com.h"

#include <QProcess>
#include <QStandardPaths>

using namespace windowtest;

namespace {

// Prepares the component path once for the suite, since the test needs a window that comes with
// its presentation control.
class PresentationWindow : public WindowTest
{
protected:
    static void SetUpTestSuite()
    {
        WindowTest::SetUpTestSuite();
        qputenv("KESTRANE_COMPONENT_PATH", QByteArrayLiteral(KESTRANE_BIN_DIR "/components"));
        platform::com::rescanComponents();
    }
};

} // namespace

TEST_F(PresentationWindow, SettingsOfTheWindowReachTheControl)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";
    QProcess lo;
    lo.start(QStringLiteral("soffice"),
             {QStringLiteral("-env:UserInstallation=file://") + homePath(QStringLiteral("lo")),
              QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pptx"),
              QStringLiteral("--outdir"), homePath(QString()),
              QStringLiteral(KESTRANE_TEST_DATA "/slidemorph/deck.fodp")});
    // False when LibreOffice could not be started or took over two minutes; the check for
    // deck.pptx then covers a run that ended without converting.
    ASSERT_TRUE(lo.waitForFinished(120000));
    const QString deck = homePath(QStringLiteral("deck.pptx"));
    ASSERT_TRUE(QFile::exists(deck));

    auto window = newWindow();
    ASSERT_NE(window->SlidemorphX1, nullptr) << "the presentation control is installed beside the tests";
    QStringList progress;
    platform::com::connectAllSignals(window->SlidemorphX1, [&](const QString& signal, const QVariantList&) {
        // Other signals of the control are passed over, and progress may come in several steps, so
        // only the last panel text is compared below.
        if (signal == QLatin1String("Progress"))
            progress << window->panelText(3);
    });
    // A reference to the window's own settings: changes made between the loads count for the next
    // one without a new window.
    WindowSettings& s = window->loading()->settings;
    window->CFO->bRemoveFormatting = true;
    s.bIncludeNotes = true;
    s.bConvertAllSlides = true;
    ASSERT_TRUE(window->loading()->loader.LoadFileIntoEditor(deck, 4));
    const QString all = window->rtbOriginal->toPlainText();
    EXPECT_TRUE(all.contains(QStringLiteral("Q3 Results")) && all.contains(QStringLiteral("Second point"))
                && all.contains(QStringLiteral("Speaker notes one")))
        << all.toStdString();
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), QStringLiteral("Importing PPT: 100% Complete "));

    // Only slide 2 of the modified side, without notes.
    s.bIncludeNotes = false;
    // Turned off so that the range counts; from 2 to 2 is a single slide. The fields set here are
    // those of the modified side, which is why the deck is now loaded as 5, into rtbModified, and
    // not as 4, into rtbOriginal.
    s.bConvertAllSlides = false;
    s.lFromSlideModified = 2;
    s.lToSlideModified = 2;
    ASSERT_TRUE(window->loading()->loader.LoadFileIntoEditor(deck, 5));
    const QString slide2 = window->rtbModified->toPlainText();
    EXPECT_TRUE(slide2.contains(QStringLiteral("Second point"))) << slide2.toStdString();
    // Text that the first load did find in the same deck, so its absence here shows that the range
    // was applied.
    EXPECT_FALSE(slide2.contains(QStringLiteral("Q3 Results"))) << slide2.toStdString();
    // Leaves off the "one" of the earlier check, so notes with another ending would be caught as
    // well.
    EXPECT_FALSE(slide2.contains(QStringLiteral("Speaker notes"))) << slide2.toStdString();
}
