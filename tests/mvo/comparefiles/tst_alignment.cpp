// Alignment adjustment driven through "Compare Files: Adjust Alignment":
// pairing two lines inserts blank rows into the later side, swapping
// exchanges blocks with their colours, every refusal has its message,
// undo restores the grids cell for cell and keeps the engine's list in
// step, the dialog is filled from the active grid, Swap exchanges the files
// and compares again, a new comparison starts without adjustments, and the
// main window's menu items reach these members.
#include "matchloom/control/cmatchloomctrl.h"
#include "mvo/common/globals.h"
#include "mvo/comparefiles/frmcomparefilesadjustalignment.h"
#include "mvo/comparefiles/frmcomparefilesclassic.h"
#include "mvo/comparefiles/frmcomparefilesoptions.h"
#include "mvo/comparefiles/linegrids.h"
#include "mvo/mainwindow/frmmainmdiclassic.h"
#include "platform/core/ui.h"

#include "scopedenv.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <functional>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using Record = std::tuple<int, int, int, int>;

Record record(const cChangeAlignment& c)
{
    return {c.ChangeType, c.LineStart, c.LineEnd, c.NumLines};
}

std::vector<Record> records(const QList<cChangeAlignment>& list)
{
    std::vector<Record> out;
    for (const cChangeAlignment& c : list)
        out.push_back(record(c));
    return out;
}

std::vector<Record> engineRecords(const frmCompareFilesClassic& window)
{
    std::vector<Record> out;
    for (const auto& c : window.Matchloom1->alignmentChanges())
        out.emplace_back(c.ChangeType, c.LineStart, c.LineEnd, c.NumLines);
    return out;
}

// Every cell of a grid: text, back and text colour ("-" for none).
QStringList snapshot(const LineGrid* grid)
{
    QStringList cells;
    for (int r = 0; r < grid->rowCount(); ++r) {
        for (int c = 0; c < 3; ++c) {
            const QModelIndex cell = grid->model()->index(r, c);
            const auto colour = [&cell](int role) {
                const QVariant brush = cell.data(role);
                return !brush.isValid() || brush.value<QBrush>().style() == Qt::NoBrush
                           ? QStringLiteral("-")
                           : brush.value<QBrush>().color().name();
            };
            cells << cell.data().toString() + QLatin1Char('|') + colour(Qt::BackgroundRole) + QLatin1Char('|')
                         + colour(Qt::ForegroundRole);
        }
    }
    return cells;
}

QColor rowColour(int row)
{
    return QColor(row * 10 % 256, 200, 100);
}

// Fifteen numbered rows per grid, each text cell with its own back colour
// and the master's odd rows in red. As when a result is loaded, each grid
// is first emptied to its header row (a new window's master grid shows a
// hint row until then).
void fillGrids(frmCompareFilesClassic& window)
{
    for (LineGrid* grid : {window.msfgMaster, window.msfgSource}) {
        grid->setRowCount(0);
        long count = 0;
        for (int i = 1; i <= 15; ++i)
            AddLineToGrid((grid == window.msfgMaster ? QStringLiteral("m%1") : QStringLiteral("s%1")).arg(i), grid,
                          count);
        for (int r = 1; r <= 15; ++r)
            ColourTextCell(grid, r, rowColour(r),
                           grid == window.msfgMaster && r % 2 ? QColor(255, 0, 0) : QColor(0, 0, 0));
    }
    window.lNumberOfDifferences = 3;
}

// Runs AdjustAlignment; act drives the dialog, which is then closed with
// "&Done" unless act closed it.
void withDialog(frmCompareFilesClassic& window, std::function<void(frmCompareFilesAdjustAlignment&)> act)
{
    QTimer::singleShot(0, [&window, act] {
        frmCompareFilesAdjustAlignment* dialog = window.frmAdjustAlignment;
        ASSERT_TRUE(dialog);
        act(*dialog);
        if (dialog->isVisible())
            dialog->cmdOk->click();
    });
    window.AdjustAlignment();
}

class MvoAlignment : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_env.set("KESTRANE_SYSDIR", m_dir.filePath(QStringLiteral("sys")));
        m_env.set("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")));
        platform::ui::setBatchMode(false);
        platform::ui::setHandler([this](const platform::ui::Request& r) {
            messages << r.title + QStringLiteral(": ") + r.text;
            return platform::ui::Reply{};
        });
    }
    void TearDown() override { platform::ui::setHandler({}); }
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    void writeFile(const char* name, const QByteArray& bytes)
    {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir m_dir;
    ScopedEnv m_env;
    QStringList messages;
};

} // namespace

