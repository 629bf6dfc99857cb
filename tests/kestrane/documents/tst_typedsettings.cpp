// Typed settings: the read rules of each kind, the 499-character cut, the
// never-loaded values and the report line.
#include "kestrane/documents/clsvarboolean.h"
#include "kestrane/documents/clsvarlong.h"
#include "kestrane/documents/clsvarstring.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kSection = QStringLiteral("1_CompareFile");

class TypedSettings : public ::testing::Test
{
protected:
    QTemporaryDir dir;
    QString ini = dir.filePath(QStringLiteral("Kestrane.INI"));

    // Writes the section with one key, or with none when value is null.
    void store(const QString& key, const QString& value)
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        QByteArray bytes = "[" + kSection.toUtf8() + "]\r\nother=1\r\n";
        if (!value.isNull())
            bytes += key.toUtf8() + "=" + value.toUtf8() + "\r\n";
        f.write(bytes);
    }
};

struct BoolCase
{
    const char* stored; // nullptr: key missing
    bool def;
    bool expected;
};

TEST_F(TypedSettings, BooleanIsFalseOnlyForTheWordFalse)
{
    const BoolCase cases[] = {
        {"false", true, false},  {"False", true, false},  {"FALSE", true, false}, {"  FALSE  ", true, false},
        {"no", false, true},     {"0", false, true},      {"", false, true},      {"TRUE", false, true},
        {"FALSEx", false, true}, {nullptr, false, false}, {nullptr, true, true},
    };
    for (const BoolCase& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "<missing>");
        store(QStringLiteral("bFlag"), c.stored ? QString::fromUtf8(c.stored) : QString());
        clsVarBoolean b;
        b.Description = QStringLiteral("bFlag");
        b.Default = c.def;
        b.setData(!c.expected);
        b.LoadStateFromFile(ini, kSection);
        EXPECT_EQ(b.Data(), c.expected);
    }
}

struct LongCase
{
    const char* stored; // nullptr: key missing
    const char* def;
    qint32 before;
    qint32 expected;
};

TEST_F(TypedSettings, LongReadsDecimalAndFallsBackOnDamage)
{
    const LongCase cases[] = {
        {"-5", "0", 9, -5},
        {"2147483647", "0", 9, 2147483647},
        {"-2147483648", "0", 9, -2147483647 - 1},
        {nullptr, "25", 9, 25},
        {"+12", "0", 9, 12},
        {"2.5", "0", 9, 2}, // half to even
        {"3.5", "0", 9, 4},
        // Damaged values give the default, or keep the value when the
        // default itself is no number.
        {"abc", "7", 9, 7},
        {"", "7", 9, 7},
        {"2147483648", "7", 9, 7},
        {"1,000", "7", 9, 7},
        {"abc", "Not Initialized", 9, 9},
        {nullptr, "Not Initialized", 9, 9},
    };
    for (const LongCase& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "<missing>");
        store(QStringLiteral("lValue"), c.stored ? QString::fromUtf8(c.stored) : QString());
        clsVarLong l;
        l.Description = QStringLiteral("lValue");
        l.Default = QString::fromUtf8(c.def);
        l.setData(c.before);
        l.LoadStateFromFile(ini, kSection);
        EXPECT_EQ(l.Data(), c.expected);
    }
}

TEST_F(TypedSettings, StringKeepsTextAndCutsAt499)
{
    const QString long600(600, QLatin1Char('x'));
    struct
    {
        QString stored;
        QString expected;
    } cases[] = {
        {long600, long600.left(499)},
        {QString(), QStringLiteral("dflt")},
        {QStringLiteral(""), QStringLiteral("")},
        {QStringLiteral("a@@b c"), QStringLiteral("a@@b c")},
        {QStringLiteral("Grüße ☃"), QStringLiteral("Grüße ☃")},
    };
    for (const auto& c : cases) {
        store(QStringLiteral("sValue"), c.stored);
        clsVarString s;
        s.Description = QStringLiteral("sValue");
        s.Default = QStringLiteral("dflt");
        s.LoadStateFromFile(ini, kSection);
        EXPECT_EQ(s.Data(), c.expected);
    }
}

TEST_F(TypedSettings, DefaultTakesEffectOnlyThroughALoad)
{
    clsVarBoolean b;
    b.Default = true;
    clsVarLong l;
    l.Default = QStringLiteral("25");
    clsVarString s;
    s.Default = QStringLiteral("x");
    EXPECT_FALSE(b.Data());
    EXPECT_EQ(l.Data(), 0);
    EXPECT_EQ(s.Data(), QStringLiteral("Not Initialized"));
    EXPECT_EQ(b.Description, QStringLiteral("Not Initialized"));
}

TEST_F(TypedSettings, SaveThenLoadGivesBackTheValue)
{
    clsVarBoolean b;
    b.Description = QStringLiteral("bOn");
    clsVarLong l;
    l.Description = QStringLiteral("lNum");
    clsVarString s;
    s.Description = QStringLiteral("sText");
    const QString text499 = QString(498, QLatin1Char('y')) + QStringLiteral("é");
    for (bool on : {true, false}) {
        b = on;
        l = on ? -5 : 16777215;
        s = on ? text499 : QString();
        b.SaveStateToFile(ini, kSection);
        l.SaveStateToFile(ini, kSection);
        s.SaveStateToFile(ini, kSection);

        clsVarBoolean b2 = b;
        clsVarLong l2 = l;
        clsVarString s2 = s;
        b2 = !on;
        l2 = 1;
        s2 = QStringLiteral("other");
        b2.LoadStateFromFile(ini, kSection);
        l2.LoadStateFromFile(ini, kSection);
        s2.LoadStateFromFile(ini, kSection);
        EXPECT_EQ(b2.Data(), on);
        EXPECT_EQ(l2.Data(), l.Data());
        EXPECT_EQ(s2.Data(), s.Data());
    }
    QFile f(ini);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.contains("bOn=FALSE\r\n"));
    EXPECT_TRUE(bytes.contains("lNum=16777215\r\n"));
    EXPECT_TRUE(bytes.contains("sText=\r\n")) << "an empty text keeps its key";
}

TEST_F(TypedSettings, ReportLineShowsNameAndValue)
{
    clsVarBoolean b;
    b.Description = QStringLiteral("bIgnoreCase");
    b = true;
    clsVarLong l;
    l.Description = QStringLiteral("lPadLength");
    l = -25;
    clsVarString s;
    s.Description = QStringLiteral("sExcelRowsMaster");
    s = QStringLiteral("1-3");
    clsVarString p;
    p.Description = QStringLiteral("sPassword");
    p.setProtected(true);
    p = QStringLiteral("s3cret");

    QBuffer out;
    out.open(QIODevice::WriteOnly);
    b.CreateReport_ActiveData(out);
    l.CreateReport_ActiveData(out);
    s.CreateReport_ActiveData(out);
    p.CreateReport_ActiveData(out);
    EXPECT_EQ(out.data(), QByteArray("   bIgnoreCase = True\r\n"
                                     "   lPadLength = -25\r\n"
                                     "   sExcelRowsMaster = 1-3\r\n"
                                     "   sPassword = ********\r\n"));
}

} // namespace
