// The compare-folders window offscreen: its real buttons, keys and check
// boxes, the real engine on temporary trees, and a fake result source
// where the pace of the rows has to be controlled.
#include "kestrane/common/globals.h"
#include "kestrane/common/modhelp.h"
#include "kestrane/common/modtranslate.h"
#include "kestrane/comparefiles/comparefilesdialogs.h"
#include "kestrane/comparefiles/frmcomparefiles.h"
#include "kestrane/comparefiles/frmcomparefilesreportoptions.h"
#include "kestrane/foldertools/frmcomparedir.h"
#include "kestrane/foldertools/frmfindtext.h"
#include "kestrane/mainwindow/documentwindowregistry.h"
#include "kestrane/mainwindow/frmmainmdi.h"
#include "linerecorder.h"
#include "matchloom/control/cmatchloomctrl.h"
#include "platform/core/folders.h"
#include "platform/core/ini.h"
#include "platform/core/twips.h"
#include "platform/core/ui.h"
#include "privatefolders.h"
#include "scopedenv.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <utility>

#include <fcntl.h>
#include <ostream>
#include <unistd.h>

// GoogleTest finds this overload through the namespace of QString, the global one, so it has to
// stay outside the unnamed namespace below. Without it a failed comparison would not print as
// readable text.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// The bars show where one entry ends and the next begins when a comparison of lists fails.
inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '{' << list.join(QStringLiteral("|")).toStdString() << '}';
}

namespace {

// Takes the engine's place as the source of rows. The test decides how many results exist through
// add() and when the run is over through running, so the window's timer meets a known state at
// each tick.
class FakeSource : public FolderResultSource
{
public:
    QList<FolderResult> results;
    bool running = true;
    // Called with the index before a result is handed out, which lets a test act in the middle of
    // a batch.
    std::function<void(int)> onGet;

    int count() const override { return int(results.size()); }
    bool get(int index, FolderResult& result) const override
    {
        // An index out of range gives false, leaves the result untouched and does not reach onGet.
        if (index < 0 || index >= results.size())
            return false;
        if (onGet)
            onGet(index);
        result = results.at(index);
        return true;
    }
    bool active() const override { return running; }

    // Names go on from the present size, so the number in a name equals its row: add(7) and then
    // add(30) end with f36.txt. The first entry of an empty list is a folder, as the pair of roots
    // is in a real run, so 50 entries count as 49 files and 1 folder.
    void add(int n)
    {
        for (int i = 0; i < n; ++i) {
            FolderResult r;
            r.FileName = QStringLiteral("f%1.txt").arg(results.size());
            r.DirMaster = QStringLiteral("/o/");
            r.DirSource = QStringLiteral("/m/");
            r.IsFile = results.isEmpty() ? 0 : 1;
            results.append(r);
        }
    }
};

// Runs the real window on a private root folder. Whatever the program would say in a box is
// collected in m_messages, Yes/No questions are answered with m_answer, and the windows made by
// openWindow() are closed when the test ends.
class CompareDirWindowTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root->isValid());
        // These globals outlive a test, so each one starts from the same language and with batch
        // mode off.
        gsLanguage = QStringLiteral("English");
        gbBatchMode = false;
        // The text of each request is noted, question or not, while m_answer goes to Yes/No
        // questions alone. The lambda holds the fixture's address, so the handler must not outlive
        // the fixture.
        platform::ui::setHandler([this](const platform::ui::Request& request) {
            m_messages << request.text;
            platform::ui::Reply reply;
            if (request.buttons == platform::ui::Buttons::YesNo)
                reply.answer = m_answer;
            return reply;
        });
    }

    void TearDown() override
    {
        // A window that was deleted during the test reads as null here and is skipped. The others
        // are closed while the handler is still set, so anything said on closing is caught by it.
        for (frmCompareDir* w : m_windows)
            if (w)
                closeWindow(w);
        // Comes last, because the handler refers to this fixture.
        platform::ui::setHandler({});
    }

    QString path(const QString& name) const { return m_root->filePath(name); }

    // Creates the folders on the way, replaces an existing file and gives it a fixed date. Without
    // the equal dates, two files written one after the other could show up as a date difference.
    void makeFile(const QString& name, const QByteArray& bytes, const QDateTime& time = fixedTime()) const
    {
        const QString full = path(name);
        QDir().mkpath(QFileInfo(full).absolutePath());
        QFile file(full);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        // The bytes must reach the file before its time is set; writing them later, on closing,
        // would change the modification time again.
        ASSERT_TRUE(file.flush());
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }

    // Given in UTC so that the moment does not depend on the time zone of the machine.
    static QDateTime fixedTime() { return QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC); }

    // Two small trees: one pair the same, one changed in content, one
    // file on each side only, and a sub-folder with a pair.
    void makeTrees()
    {
        makeFile(QStringLiteral("old/same.txt"), "same\n");
        makeFile(QStringLiteral("new/same.txt"), "same\n");
        // Both texts are four bytes long and both files get the same date, so this pair differs in
        // content alone and its size and date cells stay blank.
        makeFile(QStringLiteral("old/changed.txt"), "abc\n");
        makeFile(QStringLiteral("new/changed.txt"), "abd\n");
        makeFile(QStringLiteral("old/onlyold.txt"), "o\n");
        makeFile(QStringLiteral("new/onlynew.txt"), "n\n");
        makeFile(QStringLiteral("old/sub/deep.txt"), "d\n");
        makeFile(QStringLiteral("new/sub/deep.txt"), "d\n");
    }

    // The description gives both the window's number and its section in the settings file. Setup()
    // reads that section, so a test has to write its settings before calling this.
    frmCompareDir* openWindow(const QString& description = QStringLiteral("1_CompareDir"))
    {
        auto* w = new frmCompareDir;
        w->Setup(description, true);
        // The tests wait for real runs, so the engine gets its highest priority here. The abort
        // test goes back to Idle to make a run last.
        w->Matchloom1->SetThreadPriority(matchloom::CMatchloomCtrl::TimeCritical);
        w->show();
        w->activateWindow();
        // Key and mouse tests need an active window. ASSERT cannot be used in a function that
        // returns a value, so a failure is noted and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        m_windows.append(w);
        return w;
    }

    // close() sends the close event on which the window saves its settings; deleting it alone
    // would not.
    static void closeWindow(frmCompareDir* w)
    {
        w->close();
        delete w;
    }

    // Presses the tool button that the bar made for the action instead of triggering the action,
    // so the button itself is tested as well. An action that is not on the bar has no such widget.
    // The assertion leaves this helper only, not the test that called it.
    static void click(frmCompareDir* w, QAction* action)
    {
        QWidget* button = w->tbMain->widgetForAction(action);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
    }

    // Clicks a check box on its box, its page in front and laid out.
    static void clickBox(frmCompareDir* w, QAbstractButton* box, int page = 1)
    {
        w->ts->setCurrentIndex(page);
        // Lets the layout settle first, since the height used for the click is read on the next
        // line.
        QCoreApplication::processEvents();
        // A check box reacts on its indicator and its text, so the middle of a box wider than its
        // text could miss. Six pixels from the left, at half the height, lies on the indicator.
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
    }

    // The run is over when the engine is idle, the timer has stopped and no batch of rows is being
    // moved. The engine alone is not enough, as it can finish while results still wait to be
    // moved. Gives false when the time runs out.
    static bool waitForEnd(frmCompareDir* w, int ms = 20000)
    {
        return QTest::qWaitFor(
            [w] { return !w->Matchloom1->DirCompareActive() && !w->Timer1->isActive() && !w->fillingRows(); }, ms);
    }

    // A cell without an item gives an empty string, which differs from the one or more blanks the
    // window puts into cells without content.
    static QString cell(frmCompareDir* w, int row, int col)
    {
        const QTableWidgetItem* item = w->fgFiles->item(row, col);
        return item ? item->text() : QString();
    }

    // Names are trimmed because the cells begin with blanks, and both name columns are searched so
    // that a file present on one side is found too. Gives the first match, or -1.
    static int rowOf(frmCompareDir* w, const QString& name)
    {
        for (int r = 0; r < w->fgFiles->rowCount(); ++r)
            if (cell(w, r, 0).trimmed() == name || cell(w, r, 1).trimmed() == name)
                return r;
        return -1;
    }

    std::unique_ptr<QTemporaryDir> m_root = makePrivateFolders();
    QStringList m_messages;
    // Questions are refused unless a test sets Yes, so nothing is replaced or deleted by accident
    // of the default.
    platform::ui::Answer m_answer = platform::ui::Answer::No;
    // The pointers turn null when a window is deleted elsewhere, for example by the main window,
    // which keeps TearDown from closing it a second time.
    QList<QPointer<frmCompareDir>> m_windows;

    // A text viewer that only notes the files it was asked to show.
    QString installViewer()
    {
        // The script notes what it was called with, and the tests expect the path of the shown
        // file and a line break in the log. The caller gets the log's path to read it back.
        const QString log = path(QStringLiteral("viewer.log"));
        const QString script = path(QStringLiteral("viewer.sh"));
        EXPECT_TRUE(writeLineRecorder(script, log));
        m_env.set("KESTRANE_TEXT_VIEWER", script);
        return log;
    }

    // A missing file and an empty one both give empty bytes. The tests use this for the log: empty
    // means that no program was started.
    static QByteArray readBytes(const QString& name)
    {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Needs the folders old and new to exist already, so makeTrees() or makeFile() has to come
    // first.
    frmCompareDir* compareTrees()
    {
        frmCompareDir* w = openWindow();
        w->cbSelectOriginal->setEditText(path(QStringLiteral("old")));
        w->cbSelectModified->setEditText(path(QStringLiteral("new")));
        click(w, w->tbRefresh);
        EXPECT_TRUE(waitForEnd(w));
        return w;
    }

    // The column matters for the commands that follow: column 0 stands for the original's file,
    // while column 1 and the verdict columns stand for the modified one.
    void selectCell(frmCompareDir* w, const QString& name, int column)
    {
        const int row = rowOf(w, name);
        ASSERT_GE(row, 0);
        w->fgFiles->setCurrentCell(row, column);
    }

    ScopedEnv m_env;
};