TEST_F(MvoAlignment, AlignRows)
{
    const struct
    {
        const char* master;
        const char* source;
        std::vector<Record> made;
        QString message;
    } cases[] = {
        {"12", "10", {{1, 10, 0, 2}}, QString()},
        {"10", "12", {{2, 10, 0, 2}}, QString()},
        {" 007", "5", {{1, 5, 0, 2}}, QString()},
        {"5", "5", {}, QString()},
        {"99", "5", {}, QStringLiteral("Row Alignment Error: Invalid Master Row")},
        {"5", "0", {}, QStringLiteral("Row Alignment Error: Invalid Source Row")},
        {"abc", "5", {}, QStringLiteral("Invalid data: Invalid row specified")},
        {"5", "", {}, QStringLiteral("Invalid data: Invalid row specified")},
    };
    for (const auto& c : cases) {
        messages.clear();
        frmCompareFilesClassic window;
        fillGrids(window);
        const QStringList before = snapshot(window.msfgMaster);
        withDialog(window, [&](frmCompareFilesAdjustAlignment& dialog) {
            EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Compare Files: Adjust Alignment"));
            EXPECT_TRUE(dialog.cmdUndo->isHidden());
            dialog.txtMasterRow->setText(QString::fromLatin1(c.master));
            dialog.txtSourceRow->setText(QString::fromLatin1(c.source));
            dialog.cmdApplyAlignment->click();
            EXPECT_EQ(dialog.cmdUndo->isHidden(), c.made.empty());
        });
        const std::string name = std::string(c.master) + " = " + c.source;
        EXPECT_EQ(records(window.mclnAlign), c.made) << name;
        EXPECT_EQ(engineRecords(window), c.made) << name;
        EXPECT_EQ(messages, c.message.isEmpty() ? QStringList() : QStringList{c.message}) << name;
        EXPECT_TRUE(window.frmAdjustAlignment->bDirty) << name;
        if (c.made.empty()) {
            EXPECT_EQ(snapshot(window.msfgMaster), before) << name;
            EXPECT_EQ(GridRows(window.msfgSource), 16) << name;
        }
    }

    // The first case in detail: two blank rows at 10 and 11 of the source,
    // light yellow in the text column; both grids two rows longer.
    frmCompareFilesClassic window;
    fillGrids(window);
    withDialog(window, [](frmCompareFilesAdjustAlignment& dialog) {
        dialog.txtMasterRow->setText(QStringLiteral("12"));
        dialog.txtSourceRow->setText(QStringLiteral("10"));
        dialog.cmdApplyAlignment->click();
    });
    EXPECT_EQ(GridRows(window.msfgMaster), 18);
    EXPECT_EQ(GridRows(window.msfgSource), 18);
    for (int row : {10, 11}) {
        for (int column : {0, 1, 2})
            EXPECT_EQ(GridText(window.msfgSource, row, column), QString()) << row;
        EXPECT_EQ(GridCellBack(window.msfgSource, row, 1), QColor(255, 255, 0));
        EXPECT_FALSE(GridCellBack(window.msfgSource, row, 0).isValid());
    }
    EXPECT_EQ(GridText(window.msfgSource, 12, 0), QStringLiteral("10"));
    EXPECT_EQ(GridText(window.msfgSource, 12, 1), QStringLiteral("s10"));
    EXPECT_EQ(GridCellBack(window.msfgSource, 12, 1), rowColour(10));
    EXPECT_EQ(FindRow(window.msfgMaster, 0, QStringLiteral("12")), FindRow(window.msfgSource, 0, QStringLiteral("10")));
}

