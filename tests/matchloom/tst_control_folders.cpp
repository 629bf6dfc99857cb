// Engine control: folder comparisons over trees the tests build, with
// fixed file times, and the tab file they are saved to.
#include "tst_controlsupport.h"

#include "deeptree.h"

#include "matchloom/control/dircomparer.h"

#include <QSignalSpy>

#include <filesystem>
#include <map>

#include <csignal>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using matchloom::CMatchloomCtrl;
using matchloom::DirComparer;
using tst::ControlTest;

namespace {

// One record as DirCompareResultsGet hands it out, in a form that can be compared and printed. The
// defaulted equality covers all nine fields, so one wrong flag fails a comparison of whole
// vectors. The tests build rows by position, so the order of the fields must not change.
struct Row
{
    QString name, master, source;
    // In the rows expected below, size is -1 where the master file is the smaller one (10 bytes
    // against 12), date is 1 where the master file is 60 seconds later, and content is 0 for
    // equal, 1 for different and 2 for a pair that could not be read.
    int isFile, onlyInSource, onlyInMaster, size, date, content;
    bool operator==(const Row&) const = default;
};

// gtest finds this by argument-dependent lookup and prints it when an expectation on rows fails.
// The three flags run together: body.txt ends in "100 0 0 1", a file on both sides that differs in
// content only.
std::ostream& operator<<(std::ostream& os, const Row& r)
{
    return os << r.name.toStdString() << " | " << r.master.toStdString() << " | " << r.source.toStdString() << " | "
              << r.isFile << r.onlyInSource << r.onlyInMaster << " " << r.size << " " << r.date << " " << r.content;
}

// Reads the records by index, in the order the walk stored them. Record 0 is the root pair with an
// empty name, so callers that list names have to allow for it.
std::vector<Row> rows(CMatchloomCtrl& c)
{
    std::vector<Row> out;
    for (int i = 0; i < c.DirCompareResultsCount(); ++i) {
        Row r;
        // This has to be EXPECT: the ASSERT macros return without a value, which a function
        // returning a vector does not allow.
        EXPECT_TRUE(c.DirCompareResultsGet(i, r.name, r.master, r.source, r.isFile, r.onlyInSource, r.onlyInMaster,
                                           r.size, r.date, r.content));
        out.push_back(r);
    }
    return out;
}

void setTime(const QString& path, time_t seconds)
{
    // Access and modification time are both set, with zero nanoseconds, so files on the two sides
    // get exactly equal times and no stray date finding.
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    // With AT_SYMLINK_NOFOLLOW a link is stamped itself, not the file it points to. A failure
    // returns from this helper only; the calling test carries on.
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

// Builds the tree below anew for each test, since gtest makes a fresh fixture object every time. A
// test then calls prepare, changes the options it is about, calls run, and compares rows with
// expectations made by file. Both sides use m_master and m_source, so a test that compares other
// folders through file must reassign them first.
class FolderTest : public ControlTest
{
protected:
    // master/                         source/
    //   same.txt   "same"               same.txt   "same"
    //   body.txt   "abcd"               body.txt   "abXd"   (content)
    //   size.txt   10 bytes             size.txt   12 bytes, same first 10
    //   newer.txt  "n" (later time)     newer.txt  "n"
    //   onlym.txt                       onlys.txt
    //   Readme.TXT "r"                  README.txt "r"
    //   notes.doc                       notes.doc
    //   sub/ inner.txt                  sub/ inner.txt, extra.txt
    //   mdir/                           sdir/
    void SetUp() override
    {
        ControlTest::SetUp();
        // The trailing slash is needed: file appends a level such as "sub/" straight to it, and
        // the control's records also give folders with a slash at the end.
        m_master = path(QStringLiteral("master")) + QLatin1Char('/');
        m_source = path(QStringLiteral("source")) + QLatin1Char('/');
        add(QStringLiteral("master/same.txt"), "same");
        add(QStringLiteral("source/same.txt"), "same");
        add(QStringLiteral("master/body.txt"), "abcd");
        add(QStringLiteral("source/body.txt"), "abXd");
        add(QStringLiteral("master/size.txt"), "0123456789");
        add(QStringLiteral("source/size.txt"), "0123456789++");
        // The content is the same on both sides, so the 60 seconds are the one finding this pair
        // can give.
        add(QStringLiteral("master/newer.txt"), "n", kTime + 60);
        add(QStringLiteral("source/newer.txt"), "n");
        add(QStringLiteral("master/onlym.txt"), "m");
        add(QStringLiteral("source/onlys.txt"), "s");
        // The two spellings differ in case only. They must come out as one pair, listed under the
        // master's spelling.
        add(QStringLiteral("master/Readme.TXT"), "r");
        add(QStringLiteral("source/README.txt"), "r");
        add(QStringLiteral("master/notes.doc"), "d");
        add(QStringLiteral("source/notes.doc"), "d");
        add(QStringLiteral("master/sub/inner.txt"), "i");
        add(QStringLiteral("source/sub/inner.txt"), "i");
        add(QStringLiteral("source/sub/extra.txt"), "e");
        QDir().mkpath(path(QStringLiteral("master/mdir")));
        QDir().mkpath(path(QStringLiteral("source/sdir")));
    }

    // Unless a test passes a time, both sides get kTime and the date finding stays 0. kTime may be
    // declared further down because default arguments are compiled as if the class were complete.
    void add(const QString& name, const QByteArray& bytes, time_t time = kTime)
    {
        setTime(writeFile(name, bytes), time);
    }

    // Leaves subdirectories alone, so a test that wants them walked asks for it itself. Settings
    // made after this call win, as in the abort test, which switches to Idle to keep the walk
    // slow.
    void prepare(CMatchloomCtrl& c)
    {
        c.SetDirMaster(m_master);
        c.SetDirSource(m_source);
        c.SetThreadPriority(CMatchloomCtrl::TimeCritical);
    }

    // Runs to the end and delivers the completion.
    void run(CMatchloomCtrl& c)
    {
        // Both spies must exist before DirCompareBegin, because the start signal has already been
        // sent when that call returns.
        QSignalSpy started(&c, &CMatchloomCtrl::DirCompareStarted);
        QSignalSpy completed(&c, &CMatchloomCtrl::DirCompareCompleted);
        ASSERT_TRUE(c.DirCompareBegin());
        EXPECT_EQ(started.size(), 1);
        // The completion must not arrive inside DirCompareBegin. It is delivered while pumpUntil
        // runs the event loop, so a caller that never returns to its event loop does not see it.
        EXPECT_EQ(completed.size(), 0);
        ASSERT_TRUE(tst::pumpUntil([&] { return completed.size() == 1; }));
        EXPECT_FALSE(c.DirCompareActive());
    }

    // Builds the record expected for a file. Both folder columns are filled even when the file is
    // on one side: onlym.txt still names the source folder. One-sided folders differ, leaving the
    // missing side empty, so the tests write those rows out by hand.
    Row file(const QString& name, int onlyInSource, int onlyInMaster, int size, int date, int content,
             const QString& level = QString()) const
    {
        return Row{name, m_master + level, m_source + level, 1, onlyInSource, onlyInMaster, size, date, content};
    }

    static constexpr time_t kTime = 1600000000;
    QString m_master, m_source;
};

} // namespace

TEST_F(FolderTest, EveryDisplayOptionGivesEveryFinding)
{
    CMatchloomCtrl ctrl;
    prepare(ctrl);
    ctrl.SetDirDoSubDirectories(true);
    run(ctrl);
    const QString sub = QStringLiteral("sub/");
    // The order matters here. In each folder come the paired and master-only files, sorted without
    // regard to case (Readme.TXT falls between onlym.txt and same.txt), then the source-only
    // files, then the subfolders. The records of sub follow directly after it, and the source-only
    // folder sdir comes last.
    const std::vector<Row> expected{
        Row{QString(), m_master, m_source, 0, 0, 0, 0, 0, 0},
        file(QStringLiteral("body.txt"), 0, 0, 0, 0, 1),
        file(QStringLiteral("newer.txt"), 0, 0, 0, 1, 0),
        file(QStringLiteral("notes.doc"), 0, 0, 0, 0, 0),
        file(QStringLiteral("onlym.txt"), 0, 1, 0, 0, 0),
        file(QStringLiteral("Readme.TXT"), 0, 0, 0, 0, 0),
        file(QStringLiteral("same.txt"), 0, 0, 0, 0, 0),
        file(QStringLiteral("size.txt"), 0, 0, -1, 0, 1),
        file(QStringLiteral("onlys.txt"), 1, 0, 0, 0, 0),
        Row{QStringLiteral("mdir"), m_master + QStringLiteral("mdir/"), QString(), 0, 0, 1, 0, 0, 0},
        Row{QStringLiteral("sub"), m_master + sub, m_source + sub, 0, 0, 0, 0, 0, 0},
        file(QStringLiteral("inner.txt"), 0, 0, 0, 0, 0, sub),
        file(QStringLiteral("extra.txt"), 1, 0, 0, 0, 0, sub),
        Row{QStringLiteral("sdir"), QString(), m_source + QStringLiteral("sdir/"), 0, 1, 0, 0, 0, 0},
    };
    EXPECT_EQ(rows(ctrl), expected);
    EXPECT_GE(ctrl.DirCompareTime(), 0);
}

TEST_F(FolderTest, DisplayAndCompareOptionsSelectTheFindings)
{
    struct Case
    {
        const char* name;
        std::function<void(CMatchloomCtrl&)> set;
        QStringList names; // FileName of every record after the root
    } cases[] = {
        {"no display option: master subfolders only",
         [](CMatchloomCtrl& c) {
             // With all four options off no file is left, yet mdir and sub remain: master
             // subfolders are listed whatever the display options say, while sdir is not.
             c.SetDirShowOnlyInMaster(false);
             c.SetDirShowOnlyInSource(false);
             c.SetDirShowSameInBothPlaces(false);
             c.SetDirShowDifferentInBothPlaces(false);
         },
         {QStringLiteral("mdir"), QStringLiteral("sub")}},
        {"differences only (source-only folders come with them)",
         [](CMatchloomCtrl& c) {
             c.SetDirShowOnlyInMaster(false);
             c.SetDirShowOnlyInSource(false);
             c.SetDirShowSameInBothPlaces(false);
         },
         {QStringLiteral("body.txt"), QStringLiteral("newer.txt"), QStringLiteral("size.txt"), QStringLiteral("mdir"),
          QStringLiteral("sub"), QStringLiteral("sdir")}},
        {"dates ignored, contents not compared: only the size differs",
         [](CMatchloomCtrl& c) {
             c.SetDirShowOnlyInMaster(false);
             c.SetDirShowOnlyInSource(false);
             c.SetDirShowSameInBothPlaces(false);
             // body.txt differs in content only and newer.txt in time only, so both now count as
             // the same and are hidden. size.txt stays, because its size is still compared.
             c.SetDirIgnoreDateDifferences(true);
             c.SetDirContentCompare(false);
         },
         {QStringLiteral("size.txt"), QStringLiteral("mdir"), QStringLiteral("sub"), QStringLiteral("sdir")}},
        {"file types: the extension is looked for inside the list",
         [](CMatchloomCtrl& c) {
             // ".doc" occurs inside "*.docx", so notes.doc passes, and the .txt files do not. It
             // is equal on both sides, so hiding the differences does not drop it. Folders are not
             // held to the file types.
             c.SetDirFileTypes(QStringLiteral("*.docx"));
             c.SetDirShowDifferentInBothPlaces(false);
         },
         {QStringLiteral("notes.doc"), QStringLiteral("mdir"), QStringLiteral("sub"), QStringLiteral("sdir")}},
    };
    int n = 0;
    for (const Case& c : cases) {
        // A state name of its own, so no case reads what the last one saved.
        CMatchloomCtrl ctrl(QStringLiteral("Case%1").arg(++n));
        prepare(ctrl);
        c.set(ctrl);
        run(ctrl);
        QStringList names;
        for (const Row& r : rows(ctrl))
            names << r.name;
        // The empty string in front stands for the root record, which is present in every case.
        EXPECT_EQ(names, QStringList{QString()} + c.names) << c.name;
    }
}

TEST_F(FolderTest, TabFileHoldsTheRecordsWithCrLf)
{
    CMatchloomCtrl ctrl;
    prepare(ctrl);
    // Leaves notes.doc as the one file, which keeps the expected text short while it still covers
    // a file, a folder pair and both kinds of one-sided folder.
    ctrl.SetDirFileTypes(QStringLiteral("*.doc"));
    // sdir is still expected below: source-only folders also come with the option for differences,
    // which stays on.
    ctrl.SetDirShowOnlyInSource(false);
    run(ctrl);
    const QString tab = path(QStringLiteral("out.tab"));
    // The file exists beforehand with other text, and the exact comparison below fails if anything
    // of it survives or if the records are appended to it.
    writeFile(QStringLiteral("out.tab"), "old content that must go away entirely");
    ASSERT_TRUE(ctrl.DirSaveDataToTabFile(tab));
    const QByteArray m = QFile::encodeName(m_master), s = QFile::encodeName(m_source);
    // Record numbers count from 0. An empty column shows as two tabs in a row: the root has no
    // FileName, mdir has no DirSource and sdir has no DirMaster.
    const QByteArray expected =
        "Record\tFileName\tDirMaster\tDirSource\tIsFile\tOnlyInSource\tOnlyInMaster\tSizeDifferent\tDateDifferent\t"
        "ContentDifferent\r\n"
        "0\t\t"
        + m + "\t" + s
        + "\t0\t0\t0\t0\t0\t0\r\n"
          "1\tnotes.doc\t"
        + m + "\t" + s
        + "\t1\t0\t0\t0\t0\t0\r\n"
          "2\tmdir\t"
        + m
        + "mdir/\t\t0\t0\t1\t0\t0\t0\r\n"
          "3\tsub\t"
        + m + "sub/\t" + s
        + "sub/\t0\t0\t0\t0\t0\t0\r\n"
          "4\tsdir\t\t"
        + s + "sdir/\t0\t1\t0\t0\t0\t0\r\n";
    EXPECT_EQ(readFile(tab), expected);

    // A file that cannot be created gives both signs of failure: the call returns false, and
    // OnError fires once with the code first and the text, path included, second.
    QSignalSpy errors(&ctrl, &CMatchloomCtrl::OnError);
    const QString bad = path(QStringLiteral("no/such/folder/out.tab"));
    EXPECT_FALSE(ctrl.DirSaveDataToTabFile(bad));
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.at(0).at(0).toInt(), 504);
    EXPECT_EQ(errors.at(0).at(1).toString(), QStringLiteral("Unable to open file:  ") + bad);
}

