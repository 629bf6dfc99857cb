// The compare-files option record: defaults, key order, member numbers and
// the protected password members.
#include "kestrane/documents/clscomparefileoptions.h"

#include "platform/core/ini.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Members 64 to 75 hold document passwords.
std::vector<clsVarString*> passwords(clsCompareFileOptions& o)
{
    // The pointers refer to fields of the record passed in and are valid only as long as it lives.
    // The fixed order lets two lists from different records be compared index by index.
    return {&o.sExcelPasswordOriginal,           &o.sExcelPasswordModified,
            &o.sExcelPasswordOriginal_TW,        &o.sExcelPasswordModified_TW,
            &o.sDOCPassword_TO_Original,         &o.sDOCPassword_TOTW_Original,
            &o.sDOCPasswordTemplate_TO_Original, &o.sDOCPasswordTemplate_TOTW_Original,
            &o.sDOCPassword_TO_Modified,         &o.sDOCPassword_TOTW_Modified,
            &o.sDOCPasswordTemplate_TO_Modified, &o.sDOCPasswordTemplate_TOTW_Modified};
}

// Each test gets its own temporary folder, holding both the settings file and the protection keys,
// so no test sees values or keys saved by another.
class CompareFileOptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Protection keys live in the per-user settings folder.
        qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("config")).toUtf8());
    }
    // Must be declared before the path below, whose initialiser already uses it. Its destructor
    // removes the folder with everything written there.
    QTemporaryDir dir;
    QString ini = dir.filePath(QStringLiteral("Kestrane.INI"));
};

TEST_F(CompareFileOptions, FreshSaveWritesEveryKeyInCreationOrder)
{
    clsCompareFileOptions o;
    // The description is the name of the section that load and save work on, so it has to be set
    // before either is called.
    o.sDescription = QStringLiteral("1_CompareFile");
    // The file does not exist yet, so this load fills every member with its default, and those
    // defaults are what the save writes out.
    o.LoadStateFromFile(ini);
    o.SaveStateToFile(ini);
    // Comparing bytes covers the order and spelling of the keys and the line ends as well as the
    // values.
    EXPECT_EQ(readAll(ini), readAll(QStringLiteral(KESTRANE_TEST_DATA "/comparefiles/fresh-section.ini")));
}

TEST_F(CompareFileOptions, NeverLoadedRecordHoldsUninitialisedValues)
{
    clsCompareFileOptions o;
    EXPECT_EQ(o.sDescription, QStringLiteral("CompareFileOptions"));
    // This text differs from the "Uninitialized" a load gives to a missing key, so a record that
    // was never loaded can be told from one loaded without that key. Likewise bReloadOnRefresh is
    // false here but true after a load.
    EXPECT_EQ(o.sFileOriginal.Data(), QStringLiteral("Not Initialized"));
    EXPECT_FALSE(o.bReloadOnRefresh.Data());
    EXPECT_EQ(o.lPadLength.Data(), 0);
    // Member numbers run from 0 to 76, which is 77 members. Three of them, the description and the
    // two _Cnvt names, are plain texts and not in this collection, which leaves 74.
    EXPECT_EQ(o.clnAllVariables().size(), 74u);
}

TEST_F(CompareFileOptions, LoadsEachMemberFromItsKey)
{
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Other]\r\nbIgnoreCase=TRUE\r\n"
            "[2_CompareFile]\r\nbIgnoreCase=TRUE\r\nbIgnoreWhitespace=TRUE\r\nlLineBracket=oops\r\n"
            "lPadLength=40\r\nsIgnoreRegularExpression=^#@@^;\r\nbHTMLCompareSource=yes\r\n"
            "sFileOriginal=/home/u/a.txt\r\n");
    // Closing flushes the buffered bytes; the record reads the file by its path and could
    // otherwise find it incomplete.
    f.close();
    clsCompareFileOptions o;
    o.sDescription = QStringLiteral("2_CompareFile");
    o.LoadStateFromFile(ini);
    EXPECT_TRUE(o.bIgnoreCase.Data());
    // The key in the file is spelled bIgnoreWhitespace, with a small s, unlike the member.
    EXPECT_TRUE(o.bIgnoreWhiteSpace.Data());
    EXPECT_EQ(o.lLineBracket.Data(), 1) << "a damaged number falls back to its default";
    EXPECT_EQ(o.lPadLength.Data(), 40) << "settings after a damaged one still load";
    EXPECT_EQ(o.sIgnoreRegularExpression.Data(), QStringLiteral("^#@@^;"));
    // "yes" counts as true just as "TRUE" does.
    EXPECT_TRUE(o.bHTMLCompareSource.Data());
    EXPECT_EQ(o.sFileOriginal.Data(), QStringLiteral("/home/u/a.txt"));
    // From here on the keys are absent from the section, so the values are the load defaults.
    EXPECT_EQ(o.sFileModified.Data(), QStringLiteral("Uninitialized"));
    EXPECT_TRUE(o.bReloadOnRefresh.Data());
    EXPECT_EQ(o.lViewDeletionForeColor.Data(), 16711680);
}

