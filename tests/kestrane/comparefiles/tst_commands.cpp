// The compare-files window's commands on a real window: swapping the
// documents, scroll locks, word wrap, font, saving and printing the active
// editor (with the default-printer switch), hide/show, editing, the editor
// bookkeeping and the right-click menu.
#include "fullfolder.h"
#include "scopedenv.h"
#include "tst_windowfixture.h"

#include "kestrane/common/clsmru.h"
#include "kestrane/common/globals.h"
#include "kestrane/comparefiles/comparefilescommands.h"
#include "kestrane/comparefiles/comparefileslayout.h"
#include "kestrane/comparefiles/comparefilesloading.h"
#include "kestrane/comparefiles/compareoptionspanel.h"
#include "kestrane/comparefiles/createreport.h"
#include "kestrane/comparefiles/dividerlabel.h"
#include "kestrane/comparefiles/editorcommands.h"
#include "kestrane/comparefiles/frmcomparefilesfindreplace.h"
#include "kestrane/comparefiles/modsetdefaultprinter.h"
#include "kestrane/comparefiles/printerservice.h"
#include "kestrane/comparefiles/scrollsynchronizer.h"
#include "kestrane/comparefiles/spinscrollbox.h"
#include "kestrane/mainwindow/documentwindowregistry.h"
#include "kestrane/mainwindow/frmmainmdi.h"
#include "linerecorder.h"
#include "platform/core/commandline.h"
#include "platform/core/folders.h"
#include "platform/core/ini.h"
#include "platform/core/runfiles.h"

#include <QAction>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrinter>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <utility>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using windowtest::WindowTest;

class CommandsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the window built next reads its surroundings as it
        // is set up.
        WindowTest::SetUp();
        // With its saved state, as the main window makes it: the recent-file
        // lists exist then.
        window.reset(new frmCompareFiles);
        window->Setup(QStringLiteral("1_CompareFile"), true);
        // A fatal failure here makes the test framework skip the test body, so the tests can use
        // both lists without checking them for null.
        ASSERT_TRUE(settings().mruOriginal && settings().mruModified);
        commands = CompareFilesCommands::of(window.get());
        ASSERT_NE(commands, nullptr);
    }
    void TearDown() override
    {
        CompareFilesCommands::setFontAnswer({});
        CompareFilesCommands::setPrintAnswer({});
        modSetDefaultPrinter::setPrinterService(nullptr);
        // The window goes before the base fixture is torn down, in the reverse order of SetUp. A
        // test that has already reset it leaves a null pointer here, and resetting that does
        // nothing.
        window.reset();
        WindowTest::TearDown();
    }
    // Hands out a reference, so a test can write a setting straight into the live window, as the
    // report tests do with rbDefaultReport.
    WindowSettings& settings() { return window->loading()->settings; }
    // The lines a detached recorder wrote to log, once there are atLeast
    // of them or five seconds have passed.
    static QStringList recordedLines(const QString& log, int atLeast)
    {
        // Declared outside the loop so that, when the time runs out, the caller gets the lines of
        // the last successful read. Its comparison then shows what did arrive instead of only that
        // something was late.
        QStringList lines;
        // The recorder is a separate process, so its line can appear at a moment the test does not
        // control. The limit keeps a recorder that never ran from hanging the test.
        QDeadlineTimer deadline(5000);
        // The file is opened and read from the start on each round, so lines from earlier calls
        // are counted too. A caller waiting for a third line passes 3, not 1.
        do {
            QFile file(log);
            if (file.open(QIODevice::ReadOnly))
                lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (lines.size() >= atLeast)
                break;
            // Waits with the event loop running, so the window goes on handling its events between
            // two reads.
            QTest::qWait(20);
        } while (!deadline.hasExpired());
        return lines;
    }
    // Gives the marker "<missing>" for a file that cannot be opened, so a comparison can tell a
    // lost file from one that was cut to nothing.
    static QByteArray readBytes(const QString& file)
    {
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Lists the rtb* files of both the temporary and the run folder. Tests compare the list from
    // before a save with the one after it, so files that were already there do not count as
    // leftovers.
    QStringList leftoverTemps() const
    {
        return QDir(platform::tempFolder()).entryList({QStringLiteral("rtb*")}, QDir::Files)
               + QDir(platform::runFolder()).entryList({QStringLiteral("rtb*")}, QDir::Files);
    }
    std::unique_ptr<frmCompareFiles> window;
    // Looked up from the window in SetUp and not owned here, so it must not be used once a test
    // has reset the window.
    CompareFilesCommands* commands = nullptr;
};

TEST_F(CommandsTest, SwapTwiceRestoresDocumentsNamesAndListsAndComparesEachTime)
{
    // Typed documents: a refresh compares what the editors hold.
    window->CFO->bReloadOnRefresh = false;
    // The texts go in with "\n" between lines, and Text() gives them back with "\r\n", which is
    // why the expected strings below are written differently from these.
    compareTexts(*window, QStringLiteral("alpha\nbeta"), QStringLiteral("alpha\ngamma"));
    window->cbSelectOriginal->setEditText(QStringLiteral("/docs/a.txt"));
    window->cbSelectModified->setEditText(QStringLiteral("/docs/b.txt"));
    // The spy starts after compareTexts, so the counts of 1 and 2 below belong to the two swaps
    // alone.
    QSignalSpy compared(window.get(), &frmCompareFiles::comparisonFinished);

    commands->mnuSwap->trigger();
    EXPECT_EQ(window->rtbOriginal->Text(), QStringLiteral("alpha\r\ngamma"));
    EXPECT_EQ(window->rtbModified->Text(), QStringLiteral("alpha\r\nbeta"));
    EXPECT_EQ(window->cbSelectOriginal->currentText(), QStringLiteral("/docs/b.txt"));
    EXPECT_EQ(window->cbSelectModified->currentText(), QStringLiteral("/docs/a.txt"));
    // The newest name stands at the end of clnMRU, so last() is the name the swap has just put in
    // the box.
    EXPECT_EQ(settings().mruOriginal->clnMRU.last(), QStringLiteral("/docs/b.txt"));
    EXPECT_EQ(compared.count(), 1);

    commands->mnuSwap->trigger();
    EXPECT_EQ(window->rtbOriginal->Text(), QStringLiteral("alpha\r\nbeta"));
    EXPECT_EQ(window->cbSelectOriginal->currentText(), QStringLiteral("/docs/a.txt"));
    EXPECT_EQ(window->cbSelectModified->currentText(), QStringLiteral("/docs/b.txt"));
    EXPECT_EQ(settings().mruOriginal->clnMRU.last(), QStringLiteral("/docs/a.txt"));
    EXPECT_EQ(settings().mruModified->clnMRU.last(), QStringLiteral("/docs/b.txt"));
    EXPECT_EQ(compared.count(), 2);
    // The view the swap used as scratch is built again.
    EXPECT_TRUE(window->rtbAIODiff->Text().contains(QStringLiteral("gamma")));
    EXPECT_TRUE(window->rtbAIODiff->Text().contains(QStringLiteral("beta")));
}

TEST_F(CommandsTest, ScrollLockItemsToggleTheirBitAndShowTheMode)
{
    // One click and the state expected after it. The steps run in sequence and each starts from
    // the mode the step before left, so their order cannot be changed freely.
    struct Step
    {
        QAction* item;
        qint16 mode;
        bool vertical;
        bool horizontal;
    };
    // Starts from a known mode, since the window was set up with its saved state. Vertical is bit
    // 1 and horizontal bit 2, so the four clicks lead from 0 to 1, then 1+2=3, then 3-1=2, then
    // 2-2=0.
    commands->setSynchType(0);
    const Step steps[] = {
        {commands->mnuScrollLockVertical, 1, true, false},
        {commands->mnuScrollLockHorizontal, 3, true, true},
        {commands->mnuScrollLockVertical, 2, false, true},
        {commands->mnuScrollLockHorizontal, 0, false, false},
    };
    for (const Step& s : steps) {
        s.item->trigger();
        EXPECT_EQ(commands->lSynchType(), s.mode);
        // The synchronizer holds a mode of its own. It has to follow the menu, or the check marks
        // would show one lock while the editors scroll by another.
        EXPECT_EQ(commands->synchronizer()->lSynchType, s.mode);
        EXPECT_EQ(commands->mnuScrollLockVertical->isChecked(), s.vertical) << s.mode;
        EXPECT_EQ(commands->mnuScrollLockHorizontal->isChecked(), s.horizontal) << s.mode;
    }
    // A value from the settings that is no mode checks nothing.
    commands->setSynchType(7);
    // The number 7 has both lock bits set, so testing the bits one by one would check both items.
    // That neither is checked shows that the whole value has to be a known mode.
    EXPECT_FALSE(commands->mnuScrollLockVertical->isChecked());
    EXPECT_FALSE(commands->mnuScrollLockHorizontal->isChecked());
}

