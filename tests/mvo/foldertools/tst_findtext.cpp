// The find-text window, its dialog and the hit context: the dialog filled
// from and applied to the window, hits added at the limits with the count
// in the status bar, the caption and context of a double-clicked hit, the
// line numbering shared with the find-in-files control, the pattern help,
// the layout, the settings, and a search of the real control over a
// temporary tree of LF and CR LF files.
#include "mvo/common/hitcontext.h"
#include "mvo/common/modutility.h"
#include "mvo/foldertools/frmcomparedirclassic.h"
#include "mvo/foldertools/frmfindtextinfilesclassic.h"
#include "mvo/foldertools/frmfindtextinfilesoptions.h"
#include "mvo/foldertools/hitcontextgrid.h"
#include "mvo/mainwindow/frmmainmdiclassic.h"
#include "platform/core/ini.h"
#include "seekloom/filesearch.h"

#include "foldertoolstest.h"
#include "hitmark.h"
#include "pipewriter.h"
#include "scriptedfindcontrol.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <vector>

namespace {

// The window sees the first `available` hits of the list as found so far.
class FakeFindControl : public ScriptedFindControl
{
public:
    FakeFindControl()
    {
        // The dialog test expects the subfolder box to come up ticked, and this value is where
        // that tick comes from.
        subfolders = true;
        priority = -1;
    }

    // The count is the revealed number, not the size of the hit list, so a test can let a long
    // list arrive in stages by raising available between timer ticks.
    int SearchCount() const override { return available; }
    // Nothing is emitted here, so a "Scan Aborted" text in the status bar is the window's own
    // doing and not an answer to a signal from the control.
    void Abort() override
    {
        ++aborts;
        active = false;
    }
    // Hits are numbered from zero. A number at or past available is refused even when the script
    // already holds that hit, just as if it had not been found yet.
    bool GetFileData(int n, QString& p, int& line, int& column, QString& found) override
    {
        if (n < 0 || n >= available)
            return false;
        ++gets;
        // The hook runs before the hit is copied out, so whatever it calls on the window happens
        // in the middle of a fill.
        if (onGet)
            onGet(n);
        return copyHit(n, p, line, column, found);
    }
    // The name is recorded and success reported, but no file is written; a test can check the name
    // and nothing about the contents.
    bool SaveDataToTabFile(const QString& fileName) override
    {
        savedTo << fileName;
        return true;
    }
    // A refused start still counts in begins. It emits the error before returning false, never
    // emits ScanStarted and leaves active as it was, so the window has to notice the refusal from
    // the error or the result.
    bool Begin() override
    {
        ++begins;
        if (pattern.isEmpty()) {
            Q_EMIT OnError(507, QStringLiteral("Invalid Search String:  "));
            return false;
        }
        active = true;
        Q_EMIT ScanStarted();
        return true;
    }
    // Returning false says that no text copy was made, which makes the window fall back on the
    // file itself. The recorded name shows that the copy was tried first.
    bool SaveOfficeDocAsText(const QString& source, const QString&) override
    {
        officeCopies << source;
        return false;
    }

    // Starts at zero, so hits assigned to the script stay unseen until the test raises this
    // number.
    int available = 0;
    int aborts = 0, begins = 0, gets = 0;
    QStringList savedTo, officeCopies;
    std::function<void(int)> onGet;
};

std::vector<ScriptedHit> hitList(int n)
{
    std::vector<ScriptedHit> list;
    for (int i = 0; i < n; ++i)
        list.push_back({QStringLiteral("/d/f%1.txt").arg(i), i + 1, 3, QStringLiteral("fox %1").arg(i)});
    return list;
}

QString cell(const QTableWidget* grid, int gridRow, int column)
{
    // Grid rows are counted from one here and table items from zero, so row 260 reads item row
    // 259. A cell without an item gives an empty string instead of a crash.
    const QTableWidgetItem* item = grid->item(gridRow - 1, column);
    return item ? item->text() : QString();
}

class MvoFindText : public FolderToolsTest
{
protected:
    void SetUp() override
    {
        FolderToolsTest::SetUp();
        ResetProgressText();
    }
    std::unique_ptr<frmFindTextInFilesClassic> window(FakeFindControl*& control)
    {
        // The tests keep this raw pointer to steer the control but never delete it, and they use
        // it only while the window returned here is alive.
        control = new FakeFindControl;
        auto w = std::make_unique<frmFindTextInFilesClassic>(control);
        w->resize(600, 500);
        return w;
    }
    // Runs the search dialog and lets act fill it before "&Search".
    static void search(frmFindTextInFilesClassic& w, const std::function<void(frmFindTextInFilesOptions&)>& act)
    {
        // The hook has to be in place before FindText, which runs it on the dialog it opens. The
        // click comes after act, so the window reads the fields as act left them.
        w.setDialogHook([act](frmFindTextInFilesOptions& d) {
            act(d);
            d.cbSearch->click();
        });
        w.FindText();
        // Taking the hook away again keeps a later FindText in the same test from replaying this
        // search.
        w.setDialogHook({});
    }
};

// Lines as the find-in-files control reads them.
std::vector<QByteArray> controlLines(const QString& path)
{
    std::vector<QByteArray> lines;
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY);
    if (fd < 0)
        return lines;
    seekloom::LineReader reader(fd);
    while (reader.next()) {
        // The reader's own number has to keep step with the lines collected: with two lines
        // already stored, the next one must call itself 3.
        EXPECT_EQ(reader.number(), int(lines.size()) + 1);
        // The explicit length copies the bytes at once, before next() moves on, and keeps a line
        // whole even if it holds a zero byte.
        lines.emplace_back(reader.data(), reader.length());
    }
    ::close(fd);
    return lines;
}

} // namespace