TEST_F(CompareDirWindowTest, TheRefreshButtonComparesTwoTreesIntoRowsWithVerdicts)
{
    makeTrees();
    frmCompareDir* w = openWindow();
    w->cbSelectOriginal->setEditText(path(QStringLiteral("old")));
    w->cbSelectModified->setEditText(path(QStringLiteral("new")));
    // The title follows the edited text at once, before any comparison. The 1 in brackets is the
    // number at the front of the description.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("(1) ") + path(QStringLiteral("old")) + QStringLiteral(" vs. ")
                                    + path(QStringLiteral("new")));
    click(w, w->tbRefresh);
    ASSERT_TRUE(waitForEnd(w));

    // The engine's count, the rows in the grid and the count of moved rows have to agree, or
    // results were lost or moved twice on the way.
    const int count = w->Matchloom1->DirCompareResultsCount();
    ASSERT_GT(count, 0);
    EXPECT_EQ(w->fgFiles->rowCount(), count);
    EXPECT_EQ(w->rowsMoved(), count);
    // Row 0 is the pair of roots.
    EXPECT_EQ(cell(w, 0, 0), QStringLiteral("     ") + path(QStringLiteral("old/")));
    EXPECT_EQ(cell(w, 0, 1), QStringLiteral("     ") + path(QStringLiteral("new/")));
    // Two blanks are the verdict of a pair without a difference.
    EXPECT_EQ(cell(w, 0, 2), QStringLiteral("  "));

    const int changed = rowOf(w, QStringLiteral("changed.txt"));
    ASSERT_GE(changed, 0);
    EXPECT_EQ(cell(w, changed, 2), QStringLiteral("CHANGED"));
    EXPECT_EQ(w->fgFiles->item(changed, 2)->foreground().color(), kChangedColour);
    EXPECT_EQ(w->fgFiles->item(changed, 0)->background().color(), kMarkedBackground);

    const int same = rowOf(w, QStringLiteral("same.txt"));
    ASSERT_GE(same, 0);
    // Two blanks, one and one: the verdict, size and date cells of an equal pair make four blanks
    // together.
    EXPECT_EQ(cell(w, same, 2) + cell(w, same, 3) + cell(w, same, 4), QStringLiteral("    "));
    // An unmarked cell has no brush at all, not one in the usual background colour.
    EXPECT_EQ(w->fgFiles->item(same, 0)->background().style(), Qt::NoBrush);

    const int onlyOld = rowOf(w, QStringLiteral("onlyold.txt"));
    ASSERT_GE(onlyOld, 0);
    // The file is missing on the modified side, so that cell holds blanks, while the name on the
    // other side has the legend's colour for the original.
    EXPECT_EQ(cell(w, onlyOld, 1), QStringLiteral("    "));
    EXPECT_EQ(w->fgFiles->item(onlyOld, 0)->foreground().color(), kOnlyInOriginalColour);
    const int onlyNew = rowOf(w, QStringLiteral("onlynew.txt"));
    ASSERT_GE(onlyNew, 0);
    EXPECT_EQ(cell(w, onlyNew, 0), QStringLiteral(" "));
    EXPECT_EQ(w->fgFiles->item(onlyNew, 1)->foreground().color(), kOnlyInModifiedColour);
    EXPECT_GE(rowOf(w, QStringLiteral("deep.txt")), 0);

    EXPECT_EQ(w->panelText(2), QStringLiteral("Files: %1  Dirs: %2").arg(w->fileRows()).arg(w->folderRows()));
    // Each row is either a file or a folder, so the two counts shown in the status bar add up to
    // the rows.
    EXPECT_EQ(w->fileRows() + w->folderRows(), count);
    // The report button is waited for separately, because it may appear later than the three
    // conditions of waitForEnd() hold.
    EXPECT_TRUE(QTest::qWaitFor([w] { return w->tbViewReport->isVisible(); }, 5000));
    EXPECT_FALSE(w->tbAbort->isVisible());
    // Either text may stand in the panel at the end, so both are accepted.
    EXPECT_TRUE(w->panelText(3) == QStringLiteral("Compare Completed")
                || w->panelText(3) == QStringLiteral("Directory Compare Completed"));
    EXPECT_TRUE(m_messages.isEmpty()) << m_messages.join(QLatin1Char('|')).toStdString();
}