TEST_F(FolderTest, ATabFileCutShortIsAFailure)
{
    // A disk that fills up while the file is written, made here by a limit
    // on the size of the files this process writes.
    CMatchloomCtrl ctrl;
    prepare(ctrl);
    ctrl.SetDirDoSubDirectories(true);
    run(ctrl);
    const QString tab = path(QStringLiteral("short.tab"));
    QSignalSpy errors(&ctrl, &CMatchloomCtrl::OnError);
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error that the control can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // Only the soft limit is lowered. The hard limit keeps its value, so the process may raise the
    // soft one again without privileges.
    struct rlimit small = saved;
    // 64 bytes do not even hold the header line, so the write is cut short however few records
    // there are.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved64 = ctrl.DirSaveDataToTabFile(tab);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // The limit has to be lifted before the old handler returns; the other way round, a write in
    // between could end the process. The checks wait until both are restored, so a failing one
    // cannot leave the limit in force.
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved64);
    ASSERT_EQ(errors.size(), 1);
    // A failed write is reported with the same code and text as a file that could not be opened.
    EXPECT_EQ(errors.at(0).at(0).toInt(), 504);
    EXPECT_EQ(errors.at(0).at(1).toString(), QStringLiteral("Unable to open file:  ") + tab);
    EXPECT_TRUE(ctrl.DirSaveDataToTabFile(tab)); // without the limit, the whole file
}

