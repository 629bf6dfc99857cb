// "Compare Files: Options" and "Compare Files: Excel Options" driven by
// their own buttons: what they load from the window and its engine, the
// frame and greying rules, what confirming applies (and saves at once),
// and that cancelling, Esc and a closing program apply nothing.
#include "matchloom/control/cmatchloomctrl.h"
#include "mvo/common/globals.h"
#include "mvo/comparefiles/frmcomparefilesclassic.h"
#include "mvo/comparefiles/frmcomparefilesoptions.h"
#include "mvo/comparefiles/frmgoto.h"
#include "mvo/widgets/frmcomparefilesreportoptionsclassic.h"
#include "platform/core/mrulist.h"
#include "platform/core/ui.h"
#include "platform/ui/titlewidth.h"

#include "scopedenv.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs the dialog modally; act drives it once it shows.
template<class Dialog> void runModal(Dialog& dialog, std::function<void()> act)
{
    // The zero timer cannot fire before exec() runs its event loop, so act finds the dialog
    // already shown and modal. The dialog is also the timer's context object, which drops the call
    // if the dialog is destroyed first. act has to close the dialog, or exec() does not return.
    QTimer::singleShot(0, &dialog, act);
    dialog.exec();
}

// Acts on the modal dialog that the next call opens.
void whenModal(std::function<void(QWidget*)> act)
{
    // Must be queued before the call that opens the dialog, because that call blocks in its own
    // event loop and the timer fires from there. act is copied into the lambda, but what it
    // captures by reference has to live until the dialog is up.
    QTimer::singleShot(0, [act] {
        // With dialogs nested, as when a button inside a running options dialog opens another,
        // this gives the innermost one.
        QWidget* modal = QApplication::activeModalWidget();
        // A fatal assertion leaves just this lambda, not the test body, so act is skipped when no
        // dialog is modal.
        ASSERT_TRUE(modal);
        act(modal);
    });
}

// Gives the entries from top to bottom, so that a test can check the order in which the box offers
// them.
QStringList items(const QComboBox* box)
{
    QStringList texts;
    for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
    return texts;
}

// Builds one window with known settings for each test. The values mix true and false and the paths
// differ, so a box wired to the wrong setting tends to show up in the checks.
class MvoOptions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes googletest skip the test body but still run TearDown.
        ASSERT_TRUE(m_dir.isValid());
        // The environment and the settings path are set before the window is built further down,
        // so that whatever the window reads or writes there lands in the temporary folder.
        m_env.set("KESTRANE_SYSDIR", m_dir.filePath(QStringLiteral("sys")));
        m_env.set("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")));
        gsIniFileClassic = m_dir.filePath(QStringLiteral("MVO_SearchHistory.INI"));
        platform::ui::setBatchMode(false);
        // Answers each request with a default Reply and notes its title for the tests to check.
        // The handler captures this, so TearDown has to remove it before the fixture dies.
        platform::ui::setHandler([this](const platform::ui::Request& r) {
            requests << r.title;
            return platform::ui::Reply{};
        });
        m_window = std::make_unique<frmCompareFilesClassic>();
        frmCompareFilesClassic& w = *m_window;
        // The lists run from oldest to newest. The dialog shows them the other way round, so
        // "/new/m.txt" at the end here becomes the first entry of its box.
        w.mclnSearchFileMaster_CF = {QStringLiteral("/old/m.txt"), QStringLiteral("/new/m.txt")};
        w.mclnSearchFileSource_CF = {QStringLiteral("/new/s.txt")};
        // The lists as the window read them from its settings file.
        platform::mru::saveAdded(gsIniFileClassic, QStringLiteral("MasterSearchFile"), w.mclnSearchFileMaster_CF);
        platform::mru::saveAdded(gsIniFileClassic, QStringLiteral("SourceSearchFile"), w.mclnSearchFileSource_CF);
        // The source path is left unset, yet the dialog opens with "/new/s.txt" in its source box,
        // the newest entry of that list.
        w.msFileMaster = QStringLiteral("/new/m.txt");
        w.mbRemoveBlankLines_CF = false;
        w.mbShowReportOnly_CF = true;
        w.mbBeepWhenDone_CF = false;
        w.mbExcelCompareFormulas = true;
        w.mbHTMLCompareSource = false;
        w.msExcelSheetNumberMaster = QStringLiteral("1-2");
        w.msExcelSheetNumberSource = QStringLiteral("*");
        // The four file comparison flags live in the engine and the other settings in the window,
        // so the dialog has to read from both and apply to both.
        w.Matchloom1->SetFileIgnoreCase(true);
        w.Matchloom1->SetFileIgnoreWhiteSpace(false);
        w.Matchloom1->SetFileQuickCompare(true);
        // Starts on because a confirmed dialog turns it off, which makes this flag a sign of
        // whether anything was applied.
        w.Matchloom1->SetFileIgnoreEmptyLines(true);
    }
    void TearDown() override
    {
        // The window goes first, while the handler and the settings path are still in place for
        // whatever its destruction sets off.
        m_window.reset();
        platform::ui::setHandler({});
        gsIniFileClassic.clear();
        // One test sets this global. Left on, it would keep the dialogs of later tests from
        // applying their values.
        gbMainWindowClosingClassic = false;
    }
    frmCompareFilesClassic& window() { return *m_window; }

    // Declared first and therefore destroyed last, so the folder outlives the environment settings
    // and the window that point into it.
    QTemporaryDir m_dir;
    ScopedEnv m_env;
    std::unique_ptr<frmCompareFilesClassic> m_window;
    QStringList requests;
};

} // namespace

