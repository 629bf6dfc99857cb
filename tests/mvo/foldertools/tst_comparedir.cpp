// The compare-directories window and its options dialog: the row of each
// kind of record, streaming and end-only fills, abort, the error list and
// its layout, the tab report through the text viewer, the settings and
// recent lists, the double click, a fill that cannot re-enter itself, and
// a run of the real engine over two small folder trees.
#include "mvo/common/modutility.h"
#include "mvo/foldertools/dirrows.h"
#include "mvo/foldertools/frmcomparedirclassic.h"
#include "mvo/foldertools/frmcomparediroptions.h"
#include "platform/core/ini.h"

#include "foldertoolstest.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTimer>

#include <vector>

namespace {

// Makes one result record. The side a record does not exist on gets an empty folder. In size and
// date, 1 means the master is larger or newer and -1 the source; content is 1 for changed and 2
// for a file that could not be compared. record("a", 1, 0, 0, -1) is a file in both places whose
// source is larger.
DirResultClassic record(const char* name, int isFile, int onlyInMaster = 0, int onlyInSource = 0, int size = 0,
                        int date = 0, int content = 0)
{
    DirResultClassic r;
    r.FileName = QString::fromLatin1(name);
    r.DirMaster = onlyInSource ? QString() : QStringLiteral("/m/");
    r.DirSource = onlyInMaster ? QString() : QStringLiteral("/s/");
    r.IsFile = isFile;
    r.OnlyInMaster = onlyInMaster;
    r.OnlyInSource = onlyInSource;
    r.SizeDifferent = size;
    r.DateDifferent = date;
    r.ContentDifferent = content;
    return r;
}

// An engine that hands out scripted records; `available` of them exist so
// far, and the run is active until the test says otherwise.
class FakeDirEngine : public DirCompareEngineClassic
{
public:
    // The options are plain public fields behind the interface, so a test can preset what a dialog
    // loads and read back what it applied.
    bool DirContentCompare() const override { return content; }
    void SetDirContentCompare(bool v) override { content = v; }
    bool DirShowOnlyInMaster() const override { return onlyMaster; }
    void SetDirShowOnlyInMaster(bool v) override { onlyMaster = v; }
    bool DirShowOnlyInSource() const override { return onlySource; }
    void SetDirShowOnlyInSource(bool v) override { onlySource = v; }
    bool DirShowSameInBothPlaces() const override { return same; }
    void SetDirShowSameInBothPlaces(bool v) override { same = v; }
    bool DirShowDifferentInBothPlaces() const override { return different; }
    void SetDirShowDifferentInBothPlaces(bool v) override { different = v; }
    bool DirDoSubDirectories() const override { return sub; }
    void SetDirDoSubDirectories(bool v) override { sub = v; }
    void SetDirMaster(const QString& v) override { master = v; }
    void SetDirSource(const QString& v) override { source = v; }
    void SetDirFileTypes(const QString& v) override { types = v; }
    bool DirCompareBegin() override
    {
        // Counted before the checks, so a refused start counts as well.
        ++begins;
        // A busy engine refuses before the paths are looked at. A test that starts a second run
        // has to end the first one by finish(), by an abort or by clearing active.
        if (active) {
            Q_EMIT OnError(502, QStringLiteral("Search is in process, abort current search first."));
            return false;
        }
        if (master.isEmpty() || source.isEmpty()) {
            Q_EMIT OnError(508, QStringLiteral("Invalid Search Path: "));
            return false;
        }
        // Set before the signal goes out, so a slot that asks finds the run active. No record
        // exists yet; the test raises available by hand.
        active = true;
        Q_EMIT DirCompareStarted();
        return true;
    }
    void DirCompareAbort() override
    {
        // Raises no completion and leaves available and records as they are, so results found
        // before the abort can still be fetched.
        ++aborts;
        active = false;
    }
    void FileCompareAbort() override {}
    bool DirCompareActive() const override { return active; }
    int DirCompareResultsCount() const override { return available; }
    bool DirCompareResultsGet(int index, DirResultClassic& r) override
    {
        // Records beyond available are refused even when they are already scripted, which is how a
        // test plays a run that is still finding things.
        if (index < 0 || index >= available)
            return false;
        // Counts successful fetches only, so it can be compared with the number of rows.
        ++gets;
        if (onGet)
            onGet(index);
        // Copied after the hook has run. An abort made inside the hook therefore still delivers
        // the record being fetched. available must not exceed the number of records, or at()
        // throws.
        r = records.at(size_t(index));
        return true;
    }
    bool DirSaveDataToTabFile(const QString& fileName) override
    {
        // No file is written. The name is noted even when the save is scripted to fail.
        savedTo << fileName;
        if (!saveWorks)
            Q_EMIT OnError(504, QStringLiteral("Unable to open file:  ") + fileName);
        return saveWorks;
    }
    // Ends the run: all records exist, then the completion arrives.
    void finish(bool complete = true)
    {
        // The final state is in place before the signal, so a slot sees all records and an
        // inactive engine. With complete set to false the run ends silently and can only be
        // noticed by asking the engine.
        available = int(records.size());
        active = false;
        if (complete)
            Q_EMIT DirCompareCompleted();
    }