TEST_F(FolderTest, NamesWithTabsAndLineBreaksKeepTheTabFileWhole)
{
    // Names (and a folder) holding the tab file's own separators: every
    // record stays one line of ten fields.
    const QStringList names{QStringLiteral("tab\there.txt"), QStringLiteral("line\nbreak.txt"),
                            QStringLiteral("cr\rhere.txt"), QStringLiteral("both\r\n.txt"),
                            QStringLiteral("sub/deep\tdir/x.txt")};
    for (const QString& name : names) {
        // The nested name makes the folder "deep<tab>dir" as well, so the separators are also
        // tested in the DirMaster and DirSource columns.
        add(QStringLiteral("master/") + name, "m");
        add(QStringLiteral("source/") + name, "s");
    }
    CMatchloomCtrl ctrl;
    prepare(ctrl);
    ctrl.SetDirDoSubDirectories(true);
    run(ctrl);
    const QString tab = path(QStringLiteral("names.tab"));
    ASSERT_TRUE(ctrl.DirSaveDataToTabFile(tab));
    const QList<QByteArray> lines = readFile(tab).split('\n');
    // Splitting at LF gives the header, one piece per record and an empty piece after the last
    // line end, hence the count plus 2.
    ASSERT_EQ(lines.size(), ctrl.DirCompareResultsCount() + 2); // the header, and nothing after the last CR LF
    EXPECT_TRUE(lines.last().isEmpty());
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_TRUE(lines[i].endsWith('\r')) << i;
        // The one CR allowed is that of the line end, so a CR in a name must have been replaced.
        EXPECT_EQ(lines[i].count('\r'), 1) << i;
        // Ten fields mean exactly nine tabs, so a tab that came through from a name would make
        // eleven.
        EXPECT_EQ(lines[i].split('\t').size(), 10) << lines[i].constData();
    }
    const QByteArray all = readFile(tab);
    EXPECT_TRUE(all.contains("\tline?break.txt\t"));
    EXPECT_TRUE(all.contains("\tboth??.txt\t"));
    EXPECT_TRUE(all.contains("sub/deep?dir/\t"));
}

