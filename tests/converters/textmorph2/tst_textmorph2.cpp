// Textmorph2 against a recording word processor: the calls it makes, in
// order and with their arguments, and the code, ErrorString and events of
// every failure.
#include "recordingword.h"

#include "converters/textmorph2/textmorph2ctrl.h"
#include "platform/com/com.h"
#include "platform/office/officeerrors.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::com::AutomationError;
using namespace platform::office;
using namespace textmorph2;

namespace {

struct Event
{
    int code;
    QString text;
    bool operator==(const Event& o) const { return code == o.code && text == o.text; }
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of Event;
// without it a failed comparison would print raw bytes.
void PrintTo(const Event& e, std::ostream* os)
{
    *os << "(" << e.code << ", \"" << e.text.toStdString() << "\")";
}

// The texts that go with codes -3 and -4. They are the same whatever the cause: the word
// processor's own message isn't passed on in those cases.
const QString kCannotCreate = QStringLiteral("Unable to create Word Application. Is it installed?");
const QString kCannotDestroy = QStringLiteral("Unable to destroy Word application. Is it installed?");

// The control under test talks to RecordingWord objects that share m_script with the test, and its
// OnError signals end up in m_events. The control keeps the script it was made with, so a test
// that puts a new one in m_script must call makeControl() again before it goes on.
class Textmorph2Test : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_source = m_dir.filePath(QStringLiteral("in put.doc"));
        m_target = m_dir.filePath(QStringLiteral("out.txt"));
        QFile f(m_source);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("document");
        m_ctrl = makeControl();
    }

    std::unique_ptr<Textmorph2Ctrl> makeControl()
    {
        auto ctrl = std::make_unique<Textmorph2Ctrl>();
        ctrl->setWordFactory(RecordingWord::factory(m_script));
        ctrl->setInstalledProbe(RecordingWord::installedProbe(m_script));
        ctrl->setVersionProbe([script = m_script] { return script->versionOnDisk; });
        QObject::connect(ctrl.get(), &Textmorph2Ctrl::OnError, [this](int code, const QString& text) {
            m_events.push_back({code, text});
        });
        return ctrl;
    }

    // The passwords are passed in the order open, write, template, template write, but the
    // recorded call has both open passwords before both write passwords. With open, write, tpl,
    // tplwrite and id 1 the result is Open(source,F,T,F,open,tpl,F,write,tplwrite)#1, where source
    // is the full path. The only flag set is the one for read-only.
    QString openCall(int id, const QString& pw = {}, const QString& pwTW = {}, const QString& tpl = {},
                     const QString& tplTW = {}) const
    {
        return QStringLiteral("Open(%1,F,T,F,%2,%3,F,%4,%5)#%6").arg(m_source, pw, tpl, pwTW, tplTW).arg(id);
    }
    // Both password places are empty: the control is expected to save without passwords even when
    // it opened the source with some.
    QString saveCall(int id, int format = 2) const
    {
        return QStringLiteral("SaveAs(%1,%2,F,,F,,F)#%3").arg(m_target).arg(format).arg(id);
    }
    static QString call(const char* name, int id) { return QStringLiteral("%1#%2").arg(QLatin1String(name)).arg(id); }

    // The start of the word processor that a first conversion of a control
    // makes (the installed test starts nothing).
    static QStringList firstStart(const char* alerts = "0")
    {
        return {QStringLiteral("create#1"), QStringLiteral("DisplayAlerts=%1#1").arg(QLatin1String(alerts)),
                call("Visible=F", 1)};
    }

    QTemporaryDir m_dir;
    QString m_source;
    QString m_target;
    std::shared_ptr<WordScript> m_script = std::make_shared<WordScript>();
    std::vector<Event> m_events;
    // Declared last and so destroyed first, while m_events, to which its error handler writes,
    // still exists.
    std::unique_ptr<Textmorph2Ctrl> m_ctrl;
};

