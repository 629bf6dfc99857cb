// Engine control: setter rules, the state file, the option vector, the
// worker event pump and file comparison runs (against a scripted line
// comparison, so runs can be held open and their records chosen).
#include "tst_controlsupport.h"

#include "matchloom/control/filecomparearguments.h"
#include "matchloom/control/matchloomoptions.h"
#include "platform/core/ini.h"

#include <QSignalSpy>
#include <QStringList>

#include <thread>

#include <sys/stat.h>

using matchloom::CMatchloomCtrl;
using matchloom::MatchloomOptions;
using tst::ControlTest;
using tst::FakeDiff;

namespace {

struct Record
{
    int type, m0, m1, s0, s1;
    bool operator==(const Record&) const = default;
};

// Reads from index 0 upward until FileCompareResultsGet refuses the index. It does not use
// FileCompareResultsCount as the bound, because that is -1 for a run that found a difference but
// has no records; such a run gives an empty vector here, just as two equal files do.
std::vector<Record> records(CMatchloomCtrl& c)
{
    std::vector<Record> out;
    for (int i = 0;; ++i) {
        Record r{};
        if (!c.FileCompareResultsGet(i, r.type, r.m0, r.m1, r.s0, r.s1))
            break;
        out.push_back(r);
    }
    return out;
}

} // namespace

// --- Setters ------------------------------------------------------------------

TEST_F(ControlTest, FolderSettersAppendSeparatorToValuesOfTwoOrMoreCharacters)
{
    struct Case
    {
        const char* given;
        const char* stored;
        // Tells whether the set leaves the control modified, which is not the same as the value
        // being altered on the way in: "x" is stored exactly as given and still counts as a
        // modification.
        bool marksModified;
    } cases[] = {
        {"/home/u/in", "/home/u/in/", true},
        {"/home/u/in/", "/home/u/in/", true},
        {"ab", "ab/", true},
        {"x", "x", true},
        {"/", "/", true},
        {"", "", false},
    };
    for (const Case& c : cases) {
        for (const char* property : {"DirMaster", "DirSource"}) {
            // Each property and value gets a new control, since isModified has to start out false
            // for the check after the set to mean anything.
            CMatchloomCtrl ctrl;
            ASSERT_FALSE(ctrl.isModified());
            ctrl.setProperty(property, QString::fromUtf8(c.given));
            EXPECT_EQ(ctrl.property(property).toString(), QString::fromUtf8(c.stored)) << property << " " << c.given;
            EXPECT_EQ(ctrl.isModified(), c.marksModified) << property << " " << c.given;
        }
    }
}

TEST_F(ControlTest, ThreadPriorityOutsideItsRangeIsIgnored)
{
    CMatchloomCtrl ctrl;
    // Starts from 3 rather than the default 0, so that a refused value which reset the priority
    // would show up. The accepted range is 0 to 4, which makes 5 and -1 the nearest values outside
    // it.
    ctrl.SetThreadPriority(3);
    for (int bad : {5, -1, 100}) {
        ctrl.SetThreadPriority(bad);
        EXPECT_EQ(ctrl.ThreadPriority(), 3) << bad;
    }
    // The lower end of the range is still accepted, and the refusals before it have not blocked
    // the setter.
    ctrl.SetThreadPriority(CMatchloomCtrl::Idle);
    EXPECT_EQ(ctrl.ThreadPriority(), 0);
}

TEST_F(ControlTest, RunStateMembersAreReadOnly)
{
    CMatchloomCtrl ctrl;
    // The names have to match the declared properties exactly: QObject::setProperty also returns
    // false for an undeclared name, which it then stores as a dynamic property.
    for (const char* name :
         {"DirCompareTime", "DirCompareResultsCount", "FileCompareActive", "FileCompareTime", "DirCompareActive"}) {
        EXPECT_FALSE(ctrl.setProperty(name, 1)) << name;
    }
    EXPECT_FALSE(ctrl.FileCompareActive());
    EXPECT_EQ(ctrl.FileCompareTime(), 0);
}

// --- State file -------------------------------------------------------------------

TEST_F(ControlTest, MissingStateFileGivesTheDefaults)
{
    // A plain name is looked up in the system folder at construction. With no such file there, the
    // values checked below are the ones the control starts with.
    CMatchloomCtrl ctrl(QStringLiteral("NoSuchState"));
    for (const char* on : {"DirContentCompare", "DirShowOnlyInMaster", "DirShowOnlyInSource", "DirShowSameInBothPlaces",
                           "DirShowDifferentInBothPlaces"})
        EXPECT_TRUE(ctrl.property(on).toBool()) << on;
    for (const char* off : {"DirIgnoreDateDifferences", "DirDoSubDirectories", "FileIgnoreCase", "FileIgnoreWhiteSpace",
                            "FileIgnoreEmptyLines", "FileQuickCompare", "ReportHTMLHighDetail",
                            "ReportDoubleWideCharset", "FileShowChangesInLargerSections", "FileCompareFaster",
                            "FileUseLineBracket", "FileUseIgnoreRegularExpression"})
        EXPECT_FALSE(ctrl.property(off).toBool()) << off;
    EXPECT_EQ(ctrl.FileLineBracket(), 1);
    EXPECT_EQ(ctrl.ThreadPriority(), 0);
    EXPECT_EQ(ctrl.DirFileTypes(), QStringLiteral("*.*"));
    EXPECT_EQ(ctrl.ReportFileMaster(), QStringLiteral("File Master"));
    EXPECT_EQ(ctrl.ReportFileSource(), QStringLiteral("File Source"));
    EXPECT_EQ(ctrl.ReportFileTitle(), QStringLiteral("Title"));
    EXPECT_TRUE(ctrl.DirMaster().isEmpty());
    EXPECT_TRUE(ctrl.FileIgnoreRegularExpression().isEmpty());
}