TEST_F(FolderTest, OnlyRegularFilesAndRealFoldersAreWalked)
{
    // A FIFO on both sides would block a reader for ever: it is listed as
    // a pair that could not be read, never opened. A symlinked folder
    // pointing back up would recurse for ever.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("master/pipe.txt"))).constData(), 0600), 0);
    ASSERT_EQ(::mkfifo(QFile::encodeName(path(QStringLiteral("source/pipe.txt"))).constData(), 0600), 0);
    // The link sits inside sub and points to the folder above it, so following it would lead
    // through sub/loop/sub/loop and so on.
    ASSERT_TRUE(QFile::link(m_master, path(QStringLiteral("master/sub/loop"))));
    ASSERT_TRUE(QFile::link(m_source, path(QStringLiteral("source/sub/loop"))));
    ASSERT_TRUE(QFile::link(path(QStringLiteral("master/same.txt")), path(QStringLiteral("master/linked.txt"))));
    // Stamps the link itself, since setTime does not follow links.
    setTime(path(QStringLiteral("master/linked.txt")), kTime);

    CMatchloomCtrl ctrl;
    prepare(ctrl);
    ctrl.SetDirDoSubDirectories(true);
    run(ctrl);
    QStringList names;
    for (const Row& r : rows(ctrl)) {
        names << r.name;
        if (r.name == QStringLiteral("pipe.txt")) {
            EXPECT_EQ(r.content, 2);
        }
    }
    EXPECT_TRUE(names.contains(QStringLiteral("pipe.txt")));
    EXPECT_FALSE(names.contains(QStringLiteral("loop")));
    EXPECT_TRUE(names.contains(QStringLiteral("linked.txt"))); // a link to a file is a file
}

