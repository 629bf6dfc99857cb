// Engine control created the way hosts create it: by ProgID or class name
// through the component plugin, and driven late-bound by member name and
// by dispatch id.
#include "tst_controlsupport.h"

#include "platform/com/com.h"

#include <memory>

using matchloom::CMatchloomCtrl;
using tst::ControlTest;
using tst::FakeDiff;
namespace com = platform::com;

namespace {

class ComTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        qputenv("KESTRANE_COMPONENT_PATH", MATCHLOOM_COMPONENT_DIR);
        // Has to come after the variable is set, so that the scan finds the plugin in the new
        // folder.
        com::rescanComponents();
    }
    // The caller owns the object. A failed creation is recorded with its error text but does not
    // end the test, and null is returned, so callers have to check the pointer before they use it.
    std::unique_ptr<QObject> create(const QString& id)
    {
        QString error;
        std::unique_ptr<QObject> obj(com::tryCreateObject(id, &error));
        EXPECT_TRUE(obj) << error.toStdString();
        return obj;
    }
};

} // namespace

TEST_F(ComTest, CreatedByProgIdAndByClassName)
{
    // The class name works as well as the ProgID, and the last entry shows that letter case does
    // not matter.
    for (const char* id : {"MATCHLOOM.MatchloomCtrl.1", "MATCHLOOMLib.Matchloom", "matchloom.matchloomctrl.1"}) {
        auto obj = create(QString::fromLatin1(id));
        ASSERT_TRUE(obj) << id;
        EXPECT_TRUE(qobject_cast<CMatchloomCtrl*>(obj.get())) << id;
    }
}