// The dialog is never shown here, so its constructor alone has to fill the boxes. The checks use
// isHidden() because isVisible() is false for the children of a dialog that is not on screen.
TEST_F(MvoOptions, LoadsFromTheWindowAndItsEngine)
{
    frmCompareFilesOptions dialog(window());
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Compare Files: Options"));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(items(dialog.cbMasterFile), (QStringList{QStringLiteral("/new/m.txt"), QStringLiteral("/old/m.txt")}));
    EXPECT_EQ(dialog.cbMasterFile->currentText(), QStringLiteral("/new/m.txt"));
    EXPECT_EQ(dialog.cbSourceFile->currentText(), QStringLiteral("/new/s.txt"));
    EXPECT_FALSE(dialog.cbRemoveEmptyLines->isChecked());
    EXPECT_TRUE(dialog.cbShowReportOnly->isChecked());
    EXPECT_FALSE(dialog.cbBeepWhenDone->isChecked());
    EXPECT_TRUE(dialog.cbIgnoreCase->isChecked());
    EXPECT_FALSE(dialog.cbIgnoreWhiteSpace->isChecked());
    EXPECT_TRUE(dialog.cbQuickCompare->isChecked());
    EXPECT_TRUE(dialog.cbIgnoreEmptyLines->isChecked());
    // Hidden but loaded: the line above shows that keeping the box out of sight does not stop it
    // from taking the engine's value.
    EXPECT_TRUE(dialog.cbIgnoreEmptyLines->isHidden());
    EXPECT_TRUE(dialog.cbCompareFormulas->isChecked());
    EXPECT_FALSE(dialog.cbHTMLCompareSource->isChecked());
    EXPECT_EQ(dialog.txtMasterExcelSheetNumber->text(), QStringLiteral("1-2"));
    EXPECT_EQ(dialog.txtSourceExcelSheetNumber->text(), QStringLiteral("*"));
    EXPECT_TRUE(dialog.cmdCompareFiles->isDefault());

    // Quick compare greys the three ignore boxes, which keep their values;
    // "&Report Options" is there only with "Show Report Only".
    for (QCheckBox* box : {dialog.cbIgnoreCase, dialog.cbIgnoreWhiteSpace, dialog.cbIgnoreEmptyLines})
        EXPECT_FALSE(box->isEnabled()) << box->objectName().toStdString();
    EXPECT_FALSE(dialog.cmdReportOptions->isHidden());
    // click() sends the same signals as a user's click and flips the loaded value, here from on to
    // off for both boxes.
    dialog.cbQuickCompare->click();
    dialog.cbShowReportOnly->click();
    for (QCheckBox* box : {dialog.cbIgnoreCase, dialog.cbIgnoreWhiteSpace, dialog.cbIgnoreEmptyLines})
        EXPECT_TRUE(box->isEnabled()) << box->objectName().toStdString();
    EXPECT_TRUE(dialog.cbIgnoreCase->isChecked());
    EXPECT_TRUE(dialog.cmdReportOptions->isHidden());
}

