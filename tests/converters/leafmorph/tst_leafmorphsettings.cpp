// The control's settings files: keys in order, values read back under the
// names they are written under, protected passwords, both decimal
// separators, the location key and its fallback, and the container's
// moments.
#include "converters/leafmorph/leafmorph.h"
#include "platform/com/com.h"
#include "platform/core/ini.h"
#include "platform/core/protect.h"
#include "recordingpdf.h"
#include "scopedenv.h"

#include <QLocale>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace leafmorph;
namespace ini = platform::ini;

namespace {

// The saved section is compared with this list as a whole, so a property that is added, renamed or
// moved must change here at the same position. There are 31 entries: nine general properties, then
// 22 layout values. The location key is left out because a user file elsewhere does not hold it.
const QStringList kPropertyKeys = {
    QStringLiteral("msInputFile"),
    QStringLiteral("msOutputFile"),
    QStringLiteral("msPasswordUser"),
    QStringLiteral("msPasswordOwner"),
    QStringLiteral("msPageBreakString"),
    QStringLiteral("mlFirstPage"),
    QStringLiteral("mlLastPage"),
    QStringLiteral("mlTargetFileType"),
    QStringLiteral("mbIgnoreProtect"),
    QStringLiteral("md_tsBlockkOverlapSlack"),
    QStringLiteral("md_tsBlockMaxFontSizeRatio"),
    QStringLiteral("md_tsBlockMaxSpacing"),
    QStringLiteral("md_tsFlowMaxDeltaY"),
    QStringLiteral("md_tsLineMaxBaselineDelta"),
    QStringLiteral("md_tsLineMaxSubscriptDeltaX"),
    QStringLiteral("md_tsLineMaxSubscriptFontSizeRatio"),
    QStringLiteral("md_tsLineMaxSuperscriptFontSizeRatio"),
    QStringLiteral("md_tsLineMaxSuperscriptDeltaX"),
    QStringLiteral("md_tsLineMinDeltaX"),
    QStringLiteral("md_tsLineMinSubscriptOverlap"),
    QStringLiteral("md_tsLineMinSuperscriptFontSizeRatio"),
    QStringLiteral("md_tsLineMinSubscriptFontSizeRatio"),
    QStringLiteral("md_tsLineMinSuperscriptOverlap"),
    QStringLiteral("md_tsLineOverlapSlack"),
    QStringLiteral("md_tsLineMaxFontSizeRatio"),
    QStringLiteral("md_tsSetDupMaxDeltaX"),
    QStringLiteral("md_tsSetDupMaxDeltaY"),
    QStringLiteral("md_tsWordDefMaxSpaceWidth"),
    QStringLiteral("md_tsWordDefMinSpaceWidth"),
    QStringLiteral("md_tsWordMaxSpaceWidth"),
    QStringLiteral("md_tsWordMinSpaceWidth"),
};

// Each test works in its own temporary tree, and the environment points the control at that tree.
// m_dir is declared first and so destroyed last. Controls are locals of the test bodies, so what
// they write on release lands before the folder goes away.
class LeafmorphSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
        // folder.
        ASSERT_TRUE(m_dir.isValid());
        for (const char* sub : {"sys", "cfg", "run"})
            QDir(m_dir.path()).mkpath(QLatin1String(sub));
        // The XDG base directory rules ask for a runtime directory that its owner alone can
        // access, mode 0700.
        QFile::setPermissions(m_dir.filePath(QStringLiteral("run")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // The environment has to be in place before the first control exists; the test bodies
        // build theirs after SetUp.
        m_env.set("KESTRANE_SYSDIR", m_dir.filePath(QStringLiteral("sys")));
        m_env.set("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("cfg")));
        m_env.set("XDG_RUNTIME_DIR", m_dir.filePath(QStringLiteral("run")));
        // A fresh control is expected to report exactly this path as its StateFileUser.
        m_default = m_dir.filePath(QStringLiteral("sys/Leafmorph.INI"));
        // Just the path is set here. A test gets the file itself by saving a control or writing
        // keys to it.
        m_user = m_dir.filePath(QStringLiteral("user.ini"));
    }
    // The default locale is shared by the whole process. gtest also runs TearDown after a failed
    // assertion, so the German locale of one test cannot leak into the next.
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Builds a control on a RecordingPdf, so no real PDF library is needed. Releasing the control
    // writes its settings, as the container test shows, so where a control goes out of scope
    // matters to the files.
    std::unique_ptr<Leafmorph> control()
    {
        auto c = std::make_unique<Leafmorph>();
        c->setLibrary(std::make_shared<RecordingPdf>());
        return c;
    }

    QTemporaryDir m_dir;
    ScopedEnv m_env;
    QString m_default;
    QString m_user;
};

TEST_F(LeafmorphSettingsTest, SaveWritesTheLocationAndTheKeysInOrderPrivately)
{
    auto c = control();
    c->setPasswordUser(QStringLiteral("user secret"));
    c->setPasswordOwner(QStringLiteral("owner secret"));
    ASSERT_TRUE(c->SaveSettingsUser());
    // With no other location set, both roles fall to one file: the location key comes first, then
    // the 31 properties, 32 keys in all.
    EXPECT_EQ(ini::keys(m_default, QStringLiteral("Properties")),
              QStringList{QStringLiteral("msStateFileUser")} + kPropertyKeys);
    EXPECT_EQ(ini::readString(m_default, QStringLiteral("Properties"), QStringLiteral("msStateFileUser"), {}),
              m_default);
    EXPECT_EQ(ini::readString(m_default, QStringLiteral("Properties"), QStringLiteral("md_tsSetDupMaxDeltaX"), {}),
              QStringLiteral("0"));
    // The file holds the flag in capitals while the property reads "True" or "False"; the reading
    // test shows that this difference matters.
    EXPECT_EQ(ini::readString(m_default, QStringLiteral("Properties"), QStringLiteral("mbIgnoreProtect"), {}),
              QStringLiteral("TRUE"));

    QFile file(m_default);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The raw bytes are searched instead of single keys, so a clear password under an unexpected
    // key would show too. Both passwords contain "secret", so one search covers them.
    const QByteArray bytes = file.readAll();
    EXPECT_FALSE(bytes.contains("secret")) << "passwords are never written in clear";
    // The mask keeps the read and write bits of group and others; an empty result means all four
    // are off.
    EXPECT_EQ(
        file.permissions()
            & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup | QFileDevice::WriteOther),
        QFileDevice::Permissions());

    // A user settings file elsewhere: the location goes to the default file.
    c->setStateFileUser(m_user);
    ASSERT_TRUE(c->SaveSettingsUser());
    // Compared without the location key, which must not appear in a user file that lies elsewhere.
    EXPECT_EQ(ini::keys(m_user, QStringLiteral("Properties")), kPropertyKeys);
    EXPECT_EQ(ini::readString(m_default, QStringLiteral("Properties"), QStringLiteral("msStateFileUser"), {}), m_user);

    // A user file that cannot be written.
    c->setStateFileUser(m_dir.filePath(QStringLiteral("no/such/folder/user.ini")));
    // The missing parent folders are not created, and the failure comes back as False, not as an
    // exception.
    EXPECT_FALSE(c->SaveSettingsUser());
}

// Control a writes and a separate control b reads, so a key that is written under one name and
// read under another shows up as a difference.
TEST_F(LeafmorphSettingsTest, EveryValueReadsBackUnderItsOwnKey)
{
    auto a = control();
    a->setStateFileUser(m_user);
    a->setInputFile(QStringLiteral("/docs/in.pdf"));
    a->setOutputFile(QStringLiteral("/docs/out.txt"));
    // A non-ASCII letter and a space check that protecting and unprotecting keep the text's
    // encoding.
    a->setPasswordUser(QStringLiteral("pä ss"));
    a->setPasswordOwner(QStringLiteral("owner"));
    a->setPageBreakString(QStringLiteral("=== page ==="));
    a->setFirstPage(2);
    a->setLastPage(7);
    a->setTargetFileType(2);
    // The opposite of the default, so a load that ignored the key would be noticed.
    a->setIgnoreProtect(QStringLiteral("False"));
    // Each index gets its own value, -0.25, 0.25, 0.75 and so on, so two swapped keys cannot
    // cancel out. Steps of a half from -0.25 are exact in binary, which allows the plain equality
    // below.
    for (int v = 0; v < LayoutValueCount; ++v)
        a->setLayoutValue(LayoutValue(v), -0.25 + v * 0.5);
    ASSERT_TRUE(a->SaveSettingsUser());

    auto b = control();
    b->setStateFileUser(m_user);
    // Called by name, as an automation client would, so the result arrives as a variant.
    ASSERT_TRUE(platform::com::invoke(b.get(), QStringLiteral("LoadSettingsUser")).toBool());
    EXPECT_EQ(b->InputFile(), a->InputFile());
    EXPECT_EQ(b->OutputFile(), a->OutputFile());
    EXPECT_EQ(b->PasswordUser(), a->PasswordUser());
    EXPECT_EQ(b->PasswordOwner(), a->PasswordOwner());
    EXPECT_EQ(b->PageBreakString(), a->PageBreakString());
    EXPECT_EQ(b->FirstPage(), 2);
    EXPECT_EQ(b->LastPage(), 7);
    EXPECT_EQ(b->TargetFileType(), 2);
    EXPECT_EQ(b->IgnoreProtect(), QStringLiteral("False"));
    for (int v = 0; v < LayoutValueCount; ++v)
        EXPECT_EQ(b->layoutValue(LayoutValue(v)), -0.25 + v * 0.5) << layoutValueInfo(LayoutValue(v)).property;
}

TEST_F(LeafmorphSettingsTest, ReadingRulesOfHandWrittenFiles)
{
    const QString section = QStringLiteral("Properties");
    // One key with its raw file text, and the property that must then hold the expected value.
    struct Case
    {
        const char* key;
        const char* value;
        const char* property;
        QVariant expected;
    };
    // Just the capital "FALSE" turns the flag off: "False" and an empty value both read as True.
    // Whole numbers round halves to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Comma and
    // point both work as decimal separator.
    const Case cases[] = {
        {"mbIgnoreProtect", "False", "IgnoreProtect", QStringLiteral("True")},
        {"mbIgnoreProtect", "FALSE", "IgnoreProtect", QStringLiteral("False")},
        {"mbIgnoreProtect", "", "IgnoreProtect", QStringLiteral("True")},
        {"msPasswordUser", "in clear", "PasswordUser", QStringLiteral("in clear")},
        {"md_tsFlowMaxDeltaY", "3", "tsFlowMaxDeltaY", 3.0},
        {"md_tsLineMinDeltaX", "-0,25", "tsLineMinDeltaX", -0.25},
        {"md_tsLineMinDeltaX", "-0.25", "tsLineMinDeltaX", -0.25},
        {"mlLastPage", "2.5", "LastPage", 2},
        {"mlLastPage", "3.5", "LastPage", 4},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.key << "=" << k.value);
        // The control of the previous round wrote a full set of keys here on release; without the
        // removal they would mix with the single key under test.
        QFile::remove(m_user);
        ASSERT_TRUE(ini::writeString(m_user, section, QLatin1String(k.key), QLatin1String(k.value)));
        auto c = control();
        c->setStateFileUser(m_user);
        ASSERT_TRUE(c->LoadSettingsUser());
        EXPECT_EQ(platform::com::getProperty(c.get(), QLatin1String(k.property)), k.expected);
    }