// The control reports a hit by line number, and the context view finds that line by counting for
// itself. If the two disagreed on a single line end, the view would mark the wrong line, so both
// splitters are run over the same bytes and compared line by line.
TEST_F(MvoFindText, HitContextNumbersLinesAsTheControlDoes)
{
    // The samples cover LF, CR LF, a lone CR, mixtures of them, runs of empty lines, a missing
    // final line end, an empty file and files made of nothing but line ends.
    const QByteArray files[] = {
        "one\ntwo\nthree",
        "one\r\ntwo\r\nthree\r\n",
        "a\n\nb\n\n\nc\n",
        "a\r\n\r\nb\r\n\r\n\r\nc",
        "cr\ronly\r\rend",
        "mixed\r\n\nlf\n\r\nx",
        "",
        "\n\n\n",
        "\r\n\r\n",
        "tail\n",
    };
    int n = 0;
    for (const QByteArray& bytes : files) {
        SCOPED_TRACE(bytes.toStdString());
        const QString file = writeFile(QStringLiteral("lines%1.txt").arg(n++), bytes);
        std::vector<QByteArray> ours;
        ForEachSearchLineClassic(bytes, [&](long number, const QByteArray& line) {
            EXPECT_EQ(number, long(ours.size()) + 1);
            ours.push_back(line);
            // True asks for the next line; the comparison below needs the whole file.
            return true;
        });
        EXPECT_EQ(ours, controlLines(file));
    }
}

TEST_F(MvoFindText, HitContextShowsTheLinesAroundTheHit)
{
    QByteArray bytes;
    // Odd lines end in CR LF and even ones in LF, so a view that counted CR and LF separately
    // would drift away from the numbers written in the text.
    for (int i = 1; i <= 300; ++i)
        bytes += "line " + QByteArray::number(i) + (i % 2 ? "\r\n" : "\n");
    const QString file = writeFile(QStringLiteral("ctx.txt"), bytes);
    QTableWidget grid(0, 2);
    grid.resize(400, 200);
    grid.show();

    ShowHitContext(&grid, file, 150);
    ASSERT_EQ(grid.rowCount(), 199);
    EXPECT_EQ(grid.item(0, 0)->text(), QStringLiteral("\"line 51\""));
    EXPECT_EQ(grid.item(198, 0)->text(), QStringLiteral("\"line 249\""));
    EXPECT_EQ(grid.currentRow(), 99);
    EXPECT_EQ(grid.item(99, 0)->text(), QStringLiteral("\"line 150\""));
    EXPECT_EQ(grid.item(99, 0)->background().color(), QColor(255, 255, 255));
    EXPECT_EQ(grid.item(99, 0)->foreground().color(), QColor(255, 0, 0));
    // Pending events are handled first, so that layout and scrolling have settled before the top
    // row and the painted colours are looked at.
    QCoreApplication::processEvents();
    // Three rows stay visible above the hit: row 99 is marked and row 96 is at the top.
    EXPECT_EQ(ContextGridTopRow(&grid), 96);
    // On the screen too: no selection colour covers the red.
    EXPECT_EQ(HitMarkProblem(&grid, 99, 0), "");

    ShowHitContext(&grid, file, 1);
    EXPECT_EQ(grid.rowCount(), 100);
    EXPECT_EQ(grid.currentRow(), 0);
    EXPECT_EQ(ContextGridTopRow(&grid), 0);

    // Control characters are made visible; a line past the end leaves the
    // current row at 3.
    const QString tabbed = writeFile(QStringLiteral("tab.txt"), "a\tb\n");
    ShowHitContext(&grid, tabbed, 1);
    // The tab ends one quoted piece and the next one starts after an ampersand and blanks, so it
    // can be told from ordinary spaces inside the quotes.
    EXPECT_EQ(grid.item(0, 0)->text(), QStringLiteral("\"a\" &   \"b\""));
    EXPECT_EQ(grid.rowCount(), 1);
    HitContextClassic context;
    // A hit far past the end is still a successful read. It returns no rows, so hitRow must not be
    // used as an index without checking the rows first.
    ASSERT_TRUE(ReadHitContextClassic(tabbed, 500, context));
    EXPECT_EQ(context.hitRow, 3);
    EXPECT_TRUE(context.rows.isEmpty());
}