TEST_F(MvoOptions, FramesFollowThePaths)
{
    // The extension of either path is enough to show a frame, and its case does not matter. With
    // "/d/p.htm" and "/d/b.xls" both frames show. In "/d/xls/htm" the words are folder and file
    // names without a dot, so neither frame does.
    const struct
    {
        const char* master;
        const char* source;
        bool excel;
        bool html;
    } cases[] = {
        {"/d/a.txt", "/d/b.txt", false, false}, {"/d/BOOK.XLSX", "/d/b.txt", true, false},
        {"/d/a.txt", "/d/b.Xls", true, false},  {"/d/page.HTML", "", false, true},
        {"/d/p.htm", "/d/b.xls", true, true},   {"/d/xls/htm", "/d/a.doc", false, false},
    };
    // One dialog serves the whole table, so a frame shown by one row must also disappear again:
    // the spreadsheet frame is on in the third row and off in the fourth.
    frmCompareFilesOptions dialog(window());
    for (const auto& c : cases) {
        // Both boxes are set before anything is checked, because between the two calls the new
        // master stands beside the source of the previous row.
        dialog.cbMasterFile->setEditText(QString::fromLatin1(c.master));
        dialog.cbSourceFile->setEditText(QString::fromLatin1(c.source));
        EXPECT_EQ(!dialog.frmExcelOptions->isHidden(), c.excel) << c.master << " " << c.source;
        EXPECT_EQ(!dialog.frameHTML->isHidden(), c.html) << c.master << " " << c.source;
    }
    // Choosing a list entry runs the rule as well.
    dialog.cbMasterFile->addItem(QStringLiteral("/d/sheet.xls"));
    // The box holds its two loaded entries plus this one, so index 2 is chosen. The source is
    // still "/d/a.doc" from the last row, which means the master alone brings the frame back.
    dialog.cbMasterFile->setCurrentIndex(dialog.cbMasterFile->count() - 1);
    EXPECT_FALSE(dialog.frmExcelOptions->isHidden());
}