    // A clear password is written protected at the next save.
    QFile::remove(m_user);
    ini::writeString(m_user, section, QStringLiteral("msPasswordUser"), QStringLiteral("in clear"));
    auto c = control();
    c->setStateFileUser(m_user);
    c->LoadSettingsUser();
    c->SaveSettingsUser();
    // Read as raw text, since the control's getter would return the clear password either way.
    const QString stored = ini::readString(m_user, section, QStringLiteral("msPasswordUser"), {});
    EXPECT_TRUE(platform::protect::isProtected(stored));
    EXPECT_EQ(platform::protect::unprotect(stored), QStringLiteral("in clear"));
}

TEST_F(LeafmorphSettingsTest, AnUnreadableNumberStopsTheLoadAfterTheKeysBeforeIt)
{
    const QString section = QStringLiteral("Properties");
    // The empty mlFirstPage is the unreadable number. Two keys before it and one after it show
    // where the load stops.
    ini::writeStrings(m_user, section,
                      {{QStringLiteral("msInputFile"), QStringLiteral("a.pdf")},
                       {QStringLiteral("msPageBreakString"), QStringLiteral("PB")},
                       {QStringLiteral("mlFirstPage"), QString()},
                       {QStringLiteral("mlLastPage"), QStringLiteral("9")}});
    auto c = control();
    c->setStateFileUser(m_user);
    try {
        platform::com::invoke(c.get(), QStringLiteral("LoadSettingsUser"));
        // Without this, a load that threw nothing would pass unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const platform::com::AutomationError& e) {
        EXPECT_EQ(e.number(), platform::com::ErrTypeMismatch);
    }
    EXPECT_EQ(c->InputFile(), QStringLiteral("a.pdf"));
    EXPECT_EQ(c->PageBreakString(), QStringLiteral("PB"));
    // The password key is absent from the file but comes before the bad number, so it has already
    // taken its default, a single space.
    EXPECT_EQ(c->PasswordUser(), QStringLiteral(" "));
    // The file says 9, but the load ended at mlFirstPage, so the property keeps its initial 0.
    EXPECT_EQ(c->LastPage(), 0) << "keys after the bad one are not read";
}