    std::vector<DirResultClassic> records;
    // How many of the records can be fetched so far; finish() raises it to all of them.
    int available = 0;
    bool active = false;
    // Everything is shown and contents are compared by default, but subfolders are not entered.
    bool content = true, onlyMaster = true, onlySource = true, same = true, different = true, sub = false;
    QString master, source, types;
    int begins = 0, aborts = 0, gets = 0;
    bool saveWorks = true;
    QStringList savedTo;
    // Called with the index in the middle of a fetch, to play a user action or an event that
    // arrives while the grid is being filled.
    std::function<void(int)> onGet;
};

// Record 0 the start folders, then files.
std::vector<DirResultClassic> files(int n)
{
    // n counts the folder record too: files(60) has record 0 and f1.txt to f59.txt, so a record's
    // index is also the number in its file name.
    std::vector<DirResultClassic> list{record("", 0)};
    for (int i = 1; i < n; ++i)
        list.push_back(record(QStringLiteral("f%1.txt").arg(i).toLatin1().constData(), 1));
    return list;
}

// Rows count from 1 and columns from 0: cell(grid, 60, 1) reads item(59, 1). A place without an
// item gives an empty text instead of a null pointer.
QString cell(const QTableWidget* grid, int gridRow, int column)
{
    const QTableWidgetItem* item = grid->item(gridRow - 1, column);
    return item ? item->text() : QString();
}

class MvoCompareDir : public FolderToolsTest
{
protected:
    void SetUp() override
    {
        FolderToolsTest::SetUp();
        // The cancelled flag and the hook are static and would carry over from the test before.
        frmCompareDirOptions::bCancelled = false;
        frmCompareDirClassic::setOpenPairHook({});
        ResetProgressText();
    }
    void TearDown() override
    {
        // A hook may hold references to variables of the test that set it, so it is removed when
        // that test ends.
        frmCompareDirClassic::setOpenPairHook({});
        FolderToolsTest::TearDown();
    }
    // A window over a fake engine whose lists already name two folders.
    std::unique_ptr<frmCompareDirClassic> window(FakeDirEngine*& engine, bool stream)
    {
        // The window is built on this engine; the test keeps the bare pointer for scripting and
        // does not delete it. Use it only while the window lives.
        engine = new FakeDirEngine;
        auto w = std::make_unique<frmCompareDirClassic>(engine);
        w->gclnMasterSearchPath = {QStringLiteral("/m/")};
        w->gclnSourceSearchPath = {QStringLiteral("/s/")};
        w->gbStreamFindings_CD = stream;
        w->resize(600, 400);
        return w;
    }
};

} // namespace

TEST(MvoDirRows, EachKindOfRecordHasItsTextsAndColours)
{
    // A default QColor is invalid and stands for a colour that the row leaves unset.
    const QColor none;
    const QColor grey = kDirMarkedBackground;
    // File rows show the name and folder rows the folder path, so record("sub", 0) gives "
    // /m/" and not "sub". For a record on one side only, both columns turn grey, the text colour
    // is set on the side that exists, and the other cell holds blanks and no picture. The number
    // of blanks differs from case to case and is checked exactly.
    const struct
    {
        DirResultClassic r;
        const char* c1;
        const char* c2;
        QColor fore1, back1, fore2, back2;
        DirRowClassic::Picture p1, p2;
    } cases[] = {
        {record("a.txt", 1), "       a.txt", "       a.txt", none, none, none, none, DirRowClassic::FilePicture,
         DirRowClassic::FilePicture},
        {record("sub", 0), "     /m/", "     /s/", none, none, none, none, DirRowClassic::FolderPicture,
         DirRowClassic::FolderPicture},
        {record("a.txt", 1, 1), "       a.txt", "    ", kDirOnlyInMasterColour, grey, none, grey,
         DirRowClassic::FilePicture, DirRowClassic::NoPicture},
        {record("sub", 0, 1), "     /m/", "     ", kDirOnlyInMasterColour, grey, none, grey,
         DirRowClassic::FolderPicture, DirRowClassic::NoPicture},
        {record("a.txt", 1, 0, 1), " ", "       a.txt", none, grey, kDirOnlyInSourceColour, grey,
         DirRowClassic::NoPicture, DirRowClassic::FilePicture},
        {record("sub", 0, 0, 1), "     ", "     /s/", none, grey, kDirOnlyInSourceColour, grey,
         DirRowClassic::NoPicture, DirRowClassic::FolderPicture},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.c1 + std::string("|") + c.c2);
        const DirRowClassic row = BuildDirRowClassic(c.r);
        EXPECT_EQ(row.cells[0], QString());
        EXPECT_EQ(row.cells[1], QString::fromLatin1(c.c1));
        EXPECT_EQ(row.cells[2], QString::fromLatin1(c.c2));
        EXPECT_EQ(row.cells[3], QStringLiteral("  "));
        EXPECT_EQ(row.cells[4], QStringLiteral(" "));
        EXPECT_EQ(row.cells[5], QStringLiteral(" "));
        EXPECT_EQ(row.foreground[1], c.fore1);
        EXPECT_EQ(row.background[1], c.back1);
        EXPECT_EQ(row.foreground[2], c.fore2);
        EXPECT_EQ(row.background[2], c.back2);
        EXPECT_EQ(row.pictures[1], c.p1);
        EXPECT_EQ(row.pictures[2], c.p2);
        // Being on one side only marks the two name columns; the content, size and date columns
        // keep their background.
        for (size_t col = 3; col < 6; ++col)
            EXPECT_FALSE(row.background[col].isValid());
    }
}