TEST_F(CompareDirWindowTest, RefusedFoldersLeaveThePreviousRows)
{
    makeTrees();
    frmCompareDir* w = openWindow();
    w->cbSelectOriginal->setEditText(path(QStringLiteral("old")));
    w->cbSelectModified->setEditText(path(QStringLiteral("new")));
    // F5 in the grid has to start a run just as the Refresh button does.
    QTest::keyClick(w->fgFiles, Qt::Key_F5);
    ASSERT_TRUE(waitForEnd(w));
    const int rows = w->fgFiles->rowCount();
    ASSERT_GT(rows, 0);

    // The messages are compared whole, with their line breaks and the path as typed. The last case
    // shows that the folders are compared as text: old and old/ differ, so that run is accepted.
    const struct
    {
        const char* name;
        QString original, modified, message;
        bool accepted;
    } cases[] = {
        {"original missing", path(QStringLiteral("gone")), path(QStringLiteral("new")),
         QStringLiteral("Folder:\r\r") + path(QStringLiteral("gone")) + QStringLiteral("\r\rdoes not exist"), false},
        {"modified missing", path(QStringLiteral("old")), path(QStringLiteral("gone")),
         QStringLiteral("Folder:\r\r") + path(QStringLiteral("gone")) + QStringLiteral("\r\rdoes not exist"), false},
        {"the same folder", path(QStringLiteral("old")), path(QStringLiteral("old")),
         QStringLiteral("Original and Modified folders are the same"), false},
        // Blanks are part of a path here: the text names no folder.
        {"blanks around the same folder", path(QStringLiteral("old")),
         QStringLiteral(" ") + path(QStringLiteral("old")) + QStringLiteral(" "),
         QStringLiteral("Folder:\r\r ") + path(QStringLiteral("old")) + QStringLiteral(" \r\rdoes not exist"), false},
        {"a trailing separator makes another text",
         path(QStringLiteral("old")),
         path(QStringLiteral("old/")),
         {},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_messages.clear();
        w->cbSelectOriginal->setEditText(c.original);
        w->cbSelectModified->setEditText(c.modified);
        click(w, w->tbRefresh);
        // An accepted run replaces the rows, while the cases that are refused compare against the
        // count of the first run. This case therefore belongs at the end of the table.
        if (c.accepted) {
            EXPECT_TRUE(m_messages.isEmpty());
            ASSERT_TRUE(waitForEnd(w));
            continue;
        }
        // A refusal comes before anything is cleared or started: the rows stay as they were and
        // the engine is idle.
        EXPECT_EQ(m_messages, QStringList{c.message});
        EXPECT_EQ(w->fgFiles->rowCount(), rows);
        EXPECT_FALSE(w->Matchloom1->DirCompareActive());
    }
}

TEST_F(CompareDirWindowTest, StreamingAddsTwentyRowsATickAndTheRestAtTheEnd)
{
    for (const bool streaming : {true, false}) {
        SCOPED_TRACE(streaming ? "streaming" : "all at the end");
        frmCompareDir* w = openWindow();
        FakeSource source;
        w->setResultSource(&source);
        // The box is worded the other way round from the option, so checked means no streaming. It
        // is clicked just when its state, read from the saved settings, does not fit this round.
        if (w->cbDontStreamResults->isChecked() == streaming)
            clickBox(w, w->cbDontStreamResults);
        EXPECT_EQ(bool(w->CDO->bStreamFindings), streaming);
        source.add(50);
        w->Timer1->start();
        // With streaming, 20 rows have to arrive within five seconds. Without it the wait is meant
        // to run out after 300 ms, and the false it then returns equals the flag.
        ASSERT_EQ(QTest::qWaitFor([w] { return w->rowsMoved() >= 20; }, streaming ? 5000 : 300), streaming);
        const long moved = w->rowsMoved();
        // Rows come 20 to a tick. The wait may notice them a tick or two late, so 20, 40 or all 50
        // can have been moved, but no number in between.
        if (streaming)
            EXPECT_TRUE(moved == 20 || moved == 40 || moved == 50) << moved;
        else
            EXPECT_EQ(moved, 0);
        // Once the source says that the run is over, the next tick moves what is left and stops
        // the timer.
        source.running = false;
        ASSERT_TRUE(QTest::qWaitFor([w] { return !w->Timer1->isActive(); }, 5000));
        EXPECT_EQ(w->rowsMoved(), 50);
        EXPECT_EQ(w->fgFiles->rowCount(), 50);
        EXPECT_EQ(w->panelText(3), QStringLiteral("Compare Completed"));
        EXPECT_EQ(w->panelText(2), QStringLiteral("Files: 49  Dirs: 1"));
        // The window still refers to the source, a local of this round, so it is closed before the
        // source goes out of scope.
        closeWindow(w);
    }
}

// A run with a pair that could not be read ("ERR: File" in its row) is no
// plain completion: the status bar says so, as the batch run does.
TEST_F(CompareDirWindowTest, UnreadablePairsEndTheRunWithErrors)
{
    const struct
    {
        const char* what;
        int content; // of the last pair
        const char* status;
    } cases[] = {
        {"every pair read", 1, "Compare Completed"},
        {"a pair unreadable", 2, "Compared with errors"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        frmCompareDir* w = openWindow();
        FakeSource source;
        w->setResultSource(&source);
        source.add(3);
        // One unreadable pair among three is enough to change the closing text.
        source.results.last().ContentDifferent = c.content;
        // The run is already over when the timer starts, so the whole list is moved in the closing
        // step.
        source.running = false;
        w->Timer1->start();
        ASSERT_TRUE(QTest::qWaitFor([w] { return !w->Timer1->isActive(); }, 5000));
        EXPECT_EQ(w->panelText(3), QString::fromLatin1(c.status));
        closeWindow(w);
    }
}

TEST_F(CompareDirWindowTest, TheLimitCountsFromTheRowsAlreadyMoved)
{
    frmCompareDir* w = openWindow();
    FakeSource source;
    w->setResultSource(&source);
    source.add(7);
    // The limit is larger than the 7 results present, so the call stops at the end of the list.
    w->FillResultsGrid(20);
    EXPECT_EQ(w->rowsMoved(), 7);
    // The array counts from 0 and panelText() from 1, so this empties the panel that is read below
    // as number 2. The next call moves no row and still has to write the counts again.
    w->panels[1]->setText(QString());
    w->FillResultsGrid(20);
    EXPECT_EQ(w->rowsMoved(), 7);
    EXPECT_EQ(w->panelText(2), QStringLiteral("Files: 6  Dirs: 1"));
    source.add(30);
    // The limit of 20 holds for this call and not for the total: 7 rows are there already, so 27
    // are reached and the last one is row 26, f26.txt. Counting from the start would have ended at
    // 20.
    w->FillResultsGrid(20);
    EXPECT_EQ(w->rowsMoved(), 27);
    EXPECT_EQ(cell(w, 26, 0), QStringLiteral("       f26.txt"));
    // A limit of 0 means no limit, so the remaining ten rows follow, 27 + 10 = 37.
    w->FillResultsGrid(0);
    EXPECT_EQ(w->rowsMoved(), 37);
}

TEST_F(CompareDirWindowTest, EscapeDuringABatchStopsBeforeTheNextRow)
{
    frmCompareDir* w = openWindow();
    FakeSource source;
    w->setResultSource(&source);
    source.add(100);
    // The key press is queued while row 5 is being fetched and is delivered when the window
    // handles events between two rows. Row 5 is the sixth, so it is still added and the count ends
    // at 6.
    source.onGet = [w](int index) {
        if (index == 5)
            QTimer::singleShot(0, w->fgFiles, [w] { QTest::keyClick(w->fgFiles, Qt::Key_Escape); });
    };
    // The call has no limit and returns when it is done; without the key it would move all 100
    // rows.
    w->FillResultsGrid(0);
    EXPECT_EQ(w->rowsMoved(), 6);
    EXPECT_TRUE(w->AbortedDirCompare);
    EXPECT_EQ(w->panelText(3), QStringLiteral("Compare Aborted"));
    EXPECT_FALSE(w->tbAbort->isVisible());
}

TEST_F(CompareDirWindowTest, TheAbortButtonStopsTheEngineAndKeepsTheRows)
{
    // Sixty pairs of the same size with different content give the engine enough to do for the run
    // to be caught while it is going on.
    for (int i = 0; i < 60; ++i) {
        makeFile(QStringLiteral("old/f%1.txt").arg(i), "x");
        makeFile(QStringLiteral("new/f%1.txt").arg(i), "y");
    }
    frmCompareDir* w = openWindow();
    // The listing pace users get keeps the run going long enough to abort.
    w->Matchloom1->SetThreadPriority(matchloom::CMatchloomCtrl::Idle);
    w->cbSelectOriginal->setEditText(path(QStringLiteral("old")));
    w->cbSelectModified->setEditText(path(QStringLiteral("new")));
    click(w, w->tbRefresh);
    // The Abort button appears when the run is under way, so its visibility is the signal that
    // there is something to stop.
    ASSERT_TRUE(QTest::qWaitFor([w] { return w->tbAbort->isVisible(); }, 5000));
    ASSERT_TRUE(w->Matchloom1->DirCompareActive());
    // A second start while the engine works is refused by the engine; the
    // refusal lands in the error list and the run goes on.
    click(w, w->tbRefresh);
    ASSERT_EQ(w->lstErrorMessages->count(), 2);
    EXPECT_TRUE(w->lstErrorMessages->item(1)->text().startsWith(QStringLiteral("Error: ")));
    EXPECT_TRUE(w->Matchloom1->DirCompareActive());
    click(w, w->tbAbort);
    // Nothing is waited for here: the engine and the timer have to be stopped by the time the
    // click returns.
    EXPECT_FALSE(w->Matchloom1->DirCompareActive());
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_EQ(w->panelText(3), QStringLiteral("Compare Aborted"));
    const long rows = w->rowsMoved();
    // Gives a late tick or a queued event the time to arrive. A row added now would mean that the
    // run went on after the abort.
    QTest::qWait(150);
    EXPECT_EQ(w->rowsMoved(), rows);
    EXPECT_FALSE(w->tbViewReport->isVisible());
}

TEST_F(CompareDirWindowTest, SettingsAreReadAndWrittenInTheWindowsSection)
{
    const QString section = QStringLiteral("2_CompareDir");
    // Written before the window opens, because the settings are read in Setup(). The spellings
    // differ on purpose of the check: false in small letters turns streaming off but does not hide
    // the legend.
    platform::ini::writeStrings(gsIniFile, section,
                                {{"ShowLegend", "false"},
                                 {"FontSize", "9.75"},
                                 {"FontBold", "true"},
                                 {"FontItalic", "FALSE"},
                                 {"bNeverShowWhenCreateChecked", "true"},
                                 {"mlCol1Width_CD", "3000"},
                                 {"sReportFolder", "/reports/here/"},
                                 {"bStreamFindings", "false"}});
    // The entries of a folder list are numbered and the highest number is the latest: entry 20 is
    // expected on top of the box, before entry 19.
    platform::ini::writeStrings(gsIniFile, section + QStringLiteral("mruOriginalFolder"),
                                {{section + QStringLiteral("mruOriginalFolder19"), path(QStringLiteral("older"))},
                                 {section + QStringLiteral("mruOriginalFolder20"), path(QStringLiteral("newest"))}});
    frmCompareDir* w = openWindow(section);
    EXPECT_FALSE(w->tbLegend->isHidden()); // only the exact "FALSE" hides it
    // The stored 9.75 points are rounded to a whole size, 10, and that size is what closing the
    // window writes back.
    EXPECT_EQ(w->gridFont().pointSize(), 10);
    EXPECT_TRUE(w->gridFont().bold());
    EXPECT_FALSE(w->gridFont().italic());
    EXPECT_TRUE(w->bNeverShowWhenCreateChecked);
    // The width is stored in twips but used in whole pixels, so the value read back has gone
    // through both conversions. The expectation takes the same way at the window's resolution,
    // since a fraction of a pixel would be lost.
    EXPECT_EQ(w->columnWidthsTwips()[0],
              platform::pixelsToTwips(platform::twipsToPixels(3000, w->logicalDpiX()), w->logicalDpiX()));
    EXPECT_EQ(w->txtReportFolder->text(), QStringLiteral("/reports/here/"));
    EXPECT_TRUE(w->cbDontStreamResults->isChecked());
    EXPECT_EQ(w->cbSelectOriginal->currentText(), path(QStringLiteral("newest")));
    // The section has no such key, so the default of the option record applies.
    EXPECT_EQ(w->cbFileExt->currentText(), QStringLiteral("*.*"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("(2) Compare Folders"));

    // Changes made through the controls, then the window closed.
    QTest::mouseClick(w->cmdHideLegend, Qt::LeftButton);
    EXPECT_TRUE(w->tbLegend->isHidden());
    // Hiding the legend by its own button has to clear the check mark in the View menu as well.
    EXPECT_FALSE(w->mnuViewLegend->isChecked());
    clickBox(w, w->cbIgnoreDateDifferences);
    EXPECT_TRUE(w->CDO->bIgnoreDateDifferences);
    // Folder lists keep paths that differ only in case apart.
    makeFile(QStringLiteral("Data/a"), "1");
    // Needs a file system that tells upper from lower case; otherwise Data and data would be one
    // folder.
    makeFile(QStringLiteral("data/a"), "2");
    w->cbSelectOriginal->setEditText(path(QStringLiteral("Data")));
    w->cbSelectModified->setEditText(path(QStringLiteral("data")));
    w->ts->setCurrentIndex(0);
    w->cbFileExt->setEditText(QStringLiteral("*.TXT *.A"));
    // Return in the file type box starts a run, like the Refresh button.
    QTest::keyClick(w->cbFileExt, Qt::Key_Return);
    ASSERT_TRUE(waitForEnd(w));
    // The second run has the two folders exchanged, so both spellings end up in both lists, with
    // the latest on top.
    w->cbSelectOriginal->setEditText(path(QStringLiteral("data")));
    w->cbSelectModified->setEditText(path(QStringLiteral("Data")));
    click(w, w->tbRefresh);
    ASSERT_TRUE(waitForEnd(w));
    // Column 4 shows the date marks and is hidden while date differences are ignored.
    EXPECT_TRUE(w->fgFiles->isColumnHidden(4));
    closeWindow(w);

    const QStringList keys = platform::ini::keys(gsIniFile, section);
    // The width of the fifth column is saved although that column is hidden.
    EXPECT_TRUE(keys.contains(QStringLiteral("mlCol5Width_CD")));
    EXPECT_EQ(platform::ini::readString(gsIniFile, section, QStringLiteral("ShowLegend"), {}), QStringLiteral("FALSE"));
    EXPECT_EQ(platform::ini::readString(gsIniFile, section, QStringLiteral("FontSize"), {}), QStringLiteral("10"));
    EXPECT_EQ(platform::ini::readString(gsIniFile, section, QStringLiteral("sExtension"), {}),
              QStringLiteral("*.TXT *.A"));

    // A second window on the same section shows that the changes were saved by closing the first
    // one.
    frmCompareDir* again = openWindow(section);
    EXPECT_TRUE(again->tbLegend->isHidden());
    EXPECT_TRUE(again->CDO->bIgnoreDateDifferences);
    EXPECT_TRUE(again->fgFiles->isColumnHidden(4));
    EXPECT_EQ(again->cbFileExt->currentText(), QStringLiteral("*.TXT *.A"));
    QStringList originals;
    for (int i = 0; i < again->cbSelectOriginal->count(); ++i)
        originals << again->cbSelectOriginal->itemText(i);
    // Latest first: data from the second run, Data from the first, then the two entries that were
    // in the settings file from the beginning.
    EXPECT_EQ(originals, QStringList({path(QStringLiteral("data")), path(QStringLiteral("Data")),
                                      path(QStringLiteral("newest")), path(QStringLiteral("older"))}))
        << originals.join(QLatin1Char('|')).toStdString();
}

// The tab report never defaults to the file the compare-files window
// writes its comma-separated report to: the two would overwrite each
// other.
TEST_F(CompareDirWindowTest, TheTabReportDefaultsApartFromTheCompareFilesReport)
{
    const QString shared = platform::joinPath(platform::programDataFolder(), QStringLiteral("KestraneReport.CSV"));
    const QString own = platform::joinPath(platform::programDataFolder(), QStringLiteral("KestraneFolderReport.CSV"));
    struct Case
    {
        const char* what;
        QString compareFilesReport; // empty: no compare-files window saved yet
        QString expected;
    };
    // The common file name is free for this window just when a compare-files window has saved
    // another path. With nothing saved yet, that window's default counts as taken.
    const Case cases[] = {
        {"no compare-files window yet", QString(), own},
        {"the compare-files default", shared, own},
        {"the compare-files report elsewhere", QStringLiteral("/reports/files.CSV"), shared},
    };
    // Each case opens a window with a new number, 5, 6 and 7, whose section is still empty. A path
    // saved by an earlier case would hide the default.
    int n = 5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The value stays in the settings file for the cases after it, so the case without a saved
        // path has to come first.
        if (!c.compareFilesReport.isEmpty())
            platform::ini::writeString(gsIniFile, QStringLiteral("1_CompareFile"),
                                       QStringLiteral("msgReportFileCSV_MD"), c.compareFilesReport);
        frmCompareDir* w = openWindow(QStringLiteral("%1_CompareDir").arg(n++));
        EXPECT_EQ(w->txtDefaultReportCSV->text(), c.expected);
    }
}

TEST_F(CompareDirWindowTest, TheOptionBoxesKeepTextComparisonBelowTheDifferentSwitch)
{
    frmCompareDir* w = openWindow();
    // Comparing contents is on by default, which is what makes the text comparison available in a
    // new window.
    ASSERT_TRUE(w->cbCompareFileTextualContents->isEnabled());
    clickBox(w, w->cbCompareFileTextualContents);
    EXPECT_TRUE(w->CDO->bContentCompareText);
    // Reports for the pairs need the text comparison; ticking that box enables this one.
    EXPECT_TRUE(w->cbCreateReport->isEnabled());
    clickBox(w, w->cbCreateReport);
    EXPECT_TRUE(w->CDO->bCreateReport);
    EXPECT_TRUE(w->frameReportOptions->isVisible());

    clickBox(w, w->cbShowDifferentInBothPlaces);
    // Switching off the pairs that differ has to clear the options below it too, not merely grey
    // their boxes, since a run goes by the options.
    EXPECT_FALSE(w->CDO->bShowDifferentInBothPlaces);
    EXPECT_FALSE(w->CDO->bContentCompareText);
    EXPECT_FALSE(w->CDO->bCreateReport);
    EXPECT_FALSE(w->cbCompareFileTextualContents->isEnabled());
    EXPECT_FALSE(w->cbCreateReport->isEnabled());
    EXPECT_FALSE(w->frameReportOptions->isVisible());

    clickBox(w, w->cbShowDifferentInBothPlaces);
    EXPECT_TRUE(w->cbCompareFileTextualContents->isEnabled());
    // Switching it on again makes the box available but does not bring its tick back.
    EXPECT_FALSE(w->cbCompareFileTextualContents->isChecked());

    clickBox(w, w->cbCompareFileContents);
    EXPECT_FALSE(w->CDO->bContentCompare);
    // Without the comparison of contents there is nothing to choose about it, so its whole frame
    // is hidden.
    EXPECT_FALSE(w->frameFileContent->isVisible());
}

TEST_F(CompareDirWindowTest, TheMainWindowOpensItByNumberAndF9SwapsTheFolders)
{
    makeTrees();
    // The main window creates document windows through a registered factory, so this has to come
    // before the first menu item is triggered.
    RegisterCompareFoldersWindow();
    frmMainMDI* main = frmMainMDI::instance();
    main->show();
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main));
    main->mnuCompareFolders->trigger();
    auto* w = qobject_cast<frmCompareDir*>(main->frmGetCDNumber(1));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->sDescription, QStringLiteral("1_CompareDir"));
    // A new window takes the next number, so it is found as 2 while window 1 stays as it is.
    main->mnuNewCompareFolders->trigger();
    auto* second = qobject_cast<frmCompareDir*>(main->frmGetCDNumber(2));
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, w);

    // This window was not made by openWindow(), so the engine's priority has to be set here.
    w->Matchloom1->SetThreadPriority(matchloom::CMatchloomCtrl::TimeCritical);
    w->cbSelectOriginal->setEditText(path(QStringLiteral("old")));
    w->cbSelectModified->setEditText(path(QStringLiteral("new")));
    main->activateDocumentWindow(w);
    // The key is handled by the grid, so the window is brought to the front and the grid gets the
    // focus first.
    w->fgFiles->setFocus();
    QTest::keyClick(w->fgFiles, Qt::Key_F9);
    // F9 exchanges the folders and starts a run by itself; no Refresh follows.
    ASSERT_TRUE(waitForEnd(w));
    EXPECT_EQ(w->cbSelectOriginal->currentText(), path(QStringLiteral("new")));
    EXPECT_EQ(w->CDO->sFolderOriginal.Data(), path(QStringLiteral("new")));
    // After the exchange the folder new is the original, so its single file now has the colour of
    // the original side.
    const int onlyNew = rowOf(w, QStringLiteral("onlynew.txt"));
    ASSERT_GE(onlyNew, 0);
    EXPECT_EQ(w->fgFiles->item(onlyNew, 0)->foreground().color(), kOnlyInOriginalColour);

    main->UnloadDocumentWindows();
    // Windows marked for later deletion are deleted here, as the test does not return to an event
    // loop that would do it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(
        platform::ini::readString(gsIniFile, QStringLiteral("1_CompareDir"), QStringLiteral("sFolderOriginal"), {}),
        path(QStringLiteral("new")));
    EXPECT_TRUE(platform::ini::keys(gsIniFile, QStringLiteral("2_CompareDir")).contains(QStringLiteral("FontName")));
    // The registry serves the whole program, so the factory is taken out again for the tests that
    // follow.
    DocumentWindowRegistry::setFactory(kTypeCompareDir, {});
}