TEST_F(FolderTest, NamesDifferingOnlyInCaseAreBothKept)
{
    // All four texts are five bytes long and have the same time, so size and date stay 0 and the
    // content finding alone shows who was paired: CASE.txt with its twin gives 0, "lower" against
    // "other" gives 1. The test needs a file system that keeps names differing in case apart.
    add(QStringLiteral("master/case.txt"), "lower");
    add(QStringLiteral("master/CASE.txt"), "upper");
    add(QStringLiteral("source/CASE.txt"), "upper");
    add(QStringLiteral("source/Case.txt"), "other");
    CMatchloomCtrl ctrl;
    prepare(ctrl);
    run(ctrl);
    std::vector<Row> cases;
    for (const Row& r : rows(ctrl)) {
        if (r.name.compare(QStringLiteral("case.txt"), Qt::CaseInsensitive) == 0)
            cases.push_back(r);
    }
    // CASE.txt pairs with its exact name; case.txt then takes Case.txt.
    const std::vector<Row> expected{
        file(QStringLiteral("CASE.txt"), 0, 0, 0, 0, 0),
        file(QStringLiteral("case.txt"), 0, 0, 0, 0, 1),
    };
    EXPECT_EQ(cases, expected);
}

TEST_F(FolderTest, NamesThatAreNoUtf8AreWalkedByTheirBytes)
{
    // Two names on each side that decode to the same text: each pairs with
    // its own bytes, each subfolder is entered, and names that differ in
    // their bytes are not taken for one file.
    const auto put = [&](const QByteArray& relative, const QByteArray& bytes) {
        const QByteArray base = QFile::encodeName(path(QString()));
        const QByteArray full = base + '/' + relative;
        // Creates each missing parent below the base: for "raw/master/f.txt" first raw, then
        // raw/master. The result of mkdir is not looked at, because most parents exist by the
        // second call; a real failure shows up when the file is opened.
        for (qsizetype slash = full.indexOf('/', base.size() + 1); slash > 0; slash = full.indexOf('/', slash + 1))
            ::mkdir(full.left(slash).constData(), 0700);
        // Plain system calls are used because the bytes 0xFE and 0xFF are not valid UTF-8 and
        // would not survive the way through a QString.
        const int fd = ::open(full.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0) << full.constData();
        ASSERT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
        ::close(fd);
        const struct timespec times[2] = {{kTime, 0}, {kTime, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, full.constData(), times, 0), 0);
    };
    for (const QByteArray side : {"master", "source"}) {
        // A hex escape runs on over every hex digit that follows it; the slash ends it here, and
        // the dot does so in the names below. "one" and "two" have equal length, so only the
        // contents can tell this pair apart.
        put("raw/" + side + "/dir\xfe/inner.txt", side == "master" ? "one" : "two");
        put("raw/" + side + "/dir\xff/inner.txt", "same");
    }
    put("raw/master/f\xff.txt", "m");
    put("raw/source/f\xfe.txt", "s");

    CMatchloomCtrl ctrl;
    prepare(ctrl);
    // file reads these members, so they have to point at the raw tree before the expected rows are
    // built.
    m_master = path(QStringLiteral("raw/master/"));
    m_source = path(QStringLiteral("raw/source/"));
    ctrl.SetDirMaster(m_master);
    ctrl.SetDirSource(m_source);
    ctrl.SetDirDoSubDirectories(true);
    run(ctrl);
    // Both folder names decode to this same text. The rows can be told apart by order and by the
    // content of inner.txt alone: 1 under 0xFE, which comes first, and 0 under 0xFF.
    const QString dir = QStringLiteral("dir\uFFFD");
    const QString sub = dir + QLatin1Char('/');
    const std::vector<Row> expected{
        Row{QString(), m_master, m_source, 0, 0, 0, 0, 0, 0},
        file(QStringLiteral("f\uFFFD.txt"), 0, 1, 0, 0, 0),
        file(QStringLiteral("f\uFFFD.txt"), 1, 0, 0, 0, 0),
        Row{dir, m_master + sub, m_source + sub, 0, 0, 0, 0, 0, 0},
        file(QStringLiteral("inner.txt"), 0, 0, 0, 0, 1, sub),
        Row{dir, m_master + sub, m_source + sub, 0, 0, 0, 0, 0, 0},
        file(QStringLiteral("inner.txt"), 0, 0, 0, 0, 0, sub),
    };
    EXPECT_EQ(rows(ctrl), expected);
    // The temporary folder cannot remove names it cannot spell.
    std::filesystem::remove_all(std::filesystem::path(QFile::encodeName(path(QStringLiteral("raw"))).toStdString()));
}