// The empty line the control counts after a final line end is no line of
// the file: the view ends with the file's last line, whatever ends it.
TEST_F(MvoFindText, HitContextEndsWithTheFilesLastLine)
{
    const struct
    {
        const char* bytes;
        long hit;
        int rows;
        int hitRow;
    } cases[] = {
        {"one\ntwo\nthree\n", 3, 3, 2},
        {"one\r\ntwo\r\nthree\r\n", 2, 3, 1},
        {"one\rtwo\r", 1, 2, 0},
        {"one\ntwo\nthree", 3, 3, 2},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        HitContextClassic context;
        ASSERT_TRUE(ReadHitContextClassic(writeFile(QStringLiteral("end%1.txt").arg(n++), c.bytes), c.hit, context));
        EXPECT_EQ(context.rows.size(), c.rows) << context.rows.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(context.hitRow, c.hitRow);
        // An empty line would appear as a pair of quotes, so this catches a row added for the
        // empty line after the final line end.
        EXPECT_NE(context.rows.last(), QStringLiteral("\"\""));
    }
}

TEST_F(MvoFindText, AFileThatCannotBeReadIsReported)
{
    QStringList messages;
    platform::ui::setBatchMode(false);
    platform::ui::setHandler([&](const platform::ui::Request& r) {
        messages << r.text;
        return platform::ui::Reply{};
    });
    // The grid starts with three rows, so a count of zero afterwards shows that a failed read
    // clears what was there before.
    QTableWidget grid(3, 2);
    const QString missing = path(QStringLiteral("gone.txt"));
    ShowHitContext(&grid, missing, 5);
    // The handler holds a reference to the local message list and is therefore removed before the
    // test returns, also when an assertion below ends it early.
    platform::ui::setHandler({});
    EXPECT_EQ(grid.rowCount(), 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first(), QStringLiteral("File Name:  ") + missing
                                    + QStringLiteral("  Not Found or can't open!\n\nIt may be a binary file.\n\n"
                                                     "For office docs make sure to check SUPPORT OFFICE DOCS in "
                                                     "search options"));
}

TEST_F(MvoFindText, APipeOrDeviceInAHitsPlaceIsNeverRead)
{
    // Put there since the search: reported like a file that cannot be
    // read, and the window is never kept waiting.
    const QString pipe = path(QStringLiteral("pipe.txt"));
    const PipeWriter writer(pipe);
    ASSERT_TRUE(writer.made());
    const QString device = path(QStringLiteral("device.txt"));
    // The name is a symbolic link to /dev/null, so what counts is the kind of the link's target
    // and not that of the directory entry.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), device));
    QStringList messages;
    platform::ui::setBatchMode(false);
    platform::ui::setHandler([&](const platform::ui::Request& r) {
        messages << r.text;
        return platform::ui::Reply{};
    });
    for (const QString& file : {pipe, device}) {
        QTableWidget grid(3, 2);
        ShowHitContext(&grid, file, 1);
        EXPECT_EQ(grid.rowCount(), 0) << file.toStdString();
    }
    platform::ui::setHandler({});
    // One message per file, in the order of the loop: the pipe first, then the device.
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages.at(0).startsWith(QStringLiteral("File Name:  ") + pipe));
    EXPECT_TRUE(messages.at(1).startsWith(QStringLiteral("File Name:  ") + device));
}

// Hits in different folders stay apart on the screen: the "File" column
// grows to the widest path shown. A blank "File Types:" box searches every
// file instead of failing.
TEST_F(MvoFindText, TheFileColumnShowsWholePathsAndBlankFileTypesMeanEveryFile)
{
    FakeFindControl* control = nullptr;
    auto w = window(control);
    w->resize(900, 500);
    w->show();
    const QString alpha = QStringLiteral("/data/projects/alpha/reports/2024/summary.txt");
    const QString beta = QStringLiteral("/data/projects/beta/reports/2024/summary.txt");
    control->hits = {{alpha, 1, 1, QStringLiteral("fox")}, {beta, 2, 1, QStringLiteral("fox")}};
    search(*w, [](frmFindTextInFilesOptions& d) {
        d.cbSearchFor->setEditText(QStringLiteral("fox"));
        // Blanks rather than an empty text, so the box has to be trimmed before it is judged blank
        // and replaced by *.*.
        d.cbFileExt->setEditText(QStringLiteral("  "));
        d.cbDirectory->setEditText(QStringLiteral("/data"));
    });
    EXPECT_EQ(control->ext, QStringLiteral("*.*"));
    EXPECT_EQ(control->begins, 1);
    control->available = 2;
    // The fill is called directly instead of waiting for a timer tick, so the column width can be
    // checked at once.
    w->AddHitsToGrid(0);
    ASSERT_EQ(w->fgFiles->rowCount(), 2);
    const QFontMetrics metrics(w->fgFiles->font());
    // The alpha path is one character longer than the beta path, so it is the one that sets the
    // width.
    EXPECT_GE(w->fgFiles->columnWidth(0), metrics.horizontalAdvance(alpha));
}

