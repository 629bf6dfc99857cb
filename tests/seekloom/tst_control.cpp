// The find-in-files control: property rules, the state file, Begin's
// checks, the order of events, Abort and destruction during a run, the
// hit list and its tab report, and office documents through a fake
// conversion.
#include "fullfolder.h"
#include "platform/com/com.h"
#include "platform/core/ini.h"
#include "scopedenv.h"
#include "seekloom/cseekloomctrl.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using seekloom::ConversionResult;
using seekloom::CSeekloomCtrl;
using seekloom::OfficeKind;

namespace {

// Opening for writing empties an existing file. A short write counts as failure, and the data is
// flushed when f is destroyed on return.
bool writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(data) == data.size();
}

// A file that cannot be opened and an empty one both give an empty array, so a test that must tell
// them apart asks QFile::exists.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Keeps this thread's event loop turning while it waits, because events queued by a running search
// are delivered only there. The condition is tested first: if it already holds, no event is
// processed and queued ones stay undelivered.
bool waitUntil(const std::function<bool()>& done, int ms = 10000)
{
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// Every event of a control, in order, as text.
class EventLog
{
public:
    explicit EventLog(CSeekloomCtrl& c)
    {
        // Connected without a receiver object, the lambdas run directly at the emission, so the
        // list keeps the order in which the events were fired.
        QObject::connect(&c, &CSeekloomCtrl::ScanStarted, [this] { events << QStringLiteral("ScanStarted"); });
        QObject::connect(&c, &CSeekloomCtrl::ScanCompleted, [this] { events << QStringLiteral("ScanCompleted"); });
        QObject::connect(&c, &CSeekloomCtrl::OnError, [this](int code, const QString& text) {
            events << QStringLiteral("OnError(%1, %2)").arg(code).arg(text);
        });
    }
    QStringList events;
};

class SeekloomControl : public ::testing::Test
{
protected:
    // Must run before a control is built, since the state file is read on construction. Both
    // environment variables point into the temporary folder, which keeps state files and
    // conversion copies of one test away from the next. The tree path ends in a slash so that
    // tests can append names to it directly.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_sys = m_dir.filePath(QStringLiteral("sys"));
        ASSERT_TRUE(QDir().mkpath(m_sys));
        QFile::setPermissions(m_sys, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QString run = m_dir.filePath(QStringLiteral("run"));
        ASSERT_TRUE(QDir().mkpath(run));
        // The XDG rules ask for a runtime folder that its owner alone can enter.
        QFile::setPermissions(run, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("KESTRANE_SYSDIR", m_sys.toUtf8());
        qputenv("XDG_RUNTIME_DIR", run.toUtf8());
        m_tree = m_dir.filePath(QStringLiteral("tree")) + QLatin1Char('/');
        ASSERT_TRUE(QDir().mkpath(m_tree + QStringLiteral("sub")));
    }

    QString statePath(const QString& name) const { return m_sys + QLatin1Char('/') + name + QStringLiteral(".INI"); }
    QString privateTemp() const { return m_dir.filePath(QStringLiteral("run/kestrane")); }

    // A control set up to search m_tree without pauses worth noting.
    static void prepare(CSeekloomCtrl& c, const QString& path, const QString& text, const QString& ext = "*.*")
    {
        c.SetThreadPriority(CSeekloomCtrl::TimeCritical);
        c.SetSearchPath(path);
        c.SetSearchString(text);
        c.SetSearchExt(ext);
    }

    // Returns as soon as the search is no longer active, which can be before its last events are
    // delivered. A test that compares the event log has to wait for the log as well.
    static bool runToEnd(CSeekloomCtrl& c)
    {
        if (!c.Begin())
            return false;
        return waitUntil([&] { return !c.SearchActive(); });
    }

    QTemporaryDir m_dir;
    QString m_sys;
    QString m_tree;
};

} // namespace

// --- Properties --------------------------------------------------------------------

TEST_F(SeekloomControl, PropertiesKeepTheirRules)
{
    struct Case
    {
        // A missing end slash is added and an existing one is not doubled, while the one-character
        // path "x" and the empty path stay as given.
        const char* given;
        const char* stored;
    } paths[] = {{"/home/u/in", "/home/u/in/"}, {"/home/u/in/", "/home/u/in/"}, {"x", "x"}, {"", ""}};
    for (const Case& p : paths) {
        CSeekloomCtrl c;
        c.SetSearchPath(QString::fromLatin1(p.given));
        EXPECT_EQ(c.SearchPath(), QString::fromLatin1(p.stored)) << p.given;
        // Setting an empty path on a new control does not mark it modified; the three other paths
        // do.
        EXPECT_EQ(c.isModified(), *p.given != '\0') << p.given;
    }
    CSeekloomCtrl c;
    c.SetSearchExt(QStringLiteral("*.txt;*.Doc"));
    EXPECT_EQ(c.SearchExt(), QStringLiteral("*.TXT;*.DOC"));
    c.SetThreadPriority(3);
    // Priorities out of range are ignored, not clamped: after 7 and -1 the value is still 3.
    for (int bad : {7, -1})
        c.SetThreadPriority(bad);
    EXPECT_EQ(c.ThreadPriority(), 3);
    // "_SearchString" is a second name for the same value: what is written through either one is
    // read back through the other.
    c.setProperty("_SearchString", QStringLiteral("abc"));
    EXPECT_EQ(c.SearchString(), QStringLiteral("abc"));
    c.SetSearchString(QStringLiteral("xyz"));
    EXPECT_EQ(c.property("_SearchString").toString(), QStringLiteral("xyz"));
}

TEST_F(SeekloomControl, MembersAnswerByNameAndByDispatchId)
{
    using namespace platform::com;
    CSeekloomCtrl c;
    const struct
    {
        // Ids 0 and -552 are the standard COM ids of the default member and the About box. The ids
        // are a contract with callers that bind by number, so a member must keep its own.
        int id;
        const char* name;
    } ids[] = {{1, "SearchCount"},   {2, "CaseSensitive"},        {3, "LookInSubfolders"},
               {4, "WholeWordOnly"}, {5, "SearchPath"},           {6, "SearchExt"},
               {7, "SearchString"},  {8, "RegularExpression"},    {9, "SearchActive"},
               {10, "SearchTime"},   {11, "ThreadPriority"},      {13, "SupportOfficeDocs"},
               {14, "Abort"},        {15, "GetFileData"},         {16, "SaveDataToTabFile"},
               {17, "Begin"},        {18, "SaveOfficeDocAsText"}, {0, "_SearchString"},
               {-552, "AboutBox"}};
    for (const auto& i : ids)
        EXPECT_EQ(memberOfDispId(&c, i.id), QString::fromLatin1(i.name)) << i.id;

    // Writing by id goes through the same rule as the setter, hence the added slash, and the
    // lookup by name ignores case.
    setPropertyById(&c, 5, QStringLiteral("/data"));
    EXPECT_EQ(getProperty(&c, QStringLiteral("searchpath")).toString(), QStringLiteral("/data/"));
    setPropertyById(&c, 0, QStringLiteral("needle"));
    EXPECT_EQ(getPropertyById(&c, 7).toString(), QStringLiteral("needle"));
    // The number 5 is converted to the property's own type and reads back as true.
    setPropertyById(&c, 2, 5);
    EXPECT_EQ(getPropertyById(&c, 2).toBool(), true);
    for (int readOnly : {1, 9, 10}) {
        try {
            setPropertyById(&c, readOnly, 1);
            // Reached only if the write did not throw; the expected path goes through the catch
            // below.
            ADD_FAILURE() << "read-only property " << readOnly << " was written";
        } catch (const AutomationError& e) {
            EXPECT_EQ(e.number(), ErrSetNotSupported);
        }
    }
}

// --- State file ----------------------------------------------------------------------

TEST_F(SeekloomControl, StateFileFlagsAndPriorityAreReadByTheirRules)
{
    // A flag is off only if its text contains "FALSE" in capitals, even in the middle of other
    // text. So "false", "0" and an empty value all count as on.
    struct Case
    {
        const char* text;
        bool flag;
    } flags[] = {{"TRUE", true}, {"false", true}, {"0", true}, {"", true}, {"FALSE", false}, {"xxFALSEyy", false}};
    for (const Case& f : flags) {
        // The control of the previous round wrote this file when it was destroyed, so each round
        // starts without it.
        QFile::remove(statePath("Seekloom_v2"));
        platform::ini::writeString(statePath("Seekloom_v2"), "General", "CaseSensitive", QString::fromLatin1(f.text));
        platform::ini::writeString(statePath("Seekloom_v2"), "General", "SupportOfficeDocs",
                                   QString::fromLatin1(f.text));
        // 9 is out of range and gives 2, the same priority as with no state file.
        platform::ini::writeString(statePath("Seekloom_v2"), "General", "ThreadPriority", "9");
        CSeekloomCtrl c;
        EXPECT_EQ(c.CaseSensitive(), f.flag) << f.text;
        EXPECT_EQ(c.SupportOfficeDocs(), f.flag) << f.text;
        EXPECT_EQ(c.ThreadPriority(), 2) << f.text;
    }
    // The last round left SupportOfficeDocs=FALSE in the file. Without the removal the fresh
    // control would read that and not its built-in defaults.
    QFile::remove(statePath("Seekloom_v2"));
    CSeekloomCtrl fresh;
    EXPECT_FALSE(fresh.CaseSensitive());
    EXPECT_FALSE(fresh.WholeWordOnly());
    EXPECT_FALSE(fresh.LookInSubfolders());
    EXPECT_FALSE(fresh.RegularExpression());
    EXPECT_TRUE(fresh.SupportOfficeDocs());
    EXPECT_EQ(fresh.ThreadPriority(), 2);
}

TEST_F(SeekloomControl, DestructionWritesTheSixKeysInOrderUnderTheContainersName)
{
    {
        // The inner block ends the control's life, and with it the file is written before it is
        // read below.
        CSeekloomCtrl c(QStringLiteral("Seekloom1"));
        c.SetWholeWordOnly(true);
        c.SetThreadPriority(0);
        c.SetSupportOfficeDocs(false);
    }
    // The comparison is byte for byte: keys that were never set are written too, the order is
    // fixed and each line ends in CR LF.
    EXPECT_EQ(readFile(statePath("Seekloom1")),
              QByteArray("[General]\r\nCaseSensitive=FALSE\r\nWholeWordOnly=TRUE\r\nLookInSubfolders=FALSE\r\n"
                         "RegularExpression=FALSE\r\nSupportOfficeDocs=FALSE\r\nThreadPriority=0\r\n"));
    CSeekloomCtrl again(QStringLiteral("Seekloom1"));
    EXPECT_TRUE(again.WholeWordOnly());
    EXPECT_EQ(again.ThreadPriority(), 0);
    {
        // A control without a container's name writes its file under the default name, even if
        // nothing was set.
        CSeekloomCtrl unnamed;
    }
    EXPECT_TRUE(QFile::exists(statePath("Seekloom_v2")));
}

// --- Begin and the events of a run ------------------------------------------------------

TEST_F(SeekloomControl, BeginRefusesBadSettingsWithOneError)
{
    // The first case has neither text nor path and still expects 507 alone: the text is checked
    // before the path, and the first failure ends the checks. The last case shows that a faulty
    // expression is found in Begin, before a run starts.
    struct Case
    {
        const char* path;
        const char* text;
        const char* ext;
        bool regex;
        const char* error;
    } cases[] = {
        {"", "", "*.*", false, "OnError(507, Invalid Search String:  )"},
        {"", "abc", "*.*", false, "OnError(508, Invalid Search Folder/Path: )"},
        {"/tmp", "abc", "", false, "OnError(509, Invalid Search File Type: )"},
        {"/tmp", "ab[c", "*.*", true, "OnError(507, Invalid Search String:  ab[c (a \"[\" without its \"]\"))"},
    };
    for (const Case& k : cases) {
        CSeekloomCtrl c;
        EventLog log(c);
        c.SetRegularExpression(k.regex);
        prepare(c, QString::fromLatin1(k.path), QString::fromLatin1(k.text), QString::fromLatin1(k.ext));
        EXPECT_FALSE(c.Begin()) << k.error;
        // The whole list is compared, so a refused Begin must not fire ScanStarted either.
        EXPECT_EQ(log.events, QStringList{QString::fromLatin1(k.error)});
        EXPECT_FALSE(c.SearchActive());
    }
}

TEST_F(SeekloomControl, AMissingPathIsReportedBetweenStartAndCompletion)
{
    CSeekloomCtrl c;
    EventLog log(c);
    // Begin checks only that a path is given, not that it exists. It therefore returns true here,
    // and the missing folder is reported during the run, with the slash that the setter added.
    const QString missing = m_dir.filePath(QStringLiteral("nowhere"));
    prepare(c, missing, QStringLiteral("abc"));
    ASSERT_TRUE(c.Begin());
    EXPECT_EQ(log.events, QStringList{"ScanStarted"}); // fired inside Begin
    ASSERT_TRUE(waitUntil([&] { return log.events.size() == 3; }));
    EXPECT_EQ(log.events, (QStringList{"ScanStarted", "OnError(508, Invalid Search Folder/Path: " + missing + "/)",
                                       "ScanCompleted"}));
    EXPECT_EQ(c.SearchCount(), 0);
    EXPECT_FALSE(c.SearchActive());
}

TEST_F(SeekloomControl, ASearchFindsTheTreesHitsAndWritesTheTabReport)
{
    ASSERT_TRUE(writeFile(m_tree + "b.txt", "one abc\r\nabc\tabc\r\n"));
    ASSERT_TRUE(writeFile(m_tree + "a.TXT", "nothing\n"));
    ASSERT_TRUE(writeFile(m_tree + "c.log", "abc\n"));
    ASSERT_TRUE(writeFile(m_tree + "sub/d.txt", "ABC\n"));
    CSeekloomCtrl c;
    EventLog log(c);
    prepare(c, m_tree, QStringLiteral("abc"), QStringLiteral("*.txt"));
    c.SetLookInSubfolders(true);
    ASSERT_TRUE(runToEnd(c));
    ASSERT_TRUE(waitUntil([&] { return log.events.size() == 2; }));
    EXPECT_EQ(log.events, (QStringList{"ScanStarted", "ScanCompleted"}));
    ASSERT_EQ(c.SearchCount(), 4);
    QString path, text;
    int line = 0, column = 0;
    // Records count from 0, lines and columns from 1. Record 2 is the second "abc" of "abc\tabc";
    // it starts at column 5 because the tab counts as a single column.
    ASSERT_TRUE(c.GetFileData(2, path, line, column, text));
    EXPECT_EQ(path, m_tree + "b.txt");
    EXPECT_EQ(line, 2);
    EXPECT_EQ(column, 5);
    EXPECT_EQ(text, QStringLiteral("abc"));

    const QString report = m_dir.filePath(QStringLiteral("report.tab"));
    ASSERT_TRUE(c.SaveDataToTabFile(report));
    const QByteArray t = m_tree.toUtf8();
    EXPECT_EQ(readFile(report), "File\tLine\tCol\tItemFound\r\n" + t + "b.txt\t1\t5\tabc\r\n" + t
                                    + "b.txt\t2\t1\tabc\tabc\r\n" + t + "b.txt\t2\t5\tabc\r\n" + t
                                    + "sub/d.txt\t1\t1\tABC\r\n");

    // A full disk keeps the hit file as it was and fails like one that
    // cannot be opened.
    {
        const QByteArray before = readFile(report);
        ScopedEnv env;
        env.set("KESTRANE_TEST_FULL_DISK", m_dir.path());
        log.events.clear();
        EXPECT_FALSE(c.SaveDataToTabFile(report));
        EXPECT_EQ(readFile(report), before);
        EXPECT_EQ(log.events, QStringList{"OnError(504, Unable to open file:  " + report + ")"});
    }
    // The same on a small file system filled to its last byte, where one
    // can be mounted (else the folder is told it has no room).
    {
        const FullFolder full(m_dir.filePath(QStringLiteral("full")));
        const QString onDisk = m_dir.filePath(QStringLiteral("full/report.tab"));
        // The copy has to be made before the disk is filled, since it is the earlier report that
        // must survive the failed save.
        ASSERT_TRUE(QFile::copy(report, onDisk));
        full.fill();
        ScopedEnv env;
        if (!full.mounted())
            env.set("KESTRANE_TEST_FULL_DISK", m_dir.filePath(QStringLiteral("full")));
        log.events.clear();
        EXPECT_FALSE(c.SaveDataToTabFile(onDisk));
        EXPECT_EQ(readFile(onDisk), readFile(report));
        EXPECT_EQ(log.events, QStringList{"OnError(504, Unable to open file:  " + onDisk + ")"});
    }

    // Out of range and unwritable: an error each, nothing changed.
    log.events.clear();
    // With four hits the valid records are 0 to 3, so -1 and 4 lie just outside on either side.
    // The save fails because its target is a folder.
    EXPECT_FALSE(c.GetFileData(-1, path, line, column, text));
    EXPECT_FALSE(c.GetFileData(4, path, line, column, text));
    EXPECT_FALSE(c.SaveDataToTabFile(m_tree));
    EXPECT_EQ(log.events, (QStringList{"OnError(506, RecordNumber argument is invalid)",
                                       "OnError(506, RecordNumber argument is invalid)",
                                       "OnError(504, Unable to open file:  " + m_tree + ")"}));
    // Still the line of record 2 read above: a refused GetFileData leaves the caller's variables
    // untouched.
    EXPECT_EQ(line, 2);
}

TEST_F(SeekloomControl, EveryNameOfATreeIsSearchedAndKeepsTheTabReportWhole)
{
    // Names as real folders hold them: separators of the tab report, shell
    // and pattern characters, and bytes that are no UTF-8 (in a file and a
    // folder name), which the walk must still open by their own bytes.
    const QByteArray tree = QFile::encodeName(m_tree);
    // Each file gets one line with one hit, so the number of hits must equal the number of names.
    // In the first name the escape is a tab followed by "here.txt".
    const QList<QByteArray> names{"tab\there.txt", "line\nbreak.txt", "cr\rhere.txt", "-dash.txt",
                                  "star*?[.txt",   "quote\"'.txt",    "bad\xff.txt",  "dir\xfe/inner.txt"};
    // The temporary folder cannot remove names it cannot spell.
    struct Cleanup
    {
        QByteArray tree;
        // Being a destructor, this also runs when an assertion leaves the test early. The inner
        // file goes first, because rmdir removes only an empty folder.
        ~Cleanup()
        {
            ::unlink((tree + "bad\xff.txt").constData());
            ::unlink((tree + "dir\xfe/inner.txt").constData());
            ::rmdir((tree + "dir\xfe").constData());
        }
    } cleanup{tree};
    ASSERT_EQ(::mkdir((tree + "dir\xfe").constData(), 0700), 0);
    for (const QByteArray& name : names) {
        QFile f;
        // Opened by its raw bytes, since a QString could not carry the names that are no UTF-8.
        // The QFile then takes over the descriptor and closes it.
        const int fd = ::open((tree + name).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0) << name.constData();
        ASSERT_TRUE(f.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle));
        f.write("a hit\n");
    }
    CSeekloomCtrl c;
    EventLog log(c);
    prepare(c, m_tree, QStringLiteral("hit"));
    c.SetLookInSubfolders(true);
    ASSERT_TRUE(runToEnd(c));
    // Waits for at least two events, not exactly two, so that an unexpected error shows up in the
    // comparison below and not as a timeout.
    ASSERT_TRUE(waitUntil([&] { return log.events.size() >= 2; }));
    EXPECT_EQ(log.events, (QStringList{"ScanStarted", "ScanCompleted"}));
    EXPECT_EQ(c.SearchCount(), names.size());

    const QString report = m_dir.filePath(QStringLiteral("names.tab"));
    ASSERT_TRUE(c.SaveDataToTabFile(report));
    const QList<QByteArray> lines = readFile(report).split('\n');
    ASSERT_EQ(lines.size(), names.size() + 2); // the header, and nothing after the last line end
    // The loop leaves out the empty piece after the last line end. Four fields and a single CR at
    // the very end prove that no name added a separator: a raw tab would make a fifth field, a raw
    // line break an extra line.
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_EQ(lines[i].split('\t').size(), 4) << lines[i].constData();
        EXPECT_EQ(lines[i].indexOf('\r'), lines[i].size() - 1) << lines[i].constData();
    }
    // Tab and line break in a name are each written as "?". The hit in "a hit" starts at column 3.
    EXPECT_TRUE(lines.contains(tree + "line?break.txt\t1\t3\thit\r"));
    EXPECT_TRUE(lines.contains(tree + "tab?here.txt\t1\t3\thit\r"));
}