TEST_F(MvoOptions, CompareFilesAppliesEverythingAndSavesTheListsAtOnce)
{
    frmCompareFilesOptions dialog(window());
    runModal(dialog, [&] {
        dialog.cbQuickCompare->click(); // off again
        // Has to follow the quick compare click: that box greys this one while it is on, and
        // click() does nothing on a disabled button.
        dialog.cbIgnoreWhiteSpace->click();
        dialog.cbRemoveEmptyLines->click();
        dialog.cbBeepWhenDone->click();
        dialog.cbShowReportOnly->click();
        dialog.cbCompareFormulas->click();
        dialog.cbHTMLCompareSource->click();
        // The window's list is {old, new}. Choosing "/old/m.txt" moves it to the end and gives
        // {new, old}, still two entries and no duplicate.
        dialog.cbMasterFile->setEditText(QStringLiteral("/old/m.txt")); // chosen again: the newest now
        dialog.cbSourceFile->setEditText(QStringLiteral("/other/s.xls"));
        dialog.txtMasterExcelSheetNumber->setText(QStringLiteral("3"));
        dialog.txtSourceExcelSheetNumber->setText(QStringLiteral("1, 4"));
        dialog.cmdCompareFiles->click();
    });
    EXPECT_FALSE(dialog.bCancelled);
    const frmCompareFilesClassic& w = window();
    const matchloom::CMatchloomCtrl& engine = *w.Matchloom1;
    EXPECT_TRUE(w.mbRemoveBlankLines_CF);
    EXPECT_FALSE(w.mbShowReportOnly_CF);
    EXPECT_TRUE(w.mbBeepWhenDone_CF);
    // This box was left alone, so the value loaded from the engine has to come back unchanged.
    EXPECT_TRUE(engine.FileIgnoreCase());
    EXPECT_TRUE(engine.FileIgnoreWhiteSpace());
    EXPECT_FALSE(engine.FileQuickCompare());
    EXPECT_FALSE(engine.FileIgnoreEmptyLines()); // always off after a confirmed dialog
    EXPECT_FALSE(w.mbExcelCompareFormulas);
    EXPECT_TRUE(w.mbHTMLCompareSource);
    EXPECT_EQ(w.msFileMaster, QStringLiteral("/old/m.txt"));
    EXPECT_EQ(w.msFileSource, QStringLiteral("/other/s.xls"));
    EXPECT_EQ(w.msExcelSheetNumberMaster, QStringLiteral("3"));
    EXPECT_EQ(w.msExcelSheetNumberSource, QStringLiteral("1, 4"));
    const QStringList masters{QStringLiteral("/new/m.txt"), QStringLiteral("/old/m.txt")};
    EXPECT_EQ(w.mclnSearchFileMaster_CF, masters);
    // Read back while both the dialog and the window are still alive, which shows that confirming
    // wrote the file and not a later unload.
    QStringList saved;
    platform::mru::load(gsIniFileClassic, QStringLiteral("MasterSearchFile"), saved);
    EXPECT_EQ(saved, masters);
    // The same variable is used again, so the comparison below holds only because load replaces
    // what it held before.
    platform::mru::load(gsIniFileClassic, QStringLiteral("SourceSearchFile"), saved);
    EXPECT_EQ(saved, (QStringList{QStringLiteral("/new/s.txt"), QStringLiteral("/other/s.xls")}));

    // An empty box is an empty path and never a list entry.
    frmCompareFilesOptions again(window());
    // The source path becomes empty while the list keeps its two entries from the first round.
    runModal(again, [&] {
        again.cbSourceFile->setEditText(QString());
        again.cmdCompareFiles->click();
    });
    EXPECT_EQ(w.msFileSource, QString());
    EXPECT_EQ(w.mclnSearchFileSource_CF.size(), 2);
}

TEST_F(MvoOptions, CancelEscAndAClosingProgramApplyNothing)
{
    const auto stored = [] {
        QFile file(gsIniFileClassic);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
    };
    // Taken after SetUp saved the two lists and before the first dialog is built.
    const QByteArray before = stored();
    // Samples each place a confirmed dialog writes to: a window flag, two engine flags, the path,
    // the length of the list and the settings file. The how text names the way of leaving in a
    // failure message.
    const auto unchanged = [this, &stored, &before](const char* how) {
        const frmCompareFilesClassic& w = window();
        EXPECT_FALSE(w.mbRemoveBlankLines_CF) << how;
        EXPECT_TRUE(w.Matchloom1->FileIgnoreEmptyLines()) << how;
        EXPECT_TRUE(w.Matchloom1->FileQuickCompare()) << how;
        EXPECT_EQ(w.msFileMaster, QStringLiteral("/new/m.txt")) << how;
        EXPECT_EQ(w.mclnSearchFileMaster_CF.size(), 2) << how;
        EXPECT_EQ(stored(), before) << how;
    };
    // Makes changes that would be visible if applied: two flipped flags, a new path and, through
    // it, a third entry in the master list.
    const auto change = [](frmCompareFilesOptions& dialog) {
        dialog.cbRemoveEmptyLines->click();
        dialog.cbQuickCompare->click();
        dialog.cbMasterFile->setEditText(QStringLiteral("/x/changed.txt"));
    };
    {
        frmCompareFilesOptions dialog(window());
        runModal(dialog, [&] {
            change(dialog);
            dialog.cmdCancel->click();
        });
        EXPECT_TRUE(dialog.bCancelled);
        unchanged("Cancel");
    }
    {
        frmCompareFilesOptions dialog(window());
        runModal(dialog, [&] {
            change(dialog);
            QTest::keyClick(&dialog, Qt::Key_Escape);
        });
        EXPECT_TRUE(dialog.bCancelled);
        unchanged("Esc");
    }
    {
        // Set before the dialog is built. The dialog is then confirmed, not cancelled, and still
        // nothing may be applied. TearDown clears the flag.
        gbMainWindowClosingClassic = true;
        frmCompareFilesOptions dialog(window());
        runModal(dialog, [&] {
            change(dialog);
            dialog.cmdCompareFiles->click();
        });
        unchanged("closing");
    }
}