TEST_F(ControlTest, StateFileRoundTripsEveryKeyInItsOrder)
{
    {
        // The control writes its state when it is destroyed at the end of this block. Without the
        // inner scope there would be no file yet for the byte checks and for the second control to
        // read.
        CMatchloomCtrl ctrl(QStringLiteral("RoundTrip"));
        ctrl.SetDirIgnoreDateDifferences(true);
        ctrl.SetDirContentCompare(false);
        ctrl.SetDirDoSubDirectories(true);
        ctrl.SetFileIgnoreCase(true);
        ctrl.SetReportDoubleWideCharset(true);
        ctrl.SetFileUseLineBracket(true);
        ctrl.SetFileLineBracket(-7);
        ctrl.SetThreadPriority(4);
        // The setter appends the separator before anything is written, so the file holds
        // m_dir_master=/m/ and the second control reads back "/m/".
        ctrl.SetDirMaster(QStringLiteral("/m"));
        ctrl.SetDirFileTypes(QStringLiteral("*.txt *.rtf"));
        ctrl.SetFileMaster(QStringLiteral("/a b/m.txt"));
        ctrl.SetReportFileTitle(QString::fromUtf8("Tïtle"));
        ctrl.SetFileIgnoreRegularExpression(QStringLiteral("^#@@^;"));
        ctrl.SetFileUseIgnoreRegularExpression(true);
    }
    const QString file = m_sysDir + QStringLiteral("/RoundTrip.INI");
    const QByteArray bytes = readFile(file);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(bytes.startsWith("[General]\r\n")) << bytes.constData();
    // Compares names and order at once. The fixed size after it is needed too: a key lost from
    // both the file and stateKeys would still leave these two lists equal.
    EXPECT_EQ(platform::ini::keys(file, QStringLiteral("General")), MatchloomOptions::stateKeys());
    EXPECT_EQ(MatchloomOptions::stateKeys().size(), 28);
    EXPECT_TRUE(bytes.contains("b_DoubleWide_Character_Set=TRUE\r\n"));
    EXPECT_TRUE(bytes.contains("b_dir_contents_compare=FALSE\r\n"));
    EXPECT_TRUE(bytes.contains("l_line_bracket=-7\r\n"));
    EXPECT_TRUE(bytes.contains("m_dir_master=/m/\r\n"));

    // Reading takes place in the constructor, so the same name is all this control needs to pick
    // up what the first one wrote.
    CMatchloomCtrl again(QStringLiteral("RoundTrip"));
    EXPECT_TRUE(again.DirIgnoreDateDifferences());
    EXPECT_FALSE(again.DirContentCompare());
    EXPECT_TRUE(again.DirDoSubDirectories());
    EXPECT_TRUE(again.FileIgnoreCase());
    EXPECT_TRUE(again.ReportDoubleWideCharset());
    EXPECT_EQ(again.FileLineBracket(), -7);
    EXPECT_EQ(again.ThreadPriority(), 4);
    EXPECT_EQ(again.DirMaster(), QStringLiteral("/m/"));
    EXPECT_EQ(again.DirFileTypes(), QStringLiteral("*.txt *.rtf"));
    EXPECT_EQ(again.FileMaster(), QStringLiteral("/a b/m.txt"));
    EXPECT_EQ(again.ReportFileTitle(), QString::fromUtf8("Tïtle"));
    EXPECT_EQ(again.FileIgnoreRegularExpression(), QStringLiteral("^#@@^;"));
    EXPECT_TRUE(again.FileUseIgnoreRegularExpression());
}

TEST_F(ControlTest, StateBooleansAreFalseOnlyWhenTheyHoldUpperCaseFalse)
{
    // A stored boolean is false if upper-case FALSE occurs anywhere in it, so "xxFALSEyy" is false
    // as well. Other text reads as true, including "false" and "0"; a hand-edited file has to use
    // the upper-case word to switch an option off.
    struct Case
    {
        const char* stored;
        bool reads;
    } cases[] = {
        {"FALSE", false}, {"xxFALSEyy", false}, {"false", true}, {"0", true}, {"TRUE", true}, {"", true},
    };
    const QString file = m_sysDir + QStringLiteral("/Bools.INI");
    for (const Case& c : cases) {
        ASSERT_TRUE(platform::ini::writeString(file, QStringLiteral("General"), QStringLiteral("b_file_ignore_case"),
                                               QString::fromUtf8(c.stored)));
        // Folder values are taken as stored, without the setter's rule.
        platform::ini::writeString(file, QStringLiteral("General"), QStringLiteral("m_dir_source"),
                                   QStringLiteral("/s"));
        // 9 is outside the priority range. A bad number in the file is not taken over, and the
        // control stays at its default of 0.
        platform::ini::writeString(file, QStringLiteral("General"), QStringLiteral("l_thread_priority"),
                                   QStringLiteral("9"));
        CMatchloomCtrl ctrl;
        // The control is built without a name and reads the file here, when the property bag names
        // it. This is a second way into the same loading as the constructor's name argument.
        ctrl.loadPropertyBag({{QStringLiteral("StateFile"), QStringLiteral("Bools")}});
        EXPECT_EQ(ctrl.FileIgnoreCase(), c.reads) << c.stored;
        EXPECT_EQ(ctrl.DirSource(), QStringLiteral("/s"));
        EXPECT_EQ(ctrl.ThreadPriority(), 0);
        // Moves the write at destruction to another file, so that Bools.INI holds only what this
        // loop puts there when the next case is read.
        ctrl.SetStateFileName(m_dir.filePath(QStringLiteral("discard.ini")));
    }
}