// "Item Found" ends at the grid's right edge, never short of it nor past
// it, and shows its whole caption, however long the paths are.
TEST_F(MvoFindText, TheItemFoundColumnFillsTheGridAndShowsItsCaption)
{
    // The lengths go from a path that leaves plenty of room to one of about 400 characters, far
    // wider than the 700 pixel window.
    for (const int pathLength : {10, 60, 400}) {
        FakeFindControl* control = nullptr;
        auto w = window(control);
        w->resize(700, 500);
        w->show();
        const QString path = QStringLiteral("/d/") + QString(pathLength, QLatin1Char('p'));
        control->hits = {{path, 1, 1, QStringLiteral("the harbour lights were seen")}};
        search(*w, [](frmFindTextInFilesOptions& d) {
            d.cbSearchFor->setEditText(QStringLiteral("harbour"));
            d.cbDirectory->setEditText(QStringLiteral("/d"));
        });
        control->available = 1;
        w->AddHitsToGrid(0);
        QHeaderView* header = w->fgFiles->horizontalHeader();
        // The viewport position takes horizontal scrolling into account, so this sum is the
        // column's right edge as seen on the screen. It must equal the viewport's width exactly.
        EXPECT_EQ(header->sectionViewportPosition(3) + header->sectionSize(3), w->fgFiles->viewport()->width())
            << pathLength;
        // The size hint is the width the header needs for its caption; a column merely stretched
        // over the leftover space could fall below it.
        EXPECT_GE(header->sectionSize(3), header->sectionSizeHint(3)) << pathLength;
    }
}

TEST_F(MvoFindText, TheDialogIsFilledFromTheWindowAndItsChoicesApplied)
{
    FakeFindControl* control = nullptr;
    auto w = window(control);
    control->caseSensitive = true;
    // The dialog asks the opposite question: streaming off in the window means that "don't stream"
    // is ticked, and the other way round when the choices are applied.
    w->mbStreamFindings = false;
    w->mbBeepWhenDone = false;
    w->gclnSearchFor = {QStringLiteral("old"), QStringLiteral("new")};
    // The list as the window read it from its settings file.
    SaveMRUToIni(QStringLiteral("SearchFor"), w->gclnSearchFor);
    frmFindTextInFilesOptions dialog;
    w->FillDialog(dialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Find In Files"));
    EXPECT_TRUE(dialog.cbCaseSensitive->isChecked());
    EXPECT_TRUE(dialog.cbLookInSubfolders->isChecked());
    EXPECT_TRUE(dialog.cbDontStreamResults->isChecked());
    EXPECT_FALSE(dialog.cbBeepWhenDone->isChecked());
    // The history lists keep their newest entry last, and that entry is what the dialog offers
    // first.
    EXPECT_EQ(dialog.cbSearchFor->currentText(), QStringLiteral("new"));
    EXPECT_EQ(dialog.cbSearchFor->count(), 2);
    EXPECT_EQ(dialog.cbDirectory->count(), 0);

    search(*w, [](frmFindTextInFilesOptions& d) {
        d.cbSearchFor->setEditText(QStringLiteral(" Fox "));
        d.cbFileExt->setEditText(QStringLiteral("*.txt *.csv"));
        d.cbDirectory->setEditText(QStringLiteral("/data"));
        d.cbDontStreamResults->setChecked(false);
        d.cbBeepWhenDone->setChecked(true);
        d.cbWholeWordOnly->setChecked(true);
        d.cbCaseSensitive->setChecked(false);
    });
    EXPECT_EQ(control->begins, 1);
    // The outer blanks are part of the search text and reach both the control and the list in
    // memory; only the stored list loses them.
    EXPECT_EQ(control->pattern, QStringLiteral(" Fox "));
    EXPECT_EQ(w->gclnSearchFor.last(), QStringLiteral(" Fox "));
    EXPECT_EQ(control->ext, QStringLiteral("*.txt *.csv"));
    EXPECT_EQ(control->path, QStringLiteral("/data"));
    EXPECT_TRUE(control->wholeWord);
    EXPECT_FALSE(control->caseSensitive);
    EXPECT_TRUE(w->mbStreamFindings);
    EXPECT_TRUE(w->mbBeepWhenDone);
    const struct
    {
        const char* section;
        QStringList expected;
    } lists[] = {// the settings file keeps values without their outer blanks
                 {"SearchFor", {QStringLiteral("old"), QStringLiteral("new"), QStringLiteral("Fox")}},
                 {"FileExt", {QStringLiteral("*.txt *.csv")}},
                 {"SearchPath", {QStringLiteral("/data")}}};
    for (const auto& l : lists) {
        QStringList saved;
        LoadMRUFromIni(QString::fromLatin1(l.section), saved);
        EXPECT_EQ(saved, l.expected) << l.section;
    }

    // The next dialog shows the choices made last; Cancel and Esc start
    // nothing.
    frmFindTextInFilesOptions next;
    w->FillDialog(next);
    EXPECT_FALSE(next.cbDontStreamResults->isChecked());
    EXPECT_TRUE(next.cbBeepWhenDone->isChecked());
    w->setDialogHook([](frmFindTextInFilesOptions& d) { d.cbCancel->click(); });
    w->FindText();
    w->setDialogHook([](frmFindTextInFilesOptions& d) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(&d, &esc);
    });
    w->FindText();
    w->setDialogHook([](frmFindTextInFilesOptions& d) { d.close(); });
    w->FindText();
    // The count is still the one from the search above, which covers three ways out of the dialog:
    // its Cancel button, the Esc key and closing its window.
    EXPECT_EQ(control->begins, 1);
}