TEST_F(SeekloomControl, OneNamedFileOfAFolderOrAFilePathIsSearchedAlone)
{
    ASSERT_TRUE(writeFile(m_tree + "one.txt", "abc\n"));
    ASSERT_TRUE(writeFile(m_tree + "two.txt", "abc\n"));
    ASSERT_TRUE(writeFile(m_tree + "sub/one.txt", "abc\n"));
    CSeekloomCtrl c;
    // The blanks around the file name are dropped and the name is stored in capitals, yet it still
    // finds one.txt. Naming one file also switches off the walk: sub/one.txt is not counted
    // although subfolders are on.
    prepare(c, m_tree + "  ", QStringLiteral("abc"), QStringLiteral(" one.txt "));
    c.SetLookInSubfolders(true);
    c.SetSearchPath(m_tree);
    ASSERT_TRUE(runToEnd(c));
    EXPECT_EQ(c.SearchCount(), 1);
    EXPECT_EQ(c.SearchExt(), QStringLiteral("ONE.TXT"));

    c.SetSearchPath(m_tree + "two.txt"); // stored as ".../two.txt/"
    // No file here fits this pattern. The hit is found all the same, because a path that names a
    // file is searched whatever the pattern says, and the hit's path comes without the stored end
    // slash.
    c.SetSearchExt(QStringLiteral("*.NONE"));
    ASSERT_TRUE(runToEnd(c));
    ASSERT_EQ(c.hits().size(), 1u);
    EXPECT_EQ(c.hits()[0].FilePath, m_tree + "two.txt");
}