TEST_F(ControlTest, StateFileNameChoosesTheFile)
{
    // Empty name: MLQ.INI in the system folder. A name with a separator is
    // the file itself, extension and all. A name set later only moves the
    // writing at destruction.
    {
        CMatchloomCtrl ctrl;
        ctrl.SetFileIgnoreCase(true);
    }
    EXPECT_TRUE(QFileInfo::exists(m_sysDir + QStringLiteral("/MLQ.INI")));

    const QString own = m_dir.filePath(QStringLiteral("own/state.cfg"));
    QDir().mkpath(QFileInfo(own).absolutePath());
    platform::ini::writeString(own, QStringLiteral("General"), QStringLiteral("b_file_quick"), QStringLiteral("TRUE"));
    {
        CMatchloomCtrl ctrl(own);
        EXPECT_TRUE(ctrl.FileQuickCompare());
        EXPECT_EQ(ctrl.propertyBag().value(QStringLiteral("StateFile")).toString(), own);
        // "Later" has no separator and therefore means Later.INI in the system folder. The TRUE
        // found there afterwards came from state.cfg by way of the control, which shows that
        // loaded values are written out and not just those changed through setters.
        ctrl.SetStateFileName(QStringLiteral("Later"));
        EXPECT_TRUE(ctrl.FileQuickCompare()); // not read again
    }
    EXPECT_EQ(platform::ini::readString(m_sysDir + QStringLiteral("/Later.INI"), QStringLiteral("General"),
                                        QStringLiteral("b_file_quick"), QString()),
              QStringLiteral("TRUE"));
}

TEST_F(ControlTest, UnusableSystemFolderReports501AndKeepsTheValues)
{
    // A regular file takes the place of the parent folder, so plain/system cannot be created or
    // opened whatever permissions the test runs with.
    writeFile(QStringLiteral("plain"), "a file where the system folder should be");
    qputenv("KESTRANE_SYSDIR", QFile::encodeName(path(QStringLiteral("plain/system"))));
    CMatchloomCtrl ctrl;
    ctrl.SetFileIgnoreCase(true);
    // Connected after construction and the setter, so the single error counted below comes from
    // loadPropertyBag alone.
    QSignalSpy errors(&ctrl, &CMatchloomCtrl::OnError);
    ctrl.loadPropertyBag({{QStringLiteral("StateFile"), QStringLiteral("Any")}});
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.at(0).at(0).toInt(), 501);
    EXPECT_EQ(errors.at(0).at(1).toString(),
              QStringLiteral("An error ocurred while creating a fully qualified path name to the Matchloom "
                             "initialization file."));
    // The failed load leaves earlier settings as they were; it does not fall back to defaults.
    EXPECT_TRUE(ctrl.FileIgnoreCase());
    EXPECT_FALSE(ctrl.SaveState());
}

// --- Option vector ------------------------------------------------------------------

TEST_F(ControlTest, SplitAtSeparatorDropsEmptyPieces)
{
    // Separators are matched from the left. In "a@b@@@c" the first pair starts right after the b,
    // which leaves "@c" as the second piece, while a single @ is ordinary text. Leading, doubled
    // and trailing separators leave empty pieces, and those are dropped.
    struct Case
    {
        const char* text;
        QStringList parts;
    } cases[] = {
        {"abc@@def", {QStringLiteral("abc"), QStringLiteral("def")}},
        {"@@abc@@@@def@@", {QStringLiteral("abc"), QStringLiteral("def")}},
        {"@@", {}},
        {"", {}},
        {"one", {QStringLiteral("one")}},
        {"a@b@@@c", {QStringLiteral("a@b"), QStringLiteral("@c")}},
    };
    for (const Case& c : cases) {
        // The list starts with an entry to show that SplitAtSeparator appends to it. The return
        // value counts only the pieces added, not the length of the list.
        QStringList parts{QStringLiteral("kept")};
        EXPECT_EQ(matchloom::SplitAtSeparator(QString::fromUtf8(c.text), QStringLiteral("@@"), parts), c.parts.size())
            << c.text;
        EXPECT_EQ(parts, QStringList{QStringLiteral("kept")} + c.parts) << c.text;
    }
}

