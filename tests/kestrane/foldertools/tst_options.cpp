// The compare-folders option record: defaults of an empty section, the
// reading of booleans, and the keys written in their fixed order.
#include "kestrane/common/globals.h"
#include "kestrane/foldertools/clscomparefolderoptions.h"
#include "platform/core/folders.h"
#include "platform/core/ini.h"
#include "privatefolders.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// The private folders are made while the fixture is constructed, so they exist before SetUp looks
// at them. A failed assertion there keeps the test body from running.
class CompareFolderOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_root->isValid()); }
    std::unique_ptr<QTemporaryDir> m_root = makePrivateFolders();
};

// Gives empty bytes when the file cannot be opened, so a missing settings file shows as a key that
// was not found.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(CompareFolderOptionsTest, AnEmptySectionGivesTheDefaults)
{
    clsCompareFolderOptions cdo;
    // The description is the name of the section in the settings file, so it has to be set before
    // loading or saving.
    cdo.sDescription = QStringLiteral("1_CompareDir");
    cdo.LoadStateFromFile(gsIniFile);
    EXPECT_EQ(cdo.sFolderOriginal.Data(), QStringLiteral("/"));
    EXPECT_EQ(cdo.sFolderModified.Data(), QStringLiteral("/"));
    EXPECT_EQ(cdo.sExtension.Data(), QStringLiteral("*.*"));
    EXPECT_EQ(cdo.sReportFolder.Data(), platform::programDataFolder() + QStringLiteral("/Reports/"));
    // Pointers are paired with the expected values so that one loop checks all the booleans and a
    // failure can name the setting by its Description.
    const std::pair<const clsVarBoolean*, bool> expected[] = {
        {&cdo.bBeepWhenDone, false},          {&cdo.bStreamFindings, true},
        {&cdo.bContentCompare, true},         {&cdo.bContentCompareText, false},
        {&cdo.bShowOnlyInMaster, true},       {&cdo.bShowOnlyInSource, true},
        {&cdo.bShowSameInBothPlaces, true},   {&cdo.bShowDifferentInBothPlaces, true},
        {&cdo.bIgnoreDateDifferences, false}, {&cdo.bDoSubDirectories, true},
        {&cdo.bCreateReport, false},
    };
    for (const auto& [setting, value] : expected)
        EXPECT_EQ(setting->Data(), value) << setting->Description.toStdString();
}

TEST_F(CompareFolderOptionsTest, OnlyFalseInAnyCaseSwitchesABooleanOff)
{
    // The words 0 and no count as true, and so does an empty value. Turning a switch off takes the
    // word false.
    const struct
    {
        const char* text;
        bool value;
    } cases[] = {{"FALSE", false}, {"false", false}, {"False", false}, {"TRUE", true},
                 {"", true},       {"0", true},      {"no", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        platform::ini::writeString(gsIniFile, QStringLiteral("2_CompareDir"), QStringLiteral("bStreamFindings"),
                                   QString::fromLatin1(c.text));
        // The two settings have opposite defaults, streaming on and beeping off, so together they
        // show that the text decides. An empty value, for example, gives true for the beep
        // although a missing key leaves it false.
        platform::ini::writeString(gsIniFile, QStringLiteral("2_CompareDir"), QStringLiteral("bBeepWhenDone"),
                                   QString::fromLatin1(c.text));
        // A new record for each text keeps a value of the previous round from passing for one just
        // read.
        clsCompareFolderOptions cdo;
        cdo.sDescription = QStringLiteral("2_CompareDir");
        cdo.LoadStateFromFile(gsIniFile);
        EXPECT_EQ(cdo.bStreamFindings.Data(), c.value);
        EXPECT_EQ(cdo.bBeepWhenDone.Data(), c.value);
    }
}

TEST_F(CompareFolderOptionsTest, SavingWritesEveryKeyInItsOrderAndReadsBack)
{
    clsCompareFolderOptions cdo;
    cdo.sDescription = QStringLiteral("1_CompareDir");
    cdo.LoadStateFromFile(gsIniFile);
    // Three settings leave their defaults and the others stay, yet saving is expected to write the
    // unchanged ones as well.
    cdo.sFolderOriginal.setData(QStringLiteral("/data/Old"));
    cdo.sExtension.setData(QStringLiteral("*.TXT *.XLS"));
    cdo.bIgnoreDateDifferences.setData(true);
    cdo.SaveStateToFile(gsIniFile);

    // The section is new in this private file, so the order of its keys is the order in which they
    // were written.
    EXPECT_EQ(platform::ini::keys(gsIniFile, QStringLiteral("1_CompareDir")),
              QStringList({"sFolderOriginal", "sFolderModified", "sExtension", "sReportFolder", "bBeepWhenDone",
                           "bStreamFindings", "bContentCompare", "bContentCompareText", "bShowOnlyInMaster",
                           "bShowOnlyInSource", "bShowSameInBothPlaces", "bShowDifferentInBothPlaces",
                           "bIgnoreDateDifferences", "bDoSubDirectories", "bCreateReport"}));
    const QByteArray text = readAll(gsIniFile);
    // Booleans are written as upper-case words; indexOf gives -1 for a text that does not occur.
    EXPECT_NE(text.indexOf("bStreamFindings=TRUE"), -1);
    EXPECT_NE(text.indexOf("bCreateReport=FALSE"), -1);

    // A second record is filled from the file alone, so it cannot profit from the values still
    // held by the first.
    clsCompareFolderOptions again;
    again.sDescription = QStringLiteral("1_CompareDir");
    again.LoadStateFromFile(gsIniFile);
    EXPECT_EQ(again.sFolderOriginal.Data(), QStringLiteral("/data/Old"));
    EXPECT_EQ(again.sExtension.Data(), QStringLiteral("*.TXT *.XLS"));
    EXPECT_TRUE(again.bIgnoreDateDifferences.Data());
}

} // namespace