TEST_F(MvoAlignment, SwapRefusals)
{
    const struct
    {
        const char* r1;
        const char* r2;
        const char* n;
        QString message;
        const char* box;
    } cases[] = {
        {"99", "2", "1", QStringLiteral("Row Swap Error: Invalid Row Specified"), "txtSwap1"},
        {"1", "99", "1", QStringLiteral("Row Swap Error: Invalid Row Sepcified"), "txtSwap2"},
        {"1", "4", "0", QStringLiteral("Row Swap Error: Number of rows to swap must be greater than 0"),
         "txtNumberOfRows"},
        {"3", "3", "1", QStringLiteral("Row Swap Error: Cannot swap the same row."), "txtSwap2"},
        {"1", "2", "2", QStringLiteral("Row Swap Error: Cannot swap the same row or overlapping rows."),
         "txtNumberOfRows"},
        {"x", "2", "1", QStringLiteral("Invalid data: Invalid row specified"), "txtSwap1"},
        {"1", "2", "", QStringLiteral("Invalid data: Invalid row specified"), "txtNumberOfRows"},
        // The second block would run past the last row.
        {"2", "14", "3", QStringLiteral("Invalid data: Invalid row specified"), "txtNumberOfRows"},
    };
    for (const auto& c : cases) {
        messages.clear();
        frmCompareFilesClassic window;
        fillGrids(window);
        const QStringList master = snapshot(window.msfgMaster);
        const QStringList source = snapshot(window.msfgSource);
        withDialog(window, [&](frmCompareFilesAdjustAlignment& dialog) {
            dialog.tabMain->setCurrentIndex(1);
            dialog.rbFileSource->setChecked(true);
            dialog.txtSwap1->setText(QString::fromLatin1(c.r1));
            dialog.txtSwap2->setText(QString::fromLatin1(c.r2));
            dialog.txtNumberOfRows->setText(QString::fromLatin1(c.n));
            dialog.cmdApplySwap->click();
            ASSERT_TRUE(dialog.focusWidget());
            EXPECT_EQ(dialog.focusWidget()->objectName(), QLatin1String(c.box)) << c.r1 << " " << c.r2;
            const auto* box = dialog.findChild<QLineEdit*>(QLatin1String(c.box));
            EXPECT_EQ(box->selectedText(), box->text());
        });
        EXPECT_EQ(messages, QStringList{c.message}) << c.r1 << " " << c.r2 << " " << c.n;
        EXPECT_TRUE(window.mclnAlign.isEmpty());
        EXPECT_TRUE(engineRecords(window).empty());
        EXPECT_EQ(snapshot(window.msfgMaster), master);
        EXPECT_EQ(snapshot(window.msfgSource), source);
    }
}

TEST_F(MvoAlignment, SwapExchangesBlocksAndUndoRestoresThem)
{
    frmCompareFilesClassic window;
    fillGrids(window);
    const QStringList source = snapshot(window.msfgSource);
    int engineUndos = 0;
    withDialog(window, [&](frmCompareFilesAdjustAlignment& dialog) {
        dialog.rbFileSource->setChecked(true);
        dialog.txtSwap1->setText(QStringLiteral("3"));
        dialog.txtSwap2->setText(QStringLiteral("7"));
        dialog.txtNumberOfRows->setText(QStringLiteral("2"));
        dialog.cmdApplySwap->click();
        EXPECT_EQ(records(window.mclnAlign), (std::vector<Record>{{3, 3, 7, 2}}));
        EXPECT_EQ(engineRecords(window), (std::vector<Record>{{3, 3, 7, 2}}));
        const QStringList swapped = snapshot(window.msfgSource);
        // Rows 3-4 and 7-8 (cells 6-11 and 18-23) exchanged in all three
        // columns, text and colours; the rest as it was.
        EXPECT_EQ(swapped.mid(6, 6), source.mid(18, 6));
        EXPECT_EQ(swapped.mid(18, 6), source.mid(6, 6));
        EXPECT_EQ(swapped.mid(0, 6), source.mid(0, 6));
        EXPECT_EQ(swapped.mid(12, 6), source.mid(12, 6));
        EXPECT_EQ(swapped.mid(24), source.mid(24));
        EXPECT_EQ(GridText(window.msfgSource, 3, 1), QStringLiteral("s7"));
        EXPECT_FALSE(dialog.cmdUndo->isHidden());
        dialog.cmdUndo->click();
        engineUndos = int(engineRecords(window).size());
        EXPECT_TRUE(dialog.cmdUndo->isHidden());
    });
    EXPECT_EQ(snapshot(window.msfgSource), source);
    EXPECT_TRUE(window.mclnAlign.isEmpty());
    EXPECT_EQ(engineUndos, 0);
}