TEST_F(CompareDirWindowTest, F2WritesTheTabReportAndShowsItInTheViewer)
{
    makeTrees();
    const QString log = installViewer();
    frmCompareDir* w = compareTrees();
    const QString report = path(QStringLiteral("out/report.CSV"));
    // The folder is made beforehand, because writing the report does not create it; the second
    // half of the test relies on just that.
    QDir().mkpath(path(QStringLiteral("out")));
    w->txtDefaultReportCSV->setText(report);
    QTest::keyClick(w->fgFiles, Qt::Key_F2);
    const QList<QByteArray> lines = readBytes(report).split('\n');
    // The text ends with a line feed, so splitting it leaves an empty piece at the end: one
    // header, the records and that piece make the count plus 2.
    ASSERT_EQ(lines.size(), w->Matchloom1->DirCompareResultsCount() + 2); // header, records, empty tail
    // The carriage return left after the split shows that lines end in both characters.
    EXPECT_EQ(lines.first(), QByteArray("Record\tFileName\tDirMaster\tDirSource\tIsFile\tOnlyInSource\tOnlyInMaster\t"
                                        "SizeDifferent\tDateDifferent\tContentDifferent\r"));
    // Record 0 is the pair of root folders, which has no file name; hence the two tabs in a row.
    EXPECT_TRUE(lines.at(1).startsWith("0\t\t"));
    // The viewer runs as a process of its own, so its log is polled and not read at once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return readBytes(log) == report.toUtf8() + "\n"; }, 5000))
        << readBytes(log).constData();

    // A report that cannot be written opens nothing in its place.
    w->txtDefaultReportCSV->setText(path(QStringLiteral("missing/report.CSV")));
    w->mnuPopupReport->trigger();
    // Leaves time for a viewer to write to the log if one were started; the log must still hold
    // the first report alone.
    QTest::qWait(200);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("missing/report.CSV"))));
    EXPECT_EQ(readBytes(log), report.toUtf8() + "\n");
}

// A report that cannot be written is said in a box when the program was
// started without /V (which leaves message boxes off for batch runs),
// from each of the three places that start it; nothing is opened.
TEST_F(CompareDirWindowTest, AReportThatCannotBeWrittenIsShownInABox)
{
    makeTrees();
    makeFile(QStringLiteral("plain.txt"), "x\n");
    QDir().mkpath(path(QStringLiteral("folder.CSV")));
    const QString log = installViewer();
    frmCompareDir* w = compareTrees();
    // Set after the comparison, so that just the reports run without message boxes.
    gbShowMessageBoxes = false;
    // Puts the global back even when an assertion leaves the test early.
    const auto restore = qScopeGuard([] { gbShowMessageBoxes = true; });
    // Three ways for writing to fail: the folder does not exist, the name belongs to a folder, and
    // a part of the path is a plain file.
    const QString targets[] = {path(QStringLiteral("missing/report.CSV")), path(QStringLiteral("folder.CSV")),
                               path(QStringLiteral("plain.txt/report.CSV"))};
    const std::function<void()> starts[] = {
        [w] { QTest::keyClick(w->fgFiles, Qt::Key_F2); },
        [w] { click(w, w->tbViewReport); },
        [w] { w->mnuReport->trigger(); },
    };
    for (const QString& target : targets) {
        for (const auto& start : starts) {
            SCOPED_TRACE(target.toStdString());
            w->txtDefaultReportCSV->setText(target);
            m_messages.clear();
            start();
            // Exactly one box for each attempt, from whichever place it was started.
            ASSERT_EQ(m_messages.size(), 1);
            EXPECT_TRUE(m_messages.first().startsWith(QStringLiteral("Error # 1 The report could not be written: ")))
                << m_messages.first().toStdString();
            EXPECT_TRUE(m_messages.first().endsWith(target));
        }
    }
    // The failed attempts must leave nothing behind: no new file, the folder still a folder and
    // the plain file unchanged.
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("missing/report.CSV"))));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("folder.CSV"))).isDir());
    EXPECT_EQ(readBytes(path(QStringLiteral("plain.txt"))), QByteArray("x\n"));
    EXPECT_TRUE(readBytes(log).isEmpty());
}