TEST(MvoDirRows, DifferencesOfAPairMarkTheirColumns)
{
    // Size alone: columns 1, 2 and 4 red on grey.
    DirRowClassic row = BuildDirRowClassic(record("a", 1, 0, 0, -1));
    // A size value of -1 puts the source first, as the larger one.
    EXPECT_EQ(row.cells[4], QStringLiteral("[S] > [M]"));
    for (size_t c : {1u, 2u, 4u}) {
        EXPECT_EQ(row.foreground[c], kDirChangedColour);
        EXPECT_EQ(row.background[c], kDirMarkedBackground);
    }
    // Content and date are equal here, so their columns 3 and 5 stay unmarked.
    EXPECT_FALSE(row.background[3].isValid());
    EXPECT_FALSE(row.background[5].isValid());

    // Larger and newer master, content changed; a file that failed to open.
    row = BuildDirRowClassic(record("a", 1, 0, 0, 1, 1, 1));
    // The last three arguments are size, date and content, while the columns run content, size,
    // date.
    EXPECT_EQ(row.cells[3], QStringLiteral("CHANGED"));
    EXPECT_EQ(row.cells[4], QStringLiteral("[M] > [S]"));
    EXPECT_EQ(row.cells[5], QStringLiteral("[M] > [S]"));
    for (size_t c = 1; c < 6; ++c)
        EXPECT_EQ(row.foreground[c], kDirChangedColour);
    EXPECT_EQ(BuildDirRowClassic(record("a", 1, 0, 0, 0, 0, 2)).cells[3], QStringLiteral("ERR: File"));
}

TEST_F(MvoCompareDir, StreamingTakesTwentyRecordsATickAndTheRestAtTheEnd)
{
    FakeDirEngine* engine = nullptr;
    auto w = window(engine, true);
    engine->records = files(60);
    QStringList panel2;
    // Connected before the start so that the list holds the complete sequence of texts sent to
    // panel 2.
    QObject::connect(w.get(), &frmCompareDirClassic::panelChanged, [&](int panel, const QString& text) {
        if (panel == 2)
            panel2 << text;
    });

    w->Refresh_View();
    ASSERT_EQ(engine->begins, 1);
    EXPECT_EQ(engine->master, QStringLiteral("/m/"));
    // The window polls the engine by this timer. The test calls the slot itself, which gives it
    // control over what happens in each tick.
    EXPECT_TRUE(w->Timer1->isActive());
    EXPECT_EQ(w->panelText(3), QStringLiteral("Directory Compare In Process..."));
    EXPECT_EQ(w->panelText(5), QStringLiteral("..."));

    // 45 records exist while the run is active: two ticks take 20 each and the last 5 stay for
    // later.
    engine->available = 45;
    w->Timer1_Timer();
    EXPECT_EQ(w->fgFiles->rowCount(), 20);
    EXPECT_EQ(w->panelText(3), QString()); // the progress mark starts empty
    w->Timer1_Timer();
    EXPECT_EQ(w->fgFiles->rowCount(), 40);
    // The mark grows from tick to tick: empty after the first, one letter after the second.
    EXPECT_EQ(w->panelText(3), QStringLiteral("C"));

    // The completion alone shows the report button and changes the panel, with 40 rows in the
    // grid. The tick after it finds the engine inactive, takes the remaining 20 and stops the
    // timer.
    engine->finish();
    EXPECT_TRUE(w->cmdViewReport->isVisibleTo(w.get()) || !w->cmdViewReport->isHidden());
    EXPECT_EQ(w->panelText(3), QStringLiteral("Directory Compare Completed"));
    w->Timer1_Timer();
    EXPECT_FALSE(w->Timer1->isActive());
    ASSERT_EQ(w->fgFiles->rowCount(), 60);
    EXPECT_EQ(cell(w->fgFiles, 1, 1), QStringLiteral("     /m/"));
    EXPECT_EQ(cell(w->fgFiles, 60, 1), QStringLiteral("       f59.txt"));
    // Panel 2 gets a bare count at records 0, 25 and 50, and the totals after each batch. The
    // first batch covers records 0 to 19, one folder and 19 files, hence "Files: 19  Dirs: 1".
    EXPECT_EQ(panel2, (QStringList{QStringLiteral("0"), QStringLiteral("Files: 19  Dirs: 1"), QStringLiteral("25"),
                                   QStringLiteral("Files: 39  Dirs: 1"), QStringLiteral("50"),
                                   QStringLiteral("Files: 59  Dirs: 1")}));
    EXPECT_EQ(w->panelText(3), QStringLiteral("Compare Completed"));
    // The elapsed time varies, so just the unit at the end is compared.
    EXPECT_TRUE(w->panelText(5).endsWith(QStringLiteral(" (Sec)")));
    EXPECT_EQ(w->fgFiles->currentRow(), 59);
}

TEST_F(MvoCompareDir, WithoutStreamingTheGridFillsOnlyAtTheEnd)
{
    FakeDirEngine* engine = nullptr;
    auto w = window(engine, false);
    engine->records = files(30);
    w->Refresh_View();
    // All 30 records can be fetched, but the engine is still active, so the two ticks must leave
    // the grid empty.
    engine->available = 30;
    w->Timer1_Timer();
    w->Timer1_Timer();
    EXPECT_EQ(w->fgFiles->rowCount(), 0);
    // Ends without a completion signal. The grid still fills on the next tick, so it is the
    // inactive engine that starts the final fill and not the signal.
    engine->finish(false);
    w->Timer1_Timer();
    EXPECT_EQ(w->fgFiles->rowCount(), 30);
    EXPECT_EQ(w->panelText(2), QStringLiteral("Files: 29  Dirs: 1"));
}