// Two copies of MVO both read a full list at start; what the other copy
// stored meanwhile stays newer than the entries only read.
TEST_F(MvoFindText, ASearchKeepsWhatAnotherCopyStoredInAFullList)
{
    QStringList full;
    for (int i = 1; i <= 20; ++i)
        full << QStringLiteral("text%1").arg(i);
    SaveMRUToIni(QStringLiteral("SearchFor"), full);
    FakeFindControl* control = nullptr;
    auto w = window(control);
    // The window reads its history while it is constructed. It therefore has to be made after the
    // full list is stored and before the other copy's entry is, or it would not hold an outdated
    // list.
    ASSERT_EQ(w->gclnSearchFor, full);
    SaveMRUToIni(QStringLiteral("SearchFor"), {QStringLiteral("theirs")});

    search(*w, [](frmFindTextInFilesOptions& d) {
        d.cbSearchFor->setEditText(QStringLiteral("mine"));
        d.cbDirectory->setEditText(QStringLiteral("/data"));
    });
    QStringList saved;
    LoadMRUFromIni(QStringLiteral("SearchFor"), saved);
    // The list holds twenty entries. Adding "theirs" and "mine" to text1 to text20 pushes out the
    // two oldest, which leaves text3 to text20, then "theirs", then "mine".
    const QStringList expected = full.mid(2) + QStringList{QStringLiteral("theirs"), QStringLiteral("mine")};
    EXPECT_EQ(saved, expected);
}

// The history may suggest as the user types; the search runs what was typed,
// also where an entry differs from it only in case or goes on from it.
TEST_F(MvoFindText, TheTypedPatternIsSearchedAsTyped)
{
    FakeFindControl* control = nullptr;
    auto w = window(control);
    w->gclnSearchFor = {QStringLiteral("HARBOURS?")};
    // Against the entry HARBOURS? these are a beginning in other case, the same text in other
    // case, and a beginning in the same case. An inline completion could replace or extend any of
    // them.
    for (const char* typed : {"harbour", "harbours?", "HARB"}) {
        search(*w, [typed](frmFindTextInFilesOptions& d) {
            d.activateWindow();
            // Keys and focus go to the active window, so typing has to wait until the dialog is
            // active.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
            QLineEdit* edit = d.cbSearchFor->lineEdit();
            edit->setFocus();
            // The dialog opens with the newest history entry in the box, which has to go before
            // the test text is typed.
            edit->selectAll();
            QTest::keyClick(edit, Qt::Key_Delete);
            QTest::keyClicks(edit, QString::fromLatin1(typed));
            QTest::mouseClick(d.cbSearch, Qt::LeftButton);
        });
        EXPECT_EQ(control->pattern, QString::fromLatin1(typed));
        // The search has just added the typed text to the history. Resetting the list leaves the
        // capital entry as the sole suggestion for the next case.
        w->gclnSearchFor = {QStringLiteral("HARBOURS?")};
    }
}

TEST_F(MvoFindText, PatternHelpEditsTheSearchText)
{
    const struct
    {
        int entry;
        const char* expected;
    } cases[] = {{1, "abc?"}, {2, "abc*"}, {3, "abc[]"}, {4, "^abc"}, {5, "abc$"}, {6, "abc\\"}};
    for (const auto& c : cases) {
        frmFindTextInFilesOptions d;
        d.show();
        d.cbSearchFor->setEditText(QStringLiteral("abc"));
        d.Command1->click();
        EXPECT_FALSE(d.lbRegular->isHidden());
        d.ChoosePattern(c.entry);
        EXPECT_EQ(d.cbSearchFor->currentText(), QString::fromLatin1(c.expected));
        EXPECT_TRUE(d.cbRegularExpression->isChecked());
        EXPECT_TRUE(d.lbRegular->isHidden());
        // The cursor lands behind the last character in each case, at 5 for abc[] and at 4 for
        // ^abc. With nothing selected, the next key adds to the pattern instead of replacing it.
        EXPECT_EQ(d.cbSearchFor->lineEdit()->cursorPosition(), int(qstrlen(c.expected)));
        EXPECT_FALSE(d.cbSearchFor->lineEdit()->hasSelectedText());
    }
    frmFindTextInFilesOptions d;
    d.ShowPatternHelp();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // The key goes to the list itself, which closes on it without choosing an entry.
    QCoreApplication::sendEvent(d.lbRegular, &esc);
    EXPECT_TRUE(d.lbRegular->isHidden());
    EXPECT_EQ(d.lbRegular->count(), 6);
    // Entries are chosen by numbers from one, while list items count from zero, so item 3 is the
    // text of entry 4.
    EXPECT_EQ(d.lbRegular->item(3)->text(), QStringLiteral("^ - Match must be at the beginning of the string"));
}