TEST_F(MvoOptions, BrowseButtonsFillTheBoxes)
{
    QString answer = QStringLiteral("/picked/m.doc");
    // Replaces the fixture's handler with one that hands back a path. answer is captured by
    // reference, so clearing it later changes the next reply without a new handler.
    platform::ui::setHandler([&](const platform::ui::Request& r) {
        requests << r.title;
        platform::ui::Reply reply;
        reply.path = answer;
        return reply;
    });
    frmCompareFilesOptions dialog(window());
    // show() does not block as exec() does, so the test can click the buttons directly without a
    // timer.
    dialog.show();
    dialog.cmdSelectFolderMaster->click();
    EXPECT_EQ(dialog.cbMasterFile->currentText(), QStringLiteral("/picked/m.doc"));
    EXPECT_EQ(requests, QStringList{QStringLiteral("Open A File for Editing")});
    answer.clear(); // cancelled
    // An empty reply path is written to the box like any other: "/new/s.txt" is gone afterwards,
    // so a cancelled file dialog empties the source box.
    dialog.cmdSelectFolderSource->click();
    EXPECT_EQ(dialog.cbSourceFile->currentText(), QString());
}

TEST_F(MvoOptions, ExcelOptionsApplyOnOkOnly)
{
    frmCompareFilesClassic& w = window();
    // Only this flag is switched on, while all four texts are filled. A list can therefore have a
    // text although its frame is hidden.
    w.mbExcelUseRowsMaster = true;
    w.msExcelRowsMaster = QStringLiteral("2-5");
    w.msExcelColsMaster = QStringLiteral("1");
    w.msExcelRowsSource = QStringLiteral("1");
    w.msExcelColsSource = QStringLiteral("3");
    {
        frmCompareFilesOptionsExcel dialog(w);
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Compare Files: Excel Options"));
        EXPECT_TRUE(dialog.cbUseSpecifiedRowsMaster->isChecked());
        EXPECT_FALSE(dialog.frameRowsMaster->isHidden());
        EXPECT_TRUE(dialog.frameColsMaster->isHidden());
        EXPECT_EQ(dialog.txtRowNumbersMaster->text(), QStringLiteral("2-5"));
        EXPECT_EQ(dialog.txtColumnNumbersSource->text(), QStringLiteral("3"));
        EXPECT_EQ(dialog.cbUseSpecifiedRowsSource->toolTip(),
                  QStringLiteral("Click to select specific rows to use within the Source file"));
        runModal(dialog, [&] {
            dialog.cbUseSpecifiedRowsMaster->click(); // hides the list, keeps its text
            EXPECT_TRUE(dialog.frameRowsMaster->isHidden());
            // The field is hidden by now but still applied: after OK the flag is false and the
            // text is "7", so the two are stored independently.
            dialog.txtRowNumbersMaster->setText(QStringLiteral("7"));
            dialog.cbUseSpecifiedColsSource->click();
            // The range list is stored as typed, blank included.
            dialog.txtColumnNumbersSource->setText(QStringLiteral("1-10, 12"));
            dialog.cmdOK->click();
        });
    }
    EXPECT_FALSE(w.mbExcelUseRowsMaster);
    EXPECT_EQ(w.msExcelRowsMaster, QStringLiteral("7"));
    EXPECT_TRUE(w.mbExcelUseColsSource);
    EXPECT_EQ(w.msExcelColsSource, QStringLiteral("1-10, 12"));

    // "&Cancel", Esc and the close box leave everything.
    const std::function<void(frmCompareFilesOptionsExcel&)> leave[] = {
        [](frmCompareFilesOptionsExcel& d) { d.cmdCancel->click(); },
        [](frmCompareFilesOptionsExcel& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](frmCompareFilesOptionsExcel& d) { d.close(); },
    };
    // Each pass builds a fresh dialog from the window, so the changes of one pass cannot reach the
    // next. If applied, they would turn the column flag on and replace "1-10, 12" by "9".
    for (const auto& how : leave) {
        frmCompareFilesOptionsExcel dialog(w);
        runModal(dialog, [&] {
            dialog.cbUseSpecifiedColsMaster->click();
            dialog.txtColumnNumbersSource->setText(QStringLiteral("9"));
            how(dialog);
        });
        EXPECT_TRUE(dialog.bCancelled);
        EXPECT_FALSE(w.mbExcelUseColsMaster);
        EXPECT_EQ(w.msExcelColsSource, QStringLiteral("1-10, 12"));
    }
}