TEST_F(MvoCompareDir, AbortStopsTheFillAndShowsNoCompletion)
{
    FakeDirEngine* engine = nullptr;
    auto w = window(engine, true);
    engine->records = files(40);
    QSignalSpy panels(w.get(), &frmCompareDirClassic::panelChanged);
    w->Refresh_View();
    engine->available = 40;
    // The user clicks the status bar while the sixth row is fetched.
    engine->onGet = [&](int index) {
        // Index 5 is the sixth record. Its fetch still succeeds after the abort, so the grid ends
        // with rows for records 0 to 5 and takes no seventh.
        if (index == 5)
            w->Abort();
    };
    w->Timer1_Timer();
    EXPECT_EQ(engine->aborts, 1);
    EXPECT_TRUE(w->AbortedDirCompare);
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_EQ(w->fgFiles->rowCount(), 6);
    EXPECT_EQ(w->panelText(3), QStringLiteral("Scan Aborted"));
    EXPECT_TRUE(w->cmdViewReport->isHidden());

    // A click on any panel aborts as well.
    engine->onGet = {};
    // The engine accepts this second start because the abort has made it inactive.
    w->Refresh_View();
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent delivers the press before it returns, so the abort can be checked on the next
    // line.
    QCoreApplication::sendEvent(w->panels[0], &press);
    EXPECT_EQ(engine->aborts, 2);
    EXPECT_EQ(w->panelText(3), QStringLiteral("Scan Aborted"));
}

