// Gridmorph against the recording spreadsheet application: the frame, the
// two application instances, sheet selections, workbook conversion and
// the Fieldsmith wrappers, called late-bound as hosts call them.
#include "converters/gridmorph/gridmorphctrl.h"
#include "converters/gridmorph/gridmorphfiles.h"
#include "converters/gridmorph/transpose.h"
#include "fakecalc.h"

#include "platform/com/com.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace platform::com;
using gridmorph::GridmorphCtrl;

namespace {

// An unreadable or missing file and an empty one both give an empty array, so a test that means
// "no file" has to ask for existence separately.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Opening for writing truncates what is there, so a test can lay out the same file again. A short
// write counts as failure too.
bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// Each test gets its own fixture, and with it an own folder, script and control. Everything the
// tests learn comes back through three channels: return codes and by-reference arguments, the
// events in m_events, and the calls and counters in m_script.
class GridmorphTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works on a folder
        // that was not created.
        ASSERT_TRUE(m_dir.isValid());
        // The variable belongs to the whole process and is not put back, so it outlives the test
        // that set it.
        qputenv("KESTRANE_LIBRARY_PATH", KESTRANE_BIN_DIR);
        m_script = std::make_shared<CalcScript>();
        m_book = path("book.xls");
        // The control refuses a source that is not on disk before it starts an application, so a
        // real file must stand here. Its content does not matter: the sheets come from the script
        // entry with the same path.
        ASSERT_TRUE(writeFile(m_book, "fake"));
        // The second sheet is named "4" while position 4 is Beta, so the list "4" has two possible
        // readings. The sheet without rows serves the empty-sheet cases, and the blank cell in
        // Beta must survive a text save as ",z".
        m_script->files.insert(m_book, {{QStringLiteral("Alpha"), {{"a1", "b1"}, {"a2", "b2"}}},
                                        {QStringLiteral("4"), {{"four"}}},
                                        {QStringLiteral("Empty"), {}},
                                        {QStringLiteral("Beta"), {{"x", "y"}, {"", "z"}}}});
        m_ctl = std::make_unique<GridmorphCtrl>();
        // The factory goes in before the first call that could start an application. It shares
        // m_script with each instance and notes a pointer to each one in m_made.
        m_ctl->setCalcFactory(FakeCalc::factory(m_script, &m_made));
        // An event is kept as "name(first, second)". A missing argument reads as an empty text,
        // because value() past the end gives an invalid variant.
        connectAllSignals(m_ctl.get(), [this](const QString& name, const QVariantList& args) {
            m_events << QStringLiteral("%1(%2, %3)").arg(name, args.value(0).toString(), args.value(1).toString());
        });
    }

    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }

    // Runs OpenXLSSaveAs late-bound on the fixture's workbook and returns its code. With
    // sheetsBack, the caller also gets the sheet list as the control left it, for example
    // "Alpha,Empty" for "Alpha , Empty".
    int convert(const QString& sheets, const QString& target, int type = 6, bool formula = false,
                QString* sheetsBack = nullptr)
    {
        // The list needs a name of its own: invoke puts by-reference arguments back into it, and
        // the sheet list is read from it afterwards.
        QVariantList args{m_book, sheets, target, type, formula};
        const int code = invoke(m_ctl.get(), QStringLiteral("OpenXLSSaveAs"), args).toInt();
        if (sheetsBack)
            *sheetsBack = args.at(1).toString();
        return code;
    }

    // Reads one of the control's result lists the way a host does: first the property named member
    // plus "Count", then the items one at a time. Items count from 1; index 0 raises an error.
    QStringList list(const char* member)
    {
        QStringList out;
        const int n = getProperty(m_ctl.get(), QLatin1String(member) + QStringLiteral("Count")).toInt();
        for (int i = 1; i <= n; ++i)
            out << invoke(m_ctl.get(), QLatin1String(member), QVariantList{i}).toString();
        return out;
    }

    // The recorded calls holding a text, without their instance numbers.
    QStringList calls(const QString& contains) const
    {
        // Only the text up to the first colon is cut, so colons in the call itself stay:
        // "3:RangeGet B1:B2 Formula" becomes "RangeGet B1:B2 Formula".
        QStringList out;
        for (const QString& c : m_script->calls.filter(contains))
            out << c.section(QLatin1Char(':'), 1);
        return out;
    }

    // Declared first and therefore destroyed last: the folder goes only after the control that
    // works in it.
    QTemporaryDir m_dir;
    std::shared_ptr<CalcScript> m_script;
    // In order of creation, counted from 0, so instance 3 is m_made[2]. The pointers own nothing;
    // use one only while the control still holds that instance.
    std::vector<FakeCalc*> m_made;
    QString m_book;
    std::unique_ptr<GridmorphCtrl> m_ctl;
    // Grows over the whole test. A test that counts the events of one step has to clear it first.
    QStringList m_events;
};