TEST_F(MvoFindText, HitsArriveAtTheLimitsWithTheirCount)
{
    FakeFindControl* control = nullptr;
    auto w = window(control);
    control->hits = hitList(260);
    control->pattern = QStringLiteral("fox");
    w->mbStreamFindings = true;
    QStringList panel2;
    // The panel itself keeps just its latest text, so the signal is recorded to see the counts in
    // between.
    QObject::connect(w.get(), &frmFindTextInFilesClassic::panelChanged, [&](int panel, const QString& text) {
        if (panel == 2)
            panel2 << text;
    });
    w->Refresh_View();
    EXPECT_TRUE(w->Timer1->isActive());
    EXPECT_EQ(w->panelText(3), QStringLiteral("Search In Process..."));
    EXPECT_EQ(w->panelText(5), QStringLiteral("..."));
    EXPECT_TRUE(w->cmdViewReport->isHidden());
    control->available = 160;
    // The tick is called by hand and no events are processed in this test, so the number of fills
    // does not depend on real time.
    w->Timer1_Timer();
    // One tick adds at most 100 hits: of the 160 available the first takes 100 and the second the
    // other 60.
    EXPECT_EQ(w->fgFiles->rowCount(), 100);
    w->Timer1_Timer();
    EXPECT_EQ(w->fgFiles->rowCount(), 160);
    control->available = 260;
    control->active = false;
    // The search has ended and the last 100 hits are waiting. This tick takes the grid from 160 to
    // 260 rows and, with nothing left to fetch, stops the timer.
    w->Timer1_Timer();
    EXPECT_FALSE(w->Timer1->isActive());
    ASSERT_EQ(w->fgFiles->rowCount(), 260);
    EXPECT_EQ(panel2.first(), QStringLiteral("0"));
    // Within a batch the count is shown at the first hit, at every 25th after it and at the end:
    // 1, 26, 51, 76, then 100. The next batch begins again with its own first hit, 101.
    EXPECT_EQ(panel2.mid(1, 6), (QStringList{QStringLiteral("1"), QStringLiteral("26"), QStringLiteral("51"),
                                             QStringLiteral("76"), QStringLiteral("100"), QStringLiteral("101")}));
    EXPECT_EQ(panel2.last(), QStringLiteral("260"));
    EXPECT_EQ(w->panelText(3), QStringLiteral("Scan & Data Xfer Completed"));
    // The elapsed time differs from run to run, so just its unit is checked.
    EXPECT_TRUE(w->panelText(5).endsWith(QStringLiteral(" (Sec)")));
    EXPECT_EQ(cell(w->fgFiles, 260, 0), QStringLiteral("/d/f259.txt"));
    EXPECT_EQ(cell(w->fgFiles, 260, 1), QStringLiteral("260"));
    EXPECT_EQ(cell(w->fgFiles, 260, 2), QStringLiteral("3"));
    EXPECT_EQ(cell(w->fgFiles, 260, 3), QStringLiteral("fox 259"));
    // Having every row in the grid is not enough for the report button; it appears when the
    // control itself announces the end of the scan.
    Q_EMIT control->ScanCompleted();
    EXPECT_FALSE(w->cmdViewReport->isHidden());
    EXPECT_EQ(w->panelText(3), QStringLiteral("Scan Completed"));
}

TEST_F(MvoFindText, WithoutStreamingHitsWaitForTheEndAndFillsDoNotReEnter)
{
    FakeFindControl* control = nullptr;
    auto w = window(control);
    control->hits = hitList(60);
    control->pattern = QStringLiteral("fox");
    w->mbStreamFindings = false;
    w->Refresh_View();
    control->available = 60;
    // Hits are available but the search is still active, so without streaming this tick must leave
    // the grid empty.
    w->Timer1_Timer();
    EXPECT_EQ(w->fgFiles->rowCount(), 0);
    control->active = false;
    int reentered = 0;
    control->onGet = [&](int n) {
        // At hit 25 the fill is under way, and both ways into it are tried again. The counter
        // limits this to one attempt, so the hook cannot set off a chain of nested calls.
        if (n == 25 && reentered++ == 0) {
            w->Timer1_Timer();
            w->AddHitsToGrid(0);
        }
    };
    w->Timer1_Timer();
    ASSERT_EQ(w->fgFiles->rowCount(), 60);
    // Checking the text of every row finds hits that were doubled, skipped or put out of order,
    // which a correct total could hide.
    for (int r = 1; r <= 60; ++r)
        EXPECT_EQ(cell(w->fgFiles, r, 3), QStringLiteral("fox %1").arg(r - 1)) << r;
    EXPECT_EQ(w->mlHitsShown, 60);
    EXPECT_EQ(w->panelText(2), QStringLiteral("60"));
}

TEST_F(MvoFindText, RefusedStartsAndAbortLeaveTheReportHidden)
{
    FakeFindControl* control = nullptr;
    auto w = window(control);
    w->Refresh_View(); // an empty search text
    EXPECT_FALSE(w->Timer1->isActive());
    // A start puts one blank entry into the list, and the refusal adds its message below it.
    ASSERT_EQ(w->lstErrorMessages->count(), 2);
    EXPECT_EQ(w->lstErrorMessages->item(0)->text(), QString());
    EXPECT_EQ(w->lstErrorMessages->item(1)->text(), QStringLiteral("Error: Invalid Search String:  "));

    control->pattern = QStringLiteral("x");
    w->Refresh_View();
    // An accepted start clears the earlier error and leaves just its own blank entry.
    EXPECT_EQ(w->lstErrorMessages->count(), 1);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(1, 1), QPointF(1, 1), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // A mouse press on the status panel that shows the progress is what aborts a running search.
    QCoreApplication::sendEvent(w->panels[3], &press);
    EXPECT_EQ(control->aborts, 1);
    EXPECT_FALSE(w->Timer1->isActive());
    EXPECT_EQ(w->panelText(3), QStringLiteral("Scan Aborted"));
    EXPECT_TRUE(w->cmdViewReport->isHidden());
}