TEST_F(CompareFileOptions, KeysMatchWithoutRegardToCase)
{
    // The settings layer matches keys the way the profile functions do, so
    // the member's own spelling of the white-space key is the same key.
    ASSERT_TRUE(platform::ini::writeString(ini, QStringLiteral("1_CompareFile"), QStringLiteral("bIgnoreWhiteSpace"),
                                           QStringLiteral("TRUE")));
    clsCompareFileOptions o;
    // The section was written as 1_CompareFile, so the load also depends on section names matching
    // in any case.
    o.sDescription = QStringLiteral("1_compareFILE");
    o.LoadStateFromFile(ini);
    EXPECT_TRUE(o.bIgnoreWhiteSpace.Data());
}

TEST_F(CompareFileOptions, PlainTextsAreNeverWritten)
{
    clsCompareFileOptions o;
    o.sDescription = QStringLiteral("1_CompareFile");
    o.LoadStateFromFile(ini);
    o.sFileModified_Cnvt = QStringLiteral("conv.txt");
    o.sFileOriginal_Cnvt = QStringLiteral("conv2.txt");
    o.SaveStateToFile(ini);
    const QStringList keys = platform::ini::keys(ini, QStringLiteral("1_CompareFile"));
    // One key for each of the 74 variables; the three plain texts add none, even when they hold a
    // value.
    EXPECT_EQ(keys.size(), 74);
    // The byte search is case-sensitive. The last name is in the list because the save must use
    // the key spelling bIgnoreWhitespace, never the member's own.
    for (const char* plain : {"sDescription", "sFileModified_Cnvt", "sFileOriginal_Cnvt", "bIgnoreWhiteSpace"})
        EXPECT_FALSE(readAll(ini).contains(plain)) << plain;
}

TEST_F(CompareFileOptions, PasswordsRoundTripAndNeverReachTheFileInClear)
{
    clsCompareFileOptions o;
    o.sDescription = QStringLiteral("1_CompareFile");
    o.LoadStateFromFile(ini);
    auto pw = passwords(o);
    // A different text for each index shows up two passwords stored under each other's key, and
    // the umlaut shows up a loss of non-ASCII characters. The common ending gives the search below
    // a single word to look for.
    for (size_t i = 0; i < pw.size(); ++i)
        *pw[i] = QStringLiteral("pässword-%1-secret").arg(i);
    o.sExcelPasswordModified_TW = QString(); // an empty password stays empty
    o.SaveStateToFile(ini);

    const QByteArray bytes = readAll(ini);
    EXPECT_FALSE(bytes.contains("secret"));
    // An empty password is written as a bare key, without any protected payload.
    EXPECT_TRUE(bytes.contains("sExcelPasswordModified_TW=\r\n"));

    clsCompareFileOptions back;
    back.sDescription = QStringLiteral("1_CompareFile");
    back.LoadStateFromFile(ini);
    auto pwBack = passwords(back);
    for (size_t i = 0; i < pw.size(); ++i)
        EXPECT_EQ(pwBack[i]->Data(), pw[i]->Data()) << i;
}