TEST_F(SeekloomControl, BeginDuringARunIsRefusedAndAbortEndsItWithoutCompletion)
{
    // 200 files at 41 ms each make about 8.2 s, long enough that the run cannot end by itself
    // before it is aborted.
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(writeFile(m_tree + QStringLiteral("f%1.txt").arg(i, 3, 10, QLatin1Char('0')), "abc\n"));
    CSeekloomCtrl c;
    EventLog log(c);
    prepare(c, m_tree, QStringLiteral("abc"));
    c.SetThreadPriority(CSeekloomCtrl::Idle); // 41 ms per entry: about 8 s
    ASSERT_TRUE(c.Begin());
    ASSERT_TRUE(waitUntil([&] { return c.SearchCount() >= 3; }));
    // The refusal is fired inside Begin, so it is in the log without a wait, and the running
    // search is not disturbed.
    EXPECT_FALSE(c.Begin());
    EXPECT_EQ(log.events.last(), QStringLiteral("OnError(502, Search is in process, abort current search first.)"));

    QElapsedTimer timer;
    timer.start();
    c.Abort();
    EXPECT_FALSE(c.SearchActive());
    EXPECT_LT(timer.elapsed(), 3000);
    // Time and count are taken right after Abort and compared again later, to show that nothing
    // goes on working in the background.
    const int time = c.SearchTime();
    const int found = c.SearchCount();
    EXPECT_GE(found, 3);
    QThread::msleep(100);
    // The condition never holds on purpose: this processes events for 300 ms, so that a completion
    // still in the queue would reach the log.
    waitUntil([] { return false; }, 300);
    EXPECT_EQ(log.events.count(QStringLiteral("ScanCompleted")), 0);
    EXPECT_EQ(c.SearchTime(), time);
    EXPECT_EQ(c.SearchCount(), found);

    // Abort with no run returns at once and keeps the time.
    timer.restart();
    c.Abort();
    EXPECT_LT(timer.elapsed(), 100);
    EXPECT_EQ(c.SearchTime(), time);
}