TEST_F(FolderTest, FoldersBeyondThePathLimitAreStillCompared)
{
    // 30 levels of 200-byte names: the deepest paths are over 6,000 bytes.
    QDir().mkpath(path(QStringLiteral("deep/master")));
    QDir().mkpath(path(QStringLiteral("deep/source")));
    const QByteArray deep = QFile::encodeName(path(QStringLiteral("deep")));
    // A local object does the clean-up, so the deep tree is removed even when an ASSERT leaves the
    // test early.
    struct Cleanup
    {
        QByteArray folder;
        ~Cleanup()
        {
            for (const char* side : {"master", "source"})
                removeDeepTree(AT_FDCWD, (folder + '/' + side).constData());
        }
    } cleanup{deep};
    constexpr int kLevels = 30;
    // The file texts match at every level but the deepest, where "old" meets "new", again of equal
    // length.
    makeDeepTree(deep + "/master", kLevels, "same", "old");
    makeDeepTree(deep + "/source", kLevels, "same", "new");

    CMatchloomCtrl ctrl;
    prepare(ctrl);
    ctrl.SetDirMaster(path(QStringLiteral("deep/master")));
    ctrl.SetDirSource(path(QStringLiteral("deep/source")));
    ctrl.SetDirDoSubDirectories(true);
    run(ctrl);
    const std::vector<Row> found = rows(ctrl);
    // The root, and a folder and its f.txt per level.
    ASSERT_EQ(found.size(), size_t(1 + 2 * kLevels));
    // 30 names of 200 bytes with a slash each already make 6030 characters, before the path of the
    // temporary folder is counted.
    EXPECT_GT(found.back().master.size(), 6000);
    EXPECT_EQ(found.back().name, QStringLiteral("f.txt"));
    EXPECT_EQ(found.back().content, 1); // the deepest pair differs
    // Record 0 is the root and each level adds a folder and then its file, so files have the even
    // indexes. With 61 records the loop covers 2 to 58 and leaves out 60, the deepest one.
    for (size_t i = 2; i + 1 < found.size(); i += 2)
        EXPECT_EQ(found[i].content, 0) << i;
}