TEST_F(CompareDirWindowTest, ChangedPairsAreComparedAsTextWithAReportEach)
{
    // The line b becomes B2 and d is new, which gives one changed and one added line, 1C, 1A, 0D.
    // In sub/deep.txt the line y is gone, which gives 0C, 0A, 1D.
    makeFile(QStringLiteral("old/changed.txt"), "a\nb\nc\n");
    makeFile(QStringLiteral("new/changed.txt"), "a\nB2\nc\nd\n");
    makeFile(QStringLiteral("old/sub/deep.txt"), "x\ny\n");
    makeFile(QStringLiteral("new/sub/deep.txt"), "x\n");
    // The bytes differ, so the engine reports this pair as changed, but with case ignored the
    // texts are equal. Its row has to end without a verdict.
    makeFile(QStringLiteral("old/case.txt"), "Same Words\n");
    makeFile(QStringLiteral("new/case.txt"), "same words\n");
    // Window 1 ignores case and writes HTML reports.
    platform::ini::writeStrings(gsIniFile, QStringLiteral("1_CompareFile"),
                                {{"bIgnoreCase", "TRUE"}, {"mlReportDefaultFileType_MD", "1"}});
    frmCompareDir* w = openWindow();
    w->bNeverShowWhenCreateChecked = true;
    clickBox(w, w->cbCompareFileTextualContents);
    clickBox(w, w->cbCreateReport);
    ASSERT_TRUE(w->CDO->bCreateReport);
    w->txtReportFolder->setText(path(QStringLiteral("Reports")));
    w->ts->setCurrentIndex(0);
    w->cbSelectOriginal->setEditText(path(QStringLiteral("old")));
    w->cbSelectModified->setEditText(path(QStringLiteral("new")));
    click(w, w->tbRefresh);
    // Each differing pair is compared a second time as text and may get a report, so this run is
    // given more time than the others.
    ASSERT_TRUE(waitForEnd(w, 60000));

    const int changed = rowOf(w, QStringLiteral("changed.txt"));
    ASSERT_GE(changed, 0);
    EXPECT_EQ(cell(w, changed, 2), QStringLiteral("1C, 1A, 0D"));
    EXPECT_EQ(w->fgFiles->item(changed, 2)->foreground().color(), kChangedColour);
    const int deep = rowOf(w, QStringLiteral("deep.txt"));
    ASSERT_GE(deep, 0);
    EXPECT_EQ(cell(w, deep, 2), QStringLiteral("0C, 0A, 1D"));
    const int caseOnly = rowOf(w, QStringLiteral("case.txt"));
    ASSERT_GE(caseOnly, 0);
    // The text comparison took the verdict back: two blanks in place of CHANGED.
    EXPECT_EQ(cell(w, caseOnly, 2), QStringLiteral("  "));

    // Report type 1 from the settings of compare-files window 1 decides the extension.
    EXPECT_EQ(w->msReportExtension, QStringLiteral(".htm"));
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Reports/changed.htm"))).isFile());
    // The report goes into a sub-folder like that of the pair, and a pair whose texts are equal
    // gets none.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("Reports/sub/deep.htm"))).isFile());
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("Reports/case.htm"))));
    // The global has to be as SetUp left it once the run is over.
    EXPECT_FALSE(gbBatchMode);
}

TEST_F(CompareDirWindowTest, APairWhoseTextCannotBeComparedStaysChanged)
{
    // The engine reads this pair by its bytes and finds it different; its
    // name is no UTF-8, so the text comparison cannot open the files by
    // the name the row carries. That is no verdict of "same text".
    makeFile(QStringLiteral("old/plain.txt"), "same\n");
    makeFile(QStringLiteral("new/plain.txt"), "same\n");
    // The byte 0xFF cannot occur in UTF-8, so a name containing it does not survive the way
    // through a QString.
    const QByteArray name = "bad\xff.txt";
    // Removes the two files by their raw names, even when an assertion ends the test early.
    struct Cleanup
    {
        QByteArray old, modified;
        ~Cleanup()
        {
            ::unlink(old.constData());
            ::unlink(modified.constData());
        }
    } cleanup{QFile::encodeName(path(QStringLiteral("old/"))) + name,
              QFile::encodeName(path(QStringLiteral("new/"))) + name};
    for (const auto& [file, text] : {std::pair{cleanup.old, QByteArray("one\n")}, {cleanup.modified, "two\n"}}) {
        // The system call takes the name as bytes; QFile takes a QString, which cannot carry this
        // one.
        const int fd = ::open(file.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, text.constData(), size_t(text.size())), text.size());
        ::close(fd);
    }
    frmCompareDir* w = openWindow();
    w->bNeverShowWhenCreateChecked = true;
    clickBox(w, w->cbCompareFileTextualContents);
    w->ts->setCurrentIndex(0);
    w->cbSelectOriginal->setEditText(path(QStringLiteral("old")));
    w->cbSelectModified->setEditText(path(QStringLiteral("new")));
    click(w, w->tbRefresh);
    ASSERT_TRUE(waitForEnd(w, 60000));
    // The row shows U+FFFD, the replacement character, where the unreadable byte stood.
    const int row = rowOf(w, QStringLiteral("bad\uFFFD.txt"));
    ASSERT_GE(row, 0);
    EXPECT_EQ(cell(w, row, 2), QStringLiteral("CHANGED"));
    EXPECT_EQ(w->fgFiles->item(row, 2)->foreground().color(), kChangedColour);
    long c = 0, a = 0, d = 0;
    // A file that cannot be read gives -1. A 0 would mean equal texts and would take the verdict
    // CHANGED out of the row.
    EXPECT_EQ(w->CompareTextualContentOfTwoFiles(path(QStringLiteral("old/gone.txt")),
                                                 path(QStringLiteral("new/plain.txt")), c, a, d),
              -1);
}

TEST_F(CompareDirWindowTest, CopyToTheOtherFolderKeepsTheDateAndAsksBeforeReplacing)
{
    makeTrees();
    frmCompareDir* w = compareTrees();
    const QDateTime older = fixedTime().addDays(-3);
    // The file gets an earlier date after the run, so the date of the copy can be told from both
    // the present time and the date of the other files.
    makeFile(QStringLiteral("old/onlyold.txt"), "o\n", older);
    selectCell(w, QStringLiteral("onlyold.txt"), 0);
    const int row = w->fgFiles->currentRow();
    w->mnuPopupCopyToFolder->trigger();
    EXPECT_EQ(readBytes(path(QStringLiteral("new/onlyold.txt"))), QByteArray("o\n"));
    EXPECT_EQ(QFileInfo(path(QStringLiteral("new/onlyold.txt"))).lastModified().toUTC(), older);
    // The current cell moves to the side that has just received the file.
    EXPECT_EQ(w->fgFiles->currentColumn(), 1);
    EXPECT_EQ(cell(w, row, 1), QStringLiteral("       onlyold.txt"));
    // The file is no longer on one side only, so its name loses the legend's colour.
    EXPECT_EQ(w->fgFiles->item(row, 0)->foreground().color(), QColor(Qt::black));

    // Replacing a file needs a Yes.
    makeFile(QStringLiteral("new/changed.txt"), "keep me\n");
    selectCell(w, QStringLiteral("changed.txt"), 0);
    m_messages.clear();
    m_answer = platform::ui::Answer::No;
    w->mnuPopupCopyToFolder->trigger();
    // One question and no change to the file: a No leaves the other folder's content alone.
    EXPECT_EQ(m_messages.size(), 1);
    EXPECT_EQ(readBytes(path(QStringLiteral("new/changed.txt"))), QByteArray("keep me\n"));
    m_answer = platform::ui::Answer::Yes;
    w->mnuPopupCopyToFolder->trigger();
    EXPECT_EQ(readBytes(path(QStringLiteral("new/changed.txt"))), QByteArray("abc\n"));

    // A link leading out of the compared trees is not copied.
    makeFile(QStringLiteral("outside/secret.txt"), "secret\n");
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside/secret.txt")), path(QStringLiteral("old/link.txt"))));
    // The link was made after the last run, so a new one is needed to get its row.
    click(w, w->tbRefresh);
    ASSERT_TRUE(waitForEnd(w));
    selectCell(w, QStringLiteral("link.txt"), 0);
    w->mnuPopupCopyToFolder->trigger();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("new/link.txt"))));
}