TEST_F(SeekloomControl, AWorkerThatCannotStartEndsTheRun)
{
    ASSERT_TRUE(writeFile(m_tree + "a.txt", "abc\n"));
    CSeekloomCtrl c;
    EventLog log(c);
    prepare(c, m_tree, QStringLiteral("abc"));
    // Affects one start only, which is why the second Begin below succeeds.
    CSeekloomCtrl::failNextWorkerStart();
    EXPECT_FALSE(c.Begin());
    EXPECT_FALSE(c.SearchActive());
    // ScanStarted has already been fired when the thread fails to start, and no ScanCompleted
    // follows. A container must take Begin's false result as the end of the run.
    EXPECT_EQ(log.events,
              (QStringList{"ScanStarted", "OnError(510, Unable to start the search: no thread could be created.)"}));
    ASSERT_TRUE(runToEnd(c)); // the next Begin is not refused
    EXPECT_EQ(c.SearchCount(), 1);
}

// --- Office documents ------------------------------------------------------------------------

TEST_F(SeekloomControl, OfficeDocumentsAreSearchedThroughAPrivateCopyEach)
{
    // Each file takes another way: a.doc and b.xlsx are converted as text document and as sheet,
    // c.docx fails and gives an error, and d.doc finds no office and is searched by its own bytes.
    ASSERT_TRUE(writeFile(m_tree + "a.doc", "raw bytes\n"));
    ASSERT_TRUE(writeFile(m_tree + "b.xlsx", "raw bytes\n"));
    ASSERT_TRUE(writeFile(m_tree + "c.docx", "raw bytes\n"));
    ASSERT_TRUE(writeFile(m_tree + "d.doc", "raw needle\n"));
    QStringList copies;
    CSeekloomCtrl c;
    EventLog log(c);
    // Called on the worker's thread while a search runs, so the list it fills is read only after
    // the run has ended.
    c.setOfficeConverter([&](OfficeKind kind, const QString& source, const QString& target, QString*) {
        copies << target;
        EXPECT_EQ(readFile(target), QByteArray()) << "a fresh, empty copy each time";
        if (source.endsWith("c.docx"))
            return ConversionResult::Failed; // the earlier copy's text must not count for it
        if (source.endsWith("d.doc"))
            return ConversionResult::Unavailable;
        writeFile(target, kind == OfficeKind::Word ? "the needle\r\n" : "x\tneedle\r\n");
        return ConversionResult::Converted;
    });
    prepare(c, m_tree, QStringLiteral("needle"));
    ASSERT_TRUE(runToEnd(c));
    ASSERT_TRUE(waitUntil([&] { return log.events.contains("ScanCompleted"); }));
    std::vector<std::pair<QString, int>> found;
    for (const auto& h : c.hits())
        found.emplace_back(h.FilePath, h.ColumnNumber);
    // Hits name the document, not its temporary copy, and columns count in the text searched: "the
    // needle" gives 5, "x\tneedle" gives 3, and "raw needle" in d.doc gives 5.
    EXPECT_EQ(found, (std::vector<std::pair<QString, int>>{
                         {m_tree + "a.doc", 5}, {m_tree + "b.xlsx", 3}, {m_tree + "d.doc", 5}}));
    EXPECT_EQ(log.events, (QStringList{"ScanStarted", "OnError(504, Unable to open file:  " + m_tree + "c.docx)",
                                       "ScanCompleted"}));
    // One call for each document, the failed and the unavailable one included, and no target is
    // used twice. All copies lie below the private folder and are gone after the run.
    EXPECT_EQ(copies.size(), 4);
    EXPECT_EQ(QSet<QString>(copies.begin(), copies.end()).size(), 4);
    for (const QString& copy : copies) {
        EXPECT_TRUE(copy.startsWith(privateTemp())) << copy.toStdString();
        EXPECT_FALSE(QFile::exists(copy)) << copy.toStdString();
    }

    // With office documents off, their own bytes are searched.
    c.SetSupportOfficeDocs(false);
    // All four files hold "raw" in their own bytes, while the converter's texts do not, so four
    // hits prove that no conversion took part.
    c.SetSearchString(QStringLiteral("raw"));
    ASSERT_TRUE(runToEnd(c));
    EXPECT_EQ(c.SearchCount(), 4);
}