// A batch of records goes into the shown grid with one insertion and ends
// on its last row, made current once: a row inserted and made current on
// its own made the grid measure every row above it, so a fill took the
// square of its rows. An abort in the middle of a batch still leaves the
// rows filled so far, the last of them current.
TEST_F(MvoCompareDir, ABatchInsertsOnceAndEndsOnItsLastRow)
{
    FakeDirEngine* engine = nullptr;
    auto w = window(engine, true);
    engine->records = files(500);
    // Puts a record with colours inside the first batch of 20, to show that a batch insert still
    // gives each row its own look.
    engine->records[7] = record("gone.txt", 1, 1);
    w->show();
    w->Refresh_View();
    // Both spies are made after the refresh, so that clearing the grid for a new run is not
    // counted.
    QSignalSpy inserted(w->fgFiles->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy current(w->fgFiles, &QTableWidget::currentCellChanged);
    engine->available = 30;
    w->Timer1_Timer();
    // 20 of the 30 available records are taken, as one insertion of 20 rows and not 20 insertions.
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(current.count(), 1);
    EXPECT_EQ(w->fgFiles->rowCount(), 20);
    EXPECT_EQ(w->fgFiles->currentRow(), 19);
    EXPECT_EQ(w->fgFiles->currentColumn(), 1);
    // Grid rows follow the record order, so item row 7 is record 7.
    EXPECT_EQ(w->fgFiles->item(7, 1)->foreground().color(), kDirOnlyInMasterColour);
    EXPECT_EQ(w->fgFiles->item(7, 1)->background().color(), kDirMarkedBackground);
    EXPECT_FALSE(w->fgFiles->item(7, 1)->icon().isNull());
    EXPECT_EQ(cell(w->fgFiles, 20, 1), QStringLiteral("       f19.txt"));

    // The rest at the end, in one batch.
    engine->finish();
    w->Timer1_Timer();
    // The remaining 480 rows come as one more insertion, with one more change of the current cell.
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(current.count(), 2);
    ASSERT_EQ(w->fgFiles->rowCount(), 500);
    EXPECT_EQ(w->fgFiles->currentRow(), 499);
    EXPECT_EQ(cell(w->fgFiles, 500, 1), QStringLiteral("       f499.txt"));
    EXPECT_TRUE(w->fgFiles->selectionModel()->isRowSelected(499, {}));
    EXPECT_EQ(w->panelText(2), QStringLiteral("Files: 499  Dirs: 1"));

    // Aborted while the 100th record of a batch is fetched.
    w->Refresh_View();
    // An inactive engine makes the next tick take all 500 records in one batch; an active one
    // would stop at 20, before the abort at index 99 is reached.
    engine->active = false;
    engine->onGet = [&](int index) {
        if (index == 99)
            w->Abort();
    };
    w->Timer1_Timer();
    ASSERT_EQ(w->fgFiles->rowCount(), 100);
    EXPECT_EQ(w->fgFiles->currentRow(), 99);
    EXPECT_EQ(cell(w->fgFiles, 100, 1), QStringLiteral("       f99.txt"));
}

TEST_F(MvoCompareDir, AFillCannotReEnterItself)
{
    FakeDirEngine* engine = nullptr;
    auto w = window(engine, true);
    engine->records = files(50);
    w->Refresh_View();
    engine->available = 50;
    // While rows are added, pending events run: a timer tick and a second
    // fill arrive in the middle of the batch.
    int reentered = 0;
    // The counter lets the nested calls happen once. Without it, a nested fill that fetched index
    // 3 again would call them again without end.
    engine->onGet = [&](int index) {
        if (index == 3 && reentered++ == 0) {
            w->Timer1_Timer();
            w->FillResultsGrid(0);
        }
    };
    // Makes the tick a final fill, so the 50 records arrive in one batch and the nested calls fall
    // in its middle.
    engine->active = false;
    w->Timer1_Timer();
    ASSERT_EQ(w->fgFiles->rowCount(), 50);
    // Row 1 is the folder record, so row 2 must be f1.txt and row 50 f49.txt. A nested fill that
    // got through would repeat or shift rows.
    for (int row = 2; row <= 50; ++row)
        EXPECT_EQ(cell(w->fgFiles, row, 1), QStringLiteral("       f%1.txt").arg(row - 1)) << row;
    EXPECT_EQ(w->mlRowsAdded, 50);
    // One fetch for each record shows that the nested calls turned back before asking the engine.
    EXPECT_EQ(engine->gets, 50);
    EXPECT_EQ(w->panelText(2), QStringLiteral("Files: 49  Dirs: 1"));
}

TEST_F(MvoCompareDir, ErrorsOpenTheListBelowTheGrid)
{
    FakeDirEngine* engine = nullptr;
    auto w = window(engine, true);
    // With no entry in the list the window passes an empty master path, which the engine refuses
    // with an error instead of starting.
    w->gclnMasterSearchPath.clear();
    // Shown because the heights compared below need a laid out window.
    w->show();
    w->Refresh_View();
    // An empty master folder: the engine refuses; the grid stays empty and
    // the timer off.
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_EQ(w->fgFiles->rowCount(), 0);
    ASSERT_FALSE(w->lstErrorMessages->isHidden());
    // The heading and one error.
    ASSERT_EQ(w->lstErrorMessages->count(), 2);
    EXPECT_EQ(w->lstErrorMessages->item(0)->text(), QStringLiteral("Error Event Messages Received"));
    EXPECT_EQ(w->lstErrorMessages->item(1)->text(), QStringLiteral("Error: Invalid Search Path: "));
    const int grid = w->fgFiles->height();
    const int list = w->lstErrorMessages->height();
    EXPECT_EQ(w->lstErrorMessages->y(), w->fgFiles->y() + grid);
    // The grid takes nine tenths and the list one tenth of the shared height; the tolerance covers
    // rounding to whole pixels.
    EXPECT_NEAR(double(grid) / double(list), 9.0, 0.2);

    // A start hides the list again and the grid takes the whole height.
    w->gclnMasterSearchPath = {QStringLiteral("/m/")};
    w->Refresh_View();
    EXPECT_TRUE(w->lstErrorMessages->isHidden());
    // The grid gets back the height of the list, give or take the 3 pixels allowed here.
    EXPECT_GT(w->fgFiles->height(), grid + list - 3);
}

TEST(MvoCompareDirLayout, GridAndErrorListShareTheHeight)
{
    // 6000 less 400 at the top and twice 300 leaves 5000 for the grid.
    const CompareDirLayoutClassic without = LayOutCompareDirClassic(6000, 400, 300, 300, true, false);
    EXPECT_EQ(without.gridTop, 400);
    EXPECT_EQ(without.gridHeight, 5000);
    // The same 5000 are split nine to one: 4500 for the grid and 500 for the list, which starts at
    // 400 + 4500 = 4900.
    const CompareDirLayoutClassic with = LayOutCompareDirClassic(6000, 400, 300, 300, true, true);
    EXPECT_EQ(with.gridHeight, 4500);
    EXPECT_EQ(with.listTop, 4900);
    EXPECT_EQ(with.listHeight, 500);
    // With the fifth argument false one of the two 300s is no longer taken off, which gives 5300.
    EXPECT_EQ(LayOutCompareDirClassic(6000, 400, 300, 300, false, false).gridHeight, 5300);
    // 500 less 1000 would be negative; the height stops at 0.
    EXPECT_EQ(LayOutCompareDirClassic(500, 400, 300, 300, true, true).gridHeight, 0);
}

TEST_F(MvoCompareDir, TheTabReportOpensInTheViewerEvenWhenItWasNotWritten)
{
    FakeDirEngine* engine = nullptr;
    auto w = window(engine, true);
    // The name has a blank in it, so the check below also shows that the viewer receives the path
    // as a single argument.
    w->report.msReportFileCSV = path(QStringLiteral("my report.csv"));
    w->cmdViewReport_Click();
    EXPECT_EQ(engine->savedTo, QStringList{w->report.msReportFileCSV});
    EXPECT_EQ(m_recorder.takeArguments(), QStringList{w->report.msReportFileCSV});

    // The save now fails and reports an error, and the viewer must be started with the same path
    // all the same. The menu entry is used this time and has to behave like the button.
    engine->saveWorks = false;
    w->mnuReportTabDelimitedFile_Click();
    EXPECT_EQ(m_recorder.takeArguments(), QStringList{w->report.msReportFileCSV});
    EXPECT_EQ(w->lstErrorMessages->item(w->lstErrorMessages->count() - 1)->text(),
              QStringLiteral("Error: Unable to open file:  ") + w->report.msReportFileCSV);
}

TEST_F(MvoCompareDir, ADoubleClickHandsThePairOn)
{
    QStringList pairs;
    // The hook takes the place of the file comparison, so the test sees just the two paths handed
    // over. The fixture removes it before the next test.
    frmCompareDirClassic::setOpenPairHook(
        [&](const QString& m, const QString& s) { pairs << m + QLatin1Char('|') + s; });
    FakeDirEngine* engine = nullptr;
    auto w = window(engine, true);
    engine->records = {record("", 0), record("a.txt", 1, 0, 0, 0, 0, 1)};
    engine->records[0].DirMaster = QStringLiteral("/m/");
    engine->records[0].DirSource = QStringLiteral("/s/");
    w->DblClickRow(); // no rows: nothing
    w->Refresh_View();
    // Ends the run, after which one tick puts both records into the grid.
    engine->finish();
    w->Timer1_Timer();
    w->fgFiles->setCurrentCell(1, 1);
    w->DblClickRow();
    // Row 0 is the folder record. Its file name is empty, so the pair consists of the two folders
    // alone. Return must act like the double click.
    w->fgFiles->setCurrentCell(0, 1);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(w->fgFiles, &enter);
    EXPECT_EQ(pairs, (QStringList{QStringLiteral("/m/a.txt|/s/a.txt"), QStringLiteral("/m/|/s/")}));
}

TEST_F(MvoCompareDir, SettingsAreReadAndWrittenAsTheFileKeepsThem)
{
    const QString ini = gsIniFileClassic;
    // Values of several kinds: a good number, a word where a number belongs, and truth values in
    // different spellings. "yes" is read as true, and for bold there is no key at all, which gives
    // false.
    platform::ini::writeStrings(ini, QStringLiteral("CompareDir"),
                                {{QStringLiteral("Col1Width"), QStringLiteral("1500")},
                                 {QStringLiteral("Col4Width"), QStringLiteral("wide")},
                                 {QStringLiteral("StreamFindings"), QStringLiteral("true")},
                                 {QStringLiteral("ShowLegend"), QStringLiteral("FALSE")},
                                 {QStringLiteral("FontName"), QStringLiteral("Arial")},
                                 {QStringLiteral("FontSize"), QStringLiteral("8.25")},
                                 {QStringLiteral("FontItalic"), QStringLiteral("yes")}});
    platform::ini::writeString(ini, QStringLiteral("General"), QStringLiteral("BeepWhenDone_CompareDir"),
                               QStringLiteral("false"));
    SaveMRUToIni(QStringLiteral("FileExt"), {QStringLiteral("*.txt"), QStringLiteral("*.doc")});
    {
        // Built after the file is written, because the window takes its settings from it while it
        // is constructed.
        frmCompareDirClassic w(new FakeDirEngine);
        EXPECT_TRUE(w.gbStreamFindings_CD);
        EXPECT_TRUE(w.gbBeepWhenDone_CD); // only "FALSE" is false
        EXPECT_FALSE(w.legendVisible());
        EXPECT_EQ(w.gridFont().family(), QStringLiteral("Arial"));
        // 8.25 is cut to 8 here because pointSize() returns whole points.
        EXPECT_EQ(w.gridFont().pointSize(), 8);
        EXPECT_FALSE(w.gridFont().bold());
        EXPECT_TRUE(w.gridFont().italic());
        // A twip is 1/1440 inch, so at 96 dpi a pixel is 15 twips and 1500 twips are 100 pixels.
        // The tolerance of 15 allows for one such pixel. Index 0 is Col1Width, which makes index 3
        // Col4Width.
        const std::array<int, 5> widths = w.columnWidthsTwips();
        EXPECT_NEAR(widths[0], 1500, 15);
        EXPECT_NEAR(widths[3], 690, 15); // not a number: the default
        // Grid column 0 is kept at no width, so the five stored widths belong to columns 1 to 5.
        EXPECT_EQ(w.fgFiles->columnWidth(0), 0);
        // The file has no entry for the report path, so the default in the home folder applies.
        EXPECT_EQ(w.report.msReportFileCSV, QDir(m_box.path(QStringLiteral("home"))).filePath("MorvelloReport.CSV"));
        EXPECT_EQ(w.gclnFileExt, (QStringList{QStringLiteral("*.txt"), QStringLiteral("*.doc")}));

        QFont font = w.gridFont();
        font.setPointSizeF(9.75);
        w.setGridFont(font);
        w.gbBeepWhenDone_CD = false;
        // Switches the legend from the stored FALSE to on.
        w.mnuViewLegend_Click();
        // Closing writes the settings, so the checks after this block read what the window itself
        // stored.
        w.close();
    }
    auto value = [&](const char* section, const char* key) {
        return platform::ini::readString(ini, QString::fromLatin1(section), QString::fromLatin1(key),
                                         QStringLiteral("<none>"));
    };
    EXPECT_EQ(value("CompareDir", "FontSize"), QStringLiteral("9.75"));
    // The value came in as "yes" and goes out in the one spelling the window writes.
    EXPECT_EQ(value("CompareDir", "FontItalic"), QStringLiteral("TRUE"));
    EXPECT_EQ(value("CompareDir", "ShowLegend"), QStringLiteral("TRUE"));
    EXPECT_EQ(value("General", "BeepWhenDone_CompareDir"), QStringLiteral("FALSE"));
    EXPECT_NEAR(value("CompareDir", "Col1Width").toInt(), 1500, 15);
    // The word in the file is replaced by the default width that was in use.
    EXPECT_EQ(value("CompareDir", "Col4Width"), QStringLiteral("690"));
    EXPECT_EQ(value("CompareDir", "msReportFileCSV_CD"),
              QDir(m_box.path(QStringLiteral("home"))).filePath("MorvelloReport.CSV"));
    // Streaming is written by the dialog, not at unload.
    EXPECT_EQ(value("CompareDir", "StreamFindings"), QStringLiteral("true"));
}

TEST_F(MvoCompareDir, TheDialogFillsFromTheWindowAndAppliesWhenItCloses)
{
    FakeDirEngine* engine = nullptr;
    auto w = window(engine, false);
    engine->content = false;
    engine->same = false;
    // The newest entry is the last one, so the dialog must open with "/m/" and list it above
    // "/old/".
    w->gclnMasterSearchPath = {QStringLiteral("/old/"), QStringLiteral("/m/")};
    // The list as the window read it from its settings file.
    SaveMRUToIni(QStringLiteral("MasterSearchPath"), w->gclnMasterSearchPath);
    {
        frmCompareDirOptions dialog(*w);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Compare Directories"));
        EXPECT_EQ(dialog.cbMasterDirectory->count(), 2);
        EXPECT_EQ(dialog.cbMasterDirectory->currentText(), QStringLiteral("/m/"));
        // The box states the opposite of the window's flag: streaming is off, so it is ticked.
        EXPECT_TRUE(dialog.cbDontStreamResults->isChecked());
        EXPECT_FALSE(dialog.cbCompareFileContents->isChecked());
        EXPECT_TRUE(dialog.frameFileContent->isHidden());
        EXPECT_FALSE(dialog.cbShowSameInBothPlaces->isChecked());
        EXPECT_EQ(dialog.cbFileExt->count(), 0);

        // A folder typed again moves to the top; unticked content boxes are
        // applied all the same.
        dialog.cbMasterDirectory->setEditText(QStringLiteral("/OLD/"));
        dialog.cbSourceDirectory->setEditText(QStringLiteral("/s2/"));
        dialog.cbFileExt->setEditText(QStringLiteral("*.txt"));
        dialog.cbShowDifferentInBothPlaces->setChecked(false);
        dialog.cbDontStreamResults->setChecked(false);
        // exec() blocks, so the click is queued first and arrives once the dialog runs.
        QTimer::singleShot(0, dialog.cmdCompareDirectories, &QPushButton::click);
        dialog.exec();
        EXPECT_FALSE(frmCompareDirOptions::bCancelled);
        // Called directly because the unload step carries out the choice: it applies the boxes,
        // stores the lists and starts the comparison. exec() returning and the flag being false
        // are what it builds on.
        dialog.Form_Unload();
    }
    EXPECT_EQ(engine->begins, 1);
    // The path goes to the engine as typed. In the list "/OLD/" matches "/old/" without regard to
    // case and takes its place as the newest entry, so {/old/, /m/} becomes {/m/, /OLD/}.
    EXPECT_EQ(engine->master, QStringLiteral("/OLD/"));
    EXPECT_EQ(engine->source, QStringLiteral("/s2/"));
    EXPECT_EQ(engine->types, QStringLiteral("*.txt"));
    EXPECT_FALSE(engine->different);
    EXPECT_TRUE(w->gbStreamFindings_CD);
    EXPECT_EQ(platform::ini::readString(gsIniFileClassic, QStringLiteral("CompareDir"),
                                        QStringLiteral("StreamFindings"), QString()),
              QStringLiteral("TRUE"));
    QStringList saved;
    LoadMRUFromIni(QStringLiteral("MasterSearchPath"), saved);
    EXPECT_EQ(saved, (QStringList{QStringLiteral("/m/"), QStringLiteral("/OLD/")}));
    {
        frmCompareDirOptions again(*w);
        EXPECT_EQ(again.cbMasterDirectory->itemText(0), QStringLiteral("/OLD/"));
    }

    // Refresh repeats with the newest entries of each list.
    engine->finish(false);
    // The run was ended on the line above, as the engine would refuse a second start while it is
    // active.
    w->Refresh_View();
    EXPECT_EQ(engine->begins, 2);
    EXPECT_EQ(engine->master, QStringLiteral("/OLD/"));
    EXPECT_EQ(engine->source, QStringLiteral("/s2/"));
}

TEST_F(MvoCompareDir, CancelAndEscStartNothingTheCloseBoxKeepsTheLastChoice)
{
    FakeDirEngine* engine = nullptr;
    auto w = window(engine, true);
    // Takes one dialog through its whole life, unload included, and then frees the engine for the
    // next start. The cancelled flag is static and is not reset in between, so the order of the
    // calls below matters.
    const auto run = [&](const std::function<void(frmCompareDirOptions&)>& act) {
        frmCompareDirOptions dialog(*w);
        QTimer::singleShot(0, &dialog, [&] { act(dialog); });
        dialog.exec();
        dialog.Form_Unload();
        engine->active = false;
    };
    run([](frmCompareDirOptions& d) { d.cbCancel->click(); });
    EXPECT_EQ(engine->begins, 0);
    // Closing does not touch the flag, which is still true from the Cancel before it.
    run([](frmCompareDirOptions& d) { d.close(); }); // still cancelled
    EXPECT_EQ(engine->begins, 0);
    run([](frmCompareDirOptions& d) { d.cmdCompareDirectories->click(); });
    EXPECT_EQ(engine->begins, 1);
    // The same close now starts a run, because the button in the step before set the flag to
    // false.
    run([](frmCompareDirOptions& d) { d.close(); }); // the last choice was to compare
    EXPECT_EQ(engine->begins, 2);
    // Esc sets the flag again, so the count stays at 2.
    run([](frmCompareDirOptions& d) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&d, &esc);
    });
    EXPECT_EQ(engine->begins, 2);
    EXPECT_TRUE(frmCompareDirOptions::bCancelled);
}