TEST_F(MvoAlignment, ThreeAdjustmentsAndThreeUndosRestoreBothGrids)
{
    frmCompareFilesClassic window;
    fillGrids(window);
    const QStringList master = snapshot(window.msfgMaster);
    const QStringList source = snapshot(window.msfgSource);
    QSignalSpy changed(&window, &frmCompareFilesClassic::alignmentChanged);
    withDialog(window, [](frmCompareFilesAdjustAlignment& dialog) {
        dialog.txtMasterRow->setText(QStringLiteral("12"));
        dialog.txtSourceRow->setText(QStringLiteral("10"));
        dialog.cmdApplyAlignment->click();
        dialog.txtMasterRow->setText(QStringLiteral("3"));
        dialog.txtSourceRow->setText(QStringLiteral("6"));
        dialog.cmdApplyAlignment->click();
        dialog.rbFileMaster->setChecked(true);
        dialog.txtSwap1->setText(QStringLiteral("1"));
        dialog.txtSwap2->setText(QStringLiteral("9")); // on row 12 by now
        dialog.txtNumberOfRows->setText(QStringLiteral("3"));
        dialog.cmdApplySwap->click();
    });
    EXPECT_EQ(records(window.mclnAlign), (std::vector<Record>{{1, 10, 0, 2}, {2, 3, 0, 3}, {4, 1, 12, 3}}));
    EXPECT_EQ(engineRecords(window), records(window.mclnAlign));
    EXPECT_EQ(GridRows(window.msfgMaster), 21);
    // After the dialog closed with something applied, the view refreshed.
    EXPECT_EQ(changed.count(), 4);
    EXPECT_TRUE(changed.last().at(0).toBool());

    for (int undo = 3; undo > 0; --undo) {
        window.AdjustAlignmentUndo(true);
        EXPECT_EQ(window.mclnAlign.size(), undo - 1);
        EXPECT_EQ(engineRecords(window), records(window.mclnAlign));
    }
    EXPECT_EQ(snapshot(window.msfgMaster), master);
    EXPECT_EQ(snapshot(window.msfgSource), source);
    window.AdjustAlignmentUndo(true); // nothing left: nothing happens
    EXPECT_EQ(snapshot(window.msfgSource), source);
}

TEST_F(MvoAlignment, TheDialogIsFilledFromTheActiveGrid)
{
    frmCompareFilesClassic window;
    fillGrids(window);
    // The merged grid's row 2 pairs master line 40 with source line 38.
    LineGrid* merged = window.msfgAllInOne;
    merged->setRowCount(2);
    SetGridText(merged, 2, 0, QStringLiteral("40"));
    SetGridText(merged, 2, 2, QStringLiteral("38"));
    SetGridRow(merged, 2);
    SetGridRow(window.msfgMaster, 6);
    SetGridRow(window.msfgSource, 4);
    const struct
    {
        long grid;
        QStringList boxes; // master, source, swap 1, swap 2
        bool masterSide;
    } cases[] = {
        {1, {"6", "4", "6", "7"}, true},
        {2, {"6", "4", "4", "5"}, false},
        {3, {"40", "38", "40", "41"}, false}, // the side stays as it was
        {0, {"40", "38", "40", "41"}, false}, // nothing changes
    };
    for (const auto& c : cases) {
        giActiveGrid = c.grid;
        withDialog(window, [&](frmCompareFilesAdjustAlignment& dialog) {
            const QList<QLineEdit*> boxes{dialog.txtMasterRow, dialog.txtSourceRow, dialog.txtSwap1, dialog.txtSwap2};
            for (int i = 0; i < boxes.size(); ++i) {
                EXPECT_EQ(boxes.at(i)->text(), c.boxes.at(i)) << c.grid << " " << i;
                EXPECT_EQ(boxes.at(i)->selectedText(), boxes.at(i)->text()) << c.grid << " " << i;
            }
            EXPECT_EQ(dialog.rbFileMaster->isChecked(), c.masterSide) << c.grid;
        });
    }

    // A filler row's "    " in column 0 is taken as it is; the number after
    // it cannot be made and that box keeps its text.
    giActiveGrid = 1;
    SetGridText(window.msfgMaster, 6, 0, QStringLiteral("    "));
    withDialog(window, [](frmCompareFilesAdjustAlignment& dialog) {
        EXPECT_EQ(dialog.txtSwap1->text(), QStringLiteral("    "));
        EXPECT_EQ(dialog.txtSwap2->text(), QStringLiteral("41"));
    });

    // Focus decides which grid is the active one.
    window.show();
    QApplication::setActiveWindow(&window);
    window.msfgSource->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(giActiveGrid, 2);
    window.cmdCompareFilesViewFormat->click(); // the merged grid shown
    ASSERT_TRUE(merged->isVisible());
    merged->setFocus();
    QCoreApplication::processEvents();
    EXPECT_EQ(giActiveGrid, 3);

    // Without differences there is nothing to align.
    frmCompareFilesClassic empty;
    empty.AdjustAlignment();
    EXPECT_FALSE(empty.frmAdjustAlignment);
}