TEST_F(CommandsTest, WordWrapSetsTheRightMarginOfTheFiveEditors)
{
    const RichEdit* editors[] = {window->rtbOriginal, window->rtbModified, window->rtbOriginalDiffFinal,
                                 window->rtbModifiedDiffFinal, window->rtbAIODiff};
    // Wrapping is switched on first, so the first click turns it off and the second turns it on
    // again, matching the order false, true in the loop.
    commands->SetWordWrap(true);
    for (bool expectedWrap : {false, true}) {
        commands->mnuWordWrap->trigger();
        EXPECT_EQ(commands->mnuWordWrap->isChecked(), expectedWrap);
        // A right margin of 0 means wrapping at the editor's own width. Unwrapped text gets a
        // margin of 1000000 instead, so wide that ordinary lines do not reach it.
        for (const RichEdit* editor : editors)
            EXPECT_EQ(editor->RightMargin(), expectedWrap ? 0 : 1000000) << editor->objectName().toStdString();
    }
    EXPECT_FALSE(window->rtbOriginalDiff->RightMargin() == 1000000);
}

TEST_F(CommandsTest, FontGoesToTheFiveEditorsAndTheSettingsCancelKeepsIt)
{
    std::optional<QFont> answer;
    // The answer is captured by reference, so one hook serves both halves of the test: empty
    // stands for a cancelled font dialog, and the value assigned later for a font that was chosen.
    CompareFilesCommands::setFontAnswer([&answer](const QFont&) { return answer; });
    const double before = window->rtbModified->fontSize();
    commands->mnuFontOfEditors->trigger();
    // A cancelled dialog must leave the size as it was, so it is compared with the size read
    // before and not with a fixed number.
    EXPECT_EQ(window->rtbModified->fontSize(), before);

    QFont chosen(QStringLiteral("Monospace"));
    chosen.setPointSizeF(17);
    answer = chosen;
    commands->mnuFontOfEditors->trigger();
    for (const RichEdit* editor : {window->rtbOriginal, window->rtbModified, window->rtbAIODiff}) {
        EXPECT_EQ(editor->fontName(), QStringLiteral("Monospace"));
        EXPECT_EQ(editor->fontSize(), 17);
    }
    // The settings must take the font as well as the editors, since they are what the window keeps
    // of the choice.
    EXPECT_EQ(settings().sFontName, QStringLiteral("Monospace"));
    EXPECT_EQ(settings().dFontSize, 17);
}

struct SaveCase
{
    const char* name;
    // The number used for lActiveEditor: 4 is the original document, 5 the modified one and 1 the
    // all-in-one difference view.
    qint32 editor;
    const char* target; // relative to the test's folder
    bool saved;
    bool listed; // the target joins the editor's recent-file list
};

TEST_F(CommandsTest, SaveActiveEditorAsCopiesReportsFailureAndLeavesNoTemporaryFile)
{
    QTemporaryDir out;
    window->rtbOriginal->setText(QStringLiteral("original text"));
    window->rtbAIODiff->setText(QStringLiteral("view text"));
    // Taken before the first save. Each case must bring the two folders back to exactly this list,
    // whether its save succeeded or failed.
    const QStringList before = leftoverTemps();
    const SaveCase cases[] = {
        {"document editor", 4, "doc.rtf", true, true},
        {"difference view", 1, "view.rtf", true, false},
        {"folder missing", 4, "missing/doc.rtf", false, false},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The list carries over from one case to the next, so a box from an earlier case would
        // otherwise count against this one.
        messages.clear();
        const QString target = out.filePath(QLatin1String(c.target));
        QString title;
        // Plays the user: a request for a file name gets the case's target and the first file
        // type, and the text of any other box is kept. The title is recorded because it shows
        // which editor the command believed it was saving.
        platform::ui::setHandler([&](const platform::ui::Request& r) {
            platform::ui::Reply reply;
            if (r.kind == platform::ui::Request::SaveFile) {
                title = r.title;
                reply.path = target;
                reply.filterIndex = 1;
            } else {
                messages << r.text;
            }
            return reply;
        });
        window->lActiveEditor = c.editor;
        commands->mnuSaveActiveEditorAs->trigger();
        EXPECT_EQ(title, c.editor == 4 ? QStringLiteral("Save ORIGINAL Editor As")
                                       : QStringLiteral("Save ALL IN ONE DIFF Editor As"));
        EXPECT_EQ(QFile::exists(target), c.saved);
        // A box appears exactly when the save failed. The missing folder must be reported, and a
        // successful save must stay silent.
        EXPECT_EQ(messages.isEmpty(), c.saved) << messages.join(QLatin1Char('|')).toStdString();
        // The difference view is saved but not listed, because its file is no document to compare.
        // The failed save is not listed either, so the list does not offer a file that was not
        // written.
        EXPECT_EQ(settings().mruOriginal->clnMRU.contains(target), c.listed);
        if (c.saved) {
            // Read back through a fresh editor, so the check covers the text a user would see on
            // loading and not the rich-text markup in the file.
            RichEdit back;
            ASSERT_EQ(back.LoadFile(target), 0);
            EXPECT_EQ(back.Text(), c.editor == 4 ? QStringLiteral("original text") : QStringLiteral("view text"));
        }
        EXPECT_EQ(leftoverTemps(), before);
    }
}

// Save As over an earlier document on a full disk: the box says the save
// failed, and the earlier document is still whole (not cut to what fitted).
TEST_F(CommandsTest, SaveAsOnAFullDiskKeepsTheEarlierDocument)
{
    QTemporaryDir out;
    // Declared after the temporary folder, so it is destroyed first, before the folder it lies in
    // is removed.
    const FullFolder full(out.filePath(QStringLiteral("full")));
    const QString target = out.filePath(QStringLiteral("full/doc.rtf"));
    QByteArray earlier;
    // The 200 lines come to 8290 bytes, while the new text below is 29 x 2000 = 58000 characters.
    // A save that wrote straight into the target would visibly cut or replace the earlier content.
    for (int i = 0; i < 200; ++i)
        earlier += "an earlier line of the document, line " + QByteArray::number(i) + "\n";
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(earlier), earlier.size());
    }
    // Filled only now, because the earlier document has to be written while there is still room
    // for it.
    full.fill();
    ScopedEnv env;
    // Where no real small disk could be mounted, the folder is named in an environment variable
    // instead, so the test also runs without the right to mount.
    if (!full.mounted())
        env.set("KESTRANE_TEST_FULL_DISK", out.filePath(QStringLiteral("full")));
    window->rtbOriginal->setText(QStringLiteral("the new text of the document\n").repeated(2000));
    platform::ui::setHandler([&](const platform::ui::Request& r) {
        platform::ui::Reply reply;
        if (r.kind == platform::ui::Request::SaveFile) {
            reply.path = target;
            reply.filterIndex = 1;
        } else {
            messages << r.text;
        }
        return reply;
    });
    window->lActiveEditor = 4;
    messages.clear();
    commands->mnuSaveActiveEditorAs->trigger();
    EXPECT_FALSE(messages.isEmpty()) << "the failure is said";
    QFile file(target);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Compared byte for byte. A file that merely exists, or that has the right beginning, would
    // not show that the earlier document survived.
    EXPECT_EQ(file.readAll(), earlier);
    // Hidden files are listed too, so a half-written temporary file with a leading dot would also
    // be noticed. The filler is part of the test's own set-up and is taken out before the
    // comparison.
    QStringList left = QDir(out.filePath(QStringLiteral("full"))).entryList(QDir::Files | QDir::Hidden);
    left.removeAll(QStringLiteral("filler"));
    EXPECT_EQ(left, QStringList{QStringLiteral("doc.rtf")});
}