// Compares three states: a new control, one restored from a bag whose bUseStateFile is true, and
// one restored with that flag false. Only the first and the last show the full defaults.
TEST_F(GridmorphTest, NewAndRestoredControlsReadTheirDefaults)
{
    struct Case
    {
        const char* property;
        QVariant value;
    };
    // The delimiter is the character code 44, a comma, and ErrorString starts as one blank, not as
    // an empty text.
    const Case fresh[] = {
        {"CO_DelimitationCharacter", 44},
        {"CO_MultiFileOutput", false},
        {"CO_Range", QString()},
        {"Verbose", false},
        {"UseStateFile", true},
        {"ErrorString", QStringLiteral(" ")},
        {"OptimizeForSpeed", false},
        {"SkipEmptySheets", false},
        {"InputFile_PassWord", QString()},
        {"InputFile_PassWord_TW", QString()},
        {"OutputFile_PassWord", QString()},
        {"OutputFile_PassWord_TW", QString()},
        {"FilesJustCreatedCount", 0},
        {"SheetsJustProcessedCount", 0},
    };
    for (const auto& c : fresh)
        EXPECT_EQ(getProperty(m_ctl.get(), QLatin1String(c.property)), c.value) << c.property;
    // Only the end of the path is compared, as the folder in front of it depends on the machine.
    EXPECT_TRUE(
        getProperty(m_ctl.get(), QStringLiteral("StateFile")).toString().endsWith(QStringLiteral("/GMORF.INI")));
    EXPECT_EQ(m_script->created, 0) << "reading properties starts nothing";

    // Saving keeps exactly the two bag keys, never a password.
    setProperty(m_ctl.get(), QStringLiteral("OutputFile_PassWord"), QStringLiteral("s3cret"));
    EXPECT_EQ(getProperty(m_ctl.get(), QStringLiteral("OutputFile_PassWord")).toString(), QStringLiteral("s3cret"));
    setProperty(m_ctl.get(), QStringLiteral("StateFile"), QStringLiteral("/x/state.ini"));
    QVariantMap bag;
    m_ctl->WriteProperties(bag);
    // A QVariantMap returns its keys sorted, so the expected list is in key order. Comparing the
    // whole list also catches an additional key.
    EXPECT_EQ(bag.keys(), (QStringList{QStringLiteral("bUseStateFile"), QStringLiteral("msStateFile")}));

    // With the flag true, values that are not in the bag do not get the defaults of a new control:
    // the delimiter is 0 instead of 44 and ErrorString is empty instead of a blank.
    GridmorphCtrl restored;
    restored.ReadProperties(bag);
    EXPECT_EQ(restored.CO_DelimitationCharacter(), 0);
    EXPECT_EQ(restored.ErrorString(), QString());
    EXPECT_EQ(restored.StateFile(), QStringLiteral("/x/state.ini"));
    EXPECT_TRUE(restored.OutputFile_PassWord().isEmpty());

    // insert() replaces the stored true. A false flag makes ReadProperties fall back to the
    // defaults altogether: the flag itself reads true again, and the path in the bag is ignored.
    bag.insert(QStringLiteral("bUseStateFile"), false);
    GridmorphCtrl reset;
    reset.ReadProperties(bag);
    EXPECT_EQ(reset.CO_DelimitationCharacter(), 44);
    EXPECT_TRUE(reset.UseStateFile());
    EXPECT_TRUE(reset.StateFile().endsWith(QStringLiteral("/GMORF.INI")));

    EXPECT_FALSE(invoke(m_ctl.get(), QStringLiteral("StateFileSave")).isValid());
    EXPECT_FALSE(invoke(m_ctl.get(), QStringLiteral("StateFileLoad")).isValid());
    EXPECT_EQ(dispIdOf(m_ctl.get(), QStringLiteral("ExcelIsInstalled")), 0x60030068);
    // Every member of the interface answers to its dispatch id.
    const int ids[] = {0x6803007c, 0x6003007e, 0x68030088, 0x6003008a, 0x6803008e, 0x6803008d, 0x6803008c, 0x6803003b,
                       0x6803003a, 0x68030039, 0x68030038, 0x68030037, 0x68030035, 0x68030034, 0x6803006c, 0x6803006b,
                       0x6803006a, 0x68030069, 0x600300a2, 0x60030087, 0x60030043, 0x60030045, 0x60030046, 0x60030047,
                       0x60030099, 0x6003004c, 0x6003004e, 0x6003004f, 0x60030050, 0x60030051, 0x60030052, 0x60030053,
                       0x60030054, 0x60030055, 0x60030056, 0x60030057, 0x60030059, 0x6003005a, 0x6003007b, 0x6003005b,
                       0x6003005c, 0x6003005d, 0x6003005e, 0x6003005f, 0x60030060, 0x60030061, 0x60030062, 0x60030063,
                       0x60030064, 0x60030065, 0x60030066, 0x60030067, 0x60030068, 1};
    // An id without a member gives an empty name. The set below has 54 entries only if the 54 ids
    // lead to 54 different members, so two ids sharing one member would show as well.
    QStringList members;
    for (const int id : ids)
        members << memberOfDispId(m_ctl.get(), id);
    EXPECT_FALSE(members.contains(QString())) << members.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(QSet<QString>(members.begin(), members.end()).size(), 54);
    EXPECT_EQ(dispIdOf(m_ctl.get(), QStringLiteral("CO_DelimitationCharacter")), 0x6803008e);
    // The list is empty here, so 0 lies below the first index and 1 just past the end. Both must
    // throw; reaching the line after invoke is the failure.
    for (const int index : {0, 1}) {
        try {
            invoke(m_ctl.get(), QStringLiteral("FilesJustCreated"), QVariantList{index});
            ADD_FAILURE() << "index " << index << " was accepted";
        } catch (const AutomationError&) {
        }
    }
    EXPECT_TRUE(m_events.isEmpty());
}