TEST_F(SeekloomControl, PipesAndDevicesAreNeverHandedToTheOffice)
{
    // The office would wait for ever on a pipe or read a device without
    // end: like any file that is no regular file, such a name reports 504,
    // here named as the one file of the folder to search.
    ASSERT_EQ(::mkfifo(QFile::encodeName(m_tree + "pipe.doc").constData(), 0600), 0);
    // The name is a link with an office ending, so the type has to be judged by what the link
    // leads to; reading /dev/zero never ends.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), m_tree + "zero.xls"));
    QStringList calls;
    const auto converter = [&](OfficeKind, const QString& source, const QString&, QString*) {
        calls << source;
        return ConversionResult::Failed;
    };
    for (const QString name : {"pipe.doc", "zero.xls"}) {
        SCOPED_TRACE(name.toStdString());
        CSeekloomCtrl c;
        c.SetSupportOfficeDocs(true);
        c.setOfficeConverter(converter);
        EventLog log(c);
        prepare(c, m_tree, QStringLiteral("x"), name);
        ASSERT_TRUE(runToEnd(c));
        ASSERT_TRUE(waitUntil([&] { return log.events.contains("ScanCompleted"); }));
        // The error gives the name as it was passed in, although the control keeps its pattern in
        // capitals.
        EXPECT_EQ(log.events, (QStringList{"ScanStarted", "OnError(504, Unable to open file:  " + m_tree + name + ")",
                                           "ScanCompleted"}));
        // The direct call applies the same check: it answers false, and the list of converter
        // calls stays empty.
        EXPECT_FALSE(c.SaveOfficeDocAsText(m_tree + name, m_dir.filePath(QStringLiteral("copy.txt"))));
    }
    EXPECT_EQ(calls, QStringList());
}