TEST_F(CommandsTest, SaveInAConvertedFormatWithoutTheComponentIsReportedUnavailable)
{
    // With the component present the save could succeed, and the message this test expects would
    // not come.
    if (window->Textmorph1)
        GTEST_SKIP() << "the word-processor component is installed here";
    QTemporaryDir out;
    const QString target = out.filePath(QStringLiteral("doc.doc"));
    platform::ui::setHandler([&](const platform::ui::Request& r) {
        platform::ui::Reply reply;
        if (r.kind == platform::ui::Request::SaveFile) {
            reply.path = target;
            // The third file type is the word-processor format, which needs the component. The
            // first one, used by the tests above, is written without it.
            reply.filterIndex = 3;
        } else {
            messages << r.text;
        }
        return reply;
    });
    window->lActiveEditor = 5;
    commands->SaveActiveEditorAs();
    EXPECT_FALSE(QFile::exists(target));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.first().contains(QStringLiteral("not available")));
    EXPECT_TRUE(settings().mruModified->clnMRU.isEmpty());
    // The chosen file type is remembered although the save failed, so the next dialog can start
    // from it.
    EXPECT_EQ(settings().lLastSelectedFileFilterIndex, 3);
}

// Stands in for the word-processor control: writes its target privately,
// as the office process does, and answers a set result.
class FakeWordSaver : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString ErrorString MEMBER errorString)
    Q_PROPERTY(bool OptimizeForSpeed MEMBER optimize)
public:
    using QObject::QObject;
    // The value the next call returns. Zero stands for success and writes the file, while another
    // value leaves the disk untouched.
    int result = 0;
    // Reachable as the property ErrorString. The case with result -10 expects this text in the
    // box, so there the reason comes from the control and not from a fixed message.
    QString errorString = QStringLiteral("the control's own reason");
    bool optimize = false;
    // Being invokable, it can be called by name through Qt's meta-object system. Its name and
    // parameter types are therefore part of what the caller relies on, and a changed signature
    // would still compile here.
    Q_INVOKABLE int OpenWordSaveAs(const QString& source, const QString& target, int type)
    {
        Q_UNUSED(source);
        Q_UNUSED(type);
        if (result == 0) {
            QFile out(target);
            out.open(QIODevice::WriteOnly);
            out.write("converted");
            // The file is made readable by its owner alone, so the usual permissions expected
            // later cannot come from this class. The save command has to set them.
            out.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        }
        return result;
    }
};