TEST_F(LeafmorphSettingsTest, NumbersWrittenUnderACommaLocaleReadUnderAPointLocale)
{
    // Set before the control is made and saved, so the numbers are written with a decimal comma.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    auto a = control();
    a->setStateFileUser(m_user);
    a->settsWordMinSpaceWidth(0.15);
    a->settsLineMinDeltaX(-1234.5);
    ASSERT_TRUE(a->SaveSettingsUser());
    const QString section = QStringLiteral("Properties");
    EXPECT_EQ(ini::readString(m_user, section, QStringLiteral("md_tsWordMinSpaceWidth"), {}), QStringLiteral("0,15"));
    // No group separator is written: the text is "-1234,5", not "-1.234,5".
    EXPECT_EQ(ini::readString(m_user, section, QStringLiteral("md_tsLineMinDeltaX"), {}), QStringLiteral("-1234,5"));
    for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany), QLocale::c()}) {
        SCOPED_TRACE(qPrintable(locale.name()));
        // The same file is read under both locales, so reading cannot depend on the locale that
        // wrote it.
        QLocale::setDefault(locale);
        auto b = control();
        b->setStateFileUser(m_user);
        ASSERT_TRUE(b->LoadSettingsUser());
        EXPECT_EQ(b->tsWordMinSpaceWidth(), 0.15);
        EXPECT_EQ(b->tsLineMinDeltaX(), -1234.5);
    }
}

