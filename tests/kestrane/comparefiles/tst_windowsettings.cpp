// The window settings: the keys a save writes and their order (against a
// golden file), every read rule, protected passwords, the shared
// "frmMain" keys and the recently used lists.
#include "kestrane/common/modutilitystring.h"
#include "loadingfixture.h"
#include "platform/core/ini.h"
#include "platform/core/protect.h"

#include <QCheckBox>

using namespace loadingtest;

// Checks how the window settings travel to and from the settings file named by gsIniFile. Tests
// either plant raw values with write() and read them through a new window from readWindow(), or
// set fields, call SaveIniFile() and look at the file itself. That file is the state they share:
// planting must come before the read, and a window not given another description uses the section
// "1_CompareFile". The option panel is attached to the base fixture's window, so it is made after
// that window and released before it.
class WindowSettingsFile : public LoadingTest
{
protected:
    void SetUp() override
    {
        // The base class has to run first, because attach() takes the address of its window's
        // host.
        LoadingTest::SetUp();
        panel = std::make_unique<CompareOptionsPanel>();
        panel->attach(&w->host);
    }
    void TearDown() override
    {
        // The panel was given a pointer into the base fixture's window, so it goes before the base
        // class clears up.
        panel.reset();
        LoadingTest::TearDown();
    }
    static QString iniText()
    {
        QFile f(gsIniFile);
        // A file that cannot be opened reads as empty text, so the comparing test decides what
        // that means.
        if (!f.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(f.readAll());
    }
    // Writes past the settings class, which lets a test store values that a save would not
    // produce, such as "tRuE" or "many".
    void write(const QString& key, const QString& value, const QString& section = QStringLiteral("1_CompareFile"))
    {
        platform::ini::writeString(gsIniFile, section, key, value);
    }
    // A fresh window read from the file as it stands.
    std::unique_ptr<Window> readWindow(bool bLoadFormState = true)
    {
        auto win = std::make_unique<Window>();
        // The editor font is set before the read because the read falls back on it: a missing size
        // becomes 13, and a stored font name of "NotInitialized" becomes "Editor Sans".
        win->box(4)->setFont(QFont(QStringLiteral("Editor Sans"), 13));
        win->settings.ReadIniFile(win->host, nullptr, bLoadFormState);
        return win;
    }
    std::unique_ptr<CompareOptionsPanel> panel;
};

// Compares the whole text of the file, so an added, missing, renamed or moved key fails the test
// as well as a wrong value. Values that depend on the machine stand as @NAME@ marks in the golden
// file and are filled in first.
TEST_F(WindowSettingsFile, SaveWritesEveryKeyInOrder)
{
    // A window that changed nothing since its read saves the defaults.
    w->box(4)->setFont(QFont(QStringLiteral("Editor Sans"), 13));
    w->settings.ReadIniFile(w->host, panel.get(), true);
    // Placed after the read, because the read sets the window's place itself.
    w->widget.setGeometry(100, 200, 300, 400);
    const int dpi = w->widget.logicalDpiX();
    w->settings.SaveIniFile(w->host, panel.get());

    QFile golden(QStringLiteral(KESTRANE_TEST_DATA "/loading/settings-defaults.ini"));
    ASSERT_TRUE(golden.open(QIODevice::ReadOnly));
    QString expected = QString::fromUtf8(golden.readAll());
    expected.replace(QStringLiteral("@DATA@"), platform::programDataFolder());
    // Places are stored in twips, 1440 to the inch, with whole-number division. At 96 dpi a left
    // edge of 100 pixels becomes 1500 and a width of 300 becomes 4500.
    auto twips = [dpi](int px) { return QString::number(px * 1440 / dpi); };
    expected.replace(QStringLiteral("@LEFT@"), twips(100)).replace(QStringLiteral("@TOP@"), twips(200));
    expected.replace(QStringLiteral("@WIDTH@"), twips(300)).replace(QStringLiteral("@HEIGHT@"), twips(400));
    expected.replace(QStringLiteral("@FONTSIZE@"), QStringLiteral("13"));
    EXPECT_EQ(iniText(), expected);
}

TEST_F(WindowSettingsFile, DefaultsWithoutASettingsFile)
{
    auto win = readWindow();
    const WindowSettings& s = win->settings;
    EXPECT_TRUE(win->wrap);
    EXPECT_EQ(win->synch, 3);
    EXPECT_DOUBLE_EQ(s.dRatioTopEditor, 0.35);
    // A missing key gives "Courier"; the editor's own font name is used only for the stored word
    // "NotInitialized", as the read rules below show.
    EXPECT_EQ(s.sFontName, QStringLiteral("Courier"));
    EXPECT_DOUBLE_EQ(s.dFontSize, 13) << "the original editor's size";
    EXPECT_EQ(s.rbDefaultReport, 4);
    EXPECT_EQ(s.lReportStyle, 1);
    EXPECT_EQ(s.sReportTitleHTML, QStringLiteral("Kestrane"));
    EXPECT_EQ(s.sDefaultReportHTM, platform::programDataFolder() + QStringLiteral("/KestraneReport.HTM"));
    // Flags expected on are joined with "and", those expected off below with "or", so a single
    // wrong flag fails its line.
    EXPECT_TRUE(s.bBCLExtractText && s.bBCLMergeParagraph && s.bBCLMergeText && s.bConvertAllSlides);
    EXPECT_FALSE(s.bDoQuickTextExtraction || s.bBCLDetectHeader || s.bIncludeNotes);
    EXPECT_EQ(s.lBCLDocumentType, 1);
    EXPECT_EQ(s.lBCLConversionMethod, 3);
    EXPECT_EQ(s.lToSlideModified, 2);
    EXPECT_TRUE(win->CFO->sFileOriginal.Data().isEmpty());
}

// Two kinds of flag appear here. The "already warned" flags stay true for an empty text or "no"
// and turn false for "false". The others need the word "true" in any case, so "1", "yes" and an
// empty text give false, even for word wrap, which is on when its key is missing.
TEST_F(WindowSettingsFile, ReadRulesOfEachKind)
{
    // One stored text, the field to look at and the value it must have after a read. The function
    // picks the field, so one loop serves flags, numbers and texts.
    struct Case
    {
        const char* key;
        QString stored;
        std::function<QVariant(const Window&)> value;
        QVariant expected;
    };
    // Longer than a read returns: 600 characters are stored and 499 come back.
    const QString longValue(600, QLatin1Char('x'));
    // Whole numbers round halves to the even neighbour: "2.5" gives 2, "3.5" gives 4, and a font
    // size of 10.5 gives 10. The ratio accepts a decimal comma, and falls back to 0.35 for "12345"
    // or a word. An unknown report format, 7, reads as 0.
    const std::vector<Case> cases = {
        {"bWarnedAboutPPTAlready", "", [](const Window& x) { return QVariant(x.settings.bWarnedAboutPPTAlready); },
         true},
        {"bWarnedAboutHTMLAlready", "no", [](const Window& x) { return QVariant(x.settings.bWarnedAboutHTMLAlready); },
         true},
        {"bWarnedAboutXLSWordWrapAlready", "false",
         [](const Window& x) { return QVariant(x.settings.bWarnedAboutXLSWordWrapAlready); }, false},
        {"mnuWordWrap", "", [](const Window& x) { return QVariant(x.wrap); }, false},
        {"mnuWordWrap", "yes", [](const Window& x) { return QVariant(x.wrap); }, false},
        {"bBCLMergeText", "tRuE", [](const Window& x) { return QVariant(x.settings.bBCLMergeText); }, true},
        {"bBCLExtractText", "1", [](const Window& x) { return QVariant(x.settings.bBCLExtractText); }, false},
        {"lLastSelectedFileFilterIndex", "2.5",
         [](const Window& x) { return QVariant(x.settings.lLastSelectedFileFilterIndex); }, 2},
        {"lLastSelectedFileFilterIndex", "3.5",
         [](const Window& x) { return QVariant(x.settings.lLastSelectedFileFilterIndex); }, 4},
        {"lBCLPageTo", "many", [](const Window& x) { return QVariant(x.settings.lBCLPageTo); }, 1},
        {"TextSynchType", "5", [](const Window& x) { return QVariant(int(x.synch)); }, 5},
        {"mlReportDefaultFileType_MD", "7", [](const Window& x) { return QVariant(x.settings.rbDefaultReport); }, 0},
        {"mlReportDefaultFileType_MD", "2", [](const Window& x) { return QVariant(x.settings.rbDefaultReport); }, 2},
        {"dRatioTopEditor", "12345", [](const Window& x) { return QVariant(x.settings.dRatioTopEditor); }, 0.35},
        {"dRatioTopEditor", "0,4", [](const Window& x) { return QVariant(x.settings.dRatioTopEditor); }, 0.4},
        {"dRatioTopEditor", "half", [](const Window& x) { return QVariant(x.settings.dRatioTopEditor); }, 0.35},
        {"dFontSize", "10.5", [](const Window& x) { return QVariant(x.settings.dFontSize); }, 10.0},
        {"dFontSize", "11.5", [](const Window& x) { return QVariant(x.settings.dFontSize); }, 12.0},
        {"dFontSize", "-123", [](const Window& x) { return QVariant(x.settings.dFontSize); }, 13.0},
        {"sFontName", "NotInitialized", [](const Window& x) { return QVariant(x.settings.sFontName); },
         QStringLiteral("Editor Sans")},
        {"msgReportTitleHTM_MD", longValue, [](const Window& x) { return QVariant(x.settings.sReportTitleHTML); },
         QString(499, QLatin1Char('x'))},
        {"lBCLDocumentType", "2", [](const Window& x) { return QVariant(x.settings.lBCLDocumentType); },
         1}, // kept in frmMain only
    };
    for (const Case& c : cases) {
        // Each case starts without a file, so the planted key is the only one and other fields
        // cannot carry over from the case before.
        QFile::remove(gsIniFile);
        write(QLatin1String(c.key), c.stored);
        auto win = readWindow();
        EXPECT_EQ(c.value(*win), c.expected) << c.key << " = " << c.stored.left(20).toStdString();
    }
}

TEST_F(WindowSettingsFile, WindowStateAndPlace)
{
    // 1440 twips are one inch, so the left edge lands at exactly dpi pixels on any screen; 2880
    // puts the top at twice that.
    write(QStringLiteral("Left"), QStringLiteral("1440.75"));
    write(QStringLiteral("Top"), QStringLiteral("2880"));
    auto normal = readWindow();
    const int dpi = normal->widget.logicalDpiX();
    EXPECT_EQ(normal->widget.geometry().topLeft(), QPoint(dpi, 2 * dpi)) << "a fraction of a twip is dropped";
    // No width was stored, so the default of 6500 twips applies; at 96 dpi that is 433 pixels.
    EXPECT_EQ(normal->widget.width(), 6500 * dpi / 1440);

    // The stored state 2 stands for a maximised window.
    write(QStringLiteral("WindowState"), QStringLiteral("2"));
    auto maximised = readWindow();
    EXPECT_TRUE(maximised->widget.windowState() & Qt::WindowMaximized);
    // A window closed while maximised keeps the place of its last normal close.
    maximised->settings.SaveIniFile(maximised->host, nullptr);
    // The untouched fraction proves that the save left the key alone: a rewritten place would be a
    // whole number.
    EXPECT_EQ(platform::ini::readString(gsIniFile, QStringLiteral("1_CompareFile"), QStringLiteral("Left"), {}),
              QStringLiteral("1440.75"));
}

// The field itself reads as 0 for this value, so the save cannot rebuild it from there; the stored
// 7 has to be carried through unchanged.
TEST_F(WindowSettingsFile, UnknownReportFormatSurvivesASave)
{
    write(QStringLiteral("mlReportDefaultFileType_MD"), QStringLiteral("7"));
    auto win = readWindow();
    win->settings.SaveIniFile(win->host, nullptr);
    EXPECT_EQ(platform::ini::readString(gsIniFile, QStringLiteral("1_CompareFile"),
                                        QStringLiteral("mlReportDefaultFileType_MD"), {}),
              QStringLiteral("7"));
}

TEST_F(WindowSettingsFile, PdfPasswordsAreNeverStoredInClear)
{
    w->settings.sBCLPasswordUser = QStringLiteral("user secret");
    w->settings.sBCLPasswordOwner = QString();
    w->settings.SaveIniFile(w->host, nullptr);
    const QString stored =
        platform::ini::readString(gsIniFile, QStringLiteral("1_CompareFile"), QStringLiteral("sBCLPasswordUser"), {});
    EXPECT_TRUE(platform::protect::isProtected(stored));
    EXPECT_FALSE(iniText().contains(QStringLiteral("user secret")));
    // The default "?" would come back for a missing key, so an empty result proves that the key
    // was written and that an empty password is stored as empty text.
    EXPECT_TRUE(platform::ini::readString(gsIniFile, QStringLiteral("1_CompareFile"),
                                          QStringLiteral("sBCLPasswordOwner"), QStringLiteral("?"))
                    .isEmpty());
    // A new window gets the clear password back, so the protection can be undone on reading.
    EXPECT_EQ(readWindow()->settings.sBCLPasswordUser, QStringLiteral("user secret"));

    // A clear value of an older file is used and stored protected next time;
    // a damaged protected value reads empty.
    write(QStringLiteral("sBCLPasswordOwner"), QStringLiteral("plain owner"));
    // Swapping the last four characters keeps the length and the beginning, so the value still
    // looks protected but no longer opens.
    QString damaged = stored;
    damaged.chop(4);
    write(QStringLiteral("sBCLPasswordUser"), damaged + QStringLiteral("AAAA"));
    auto win = readWindow();
    EXPECT_EQ(win->settings.sBCLPasswordOwner, QStringLiteral("plain owner"));
    EXPECT_TRUE(win->settings.sBCLPasswordUser.isEmpty());
    // Nothing was changed since the read, so the save alone has to turn the clear owner password
    // into a protected one.
    win->settings.SaveIniFile(win->host, nullptr);
    EXPECT_FALSE(iniText().contains(QStringLiteral("plain owner")));
}

TEST_F(WindowSettingsFile, SharedPdfKeysLastWindowWins)
{
    // Both windows read before either saves, so the second still holds the old values when its
    // turn comes.
    auto first = readWindow();
    auto second = readWindow();
    first->settings.bBCLDetectHeader = true;
    first->settings.lBCLConversionMethod = 2;
    // With a section of its own, the second window meets the first only in the shared "frmMain"
    // keys.
    second->settings.sDescription = QStringLiteral("2_CompareFile");
    first->settings.SaveIniFile(first->host, nullptr);
    second->settings.SaveIniFile(second->host, nullptr);
    // The first window wrote its TRUE, then the second wrote its unchanged default over it. In the
    // same way the conversion method ends as 3 and not as the first window's 2.
    EXPECT_EQ(platform::ini::readString(gsIniFile, QStringLiteral("frmMain"), QStringLiteral("bBCLDetectHeader"), {}),
              QStringLiteral("FALSE"));
    EXPECT_EQ(readWindow()->settings.lBCLConversionMethod, 3);
    // The shared key must not appear in the window's own section as well, where it could disagree
    // with "frmMain".
    EXPECT_FALSE(
        platform::ini::keys(gsIniFile, QStringLiteral("1_CompareFile")).contains(QStringLiteral("bBCLDetectHeader")));
}

TEST_F(WindowSettingsFile, RecentlyUsedListsRoundTripIntoTheFileBoxes)
{
    auto win = readWindow();
    win->settings.mruOriginal->AddUniqueItemToCollection(QStringLiteral("/d/old.txt"));
    win->settings.mruOriginal->AddUniqueItemToCollection(QStringLiteral("/d/new.txt"));
    win->settings.mruModified->AddUniqueItemToCollection(QStringLiteral("/d/mod.txt"));
    win->settings.SaveIniFile(win->host, nullptr);
    EXPECT_FALSE(win->settings.mruOriginal) << "the lists end with the save";
    // Each list has a section named after the window and the list, and its keys repeat that name
    // with a number. The item added last is found under 20.
    EXPECT_EQ(platform::ini::readString(gsIniFile, QStringLiteral("1_CompareFilemruOriginal"),
                                        QStringLiteral("1_CompareFilemruOriginal20"), {}),
              QStringLiteral("/d/new.txt"));

    auto again = readWindow();
    // Must hold before item 0 is read. The newest file heads the box and is also its current text,
    // although it was added second.
    ASSERT_EQ(again->cbSelectOriginal->count(), 2);
    EXPECT_EQ(again->cbSelectOriginal->itemText(0), QStringLiteral("/d/new.txt"));
    EXPECT_EQ(again->cbSelectOriginal->currentText(), QStringLiteral("/d/new.txt"));
    EXPECT_EQ(again->cbSelectModified->currentText(), QStringLiteral("/d/mod.txt"));
}

TEST_F(WindowSettingsFile, ReadMakesANewRecordFromTheSection)
{
    write(QStringLiteral("bIgnoreCase"), QStringLiteral("TRUE"));
    // Kept for comparison: the read has to put a new record in place, not refill the old one.
    const auto before = w->CFO;
    w->settings.ReadIniFile(w->host, panel.get(), true);
    ASSERT_NE(w->CFO, before);
    EXPECT_EQ(w->CFO->sDescription, QStringLiteral("1_CompareFile"));
    EXPECT_TRUE(w->CFO->bIgnoreCase);
    EXPECT_TRUE(panel->cbIgnoreCase->isChecked()) << "the panel shows the new record";
}

TEST_F(WindowSettingsFile, NothingIsWrittenWithoutASection)
{
    // An empty description means there is no section to write to, so the save does nothing and
    // does not even create the file.
    w->settings.sDescription.clear();
    w->settings.SaveIniFile(w->host, nullptr);
    EXPECT_FALSE(QFile::exists(gsIniFile));

    // A read without the window's place has no lists; its save must cope.
    auto win = readWindow(false);
    EXPECT_FALSE(win->settings.mruOriginal);
    win->settings.SaveIniFile(win->host, nullptr);
    // Without lists the save skips their section but still writes the window's own one, as the
    // next check shows.
    EXPECT_TRUE(platform::ini::keys(gsIniFile, QStringLiteral("1_CompareFilemruOriginal")).isEmpty());
    EXPECT_FALSE(platform::ini::keys(gsIniFile, QStringLiteral("1_CompareFile")).isEmpty());
}