TEST_F(ControlTest, OptionVectorFollowsTheFileProperties)
{
    using L = QList<QByteArray>;
    // The vector is laid out like argv: a program name first, then the master and the source file.
    // Switches follow from index 3 on.
    const L head{"Matchloom", "/m.txt", "/s.txt"};
    // The comparison below covers the whole list, so the order of the switches is fixed as well as
    // their presence. One property can give two entries: ignoring empty lines adds -B and also a
    // pattern for lines with a form feed.
    struct Case
    {
        const char* name;
        std::function<void(MatchloomOptions&)> set;
        L tail;
    } cases[] = {
        {"nothing", [](MatchloomOptions&) {}, {}},
        {"case and white space",
         [](MatchloomOptions& o) { o.FileIgnoreCase = o.FileIgnoreWhiteSpace = true; },
         {"-i", "-w"}},
        {"empty lines", [](MatchloomOptions& o) { o.FileIgnoreEmptyLines = true; }, {"-B", "-I\f"}},
        {"quick, larger, faster",
         [](MatchloomOptions& o) {
             o.FileQuickCompare = o.FileShowChangesInLargerSections = o.FileCompareFaster = true;
         },
         {"-q", "-d", "-H"}},
        {"bracket",
         [](MatchloomOptions& o) {
             // The switch and the value are separate properties, and the value has no effect until
             // the switch is on. Negative values are passed through unchanged, as the next case
             // shows.
             o.FileUseLineBracket = true;
             o.FileLineBracket = 3;
         },
         {"--horizon-lines=3"}},
        {"negative bracket",
         [](MatchloomOptions& o) {
             o.FileUseLineBracket = true;
             o.FileLineBracket = -2;
         },
         {"--horizon-lines=-2"}},
        {"bracket value without its switch", [](MatchloomOptions& o) { o.FileLineBracket = 3; }, {}},
        {"patterns",
         [](MatchloomOptions& o) {
             o.FileUseIgnoreRegularExpression = true;
             // The pattern text is split at @@ and each piece becomes its own -I entry. The empty
             // pieces have to go, because an empty pattern would match every line and so hide
             // every difference.
             o.FileIgnoreRegularExpression = QStringLiteral("@@abc@@@@def@@");
         },
         {"-Iabc", "-Idef"}},
        {"patterns without their switch",
         [](MatchloomOptions& o) { o.FileIgnoreRegularExpression = QStringLiteral("abc"); },
         {}},
    };
    for (const Case& c : cases) {
        MatchloomOptions o;
        o.FileMaster = QStringLiteral("/m.txt");
        o.FileSource = QStringLiteral("/s.txt");
        c.set(o);
        EXPECT_EQ(matchloom::buildFileCompareArguments(o), head + c.tail) << c.name;
    }
}

TEST_F(ControlTest, OptionVectorKeepsEveryPatternWhateverTheirNumber)
{
    MatchloomOptions o;
    o.FileIgnoreCase = o.FileIgnoreWhiteSpace = o.FileIgnoreEmptyLines = o.FileQuickCompare = true;
    o.FileShowChangesInLargerSections = o.FileCompareFaster = o.FileUseLineBracket = true;
    o.FileUseIgnoreRegularExpression = true;
    QStringList many;
    for (int n = 0; n < 15; ++n)
        many << QStringLiteral("p%1").arg(n);
    o.FileIgnoreRegularExpression = many.join(QStringLiteral("@@"));
    const QList<QByteArray> args = matchloom::buildFileCompareArguments(o);
    // Seven properties are switched on but give eight entries, since FileIgnoreEmptyLines adds
    // two. With the 3 names and 15 patterns that makes 26.
    EXPECT_EQ(args.size(), 3 + 8 + 15); // names, eight switches, every pattern
    // The patterns come after all other switches and keep their own order, p0 to p14.
    EXPECT_EQ(args.last(), QByteArray("-Ip14"));
}

// --- File runs and events ---------------------------------------------------------------

class FileRunTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        // Even runs with a scripted comparison need existing regular files, because a begin checks
        // both paths and refuses with 600 or 601 before it starts.
        m_master = writeFile(QStringLiteral("m.txt"), "a\nb\n");
        m_source = writeFile(QStringLiteral("s.txt"), "a\nc\n");
    }
    // Gives a control what it needs before a begin. Without the last line the worker would run at
    // the default priority, Idle.
    void prepare(CMatchloomCtrl& ctrl)
    {
        ctrl.SetFileMaster(m_master);
        ctrl.SetFileSource(m_source);
        ctrl.SetThreadPriority(CMatchloomCtrl::Normal);
    }
    QString m_master, m_source;
};

TEST_F(FileRunTest, SynchronousRunRecordsAtOnceAndCompletesOnlyWhenEventsAreProcessed)
{
    // The second argument is the status the scripted comparison returns: 0 for equal, 1 for
    // different, 2 for trouble. The three hunks give one change, one addition and one deletion, so
    // each counter checked below ends at 1.
    FakeDiff::install({{'c', 2, 2, 2, 2}, {'a', 5, 5, 6, 7}, {'d', 1, 2, 0, 0}}, 1);
    CMatchloomCtrl ctrl;
    prepare(ctrl);
    ctrl.SetFileIgnoreCase(true);
    int startedDuringCall = 0;
    std::vector<int> completions;
    QObject::connect(&ctrl, &CMatchloomCtrl::FileCompareStarted, [&] { ++startedDuringCall; });
    QObject::connect(&ctrl, &CMatchloomCtrl::FileCompareCompleted, [&](int n) { completions.push_back(n); });

    ASSERT_TRUE(ctrl.FileCompareBeginSynchronous());
    EXPECT_EQ(startedDuringCall, 1);
    // The two signals travel differently. FileCompareStarted fires inside the call, while the
    // completion is queued even for a synchronous run and waits for the event loop.
    EXPECT_TRUE(completions.empty());
    EXPECT_FALSE(ctrl.FileCompareActive());
    EXPECT_EQ(FakeDiff::lastArgs(),
              (std::vector<QByteArray>{"Matchloom", QFile::encodeName(m_master), QFile::encodeName(m_source), "-i"}));
    EXPECT_EQ(ctrl.FileCompareResultsCount(), 3);
    EXPECT_EQ(records(ctrl), (std::vector<Record>{{'c', 2, 2, 2, 2}, {'a', 5, 5, 6, 7}, {'d', 1, 2, 0, 0}}));
    const auto counters = ctrl.fileCompareCounters();
    EXPECT_EQ(counters.changes, 1);
    EXPECT_EQ(counters.additions, 1);
    EXPECT_EQ(counters.deletions, 1);

    QCoreApplication::processEvents();
    EXPECT_EQ(completions, std::vector<int>{3});
}