TEST_F(MvoFindText, ADoubleClickShowsTheHitInItsFile)
{
    FakeFindControl* control = nullptr;
    auto w = window(control);
    const QString file = writeFile(QStringLiteral("hit file.txt"), "alpha\r\nbeta\r\nthe fox\r\n");
    control->hits = {{file, 3, 5, QStringLiteral("fox")}};
    control->pattern = QStringLiteral("fox");
    // With office support on, the window asks the control for a text copy before it opens the
    // file, even for a plain text file.
    control->office = true;
    w->Refresh_View();
    control->available = 1;
    control->active = false;
    w->Timer1_Timer();
    const QString caption = w->windowTitle();
    // No current cell stands for a double click on the heading row, which must change neither the
    // caption nor the context grid.
    w->fgFiles->setCurrentCell(-1, -1);
    w->fgFiles_DblClick(); // the heading row: nothing
    EXPECT_EQ(w->windowTitle(), caption);
    EXPECT_EQ(w->msfgFileWithHit->rowCount(), 0);

    w->fgFiles->setCurrentCell(0, 0);
    w->fgFiles_DblClick();
    EXPECT_EQ(w->windowTitle(), QStringLiteral("FILE: ") + file + QStringLiteral(" LINE: 3 COL: 5 ITEM: fox"));
    EXPECT_EQ(control->officeCopies, QStringList{file}); // not an office file: its own text is shown
    ASSERT_EQ(w->msfgFileWithHit->rowCount(), 3);        // the file's three lines, no empty row after them
    EXPECT_EQ(w->msfgFileWithHit->currentRow(), 2);
    EXPECT_EQ(w->msfgFileWithHit->item(2, 0)->text(), QStringLiteral("\"the fox\""));
}

TEST_F(MvoFindText, ReportLayoutAndSettings)
{
    // The settings are written before the window exists because it reads them while it is
    // constructed.
    platform::ini::writeStrings(gsIniFileClassic, QStringLiteral("FindText"),
                                {{QStringLiteral("FontSize"), QStringLiteral("9.75")},
                                 {QStringLiteral("StreamFindings"), QStringLiteral("FALSE")},
                                 {QStringLiteral("BeepWhenDone_FindText"), QStringLiteral("FALSE")},
                                 {QStringLiteral("Col2Width"), QStringLiteral("900")}});
    {
        FakeFindControl* control = nullptr;
        auto w = window(control);
        // pointSize() returns a whole number, so the stored 9.75 reads as 10 here.
        EXPECT_EQ(w->gridFont().pointSize(), 10);
        EXPECT_FALSE(w->mbStreamFindings);
        EXPECT_FALSE(w->mbBeepWhenDone);
        // Widths are kept in twips, 1440 to the inch. At 96 dots per inch a pixel is 15 twips, so
        // the tolerance allows for rounding to whole pixels.
        EXPECT_NEAR(w->columnWidthsTwips()[1], 900, 15);
        EXPECT_NEAR(w->columnWidthsTwips()[0], 2150, 15);

        w->show();
        const int h = w->msfgFileWithHit->height();
        // The context, the hits and the errors are stacked without gaps, with heights in the ratio
        // 1 to 0.7 to 0.3.
        EXPECT_NEAR(w->fgFiles->y(), w->msfgFileWithHit->y() + h, 1);
        EXPECT_NEAR(w->lstErrorMessages->y(), w->fgFiles->y() + w->fgFiles->height(), 1);
        EXPECT_NEAR(double(w->fgFiles->height()) / h, 0.7, 0.03);
        EXPECT_NEAR(double(w->lstErrorMessages->height()) / h, 0.3, 0.03);

        w->report.msReportFileCSV = path(QStringLiteral("hits.csv"));
        w->cmdViewReport_Click();
        // The control exports to the report file first, and the same name is then passed on to the
        // program that shows it.
        EXPECT_EQ(control->savedTo, QStringList{w->report.msReportFileCSV});
        EXPECT_EQ(m_recorder.takeArguments(), QStringList{w->report.msReportFileCSV});

        QFont font = w->gridFont();
        // The fractional setter matters: the whole-number size would be saved as 10 and the 9.75
        // checked below would be lost.
        font.setPointSizeF(9.75);
        w->setGridFont(font);
        // Closing the window stores the settings, so it comes before the values are read back from
        // the file.
        w->close();
    }
    EXPECT_EQ(platform::ini::readString(gsIniFileClassic, QStringLiteral("FindText"), QStringLiteral("FontSize"), {}),
              QStringLiteral("9.75"));
    EXPECT_EQ(
        platform::ini::readString(gsIniFileClassic, QStringLiteral("FindText"), QStringLiteral("StreamFindings"), {}),
        QStringLiteral("FALSE"));
    EXPECT_EQ(platform::ini::readString(gsIniFileClassic, QStringLiteral("FindText"),
                                        QStringLiteral("msReportFileCSV_FT"), {}),
              path(QStringLiteral("hits.csv")));

    // Of the 5400 in height, 400 are kept free above and 1000 below. The remaining 4000 are shared
    // 1 to 0.7 to 0.3, which gives 2000, 1400 and 600, and the errors end at 4400.
    const FindTextLayoutClassic l = LayOutFindTextClassic(5400, 400, 1000);
    EXPECT_EQ(l.contextTop, 400);
    EXPECT_EQ(l.contextHeight, 2000);
    EXPECT_EQ(l.hitsTop, 2400);
    EXPECT_EQ(l.hitsHeight, 1400);
    EXPECT_EQ(l.errorsTop, 3800);
    EXPECT_EQ(l.errorsHeight, 600);
}