TEST_F(LeafmorphSettingsTest, ContainerMomentsAndTheLocationKey)
{
    // Released: the location and the properties are written, passwords too.
    {
        auto c = control();
        c->setStateFileUser(m_user);
        c->setInputFile(QStringLiteral("one-shot.pdf"));
        c->setPasswordUser(QStringLiteral("kept"));
    }
    // The inner scope has released the control without an explicit save, so these values come from
    // the release itself.
    EXPECT_EQ(ini::readString(m_default, QStringLiteral("Properties"), QStringLiteral("msStateFileUser"), {}), m_user);
    EXPECT_EQ(ini::readString(m_user, QStringLiteral("Properties"), QStringLiteral("msInputFile"), {}),
              QStringLiteral("one-shot.pdf"));

    // Loaded from saved state: the location is followed.
    {
        auto c = control();
        // The bag is empty; what sends the control to the user file is the location key left in
        // the default file by the block above.
        c->ReadProperties({});
        EXPECT_EQ(c->StateFileUser(), m_user);
        EXPECT_EQ(c->InputFile(), QStringLiteral("one-shot.pdf"));
        EXPECT_EQ(c->PasswordUser(), QStringLiteral("kept"));
        c->setStateFileUser(QString()); // released without writing the user file
    }

    // A new instance does not consult the location and writes its own.
    {
        auto c = control();
        // No ReadProperties call here, so the location key, which still names the user file, has
        // no influence.
        EXPECT_EQ(c->StateFileUser(), m_default);
        EXPECT_EQ(c->InputFile(), QStringLiteral(" "));
    }
    // Releasing that instance has overwritten the key that pointed to the user file.
    EXPECT_EQ(ini::readString(m_default, QStringLiteral("Properties"), QStringLiteral("msStateFileUser"), {}),
              m_default);

    // A location naming a deleted file falls back to the default file.
    ini::writeString(m_default, QStringLiteral("Properties"), QStringLiteral("msStateFileUser"), m_user);
    QFile::remove(m_user);
    {
        auto c = control();
        QVariantMap bag;
        c->ReadProperties(bag);
        // Existence is what counts: the key still named the user file, which was removed just
        // before.
        EXPECT_EQ(c->StateFileUser(), m_default);
    }

    // LoadSettingsUser of a missing file: every default, and True.
    auto c = control();
    c->setStateFileUser(m_dir.filePath(QStringLiteral("missing.ini")));
    c->setInputFile(QStringLiteral("x"));
    // Set away from the default of 1.0, so the check below proves that the load resets it.
    c->settsFlowMaxDeltaY(9);
    EXPECT_TRUE(c->LoadSettingsUser());
    EXPECT_EQ(c->InputFile(), QStringLiteral(" "));
    EXPECT_EQ(c->PageBreakString(), QStringLiteral(" "));
    EXPECT_EQ(c->tsFlowMaxDeltaY(), 1.0);
    // An empty location keeps the release from writing the missing file.
    c->setStateFileUser(QString());
}

} // namespace