TEST_F(CompareFileOptions, PasswordsFromOlderFilesAndDamagedValues)
{
    const QString sec = QStringLiteral("1_CompareFile");
    clsCompareFileOptions writer;
    writer.sDescription = sec;
    writer.LoadStateFromFile(ini);
    writer.sDOCPassword_TO_Original = QStringLiteral("abc");
    writer.SaveStateToFile(ini);
    QString stored = platform::ini::readString(ini, sec, QStringLiteral("sDOCPassword_TO_Original"), QString());
    ASSERT_FALSE(stored.isEmpty());
    // Damage the protected payload: it must read as empty, not as garbage.
    stored.chop(4);
    // Four characters are replaced by four others, so the stored value keeps its length and the
    // damage lies only in its content.
    stored += QStringLiteral("AAAA");
    platform::ini::writeString(ini, sec, QStringLiteral("sDOCPassword_TO_Original"), stored);
    // A value written before protection existed is taken as it stands.
    platform::ini::writeString(ini, sec, QStringLiteral("sExcelPasswordOriginal"), QStringLiteral("legacy"));

    clsCompareFileOptions o;
    o.sDescription = sec;
    o.LoadStateFromFile(ini);
    EXPECT_EQ(o.sDOCPassword_TO_Original.Data(), QString());
    EXPECT_EQ(o.sExcelPasswordOriginal.Data(), QStringLiteral("legacy"));
    // The next save stores the older value protected.
    o.SaveStateToFile(ini);
    // Loading alone leaves the old value in the file as it was; it takes a save to replace it.
    EXPECT_FALSE(readAll(ini).contains("legacy"));
}

TEST_F(CompareFileOptions, ReportMasksPasswords)
{
    clsCompareFileOptions o;
    o.LoadStateFromFile(ini);
    // Set after the load, which would otherwise overwrite it with the default.
    o.sDOCPasswordTemplate_TOTW_Modified = QStringLiteral("hunter2");
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    o.CreateReport_ActiveData(out);
    const QByteArray report = out.data();
    EXPECT_FALSE(report.contains("hunter2"));
    // The mask has eight characters for a password of seven, so it does not follow the password's
    // length.
    EXPECT_TRUE(report.contains("   sDOCPasswordTemplate_TOTW_Modified = ********\r\n"));
    EXPECT_TRUE(report.startsWith("   sFileOriginal = Uninitialized\r\n"));
    // One line for each variable and nothing else: there is no heading, and the plain texts are
    // left out.
    EXPECT_EQ(report.count("\r\n"), 74);
}

TEST_F(CompareFileOptions, MembersByNumberAndName)
{
    clsCompareFileOptions o;
    struct
    {
        int index;
        const char* name;
        QVariant value;
    } cases[] = {
        {0, "sDescription", QStringLiteral("3_CompareFile")},
        {5, "bIgnoreCase", true},
        {6, "bIgnoreWhiteSpace", true},
        {18, "lLineBracket", 4},
        {19, "sIgnoreRegularExpression", QStringLiteral("^x")},
        {50, "sExcelSheetNumberMaster", QStringLiteral("2,3")},
        {76, "bHTMLCompareSource", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(clsCompareFileOptions::memberIndex(QLatin1String(c.name)), c.index);
        EXPECT_EQ(clsCompareFileOptions::memberName(c.index), QLatin1String(c.name));
        EXPECT_TRUE(o.setMember(c.index, c.value));
        // Reading back by name what was set by number ties both ways of access to the same member;
        // the checks after the loop confirm that the value reached the field itself.
        EXPECT_EQ(o.member(QLatin1String(c.name)), c.value);
    }
    EXPECT_TRUE(o.bIgnoreWhiteSpace.Data());
    EXPECT_EQ(o.lLineBracket.Data(), 4);
    EXPECT_EQ(o.sDescription, QStringLiteral("3_CompareFile"));
    // Member lookup is exact: the spelling used as the file key is not a member name, although the
    // settings file would treat both as the same key.
    EXPECT_EQ(clsCompareFileOptions::memberIndex(QStringLiteral("bIgnoreWhitespace")), -1);
    // 76 is the last valid number. A number out of range and a value that cannot be converted,
    // such as "many" for a numeric member, are both refused with false, while reading an invalid
    // number gives an invalid QVariant.
    EXPECT_FALSE(o.setMember(77, true));
    EXPECT_FALSE(o.setMember(18, QStringLiteral("many")));
    EXPECT_FALSE(o.member(-1).isValid());
}

} // namespace