TEST_F(MvoFindText, TheRealControlFindsLinesOfLfAndCrLfFiles)
{
    const QString folder = path(QStringLiteral("tree"));
    QDir().mkpath(folder);
    writeFile(QStringLiteral("tree/lf.txt"), "one\n\ntwo\n\n\nthe fox lf\nend\n");
    writeFile(QStringLiteral("tree/crlf.txt"), "one\r\n\r\ntwo\r\n\r\n\r\nthe fox crlf\r\nend\r\n");
    frmFindTextInFilesClassic w;
    w.gclnSearchFor = {QStringLiteral("fox")};
    w.gclnFileExt = {QStringLiteral("*.txt")};
    w.gclnSearchPath = {folder};
    w.Seekloom1->SetSupportOfficeDocs(false);
    w.mbStreamFindings = true;
    // Nothing has to be filled in, since the dialog takes the last entry of the three lists set
    // above.
    search(w, [](frmFindTextInFilesOptions&) {});
    // The real search runs on while the window polls it, so the stopped timer is the sign that the
    // rows have arrived.
    ASSERT_TRUE(waitFor([&] { return !w.Timer1->isActive(); }));
    ASSERT_EQ(w.fgFiles->rowCount(), 2);
    for (int r = 1; r <= 2; ++r) {
        // Both rows are opened and checked the same way, so the order in which the files were
        // found does not matter.
        w.fgFiles->setCurrentCell(r - 1, 0);
        w.fgFiles_DblClick();
        const QTableWidgetItem* current = w.msfgFileWithHit->item(w.msfgFileWithHit->currentRow(), 0);
        ASSERT_TRUE(current);
        EXPECT_TRUE(current->text().contains(QStringLiteral("the fox"))) << current->text().toStdString();
    }
}

// The Seekloom instance writes its state file as it goes; a failure to
// write it must not reach the window whose destruction takes it along,
// whichever way the instance is held.
TEST_F(MvoFindText, AGoingWindowHearsNothingFromItsSeekloom)
{
    using seekloom::SeekloomFindTextControl;
    struct Owner : QWidget
    {
        bool* gone = nullptr;
        // This body runs before the QWidget destructor deletes the children, so an error emitted
        // while the control is destroyed finds the flag already set.
        ~Owner() override { *gone = true; }
    };
    writeFile(QStringLiteral("file"), "x");
    for (const auto placement :
         {SeekloomFindTextControl::Placement::Held, SeekloomFindTextControl::Placement::NamedChild}) {
        m_box.env().set("KESTRANE_SYSDIR", path(QStringLiteral("sys")));
        bool gone = false;
        int late = 0;
        auto* owner = new Owner;
        owner->gone = &gone;
        auto* control = new SeekloomFindTextControl(owner, placement);
        // Errors that arrive while the owner is still whole are allowed; the counter goes up just
        // for those delivered after its destructor has begun.
        QObject::connect(control, &seekloom::FindTextSearchControl::OnError, owner, [&] { late += gone ? 1 : 0; });
        // No folder can be made for the state file.
        m_box.env().set("KESTRANE_SYSDIR", path(QStringLiteral("file/sys")));
        // The flag and the counter were declared before the owner, so they are still valid while
        // its children are destroyed.
        delete owner;
        EXPECT_EQ(late, 0) << int(placement);
    }
}

TEST_F(MvoFindText, TheMainWindowMakesBothWindows)
{
    // The main window makes its children by name from registered factories, so both have to be
    // registered before they are shown.
    RegisterCompareDirWindowClassic();
    RegisterFindTextWindowClassic();
    frmMainMDIClassic main;
    main.ShowChildWindow(QStringLiteral("frmFindTextInFiles"));
    main.ShowChildWindow(QStringLiteral("frmCompareDir"));
    EXPECT_TRUE(qobject_cast<frmFindTextInFilesClassic*>(main.childWindow(QStringLiteral("frmFindTextInFiles"))));
    EXPECT_TRUE(qobject_cast<frmCompareDirClassic*>(main.childWindow(QStringLiteral("frmCompareDir"))));
    // The controls are looked up by object name, so renaming one breaks the lookup even though the
    // code still compiles.
    EXPECT_TRUE(main.childWindow(QStringLiteral("frmCompareDir"))->findChild<QObject*>(QStringLiteral("Matchloom1")));
    main.SetThreadPriority(1);
    QObject* seek =
        main.childWindow(QStringLiteral("frmFindTextInFiles"))->findChild<QObject*>(QStringLiteral("Seekloom1"));
    ASSERT_TRUE(seek);
    main.close();
    // The closing flag and the factories are global and outlive this window, so they are put back
    // for the tests that run afterwards.
    gbMainWindowClosingClassic = false;
    frmMainMDIClassic::setChildFactory(QStringLiteral("frmCompareDir"), {});
    frmMainMDIClassic::setChildFactory(QStringLiteral("frmFindTextInFiles"), {});
}