TEST_F(SeekloomControl, SaveOfficeDocAsTextAnswersByTypeAndResult)
{
    CSeekloomCtrl c;
    QStringList calls;
    // Captured by reference, so the result can be changed between calls without setting a new
    // converter.
    ConversionResult answer = ConversionResult::Converted;
    c.setOfficeConverter([&](OfficeKind kind, const QString& source, const QString&, QString*) {
        calls << QStringLiteral("%1 %2").arg(int(kind)).arg(QFileInfo(source).fileName());
        return answer;
    });
    const QString target = m_dir.filePath(QStringLiteral("out.txt"));
    // The ending alone picks the kind, in capitals or not: .doc and .odt give 1, .xls and .ods
    // give 2. The .txt and .odp files are refused before the converter is called, so they are
    // missing from the calls compared at the end.
    EXPECT_TRUE(c.SaveOfficeDocAsText(QStringLiteral("/x/a.DOC"), target));
    EXPECT_TRUE(c.SaveOfficeDocAsText(QStringLiteral("/x/b.xls"), target));
    EXPECT_FALSE(c.SaveOfficeDocAsText(QStringLiteral("/x/c.txt"), target));
    EXPECT_TRUE(c.SaveOfficeDocAsText(QStringLiteral("/x/e.odt"), target));
    EXPECT_TRUE(c.SaveOfficeDocAsText(QStringLiteral("/x/f.ODS"), target));
    EXPECT_FALSE(c.SaveOfficeDocAsText(QStringLiteral("/x/g.odp"), target)) << "presentations are not converted";
    ASSERT_TRUE(writeFile(target, "stale text"));
    answer = ConversionResult::Failed;
    EXPECT_FALSE(c.SaveOfficeDocAsText(QStringLiteral("/x/d.doc"), target));
    EXPECT_EQ(readFile(target), QByteArray("stale text")) << "a failed conversion keeps the earlier target";
    EXPECT_EQ(calls, (QStringList{"1 a.DOC", "2 b.xls", "1 e.odt", "2 f.ODS", "1 d.doc"}));
}