TEST_F(FileRunTest, AsynchronousRunGivesTheSameRecordsAsASynchronousOne)
{
    const std::vector<tst::Hunk> hunks{{'d', 1, 1, 0, 0}, {'c', 4, 6, 3, 3}, {'a', 9, 9, 7, 8}};
    FakeDiff::install(hunks, 1);
    CMatchloomCtrl sync;
    prepare(sync);
    ASSERT_TRUE(sync.FileCompareBeginSynchronous());

    CMatchloomCtrl async;
    prepare(async);
    // No run can report -5, so this value means that the completion has not fired yet.
    int completed = -5;
    QObject::connect(&async, &CMatchloomCtrl::FileCompareCompleted, [&](int n) { completed = n; });
    ASSERT_TRUE(async.FileCompareBegin());
    // pollUntil waits without running the event loop, so the run can end while its completion
    // stays queued. pumpUntil would deliver it here and defeat the next check.
    ASSERT_TRUE(tst::pollUntil([&] { return !async.FileCompareActive(); }));
    EXPECT_EQ(completed, -5); // nothing without the event loop
    ASSERT_TRUE(tst::pumpUntil([&] { return completed != -5; }));
    EXPECT_EQ(completed, 3);
    EXPECT_EQ(records(async), records(sync));
    EXPECT_GE(async.FileCompareTime(), 0);
}

TEST_F(FileRunTest, StatusAndRecordsDecideTheCountAndTheResult)
{
    // The status alone decides the result: only 2 makes the begin return false. The count is the
    // number of records if there are any; without records it is 0 for status 0 and -1 otherwise.
    struct Case
    {
        int status;
        std::vector<tst::Hunk> hunks;
        bool result;
        int count;
    } cases[] = {
        {0, {}, true, 0},
        {1, {}, true, -1},                  // different, no records (quick mode, binary)
        {2, {}, false, -1},                 // trouble
        {2, {{'a', 0, 0, 1, 1}}, false, 1}, // trouble after some records
        {1, {{'a', 0, 0, 1, 1}}, true, 1},
    };
    for (const Case& c : cases) {
        FakeDiff::install(c.hunks, c.status);
        CMatchloomCtrl ctrl;
        prepare(ctrl);
        std::vector<int> completions;
        QObject::connect(&ctrl, &CMatchloomCtrl::FileCompareCompleted, [&](int n) { completions.push_back(n); });
        EXPECT_EQ(ctrl.FileCompareBeginSynchronous(), c.result) << c.status;
        EXPECT_EQ(ctrl.FileCompareResultsCount(), c.count) << c.status;
        QCoreApplication::processEvents();
        // The completion carries the number of records, never -1.
        EXPECT_EQ(completions, std::vector<int>{int(c.hunks.size())}) << c.status;
    }
}

TEST_F(FileRunTest, RefusedBeginsReportOneErrorAndChangeNothing)
{
    FakeDiff::install({{'c', 1, 1, 1, 1}}, 1);
    CMatchloomCtrl ctrl;
    prepare(ctrl);
    // A good run comes first so that the control holds one record. The count of 1 checked after
    // each refusal shows that the earlier results survive it.
    ASSERT_TRUE(ctrl.FileCompareBeginSynchronous());
    QCoreApplication::processEvents();

    const QString missing = path(QStringLiteral("missing.txt"));
    const QString fifo = path(QStringLiteral("pipe"));
    // A pipe exists but is not a regular file. Opening one for reading blocks until a writer
    // appears, so the begin has to refuse it without opening it, or the test would hang.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The master is checked before the source: with both missing, just the one error 600 is
    // reported.
    struct Case
    {
        QString master, source;
        int code;
        const char* text;
    } cases[] = {
        {missing, m_source, 600, "Invalid Master File, may not exist."},
        {missing, missing, 600, "Invalid Master File, may not exist."},
        {m_master, missing, 601, "Invalid Source File, may not exist."},
        {QString(), m_source, 600, "Invalid Master File, may not exist."},
        {fifo, m_source, 600, "Invalid Master File, may not exist."},
    };
    for (const Case& c : cases) {
        for (bool sync : {true, false}) {
            ctrl.SetFileMaster(c.master);
            ctrl.SetFileSource(c.source);
            // The spies are created for each begin so that their counts start at zero. A refused
            // begin fires its error before it returns and does not fire FileCompareStarted.
            QSignalSpy errors(&ctrl, &CMatchloomCtrl::OnError);
            QSignalSpy started(&ctrl, &CMatchloomCtrl::FileCompareStarted);
            EXPECT_FALSE(sync ? ctrl.FileCompareBeginSynchronous() : ctrl.FileCompareBegin());
            ASSERT_EQ(errors.size(), 1) << c.code;
            EXPECT_EQ(errors.at(0).at(0).toInt(), c.code);
            EXPECT_EQ(errors.at(0).at(1).toString(), QString::fromUtf8(c.text));
            EXPECT_EQ(started.size(), 0);
            EXPECT_EQ(ctrl.FileCompareResultsCount(), 1);
        }
    }
}