TEST_F(MvoCompareDir, TheRealEngineComparesTwoTrees)
{
    const QString master = path(QStringLiteral("master"));
    const QString source = path(QStringLiteral("source"));
    QDir().mkpath(master);
    QDir().mkpath(source);
    writeFile(QStringLiteral("master/same.txt"), "same\n");
    writeFile(QStringLiteral("source/same.txt"), "same\n");
    // Both texts have four bytes, so the sizes are equal and only comparing the contents can tell
    // the files apart.
    writeFile(QStringLiteral("master/diff.txt"), "one\n");
    writeFile(QStringLiteral("source/diff.txt"), "two\n");
    writeFile(QStringLiteral("master/onlym.txt"), "m\n");
    writeFile(QStringLiteral("source/onlys.txt"), "s\n");

    // Built without an engine argument, so the window brings its own. The filters are set
    // explicitly because the expected number of records depends on them.
    frmCompareDirClassic w;
    w.gclnMasterSearchPath = {master};
    w.gclnSourceSearchPath = {source};
    w.gclnFileExt = {QStringLiteral("*.*")};
    w.gbStreamFindings_CD = true;
    w.Matchloom1->SetDirContentCompare(true);
    w.Matchloom1->SetDirShowOnlyInMaster(true);
    w.Matchloom1->SetDirShowOnlyInSource(true);
    w.Matchloom1->SetDirShowSameInBothPlaces(true);
    w.Matchloom1->SetDirShowDifferentInBothPlaces(true);
    // Connected before the start so that a quick completion is counted.
    QSignalSpy completed(w.Matchloom1, &DirCompareEngineClassic::DirCompareCompleted);
    w.Refresh_View();
    // Both conditions are needed: the signal says the engine is done, and the stopped timer says
    // the last records are in the grid.
    ASSERT_TRUE(waitFor([&] { return !w.Timer1->isActive() && completed.count() == 1; }));
    const int count = w.Matchloom1->DirCompareResultsCount();
    // One record for the pair of start folders and four for the files: same, diff, onlym and
    // onlys.
    ASSERT_EQ(count, 5);
    ASSERT_EQ(w.fgFiles->rowCount(), count);
    EXPECT_EQ(w.panelText(2), QStringLiteral("Files: 4  Dirs: 1"));
    QStringList rows;
    for (int r = 1; r <= count; ++r)
        rows << cell(w.fgFiles, r, 1) + QLatin1Char('|') + cell(w.fgFiles, r, 2) + QLatin1Char('|')
                    + cell(w.fgFiles, r, 3);
    // The folder record comes first, with a slash added to both paths. The file rows below are
    // looked up without relying on their order.
    EXPECT_EQ(rows.first(), QStringLiteral("     %1/|     %2/|  ").arg(master, source));
    EXPECT_TRUE(rows.contains(QStringLiteral("       diff.txt|       diff.txt|CHANGED")));
    EXPECT_TRUE(rows.contains(QStringLiteral("       same.txt|       same.txt|  ")));
    EXPECT_TRUE(rows.contains(QStringLiteral("       onlym.txt|    |  ")));
    EXPECT_TRUE(rows.contains(QStringLiteral(" |       onlys.txt|  ")));
    EXPECT_FALSE(w.cmdViewReport->isHidden());

    // The tab report: the engine's header and one line per record.
    w.report.msReportFileCSV = path(QStringLiteral("dir report.csv"));
    w.cmdViewReport_Click();
    EXPECT_EQ(m_recorder.takeArguments(), QStringList{w.report.msReportFileCSV});
    const QList<QByteArray> lines = readFile(w.report.msReportFileCSV).split('\n');
    // The header and the five records.
    ASSERT_GE(lines.size(), 6);
    EXPECT_TRUE(lines.first().startsWith("Record\tFileName\tDirMaster\tDirSource\tIsFile"));
    // Records are numbered from 0, as in the engine's own index.
    EXPECT_TRUE(lines.at(1).startsWith("0\t"));
}