TEST_F(FolderTest, FileTypesAreASubstringTestOfTheExtension)
{
    // The extension, ignoring case, only has to occur somewhere in the list, so ".t" and ".tx"
    // both match through "*.txt". A name without an extension matches "*.*" but not "*.txt", an
    // empty list matches nothing here, and a dot in a folder name does not count as an extension.
    struct Case
    {
        const char* name;
        const char* types;
        bool matches;
    } cases[] = {
        {"a.TXT", "*.txt *.rtf", true},
        {"b.rtf", "*.txt *.rtf", true},
        {"c.t", "*.txt *.rtf", true},
        {"d.tx", "*.txt *.rtf", true},
        {"e.doc", "*.txt *.rtf", false},
        {"readme", "*.txt", false},
        {"readme", "*.*", true},
        {"x.doc", "", false},
        {"", "*.txt", false},
        {"a.b.txt", "*.TXT", true},
        {"dir.txt/file", "*.txt", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DirComparer::MatchesFileTypes(QString::fromUtf8(c.name), QString::fromUtf8(c.types)), c.matches)
            << c.name << " in " << c.types;
}

TEST_F(FolderTest, ContentComparisonAnswers)
{
    const QString a = writeFile(QStringLiteral("c/a"), QByteArray(100000, 'x'));
    const QString b = writeFile(QStringLiteral("c/b"), QByteArray(100000, 'x'));
    QByteArray late(100000, 'x');
    // The difference is in the very last byte, so a comparison that stops early would answer 0.
    late[99999] = 'y';
    const QString c = writeFile(QStringLiteral("c/c"), late);
    // This file equals the first 99,999 bytes of the other, so the length alone makes the
    // difference.
    const QString shortFile = writeFile(QStringLiteral("c/short"), QByteArray(99999, 'x'));
    const QString unreadable = writeFile(QStringLiteral("c/locked"), "x");
    ::chmod(QFile::encodeName(unreadable).constData(), 0);
    // Root can open a file whatever its mode, so the answer 2 can be expected for other users
    // only.
    const bool root = ::geteuid() == 0;
    std::vector<int> errors;
    auto sink = [&](int code) { errors.push_back(code); };
    EXPECT_EQ(DirComparer::CompareFileContents(a, b, sink), 0);
    EXPECT_EQ(DirComparer::CompareFileContents(a, c, sink), 1);
    EXPECT_EQ(DirComparer::CompareFileContents(a, shortFile, sink), 1);
    if (!root) {
        EXPECT_EQ(DirComparer::CompareFileContents(a, unreadable, sink), 2);
    }
    // An unreadable file is told through the return value 2 alone; the sink hears nothing of it.
    EXPECT_TRUE(errors.empty());
    // A missing file answers 0, the same as equal contents, so the code passed to the sink is what
    // tells them apart: 600 for the first path, 601 for the second.
    EXPECT_EQ(DirComparer::CompareFileContents(path(QStringLiteral("c/gone")), b, sink), 0);
    EXPECT_EQ(DirComparer::CompareFileContents(a, path(QStringLiteral("c/gone")), sink), 0);
    EXPECT_EQ(errors, (std::vector<int>{600, 601}));
}

TEST_F(FolderTest, TheWalkComparesContentsAcrossReadBlocks)
{
    // Pairs larger than one read block of the walk, differing early, late
    // or not at all; and a file that cannot be opened, which answers 2
    // even when the sizes already differ.
    const QByteArray big(400000, 'x');
    QByteArray second = big;
    second[200000] = 'y';
    QByteArray last = big;
    last[399999] = 'z';
    // In "longer.bin" the master has one byte more and the rest is equal. "lockedlonger.bin" has
    // the same sizes but must give 2, so a size difference may not settle the answer before the
    // file has been tried.
    struct Case
    {
        const char* name;
        QByteArray master, source;
        bool locked;
        int content;
    } cases[] = {
        {"equal.bin", big, big, false, 0},
        {"second.bin", big, second, false, 1},
        {"last.bin", big, last, false, 1},
        {"longer.bin", big + "+", big, false, 1},
        {"lockedlonger.bin", big + "+", big, true, 2},
    };
    const bool root = ::geteuid() == 0;
    for (const Case& c : cases) {
        add(QStringLiteral("master/blocks/") + QLatin1String(c.name), c.master);
        const QString source = QStringLiteral("source/blocks/") + QLatin1String(c.name);
        add(source, c.source);
        if (c.locked)
            ::chmod(QFile::encodeName(path(source)).constData(), 0);
    }
    CMatchloomCtrl ctrl;
    prepare(ctrl);
    ctrl.SetDirMaster(path(QStringLiteral("master/blocks")));
    ctrl.SetDirSource(path(QStringLiteral("source/blocks")));
    run(ctrl);
    // Keyed by name so that the checks do not depend on the order of the records; the root lands
    // under the empty name.
    std::map<QString, int> content;
    for (const Row& r : rows(ctrl))
        content[r.name] = r.content;
    for (const Case& c : cases) {
        if (c.locked && root)
            continue;
        EXPECT_EQ(content[QLatin1String(c.name)], c.content) << c.name;
    }
}

TEST_F(FolderTest, RefusedBeginsFireTheirErrorAndNoStart)
{
    struct Case
    {
        const char* master;
        const char* source;
        int code;
        const char* text;
    } cases[] = {
        {"", "/s/", 508, "Invalid Search Path: "},
        {"/m/", "", 508, "Invalid Search Path: "},
    };
    // Each case has its own control and spies, so exactly one error can be demanded. Either folder
    // being empty is enough for the refusal.
    for (const Case& c : cases) {
        CMatchloomCtrl ctrl;
        ctrl.SetDirMaster(QString::fromUtf8(c.master));
        ctrl.SetDirSource(QString::fromUtf8(c.source));
        QSignalSpy errors(&ctrl, &CMatchloomCtrl::OnError);
        QSignalSpy started(&ctrl, &CMatchloomCtrl::DirCompareStarted);
        EXPECT_FALSE(ctrl.DirCompareBegin());
        ASSERT_EQ(errors.size(), 1);
        EXPECT_EQ(errors.at(0).at(0).toInt(), c.code);
        EXPECT_EQ(errors.at(0).at(1).toString(), QString::fromUtf8(c.text));
        EXPECT_EQ(started.size(), 0);
        EXPECT_FALSE(ctrl.DirCompareActive());
    }

    // A folder that does not exist is no error: its listings are empty.
    CMatchloomCtrl ctrl;
    ctrl.SetDirMaster(path(QStringLiteral("nowhere")));
    ctrl.SetDirSource(m_source);
    // An empty list of file types is replaced by "*.*", as the check after the run shows, so the
    // source files are all listed.
    ctrl.SetDirFileTypes(QString());
    ctrl.SetThreadPriority(CMatchloomCtrl::TimeCritical);
    run(ctrl);
    EXPECT_EQ(ctrl.DirFileTypes(), QStringLiteral("*.*"));
    EXPECT_GT(ctrl.DirCompareResultsCount(), 1);
}

TEST_F(FolderTest, AbortStopsTheWalkWithoutCompletion)
{
    // 40 files at 41 ms each take over a second and a half, which leaves ample time for the calls
    // below to find the walk still running.
    for (int n = 0; n < 40; ++n)
        writeFile(QStringLiteral("master/many/f%1.txt").arg(n), "x");
    CMatchloomCtrl ctrl;
    prepare(ctrl);
    ctrl.SetDirMaster(path(QStringLiteral("master/many")));
    ctrl.SetThreadPriority(CMatchloomCtrl::Idle); // 41 ms per entry: the walk is still listing
    QSignalSpy completed(&ctrl, &CMatchloomCtrl::DirCompareCompleted);
    QSignalSpy errors(&ctrl, &CMatchloomCtrl::OnError);
    ASSERT_TRUE(ctrl.DirCompareBegin());
    // A second begin during a walk is refused with error 502 and leaves the running walk active.
    EXPECT_FALSE(ctrl.DirCompareBegin());
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors.at(0).at(0).toInt(), 502);
    ctrl.DirCompareAbort();
    // The control must be inactive as soon as the abort call returns, without any events being
    // processed.
    EXPECT_FALSE(ctrl.DirCompareActive());
    EXPECT_GE(ctrl.DirCompareTime(), 0);
    // Gives a completion that was already queued the chance to arrive, so that the count of 0
    // below means something.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(completed.size(), 0);
    EXPECT_GE(ctrl.DirCompareResultsCount(), 1); // the root record stays
}