TEST_F(FileRunTest, BeginWhileARunIsActiveIsRefusedWith502)
{
    FakeDiff::install({{'d', 3, 3, 2, 2}}, 1);
    CMatchloomCtrl ctrl;
    prepare(ctrl);
    FakeDiff::hold() = true;
    ASSERT_TRUE(ctrl.FileCompareBegin());
    // Waits until the worker is inside the comparison. From here on the run cannot end by itself
    // while the hold is set, so both begins below are certain to meet an active run.
    ASSERT_TRUE(tst::pollUntil([] { return FakeDiff::entered().load(); }));
    QSignalSpy errors(&ctrl, &CMatchloomCtrl::OnError);
    EXPECT_FALSE(ctrl.FileCompareBeginSynchronous());
    EXPECT_FALSE(ctrl.FileCompareBegin());
    // Both errors are present without any event processing. A refusal fires directly in the
    // calling thread, unlike errors that go through PostEvent.
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors.at(0).at(0).toInt(), 502);
    EXPECT_EQ(errors.at(0).at(1).toString(), QStringLiteral("Search is in process, abort current search first."));
    FakeDiff::hold() = false;
    ASSERT_TRUE(tst::pollUntil([&] { return !ctrl.FileCompareActive(); }));
    EXPECT_EQ(ctrl.FileCompareResultsCount(), 1);
}

TEST_F(FileRunTest, ResultsGetOutsideTheRecordsLeavesTheOutValues)
{
    FakeDiff::install({{'a', 5, 5, 6, 7}}, 1);
    CMatchloomCtrl ctrl;
    prepare(ctrl);
    ASSERT_TRUE(ctrl.FileCompareBeginSynchronous());
    // With one record, index 0 is the only valid one, so 1 is the first index past the end.
    for (int index : {-1, 1, 1000}) {
        // Five different values, so that a single overwritten or swapped out parameter would be
        // noticed.
        int t = 11, a = 12, b = 13, c = 14, d = 15;
        EXPECT_FALSE(ctrl.FileCompareResultsGet(index, t, a, b, c, d)) << index;
        EXPECT_EQ(std::vector<int>({t, a, b, c, d}), std::vector<int>({11, 12, 13, 14, 15}));
    }
}

TEST_F(FileRunTest, AbortedRunFinishesItsRecordsButSendsNoCompletion)
{
    FakeDiff::install({{'c', 1, 1, 1, 1}}, 1);
    CMatchloomCtrl ctrl;
    prepare(ctrl);
    QSignalSpy completed(&ctrl, &CMatchloomCtrl::FileCompareCompleted);
    FakeDiff::hold() = true;
    ASSERT_TRUE(ctrl.FileCompareBegin());
    // Let the line comparison go on only once the abort is under way: the
    // abort must then wait for it.
    std::thread release([&] {
        tst::pollUntil([&] { return ctrl.fileCompareAborted(); });
        FakeDiff::hold() = false;
    });
    // This call returns only when the worker has left the comparison, which is why another thread
    // has to lift the hold. Lifted after the call on this thread, it would never be reached and
    // the test would stop here.
    ctrl.FileCompareAbort();
    release.join();
    EXPECT_FALSE(ctrl.FileCompareActive());
    EXPECT_EQ(ctrl.FileCompareResultsCount(), 1);
    QCoreApplication::processEvents();
    // The second pass would deliver anything that the first one queued.
    QCoreApplication::processEvents();
    EXPECT_EQ(completed.size(), 0);
    // The record of the aborted run can still be read, yet no report is made from it and the call
    // returns -1.
    EXPECT_EQ(ctrl.FileCompareCreateReport(path(QStringLiteral("r.html")), 1, 2), -1);

    // The next run is accepted and completes normally.
    ASSERT_TRUE(ctrl.FileCompareBegin());
    // A count of exactly 1 belongs to this run, since the aborted one added nothing to the spy.
    ASSERT_TRUE(tst::pumpUntil([&] { return completed.size() == 1; }));
}

TEST_F(FileRunTest, ARunStartedBeforeTheLastCompletionWasFiredGetsOnlyItsOwn)
{
    FakeDiff::install({{'c', 1, 1, 1, 1}}, 1);
    CMatchloomCtrl ctrl;
    prepare(ctrl);
    std::vector<std::pair<int, bool>> completions; // count, active when fired
    QObject::connect(&ctrl, &CMatchloomCtrl::FileCompareCompleted,
                     [&](int n) { completions.emplace_back(n, ctrl.FileCompareActive()); });
    // The first run is over, its completion queued but not fired.
    ASSERT_TRUE(ctrl.FileCompareBeginSynchronous());
    ASSERT_FALSE(ctrl.FileCompareActive());
    // The second script has two records and the first had one, so the count passed to the handler
    // tells which run a completion belongs to.
    FakeDiff::install({{'c', 1, 1, 1, 1}, {'a', 2, 2, 3, 3}}, 1);
    FakeDiff::hold() = true;
    ASSERT_TRUE(ctrl.FileCompareBegin());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // The completion of the first run was already queued, but starting the second run withdrew it.
    // Otherwise a handler would be told of a finished run while another one is active.
    EXPECT_TRUE(completions.empty());
    FakeDiff::hold() = false;
    ASSERT_TRUE(tst::pumpUntil([&] { return !completions.empty(); }));
    EXPECT_EQ(completions, (std::vector<std::pair<int, bool>>{{2, false}}));
}