TEST_F(MvoCompareDir, AnAbortedRealRunRaisesNoCompletion)
{
    const QString master = path(QStringLiteral("big/m"));
    const QString source = path(QStringLiteral("big/s"));
    QDir().mkpath(master);
    QDir().mkpath(source);
    // 2000 equal pairs of 4096 bytes have to be read in full, which gives the run enough work for
    // the abort to arrive before its end.
    const QByteArray body(4096, 'x');
    for (int i = 0; i < 2000; ++i) {
        writeFile(QStringLiteral("big/m/f%1.txt").arg(i), body);
        writeFile(QStringLiteral("big/s/f%1.txt").arg(i), body);
    }
    frmCompareDirClassic w;
    w.gclnMasterSearchPath = {master};
    w.gclnSourceSearchPath = {source};
    w.gclnFileExt = {QStringLiteral("*.*")};
    w.Matchloom1->SetDirContentCompare(true);
    QSignalSpy completed(w.Matchloom1, &DirCompareEngineClassic::DirCompareCompleted);
    // The unload step starts a run only if the flag is false. The dialog is never shown here, so
    // nothing else would set it.
    frmCompareDirOptions::bCancelled = false;
    frmCompareDirOptions dialog(w);
    dialog.Form_Unload();
    w.Abort();
    EXPECT_FALSE(w.Matchloom1->DirCompareActive());
    // Gives a completion that is already on its way at least 100 ms to arrive, so that its absence
    // means something.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
    EXPECT_EQ(w.panelText(3), QStringLiteral("Scan Aborted"));
    EXPECT_FALSE(w.Timer1->isActive());
    // 2000 files and the folder record make 2001. With that many the run may have finished before
    // the abort, and a completion would be right.
    if (w.Matchloom1->DirCompareResultsCount() < 2001) { // it had not already finished
        EXPECT_EQ(completed.count(), 0);
    }
    // The grid may lag behind the engine after an abort but must not hold rows without a record.
    EXPECT_LE(w.fgFiles->rowCount(), w.Matchloom1->DirCompareResultsCount());
}

// A narrow window (Window > Tile Vertical) lays the legend out in rows
// instead of cutting it at the window's edge; a wide one keeps one row.
TEST_F(MvoCompareDir, TheLegendFitsANarrowWindow)
{
    frmCompareDirClassic w(new FakeDirEngine);
    // The wide size comes twice, so the legend must also go back after the narrow layout.
    for (const int width : {1200, 320, 1200}) {
        w.resize(width, 400);
        w.show();
        // Called directly so that the layout belongs to this width before it is measured.
        w.Form_Resize();
        QWidget* legend = w.frmLegend;
        const QRect inside = w.tbLegend->rect();
        EXPECT_TRUE(inside.contains(legend->geometry())) << width;
        for (QWidget* item : legend->findChildren<QWidget*>()) {
            // An item at least as wide as its minimum hint has not been squeezed to make the row
            // fit.
            EXPECT_TRUE(!item->isVisible() || item->width() >= item->minimumSizeHint().width()) << width;
        }
    }
}