// The chosen type's extension is added to a name without one, saved files
// get the user's usual permissions, the control's results are told by
// their texts (none for -4), and the document box keeps naming the file
// the editor came from.
TEST_F(CommandsTest, SaveAsAddsTheTypesExtensionAndTellsTheControlsResults)
{
    // The window is the parent and deletes the object, so the test does not.
    auto* saver = new FakeWordSaver(window.get());
    window->Textmorph1.setCreate([saver] { return saver; });
    // The creator is used when the control is first asked for. If the window had already made one,
    // get() returns that one and the fake would not be reached, so the test steps aside.
    if (window->Textmorph1.get() != saver)
        GTEST_SKIP() << "the window made its word-processor control already";
    QTemporaryDir out;
    window->rtbOriginal->setText(QStringLiteral("original text"));
    const QString loadedFrom = out.filePath(QStringLiteral("loaded.txt"));
    // No file of this name is made. Only the name in the box matters, because the test checks that
    // saving elsewhere does not change it.
    window->cbSelectOriginal->setCurrentText(loadedFrom);
    window->bReloadOriginal = false;
    window->lActiveEditor = 4;
    // A fixed mask makes the expected permissions the same for every user: 0666 without 022 gives
    // 0644, read and write for the owner and read for the others. The previous mask is put back at
    // the end.
    mode_t mask = ::umask(022);
    struct Case
    {
        const char* what;
        int filter;
        const char* picked;
        int result;
        // The name expected on disk. The first case picks "doc" and expects "doc.RTF", while
        // "notes.text" already has an extension and keeps it, although it is not the usual one of
        // its type.
        const char* written; // empty: nothing written
        QString message;
    };
    const Case cases[] = {
        {"rich text, no extension", 1, "doc", 0, "doc.RTF", {}},
        {"word processor, no extension", 3, "letter", 0, "letter.doc", {}},
        {"plain text, extension kept", 2, "notes.text", 0, "notes.text", {}},
        {"office missing", 3, "a.doc", -3, "",
         QStringLiteral("Failed to Convert.  Check that LibreOffice is installed")},
        {"password", 3, "b.doc", -9, "", QStringLiteral("File is password protected")},
        {"control's own reason", 4, "c.htm", -10, "", QStringLiteral("the control's own reason")},
        {"word processor not quit", 3, "d.doc", -4, "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        // The same fake serves all the cases, so its result is set anew each time. For the file
        // types the program writes itself, the value has no effect.
        saver->result = c.result;
        platform::ui::setHandler([&](const platform::ui::Request& r) {
            platform::ui::Reply reply;
            if (r.kind == platform::ui::Request::SaveFile) {
                reply.path = out.filePath(QLatin1String(c.picked));
                reply.filterIndex = c.filter;
            } else {
                messages << r.text;
            }
            return reply;
        });
        commands->SaveActiveEditorAs();
        const QString written = out.filePath(QLatin1String(c.written));
        // Looks at the first character of the name, so an empty string selects the branch for a
        // save that wrote nothing.
        if (*c.written) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
            ASSERT_TRUE(QFile::exists(written));
            // The mask keeps the user, group and other bits and drops Qt's separate owner bits in
            // 0x7000. Without it, the comparison would fail on flags that repeat the user's.
            EXPECT_EQ(QFileInfo(written).permissions() & 0x0777,
                      QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
            EXPECT_TRUE(settings().mruOriginal->clnMRU.contains(written));
        } else {
            // An empty message means no box at all, which is the -4 case. The other failures
            // expect exactly one box with exactly this text.
            EXPECT_EQ(messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
            EXPECT_FALSE(settings().mruOriginal->clnMRU.contains(out.filePath(QLatin1String(c.picked))));
        }
        // For "doc" and "doc.RTF" the names differ, so a file called "doc" would be a leftover.
        // For "notes.text" they are equal, and the file is allowed to exist.
        EXPECT_FALSE(QFile::exists(out.filePath(QLatin1String(c.picked)))
                     && QLatin1String(c.picked) != QLatin1String(c.written))
            << "nothing under the name without the extension";
        // The editor goes on comparing what it holds.
        EXPECT_EQ(window->cbSelectOriginal->currentText(), loadedFrom);
        // The flag was cleared before the first case. Staying false shows that the save did not
        // mark the side for reloading, which would replace the editor's text with the file named
        // in the box.
        EXPECT_FALSE(window->bReloadOriginal);
    }
    ::umask(mask);
}

// Saving over a file keeps that file's permissions, whichever route wrote
// it: a private document stays private.
TEST_F(CommandsTest, SaveAsOverAFileKeepsItsPermissions)
{
    auto* saver = new FakeWordSaver(window.get());
    window->Textmorph1.setCreate([saver] { return saver; });
    if (window->Textmorph1.get() != saver)
        GTEST_SKIP() << "the window made its word-processor control already";
    QTemporaryDir out;
    window->rtbOriginal->setText(QStringLiteral("original text"));
    window->lActiveEditor = 4;
    // The two routes: type 1 is written by the program itself, type 3 by the word-processor
    // control. Both names already have their extension, so the save lands on the file prepared
    // here.
    const std::pair<int, const char*> cases[] = {{1, "private.RTF"}, {3, "private.doc"}};
    for (const auto& [filter, name] : cases) {
        SCOPED_TRACE(name);
        messages.clear();
        const QString path = out.filePath(QLatin1String(name));
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        // Set explicitly, because the permissions of a newly created file depend on the user's
        // mask.
        ASSERT_TRUE(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        platform::ui::setHandler([&](const platform::ui::Request& r) {
            platform::ui::Reply reply;
            if (r.kind == platform::ui::Request::SaveFile) {
                reply.path = path;
                reply.filterIndex = filter;
            } else {
                messages << r.text;
            }
            return reply;
        });
        commands->SaveActiveEditorAs();
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
        // The old content, "old", is 3 bytes long, so a larger file shows that the save really
        // replaced it. Without this check, a save that did nothing would also pass the permission
        // test.
        EXPECT_GT(QFileInfo(path).size(), 3) << "the file was saved";
        EXPECT_EQ(QFileInfo(path).permissions() & 0x0777, QFile::ReadUser | QFile::WriteUser);
    }
}

class FakePrinters : public PrinterService
{
public:
    QStringList names{QStringLiteral("Office"), QStringLiteral("Nowhere")};
    QString current = QStringLiteral("Office");
    // Records each switch in order. The current name alone could not show that the default was
    // changed and then changed back.
    QStringList switches;
    QStringList printerNames() override { return names; }
    QString defaultPrinter() override { return current; }
    // Reports success for whatever name it gets, so a failure in these tests comes from the
    // printing and not from the switch.
    bool setDefaultPrinter(const QString& name) override
    {
        switches << name;
        current = name;
        return true;
    }
};

TEST_F(CommandsTest, PrintUsesTheMarginBoxesAndCorrectsOnesThatAreNoNumber)
{
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("print.pdf"));
    CompareOptionsPanel* panel = window->loading()->panel;
    // The left margin is no number and must be replaced by 0.5. The top margin of 1 is valid and
    // must stay, so the correction may touch only the box that needs it.
    panel->txtLeftMargin->setText(QStringLiteral("abc"));
    panel->txtTopMargin->setText(QStringLiteral("1"));
    window->rtbOriginal->setText(QStringLiteral("printed"));
    window->rtbOriginal->setSelStart(0);
    // With three characters selected, the print dialog must be told that a selection can be
    // printed. The flag starts as false, so it has to come from the command.
    window->rtbOriginal->setSelLength(3);
    window->lActiveEditor = 4;
    bool offeredSelection = false;
    // Stands in for the print dialog. It turns the printer into a PDF file, so the test needs no
    // real device and can look at the output.
    CompareFilesCommands::setPrintAnswer([&](QPrinter& printer, bool selection) {
        offeredSelection = selection;
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        // Accepted, but with no printer name, which means that the default printer is to stay as
        // it is.
        return CompareFilesCommands::PrintChoice{true, QString()};
    });
    // Shared between the test and the print code, so the test can still read what was recorded
    // after the command has run.
    auto fake = std::make_shared<FakePrinters>();
    modSetDefaultPrinter::setPrinterService(fake);
    commands->mnuPrintActiveEditor->trigger();
    EXPECT_TRUE(offeredSelection);
    EXPECT_EQ(panel->txtLeftMargin->text(), QStringLiteral("0.5"));
    EXPECT_EQ(panel->txtTopMargin->text(), QStringLiteral("1"));
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_GT(QFileInfo(pdf).size(), 0);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(fake->current, QStringLiteral("Office"));
}

TEST_F(CommandsTest, AFailedOrCancelledPrintLeavesThePreviousDefaultPrinter)
{
    auto fake = std::make_shared<FakePrinters>();
    modSetDefaultPrinter::setPrinterService(fake);
    window->lActiveEditor = 1;

    CompareFilesCommands::setPrintAnswer([](QPrinter&, bool) {
        // The printer name is filled in although the dialog was cancelled. The command must look
        // at the answer first, or it would switch the default for a print that does not happen.
        return CompareFilesCommands::PrintChoice{false, QStringLiteral("Nowhere")};
    });
    commands->PrintActiveEditor();
    EXPECT_TRUE(fake->switches.isEmpty());
    EXPECT_TRUE(messages.isEmpty());

    // The printer picked becomes the default, cannot print, and the one
    // before is the default again.
    QTemporaryDir out;
    // The folder does not exist, so the printer cannot open its output file and the print fails
    // after the default has already been switched.
    const QString unwritable = out.filePath(QStringLiteral("no-such-folder/x.pdf"));
    CompareFilesCommands::setPrintAnswer([&unwritable](QPrinter& printer, bool) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(unwritable);
        return CompareFilesCommands::PrintChoice{true, QStringLiteral("Nowhere")};
    });
    commands->PrintActiveEditor();
    // Two entries in this order show the whole course: Nowhere was made the default for the print,
    // then Office was put back when it failed.
    EXPECT_EQ(fake->switches, (QStringList{QStringLiteral("Nowhere"), QStringLiteral("Office")}));
    EXPECT_EQ(fake->current, QStringLiteral("Office"));
    EXPECT_EQ(messages, QStringList{QStringLiteral("The editor could not be printed.")});
}

TEST_F(CommandsTest, HideShowCollapsesTheDocumentsThenShowsThemAtAQuarter)
{
    // A fixed size gives the height check below a page that is tall enough, whatever size was
    // saved for the window.
    window->resize(1000, 800);
    window->show();
    // The layout's positions are only meaningful once the window is really on the screen, so the
    // heights are not read before that.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    CompareFilesLayout* layout = commands->pageLayout();
    ASSERT_NE(layout, nullptr);
    const int openHeight = window->rtbOriginal->height();
    EXPECT_GT(openHeight, 100);
    commands->mnuHideShowOriginalAndModified->trigger();
    // A few pixels are allowed, since a collapsed editor need not come down to exactly zero.
    EXPECT_LE(window->rtbOriginal->height(), 4);
    commands->mnuHideShowOriginalAndModified->trigger();
    EXPECT_DOUBLE_EQ(layout->layout.dRatioTopEditor, 0.25);
    // The divider at a quarter of the page; the documents reach down to it
    // from under their file boxes.
    EXPECT_NEAR(layout->lblDividerH->y(), window->rtbOriginal->parentWidget()->height() / 4, 2);
    // QRect's bottom() is the last row inside the rectangle, one less than top plus height. Adding
    // 1 gives the first row below the editor, where the divider should begin.
    EXPECT_NEAR(window->rtbOriginal->geometry().bottom() + 1, layout->lblDividerH->y(), 2);
    EXPECT_GT(window->rtbOriginal->y(), window->cbSelectOriginal->geometry().bottom());
    // The share is what the window's settings keep.
    EXPECT_DOUBLE_EQ(settings().dRatioTopEditor, 0.25);
    // The lower views stay below the divider.
    EXPECT_GE(window->rtbAIODiff->mapTo(window.get(), QPoint()).y(),
              layout->lblDividerH->mapTo(window.get(), QPoint()).y());
}

TEST_F(CommandsTest, EditingCommandsWorkOnTheActiveEditor)
{
    window->rtbModified->setText(QStringLiteral("keep me"));
    window->rtbOriginal->setText(QStringLiteral("cut me"));
    window->lActiveEditor = 4;
    commands->mnuSelectAll->trigger();
    commands->mnuCut->trigger();
    EXPECT_EQ(window->rtbOriginal->Text(), QString());
    // The other editor still has its text, so Select All and Cut followed lActiveEditor and did
    // not reach both documents.
    EXPECT_EQ(window->rtbModified->Text(), QStringLiteral("keep me"));
    commands->mnuUndo->trigger();
    EXPECT_EQ(window->rtbOriginal->Text(), QStringLiteral("cut me"));
}

TEST_F(CommandsTest, EditorsNameTheFindOwnerAndTypingMarksTheDocumentStale)
{
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    // Taking the focus is the event under test: it makes this editor the one the find dialog
    // searches and sets lActiveEditor to 5.
    window->rtbModified->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(frmCompareFilesFindReplace::OwnerTxtBox(), window->rtbModified);
    EXPECT_EQ(window->lActiveEditor, 5);

    compareTexts(*window, QStringLiteral("a"), QStringLiteral("b"));
    ASSERT_FALSE(window->bReloadOriginal && window->bReloadModified
                 && window->panelText(3).contains(QStringLiteral("not fresh")));
    // Cleared by hand, so that the true value expected after the key press can only come from the
    // typing.
    window->bReloadOriginal = false;
    window->rtbOriginal->setFocus();
    QTest::keyClicks(window->rtbOriginal, QStringLiteral("x"));
    EXPECT_TRUE(window->bReloadOriginal);
    EXPECT_TRUE(window->bReindexOriginal);
    EXPECT_EQ(window->panelText(3), QStringLiteral("Diff View not fresh"));

    // The window closing takes its editors away from the find dialog.
    window.reset();
    // The owner is a plain pointer kept outside the window. If closing did not clear it, the next
    // search would use an editor that no longer exists.
    EXPECT_EQ(frmCompareFilesFindReplace::OwnerTxtBox(), nullptr);
}

TEST_F(CommandsTest, KeysReachTheirCommands)
{
    // The texts below are typed and belong to no files, so the refresh at the swap must compare
    // what the editors hold.
    window->CFO->bReloadOnRefresh = false;
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->rtbOriginal->setText(QStringLiteral("one cat two cat"));
    window->rtbModified->setText(QStringLiteral("other"));
    window->rtbOriginal->setFocus();
    QCoreApplication::processEvents();

    // From mode 0, F11 and Shift+F11 each set one lock, and the two bits add up to 3.
    commands->setSynchType(0);
    QTest::keyClick(window->rtbOriginal, Qt::Key_F11);
    QTest::keyClick(window->rtbOriginal, Qt::Key_F11, Qt::ShiftModifier);
    EXPECT_EQ(commands->lSynchType(), 3);

    // F3 with a selection repeats the search for the selected word's text.
    frmCompareFilesFindReplace::resetState();
    // In "one cat two cat" the first "cat" starts at 4 and is three characters long. The search
    // has to go on after this selection, so it must land on the second one at 12.
    window->rtbOriginal->setSelStart(4);
    window->rtbOriginal->setSelLength(3);
    frmCompareFilesFindReplace::instance()->Text1->setText(QStringLiteral("cat"));
    frmCompareFilesFindReplace::unload();
    // The dialog was created and unloaded just before, which can move the activation. Key events
    // need the window active and the editor focused again.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->rtbOriginal->setFocus();
    QCoreApplication::processEvents();
    ASSERT_EQ(frmCompareFilesFindReplace::OwnerTxtBox(), window->rtbOriginal);
    QTest::keyClick(window->rtbOriginal, Qt::Key_F3);
    EXPECT_EQ(window->rtbOriginal->SelStart(), 12);

    // F9 is the swap key: the original editor now shows the text that was in the modified one.
    QTest::keyClick(window->rtbOriginal, Qt::Key_F9);
    EXPECT_EQ(window->rtbOriginal->Text(), QStringLiteral("other"));
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

// F3 with nothing to repeat opens the dialog, as its menu item reads:
// before any search, before any editor had the focus, and in an empty
// editor.
TEST_F(CommandsTest, F3WithoutAnEarlierSearchOpensTheDialog)
{
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Found by its object name, so renaming the action breaks this lookup and not just a label.
    auto* repeat = window->findChild<QAction*>(QStringLiteral("repeatFind"));
    ASSERT_NE(repeat, nullptr);
    struct Case
    {
        const char* what;
        // The editor the find dialog is told to search. Null stands for a window in which no
        // editor has had the focus yet.
        RichEdit* owner;
        QString text;
    };
    const Case cases[] = {
        {"no search yet", window->rtbOriginal, QStringLiteral("one cat")},
        {"no owner yet", nullptr, QStringLiteral("one cat")},
        {"empty editor", window->rtbOriginal, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The dialog and its remembered search are both dropped before each case, so an earlier
        // case cannot supply the search that this one must lack.
        frmCompareFilesFindReplace::unload();
        frmCompareFilesFindReplace::resetState();
        window->rtbOriginal->setText(c.text);
        frmCompareFilesFindReplace::setOwnerTxtBox(c.owner);
        repeat->trigger();
        // Uses loaded() and not instance(), since it can answer null. Asking instance() would
        // create the very dialog whose opening is being checked.
        ASSERT_NE(frmCompareFilesFindReplace::loaded(), nullptr);
        EXPECT_TRUE(frmCompareFilesFindReplace::loaded()->isVisible());
        EXPECT_EQ(frmCompareFilesFindReplace::loaded()->parentWidget(), window.get());
    }
    frmCompareFilesFindReplace::unload();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(CommandsTest, MenuBarHoldsTheMenusInOrderAndRefreshCompares)
{
    auto* bar = window->findChild<QMenuBar*>(QStringLiteral("mnuBar"));
    ASSERT_NE(bar, nullptr);
    QStringList titles;
    // The titles are gathered into one list and compared as a whole, so a missing, extra or
    // misplaced menu fails the test.
    for (QAction* action : bar->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("&View"),
                                   QStringLiteral("&Window"), QStringLiteral("&Help")}));
    window->CFO->bReloadOnRefresh = false;
    window->rtbOriginal->setText(QStringLiteral("a"));
    window->rtbModified->setText(QStringLiteral("b"));
    // Created after the texts are set, so only the refresh itself is counted.
    QSignalSpy compared(window.get(), &frmCompareFiles::comparisonFinished);
    window->findChild<QAction*>(QStringLiteral("mnuRefresh"))->trigger();
    EXPECT_EQ(compared.count(), 1);
}

TEST_F(CommandsTest, RightClickMenuOffersLoadSaveAndPrintBeforeCompareSelected)
{
    QMenu* popup = EditorCommands::of(window.get())->mnuPopup;
    QStringList names;
    for (QAction* action : popup->actions())
        names << action->objectName();
    // The exact list is compared, so a new entry in this menu has to be added here in its place.
    EXPECT_EQ(names, (QStringList{QStringLiteral("mnuPopupLoadFileIntoActiveEditor"),
                                  QStringLiteral("mnuPopupSaveFileAs"), QStringLiteral("mnuPopupPrintActiveEditor"),
                                  QStringLiteral("mnuPopupCompareSelectedText")}));
}

// The toolbar spans the top of the documents page, which alone shows it.
// Below it each side's load button, file box and reload/open pair sit above
// their editor and follow the vertical divider wherever it is moved; a
// window too narrow for them leaves the file boxes at their last widths.
TEST_F(CommandsTest, ToolbarAndFileRowsSitOnTheDocumentsPageAndFollowTheDivider)
{
    window->resize(1200, 700);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    CompareFilesLayout* layout = commands->pageLayout();
    ASSERT_NE(layout, nullptr);
    QWidget* page = window->rtbOriginal->parentWidget();
    // Searches below the documents page only. A widget moved to another parent comes back as null
    // and is caught by the assertion that follows.
    const auto child = [page](const char* name) { return page->findChild<QWidget*>(QLatin1String(name)); };
    QWidget* browseOriginal = child("cmdBrowseOriginal");
    QWidget* browseModified = child("cmdBrowseModified");
    QWidget* toolsOriginal = child("picToolbarOriginal");
    QWidget* toolsModified = child("picToolbarModified");
    QWidget* spin = EditorCommands::of(window.get())->SpinScroll;
    ASSERT_TRUE(browseOriginal && browseModified && toolsOriginal && toolsModified && spin);
    // The checks below compare x and y values directly, which makes sense only between widgets
    // with the same parent.
    ASSERT_EQ(spin->parentWidget(), page);
    ASSERT_EQ(window->cbSelectOriginal->parentWidget(), page);
    ASSERT_EQ(window->cbSelectModified->parentWidget(), page);

    QWidget* toolbar = child("tbMain");
    ASSERT_NE(toolbar, nullptr);
    for (QWidget* onToolbar :
         {static_cast<QWidget*>(window->tbRefresh), static_cast<QWidget*>(window->cmboChangeListing),
          static_cast<QWidget*>(commands->tbSwap)})
        EXPECT_TRUE(toolbar->isAncestorOf(onToolbar)) << onToolbar->objectName().toStdString();
    // The filters on the status bar, before the messages panel.
    ASSERT_EQ(window->frameFilterButtons->parentWidget(), window->sbStatus);
    auto* messagesPanel = window->sbStatus->findChild<QWidget*>(QStringLiteral("sbStatusPanel3"));
    ASSERT_NE(messagesPanel, nullptr);
    EXPECT_LT(window->frameFilterButtons->geometry().right(), messagesPanel->x());
    EXPECT_TRUE(window->frameFilterButtons->isVisible());
    EXPECT_NEAR(toolbar->x(), layout->toPixels(10, Qt::Horizontal), 1);
    // The margin is given in layout units and converted to pixels. The 1 is added because right()
    // is the last column inside the widget.
    EXPECT_NEAR(toolbar->geometry().right() + 1, page->width() - layout->toPixels(10, Qt::Horizontal), 2);
    EXPECT_LT(toolbar->geometry().bottom(), browseOriginal->y());
    EXPECT_TRUE(window->tbRefresh->isVisible());
    // On the second page the refresh button must disappear, which shows that the toolbar belongs
    // to the documents page. The first page is then chosen again, as the geometry checks need it
    // visible.
    window->tabPages->setCurrentIndex(1);
    EXPECT_FALSE(window->tbRefresh->isVisible());
    window->tabPages->setCurrentIndex(0);

    for (const double share : {0.3, 0.5, 0.7}) {
        SCOPED_TRACE(share);
        // The share is set directly and the layout run once, which stands for dragging the
        // divider. On a page 1000 pixels wide, 0.3 puts the divider at 300, give or take 2.
        layout->layout.dRatioLeftEditor = share;
        layout->Form_Resize();
        const int divider = layout->lblDividerV->x();
        EXPECT_NEAR(divider, page->width() * share, 2);
        // Left side, in order, all left of the divider and above the editor.
        EXPECT_LT(browseOriginal->geometry().right(), window->cbSelectOriginal->x());
        EXPECT_LT(window->cbSelectOriginal->geometry().right(), toolsOriginal->x());
        EXPECT_LE(toolsOriginal->geometry().right(), divider);
        // The scroll box adjoins the original side's buttons with no gap: the first column after
        // their last one is its x.
        EXPECT_EQ(spin->x(), toolsOriginal->geometry().right() + 1);
        EXPECT_LT(spin->geometry().bottom(), window->rtbOriginal->y());
        EXPECT_GT(window->cbSelectOriginal->width(), 0);
        // Right side starts right of the divider and ends within the page.
        EXPECT_GE(browseModified->x(), divider + layout->lblDividerV->width());
        EXPECT_LT(browseModified->geometry().right(), window->cbSelectModified->x());
        EXPECT_LE(window->cbSelectModified->geometry().right(), toolsModified->x());
        EXPECT_LE(toolsModified->geometry().right(), page->width());
        for (QWidget* top : {browseOriginal, static_cast<QWidget*>(window->cbSelectOriginal), browseModified,
                             static_cast<QWidget*>(window->cbSelectModified)})
            EXPECT_LT(top->geometry().bottom(), window->rtbOriginal->y());
        EXPECT_EQ(window->rtbModified->y(), window->rtbOriginal->y());
    }

    layout->layout.dRatioLeftEditor = 0.5;
    layout->Form_Resize();
    const int lastWidth = window->cbSelectOriginal->width();
    // Narrower than the window's own rows allow: the page itself.
    page->resize(120, page->height());
    EXPECT_EQ(window->cbSelectOriginal->width(), lastWidth);
    EXPECT_EQ(window->cbSelectModified->parentWidget(), page);
}

// A report that no program shows is said, naming the file; a batch run
// says nothing.
TEST_F(CommandsTest, AReportThatCannotBeOpenedIsSaid)
{
    QTemporaryDir out;
    compareTexts(*window, QStringLiteral("a"), QStringLiteral("b"));
    // Report format 2 is the text report, which goes to the file named in sDefaultReportTXT.
    settings().rbDefaultReport = 2;
    settings().sDefaultReportTXT = out.filePath(QStringLiteral("changes.txt"));
    // A null value means the variable was not set at all. The end of the test then unsets it again
    // instead of leaving it behind as empty.
    const QByteArray saved = qgetenv("KESTRANE_TEXT_VIEWER");
    qputenv("KESTRANE_TEXT_VIEWER", QFile::encodeName(out.filePath(QStringLiteral("no-such-viewer"))));
    for (const bool batch : {false, true}) {
        SCOPED_TRACE(batch ? "batch" : "window");
        messages.clear();
        gbBatchMode = batch;
        QString file;
        // The result is 0 although the viewer does not exist: the report itself was written, and
        // only showing it failed.
        EXPECT_EQ(CreateReportGUI(*window, true, file), 0);
        gbBatchMode = false;
        EXPECT_TRUE(QFile::exists(settings().sDefaultReportTXT));
        if (batch) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
        } else {
            ASSERT_EQ(messages.size(), 1);
            // Only the beginning is compared, so a further reason may follow the file name.
            EXPECT_TRUE(messages.first().startsWith(QStringLiteral("The file could not be opened: ")
                                                    + settings().sDefaultReportTXT))
                << messages.first().toStdString();
        }
    }
    if (saved.isNull())
        qunsetenv("KESTRANE_TEXT_VIEWER");
    else
        qputenv("KESTRANE_TEXT_VIEWER", saved);
}

// A default report in a folder that cannot be written (a read-only mount,
// which holds for root too): the text report and the document report each
// go to a temporary file, and the box says where and why.
TEST_F(CommandsTest, AReportInAFolderThatCannotBeWrittenSaysWhy)
{
    QTemporaryDir out;
    const QString folder = out.filePath(QStringLiteral("readonly"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Asks for root first, so the mount is not even tried without it. The mount is made read-only
    // because root could write to a folder that is merely protected by its permissions.
    if (::geteuid() != 0
        || ::mount("tmpfs", QFile::encodeName(folder).constData(), "tmpfs", MS_RDONLY, "size=16k") != 0)
        GTEST_SKIP() << "needs root to mount a read-only folder";
    // Declared after the temporary folder, so it runs first and the folder can then be removed.
    // MNT_DETACH takes the mount away even if something still has it open.
    const auto unmount = qScopeGuard([&] { ::umount2(QFile::encodeName(folder).constData(), MNT_DETACH); });
    compareTexts(*window, QStringLiteral("a"), QStringLiteral("b"));
    settings().sDefaultReportTXT = folder + QStringLiteral("/KestraneReport.TXT");
    settings().sDefaultReportDOC = folder + QStringLiteral("/KestraneReport.DOC");
    const QString why = QStringLiteral("The folder is not writable: ") + folder;
    // Format 2 writes the text report and 4 the document report, and both must fall back in the
    // same way.
    for (const int format : {2, 4}) {
        SCOPED_TRACE(format);
        messages.clear();
        settings().rbDefaultReport = format;
        QString file;
        const qint32 result = CreateReportGUI(*window, false, file);
        ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
        EXPECT_TRUE(messages.first().contains(why)) << messages.first().toStdString();
        // Falling back to another file still counts as success, because a report was written. The
        // box, not the result, tells the user that it is somewhere else.
        EXPECT_EQ(result, 0);
        EXPECT_FALSE(file.startsWith(folder)) << file.toStdString();
        EXPECT_TRUE(QFileInfo(file).size() > 0) << file.toStdString();
        EXPECT_TRUE(messages.first().contains(file)) << messages.first().toStdString();
        // The fallback file lies outside the test's own folder, so nothing else would remove it.
        QFile::remove(file);
    }
}

// F2 with the report file set to one of the compared documents: in every
// format the document keeps its bytes, the report goes to a temporary file
// of the format's ending, and one box says where and why.
TEST_F(CommandsTest, F2OntoAComparedDocumentReportsToATemporaryFile)
{
    QTemporaryDir out;
    const QString original = out.filePath(QStringLiteral("a.txt"));
    const QString modified = out.filePath(QStringLiteral("b.txt"));
    for (const auto& [file, text] :
         {std::pair{original, QByteArray("one\ntwo\n")}, std::pair{modified, QByteArray("one\nthree\n")}}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    ScopedEnv env;
    // A program that ends at once and successfully stands in for the viewers. No window opens, and
    // no second box about a failed opening disturbs the count of one.
    env.set("KESTRANE_OPENER", QStringLiteral("/bin/true"));
    env.set("KESTRANE_TEXT_VIEWER", QStringLiteral("/bin/true"));
    window->show();
    window->cbSelectOriginal->setCurrentText(original);
    window->cbSelectModified->setCurrentText(modified);
    window->RefreshDisplay(true, true);
    // The line "one" is the same on both sides and "two" against "three" is one change. The check
    // makes sure that both files were really loaded before the reports are written.
    ASSERT_EQ(window->NumParagraphChanges, 1) << messages.join('|').toStdString();
    const QByteArray before[] = {QByteArray("one\ntwo\n"), QByteArray("one\nthree\n")};
    const struct
    {
        int format;
        // A pointer to the settings field holding this format's file name. It lets one loop body
        // set a different field for each format.
        QString WindowSettings::*name;
        QString document;
        const char* ending;
    } cases[] = {
        {1, &WindowSettings::sDefaultReportHTM, original, ".htm"},
        {2, &WindowSettings::sDefaultReportTXT, modified, ".txt"},
        {3, &WindowSettings::sDefaultReportCSV, original, ".csv"},
        {4, &WindowSettings::sDefaultReportDOC, modified, ".DOC"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        settings().rbDefaultReport = c.format;
        settings().*c.name = c.document;
        messages.clear();
        window->activateWindow();
        // The key goes to a real window, so without activation and focus the F2 press might not
        // reach its command.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        window->rtbOriginal->setFocus();
        QCoreApplication::processEvents();
        QTest::keyClick(window->rtbOriginal, Qt::Key_F2);
        EXPECT_EQ(readBytes(original), before[0]);
        EXPECT_EQ(readBytes(modified), before[1]);
        ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
        const QString& box = messages.first();
        EXPECT_TRUE(box.startsWith(QStringLiteral("Unable to save report: ") + c.document)) << box.toStdString();
        EXPECT_TRUE(box.contains(QStringLiteral("It is one of the compared documents."))) << box.toStdString();
        const QString marker = QStringLiteral("The report was written to: ");
        ASSERT_TRUE(box.contains(marker)) << box.toStdString();
        // The path is cut out of the box text: everything after the marker, without the
        // surrounding white space. This works as long as the path is the last thing the message
        // says.
        const QString temporary = box.mid(box.indexOf(marker) + marker.size()).trimmed();
        EXPECT_TRUE(temporary.endsWith(QLatin1String(c.ending))) << temporary.toStdString();
        EXPECT_GT(QFileInfo(temporary).size(), 0) << temporary.toStdString();
        QFile::remove(temporary);
    }
}

// Save As onto a document the window compares asks its own question: "No"
// leaves the document and the edits as they are; "Yes" replaces it, and the
// edits are then in a file, so closing the window no longer asks about
// them.
TEST_F(CommandsTest, SaveAsOntoAComparedDocumentAsksAndThenCountsAsSaved)
{
    QTemporaryDir out;
    const QString original = out.filePath(QStringLiteral("a.txt"));
    const QString modified = out.filePath(QStringLiteral("b.txt"));
    const struct
    {
        const char* name;
        qint32 editor;
        QString target;
        // The answer given to the question about the compared document. The expected question
        // names the side the target belongs to, not the editor being saved, as the third case
        // shows.
        platform::ui::Answer answer;
        const char* question;
    } cases[] = {
        {"original, kept", 4, original, platform::ui::Answer::No, "This file is the original document being compared."},
        {"original, replaced", 4, original, platform::ui::Answer::Yes,
         "This file is the original document being compared."},
        {"the other side's document", 4, modified, platform::ui::Answer::Yes,
         "This file is the modified document being compared."},
        {"modified, kept", 5, modified, platform::ui::Answer::No, "This file is the modified document being compared."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both files are written anew for each case, since a case answered with Yes has replaced
        // one of them.
        for (const auto& [file, text] :
             {std::pair{original, QByteArray("one\ntwo\n")}, std::pair{modified, QByteArray("one\nthree\n")}}) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(text);
        }
        // A reload of a side that holds the last case's edits asks first.
        platform::ui::setHandler([](const platform::ui::Request&) {
            platform::ui::Reply reply;
            reply.answer = platform::ui::Answer::Yes;
            return reply;
        });
        // Both boxes are set and both sides reloaded, so each case starts with editors that match
        // their files and hold no edits.
        window->cbSelectOriginal->setCurrentText(original);
        window->cbSelectModified->setCurrentText(modified);
        window->RefreshDisplay(true, true);
        RichEdit* editor = c.editor == 4 ? window->rtbOriginal : window->rtbModified;
        const QString edited = QStringLiteral("the edited text of ") + QLatin1String(c.name);
        editor->setText(edited);
        // Must be true before the save. Otherwise the later check that nothing is unsaved would
        // pass without the save having done anything.
        ASSERT_TRUE(window->loading()->loader.hasUnsavedEdits(c.editor == 4));
        // Read after the reload and before the command, so a No can be checked against the bytes
        // the document had at that moment.
        const QByteArray before = readBytes(c.target);
        QStringList questions;
        platform::ui::setHandler([&](const platform::ui::Request& r) {
            platform::ui::Reply reply;
            if (r.kind == platform::ui::Request::SaveFile) {
                reply.path = c.target;
                reply.filterIndex = 1;
            } else {
                questions << r.text;
                reply.answer = c.answer;
            }
            return reply;
        });
        window->lActiveEditor = c.editor;
        commands->mnuSaveActiveEditorAs->trigger();
        // Exactly one question: the window's own. A second one about overwriting, or a box about a
        // failure, would make the count wrong.
        ASSERT_EQ(questions.size(), 1) << questions.join('|').toStdString();
        EXPECT_TRUE(questions.first().contains(QLatin1String(c.question))) << questions.first().toStdString();
        if (c.answer == platform::ui::Answer::No) {
            EXPECT_EQ(readBytes(c.target), before);
            EXPECT_TRUE(window->loading()->loader.hasUnsavedEdits(c.editor == 4));
        } else {
            RichEdit back;
            ASSERT_EQ(back.LoadFile(c.target), 0);
            EXPECT_EQ(back.Text(), edited);
            // This holds for the third case too, where the original editor was saved onto the
            // modified document. What counts is that the edits are in a file, whichever file that
            // is.
            EXPECT_FALSE(window->loading()->loader.hasUnsavedEdits(c.editor == 4));
        }
    }
}

// The address the maker's home-page item reaches, through a recorder that
// stands in for the desktop: the setting when it holds one, else ours.
TEST_F(CommandsTest, MakerHomePageOpensTheAddressOfTheSetting)
{
    QTemporaryDir box;
    ASSERT_TRUE(box.isValid());
    const QString log = box.filePath(QStringLiteral("opened.log"));
    const QString script = box.filePath(QStringLiteral("opener.sh"));
    // The recorder script writes what it is called with to the log, so the address can be read
    // without a browser being started.
    ASSERT_TRUE(writeLineRecorder(script, log));
    const QByteArray savedOpener = qgetenv("KESTRANE_OPENER");
    qputenv("KESTRANE_OPENER", QFile::encodeName(script));

    struct Case
    {
        const char* stored; // nullptr: no key at all
        QString expected;
    };
    const Case cases[] = {
        {nullptr, CompareFilesCommands::defaultMakerHomePage()},
        {"", CompareFilesCommands::defaultMakerHomePage()},
        {"   ", CompareFilesCommands::defaultMakerHomePage()},
        {"https://maker.invalid/start?a=1&b=two words", QStringLiteral("https://maker.invalid/start?a=1&b=two words")},
        // Taken as one argument, never as a command line.
        {"x; touch pwned", QStringLiteral("x; touch pwned")},
    };
    ASSERT_NE(commands->mnuBrevantHomePage, nullptr);
    EXPECT_EQ(commands->mnuBrevantHomePage->text(), QStringLiteral("Brevant Home Page"));
    EXPECT_TRUE(commands->mnuHelp->actions().contains(commands->mnuBrevantHomePage));
    // Grows with each case, as the log does. Comparing the whole list also catches an address that
    // was opened twice or split at its blank into two lines.
    QStringList expected;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "<none>");
        if (c.stored) {
            ASSERT_TRUE(platform::ini::writeString(gsIniFile, QStringLiteral("Main"), QStringLiteral("MakerHomePage"),
                                                   QString::fromUtf8(c.stored)));
        }
        commands->mnuBrevantHomePage->trigger();
        expected << c.expected;
        // The opener runs detached: wait for its line before the next.
        const QStringList lines = recordedLines(log, int(expected.size()));
        EXPECT_EQ(lines, expected);
    }
    if (savedOpener.isNull())
        qunsetenv("KESTRANE_OPENER");
    else
        qputenv("KESTRANE_OPENER", savedOpener);
}

// "Open Windows" in a document window lists the main window's document
// windows, follows windows opened, hidden and closed since it was last
// shown, and brings the chosen one to the front.
class OpenWindowsTest : public WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // Done before the main window is made, because the document windows it creates later are
        // of this kind.
        RegisterCompareFilesWindow();
        main = frmMainMDI::instance();
        main->show();
    }
    void TearDown() override
    {
        // Asks exists() first, since instance() would build a new main window just to have it
        // deleted.
        if (frmMainMDI::exists())
            delete frmMainMDI::instance();
        for (QWidget* window : DocumentWindowRegistry::newestFirst())
            delete window;
        // Objects marked for later deletion would otherwise stay until an event loop runs, which
        // could be in the middle of the next test.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A global flag, put back by hand so that the next test does not start with a main window
        // that seems to be closing.
        gbMainWindowClosing = false;
        WindowTest::TearDown();
    }
    static QMenu* openWindowsOf(QWidget* window)
    {
        auto* commands = CompareFilesCommands::of(qobject_cast<frmCompareFiles*>(window));
        return commands ? commands->mnuOpenWindows : nullptr;
    }
    // What the menu shows when it opens: the texts, the checked one marked.
    static QStringList shown(QMenu* menu)
    {
        // The menu fills itself when it is about to open. Sending the signal runs that step
        // without showing a popup, which would wait for the user.
        Q_EMIT menu->aboutToShow();
        QStringList texts;
        for (QAction* item : menu->actions())
            texts << (item->isChecked() ? QStringLiteral("* ") : QString()) + item->text();
        return texts;
    }
    static QString item(int number, QWidget* window, bool active = false)
    {
        // Builds the expected text: the number carries the mnemonic, and an "&" in the title is
        // doubled so that the menu shows it as a character. A third window whose title ends in
        // "R&D" gives "&3 ... R&&D".
        return (active ? QStringLiteral("* ") : QString()) + QStringLiteral("&%1 ").arg(number)
               + window->windowTitle().replace(QLatin1Char('&'), QStringLiteral("&&"));
    }
    // A document window sits directly inside its MDI frame, which is its parent. Hiding and
    // activating are done on that frame, not on the document.
    static QMdiSubWindow* subOf(QWidget* window) { return qobject_cast<QMdiSubWindow*>(window->parentWidget()); }
    frmMainMDI* main = nullptr;
};

TEST_F(OpenWindowsTest, ListsTheShownWindowsInOrderAndActivatesTheChosenOne)
{
    QWidget* first = main->frmGetCFNumber(1);
    QWidget* second = main->CreateNewCompareFilesForm();
    QWidget* third = main->CreateNewCompareFilesForm();
    ASSERT_TRUE(first && second && third);
    // The "&" is put into one title on purpose, to check that it is not taken for a second
    // mnemonic.
    third->setWindowTitle(third->windowTitle() + QStringLiteral(" R&D"));
    main->mdiArea()->setActiveSubWindow(subOf(third));

    QMenu* menu = openWindowsOf(first);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->title(), QStringLiteral("Open &Windows"));
    EXPECT_TRUE(CompareFilesCommands::of(qobject_cast<frmCompareFiles*>(first))
                    ->mnuWindow->actions()
                    .contains(menu->menuAction()));
    EXPECT_EQ(shown(menu), (QStringList{item(1, first), item(2, second), item(3, third, true)}));

    // Choosing the first item brings that window to the front.
    menu->actions().at(0)->trigger();
    EXPECT_EQ(main->activeDocumentWindow(), first);
    EXPECT_EQ(shown(menu), (QStringList{item(1, first, true), item(2, second), item(3, third)}));

    // A hidden window leaves the list; a closed one too, and the list is
    // numbered again.
    subOf(second)->hide();
    EXPECT_EQ(shown(menu), (QStringList{item(1, first, true), item(2, third)}));
    subOf(second)->show();
    ASSERT_TRUE(DocumentWindowRegistry::unload(third));
    // Unloading can leave the window waiting for its deletion. This carries the deletion out now,
    // so the list below is built without it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Which window becomes active after a close is left to the MDI area, so the first is activated
    // explicitly to make the expected mark certain.
    main->mdiArea()->setActiveSubWindow(subOf(first));
    EXPECT_EQ(shown(menu), (QStringList{item(1, first, true), item(2, second)}));
}