TEST_F(FileRunTest, ReportMembersFailCleanly)
{
    FakeDiff::install({}, 0);
    CMatchloomCtrl ctrl;
    prepare(ctrl);
    ASSERT_TRUE(ctrl.FileCompareBeginSynchronous());
    const QString target = path(QStringLiteral("report.txt"));
    // Without differences the HTML report and the change list are written;
    // the comma- and tab-separated reports are not.
    struct Case
    {
        // The return value is 0 for every format here, written or not, so only the presence of the
        // file tells them apart. That is why the target is removed before each call.
        int format;
        int result;
        bool written;
    } cases[] = {{0, 0, false}, {5, 0, false}, {1, 0, true}, {2, 0, true}, {3, 0, false}, {4, 0, false}};
    for (const Case& c : cases) {
        QFile::remove(target);
        EXPECT_EQ(ctrl.FileCompareCreateReport(target, c.format, 1), c.result) << c.format;
        EXPECT_EQ(QFileInfo::exists(target), c.written) << c.format;
    }
    // A new run makes the next report read the files again.
    ASSERT_TRUE(ctrl.FileCompareBeginSynchronous());
    // The path changes after the run, and the report reads the files under the paths set at that
    // moment. A missing master gives -3 and a missing source gives -4.
    ctrl.SetFileMaster(path(QStringLiteral("gone.txt")));
    EXPECT_EQ(ctrl.FileCompareCreateReport(target, 2, 1), -3);
    // The path has to be valid again before the next begin, which would otherwise be refused with
    // 600.
    ctrl.SetFileMaster(m_master);
    ASSERT_TRUE(ctrl.FileCompareBeginSynchronous());
    ctrl.SetFileSource(path(QStringLiteral("gone.txt")));
    EXPECT_EQ(ctrl.FileCompareCreateReport(target, 2, 1), -4);

    EXPECT_TRUE(ctrl.AlignmentChangeAdd(1, 2, 3, 4));
    EXPECT_TRUE(ctrl.AlignmentChangeAdd(7, 0, 0, 0));
    // Undo removes the latest entry, so (1, 2, 3, 4) stays and its fourth argument is found in
    // NumLines.
    EXPECT_TRUE(ctrl.AlignmentChangeUndo());
    ASSERT_EQ(ctrl.alignmentChanges().size(), 1);
    EXPECT_EQ(ctrl.alignmentChanges().at(0).NumLines, 4);
    EXPECT_TRUE(ctrl.AlignmentChangeClear());
    // Undo on an empty list succeeds and does nothing to it. The changes still count as pending
    // although the list is empty, so the pending flag cannot be derived from the list.
    EXPECT_TRUE(ctrl.AlignmentChangeUndo());
    EXPECT_TRUE(ctrl.alignmentChanges().isEmpty());
    EXPECT_TRUE(ctrl.alignmentChangesPending());
}

// --- The pump ---------------------------------------------------------------------------