TEST_F(CompareDirWindowTest, FilesWithNamesAsLongAsANameMayBeAreCopiedAndMoved)
{
    // 255 bytes, the most a name may have: no longer temporary name fits.
    makeTrees();
    // 251 letters and the four of the extension make 255.
    const QString copied = QString(251, QLatin1Char('c')) + QStringLiteral(".txt");
    const QString moved = QString(251, QLatin1Char('m')) + QStringLiteral(".txt");
    makeFile(QStringLiteral("old/") + copied, "copy me\n");
    makeFile(QStringLiteral("old/") + moved, "move me\n");
    frmCompareDir* w = compareTrees();
    // Moving asks for consent, so the answer has to be Yes for the second case.
    m_answer = platform::ui::Answer::Yes;
    const struct
    {
        QString name;
        QAction* action;
    } cases[] = {{copied, w->mnuPopupCopyToFolder}, {moved, w->mnuPopupMoveToFolder}};
    for (const auto& c : cases) {
        m_messages.clear();
        selectCell(w, c.name, 0);
        c.action->trigger();
        EXPECT_TRUE(QFileInfo(path(QStringLiteral("new/") + c.name)).isFile())
            << m_messages.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(readBytes(path(QStringLiteral("new/") + copied)), QByteArray("copy me\n"));
    // Hidden files are listed too, so a temporary file with kestrane in its name would be seen if
    // one were left behind.
    EXPECT_EQ(
        QDir(path(QStringLiteral("new"))).entryList(QDir::Hidden | QDir::Files).filter(QStringLiteral("kestrane")),
        QStringList());
}

TEST_F(CompareDirWindowTest, DeletingFilesAsksAndColoursTheCounterpart)
{
    makeTrees();
    frmCompareDir* w = compareTrees();
    // The Size column stands for the modified side.
    selectCell(w, QStringLiteral("changed.txt"), 3);
    const int row = w->fgFiles->currentRow();
    m_answer = platform::ui::Answer::No;
    w->mnuPopupPermanentDelete->trigger();
    // After the No the file has to be there still.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("new/changed.txt"))));
    m_answer = platform::ui::Answer::Yes;
    w->mnuPopupPermanentDelete->trigger();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("new/changed.txt"))));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("old/changed.txt"))));
    // The current cell moves to the file that is left, whose name takes the colour of a file found
    // in the original only.
    EXPECT_EQ(w->fgFiles->currentColumn(), 0);
    EXPECT_EQ(w->fgFiles->item(row, 0)->foreground().color(), kOnlyInOriginalColour);

    // The Delete key: verdict columns alone name no file.
    const int same = rowOf(w, QStringLiteral("same.txt"));
    w->fgFiles->clearSelection();
    // The range covers columns 2 to 4 of several rows and no name cell, so the key has nothing to
    // delete and asks nothing.
    w->fgFiles->setRangeSelected(QTableWidgetSelectionRange(0, 2, same, 4), true);
    m_messages.clear();
    QTest::keyClick(w->fgFiles, Qt::Key_Delete);
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("old/same.txt"))));
    // Both name columns of one row: both files after one question.
    w->fgFiles->clearSelection();
    w->fgFiles->setRangeSelected(QTableWidgetSelectionRange(same, 0, same, 1), true);
    QTest::keyClick(w->fgFiles, Qt::Key_Delete);
    // One question covers both files of the row.
    EXPECT_EQ(m_messages.size(), 1);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("old/same.txt"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("new/same.txt"))));
    // The deletion must stay within the selected row.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("old/onlyold.txt"))));
}

TEST_F(CompareDirWindowTest, PopupAndMenuItemsReachTheirCommands)
{
    makeTrees();
    frmCompareDir* w = compareTrees();
    const long rows = w->rowsMoved();
    w->mnuPopupRefresh->trigger();
    ASSERT_TRUE(waitForEnd(w));
    // The number is unchanged after a second run: the old rows are replaced and not added to.
    EXPECT_EQ(w->rowsMoved(), rows);
    w->mnuSwap->trigger();
    ASSERT_TRUE(waitForEnd(w));
    EXPECT_EQ(w->CDO->sFolderOriginal.Data(), path(QStringLiteral("new")));
    w->mnuViewLegend->trigger();
    EXPECT_TRUE(w->tbLegend->isHidden());
    // A file missing since the run is reported, not opened.
    QFile::remove(path(QStringLiteral("old/onlyold.txt")));
    selectCell(w, QStringLiteral("onlyold.txt"), 1);
    m_messages.clear();
    w->mnuPopupLaunch->trigger();
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages.first().startsWith(QStringLiteral("File does not exist:\r\n\r\n")));
    QPointer<frmCompareDir> guard(w);
    w->mnuClose->trigger();
    // Carries out the deletion that closing has left pending; the settings must have been saved by
    // then.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(platform::ini::keys(gsIniFile, QStringLiteral("1_CompareDir")).contains(QStringLiteral("ShowLegend")));
}

TEST_F(CompareDirWindowTest, TheOptionButtonsShowWindowOnesSettingsAsAPage)
{
    frmCompareDir* w = openWindow();
    w->bNeverShowWhenCreateChecked = true;
    clickBox(w, w->cbCompareFileTextualContents);
    clickBox(w, w->cbCreateReport);
    // Each button is paired with the tab it should bring to the front.
    for (const auto& [button, tab] : {std::pair{w->cmdTextCompareOptions, 1}, std::pair{w->cmdReportOptions, 2}}) {
        // The page is a new top-level window that no call returns, so it is found as the one that
        // was not there before the click.
        const QWidgetList before = QApplication::topLevelWidgets();
        QTest::mouseClick(button, Qt::LeftButton);
        frmCompareFiles* page = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (!before.contains(top) && qobject_cast<frmCompareFiles*>(top))
                page = qobject_cast<frmCompareFiles*>(top);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->windowTitle(), QStringLiteral("Report Options"));
        // Capped at the last tab, so the expected index cannot lie past the end.
        EXPECT_EQ(page->tabPages->currentIndex(), qMin(tab, page->tabPages->count() - 1));
        EXPECT_TRUE(page->isVisible());
        // The page shows the settings of compare-files window 1, the ones that the text comparison
        // of pairs uses.
        EXPECT_EQ(page->sDescription, QStringLiteral("1_CompareFile"));
        QPointer<frmCompareFiles> closing(page);
        QTest::mouseClick(page->cmdClickHereToContinue, Qt::LeftButton);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The pointer turns null once the Continue button has closed the page and the pending
        // deletion has been carried out.
        EXPECT_TRUE(closing.isNull());
    }
}

TEST_F(CompareDirWindowTest, DoubleClickComparesThePairInCompareFilesWindowOne)
{
    makeTrees();
    RegisterCompareFilesWindow();
    frmCompareDir* w = compareTrees();
    const int row = rowOf(w, QStringLiteral("changed.txt"));
    ASSERT_GE(row, 0);
    // The row has to be in view, as the position for the click is taken from its place in the
    // viewport.
    w->fgFiles->scrollToItem(w->fgFiles->item(row, 0));
    const QRect cellRect = w->fgFiles->visualItemRect(w->fgFiles->item(row, 0));
    QTest::mouseClick(w->fgFiles->viewport(), Qt::LeftButton, {}, cellRect.center());
    // A real double click begins with a single one, so both are sent, and to the viewport, which
    // receives the mouse events of a table.
    QTest::mouseDClick(w->fgFiles->viewport(), Qt::LeftButton, {}, cellRect.center());
    auto* files = qobject_cast<frmCompareFiles*>(frmMainMDI::instance()->frmGetCFNumber(1));
    ASSERT_NE(files, nullptr);
    EXPECT_EQ(files->cbSelectOriginal->currentText(), path(QStringLiteral("old/changed.txt")));
    EXPECT_EQ(files->cbSelectModified->currentText(), path(QStringLiteral("new/changed.txt")));
    // Results are present at once: the pair was not only filled in but compared as well.
    EXPECT_GT(files->MLQMacroDiff->FileCompareResultsCount(), 0);

    // With pair reports on, a pair without a report opens nothing and
    // says nothing.
    const QString log = installViewer();
    // The viewer and the opener now lead to the same log, so it stays empty just when neither is
    // started.
    m_env.set("KESTRANE_OPENER", path(QStringLiteral("viewer.sh")));
    // Set on the option itself, without a new run, so no report exists for this pair.
    w->CDO->bCreateReport.setData(true);
    m_messages.clear();
    QTest::mouseDClick(w->fgFiles->viewport(), Qt::LeftButton, {}, cellRect.center());
    QTest::qWait(200);
    EXPECT_TRUE(m_messages.isEmpty());
    EXPECT_TRUE(readBytes(log).isEmpty());
    frmMainMDI::instance()->UnloadDocumentWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DocumentWindowRegistry::setFactory(kTypeCompareFiles, {});
}