// The first item decides: "Sheet1, 2" is a named list and "1, Sheet2" is not. Text ending in a
// number range, such as Sales-2004, counts as numbers unless it is quoted, while "*" makes even
// "1,*" a named list. A blank list comes back as "*".
TEST_F(GridmorphTest, DetectsNamedSheetLists)
{
    struct Case
    {
        const char* in;
        bool named;
        const char* back;
    };
    const Case cases[] = {
        {"2-4", false, "2-4"},
        {"Sales-2004", false, "Sales-2004"},
        {"\"Sales-2004\"", true, "\"Sales-2004\""},
        {"Sheet1, 2", true, "Sheet1, 2"},
        {"1, Sheet2", false, "1, Sheet2"},
        {"*", true, "*"},
        {"1,*", true, "1,*"},
        {"  ", true, "*"},
        {"", true, "*"},
        {"Summary", true, "Summary"},
    };
    for (const auto& c : cases) {
        QVariantList args{QString::fromUtf8(c.in)};
        EXPECT_EQ(invoke(m_ctl.get(), QStringLiteral("bDetectNamedSheets"), args).toBool(), c.named) << c.in;
        EXPECT_EQ(args.at(0).toString(), QString::fromUtf8(c.back)) << c.in;
    }
}

// GetSheetNames returns the number of names it found or a negative code, fills the third argument
// with the names and may rewrite the list in the second. Order and duplicates are kept: "3,1"
// gives Empty before Alpha, and "1,1" gives Alpha twice.
TEST_F(GridmorphTest, ResolvesSheetListsToNames)
{
    struct Case
    {
        const char* spec;
        int code;
        QStringList names;
        const char* back;
        int events;
    };
    // Some rows are easy to break. A backward range "4-2" yields just its start, and nothing at
    // all when another item follows; "3-" is no error but zero sheets. Quotes are dropped from the
    // names yet kept in the returned list. One blank means all sheets, whereas an empty text is
    // refused without an event.
    const Case cases[] = {
        {"*", 4, {"Alpha", "4", "Empty", "Beta"}, "*", 0},
        {" ", 4, {"Alpha", "4", "Empty", "Beta"}, "*", 0},
        {"2-4", 3, {"4", "Empty", "Beta"}, "2-4", 0},
        {"3,1", 2, {"Empty", "Alpha"}, "3,1", 0},
        {"1,1", 2, {"Alpha", "Alpha"}, "1,1", 0},
        {"4-2", 1, {"Beta"}, "4-2", 0},
        {"4-2,1", 1, {"Alpha"}, "4-2,1", 0},
        {"3-", 0, {}, "3-", 0},
        {"Beta , Alpha", 2, {"Beta", "Alpha"}, "Beta,Alpha", 0},
        {"\"Beta\" ,  Alpha", 2, {"Beta", "Alpha"}, "\"Beta\",Alpha", 0},
        {"Beta,Nope,Alpha", -11, {"Beta", "Nope", "Alpha"}, "Beta,Nope,Alpha", 1},
        {"7", -11, {}, "7", 1},
        {"", -11, {}, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec);
        m_events.clear();
        QVariantList args{m_book, QString::fromUtf8(c.spec), QStringList()};
        EXPECT_EQ(invoke(m_ctl.get(), QStringLiteral("GetSheetNames"), args).toInt(), c.code);
        EXPECT_EQ(args.at(1).toString(), QString::fromUtf8(c.back));
        // Only the leading entries are compared, so a row fixes what the list begins with. On
        // success the return code carries the count. For "Beta,Nope,Alpha" the names are filled in
        // although the call fails.
        EXPECT_EQ(args.at(2).toStringList().mid(0, c.names.size()), c.names);
        EXPECT_EQ(m_events.size(), c.events) << m_events.join(QLatin1Char('|')).toStdString();
        if (c.events) {
            EXPECT_EQ(m_events.first(), QStringLiteral("OnError(-11, Invalid Sheet Specified.)"));
        }
    }
    // The property and the event word the same error differently, in case and in the final stop,
    // so neither text can stand in for the other.
    EXPECT_EQ(m_ctl->ErrorString(), QStringLiteral("Invalid sheet specified"));
    // Every call that started an instance ended it (the empty one started none).
    EXPECT_EQ(m_script->created - 1, 12);
    // The one start beyond the twelve is the probe for an installed application, made once per
    // control. It quits too, so both totals are 13.
    EXPECT_EQ(m_script->quits, m_script->created);

    // A position that is no position matches a sheet of that name.
    const int before = m_script->created;
    // Both readings of "4" exist in this workbook, the sheet of that name at position 2 and the
    // sheet at position 4. The position wins.
    QVariantList args{m_book, QStringLiteral("4"), QStringList()};
    EXPECT_EQ(invoke(m_ctl.get(), QStringLiteral("GetSheetNames"), args).toInt(), 1);
    EXPECT_EQ(args.at(2).toStringList().value(0), QStringLiteral("Beta")) << "position 4 comes first";

    // A missing workbook gives -202 here, while OpenXLSSaveAs answers -2 for the same condition.
    QVariantList missing{path("nothing.xls"), QStringLiteral("*"), QStringList()};
    EXPECT_EQ(invoke(m_ctl.get(), QStringLiteral("GetSheetNames"), missing).toInt(), -202);
    EXPECT_EQ(m_ctl->ErrorString(), QStringLiteral("Original File does not exist"));
    EXPECT_EQ(m_script->created, before + 1) << "a missing workbook starts no application";

    // A number list the item buffer cannot hold is refused before anything starts.
    QStringList items;
    // The joined list is 1891 characters long: 1392 digits and 499 commas. Code -11 would also
    // come from a position past the fourth sheet, but that case starts an instance first; the
    // unchanged counter tells the two apart.
    for (int i = 1; i <= 500; ++i)
        items << QString::number(i);
    QVariantList tooLong{m_book, items.join(QLatin1Char(',')), QStringList()};
    EXPECT_EQ(invoke(m_ctl.get(), QStringLiteral("GetSheetNames"), tooLong).toInt(), -11);
    EXPECT_EQ(m_script->created, before + 1);
}