TEST_F(SeekloomControl, ErrorsQueuedTogetherArriveInOrderBeforeTheCompletion)
{
    for (const char* name : {"a.doc", "b.doc", "c.doc"})
        ASSERT_TRUE(writeFile(m_tree + name, "x\n"));
    CSeekloomCtrl c;
    EventLog log(c);
    // Each of the three documents fails, which queues three errors from one run.
    c.setOfficeConverter([](OfficeKind, const QString&, const QString&, QString*) { return ConversionResult::Failed; });
    prepare(c, m_tree, QStringLiteral("x"));
    ASSERT_TRUE(c.Begin());
    // Nothing is delivered while this thread does not process events.
    while (c.SearchActive())
        QThread::msleep(5);
    // ScanStarted is fired directly in Begin; the rest waits in this thread's queue. SearchActive
    // turns false without the event loop, so it says nothing about which events have arrived.
    EXPECT_EQ(log.events, QStringList{"ScanStarted"});
    // Five events: the start, three errors in the order of the files, and the completion.
    ASSERT_TRUE(waitUntil([&] { return log.events.size() == 5; }));
    const QString e = QStringLiteral("OnError(504, Unable to open file:  ") + m_tree;
    EXPECT_EQ(log.events, (QStringList{"ScanStarted", e + "a.doc)", e + "b.doc)", e + "c.doc)", "ScanCompleted"}));
}