TEST_F(FolderTest, DestroyingARunningControlStopsItAndSavesItsState)
{
    for (int n = 0; n < 40; ++n)
        writeFile(QStringLiteral("master/many/f%1.txt").arg(n), "x");
    int completed = 0;
    {
        CMatchloomCtrl ctrl(QStringLiteral("Running"));
        prepare(ctrl);
        ctrl.SetDirMaster(path(QStringLiteral("master/many")));
        ctrl.SetThreadPriority(CMatchloomCtrl::Idle);
        // The counter is declared outside the block, so it outlives the control and can still be
        // read after the destructor has run.
        QObject::connect(&ctrl, &CMatchloomCtrl::DirCompareCompleted, [&] { ++completed; });
        ASSERT_TRUE(ctrl.DirCompareBegin());
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(completed, 0);
    // The state file is named after the state name given to the constructor and is written even
    // though the walk was cut off.
    EXPECT_TRUE(QFileInfo::exists(m_sysDir + QStringLiteral("/Running.INI")));
}

TEST_F(FolderTest, RecordsReadWhileTheWorkerAppendsAreWholeAndInOrder)
{
    // The compare-folders windows show findings as they arrive.
    for (int n = 0; n < 150; ++n) {
        // Numbers padded to three digits sort as text in the same order as by value: f002 comes
        // before f010, which "f2" and "f10" would not.
        add(QStringLiteral("master/live/f%1.txt").arg(n, 3, 10, QLatin1Char('0')), "x");
        add(QStringLiteral("source/live/f%1.txt").arg(n, 3, 10, QLatin1Char('0')), "x");
    }
    CMatchloomCtrl ctrl;
    prepare(ctrl);
    ctrl.SetDirMaster(path(QStringLiteral("master/live")));
    ctrl.SetDirSource(path(QStringLiteral("source/live")));
    ASSERT_TRUE(ctrl.DirCompareBegin());
    int seen = 0;
    // No events are processed in this loop, so it relies on DirCompareActive turning false by
    // itself when the walk ends.
    while (ctrl.DirCompareActive()) {
        const int count = ctrl.DirCompareResultsCount();
        // seen carries over from round to round, so each record is read once, soon after the count
        // first includes it.
        for (; seen < count; ++seen) {
            Row r;
            ASSERT_TRUE(ctrl.DirCompareResultsGet(seen, r.name, r.master, r.source, r.isFile, r.onlyInSource,
                                                  r.onlyInMaster, r.size, r.date, r.content));
            // The root takes index 0, which shifts the files by one: record 11 must be f010.txt.
            const QString expected =
                seen == 0 ? QString() : QStringLiteral("f%1.txt").arg(seen - 1, 3, 10, QLatin1Char('0'));
            ASSERT_EQ(r.name, expected);
            // The folder was set without a slash at the end, but the records give it with one.
            ASSERT_EQ(r.source, m_source + QStringLiteral("live/"));
        }
    }
    // 150 files and the root record.
    EXPECT_EQ(ctrl.DirCompareResultsCount(), 151);
}