// The creation counter tells the story: 1 is the probe, 2 the version query, 3 and 4 the pair held
// open, and 5 the replacement for the one that died.
TEST_F(GridmorphTest, InstancesStartReuseQuitAndAreReplacedWhenTheyDie)
{
    // Probed once, and every call without OptimizeForSpeed pays a start and a quit.
    EXPECT_TRUE(invoke(m_ctl.get(), QStringLiteral("ExcelIsInstalled")).toBool());
    EXPECT_TRUE(invoke(m_ctl.get(), QStringLiteral("ExcelIsInstalled")).toBool());
    EXPECT_EQ(m_script->created, 1);
    EXPECT_DOUBLE_EQ(getProperty(m_ctl.get(), QStringLiteral("ExcelVersion")).toDouble(), 7.4);
    EXPECT_EQ(m_script->created, 2);
    EXPECT_EQ(m_script->quits, 2);
    // Fixes the whole conversation of a short-lived instance, in order. Events are switched off
    // right after creation and on again just before Quit, so a step added to start or shutdown has
    // to be added here.
    EXPECT_EQ(m_script->calls.filter(QStringLiteral("2:")),
              (QStringList{"2:create", "2:DisplayAlerts=False", "2:EnableEvents=False", "2:Visible=False",
                           "2:DisplayAlerts=False", "2:AskToUpdateLinks=False", "2:AlertBeforeOverwriting=False",
                           "2:PromptForSummaryInfo=False", "2:Version", "2:EnableEvents=True", "2:Quit"}));

    // Held open: both instances start once and serve every call.
    setProperty(m_ctl.get(), QStringLiteral("OptimizeForSpeed"), true);
    EXPECT_TRUE(getProperty(m_ctl.get(), QStringLiteral("OptimizeForSpeed")).toBool());
    EXPECT_EQ(m_script->created, 4);
    EXPECT_EQ(convert(QStringLiteral("1"), path("a.csv")), 0);
    EXPECT_EQ(convert(QStringLiteral("1"), path("b.csv")), 0);
    EXPECT_EQ(m_script->created, 4);

    // Instance 1 dies: the next call runs on a fresh one.
    ASSERT_EQ(m_made.size(), 4u);
    // Entries 0 and 1 belong to the probe and the version query, so entry 2 is the first of the
    // held pair. The control is not told of the death; it finds out when a call fails.
    m_made[2]->kill();
    EXPECT_EQ(convert(QStringLiteral("1"), path("c.csv")), 0);
    EXPECT_EQ(m_script->created, 5);
    EXPECT_EQ(readFile(path("c.csv")), QByteArray("a1,b1\r\na2,b2\r\n"));

    setProperty(m_ctl.get(), QStringLiteral("OptimizeForSpeed"), false);
    // Two quits came from the short-lived instances. The other two are instances 4 and 5; the
    // killed instance 3 adds none.
    EXPECT_EQ(m_script->quits, 2 + 2);
    EXPECT_TRUE(m_events.isEmpty()) << m_events.join(QLatin1Char('|')).toStdString();
}