TEST_F(SeekloomControl, DestructionDuringABusyConversionWaitsForTheWorker)
{
    ASSERT_TRUE(writeFile(m_tree + "a.doc", "x\n"));
    ASSERT_TRUE(writeFile(m_tree + "b.txt", "needle\n"));
    // Set on the worker's thread and read on this one, hence atomic. It is declared outside the
    // block so that it outlives the control and its worker.
    std::atomic_bool inside{false};
    QElapsedTimer timer;
    {
        auto c = std::make_unique<CSeekloomCtrl>();
        // A conversion that outlasts Abort's 3 s, as a slow office would.
        c->setOfficeConverter([&](OfficeKind, const QString&, const QString& target, QString*) {
            inside = true;
            QThread::msleep(3500);
            writeFile(target, "needle\n");
            return ConversionResult::Converted;
        });
        prepare(*c, m_tree, QStringLiteral("needle"));
        ASSERT_TRUE(c->Begin());
        ASSERT_TRUE(waitUntil([&] { return inside.load(); }));
        // Started only once the conversion is under way; the end of the block then destroys the
        // control in the middle of it.
        timer.start();
    }
    // A destructor that did not wait would be done almost at once. The bound is below the 3500 ms
    // of the conversion because the timer starts a little after the worker has entered it.
    EXPECT_GE(timer.elapsed(), 3000);
}