TEST_F(OpenWindowsTest, AnItemOfAWindowClosedWhileTheMenuWasOpenDoesNothing)
{
    QWidget* first = main->frmGetCFNumber(1);
    QWidget* second = main->CreateNewCompareFilesForm();
    main->mdiArea()->setActiveSubWindow(subOf(first));
    QMenu* menu = openWindowsOf(first);
    ASSERT_EQ(shown(menu).size(), 2);
    // The item is kept from the menu as it was last filled. The menu is not filled again
    // afterwards, so triggering this item meets a window that no longer exists.
    QAction* secondItem = menu->actions().at(1);
    ASSERT_TRUE(DocumentWindowRegistry::unload(second));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    secondItem->trigger();
    // The first window was active before, so an unchanged result shows that the stale item neither
    // activated anything nor crashed.
    EXPECT_EQ(main->activeDocumentWindow(), first);
}

} // namespace

#include "tst_commands.moc"

namespace {

// A name that is not UTF-8 is kept with its odd bytes written "%HH"; a
// file named like that text is kept with its "%" written "%25". The
// Modified side's Reload and Open, pressed for either kept text, reach the
// file it stands for, never the other one.
TEST_F(CommandsTest, KeptNamesReachTheirOwnFileThroughReloadAndOpen)
{
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    // Built as raw bytes: the single byte E9 before a "." is not valid UTF-8, so this name cannot
    // be produced from ordinary text.
    const QByteArray odd = QFile::encodeName(out.path()) + "/caf\xe9.txt";
    // Its real name contains the characters "%E9", exactly what the other file's odd byte looks
    // like when kept. Mixing up the two would therefore open the wrong file.
    const QString decoy = out.filePath(QStringLiteral("caf%E9.txt"));
    const auto write = [](const QByteArray& name, const QByteArray& text) {
        // The system call takes the name byte for byte, while QFile would take it as text and
        // convert it.
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, text.constData(), size_t(text.size())), text.size());
        ::close(fd);
    };
    write(odd, "the odd name\n");
    write(QFile::encodeName(decoy), "the file named like the escape\n");
    // Removed by its bytes as well, and before the temporary folder is destroyed, since the guard
    // was declared after it.
    const auto removeOdd = qScopeGuard([&] { ::unlink(odd.constData()); });
    QTemporaryDir box;
    const QString log = box.filePath(QStringLiteral("opened.log"));
    const QString script = box.filePath(QStringLiteral("opener.sh"));
    ASSERT_TRUE(writeLineRecorder(script, log));
    ScopedEnv env;
    env.set("KESTRANE_OPENER", script);

    auto* reload = window->findChild<QAbstractButton*>(QStringLiteral("cmdReLoadModified"));
    auto* launch = window->findChild<QAbstractButton*>(QStringLiteral("cmdLaunchModified"));
    ASSERT_TRUE(reload && launch);
    window->show();
    const struct
    {
        const char* name;
        QString kept;
        QString text;
    } cases[] = {
        {"a name that is not UTF-8", out.path() + QStringLiteral("/caf%E9.txt"), QStringLiteral("the odd name")},
        {"a name like an escape", platform::userPath(decoy), QStringLiteral("the file named like the escape")},
    };
    // Shows the rule that keeps the two apart: the "%" of the real name becomes "%25", so
    // "caf%E9.txt" is kept as "caf%25E9.txt" and cannot be read as an escaped byte.
    EXPECT_EQ(cases[1].kept, out.path() + QStringLiteral("/caf%25E9.txt"));
    int opened = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied first, so that text left by the case before cannot pass for a successful reload.
        window->rtbModified->setText(QString());
        window->cbSelectModified->setCurrentText(c.kept);
        // A click on a disabled button does nothing, so its state is checked first and the reason
        // for a failure stays plain.
        ASSERT_TRUE(reload->isEnabled());
        ASSERT_TRUE(launch->isEnabled());
        QTest::mouseClick(reload, Qt::LeftButton);
        EXPECT_TRUE(window->rtbModified->Text().startsWith(c.text)) << window->rtbModified->Text().toStdString();
        QTest::mouseClick(launch, Qt::LeftButton);
        ++opened;
        // Waits for as many lines as there have been clicks, because the log also holds the line
        // of the earlier case.
        const QStringList lines = recordedLines(log, opened);
        ASSERT_EQ(lines.size(), opened);
        // Compares the content of the file at the recorded path and not the path itself, since
        // what matters is which file was reached. The line break belongs to the file and is
        // missing from the text in the case.
        EXPECT_EQ(readBytes(lines.last()), c.text.toUtf8() + "\n") << lines.last().toStdString();
        EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    }
}

} // namespace