TEST_F(ControlTest, WorkerErrorsArriveInOrderOnlyWhenEventsAreProcessed)
{
    CMatchloomCtrl ctrl;
    QSignalSpy errors(&ctrl, &CMatchloomCtrl::OnError);
    std::thread worker([&] {
        // The first argument is the kind: 1 leads to OnError and 0 to a completion. The second is
        // the code within that kind, and the text is added to the message for the code, as the 504
        // below shows.
        ctrl.PostEvent(1, 600, QString());
        ctrl.PostEvent(1, 504, QStringLiteral("/x/y.tab"));
        // A code without a message is skipped and does not stop the drain: 601 behind it still
        // arrives, which makes three signals from four posts.
        ctrl.PostEvent(1, 999, QStringLiteral("no text, not fired"));
        ctrl.PostEvent(1, 601, QString());
    });
    worker.join();
    QThread::msleep(5);
    EXPECT_EQ(errors.size(), 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(errors.size(), 3);
    EXPECT_EQ(errors.at(0).at(0).toInt(), 600);
    EXPECT_EQ(errors.at(1).at(1).toString(), QStringLiteral("Unable to open file:  /x/y.tab"));
    EXPECT_EQ(errors.at(2).at(0).toInt(), 601);
}

TEST_F(ControlTest, KindsNeverMixAndACompletionEndsTheDrain)
{
    CMatchloomCtrl ctrl;
    std::vector<QString> fired;
    QObject::connect(&ctrl, &CMatchloomCtrl::OnError,
                     [&](int code, const QString&) { fired.push_back(QStringLiteral("error %1").arg(code)); });
    QObject::connect(&ctrl, &CMatchloomCtrl::DirCompareCompleted, [&] { fired.push_back(QStringLiteral("dir")); });
    QObject::connect(&ctrl, &CMatchloomCtrl::FileCompareCompleted,
                     [&](int n) { fired.push_back(QStringLiteral("file %1").arg(n)); });
    // A completion posted first does not turn the error behind it into a
    // completion; the error after the completion is dropped with the queue.
    ctrl.PostEvent(0, 7, QString()); // a completion code that fires nothing
    ctrl.PostEvent(1, 600, QString());
    ctrl.PostEvent(0, 2, QString());
    ctrl.PostEvent(1, 601, QString());
    QCoreApplication::processEvents();
    EXPECT_EQ(fired, (std::vector<QString>{QStringLiteral("error 600"), QStringLiteral("dir")}));

    fired.clear();
    // Code 3 is the file completion. The event carries no count, and the handler gets 0 because
    // this control has no records.
    ctrl.PostEvent(0, 3, QString());
    ctrl.PostEvent(1, 600, QString());
    QCoreApplication::processEvents();
    EXPECT_EQ(fired, std::vector<QString>{QStringLiteral("file 0")});
}

TEST_F(FileRunTest, HandlersMayStartAndAbortRunsWhileEventsAreFired)
{
    FakeDiff::install({{'a', 1, 1, 2, 2}}, 1);
    CMatchloomCtrl ctrl;
    prepare(ctrl);
    int completions = 0;
    int errors = 0;
    QObject::connect(&ctrl, &CMatchloomCtrl::FileCompareCompleted, [&](int) {
        // The guard keeps the second completion from starting a third run, which would go on
        // without end.
        if (++completions == 1) {
            // Another run from inside the handler, and a worker posting
            // while the handler runs: neither may wait on the drain.
            std::thread poster([&] { ctrl.PostEvent(1, 600, QString()); });
            poster.join();
            // This run queues its own completion behind the error posted just before. Both are
            // still delivered although a completion ends the drain, so what is posted while the
            // handler runs must not be discarded with the old queue.
            EXPECT_TRUE(ctrl.FileCompareBeginSynchronous());
            ctrl.DirCompareAbort();
        }
    });
    QObject::connect(&ctrl, &CMatchloomCtrl::OnError, [&](int, const QString&) { ++errors; });
    ASSERT_TRUE(ctrl.FileCompareBeginSynchronous());
    QCoreApplication::processEvents();
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(errors, 1);
}

TEST_F(ControlTest, DestroyingTheControlDropsUndeliveredEvents)
{
    int fired = 0;
    {
        CMatchloomCtrl ctrl;
        QObject::connect(&ctrl, &CMatchloomCtrl::OnError, [&](int, const QString&) { ++fired; });
        ctrl.PostEvent(1, 600, QString());
        ctrl.PostEvent(0, 2, QString());
    }
    // The events were posted before the control was destroyed. If they were still delivered here,
    // they would reach an object that no longer exists.
    QCoreApplication::processEvents();
    EXPECT_EQ(fired, 0);
}

// --- With the real line comparison -------------------------------------------------------

TEST_F(FileRunTest, RealLineComparisonThroughTheControl)
{
    // In an addition both master numbers name the line after which the text goes in, and in a
    // deletion both source numbers do the same, with 0 for the start of the file. A quick run
    // stops at the fact that the files differ, which gives -1 and no records.
    struct Case
    {
        const char* name;
        QByteArray master, source;
        std::function<void(CMatchloomCtrl&)> set;
        int count;
        std::vector<Record> expected;
    } cases[] = {
        {"identical", "a\nb\n", "a\nb\n", [](CMatchloomCtrl&) {}, 0, {}},
        {"two lines added after line 5",
         "1\n2\n3\n4\n5\n",
         "1\n2\n3\n4\n5\n6\n7\n",
         [](CMatchloomCtrl&) {},
         1,
         {{'a', 5, 5, 6, 7}}},
        {"first two lines deleted", "1\n2\n3\n4\n", "3\n4\n", [](CMatchloomCtrl&) {}, 1, {{'d', 1, 2, 0, 0}}},
        {"quick and different", "a\n", "b\n", [](CMatchloomCtrl& c) { c.SetFileQuickCompare(true); }, -1, {}},
        {"quick and equal", "a\n", "a\n", [](CMatchloomCtrl& c) { c.SetFileQuickCompare(true); }, 0, {}},
        {"case ignored", "Alpha\n", "aLPHA\n", [](CMatchloomCtrl& c) { c.SetFileIgnoreCase(true); }, 0, {}},
        {"empty and form-feed lines ignored",
         "a\nb\n",
         "a\n\n\f\nb\n",
         [](CMatchloomCtrl& c) { c.SetFileIgnoreEmptyLines(true); },
         0,
         {}},
        {"patterns split at @@",
         "x\n#one\n;two\ny\n",
         "x\n#uno\n;dos\ny\n",
         [](CMatchloomCtrl& c) {
             c.SetFileUseIgnoreRegularExpression(true);
             c.SetFileIgnoreRegularExpression(QStringLiteral("@@^#@@^;@@"));
         },
         0,
         {}},
        {"patterns without their switch",
         "x\n#one\n",
         "x\n#uno\n",
         [](CMatchloomCtrl& c) { c.SetFileIgnoreRegularExpression(QStringLiteral("^#")); },
         1,
         {{'c', 2, 2, 2, 2}}},
    };
    int n = 0;
    for (const Case& c : cases) {
        const QString m = writeFile(QStringLiteral("real/m%1.txt").arg(n), c.master);
        const QString s = writeFile(QStringLiteral("real/s%1.txt").arg(n), c.source);
        // Indexed by the bool of the loop below: 1 holds the synchronous records and 0 the
        // asynchronous ones.
        std::vector<Record> results[2];
        for (bool sync : {true, false}) {
            // Controls save their options at destruction and read them at construction. A state
            // name for each case keeps options such as FileIgnoreCase from reaching the later
            // cases.
            CMatchloomCtrl ctrl(QStringLiteral("Real%1").arg(n));
            c.set(ctrl);
            ctrl.SetFileMaster(m);
            ctrl.SetFileSource(s);
            ctrl.SetThreadPriority(CMatchloomCtrl::Normal);
            int completed = -5;
            QObject::connect(&ctrl, &CMatchloomCtrl::FileCompareCompleted, [&](int k) { completed = k; });
            ASSERT_TRUE(sync ? ctrl.FileCompareBeginSynchronous() : ctrl.FileCompareBegin()) << c.name;
            // Needed for the synchronous run too, because its completion is also queued.
            ASSERT_TRUE(tst::pumpUntil([&] { return completed != -5; })) << c.name;
            EXPECT_EQ(ctrl.FileCompareResultsCount(), c.count) << c.name << (sync ? " sync" : " async");
            results[sync] = records(ctrl);
            EXPECT_EQ(results[sync], c.expected) << c.name << (sync ? " sync" : " async");
        }
        EXPECT_EQ(results[0], results[1]) << c.name;
        ++n;
    }
}