// The options dialog opens the spreadsheet dialog; what that applied stays
// when the options dialog is then cancelled.
TEST_F(MvoOptions, SpreadsheetOptionsConfirmedInsideStayAfterCancel)
{
    frmCompareFilesOptions dialog(window());
    runModal(dialog, [&] {
        // Queued first, because the click that opens the spreadsheet dialog does not return until
        // that dialog is closed.
        whenModal([](QWidget* modal) {
            auto* excel = qobject_cast<frmCompareFilesOptionsExcel*>(modal);
            ASSERT_TRUE(excel);
            excel->cbUseSpecifiedRowsSource->click();
            excel->txtRowNumbersSource->setText(QStringLiteral("4-6"));
            excel->cmdOK->click();
        });
        dialog.cmdExcelOptions->click();
        // Runs after the inner dialog has been confirmed, so its values are already in the window
        // when the outer one is cancelled.
        dialog.cmdCancel->click();
    });
    EXPECT_TRUE(dialog.bCancelled);
    EXPECT_TRUE(window().mbExcelUseRowsSource);
    EXPECT_EQ(window().msExcelRowsSource, QStringLiteral("4-6"));
}

// The compare-directories window writes a pair into the boxes of a loaded
// dialog before showing it: that pair is compared, the lists keep their
// history.
TEST_F(MvoOptions, APairWrittenIntoTheBoxesIsCompared)
{
    QTemporaryDir docs;
    const QString master = docs.filePath(QStringLiteral("m.txt"));
    const QString source = docs.filePath(QStringLiteral("s.txt"));
    // Each QFile goes out of scope at the end of its pass, which closes it and puts the text on
    // disk before the comparison reads it.
    for (const auto& [path, text] : {std::pair{master, "one\ntwo\n"}, std::pair{source, "one\n2\n"}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    frmCompareFilesOptions dialog(window());
    dialog.cbMasterFile->setEditText(master);
    dialog.cbSourceFile->setEditText(source);
    // The fixture has this box on. setChecked states the wanted value, where click() would depend
    // on the loaded one.
    dialog.cbShowReportOnly->setChecked(false);
    runModal(dialog, [&] { dialog.cmdCompareFiles->click(); });
    ASSERT_FALSE(dialog.bCancelled);
    EXPECT_EQ(window().mclnSearchFileMaster_CF,
              (QStringList{QStringLiteral("/old/m.txt"), QStringLiteral("/new/m.txt"), master}));
    // The spy is connected before the start so that a comparison that ends quickly is not missed.
    QSignalSpy done(&window(), &frmCompareFilesClassic::comparisonCompleted);
    // The dialog loaded quick compare as on and confirmed it like that, so it is switched off here
    // for the run that counts differences.
    window().Matchloom1->SetFileQuickCompare(false);
    ASSERT_TRUE(window().DoComparison());
    // wait() waits for a further signal, so the count is looked at first; otherwise a completion
    // that came early would cost the full 20 seconds and fail.
    ASSERT_TRUE(done.count() > 0 || done.wait(20000));
    // The first lines are equal and "two" against "2" makes the one difference.
    EXPECT_EQ(window().lNumberOfDifferences, 1);
}

// The window's "&Compare Files" button: the dialog, then the comparison
// unless it was cancelled.
TEST_F(MvoOptions, TheCompareButtonRunsTheDialogThenTheComparison)
{
    QTemporaryDir docs;
    const QString master = docs.filePath(QStringLiteral("m.txt"));
    QFile file(master);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("same\n");
    // Closed by hand because the file object lives until the end of the test and the text has to
    // be on disk before the comparison.
    file.close();
    frmCompareFilesClassic& w = window();
    EXPECT_EQ(w.cmdCompare->text(), QStringLiteral("&Compare Files"));
    EXPECT_EQ(w.cmdCompare->toolTip(), QStringLiteral("Open the compare files options dialog box."));

    whenModal([](QWidget* modal) { static_cast<frmCompareFilesOptions*>(modal)->cmdCancel->click(); });
    w.cmdCompare->click();
    EXPECT_FALSE(w.Matchloom1->FileCompareActive());
    EXPECT_EQ(w.sbStatusText->text(), QStringLiteral("Ready To Compare Files!"));

    QSignalSpy done(&w, &frmCompareFilesClassic::comparisonCompleted);
    // The path is captured by value since the lambda runs later, from inside the dialog's event
    // loop. Both boxes get the same file, hence no differences.
    whenModal([master](QWidget* modal) {
        auto* dialog = static_cast<frmCompareFilesOptions*>(modal);
        dialog->cbMasterFile->setEditText(master);
        dialog->cbSourceFile->setEditText(master);
        dialog->cbShowReportOnly->setChecked(false);
        dialog->cmdCompareFiles->click();
    });
    w.cmdCompare->click();
    ASSERT_TRUE(done.count() > 0 || done.wait(20000));
    EXPECT_EQ(w.lNumberOfDifferences, 0);
    EXPECT_EQ(requests.count(QStringLiteral("Info")), 1); // "No differences detected"
}

// "&Report Options" shows the report options of the window; what they
// apply is the window's at once.
TEST_F(MvoOptions, ReportOptionsOpenFromTheDialog)
{
    frmCompareFilesOptions dialog(window());
    runModal(dialog, [&] {
        whenModal([](QWidget* modal) {
            auto* reportOptions = qobject_cast<frmCompareFilesReportOptionsClassic*>(modal);
            ASSERT_TRUE(reportOptions);
            reportOptions->txtReportTitleHTML->setText(QStringLiteral("Title from the options"));
            reportOptions->cmdOK->click();
        });
        // The fixture has "Show Report Only" on, so this button is offered as soon as the dialog
        // is loaded.
        dialog.cmdReportOptions->click();
        dialog.cmdCancel->click();
    });
    // The options dialog was cancelled, yet the title stays, as the inner dialog had already
    // applied it.
    EXPECT_EQ(window().report.msgReportTitleHTM_CF, QStringLiteral("Title from the options"));
}

// Each dialog of the window opens wide enough for its whole title at the
// default size ("Compa... Options" names nothing).
TEST_F(MvoOptions, EveryDialogShowsItsWholeTitle)
{
    frmCompareFilesClassic& w = window();
    // The width is checked inside the modal loop, when the dialog has its real opening size.
    // reject() then ends the loop without confirming anything.
    const auto measure = [](QDialog& dialog) {
        runModal(dialog, [&] {
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_GE(dialog.width(), platform::ui::titleBarWidth(&dialog)) << dialog.windowTitle().toStdString();
            dialog.reject();
        });
    };
    {
        frmCompareFilesOptions dialog(w);
        measure(dialog);
    }
    {
        frmCompareFilesOptionsExcel dialog(w);
        measure(dialog);
    }
    {
        frmGoTo dialog;
        measure(dialog);
    }
    {
        // Declared before the dialog built on it, so it is destroyed after that dialog.
        CompareFilesReportSettings settings;
        frmCompareFilesReportOptionsClassic dialog(settings);
        measure(dialog);
    }
}