TEST_F(Textmorph2Test, ConvertsWithTheWordProcessorsOwnCallsInOrder)
{
    m_ctrl->setInputFile_PassWord(QStringLiteral("open"));
    m_ctrl->setInputFile_PassWord_TW(QStringLiteral("write"));
    m_ctrl->setInputFileTemplate_PassWord(QStringLiteral("tpl"));
    m_ctrl->setInputFileTemplate_PassWord_TW(QStringLiteral("tplwrite"));
    m_ctrl->setVerbose(true);

    EXPECT_EQ(m_ctrl->OpenWordSaveAs(m_source, m_target, 6), 0);
    // Verbose shows as alert level -1 in place of 0, while the window still stays hidden. Version
    // is asked before Quit: the control ends the word processor only if it still answers, as the
    // server fault cases further down show by having no Quit.
    const QStringList expected = firstStart("-1")
                                 + QStringList{openCall(1, "open", "write", "tpl", "tplwrite"), saveCall(1, 6),
                                               call("Close(F)", 1), call("Version", 1), call("Quit", 1)};
    EXPECT_EQ(m_script->calls, expected);
    EXPECT_TRUE(m_events.empty());
    // Without an error ErrorString is a single blank, not an empty string.
    EXPECT_EQ(m_ctrl->ErrorString(), QStringLiteral(" "));
    EXPECT_EQ(m_ctrl->FilesJustCreatedCount(), 0);

    // A second conversion starts a new word processor but tests the
    // installation no more.
    m_script->calls.clear();
    EXPECT_EQ(m_ctrl->OpenWordSaveAs(m_source, m_target, 2), 0);
    EXPECT_EQ(m_script->calls.first(), QStringLiteral("create#2"));
    EXPECT_EQ(m_script->created, 2);
    EXPECT_EQ(m_script->installedAsked, 1);
}