// While the question about a markup pair's formatting is up, the
// compare-files window a row opened already names the pair it is asked
// about, not the pair it showed before or none.
TEST_F(CompareDirWindowTest, ARowsPairIsNamedInTheTitleWhileTheFormatQuestionIsUp)
{
    makeTrees();
    makeFile(QStringLiteral("old/page.htm"), "<p>one</p>\n");
    makeFile(QStringLiteral("new/page.htm"), "<p>two</p>\n");
    RegisterCompareFilesWindow();
    frmCompareDir* w = compareTrees();
    const QString question = QStringLiteral("When comparing HTML/XML, it is best to remove formatting");
    const struct
    {
        const char* how;
        bool newWindow;
    } cases[] = {{"double click into window 1", false}, {"compare in a new window", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        // One way of opening for each case: the pop-up command for a new window, or a click and a
        // double click on the name.
        const auto open = [&](const QString& name) {
            if (c.newWindow) {
                selectCell(w, name, 0);
                w->mnuPopupCompareSelectedFilesNew->trigger();
                return;
            }
            const int row = rowOf(w, name);
            ASSERT_GE(row, 0);
            w->fgFiles->scrollToItem(w->fgFiles->item(row, 0));
            const QPoint at = w->fgFiles->visualItemRect(w->fgFiles->item(row, 0)).center();
            QTest::mouseClick(w->fgFiles->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(w->fgFiles->viewport(), Qt::LeftButton, {}, at);
        };
        // The window first shows another pair (window 1), or is new.
        if (!c.newWindow)
            open(QStringLiteral("changed.txt"));
        QStringList titles;
        // Replaces the fixture's handler. The title is read at the very moment the question is
        // asked, since reading it after the comparison would not show what stood there meanwhile.
        platform::ui::setHandler([&](const platform::ui::Request& request) {
            if (request.text.startsWith(question)) {
                auto* files = qobject_cast<frmCompareFiles*>(frmMainMDI::instance()->activeDocumentWindow());
                titles << (files ? files->windowTitle() : QStringLiteral("<no compare-files window active>"));
            }
            return platform::ui::Reply{platform::ui::Answer::No, {}, -1};
        });
        open(QStringLiteral("page.htm"));
        // The lambda refers to locals of this round, so it is taken out before they go.
        platform::ui::setHandler({});
        // One title means that the question was asked once.
        ASSERT_EQ(titles.size(), 1);
        // The window's number differs between the cases, so just the end of the title is compared.
        // The names stand there without their folders.
        EXPECT_TRUE(titles.first().endsWith(QStringLiteral(") page.htm vs. page.htm"))) << titles.first().toStdString();
    }
    frmMainMDI::instance()->UnloadDocumentWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DocumentWindowRegistry::setFactory(kTypeCompareFiles, {});
}

TEST_F(CompareDirWindowTest, TheGridFontDefaultsByLanguageAndLocale)
{
    // The locale is a global of the program and is put back at the end.
    const short savedLcid = giUserLCID;
    // The Japanese character set: the grid draws with a family that writes
    // Japanese behind the chosen one, also after Change Font; the settings
    // keep the chosen family alone.
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    if (japanese.isEmpty())
        std::cout << "No font for Japanese is installed: the character set is not checked.\n";
    // A font may list several families; one of them being able to write Japanese is enough.
    auto writesJapanese = [](const QFont& font) {
        for (const QString& family : font.families())
            if (QFontDatabase::writingSystems(family).contains(QFontDatabase::Japanese))
                return true;
        return false;
    };
    // 1041 is the locale number of Japanese and 1033 that of US English. Language and locale both
    // have to be Japanese for the Japanese font: either one alone gives Courier New.
    const struct
    {
        const char* language;
        short lcid;
        const char* font;
        bool japaneseCharset;
    } cases[] = {
        {"English", 1041, "Courier New", false},
        {"Japanese", 1041, "MS UI Gothic", true},
        {"Japanese", 1033, "Courier New", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.font);
        // Closing a window saves its font, so the settings file is removed before each round;
        // otherwise the next window would load that font and not choose a default.
        QFile::remove(gsIniFile);
        gsLanguage = QString::fromLatin1(c.language);
        giUserLCID = c.lcid;
        frmCompareDir* w = openWindow();
        EXPECT_EQ(w->gridFont().family(), QString::fromLatin1(c.font));
        EXPECT_EQ(w->gridFont().pointSize(), 8);
        if (!japanese.isEmpty()) {
            EXPECT_EQ(writesJapanese(w->fgFiles->font()), c.japaneseCharset);
            w->Change_Font(false);
            // Checked a second time because setting the font again must not drop the family that
            // writes Japanese.
            EXPECT_EQ(writesJapanese(w->fgFiles->font()), c.japaneseCharset);
        }
        closeWindow(w);
        EXPECT_EQ(
            platform::ini::readString(gsIniFile, QStringLiteral("1_CompareDir"), QStringLiteral("FontName"), QString()),
            QString::fromLatin1(c.font));
    }
    gsLanguage = QStringLiteral("English");
    giUserLCID = savedLcid;
}

TEST_F(CompareDirWindowTest, APairWhoseNamesDifferOnlyInCaseUsesEachSidesOwnFile)
{
    makeFile(QStringLiteral("old/Readme.TXT"), "one\ntwo\n");
    makeFile(QStringLiteral("new/README.txt"), "one\n2\n");
    platform::ini::writeStrings(gsIniFile, QStringLiteral("1_CompareFile"), {{"bIgnoreCase", "FALSE"}});
    frmCompareDir* w = openWindow();
    clickBox(w, w->cbCompareFileTextualContents);
    w->ts->setCurrentIndex(0);
    w->cbSelectOriginal->setEditText(path(QStringLiteral("old")));
    w->cbSelectModified->setEditText(path(QStringLiteral("new")));
    click(w, w->tbRefresh);
    ASSERT_TRUE(waitForEnd(w, 60000));
    // The pair of roots and one file row: Readme.TXT and README.txt count as one pair although
    // their case differs.
    ASSERT_EQ(w->fgFiles->rowCount(), 2);
    // Reading two against 2 as one changed line shows that both files were opened, each under its
    // own spelling.
    EXPECT_EQ(cell(w, 1, 2), QStringLiteral("1C, 0A, 0D"));

    m_answer = platform::ui::Answer::Yes;
    w->fgFiles->setCurrentCell(1, 0);
    w->mnuPopupCopyToFolder->trigger();
    // The copy goes into the file already there under that folder's spelling, and no second file
    // with the other spelling appears beside it.
    EXPECT_EQ(readBytes(path(QStringLiteral("new/README.txt"))), QByteArray("one\ntwo\n"));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("new/Readme.TXT"))));
}

} // namespace

namespace {

// The item of a window's own menu bar (or pop-up menu) with this caption.
QAction* menuItem(QWidget* owner, const QString& caption)
{
    // The search goes down into the sub-menus. The caption has to match exactly, the ampersand of
    // the shortcut included, and the first match is taken.
    for (QAction* action : owner->findChildren<QAction*>())
        if (action->text() == caption)
            return action;
    return nullptr;
}

// Answers the next modal dialog from within its own loop: `answer` gets
// it and closes it one way or another; `seen` holds its class name.
void answerNextModal(QString* seen, std::function<void(QWidget*)> answer)
{
    // To be called before the step that opens the dialog, since that step does not return until
    // the dialog is closed. The timer goes on ticking in the dialog's own loop, looks for a modal
    // window every 10 ms and deletes itself after the first one. What `seen` points to has to live
    // until then.
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, poll, [poll, seen, answer] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            return;
        *seen = QString::fromLatin1(modal->metaObject()->className());
        answer(modal);
        poll->deleteLater();
    });
    poll->start(10);
}

} // namespace

TEST_F(CompareDirWindowTest, FileWindowAndHelpItemsForwardToTheMainWindow)
{
    RegisterCompareFoldersWindow();
    RegisterCompareFilesWindow();
    RegisterFindTextWindow();
    const QString opened = path(QStringLiteral("opened.log"));
    const QString opener = path(QStringLiteral("opener.sh"));
    ASSERT_TRUE(writeLineRecorder(opener, opened));
    m_env.set("KESTRANE_OPENER", opener);
    // An address under the reserved top-level name invalid, so it cannot belong to a real site.
    platform::ini::writeStrings(gsIniFile, QStringLiteral("Main"),
                                {{QStringLiteral("MakerHomePage"), QStringLiteral("https://maker.invalid/")}});
    frmMainMDI* main = frmMainMDI::instance();
    // A fixed size gives the document windows a known area to be arranged in.
    main->resize(900, 700);
    main->show();
    main->mnuCompareFolders->trigger();
    main->mnuNewCompareFolders->trigger();
    auto* first = qobject_cast<frmCompareDir*>(main->frmGetCDNumber(1));
    auto* second = qobject_cast<frmCompareDir*>(main->frmGetCDNumber(2));
    ASSERT_TRUE(first && second);
    // Gives the description of the document window in front, or an empty string when there is
    // none.
    auto active = [main] {
        QString text;
        QWidget* window = main->activeDocumentWindow();
        return window && DocumentWindowRegistry::readDescription(window, &text) ? text : QString();
    };

    // The File menu: window 1 of a kind to the front (not this window),
    // and new windows numbered one above those open.
    const struct
    {
        const char* caption;
        const char* active;
    } items[] = {
        {"Compare Folders", "1_CompareDir"},       {"Compare &Files", "1_CompareFile"},
        {"Find Text In Files", "1_FindText"},      {"Compare Folders Viewer", "3_CompareDir"},
        {"Compare Files Viewer", "2_CompareFile"}, {"Find Text In Files Viewer", "2_FindText"},
    };
    // The items are taken from the menu of window 2 and build on each other. Two compare-folders
    // windows are open, so the first item goes back to 1 and the viewer item makes number 3. The
    // first files and find-text windows are made here, so their viewer items make number 2.
    for (const auto& item : items) {
        SCOPED_TRACE(item.caption);
        QAction* action = menuItem(second->menuBar, QString::fromLatin1(item.caption));
        ASSERT_NE(action, nullptr);
        action->trigger();
        EXPECT_EQ(active(), QString::fromLatin1(item.active));
    }

    // The Window menu arranges the main window's document windows.
    const QList<QMdiSubWindow*> subs = main->mdiArea()->subWindowList();
    const QRect area = main->mdiArea()->viewport()->rect();
    // Tiled horizontally the windows lie one above the other, so each is as wide as the area;
    // tiled vertically each is as high.
    menuItem(second->menuBar, QStringLiteral("Tile &Horizontal"))->trigger();
    for (QMdiSubWindow* sub : subs)
        EXPECT_EQ(sub->width(), area.width());
    menuItem(second->menuBar, QStringLiteral("&Tile Vertical"))->trigger();
    for (QMdiSubWindow* sub : subs)
        EXPECT_EQ(sub->height(), area.height());
    menuItem(second->menuBar, QStringLiteral("&Cascade"))->trigger();
    // Cascading shifts the windows against each other, so the first and the last cannot share a
    // position.
    EXPECT_NE(subs.first()->pos(), subs.last()->pos());
    QAction* list = menuItem(second->menuBar, QStringLiteral("Open &Windows"));
    ASSERT_NE(list, nullptr);
    ASSERT_NE(list->menu(), nullptr);
    // The list is filled when the menu is about to show. The signal is sent by hand, so no menu
    // has to be opened.
    Q_EMIT list->menu()->aboutToShow();
    // At least one action for each window; further actions in the menu are allowed.
    EXPECT_GE(list->menu()->actions().size(), subs.size());

    // The Help menu: the help file and the three web pages through the
    // desktop's opener, the About box modal.
    gsHelpFile = QStringLiteral("Kestrane.html");
    for (const char* caption : {"&Help File", "Product Home Page", "Product &Updates", "Brevant, Inc. Home page"})
        menuItem(second->menuBar, QString::fromLatin1(caption))->trigger();
    QStringList expected{HelpAddress(kHelpContextNone), frmMainMDI::homePageAddress(), frmMainMDI::updatesAddress(),
                         QStringLiteral("https://maker.invalid/")};
    // The pages are opened by separate processes, so the log is polled until it has four lines.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return QString::fromUtf8(readBytes(opened)).split(QLatin1Char('\n'), Qt::SkipEmptyParts).size() == 4; },
        5000));
    QStringList got = QString::fromUtf8(readBytes(opened)).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Those processes may finish in any order, so both lists are sorted before they are compared.
    got.sort();
    expected.sort();
    EXPECT_EQ(got, expected);
    // (The About box is modal and shows nothing in a run without a
    // display, so there is nothing to see of it here.)

    main->UnloadDocumentWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DocumentWindowRegistry::setFactory(kTypeCompareDir, {});
    DocumentWindowRegistry::setFactory(kTypeCompareFiles, {});
    DocumentWindowRegistry::setFactory(kTypeFindText, {});
}