// With the real engine: Swap exchanges the files and compares again, and a
// new comparison starts with no adjustments, so its report has none.
TEST_F(MvoAlignment, SwapAndANewComparisonStartWithoutAdjustments)
{
    writeFile("a.txt", "one\r\ntwo\r\nthree\r\nfour\r\n");
    writeFile("b.txt", "zero\r\none\r\nthree\r\nfour\r\nfive\r\n");
    frmCompareFilesClassic window;
    window.mbRemoveBlankLines_CF = false;
    window.msFileMaster = path("a.txt");
    window.msFileSource = path("b.txt");
    QSignalSpy done(&window, &frmCompareFilesClassic::comparisonCompleted);
    const auto run = [&](std::function<void()> start) {
        const qsizetype before = done.count();
        start();
        return done.count() > before || done.wait(20000);
    };
    ASSERT_TRUE(run([&] { window.DoComparison(); }));
    ASSERT_GT(window.lNumberOfDifferences, 0);
    const auto htmlReport = [&](const char* name) {
        window.CreateReport(path(name), 1, 2);
        QFile file(path(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    const QByteArray plain = htmlReport("plain.htm");

    // Master line 4 ("four", row 5 after the filler) paired with source
    // line 5 ("five").
    withDialog(window, [](frmCompareFilesAdjustAlignment& dialog) {
        dialog.txtMasterRow->setText(QStringLiteral("4"));
        dialog.txtSourceRow->setText(QStringLiteral("5"));
        dialog.cmdApplyAlignment->click();
    });
    ASSERT_EQ(window.mclnAlign.size(), 1);
    EXPECT_TRUE(htmlReport("adjusted.htm").contains("FFFF00"));
    EXPECT_FALSE(plain.contains("FFFF00"));

    // Refresh: the new comparison starts with neither list holding records.
    ASSERT_TRUE(run([&] { window.Refresh_View(); }));
    EXPECT_TRUE(window.mclnAlign.isEmpty());
    EXPECT_TRUE(engineRecords(window).empty());
    EXPECT_FALSE(htmlReport("again.htm").contains("FFFF00"));

    // Swap: the files change sides and are compared again.
    withDialog(window, [](frmCompareFilesAdjustAlignment& dialog) {
        dialog.txtMasterRow->setText(QStringLiteral("4"));
        dialog.txtSourceRow->setText(QStringLiteral("5"));
        dialog.cmdApplyAlignment->click();
    });
    ASSERT_TRUE(run([&] { window.Swap(); }));
    EXPECT_EQ(window.msFileMaster, path("b.txt"));
    EXPECT_EQ(window.msFileSource, path("a.txt"));
    EXPECT_EQ(GridText(window.msfgMaster, 0, 1), QStringLiteral("[Master] ") + path("b.txt"));
    EXPECT_EQ(GridText(window.msfgMaster, 2, 1), QStringLiteral("one"));
    EXPECT_TRUE(window.mclnAlign.isEmpty());
    EXPECT_TRUE(engineRecords(window).empty());
}

// A new run that cannot start (a document gone, after a swap or a new
// choice of files) leaves the result on show, and its headers and reports
// name the documents it was made from. A failed swap puts the files back.
TEST_F(MvoAlignment, ARunThatCannotStartKeepsTheNamesOfTheResultOnShow)
{
    const struct
    {
        const char* what;
        std::function<void(frmCompareFilesClassic&)> act;
        const char* masterAfter;
        const char* sourceAfter;
    } cases[] = {
        {"swap", [](frmCompareFilesClassic& w) { w.Swap(); }, "a.txt", "gone.txt"},
        {"new master",
         [this](frmCompareFilesClassic& w) {
             w.msFileMaster = path("c.txt");
             w.DoComparison();
         },
         "c.txt", "gone.txt"},
    };
    for (const auto& c : cases) {
        writeFile("a.txt", "one\r\ntwo\r\n");
        writeFile("gone.txt", "one\r\nthree\r\n");
        frmCompareFilesClassic window;
        window.mbRemoveBlankLines_CF = false;
        window.msFileMaster = path("a.txt");
        window.msFileSource = path("gone.txt");
        QSignalSpy done(&window, &frmCompareFilesClassic::comparisonCompleted);
        window.DoComparison();
        ASSERT_TRUE(done.count() > 0 || done.wait(20000)) << c.what;
        ASSERT_EQ(window.lNumberOfDifferences, 1) << c.what;
        ASSERT_TRUE(QFile::remove(path("gone.txt")));
        messages.clear();
        c.act(window);
        EXPECT_EQ(messages.size(), 1) << c.what << ": " << messages.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(window.msFileMaster, path(c.masterAfter)) << c.what;
        EXPECT_EQ(window.msFileSource, path(c.sourceAfter)) << c.what;
        ASSERT_TRUE(window.CreateReport(path("r.txt"), 2, 0));
        QFile report(path("r.txt"));
        ASSERT_TRUE(report.open(QIODevice::ReadOnly));
        const QByteArray text = report.readAll();
        EXPECT_TRUE(text.contains("Original File: " + path("a.txt").toUtf8())) << c.what << text.toStdString();
        EXPECT_TRUE(text.contains("Modified File: " + path("gone.txt").toUtf8())) << c.what;
        window.cmdCompareFilesViewFormat_Click();
        EXPECT_EQ(GridText(window.msfgAllInOne, 0, 1),
                  QStringLiteral("[Master] %1  [Source] %2").arg(path("a.txt"), path("gone.txt")))
            << c.what;
    }
}

// With the real engine: the dialog is filled from the rows of the grids a
// comparison has built (header row, filler rows, no hint row), and the
// record made from them names those grid rows, for the window and the
// engine alike; undo restores both grids and empties the engine's list.
TEST_F(MvoAlignment, AligningLinesOfARealComparison)
{
    writeFile("a.txt", "one\r\ntwo\r\nthree\r\nfour\r\n");
    writeFile("b.txt", "zero\r\none\r\nthree\r\nfour\r\nfive\r\n");
    frmCompareFilesClassic window;
    window.mbRemoveBlankLines_CF = false;
    window.msFileMaster = path("a.txt");
    window.msFileSource = path("b.txt");
    QSignalSpy done(&window, &frmCompareFilesClassic::comparisonCompleted);
    window.DoComparison();
    ASSERT_TRUE(done.count() > 0 || done.wait(20000));
    ASSERT_EQ(window.lNumberOfDifferences, 3);

    // Column 0 of the text rows: "zero" added at the top, "two" deleted,
    // "five" added at the end.
    const auto numbers = [](const LineGrid* grid) {
        QStringList out;
        for (int r = 1; r < GridRows(grid); ++r)
            out << GridText(grid, r, 0);
        return out;
    };
    const QString filler = QStringLiteral("    ");
    ASSERT_EQ(numbers(window.msfgMaster), (QStringList{filler, "1", "2", "3", "4", filler}));
    ASSERT_EQ(numbers(window.msfgSource), (QStringList{"1", "2", filler, "3", "4", "5"}));
    const QStringList master = snapshot(window.msfgMaster);
    const QStringList source = snapshot(window.msfgSource);

    // Each case: the rows current in the grids, the lines the dialog is
    // filled with, the record made, and column 0 of both grids after it.
    const struct
    {
        int masterRow;
        int sourceRow;
        QString masterLine;
        QString sourceLine;
        Record made;
        QStringList masterAfter;
        QStringList sourceAfter;
    } cases[] = {
        // "two" (row 3) against "three" (row 4): a blank master row at 3.
        {3, 4, "2", "3", {2, 3, 0, 1}, {filler, "1", "", "2", "3", "4", filler}, {"1", "2", filler, "3", "4", "5", ""}},
        // "one" (row 2) against "zero" (row 1): a blank source row at 1.
        {2, 1, "1", "1", {1, 1, 0, 1}, {filler, "1", "2", "3", "4", filler, ""}, {"", "1", "2", filler, "3", "4", "5"}},
    };
    for (const auto& c : cases) {
        const std::string name = (c.masterLine + QStringLiteral(" = ") + c.sourceLine).toStdString();
        giActiveGrid = 1;
        SetGridRow(window.msfgMaster, c.masterRow);
        SetGridRow(window.msfgSource, c.sourceRow);
        withDialog(window, [&](frmCompareFilesAdjustAlignment& dialog) {
            EXPECT_EQ(dialog.txtMasterRow->text(), c.masterLine) << name;
            EXPECT_EQ(dialog.txtSourceRow->text(), c.sourceLine) << name;
            dialog.cmdApplyAlignment->click();
        });
        EXPECT_TRUE(messages.isEmpty()) << name;
        EXPECT_EQ(records(window.mclnAlign), std::vector<Record>{c.made}) << name;
        EXPECT_EQ(engineRecords(window), std::vector<Record>{c.made}) << name;
        EXPECT_EQ(numbers(window.msfgMaster), c.masterAfter) << name;
        EXPECT_EQ(numbers(window.msfgSource), c.sourceAfter) << name;
        EXPECT_EQ(FindRow(window.msfgMaster, 0, c.masterLine), FindRow(window.msfgSource, 0, c.sourceLine)) << name;
        // The blank row is light yellow; the line moved down below it keeps
        // its difference colours.
        const bool inMaster = std::get<0>(c.made) == 2;
        const int blank = std::get<1>(c.made);
        LineGrid* shifted = inMaster ? window.msfgMaster : window.msfgSource;
        EXPECT_EQ(GridCellBack(shifted, blank, 1), QColor(255, 255, 0)) << name;
        const QStringList& was = inMaster ? master : source;
        EXPECT_EQ(snapshot(shifted).mid(blank * 3, 3), was.mid((blank - 1) * 3, 3)) << name;

        window.AdjustAlignmentUndo(true);
        EXPECT_EQ(snapshot(window.msfgMaster), master) << name;
        EXPECT_EQ(snapshot(window.msfgSource), source) << name;
        EXPECT_TRUE(window.mclnAlign.isEmpty()) << name;
        EXPECT_TRUE(engineRecords(window).empty()) << name;
    }
}

// The real main window with one compare-files child, answering every box;
// closed again after the test.
class MvoAlignmentInTheMainWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterCompareFilesWindowClassic();
        platform::ui::setHandler([](const platform::ui::Request&) { return platform::ui::Reply{}; });
        main = new frmMainMDIClassic;
        main->show();
        QApplication::setActiveWindow(main);
        main->ShowChildWindow(QStringLiteral("frmCompareFiles"));
        window = qobject_cast<frmCompareFilesClassic*>(main->childWindow(QStringLiteral("frmCompareFiles")));
        ASSERT_TRUE(window);
    }
    void TearDown() override
    {
        main->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        frmMainMDIClassic::setChildFactory(QStringLiteral("frmCompareFiles"), {});
        platform::ui::setHandler({});
    }

    Sandbox box;
    frmMainMDIClassic* main = nullptr;
    frmCompareFilesClassic* window = nullptr;
};

// The main window's menu items reach the window's members by name: Compare
// Files opens the options dialog, Adjust Alignment the alignment dialog,
// the undo entries are shown while there is something to undo, and Swap
// compares the files the other way round.
TEST_F(MvoAlignmentInTheMainWindow, MenuItemsReachTheMembers)
{

    QString title;
    QTimer::singleShot(0, [&title] {
        auto* dialog = qobject_cast<frmCompareFilesOptions*>(QApplication::activeModalWidget());
        ASSERT_TRUE(dialog);
        title = dialog->windowTitle();
        dialog->cmdCancel->click();
    });
    main->mnuCompareFiles->trigger();
    EXPECT_EQ(title, QStringLiteral("Compare Files: Options"));

    fillGrids(*window);
    QTimer::singleShot(0, [this] {
        frmCompareFilesAdjustAlignment* dialog = window->frmAdjustAlignment;
        ASSERT_TRUE(dialog);
        dialog->txtMasterRow->setText(QStringLiteral("12"));
        dialog->txtSourceRow->setText(QStringLiteral("10"));
        dialog->cmdApplyAlignment->click();
        dialog->cmdOk->click();
    });
    main->mnuAlign->trigger();
    EXPECT_EQ(window->mclnAlign.size(), 1);
    EXPECT_TRUE(main->mnuAlignUndo->isVisible());
    EXPECT_TRUE(main->mnuPopupAlignUndo->isVisible());
    main->mnuAlignUndo->trigger();
    EXPECT_TRUE(window->mclnAlign.isEmpty());
    EXPECT_FALSE(main->mnuAlignUndo->isVisible());

    window->msFileMaster = box.writeFile(QStringLiteral("a.txt"), "a\r\nb\r\n");
    window->msFileSource = box.writeFile(QStringLiteral("b.txt"), "b\r\n");
    QSignalSpy done(window, &frmCompareFilesClassic::comparisonCompleted);
    main->mnuSwap->trigger(); // F9
    ASSERT_TRUE(done.count() > 0 || done.wait(20000));
    EXPECT_EQ(window->msFileMaster, box.path(QStringLiteral("work/b.txt")));
    EXPECT_EQ(window->lNumberOfDifferences, 1);
}

// Ctrl+Z typed into the window takes back one adjustment at a time, as
// long as adjustments remain: taking one back shows the current
// difference's line detail again, and the keys land in it.
TEST_F(MvoAlignmentInTheMainWindow, EachCtrlZUndoesOneMoreAdjustment)
{
    window->mbRemoveBlankLines_CF = false;
    window->msFileMaster = box.writeFile(QStringLiteral("a.txt"), "one\r\ntwo\r\nthree\r\nfour\r\n");
    window->msFileSource = box.writeFile(QStringLiteral("b.txt"), "zero\r\none\r\nthree\r\nfour\r\nfive\r\n");
    QSignalSpy done(window, &frmCompareFilesClassic::comparisonCompleted);
    window->DoComparison();
    ASSERT_TRUE(done.count() > 0 || done.wait(20000));
    ASSERT_EQ(window->lNumberOfDifferences, 3);

    // "two" against "three", then "one" against "zero".
    for (const auto& [master, source] : {std::pair{"2", "3"}, std::pair{"1", "1"}}) {
        QTimer::singleShot(0, [this, master = master, source = source] {
            frmCompareFilesAdjustAlignment* dialog = window->frmAdjustAlignment;
            ASSERT_TRUE(dialog);
            dialog->txtMasterRow->setText(QString::fromLatin1(master));
            dialog->txtSourceRow->setText(QString::fromLatin1(source));
            dialog->cmdApplyAlignment->click();
            dialog->cmdOk->click();
        });
        main->mnuAlign->trigger();
    }
    ASSERT_EQ(window->mclnAlign.size(), 2);

    // The keys go back to the main window once its dialog is gone.
    QApplication::setActiveWindow(main);
    for (int left : {1, 0}) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : main, Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(window->mclnAlign.size(), left)
            << "Ctrl+Z typed into " << (focus ? qPrintable(focus->objectName()) : "the main window");
    }
}