// A failed start must look the same whatever its cause: the version reads 0.0 and ErrorString
// holds the text about creating the application. OptimizeForSpeed reads back false, since there is
// no instance to hold.
TEST_F(GridmorphTest, MissingApplicationAndRefusedSettings)
{
    m_script->installed = false;
    setProperty(m_ctl.get(), QStringLiteral("OptimizeForSpeed"), true);
    EXPECT_FALSE(getProperty(m_ctl.get(), QStringLiteral("OptimizeForSpeed")).toBool());
    EXPECT_EQ(getProperty(m_ctl.get(), QStringLiteral("ExcelVersion")).toDouble(), 0.0);
    EXPECT_EQ(convert(QStringLiteral("*"), path("a.csv")), -3);
    EXPECT_EQ(m_events, (QStringList{"OnError(-3, Unable to create Excel Application. Is it installed?)",
                                     "OnError(-3, Unable to create Excel Application. Is it installed?)"}));

    // An application that refuses to show alerts is not left running.
    GridmorphCtrl verbose;
    // A script of its own keeps the refusal and the counters away from the fixture's control.
    auto script = std::make_shared<CalcScript>();
    script->refuseAlerts = true;
    verbose.setCalcFactory(FakeCalc::factory(script));
    // Verbose asks for alerts to be on, which is just the setting this script refuses. Without it
    // the control switches alerts off and would not meet the refusal.
    verbose.setVerbose(true);
    EXPECT_EQ(verbose.ExcelVersion(), 0.0);
    EXPECT_EQ(verbose.ErrorString(), QStringLiteral("Unable to create Excel Application. Is it installed?"));
}