TEST_F(ComTest, MembersByNameAndByDispatchId)
{
    auto obj = create(QStringLiteral("MATCHLOOM.MatchloomCtrl.1"));
    ASSERT_TRUE(obj);
    // Hosts may bind by number, so the ids are part of the interface and must stay with their
    // members. Value and readBack differ where a setter changes its input: "/src" comes back as
    // "/src/".
    struct Case
    {
        int id;
        const char* name;
        QVariant value;
        QVariant readBack;
    } cases[] = {
        {1, "DirSource", QStringLiteral("/src"), QStringLiteral("/src/")},
        {2, "DirMaster", QStringLiteral("/m/"), QStringLiteral("/m/")},
        {4, "ThreadPriority", 2, 2},
        {5, "DirFileTypes", QStringLiteral("*.txt"), QStringLiteral("*.txt")},
        {12, "FileMaster", QStringLiteral("/a"), QStringLiteral("/a")},
        {16, "FileIgnoreCase", true, true},
        {22, "StateFileName", QStringLiteral("X"), QStringLiteral("X")},
        {27, "DirIgnoreDateDifferences", true, true},
        {31, "FileLineBracket", 9, 9},
        {35, "ReportDoubleWideCharset", true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(com::dispIdOf(obj.get(), QString::fromLatin1(c.name)), c.id) << c.name;
        // Sets by id and then reads by name and by id, so a mismatch between the two routes would
        // show.
        com::setPropertyById(obj.get(), c.id, c.value);
        EXPECT_EQ(com::getProperty(obj.get(), QString::fromLatin1(c.name)), c.readBack) << c.name;
        EXPECT_EQ(com::getPropertyById(obj.get(), c.id), c.readBack) << c.name;
    }
    // An out-of-range priority is ignored without an error.
    com::setProperty(obj.get(), QStringLiteral("threadpriority"), 7);
    // The 2 was set by the ThreadPriority case in the table above.
    EXPECT_EQ(com::getPropertyById(obj.get(), 4).toInt(), 2);

    for (int readOnly : {3, 9, 14, 15, 20}) {
        try {
            // Unlike an out-of-range value, which is dropped silently, a write to a read-only
            // member has to throw.
            com::setPropertyById(obj.get(), readOnly, 1);
            ADD_FAILURE() << "set of read-only member " << readOnly << " accepted";
        } catch (const com::AutomationError&) {
        }
    }
    EXPECT_EQ(com::memberOfDispId(obj.get(), -552), QStringLiteral("AboutBox"));
    EXPECT_EQ(com::memberOfDispId(obj.get(), 44), QStringLiteral("FileCompareBeginSynchronous"));
    // The table set the state file name to "X". Without this line the state would be written to
    // X.INI in the system folder when the object is destroyed; a path with a separator names the
    // file itself.
    qobject_cast<CMatchloomCtrl*>(obj.get())->SetStateFileName(path(QStringLiteral("x.ini")));
}

TEST_F(ComTest, FileRunAndOutParametersLateBound)
{
    FakeDiff::install({{'a', 5, 5, 6, 7}}, 1);
    auto obj = create(QStringLiteral("MATCHLOOMLib.Matchloom"));
    ASSERT_TRUE(obj);
    QStringList events;
    com::connectAllSignals(obj.get(), [&](const QString& name, const QVariantList& args) {
        // Records each signal as its name with the first argument in brackets, for example
        // FileCompareCompleted(1), so order and value can be checked as plain text.
        events << name + QLatin1Char('(') + (args.isEmpty() ? QString() : args.first().toString()) + QLatin1Char(')');
    });
    com::setPropertyById(obj.get(), 12, writeFile(QStringLiteral("m.txt"), "x\n"));
    com::setPropertyById(obj.get(), 13, writeFile(QStringLiteral("s.txt"), "y\n"));
    EXPECT_TRUE(com::invokeById(obj.get(), 44).toBool());
    EXPECT_EQ(events, QStringList{QStringLiteral("FileCompareStarted()")});
    QCoreApplication::processEvents();
    EXPECT_EQ(events.last(), QStringLiteral("FileCompareCompleted(1)"));

    EXPECT_EQ(com::invoke(obj.get(), QStringLiteral("FileCompareResultsCount")).toInt(), 1);
    // Slot 0 passes the record index in. Slots 1 to 5 are overwritten with the type and the four
    // line numbers, so the list needs all six entries before the call. The type arrives as an int,
    // not as a character.
    QVariantList args{0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(com::invokeById(obj.get(), 43, args).toBool());
    EXPECT_EQ(args, (QVariantList{0, int('a'), 5, 5, 6, 7}));
    QVariantList outside{1, 0, 0, 0, 0, 0};
    EXPECT_FALSE(com::invoke(obj.get(), QStringLiteral("fileCompareResultsGet"), outside).toBool());

    // A refused call fires OnError before it returns.
    com::setProperty(obj.get(), QStringLiteral("DirMaster"), QString());
    EXPECT_FALSE(com::invokeById(obj.get(), 36).toBool());
    EXPECT_EQ(events.last(), QStringLiteral("OnError(508)"));
    qobject_cast<CMatchloomCtrl*>(obj.get())->SetStateFileName(path(QStringLiteral("x.ini")));
}

TEST_F(ComTest, FolderResultOutParametersLateBound)
{
    // The files hold one and two bytes, so they differ in size as well as in content.
    writeFile(QStringLiteral("m/a.txt"), "1");
    writeFile(QStringLiteral("s/a.txt"), "22");
    auto obj = create(QStringLiteral("MATCHLOOM.MatchloomCtrl.1"));
    ASSERT_TRUE(obj);
    com::setProperty(obj.get(), QStringLiteral("DirMaster"), path(QStringLiteral("m")));
    com::setProperty(obj.get(), QStringLiteral("DirSource"), path(QStringLiteral("s")));
    com::setProperty(obj.get(), QStringLiteral("ThreadPriority"), 4);
    bool completed = false;
    QObject::connect(qobject_cast<CMatchloomCtrl*>(obj.get()), &CMatchloomCtrl::DirCompareCompleted,
                     [&] { completed = true; });
    ASSERT_TRUE(com::invoke(obj.get(), QStringLiteral("DirCompareBegin")).toBool());
    ASSERT_TRUE(tst::pumpUntil([&] { return completed; }));
    EXPECT_EQ(com::getPropertyById(obj.get(), 9).toInt(), 2);
    // Index 1 asks for the second of the two results. The nine slots behind it receive the values,
    // and their initial types match what is read from them below.
    QVariantList args{1, QString(), QString(), QString(), 0, 0, 0, 0, 0, 0};
    ASSERT_TRUE(com::invokeById(obj.get(), 38, args).toBool());
    EXPECT_EQ(args.at(1).toString(), QStringLiteral("a.txt"));
    // The folder ends in a separator because the DirMaster setter added it, although the path was
    // given without one.
    EXPECT_EQ(args.at(2).toString(), path(QStringLiteral("m/")));
    EXPECT_EQ(args.at(4).toInt(), 1);  // IsFile
    EXPECT_EQ(args.at(7).toInt(), -1); // SizeDifferent: the master is smaller
    EXPECT_EQ(args.at(9).toInt(), 1);  // ContentDifferent
    qobject_cast<CMatchloomCtrl*>(obj.get())->SetStateFileName(path(QStringLiteral("x.ini")));
}