// With the merged view shown, an adjustment and its undo rebuild the merged
// grid from the adjusted line grids; the toolbar's undo button follows.
TEST_F(MvoAlignment, TheMergedViewFollowsAdjustments)
{
    frmCompareFilesClassic window;
    fillGrids(window);
    window.cmdCompareFilesViewFormat->click(); // to All In One
    const int before = GridRows(window.msfgAllInOne);
    ASSERT_EQ(before, GridRows(window.msfgMaster));
    ASSERT_GT(before, 15);
    withDialog(window, [](frmCompareFilesAdjustAlignment& dialog) {
        dialog.txtMasterRow->setText(QStringLiteral("12"));
        dialog.txtSourceRow->setText(QStringLiteral("10"));
        dialog.cmdApplyAlignment->click();
    });
    EXPECT_EQ(GridRows(window.msfgAllInOne), GridRows(window.msfgMaster));
    EXPECT_NE(GridRows(window.msfgAllInOne), before);
    // Row 12 pairs master line 12 with source line 10; the blank source
    // rows above it carry no number.
    EXPECT_EQ(GridText(window.msfgAllInOne, 12, 0), QStringLiteral("12"));
    EXPECT_EQ(GridText(window.msfgAllInOne, 12, 2), QStringLiteral("10"));
    EXPECT_EQ(GridText(window.msfgAllInOne, 10, 2), QString());
    EXPECT_EQ(window.toolbarButton(QStringLiteral("cmdAlignUndo"))->property("image").toInt(), 7);
    window.AdjustAlignmentUndo(true);
    EXPECT_EQ(GridRows(window.msfgAllInOne), before);
    EXPECT_EQ(GridText(window.msfgAllInOne, 12, 2), QStringLiteral("12"));
    EXPECT_EQ(window.toolbarButton(QStringLiteral("cmdAlignUndo"))->property("image").toInt(), 17);
}