// Single-file output joins the sheets' text in selection order under the target name. Multi-file
// output keeps one file per sheet, labelled by name for "*" and by position for a number list:
// "2-3" gives out-2.csv and out-3.csv, while the processed list still reports the names 4 and
// Empty.
TEST_F(GridmorphTest, ConvertsSheetsToFilesAndMergesThem)
{
    struct Case
    {
        const char* sheets;
        bool multiFile;
        int code;
        QStringList files;
        QStringList names;
        QStringList onDisk;
        QByteArray merged;
    };
    // files is in the order of processing and onDisk sorted by name, hence the different order for
    // the same four files. In the merged text the sheet without rows adds no line: Alpha gives
    // two, 4 gives one and Beta two.
    const Case cases[] = {
        {"*",
         false,
         0,
         {"out.csv"},
         {"Alpha", "4", "Empty", "Beta"},
         {"out.csv"},
         "a1,b1\r\na2,b2\r\nfour\r\nx,y\r\n,z\r\n"},
        {"*",
         true,
         0,
         {"out-Alpha.csv", "out-4.csv", "out-Empty.csv", "out-Beta.csv"},
         {"Alpha", "4", "Empty", "Beta"},
         {"out-4.csv", "out-Alpha.csv", "out-Beta.csv", "out-Empty.csv"},
         {}},
        {"2-3", true, 0, {"out-2.csv", "out-3.csv"}, {"4", "Empty"}, {"out-2.csv", "out-3.csv"}, {}},
        {"4", false, 0, {"out.csv"}, {"Beta"}, {"out.csv"}, "x,y\r\n,z\r\n"},
        {"Beta", false, 0, {"out.csv"}, {"Beta"}, {"out.csv"}, "x,y\r\n,z\r\n"},
        // A join that fails leaves nothing beside the target and lists none.
        {"Beta,Nope,Alpha", false, -11, {}, {"Beta", "Alpha"}, {}, {}},
        {"3-", false, 0, {}, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sheets);
        // Each row starts from an empty folder, or files of the row before would show up in
        // onDisk. This deletes the source workbook as well, so it is written again before the
        // conversion.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(m_dir.path());
        writeFile(m_book, "fake");
        m_events.clear();
        m_ctl->setCO_MultiFileOutput(c.multiFile);
        EXPECT_EQ(convert(QString::fromUtf8(c.sheets), path("out.csv")), c.code);
        QStringList files;
        for (const QString& f : list("FilesJustCreated"))
            files << QFileInfo(f).fileName();
        EXPECT_EQ(files, c.files);
        EXPECT_EQ(list("SheetsJustProcessed"), c.names);
        QStringList onDisk = QDir(m_dir.path()).entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
        EXPECT_EQ(onDisk, c.onDisk);
        if (!c.merged.isEmpty()) {
            EXPECT_EQ(readFile(path("out.csv")), c.merged);
        }
        EXPECT_EQ(m_events.size(), c.code == 0 ? 0 : 1) << m_events.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(m_script->quits, m_script->created) << "every conversion ended its instance";
}

// The steps share one control, and its settings carry over: SkipEmptySheets stays on to the end,
// and each step sets only what it changes.
TEST_F(GridmorphTest, ConversionDetails)
{
    // Empty sheets skipped; the sheet list comes back normalised.
    m_ctl->setSkipEmptySheets(true);
    m_ctl->setCO_MultiFileOutput(true);
    QString back;
    EXPECT_EQ(convert(QStringLiteral("Alpha , Empty"), path("s.txt"), 6, false, &back), 0);
    EXPECT_EQ(back, QStringLiteral("Alpha,Empty"));
    // A skipped sheet is missing from the processed list but remains in the sheet list handed back
    // to the caller.
    EXPECT_EQ(list("SheetsJustProcessed"), QStringList{"Alpha"});

    // The whole workbook in a workbook format: one save, empty lists.
    m_ctl->setCO_MultiFileOutput(false);
    // The workbook is saved in one piece, so the sheet Empty is in it although SkipEmptySheets is
    // still on.
    EXPECT_EQ(convert(QStringLiteral("*"), path("whole.xls"), -4143), 0);
    EXPECT_EQ(readFile(path("whole.xls")), QByteArray("workbook: Alpha 4 Empty Beta"));
    EXPECT_EQ(m_ctl->FilesJustCreatedCount(), 0);

    // A range: each sheet's block goes through a new workbook; "*" clears it.
    m_script->calls.clear();
    m_ctl->setCO_Range(QStringLiteral("B1:B2"));
    // Column B of Alpha holds b1 and b2, so the block is two rows by one column and lands at row
    // 1, column 1 of the new workbook. The formula flag must reach both the read and the write.
    EXPECT_EQ(convert(QStringLiteral("1"), path("range.csv"), 6, true), 0);
    EXPECT_EQ(readFile(path("range.csv")), QByteArray("b1\r\nb2\r\n"));
    EXPECT_EQ(calls(QStringLiteral("Range")), (QStringList{"RangeGet B1:B2 Formula", "RangeSet 1,1 2x1 Formula"}));
    m_ctl->setCO_Range(QStringLiteral("a*"));
    EXPECT_EQ(convert(QStringLiteral("1"), path("all.csv")), 0);
    EXPECT_EQ(m_ctl->CO_Range(), QString());

    // The delimiter reaches the open call only when it is not 0.
    m_script->calls.clear();
    // Code 59 is the semicolon. The second conversion writes over the first one's d.csv, and the
    // check for no events below covers both, as their return codes are not looked at.
    m_ctl->setCO_DelimitationCharacter(59);
    convert(QStringLiteral("1"), path("d.csv"));
    m_ctl->setCO_DelimitationCharacter(0);
    convert(QStringLiteral("1"), path("d.csv"));
    EXPECT_EQ(calls(QStringLiteral("Open")), (QStringList{"Open book.xls delimiter 59", "Open book.xls"}));
    EXPECT_TRUE(m_events.isEmpty()) << m_events.join(QLatin1Char('|')).toStdString();
}

// The first conversion is there to fill both result lists and to use up the probe. Only then do
// the empty list and the unchanged count of 2 show something about the failing call.
TEST_F(GridmorphTest, FailuresCloseWhatTheyOpened)
{
    // Missing source: no instance, both lists empty.
    convert(QStringLiteral("1"), path("a.csv"));
    QVariantList args{path("none.xls"), QStringLiteral("*"), path("out.csv"), 6, false};
    EXPECT_EQ(invoke(m_ctl.get(), QStringLiteral("OpenXLSSaveAs"), args).toInt(), -2);
    EXPECT_EQ(m_ctl->ErrorString(), QStringLiteral("Source file does not exist \r\r") + path("none.xls"));
    EXPECT_EQ(m_ctl->FilesJustCreatedCount(), 0);
    EXPECT_EQ(m_script->created, 2);

    // The application's general error on a save goes straight to closing:
    // no later sheet is tried, no merge, the instance ends.
    m_events.clear();
    m_script->calls.clear();
    m_script->failures.insert(QStringLiteral("SaveAs"), 1004);
    // saveAsCalls runs on over the whole life of the script, so the target is relative to its
    // present value: the second save from here fails. Alpha is saved, the sheet 4 raises the
    // error, and Empty and Beta are not tried.
    m_script->failSaveAsCall = m_script->saveAsCalls + 2;
    EXPECT_EQ(convert(QStringLiteral("*"), path("m.csv")), -10);
    EXPECT_EQ(m_events, QStringList{"OnError(-10, SaveAs failed)"});
    EXPECT_EQ(calls(QStringLiteral("SaveAs")).size(), 2);
    // This is instance 3, after the probe and the first conversion. Even on the error path the
    // workbooks are closed and events switched on again before Quit.
    EXPECT_EQ(m_script->calls.mid(m_script->calls.size() - 3),
              (QStringList{"3:CloseAll", "3:EnableEvents=True", "3:Quit"}));
    EXPECT_FALSE(QFileInfo::exists(path("m.csv")));

    // Another failure skips only its step: the other sheets are saved and
    // the event comes once more before closing.
    m_events.clear();
    m_script->failures.clear();
    m_script->failures.insert(QStringLiteral("Activate"), 91);
    m_ctl->setCO_MultiFileOutput(true);
    EXPECT_EQ(convert(QStringLiteral("1-2"), path("k.csv")), -10);
    // One event for each of the two sheets and the repeat before closing make three. Both files
    // exist all the same, as activation failed and not the save.
    EXPECT_EQ(m_events.size(), 3);
    EXPECT_EQ(m_ctl->FilesJustCreatedCount(), 2);
    EXPECT_EQ(m_script->quits, m_script->created);
}

// The label goes in front of the last suffix only, so book.v1.csv becomes book.v1-2.csv, and
// without a suffix it goes at the end. Slashes and backslashes turn into underscores, which keeps
// a sheet name from naming another folder; a label of one or two dots yields no name.
TEST_F(GridmorphTest, SheetNamesStayInsideTheOutputFolder)
{
    const gridmorph::PerSheetName naming(QStringLiteral("/out/book.csv"));
    EXPECT_EQ(naming.forLabel(QStringLiteral("Alpha")), QStringLiteral("/out/book-Alpha.csv"));
    EXPECT_EQ(naming.forLabel(QStringLiteral("../../x")), QStringLiteral("/out/book-.._.._x.csv"));
    EXPECT_EQ(naming.forLabel(QStringLiteral("a\\b")), QStringLiteral("/out/book-a_b.csv"));
    EXPECT_EQ(naming.forLabel(QStringLiteral(".")), std::nullopt);
    EXPECT_EQ(naming.forLabel(QStringLiteral("..")), std::nullopt);
    EXPECT_EQ(gridmorph::PerSheetName(QStringLiteral("/out/book")).forLabel(QStringLiteral("2")),
              QStringLiteral("/out/book-2"));
    EXPECT_EQ(gridmorph::PerSheetName(QStringLiteral("book.v1.csv")).forLabel(QStringLiteral("2")),
              QStringLiteral("book.v1-2.csv"));

    // The fifth sheet takes the same rule through a whole conversion: each slash in its name
    // becomes one underscore in the file name.
    m_script->files[m_book].push_back({QStringLiteral("up/../../escape"), {{"bad"}}});
    m_ctl->setCO_MultiFileOutput(true);
    EXPECT_EQ(convert(QStringLiteral("*"), path("out.csv")), 0);
    EXPECT_TRUE(QFileInfo::exists(path("out-up_.._.._escape.csv")));
}

// The first calls form a chain on one file, each starting from what the last one left, with the
// same path as source and target. Changing a step or its order changes every expected text after
// it.
TEST_F(GridmorphTest, WrappersReturnFieldsmithCodesUnchanged)
{
    const QString csv = path("in.csv");
    // One line for each rule: trailing separators to trim, an empty line, a line of separators
    // only, and a tab inside quotes. Trimming leaves "," of the third line, which the next call
    // then removes along with the empty one.
    ASSERT_TRUE(writeFile(csv, "a,b,,\r\n\r\n,,\r\n\"x\ty\",c\r\n"));
    EXPECT_EQ(invoke(m_ctl.get(), QStringLiteral("csvTrimCSVFile"), QVariantList{csv, csv}).toInt(), 0);
    EXPECT_EQ(readFile(csv), QByteArray("a,b\r\n\r\n,\r\n\"x\ty\",c\r\n"));
    EXPECT_EQ(invoke(m_ctl.get(), QStringLiteral("csvRemoveEmptyLines"), QVariantList{csv, csv}).toInt(), 0);
    EXPECT_EQ(readFile(csv), QByteArray("a,b\r\n\"x\ty\",c\r\n"));
    EXPECT_EQ(invoke(m_ctl.get(), QStringLiteral("csvRemoveControlCharactersFromFile"), QVariantList{csv, csv}).toInt(),
              0);
    EXPECT_EQ(readFile(csv), QByteArray("a,b\r\n\"xy\",c\r\n"));
    EXPECT_EQ(invoke(m_ctl.get(), QStringLiteral("csvPadForFixedLengthFields"),
                     QVariantList{csv, path("pad.csv"), 3, QStringLiteral("."), true, QStringLiteral("*")})
                  .toInt(),
              0);
    // Plain fields are filled with dots on the left to a width of 3, so a becomes "..a". The
    // quoted field comes back as it was.
    EXPECT_EQ(readFile(path("pad.csv")), QByteArray("..a,..b\r\n\"xy\",..c\r\n"));
    EXPECT_EQ(invoke(m_ctl.get(), QStringLiteral("csvCropCSVFileCols"),
                     QVariantList{csv, path("col.csv"), QStringLiteral("*")})
                  .toInt(),
              0);
    EXPECT_FALSE(QFileInfo::exists(path("col.csv"))) << "\"*\" touches no file";
    // The first file is appended to the second, so the padded lines stay in front and the lines of
    // in.csv follow.
    EXPECT_EQ(invoke(m_ctl.get(), QStringLiteral("ConcatenateTwoTextFilesEx"), QVariantList{csv, path("pad.csv"), 0, 0})
                  .toInt(),
              0);
    EXPECT_EQ(readFile(path("pad.csv")), QByteArray("..a,..b\r\n\"xy\",..c\r\na,b\r\n\"xy\",c\r\n"));

    struct Case
    {
        const char* member;
        QVariantList args;
        int code;
    };
    // These codes have a numbering of their own: here -2 is an empty target and -3 a missing
    // source, while a workbook conversion uses -2 for a missing source and -3 for an application
    // that cannot be created.
    const Case errors[] = {
        {"csvEncaseEachFieldWithQuotes", {csv, QString()}, -2},
        {"csvPadWithSpaces", {path("none.csv"), path("o.csv")}, -3},
        {"csvCropCSVFileRows", {csv, path("o.csv"), QStringLiteral("-")}, -5},
        {"txtChangeCharacterIgnoreWithinQuotes", {path("none.csv"), path("o.csv"), ",", ";"}, -3},
        {"csvChangeDelimitationCharacter", {csv, QString(), ";"}, -2},
        {"DeleteEmptyLinesFromTextFile", {path("none.txt"), path("o.txt")}, -3},
        {"ConcatenateTwoTextFiles", {path("none.txt"), path("o.txt")}, -3},
    };
    for (const auto& c : errors) {
        QVariantList args = c.args;
        EXPECT_EQ(invoke(m_ctl.get(), QLatin1String(c.member), args).toInt(), c.code) << c.member;
    }
    // A wrapper reports through its return code alone; ErrorString keeps its initial blank and no
    // event is raised, unlike in the workbook calls.
    EXPECT_EQ(m_ctl->ErrorString(), QStringLiteral(" "));
    EXPECT_TRUE(m_events.isEmpty());

    const QString bom = path("u16.txt");
    // FF FE is the byte order mark of little-endian UTF-16. The length of 10 is given because the
    // text contains zero bytes, at the first of which a plain C string would end.
    ASSERT_TRUE(writeFile(bom, QByteArray("\xFF\xFEh\0i\0\r\0\n\0", 10)));
    EXPECT_TRUE(m_ctl->IsFileUnicode(bom));
    EXPECT_FALSE(m_ctl->IsFileUnicode(csv));
    EXPECT_FALSE(m_ctl->IsFileUnicode(path("none.txt")));
}

// Turning swaps rows and columns, so a relative reference must swap its offsets to keep pointing
// at the same value. Absolute parts, references with a sheet name, function names that look like
// cells and quoted texts are left alone.
TEST(GridmorphTranspose, RelativeReferencesTurnWithTheirCells)
{
    // The block stood at B3:D4; a formula at (row, column) goes to
    // (column - 1, row - 2) from A1.
    struct Case
    {
        const char* formula;
        int row;
        int column;
        const char* turned;
    };
    // Traced for the second row: B3 is row 3, column 2 and goes to row 1, column 1, which is A1;
    // D3 is row 3, column 4 and goes to row 3, column 1, which is A3. A1 itself would land in row
    // 0, so it becomes #REF!.
    const Case cases[] = {
        {"=B3+1", 4, 2, "=A1+1"},                         // the cell above it, now left of it
        {"=SUM(B3:D3)", 4, 3, "=SUM(A1:A3)"},             // a row of the block becomes a column
        {"=$B$3*C4", 3, 4, "=$B$3*B2"},                   // absolute parts stay
        {"=LOG10(B3)&\"B3\"", 4, 4, "=LOG10(A1)&\"B3\""}, // names and texts stay
        {"=$Sheet2.B3+Other!C4", 3, 2, "=$Sheet2.B3+Other!C4"},
        {"=A1", 3, 3, "=#REF!"}, // would leave the sheet
        {"plain", 3, 2, "plain"},
    };
    for (const auto& c : cases) {
        // Row and column say where the formula stood before turning, counted from 1 on the sheet
        // and not within the block. The final 3 and 2 are the row and column of the block's top
        // left cell, B3.
        EXPECT_EQ(gridmorph::transposeFormula(QString::fromUtf8(c.formula), c.row, c.column, 3, 2),
                  QString::fromUtf8(c.turned))
            << c.formula;
    }
}

} // namespace