TEST_F(CompareDirWindowTest, ChangeFontFromTheViewMenuAndThePopUp)
{
    frmCompareDir* w = openWindow();
    int asked = 0;
    bool choose = true;
    // Takes the place of the font dialog for all windows of this class. It refers to locals of the
    // test, so it has to be removed before they go out of scope.
    frmCompareDir::setFontChooser([&](QFont& font, QWidget* parent) {
        ++asked;
        EXPECT_EQ(parent, w);
        // The cancelled call changes the font as well, to 20 points, and then returns false. The
        // size staying at 13 shows that the window drops such a change.
        font.setPointSize(choose ? 13 : 20);
        font.setBold(true);
        return choose;
    });
    // Chosen: the grid takes it, and closing saves it.
    w->mnuFont->trigger();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(w->gridFont().pointSize(), 13);
    EXPECT_EQ(w->fgFiles->font().pointSize(), 13);
    EXPECT_TRUE(w->fgFiles->font().bold());
    // Cancelled from the pop-up menu: nothing changes.
    choose = false;
    w->mnuPopupFont->trigger();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(w->fgFiles->font().pointSize(), 13);
    frmCompareDir::setFontChooser({});
    // Closing is enough to save; the window itself is deleted later in TearDown.
    w->close();
    EXPECT_EQ(platform::ini::readString(gsIniFile, QStringLiteral("1_CompareDir"), QStringLiteral("FontSize"), {}),
              QStringLiteral("13"));
    EXPECT_EQ(platform::ini::readString(gsIniFile, QStringLiteral("1_CompareDir"), QStringLiteral("FontBold"), {}),
              QStringLiteral("TRUE"));
}

TEST_F(CompareDirWindowTest, DeletingToTheTrashAsksAndKeepsTheFileThere)
{
    // A home of the test's own, on the trees' file system: the trash is
    // the one under its data folder.
    QDir().mkpath(path(QStringLiteral("home/.local/share")));
    m_env.set("HOME", path(QStringLiteral("home")));
    m_env.set("XDG_DATA_HOME", path(QStringLiteral("home/.local/share")));
    makeTrees();
    frmCompareDir* w = compareTrees();
    selectCell(w, QStringLiteral("changed.txt"), 0);
    const int row = w->fgFiles->currentRow();
    m_answer = platform::ui::Answer::No;
    m_messages.clear();
    w->mnuPopupRecycleDelete->trigger();
    ASSERT_EQ(m_messages.size(), 1);
    // The question names the full path of the file, so the user can see which side is meant.
    EXPECT_EQ(m_messages.first(), QStringLiteral("Are you sure you want to send to the Recycle Bin \r\n\r\n")
                                      + path(QStringLiteral("old/changed.txt")));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("old/changed.txt"))));
    m_answer = platform::ui::Answer::Yes;
    w->mnuPopupRecycleDelete->trigger();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("old/changed.txt"))));
    // The trash of the desktop standard has two parts: the file itself under files and a note
    // about it with the ending trashinfo under info.
    EXPECT_EQ(readBytes(path(QStringLiteral("home/.local/share/Trash/files/changed.txt"))), QByteArray("abc\n"));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("home/.local/share/Trash/info/changed.txt.trashinfo"))));
    // The name of a deleted file is painted in the button colour, while the current cell moves to
    // the file that is left, now coloured as one side only.
    EXPECT_EQ(w->fgFiles->item(row, 0)->foreground().color(), w->palette().button().color());
    EXPECT_EQ(w->fgFiles->currentColumn(), 1);
    EXPECT_EQ(w->fgFiles->item(row, 1)->foreground().color(), kOnlyInModifiedColour);
}

TEST_F(CompareDirWindowTest, MovingAFileAsksAndNeverReplacesUnasked)
{
    makeTrees();
    frmCompareDir* w = compareTrees();
    const QDateTime older = fixedTime().addDays(-3);
    // The earlier date lets the test tell a date that was kept from one set by the move.
    makeFile(QStringLiteral("old/onlyold.txt"), "o\n", older);
    selectCell(w, QStringLiteral("onlyold.txt"), 0);
    const int row = w->fgFiles->currentRow();
    m_answer = platform::ui::Answer::No;
    m_messages.clear();
    w->mnuPopupMoveToFolder->trigger();
    // Moving asks even when no file of that name is in the other folder, since the original
    // disappears from its own.
    EXPECT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("old/onlyold.txt"))));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("new/onlyold.txt"))));
    m_answer = platform::ui::Answer::Yes;
    w->mnuPopupMoveToFolder->trigger();
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("old/onlyold.txt"))));
    EXPECT_EQ(readBytes(path(QStringLiteral("new/onlyold.txt"))), QByteArray("o\n"));
    EXPECT_EQ(QFileInfo(path(QStringLiteral("new/onlyold.txt"))).lastModified().toUTC(), older);
    // The side the file has left is painted in the button colour and the side it went to as
    // present there only; the current cell follows the file.
    EXPECT_EQ(w->fgFiles->item(row, 0)->foreground().color(), w->palette().button().color());
    EXPECT_EQ(w->fgFiles->currentColumn(), 1);
    EXPECT_EQ(cell(w, row, 1), QStringLiteral("       onlyold.txt"));
    EXPECT_EQ(w->fgFiles->item(row, 1)->foreground().color(), kOnlyInModifiedColour);

    // Over a file of the other folder: the question says so; No keeps both.
    selectCell(w, QStringLiteral("changed.txt"), 2); // a verdict column stands for the modified side
    m_answer = platform::ui::Answer::No;
    m_messages.clear();
    w->mnuPopupMoveToFolder->trigger();
    ASSERT_EQ(m_messages.size(), 1);
    // This question has to mention the replacement, because a file of that name exists in the
    // target.
    EXPECT_TRUE(m_messages.first().contains(QStringLiteral("The file there is replaced.")));
    EXPECT_EQ(readBytes(path(QStringLiteral("old/changed.txt"))), QByteArray("abc\n"));
    EXPECT_EQ(readBytes(path(QStringLiteral("new/changed.txt"))), QByteArray("abd\n"));
    m_answer = platform::ui::Answer::Yes;
    w->mnuPopupMoveToFolder->trigger();
    // The move went from the modified folder to the original one: abd now stands where abc was,
    // and its source is gone.
    EXPECT_EQ(readBytes(path(QStringLiteral("old/changed.txt"))), QByteArray("abd\n"));
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("new/changed.txt"))));

    // A link leading out of the compared trees is neither followed nor
    // moved, and nothing is asked.
    makeFile(QStringLiteral("outside/secret.txt"), "secret\n");
    // The link lies in the modified folder this time, so the move would lead into the original
    // one.
    ASSERT_TRUE(QFile::link(path(QStringLiteral("outside/secret.txt")), path(QStringLiteral("new/link.txt"))));
    click(w, w->tbRefresh);
    ASSERT_TRUE(waitForEnd(w));
    selectCell(w, QStringLiteral("link.txt"), 1);
    m_messages.clear();
    w->mnuPopupMoveToFolder->trigger();
    // The single message is the refusal itself; a question would have been a second one.
    ASSERT_EQ(m_messages.size(), 1);
    EXPECT_TRUE(m_messages.first().startsWith(QStringLiteral("A linked file outside the compared folders")));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("old/link.txt"))));
    // The link is still there as a link, and the file it points to is untouched.
    EXPECT_TRUE(QFileInfo(path(QStringLiteral("new/link.txt"))).isSymLink());
    EXPECT_EQ(readBytes(path(QStringLiteral("outside/secret.txt"))), QByteArray("secret\n"));
}

TEST_F(CompareDirWindowTest, ReportOptionsShowsThePageWithTheReportOptionsDialog)
{
    frmCompareDir* w = openWindow();
    w->ts->setCurrentIndex(1);
    QCoreApplication::processEvents();
    // The page is found by comparing the top-level windows before and after the click.
    const QWidgetList before = QApplication::topLevelWidgets();
    w->cmdReportOptions->click();
    frmCompareFiles* page = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (!before.contains(top) && qobject_cast<frmCompareFiles*>(top))
            page = qobject_cast<frmCompareFiles*>(top);
    ASSERT_NE(page, nullptr);
    ReportOptionsPage* options = reportOptionsPage(*page);
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(page->tabPages->currentWidget(), options);
    // Its button opens the compare-files window's own dialog, for that window.
    QString modal;
    frmCompareFiles* mother = nullptr;
    // Set up before the button is clicked, because the click does not return while the dialog is
    // open.
    answerNextModal(&modal, [&mother](QWidget* box) {
        if (auto* dialog = qobject_cast<frmCompareFilesReportOptions*>(box))
            mother = dialog->frmMother;
        // Ends the dialog's loop, whichever dialog it is, so an unexpected one fails the test and
        // does not hang it.
        box->close();
    });
    options->cmdReportOptions->click();
    EXPECT_EQ(modal, QStringLiteral("frmCompareFilesReportOptions"));
    // The dialog belongs to the page that opened it and so works on that window's options.
    EXPECT_EQ(mother, page);
    page->close();
}

TEST_F(CompareDirWindowTest, TheToolbarShowsTheFileTypeHintAfterItsBox)
{
    frmCompareDir* w = openWindow();
    QStringList texts;
    QList<bool> bold;
    bool afterBox = false;
    // The actions come in the order in which the bar shows them. Labels are collected once the
    // file type box has been passed, so those before it do not count.
    for (QAction* action : w->tbMain->actions()) {
        QWidget* widget = w->tbMain->widgetForAction(action);
        if (widget == w->cbFileExt)
            afterBox = true;
        else if (auto* label = qobject_cast<QLabel*>(widget); label && afterBox) {
            texts << label->text();
            bold << label->font().bold();
        }
    }
    EXPECT_EQ(texts,
              (QStringList{QStringLiteral("File Types:"), QStringLiteral("(i.e. "), QStringLiteral("\"*.DOC\""),
                           QStringLiteral("or multiple"), QStringLiteral("\"*.TXT *.XLS\""), QStringLiteral(")")}));
    // Just the two quoted patterns are bold; the words around them are plain.
    EXPECT_EQ(bold, (QList<bool>{false, false, true, false, true, false}));
}