TEST_F(Textmorph2Test, PathChecksAnswerBeforeTheWordProcessorIsTouched)
{
    struct Case
    {
        const char* what;
        QString source;
        QString target;
        int code;
        QString text;
    };
    const QString missing = m_dir.filePath(QStringLiteral("missing.doc"));
    // A folder counts as a missing file, and a target of blanks as an empty one. The text for -2
    // ends with the path after two carriage returns, so with an empty source nothing follows them.
    const Case cases[] = {
        {"missing source", missing, m_target, -2, QStringLiteral("Source file does not exist \r\r") + missing},
        {"empty source", QString(), m_target, -2, QStringLiteral("Source file does not exist \r\r")},
        {"folder as source", m_dir.path(), m_target, -2,
         QStringLiteral("Source file does not exist \r\r") + m_dir.path()},
        {"empty target", m_source, QString(), -8, QStringLiteral("Source or Target file path is empty")},
        {"blank target", m_source, QStringLiteral("   "), -8, QStringLiteral("Source or Target file path is empty")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_events.clear();
        EXPECT_EQ(m_ctrl->OpenWordSaveAs(c.source, c.target, 2), c.code);
        EXPECT_EQ(m_ctrl->ErrorString(), c.text);
        EXPECT_EQ(m_events, (std::vector<Event>{{c.code, c.text}}));
    }
    EXPECT_TRUE(m_script->calls.isEmpty());
}

// One failing member of the word processor per case: what the control
// returns, what it reports on the way, and that it still ends the word
// processor when it can.
TEST_F(Textmorph2Test, FailuresOfTheWordProcessorBecomeCodes)
{
    const AutomationError serverFault(ErrServerFault, QStringLiteral("The server threw an exception."));
    struct Case
    {
        const char* what;
        QString member;
        AutomationError error;
        bool saveWrites;
        int code;
        QStringList events; // descriptions of the -10 events, in order
        QStringList tail;   // calls after the start
        bool targetWritten;
    };
    const QString noDoc = QStringLiteral("No document is open.");
    // After a failed Open the control still goes on to SaveAs and Close. No document is open, so
    // both fail as well, which makes three events from one cause. A wrong password is the
    // exception: it returns -9, skips both calls and goes straight to ending the word processor.
    // After a server fault in SaveAs or Close the target decides: if it was written, the result is
    // 0 despite the reported event, otherwise -10. The other failures here give -10, even a failed
    // Close with the target in place.
    const Case cases[] = {
        {"open fails",
         "Open",
         AutomationError(ErrCannotOpen, "corrupt"),
         false,
         -10,
         {"corrupt", noDoc, noDoc},
         {"Open", "SaveAs", "Close(F)", "Version", "Quit"},
         false},
        {"wrong password",
         "Open",
         AutomationError(ErrPasswordIncorrect, "The password is incorrect."),
         false,
         -9,
         {"The password is incorrect."},
         {"Open", "Version", "Quit"},
         false},
        {"unmapped save format",
         "SaveAs",
         AutomationError(ErrInvalidArgument, "format"),
         false,
         -10,
         {"format"},
         {"Open", "SaveAs", "Close(F)", "Version", "Quit"},
         false},
        {"close fails",
         "Close",
         AutomationError(ErrCannotOpen, "close"),
         false,
         -10,
         {"close"},
         {"Open", "SaveAs", "Close(F)", "Version", "Quit"},
         true},
        {"server fault before the save wrote",
         "SaveAs",
         serverFault,
         false,
         -10,
         {"The server threw an exception."},
         {"Open", "SaveAs", "Version"},
         false},
        {"server fault after the save wrote",
         "SaveAs",
         serverFault,
         true,
         0,
         {"The server threw an exception."},
         {"Open", "SaveAs", "Version"},
         true},
        {"server fault at close",
         "Close",
         serverFault,
         false,
         0,
         {"The server threw an exception."},
         {"Open", "SaveAs", "Close(F)", "Version"},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A target left by the case before would make the exists() check below pass for the wrong
        // reason.
        QFile::remove(m_target);
        m_script = std::make_shared<WordScript>();
        m_script->failures.insert(c.member, c.error);
        m_script->saveWritesBeforeFailing = c.saveWrites;
        // Only the server fault ends the process: later calls then throw, so Version goes
        // unanswered and no Quit follows.
        m_script->dieWithFailure = c.error.number() == ErrServerFault;
        m_events.clear();
        m_ctrl = makeControl();

        EXPECT_EQ(m_ctrl->OpenWordSaveAs(m_source, m_target, 2), c.code);
        std::vector<Event> expectedEvents;
        for (const QString& text : c.events)
            expectedEvents.push_back({-10, text});
        EXPECT_EQ(m_events, expectedEvents);
        EXPECT_EQ(m_ctrl->ErrorString(), c.events.first()) << "the text names the first failure, the cause";

        // Drops the entries of the start, then cuts each call down to its name at the first ( or
        // #, so Version#1 becomes Version. Close gets its (F) back, so the test also sees that
        // changes aren't saved. The check for it still reads the whole entry, as t is assigned
        // last.
        QStringList tail = m_script->calls.mid(firstStart().size());
        for (QString& t : tail)
            t = t.left(t.indexOf(QRegularExpression(QStringLiteral("[(#]"))))
                + (t.contains(QStringLiteral("Close(F)")) ? QStringLiteral("(F)") : QString());
        EXPECT_EQ(tail, c.tail);
        EXPECT_EQ(QFile::exists(m_target), c.targetWritten);
    }
}

TEST_F(Textmorph2Test, AServerFaultDoesNotTakeAnOldTargetForTheConversion)
{
    QFile old(m_target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("from an earlier run");
    old.close();
    // The fault comes before anything is written, so the file on disk is the old one. In the table
    // above a server fault with a written target gives 0; here the mere existence of the target
    // mustn't be enough.
    m_script->failures.insert(QStringLiteral("SaveAs"), AutomationError(ErrServerFault, QStringLiteral("gone")));
    m_script->dieWithFailure = true;
    EXPECT_EQ(m_ctrl->OpenWordSaveAs(m_source, m_target, 2), -10);
}

TEST_F(Textmorph2Test, StartAndQuitFailures)
{
    struct Case
    {
        const char* what;
        bool installed;
        int failCreationFrom;
        QString failingMember;
        int code;
        std::vector<Event> events;
        int created;
    };
    // Each of the three start failures gives -3, also when the object exists but refuses the alert
    // level. The last number tells the causes apart: 0 means that the factory was never called, 1
    // that a start was tried. A failed Quit turns a finished conversion into -4.
    const Case cases[] = {
        {"not installed", false, 0, QString(), -3, {{-3, kCannotCreate}}, 0},
        {"installed but the start fails", true, 1, QString(), -3, {{-3, kCannotCreate}}, 1},
        {"alert level refused at start", true, 0, QStringLiteral("DisplayAlerts"), -3, {{-3, kCannotCreate}}, 1},
        {"quit fails", true, 0, QStringLiteral("Quit"), -4, {{-4, kCannotDestroy}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_script = std::make_shared<WordScript>();
        m_script->installed = c.installed;
        m_script->failCreationFrom = c.failCreationFrom;
        if (!c.failingMember.isEmpty())
            m_script->failures.insert(c.failingMember, AutomationError(ErrCannotOpen, QStringLiteral("refused")));
        m_events.clear();
        m_ctrl = makeControl();
        EXPECT_EQ(m_ctrl->OpenWordSaveAs(m_source, m_target, 2), c.code);
        EXPECT_EQ(m_events, c.events);
        EXPECT_EQ(m_script->created, c.created);
        EXPECT_EQ(m_ctrl->ErrorString(), c.events.back().text);
    }
}

TEST_F(Textmorph2Test, OptimizeForSpeedKeepsOneWordProcessorRunning)
{
    m_ctrl->setOptimizeForSpeed(true);
    EXPECT_TRUE(m_ctrl->OptimizeForSpeed());
    // Switching the property on starts the word processor at once, before any conversion.
    EXPECT_EQ(m_script->created, 1);

    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(m_ctrl->OpenWordSaveAs(m_source, m_target, 2), 0);
    EXPECT_EQ(m_script->created, 1);
    EXPECT_FALSE(m_script->calls.contains(call("Quit", 1)));

    m_ctrl->setOptimizeForSpeed(false);
    EXPECT_FALSE(m_ctrl->OptimizeForSpeed());
    EXPECT_EQ(m_script->calls.last(), call("Quit", 1));
    EXPECT_TRUE(m_events.empty());
}

TEST_F(Textmorph2Test, AKeptWordProcessorThatDiedIsReplaced)
{
    m_ctrl->setOptimizeForSpeed(true);
    // Set after the start, so that object 1 came up normally and dies at the next Version call.
    // The objects share this map of failures, which is why the factory below empties it before it
    // makes number 2; otherwise the replacement would fail the same way.
    m_script->failures.insert(QStringLiteral("Version"), AutomationError(ErrServerUnavailable, QStringLiteral("gone")));
    m_script->dieWithFailure = true;
    // The alive test fails once; the new word processor answers again.
    m_script->calls.clear();
    const auto script = m_script;
    m_ctrl->setWordFactory([script]() {
        script->failures.clear();
        return RecordingWord::factory(script)();
    });
    EXPECT_EQ(m_ctrl->OpenWordSaveAs(m_source, m_target, 2), 0);
    EXPECT_EQ(m_script->created, 2);
    EXPECT_TRUE(m_ctrl->OptimizeForSpeed());
    EXPECT_FALSE(m_script->calls.contains(call("Quit", 2))) << "still kept running";
}

TEST_F(Textmorph2Test, OptimizeForSpeedStaysOffWithoutAWordProcessor)
{
    for (bool installed : {false, true}) {
        SCOPED_TRACE(installed);
        m_script = std::make_shared<WordScript>();
        m_script->installed = installed;
        m_script->failCreationFrom = 1;
        m_ctrl = makeControl();
        m_ctrl->setOptimizeForSpeed(true);
        EXPECT_FALSE(m_ctrl->OptimizeForSpeed());
        EXPECT_EQ(m_script->created, installed ? 1 : 0);
        // Unlike a conversion, switching the property on reports no event when the start fails;
        // the caller learns of it by reading the property back as false. The counter above still
        // tells an attempt that failed, 1, from none at all, 0.
        EXPECT_TRUE(m_events.empty());
    }
}

// The installed test looks at the installation once per control and starts
// nothing: a window that loads and closes never starts the word processor.
TEST_F(Textmorph2Test, InstalledTestStartsNothingAndAsksOncePerControl)
{
    EXPECT_TRUE(m_ctrl->WordIsInstalled());
    EXPECT_TRUE(m_ctrl->WordIsInstalled());
    m_ctrl->setOptimizeForSpeed(false);
    EXPECT_TRUE(m_script->calls.isEmpty());
    EXPECT_EQ(m_script->installedAsked, 1);

    // The probe reads the script at the time of the call, so only a control that hasn't asked yet
    // sees the change. Each of the two controls asks once, and the second one's conversion uses
    // the kept answer, so installedAsked ends at 2.
    m_script->installed = false;
    auto second = makeControl();
    EXPECT_FALSE(second->WordIsInstalled());
    EXPECT_FALSE(second->WordIsInstalled());
    EXPECT_EQ(second->OpenWordSaveAs(m_source, m_target, 2), -3);
    EXPECT_EQ(m_script->installedAsked, 2);
    EXPECT_EQ(m_script->created, 0);
}

TEST_F(Textmorph2Test, WordVersionReadsTheVersionAsANumber)
{
    struct Case
    {
        const char* what;
        QString onDisk;
        bool installed;
        QString version;
        int failCreationFrom;
        double expected;
        std::vector<Event> events;
        int created; // word processors started for the answer
    };
    const Case cases[] = {
        {"from the installation", QStringLiteral("7.4"), true, QStringLiteral("16.0"), 0, 7.4, {}, 0},
        {"not installed", QStringLiteral("7.4"), false, QStringLiteral("7.4"), 0, 0, {{-3, kCannotCreate}}, 0},
        {"not on disk: asked", QString(), true, QStringLiteral("7.4"), 0, 7.4, {}, 1},
        {"not a number", QString(), true, QStringLiteral("7.4.7.2"), 0, 0, {}, 1},
        {"no word processor", QString(), true, QStringLiteral("7.4"), 1, 0, {{-3, kCannotCreate}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_script = std::make_shared<WordScript>();
        m_script->versionOnDisk = c.onDisk;
        m_script->installed = c.installed;
        m_script->version = c.version;
        m_script->failCreationFrom = c.failCreationFrom;
        m_events.clear();
        m_ctrl = makeControl();
        EXPECT_DOUBLE_EQ(m_ctrl->WordVersion(), c.expected);
        EXPECT_EQ(m_events, c.events);
        EXPECT_EQ(m_script->created, c.created);
        // A start that failed left no object behind, so there is no Quit to look for.
        if (c.created && !c.failCreationFrom) {
            EXPECT_EQ(m_script->calls.last(), QStringLiteral("Quit#1")) << "nothing left running";
        }
    }

    // A kept word processor answers itself.
    m_script = std::make_shared<WordScript>();
    // Two different versions show who answered: 7.5 can come only from the running word processor,
    // 7.4 from the disk.
    m_script->versionOnDisk = QStringLiteral("7.4");
    m_script->version = QStringLiteral("7.5");
    m_ctrl = makeControl();
    m_ctrl->setOptimizeForSpeed(true);
    EXPECT_DOUBLE_EQ(m_ctrl->WordVersion(), 7.5);
    EXPECT_EQ(m_script->created, 1);
}

TEST_F(Textmorph2Test, PropertyBagKeepsOnlyTheStateFile)
{
    m_ctrl->setStateFile(QStringLiteral("/x/state.ini"));
    m_ctrl->setVerbose(true);
    QVariantMap bag;
    m_ctrl->WriteProperties(bag);
    EXPECT_EQ(bag, (QVariantMap{{QStringLiteral("msStateFile"), QStringLiteral("/x/state.ini")},
                                {QStringLiteral("bUseStateFile"), true}}));

    auto restored = makeControl();
    restored->setVerbose(true);
    restored->ReadProperties(bag);
    EXPECT_EQ(restored->StateFile(), QStringLiteral("/x/state.ini"));
    EXPECT_TRUE(restored->Verbose()) << "a bag with the state file switched on changes nothing else";

    // Switched off: every property goes back to its default.
    restored->setInputFile_PassWord(QStringLiteral("pw"));
    restored->setErrorString(QStringLiteral("old"));
    restored->ReadProperties(
        {{QStringLiteral("msStateFile"), QStringLiteral("/y")}, {QStringLiteral("bUseStateFile"), false}});
    // The path /y in the bag is not taken over: StateFile falls back to its default, and
    // UseStateFile itself goes back to true although the bag said false.
    EXPECT_TRUE(restored->UseStateFile());
    EXPECT_FALSE(restored->Verbose());
    EXPECT_TRUE(restored->InputFile_PassWord().isEmpty());
    EXPECT_EQ(restored->ErrorString(), QStringLiteral(" "));
    EXPECT_TRUE(restored->StateFile().endsWith(QStringLiteral("/TMORF.INI")));
}

TEST_F(Textmorph2Test, LateBoundCallsByNameAndDispatchId)
{
    using namespace platform::com;
    QObject* ctl = m_ctrl.get();
    EXPECT_EQ(invokeById(ctl, 0x6003003a, QVariantList{m_source, m_target, 2}).toInt(), 0);
    EXPECT_EQ(getPropertyById(ctl, 0x6803002b).toInt(), 0);
    setPropertyById(ctl, 0x68030040, QStringLiteral("1-3"));
    // The value set by number reads back under the name in lower case, so both ways lead to the
    // same property.
    EXPECT_EQ(getProperty(ctl, QStringLiteral("convertspecificpages")).toString(), QStringLiteral("1-3"));
    EXPECT_EQ(memberOfDispId(ctl, 1), QStringLiteral("OnError"));
    // No widget application here: the About box must neither block nor crash.
    EXPECT_FALSE(invokeById(ctl, 0x60030036).isValid());
    try {
        invoke(ctl, QStringLiteral("FilesJustCreated"), QVariantList{1});
        FAIL() << "an empty list has no entry 1";
    } catch (const AutomationError& e) {
        // The constant is above the range of a signed int, so the cast turns it into the negative
        // value that number() is expected to return.
        EXPECT_EQ(e.number(), static_cast<int>(0x8002000Bu));
    }
}

TEST_F(Textmorph2Test, TextFileUtilitiesComeFromFieldsmith)
{
    qputenv("KESTRANE_LIBRARY_PATH", KESTRANE_BIN_DIR);
    const QString a = m_dir.filePath(QStringLiteral("a.txt"));
    const QString b = m_dir.filePath(QStringLiteral("b.txt"));
    const QString utf16 = m_dir.filePath(QStringLiteral("u.txt"));
    // The lambda returns nothing because ASSERT_TRUE needs that; a failure there leaves the lambda
    // but not the test.
    const auto write = [](const QString& path, const QByteArray& data) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    write(a, "one\r\n\r\ntwo\r\n");
    write(b, "zero\r\n");
    write(utf16, QByteArray("\xFF\xFE"
                            "a\0b\0",
                            6));

    // Joining appends a to b, giving zero, one, an empty line and two. The second call reads and
    // writes the same file and takes out just the empty line.
    EXPECT_EQ(m_ctrl->ConcatenateTwoTextFiles(a, b), 0);
    EXPECT_EQ(m_ctrl->DeleteEmptyLinesFromTextFile(b, b), 0);
    QFile result(b);
    ASSERT_TRUE(result.open(QIODevice::ReadOnly));
    EXPECT_EQ(result.readAll(), QByteArray("zero\r\none\r\ntwo\r\n"));
    EXPECT_TRUE(m_ctrl->IsFileUnicode(utf16));
    EXPECT_FALSE(m_ctrl->IsFileUnicode(a));
    EXPECT_NE(m_ctrl->ConcatenateTwoTextFiles(m_dir.filePath(QStringLiteral("none")), b), 0);
    EXPECT_TRUE(m_events.empty()) << "the utilities report by their result only";
    EXPECT_EQ(m_ctrl->ErrorString(), QStringLiteral(" "));
}

} // namespace
