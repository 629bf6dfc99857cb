// MVO's compare-files window with the real engine: the document-type rule,
// a comparison of two text files shown in both grids, conversions through
// stand-ins of the conversion components, a failed conversion that leaves no stale text file, and a new
// run refused while the engine still reads the files of the last one.
#include "matchloom/control/cmatchloomctrl.h"
#include "mvo/common/globals.h"
#include "mvo/comparefiles/comparefilessettings.h"
#include "mvo/comparefiles/documentconversion.h"
#include "mvo/comparefiles/frmcomparefilesclassic.h"
#include "mvo/comparefiles/linegrids.h"
#include "mvo/mainwindow/frmmainmdiclassic.h"
#include "platform/com/com.h"
#include "platform/core/ini.h"
#include "platform/core/mrulist.h"
#include "platform/core/ui.h"

#include "fakeconverters.h"
#include "recorder.h"
#include "scopedenv.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStyle>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>

#include <sys/wait.h>
#include <unistd.h>

using matchloom::CMatchloomCtrl;

namespace {

// The void return is required by ASSERT_TRUE, whose failure leaves this helper but not the test
// that called it. The mode has no Text flag, so CR and LF reach the disk as given, which the tests
// of line endings rely on. The file is flushed and closed when the QFile goes out of scope, before
// the caller starts a comparison. The folder has to exist already.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A file that cannot be opened yields a marker instead of empty bytes, so a failed expectation
// tells a file that is not there from one that is empty.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Points the program's folders and component search at a temporary directory and keeps message
// boxes off the screen. Members are destroyed in reverse order, so m_env goes before m_dir: the
// variables do not outlive the directory they point into.
class MvoCompareFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_env.set("KESTRANE_SYSDIR", m_dir.filePath(QStringLiteral("sys")));
        m_env.set("XDG_CONFIG_HOME", m_dir.filePath(QStringLiteral("config")));
        m_env.set("KESTRANE_HOME", m_dir.path()); // the line detail's word files
        // No conversion components but the fakes a test registers: with the
        // real one the blank-line step rewrites the text files with CR LF.
        m_env.set("KESTRANE_COMPONENT_PATH", m_dir.filePath(QStringLiteral("components")));
        // The rescan has to come after the component path is set; done earlier it would look in
        // the place that was configured before the test.
        platform::com::rescanComponents();
        platform::ui::setBatchMode(true);
    }
    void TearDown() override
    {
        // Batch mode and the Textmorph1 pointer belong to the process, not to the fixture, so they
        // are put back here whatever a test did with them. Tests that switch batch mode off in
        // their body therefore need no cleanup for it.
        platform::ui::setBatchMode(false);
        SetTextmorph1(nullptr);
    }
    QString path(const char* name) const { return m_dir.filePath(QString::fromLatin1(name)); }
    // Starts a run and lets events flow until the window has handled the completion. The result is
    // false when the run was refused or failed to start, and also when nothing arrived within 20
    // seconds.
    bool runToCompletion(frmCompareFilesClassic& window)
    {
        // The spy has to listen before the run starts, or a completion emitted early would be
        // missed.
        QSignalSpy done(&window, &frmCompareFilesClassic::comparisonCompleted);
        if (!window.DoComparison())
            return false;
        // QSignalSpy::wait returns true for a signal that arrives while it waits, so one already
        // recorded has to be looked for first.
        return done.count() > 0 || done.wait(20000);
    }
    // Reads a column straight from the model, whose row 0 is the first line of text. The Grid
    // functions count the header as row 0, so model row r is their row r + 1.
    static QStringList column(const LineGrid* grid, int c)
    {
        QStringList texts;
        for (int r = 0; r < grid->rowCount(); ++r)
            texts << grid->model()->index(r, c).data().toString();
        return texts;
    }

    // Declared before m_env on purpose of order: SetUp reads its path for the variables, and it is
    // removed last.
    QTemporaryDir m_dir;
    ScopedEnv m_env;
};

} // namespace

// The rules are tried in order and the first hit wins. In "/n/a.xls.pdf" the spreadsheet rule
// finds ".xls" before the PDF rule is asked, and in "/n/Notes.doc/plan.txt" a folder name is
// enough for the word processor. The office formats behave differently: "a.ods/notes.txt" and
// "letter.odtx" are plain copies, because there the extension of the file name itself has to
// match.
TEST(MvoDocumentKind, FirstMatchingRuleOfTheWholePath)
{
    const struct
    {
        const char* path;
        // With this set an .html path is compared as source text and becomes Copy. It does not
        // switch off the other word processor extensions: "page.rtf.html" is still converted.
        bool htmlSource;
        DocumentKindClassic kind;
    } cases[] = {
        {"/n/book.xlsx", false, DocumentKindClassic::Spreadsheet},
        {"/n/a.xls.pdf", false, DocumentKindClassic::Spreadsheet},
        {"/n/Notes.doc/plan.txt", false, DocumentKindClassic::WordProcessor},
        {"/n/letter.DOCX", false, DocumentKindClassic::WordProcessor},
        {"/n/page.html", false, DocumentKindClassic::WordProcessor},
        {"/n/page.html", true, DocumentKindClassic::Copy},
        {"/n/page.rtf.html", true, DocumentKindClassic::WordProcessor},
        {"/n/paper.pdf", false, DocumentKindClassic::Pdf},
        {"/n/plain.txt", false, DocumentKindClassic::Copy},
        // The office's formats by the whole extension of the name.
        {"/n/sheet.ODS", false, DocumentKindClassic::Spreadsheet},
        {"/n/letter.odt", false, DocumentKindClassic::WordProcessor},
        {"/n/paper.pdf.odt", false, DocumentKindClassic::WordProcessor},
        {"/n/slides.odp", false, DocumentKindClassic::Copy},
        {"/n/a.ods/notes.txt", false, DocumentKindClassic::Copy},
        {"/n/letter.odt.txt", false, DocumentKindClassic::Copy},
        {"/n/letter.odtx", false, DocumentKindClassic::Copy},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DocumentKindOf(QString::fromLatin1(c.path), c.htmlSource), c.kind) << c.path;
}

TEST_F(MvoCompareFiles, ComparesTwoTextFilesAndShowsBoth)
{
    writeFile(path("a.txt"), "one\ntwo\nthree\n");
    writeFile(path("b.txt"), "one\r\n2\r\nthree\r\nfour\r\n");
    frmCompareFilesClassic window;
    window.msFileMaster = path("a.txt");
    window.msFileSource = path("b.txt");
    ASSERT_TRUE(runToCompletion(window));
    // "two" against "2" is one difference and the added "four" is the second.
    EXPECT_EQ(window.lNumberOfDifferences, 2);
    // With no conversion component registered, the working copy keeps its bare line feeds; nothing
    // rewrote it with CR LF.
    EXPECT_EQ(readAll(frmCompareFilesClassic::tempFileMaster()), QByteArray("one\ntwo\nthree\n"));
    EXPECT_EQ(column(window.msfgMaster, 1).mid(0, 2), (QStringList{QStringLiteral("one"), QStringLiteral("two")}));
    // The source has the longer text, so no filler row stands among its first four rows and its
    // numbers run on without a gap.
    EXPECT_EQ(column(window.msfgSource, 0).mid(0, 4),
              (QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")}));
    // The window is not shown in this test, so isVisible would be false for any child. isHidden
    // reports whether the widget itself was hidden.
    EXPECT_FALSE(window.cmdViewReport->isHidden());
    EXPECT_EQ(window.sbStatusText->text(), QStringLiteral("Compare Complete"));
    // The elapsed time differs from run to run, so the test holds on to the unit at the end.
    EXPECT_TRUE(window.sbStatusTime->text().endsWith(QStringLiteral(" (Sec)")));

    const QString report = path("r.csv");
    EXPECT_TRUE(window.CreateReport(report, 3, 0));
    EXPECT_TRUE(QFile::exists(report));
}

// What a person sees while a comparison runs: the wait form over the
// window while the documents become text, gone afterwards, and the status
// texts of the completion, each shown before the work it names.
TEST_F(MvoCompareFiles, TheWaitFormAndTheStatusTextsShowWhileTheRunWorks)
{
    // SetUp turned batch mode on, and a batch run makes no wait form, so it has to be off before
    // the run starts.
    platform::ui::setBatchMode(false);
    writeFile(path("a.txt"), "one\ntwo\n");
    writeFile(path("b.txt"), "one\nthree\n");
    frmCompareFilesClassic window;
    window.mbBeepWhenDone_CF = false;
    window.msFileMaster = path("a.txt");
    window.msFileSource = path("b.txt");
    // Looks the form up by object name among the application's top-level widgets, so the same
    // lambda serves both during the run and after it, when it must find nothing.
    const auto visibleWaitForm = [] {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == QLatin1String("frmPleaseWaitClassic") && top->isVisible())
                return top;
        }
        return static_cast<QWidget*>(nullptr);
    };
    QString waitText;
    // The engine starts once both documents are text, which makes this signal the last moment at
    // which the wait form is still expected. If the form is not up, waitText stays empty and the
    // comparison of texts below fails.
    QObject::connect(window.Matchloom1, &CMatchloomCtrl::FileCompareStarted, &window, [&] {
        if (const QWidget* form = visibleWaitForm()) {
            const auto* label = form->findChild<QLabel*>(QStringLiteral("lblPleaseWait"));
            waitText = label ? label->text() : QStringLiteral("<no label>");
        }
    });
    // Whatever the status bar shows whenever events run.
    QStringList shown;
    // A timer with interval 0 fires whenever the event loop gets round to it. A status text that
    // is set and replaced without events running in between is not recorded, which is exactly what
    // a user would not see either.
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, &window, [&] {
        // Recording a text just when it changes keeps the list short and its order meaningful; the
        // indexes below depend on that order.
        if (shown.isEmpty() || shown.last() != window.sbStatusText->text())
            shown << window.sbStatusText->text();
    });
    probe.start();
    ASSERT_TRUE(runToCompletion(window));
    probe.stop();
    EXPECT_EQ(waitText, QStringLiteral("Please wait while comparison is being done..."));
    EXPECT_EQ(visibleWaitForm(), nullptr);
    // indexOf gives -1 for a text that was not seen. The first check rejects that for the report
    // step, and the second then needs an index above it, so a missing navigation text fails as
    // well.
    const qsizetype creating = shown.indexOf(QStringLiteral("Creating Report"));
    const qsizetype updating = shown.indexOf(QStringLiteral("Updating Navigation Selection"));
    EXPECT_GE(creating, 0) << shown.join(QLatin1String(" | ")).toStdString();
    EXPECT_GT(updating, creating) << shown.join(QLatin1String(" | ")).toStdString();
    EXPECT_EQ(window.sbStatusText->text(), QStringLiteral("Compare Complete"));
}

// A batch run shows no wait form: nothing may stand on the screen of an
// unattended run.
TEST_F(MvoCompareFiles, ABatchRunShowsNoWaitForm)
{
    // The fixture switches batch mode on; asserting it keeps this test from passing for the wrong
    // reason if SetUp changes.
    ASSERT_TRUE(platform::ui::batchMode());
    writeFile(path("a.txt"), "one\n");
    writeFile(path("b.txt"), "two\n");
    frmCompareFilesClassic window;
    window.mbBeepWhenDone_CF = false;
    window.msFileMaster = path("a.txt");
    window.msFileSource = path("b.txt");
    bool waitFormMade = false;
    QObject::connect(window.Matchloom1, &CMatchloomCtrl::FileCompareStarted, &window, [&] {
        // The search ignores visibility, so a form that was created but kept hidden would also
        // fail the test.
        waitFormMade = window.findChild<QWidget*>(QStringLiteral("frmPleaseWaitClassic")) != nullptr;
    });
    ASSERT_TRUE(runToCompletion(window));
    EXPECT_FALSE(waitFormMade);
}

// Documents that differ without a list of line differences (compared as
// they are, like presentations) are told so, not as "-1 Differences".
TEST_F(MvoCompareFiles, DocumentsThatDifferWithoutAListSaySo)
{
    // The length is given because the data holds a zero byte: built from the bare literal, the
    // array would end after four bytes and both files would be the same.
    writeFile(path("pa.odp"), QByteArray("PK\x03\x04\0\x01\x02", 7));
    writeFile(path("pb.odp"), QByteArray("PK\x03\x04\0\x07\x08", 7));
    frmCompareFilesClassic window;
    // The presentations are compared byte for byte as they are, so the blank-line step for text is
    // left out.
    window.mbRemoveBlankLines_CF = false;
    window.msFileMaster = path("pa.odp");
    window.msFileSource = path("pb.odp");
    ASSERT_TRUE(runToCompletion(window));
    // The value -1 stands for "different, but without a list". Code that shows or sums the count
    // has to treat it apart from a real number.
    EXPECT_EQ(window.lNumberOfDifferences, -1);
    EXPECT_EQ(window.windowTitle(),
              QStringLiteral("Compare File Results: The files differ, but no list of their differences could be made"));
    // Without a list of differences there is nothing to report, so the button is hidden just as it
    // is for equal files.
    EXPECT_TRUE(window.cmdViewReport->isHidden());
}

TEST_F(MvoCompareFiles, SameFilesHideTheReportButton)
{
    writeFile(path("a.txt"), "same\n");
    frmCompareFilesClassic window;
    window.mbRemoveBlankLines_CF = false;
    // The same path is given on both sides, so the count has to be 0 whatever the text holds.
    window.msFileMaster = path("a.txt");
    window.msFileSource = path("a.txt");
    ASSERT_TRUE(runToCompletion(window));
    EXPECT_EQ(window.lNumberOfDifferences, 0);
    EXPECT_TRUE(window.cmdViewReport->isHidden());
}

TEST_F(MvoCompareFiles, DocumentsGoThroughTheConverter)
{
    // The fakes write each call they receive into script->calls, which is what the test reads.
    // They live to the end of the test and so cover both runs.
    FakeConverters fakes;
    writeFile(path("m.xlsx"), "zip");
    writeFile(path("s.docx"), "zip");
    frmCompareFilesClassic window;
    window.msFileMaster = path("m.xlsx");
    window.msFileSource = path("s.docx");
    // Two sheets are asked for as one string. It must reach the converter unsplit, as "1,3" in the
    // first expected call.
    window.msExcelSheetNumberMaster = QStringLiteral("1,3");
    window.mbExcelUseRowsMaster = true;
    window.msExcelRowsMaster = QStringLiteral("2-9");
    window.msExcelColsMaster = QStringLiteral("4");        // not used: the switch is off
    window.msExcelSheetNumberSource = QStringLiteral("7"); // not used: a document
    window.mbRemoveBlankLines_CF = true;
    // The row list "2-9" turns up in the call with process 5, since its switch is on. The column
    // list "4" turns up in no call, and neither does the sheet number of the source, which is a
    // document here.
    ASSERT_TRUE(runToCompletion(window));
    // The master's chain runs before the source; the source decides the
    // blank-line process for both files.
    EXPECT_EQ(
        fakes.script->calls,
        (QStringList{
            QStringLiteral("ConvertExcelDocSheet m.xlsx 1,3 Temp1.Txt 6"), QStringLiteral("SpecialProcessing 8 \"\" "),
            QStringLiteral("SpecialProcessing 7 \"\" "), QStringLiteral("SpecialProcessing 5 \"\" 2-9"),
            QStringLiteral("SpecialProcessing 1 Temp1.Txt 0"), QStringLiteral("ConvertWordDoc s.docx Temp2.Txt 2"),
            QStringLiteral("SpecialProcessing 10 Temp2.Txt "), QStringLiteral("SpecialProcessing 10 Temp1.Txt ")}));
    // The texts the fakes leave behind are alike, so the comparison that follows the conversions
    // finds nothing.
    EXPECT_EQ(window.lNumberOfDifferences, 0);

    // A spreadsheet source selects process 6 for both files.
    fakes.script->calls.clear();
    // The files change sides, so the source is now the spreadsheet. In the first run a document
    // source gave process 10 for both working files; now both must get process 6.
    window.msFileSource = path("m.xlsx");
    window.msFileMaster = path("s.docx");
    ASSERT_TRUE(runToCompletion(window));
    // filter keeps the calls containing this text. The order matters too: the source's Temp2.Txt
    // is processed before the master's Temp1.Txt, as in the first run.
    EXPECT_EQ(fakes.script->calls.filter(QStringLiteral("SpecialProcessing 6")),
              (QStringList{QStringLiteral("SpecialProcessing 6 Temp2.Txt "),
                           QStringLiteral("SpecialProcessing 6 Temp1.Txt ")}));
}

TEST_F(MvoCompareFiles, ReportOnlyWritesTheDefaultReportAndNoView)
{
    ScopedEnv viewer;
    // /bin/true stands in for the viewer, so a report that is opened would start a program that
    // ends at once and leaves no window behind.
    viewer.set("KESTRANE_TEXT_VIEWER", QStringLiteral("/bin/true"));
    writeFile(path("a.txt"), "a\r\nb\r\n");
    writeFile(path("b.txt"), "a\r\nc\r\n");
    frmCompareFilesClassic window;
    window.msFileMaster = path("a.txt");
    window.msFileSource = path("b.txt");
    window.mbShowReportOnly_CF = true;
    // Type 2 goes with the text report, so the file name set in the next line is the one that must
    // appear on disk.
    window.report.mlReportDefaultFileType_CF = 2;
    window.report.msgReportFileTXT_CF = path("default.txt");
    ASSERT_TRUE(runToCompletion(window));
    EXPECT_TRUE(QFile::exists(path("default.txt")));
    // GridRows counts the header row, so 1 means that no line was loaded. The header's text and
    // the change list have to be empty as well.
    EXPECT_EQ(GridRows(window.msfgMaster), 1);
    EXPECT_EQ(GridRows(window.msfgSource), 1);
    EXPECT_EQ(GridText(window.msfgMaster, 0, 1), QString());
    EXPECT_EQ(window.cmboChangeListing->count(), 0);
    // A report-only run ends with its own status text, not with the "Compare Complete" of a run
    // that fills the grids.
    EXPECT_EQ(window.sbStatusText->text(), QStringLiteral("File Compare Completed"));
}

// A report the user asks for that cannot be written is told with its file
// and the reason; nothing is opened and the compared files stay as they were.
TEST_F(MvoCompareFiles, AReportThatCannotBeWrittenSaysWhy)
{
    ScopedEnv opener;
    opener.set("KESTRANE_OPENER", QStringLiteral("/bin/true"));
    opener.set("KESTRANE_TEXT_VIEWER", QStringLiteral("/bin/true"));
    writeFile(path("a.txt"), "a\r\nb\r\n");
    writeFile(path("b.txt"), "a\r\nc\r\n");
    frmCompareFilesClassic window;
    window.msFileMaster = path("a.txt");
    window.msFileSource = path("b.txt");
    // The comparison runs while batch mode is still on. It is switched off afterwards so that the
    // report messages are passed to the handler.
    ASSERT_TRUE(runToCompletion(window));
    platform::ui::setBatchMode(false);
    QStringList told;
    // The handler notes the text and answers at once with a default reply, so no modal box can
    // stop the test.
    platform::ui::setHandler([&](const platform::ui::Request& request) {
        told << request.text;
        return platform::ui::Reply{};
    });
    // The handler holds a reference to told. This guard is created after told and therefore runs
    // before told is destroyed, so no later message can reach a list that is gone.
    const auto restore = qScopeGuard([] { platform::ui::setHandler({}); });

    const QString missing = path("missing/r.htm");
    // The expected message is put together from the fixed start, the file and this reason, for
    // example "Unable to write the report .../missing/r.htm: the folder .../missing does not
    // exist".
    const QString because = QStringLiteral(": the folder ") + path("missing") + QStringLiteral(" does not exist");
    const struct
    {
        const char* name;
        QString file;
        // Each command captures the window by reference and runs inside the loop below, after the
        // file names of its case are set.
        std::function<void()> command;
        QString why;
    } cases[] = {
        {"HTML, missing folder", missing, [&] { window.mnuReportHTMLFile_Click(); }, because},
        {"HTML over the master", path("a.txt"), [&] { window.mnuReportHTMLFile_Click(); },
         QStringLiteral(": it is one of the compared files")},
        {"text, missing folder", missing, [&] { window.mnuReportTextFile_Click(); }, because},
        {"default report", missing,
         [&] {
             // The default report is reached through the button, which picks the format from this
             // setting. The two menu commands above name their format themselves.
             window.report.mlReportDefaultFileType_CF = 1;
             window.cmdViewReport_Click();
         },
         because},
    };
    for (const auto& c : cases) {
        told.clear();
        // Both names get the file of the case, so the command meets it whichever of the two it
        // reads.
        window.report.msgReportFileHTM_CF = c.file;
        window.report.msgReportFileTXT_CF = c.file;
        c.command();
        // Comparing the whole list also checks that there is exactly one message: a second box for
        // the same failure would fail here.
        EXPECT_EQ(told, QStringList{QStringLiteral("Unable to write the report ") + c.file + c.why}) << c.name;
        // The missing folder must not be created as a side effect, or the next case would find it
        // and no longer test what it names.
        EXPECT_FALSE(QFileInfo::exists(path("missing"))) << c.name;
        // This matters most where the report is aimed at the master itself: the refusal has to
        // come before the file is opened for writing, since opening would already empty it.
        EXPECT_EQ(readAll(path("a.txt")), QByteArray("a\r\nb\r\n")) << c.name;
    }
}

// A second copy of MVO (a window open, another run from a script) never
// writes the working files of the first.
TEST_F(MvoCompareFiles, EachProcessHasItsOwnWorkingFiles)
{
    const QString mine = frmCompareFilesClassic::tempFileMaster();
    // The working files follow KESTRANE_SYSDIR, which the fixture points into its own directory.
    EXPECT_TRUE(mine.startsWith(path("sys/"))) << mine.toStdString();
    EXPECT_NE(frmCompareFilesClassic::tempFileSource(), mine);
    // The name has to stay the same within a process, because the tests and the window ask for it
    // again instead of passing it along.
    EXPECT_EQ(frmCompareFilesClassic::tempFileMaster(), mine);
    // The pipe carries the child's answer back. It has to exist before the fork so that both
    // processes hold its ends.
    int answer[2];
    ASSERT_EQ(::pipe(answer), 0);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    // The child does no more than ask for its name and write it. It leaves through _exit, which
    // skips destructors and exit handlers; a normal return would run the rest of the tests a
    // second time and remove the temporary directory under the parent.
    if (other == 0) {
        const QByteArray theirs = frmCompareFilesClassic::tempFileMaster().toUtf8();
        [[maybe_unused]] const ssize_t written = ::write(answer[1], theirs.constData(), size_t(theirs.size()));
        ::_exit(0);
    }
    ::close(answer[1]);
    QByteArray theirs;
    char buffer[512];
    // read returns 0 once no process holds the write end any more. That is why the parent closed
    // its own copy first: with it open the loop would wait for ever, even after the child had
    // ended.
    for (ssize_t got; (got = ::read(answer[0], buffer, sizeof buffer)) > 0;)
        theirs.append(buffer, got);
    ::close(answer[0]);
    ::waitpid(other, nullptr, 0);
    // Checked before the inequality because an empty answer from a failed child would also differ
    // from the parent's name.
    EXPECT_TRUE(theirs.startsWith(path("sys/").toUtf8())) << theirs.toStdString();
    EXPECT_NE(QString::fromUtf8(theirs), mine);
}

TEST_F(MvoCompareFiles, AFailedConversionStopsTheRunAndLeavesNoStaleText)
{
    // Plants the text of an earlier run where the master's text goes. If a failed conversion left
    // it there, a later step could take it for the text of m.pdf.
    writeFile(frmCompareFilesClassic::tempFileMaster(), "last run\n");
    writeFile(path("m.pdf"), "%PDF");
    writeFile(path("s.txt"), "x\n");
    frmCompareFilesClassic window; // no PDF control here: the conversion fails
    window.msFileMaster = path("m.pdf");
    window.msFileSource = path("s.txt");
    EXPECT_FALSE(window.DoComparison());
    EXPECT_FALSE(QFile::exists(frmCompareFilesClassic::tempFileMaster()));
    // The run has to stop before the engine starts, so the failure leaves nothing active that
    // would block the next comparison.
    EXPECT_FALSE(window.Matchloom1->FileCompareActive());

    // A plain text file needs no conversion, so this takes the other way to fail: there is no file
    // to copy. It also shows that the earlier failure did not leave the window unable to answer a
    // new call.
    window.msFileMaster = path("missing.txt");
    EXPECT_FALSE(window.DoComparison());
}

// A box raised while the documents become text (an error, a password
// question) opens over the window; the wait form must not stand over it.
TEST_F(MvoCompareFiles, TheWaitFormGivesWayToABoxRaisedByTheConversion)
{
    // The wait form is made outside batch mode, so the test needs it off, and the window is shown
    // so that the box has something to open over.
    platform::ui::setBatchMode(false);
    writeFile(path("m.pdf"), "%PDF");
    writeFile(path("s.txt"), "x\n");
    frmCompareFilesClassic window; // no PDF control here: the conversion fails with a message
    window.msFileMaster = path("m.pdf");
    window.msFileSource = path("s.txt");
    window.show();
    const auto waitFormUp = [&window] {
        // Found through the window's children, which works although the form is a window of its
        // own, because findChild follows the parent relation and not the layout on the screen.
        const auto* form = window.findChild<QWidget*>(QStringLiteral("frmPleaseWaitClassic"));
        return form && form->isVisible();
    };
    QStringList seen;
    // Stands in for the message box: it notes whether the wait form is up, opens a real dialog
    // over the window, and notes it again. The reply lets the conversion go on to fail.
    platform::ui::setHandler([&](const platform::ui::Request& request) {
        const bool before = waitFormUp();
        QDialog box(&window);
        box.show();
        // The two flags are written as 1 or 0, so a form that gives way reads "before 1 / with box
        // 0". "before 0" would mean the form was not there to begin with and the test proved
        // nothing.
        seen << QStringLiteral("%1 / before %2 / with box %3").arg(request.text).arg(before).arg(waitFormUp());
        return platform::ui::Reply{};
    });
    const auto restore = qScopeGuard([] { platform::ui::setHandler({}); });
    EXPECT_FALSE(window.DoComparison());
    // Has to be an ASSERT, because first() on an empty list is not allowed.
    ASSERT_FALSE(seen.isEmpty());
    EXPECT_TRUE(seen.first().endsWith(QLatin1String("before 1 / with box 0"))) << seen.join(u'|').toStdString();
}

TEST_F(MvoCompareFiles, ARunningComparisonKeepsItsInputFiles)
{
    // A line comparison that takes its time, so the run is still active
    // when F5 and a new comparison come.
    CMatchloomCtrl::setLineComparison([](int, char**, void (*)(void*, char, long, long, long, long), void*) {
        // The pause outlasts the calls made below, and returning 0 without using the callback
        // reports no difference. What is tested is the refusal, not the result.
        QThread::msleep(400);
        return 0;
    });
    // Put back however the test ends: a later comparison in this process
    // would get no differences at all.
    const auto restore = qScopeGuard([] { CMatchloomCtrl::setLineComparison(nullptr); });
    writeFile(path("a.txt"), "a\n");
    writeFile(path("b.txt"), "b\n");
    writeFile(path("c.txt"), "other\n");
    frmCompareFilesClassic window;
    window.msFileMaster = path("a.txt");
    window.msFileSource = path("b.txt");
    // Set up before the run, because its completion is awaited at the very end, after the refused
    // calls.
    QSignalSpy done(&window, &frmCompareFilesClassic::comparisonCompleted);
    ASSERT_TRUE(window.DoComparison());
    // Without an active run the refusals below would not be tested at all, so the test stops here
    // if the engine has already finished.
    ASSERT_TRUE(window.Matchloom1->FileCompareActive());
    window.msFileMaster = path("c.txt");
    // The new master is c.txt, whose text differs from a.txt. Had this call copied it before
    // noticing the active run, the working file would hold "other" when it is read below.
    EXPECT_FALSE(window.DoComparison());
    // Refresh is a second way into a comparison and must meet the same refusal.
    window.Refresh_View();
    EXPECT_EQ(readAll(frmCompareFilesClassic::tempFileMaster()), QByteArray("a\n"));
    EXPECT_EQ(window.sbStatusText->text(), QStringLiteral("A comparison is still running"));
    // The run is allowed to end before the window and the replaced line comparison go out of
    // scope, so the worker does not outlive what it uses.
    EXPECT_TRUE(done.count() > 0 || done.wait(20000));
}

// The engine stops being active when its worker posts the completion; the
// window's count comes only with the handler. A batch run that waited on
// the engine's state read a count of 0 when the worker was quick.
TEST_F(MvoCompareFiles, TheCompletionIsPendingUntilTheWindowHandledIt)
{
    writeFile(path("a.txt"), "one\ntwo\n");
    writeFile(path("b.txt"), "one\nTWO\nthree\n");
    frmCompareFilesClassic window;
    window.msFileMaster = path("a.txt");
    window.msFileSource = path("b.txt");
    // A window that has not compared yet has nothing pending; the flag rises with the run and
    // falls with the handler.
    EXPECT_FALSE(window.completionPending());
    QSignalSpy done(&window, &frmCompareFilesClassic::comparisonCompleted);
    ASSERT_TRUE(window.DoComparison());
    QDeadlineTimer deadline(20000);
    // Sleeping, rather than running events, is the point of this loop. The worker can finish and
    // post its completion, but the window cannot receive it, which holds the test in the gap
    // between the two.
    while (window.Matchloom1->FileCompareActive() && !deadline.hasExpired())
        QThread::msleep(5);
    ASSERT_FALSE(window.Matchloom1->FileCompareActive());
    EXPECT_TRUE(window.completionPending());
    // Still the value from before the handler ran. A caller that takes the engine's rest for the
    // end of the run would read this 0 as "no differences".
    EXPECT_EQ(window.lNumberOfDifferences, 0);
    // A new run would clear the results under the handler still to come.
    EXPECT_FALSE(window.DoComparison());
    EXPECT_EQ(window.sbStatusText->text(), QStringLiteral("A comparison is still running"));
    // wait runs the event loop, so the posted completion is delivered here and the window takes
    // over the result.
    EXPECT_TRUE(done.count() > 0 || done.wait(20000));
    EXPECT_FALSE(window.completionPending());
    // "two" became "TWO" and "three" with no common line between them, which is one change of one
    // line into two and therefore counts once.
    EXPECT_EQ(window.lNumberOfDifferences, 1);
}

TEST(MvoLineGrids, LoadFileToGridLines)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const struct
    {
        // The rules behind the cases: LF, CR and CR LF each end a row, and a tab becomes four
        // blanks. At the end of the file they differ: "one\n" gives an extra empty row, while
        // "one\r" and "two\r\n" do not. In "a\n\rb" the two characters are separate breaks, so an
        // empty row stands between the letters.
        const char* name;
        // In the case with eight characters the breaks stand at bytes 7, 16 with 17, and 33, so
        // pieces of 7, 8, 15 and 1 characters must come out whole. The last case puts characters
        // of two and three bytes next to tabs and breaks, which must not split them.
        QByteArray bytes;
        QStringList rows;
    } cases[] = {
        {"line feeds", "one\ntwo", {QStringLiteral("one"), QStringLiteral("two")}},
        {"CR LF", "one\r\ntwo\r\n", {QStringLiteral("one"), QStringLiteral("two")}},
        {"CR alone", "one\rtwo", {QStringLiteral("one"), QStringLiteral("two")}},
        {"tab", "a\tb", {QStringLiteral("a    b")}},
        {"empty", "", {}},
        {"trailing line feed", "one\n", {QStringLiteral("one"), QString()}},
        {"trailing carriage return", "one\r", {QStringLiteral("one")}},
        {"line feed before a carriage return", "a\n\rb", {QStringLiteral("a"), QString(), QStringLiteral("b")}},
        {"CR LF then a line feed", "a\r\n\n", {QStringLiteral("a"), QString(), QString()}},
        {"breaks on either side of eight characters",
         "0123456\n89abcdef\r\n0123456789abcde\rf",
         {QStringLiteral("0123456"), QStringLiteral("89abcdef"), QStringLiteral("0123456789abcde"),
          QStringLiteral("f")}},
        {"long lines, tabs and letters past Latin-1",
         "\xc3\xa9t\xc3\xa9 \xe2\x82\xac\t\xe4\xb8\xad\xe6\x96\x87 and more words\r\nsecond\tline of text\n",
         {QString::fromUtf8("\xc3\xa9t\xc3\xa9 \xe2\x82\xac    \xe4\xb8\xad\xe6\x96\x87 and more words"),
          QStringLiteral("second    line of text"), QString()}},
    };
    for (const auto& c : cases) {
        const QString file = dir.filePath(QStringLiteral("f.txt"));
        writeFile(file, c.bytes);
        // A new grid for each case, so the numbering starts at 1 and no row of the case before is
        // left over.
        std::unique_ptr<LineGrid> grid(NewLineGrid("g"));
        // Fills the header, which is row 0. The loaded lines go below it, hence the "+ 1" in the
        // row count.
        SetGridText(grid.get(), 0, 1, QStringLiteral("[Master] x"));
        EXPECT_EQ(LoadFileToGrid(file, grid.get()), c.rows.size()) << c.name;
        // Stops the test when the count is wrong, since the loop below reads c.rows.at(r - 1) for
        // every grid row and would run past the list.
        ASSERT_EQ(GridRows(grid.get()), c.rows.size() + 1) << c.name;
        for (int r = 1; r < GridRows(grid.get()); ++r) {
            EXPECT_EQ(GridText(grid.get(), r, 0), QString::number(r)) << c.name;
            EXPECT_EQ(GridText(grid.get(), r, 1), c.rows.at(r - 1)) << c.name;
        }
    }
}

// A load adds its rows in one insertion and makes the last one current once:
// a row made current as it comes scrolls the grid to it, which measures
// every row above, so a load of n rows cost n squared.
TEST(MvoLineGrids, ALoadInsertsOnceAndEndsOnTheLastRow)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("f.txt"));
    QByteArray bytes;
    for (int i = 1; i <= 500; ++i)
        bytes += "line " + QByteArray::number(i) + (i % 2 ? "\n" : "\r\n");
    writeFile(file, bytes);
    std::unique_ptr<LineGrid> grid(NewLineGrid("g"));
    grid->resize(400, 300);
    // The grid is shown at a real size so that making a row current does the scrolling and
    // measuring it would do for a user.
    grid->show();
    QSignalSpy inserted(grid->model(), &QAbstractItemModel::rowsInserted);
    QSignalSpy current(grid.get(), &LineGrid::currentCellChanged);
    EXPECT_EQ(LoadFileToGrid(file, grid.get()), 500);
    // One signal for 500 lines: the rows go in as a block. The second spy holds the same for the
    // current cell, which may move once and not once per line.
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(current.count(), 1);
    // Row 500 counts the header as row 0, so in the model it is row 499, the index used for the
    // alignment below.
    EXPECT_EQ(GridRow(grid.get()), 500);
    EXPECT_EQ(GridCol(grid.get()), 1);
    EXPECT_EQ(GridText(grid.get(), 500, 1), QStringLiteral("line 500"));
    EXPECT_EQ(grid->model()->index(499, 1).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignLeft | Qt::AlignVCenter));

    // Lines added to a loaded grid go on numbering and end on the new last row.
    long count = 500;
    // count goes in as the last number used and comes back as the new one. The text holds two
    // lines, so 500 becomes 502.
    AddLineToGrid(QStringLiteral("a\nb"), grid.get(), count);
    EXPECT_EQ(count, 502);
    // The spy still holds the signal of the load, so 2 means that both added lines came in a
    // single insertion.
    EXPECT_EQ(inserted.count(), 2);
    EXPECT_EQ(GridRow(grid.get()), 502);
    EXPECT_EQ(GridText(grid.get(), 502, 0), QStringLiteral("502"));
}

// Filler rows and colours written at once give the grid a row-by-row
// insertion gives: the same rows, texts and colours, and the current row on
// the same line. Each insertion moved every row below it, so a pair with
// many differences took the square of its lines; now the rows go in once.
TEST(MvoLineGrids, FillersWrittenAtOnceMatchRowByRowInsertion)
{
    // Returns a bare pointer that the caller has to own. The lines are joined without a break at
    // the end, because a final line feed would add an empty row and the grid would not have
    // exactly the lines asked for.
    const auto loaded = [](int lines) {
        LineGrid* grid = NewLineGrid("g");
        long count = 0;
        QStringList text;
        for (int i = 1; i <= lines; ++i)
            text << QStringLiteral("line %1").arg(i);
        AddLineToGrid(text.join(u'\n'), grid, count);
        return grid;
    };
    // Row by row, as each step numbers the grid at its time.
    const auto insertOne = [](LineGrid* grid, int row, const QColor& back) {
        // Rows outside the grid are pulled to its ends. With 50 lines GridRows is 51: row 500
        // becomes model row 50, behind the last line, and rows 0 and -3 become model row 0, above
        // the first.
        const int at = std::min(std::max(row, 1), GridRows(grid)) - 1;
        grid->model()->insertRow(at);
        // Four blanks in the number column mark a filler row. The colour goes on the text column,
        // not on the number.
        SetGridText(grid, at + 1, 0, QStringLiteral("    "));
        SetGridCellBack(grid, at + 1, 1, back);
    };
    // Turns each row into one string of number, text, back colour and text colour, so that two
    // grids can be compared as lists and a mismatch shows up readable.
    const auto cells = [](const LineGrid* grid) {
        QStringList out;
        for (int r = 1; r < GridRows(grid); ++r) {
            const QModelIndex text = grid->model()->index(r - 1, 1);
            out << GridText(grid, r, 0) + u'|' + GridText(grid, r, 1) + u'|'
                       + text.data(Qt::BackgroundRole).value<QBrush>().color().name()
                       + text.data(Qt::ForegroundRole).value<QBrush>().color().name();
        }
        return out;
    };
    const QColor hit(Qt::yellow);
    struct Step
    {
        // True inserts a filler at the row, false colours the text that stands there. The text
        // colour has no use for a filler.
        bool filler;
        // A row as it is numbered when the step comes, with the fillers of earlier steps already
        // counted.
        int row;
        QColor fore;
    };
    // The seed is fixed and the sequence of mt19937 is laid down by the C++ standard, so a failure
    // in the scattered case comes back on the next run.
    std::mt19937 random(7);
    // In the second case the filler asked for at row 500 lands on row 51, and the two put in at
    // the top push it to 53, the row coloured next. In the third case one filler makes 51 rows: 51
    // is the last one, 0 is the header and 52 lies past the end. Both ways of working have to
    // treat those alike.
    std::vector<std::pair<const char*, std::vector<Step>>> cases = {
        {"last difference first",
         {{true, 40, {}},
          {true, 41, {}},
          {false, 40, Qt::red},
          {true, 20, {}},
          {false, 21, Qt::blue},
          {true, 2, {}},
          {true, 1, {}},
          {false, 1, Qt::green}}},
        {"past the end and before the first row",
         {{true, 500, {}}, {true, 0, {}}, {true, -3, {}}, {false, 53, Qt::red}}},
        {"colours outside the rows", {{true, 5, {}}, {false, 0, Qt::red}, {false, 52, Qt::red}, {false, 51, Qt::red}}},
    };
    std::vector<Step> scattered;
    // About two steps in three insert. The rows run from 0 to 119 over a grid that starts with 50
    // lines, so early steps often aim past the end and later ones fall inside. The values in
    // braces are evaluated from left to right, which keeps the sequence of random numbers fixed.
    for (int i = 0; i < 400; ++i)
        scattered.push_back({random() % 3 != 0, int(random() % 120), QColor::fromRgb(random() & 0xFFFFFF)});
    cases.emplace_back("scattered, the gap travelling both ways and growing", scattered);

    for (const auto& [name, steps] : cases) {
        std::unique_ptr<LineGrid> expected(loaded(50));
        std::unique_ptr<LineGrid> actual(loaded(50));
        expected->setCurrentCell(29, 1);
        actual->setCurrentCell(29, 1);
        // Created after the lines are loaded, so it counts what the edit inserts and not the
        // loading.
        QSignalSpy inserted(actual->model(), &QAbstractItemModel::rowsInserted);
        LineGridEdit edit(actual.get());
        for (const Step& step : steps) {
            if (step.filler) {
                insertOne(expected.get(), step.row, hit);
                edit.insertFiller(step.row, hit);
            } else {
                ColourTextCell(expected.get(), step.row, hit, step.fore);
                edit.colourText(step.row, hit, step.fore);
            }
            // Checked after each step because the rows of the next step are numbered against this
            // count. Here the edit has to include fillers that the grid itself does not show yet.
            ASSERT_EQ(edit.rows(), GridRows(expected.get())) << name;
        }
        // The collected rows and colours reach the grid here; the contents are compared after this
        // point.
        edit.apply();
        EXPECT_EQ(cells(actual.get()), cells(expected.get())) << name;
        EXPECT_EQ(actual->currentRow(), expected->currentRow()) << name;
        // The equality above could hold for two wrong rows. This ties the current row to the line
        // that was current at the start.
        EXPECT_EQ(GridText(actual.get(), GridRow(actual.get()), 1), QStringLiteral("line 30")) << name;
        // At most one insertion, however many fillers a case holds; the scattered case has
        // hundreds.
        EXPECT_LE(inserted.count(), 1) << name;
    }
}

TEST(MvoLineGrids, FindRowMatchesExactly)
{
    std::unique_ptr<LineGrid> grid(NewLineGrid("g"));
    long count = 0;
    for (int i = 0; i < 12; ++i)
        AddLineToGrid(QStringLiteral("x"), grid.get(), count);
    // The twelve rows are numbered 1 to 12 by the load, so the row found equals the number looked
    // for. A result of 0 means that nothing was found.
    EXPECT_EQ(FindRow(grid.get(), 0, QStringLiteral("12")), 12);
    // The search compares text and not values: a leading zero, a blank behind or a plus sign makes
    // it a different cell.
    EXPECT_EQ(FindRow(grid.get(), 0, QStringLiteral("012")), 0);
    EXPECT_EQ(FindRow(grid.get(), 0, QStringLiteral("12 ")), 0);
    EXPECT_EQ(FindRow(grid.get(), 0, QString()), 0); // the header row's empty cell
    EXPECT_EQ(FindRow(grid.get(), 0, QStringLiteral("+12")), 0);
    // Every row holds "x", and the topmost one is returned.
    EXPECT_EQ(FindRow(grid.get(), 1, QStringLiteral("x")), 1);
    // A number written as text is found as the loaded numbers are, and
    // before them when it stands higher.
    SetGridText(grid.get(), 3, 0, QStringLiteral("12"));
    SetGridText(grid.get(), 4, 0, QStringLiteral("    "));
    // Row 3 now reads "12" as well and stands above the loaded row 12, so the answer moves from 12
    // to 3. A search that worked the row out from the number alone would still say 12.
    EXPECT_EQ(FindRow(grid.get(), 0, QStringLiteral("12")), 3);
    EXPECT_EQ(FindRow(grid.get(), 0, QStringLiteral("    ")), 4);
    // Numbers that were not overwritten are found as before, even below rows whose number was
    // replaced.
    EXPECT_EQ(FindRow(grid.get(), 0, QStringLiteral("5")), 5);
}

TEST_F(MvoCompareFiles, FillerRowsColoursAndChangeList)
{
    // 0a1 (an addition at the top), 2,3c3,7 (two lines against five) and
    // 5d8 (one deleted line).
    writeFile(path("m.txt"), "x1\r\nm2\r\nm3\r\nkeep\r\nd1\r\ntail\r\n");
    writeFile(path("s.txt"), "s0\r\nx1\r\ns2\r\ns3\r\ns4\r\ns5\r\ns6\r\nkeep\r\ntail\r\n");
    frmCompareFilesClassic window;
    window.msFileMaster = path("m.txt");
    window.msFileSource = path("s.txt");
    ASSERT_TRUE(runToCompletion(window));
    ASSERT_EQ(window.lNumberOfDifferences, 3);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Compare File Results: 3 Differences found"));
    EXPECT_EQ(GridText(window.msfgMaster, 0, 1), QStringLiteral("[Master] ") + path("m.txt"));

    const QStringList master{QStringLiteral("    "), QStringLiteral("1"),    QStringLiteral("2"),
                             QStringLiteral("3"),    QStringLiteral("    "), QStringLiteral("    "),
                             QStringLiteral("    "), QStringLiteral("4"),    QStringLiteral("5"),
                             QStringLiteral("6")};
    const QStringList source{QStringLiteral("1"),    QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                             QStringLiteral("5"),    QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8"),
                             QStringLiteral("    "), QStringLiteral("9")};
    EXPECT_EQ(column(window.msfgMaster, 0), master);
    EXPECT_EQ(column(window.msfgSource, 0), source);

    // Text colour of each text cell ('.' none, b blue, g dark green, r red)
    // and the back colour 239 on exactly the difference rows ('=' for the
    // silver of the selected first difference).
    const auto colours = [](const LineGrid* grid) {
        QString marks;
        for (int r = 0; r < grid->rowCount(); ++r) {
            const QModelIndex item = grid->model()->index(r, 1);
            const QVariant foreground = item.data(Qt::ForegroundRole);
            const QColor fore = foreground.value<QBrush>().color();
            const QColor back = item.data(Qt::BackgroundRole).value<QBrush>().color();
            const bool hit = back == QColor(239, 239, 239);
            // A cell without a text colour of its own may give no value or an empty brush, so both
            // are ruled out before the colour is trusted.
            const bool coloured = foreground.isValid() && foreground.value<QBrush>().style() != Qt::NoBrush;
            const bool active = back == QColor(192, 192, 192);
            // The back colour decides the mark first, and a text colour then replaces it. A
            // coloured row therefore shows its letter whatever lies behind it.
            QChar mark = QLatin1Char(active ? '=' : hit ? '-' : '.');
            if (coloured && fore == QColor(0, 0, 255))
                mark = QLatin1Char('b');
            else if (coloured && fore == QColor(0, 128, 0))
                mark = QLatin1Char('g');
            else if (coloured && fore == QColor(255, 0, 0))
                mark = QLatin1Char('r');
            marks += mark;
            // The back colour belongs to the text column; the number column must not carry one in
            // any row.
            EXPECT_FALSE(grid->model()->index(r, 0).data(Qt::BackgroundRole).isValid());
        }
        return marks;
    };
    // Row by row: the filler of the selected first difference is silver, rows 3 to 7 of the change
    // are red including the three fillers, and "d1" is blue.
    EXPECT_EQ(colours(window.msfgMaster), QStringLiteral("=.rrrrr.b."));
    // The added "s0" is green, the same five rows are red, and the filler facing "d1" has the grey
    // back without a text colour.
    EXPECT_EQ(colours(window.msfgSource), QStringLiteral("g.rrrrr.-."));

    QStringList items;
    for (int i = 0; i < window.cmboChangeListing->count(); ++i)
        items << window.cmboChangeListing->itemText(i);
    // The numbers in brackets are lines of the master: the addition stands before its first line,
    // hence 0. The change counts the longer side, 5 and not 2. An addition quotes the source, the
    // other two quote the master.
    EXPECT_EQ(items, (QStringList{QStringLiteral("[1] Addition of 1 line at line (0) : \"s0\""),
                                  QStringLiteral("[2] 5 changes at line (2) :\"m2\""),
                                  QStringLiteral("[3] Deletion of 1 line at line (5) : \"d1\"")}));
    // The completion selects difference 1.
    EXPECT_EQ(window.cmboChangeListing->currentIndex(), 0);
}

// An entry of the change list quotes the first 100 characters of its line
// as the grid shows them: tabs as four blanks, characters of every length
// whole, a line shorter than that whole.
TEST_F(MvoCompareFiles, ChangeListQuotesTheStartOfTheLineAsTheGridShowsIt)
{
    // One character of three UTF-8 bytes, one of four that takes two UTF-16 units, and one of two
    // bytes. Together they make four units of a QString.
    const QString wide = QString::fromUtf8("\xe4\xb8\xad\xf0\x9f\x98\x80\xc3\xa9");
    QString longLine = QStringLiteral("a\tb ");
    while (longLine.size() < 300)
        longLine += wide;
    // The long line is in the master alone and the short one in the source alone, with "same"
    // lines between them, so the result is one deletion and one addition.
    writeFile(path("m.txt"), "same\r\n" + longLine.toUtf8() + "\r\nsame\r\n");
    writeFile(path("s.txt"), "same\r\nsame\r\nshort\tline\r\n");
    frmCompareFilesClassic window;
    window.msFileMaster = path("m.txt");
    window.msFileSource = path("s.txt");
    ASSERT_TRUE(runToCompletion(window));
    ASSERT_EQ(window.cmboChangeListing->count(), 2);
    // The tab is widened before the cut, so "a\tb " takes 7 of the 100 units. The other 93 are 23
    // whole groups of four and one more unit, which is the first character of the group, so the
    // cut does not split the pair behind it.
    const QString shown = QString(longLine).replace(QLatin1Char('\t'), QStringLiteral("    ")).left(100);
    EXPECT_EQ(GridText(window.msfgMaster, 2, 1).left(100), shown);
    EXPECT_EQ(window.cmboChangeListing->itemText(0),
              QStringLiteral("[1] Deletion of 1 line at line (2) : \"") + shown + QLatin1Char('"'));
    EXPECT_EQ(window.cmboChangeListing->itemText(1),
              QStringLiteral("[2] Addition of 1 line at line (3) : \"short    line\""));
}

TEST_F(MvoCompareFiles, SettingsDefaultsAndRoundTrip)
{
    // The file does not exist yet, so everything read from it below is a default.
    const QString ini = path("MVO_SearchHistory.INI");
    const CompareFilesSettingsClassic d = CompareFilesSettingsClassic::read(ini);
    EXPECT_TRUE(d.bShowLegend);
    EXPECT_TRUE(d.mbBeepWhenDone_CF);
    EXPECT_TRUE(d.mbRemoveBlankLines_CF);
    EXPECT_FALSE(d.mbShowReportOnly_CF);
    EXPECT_EQ(d.report.mlReportDefaultFileType_CF, 1);
    EXPECT_EQ(d.report.mlReportDefaultStyle_CF, 1);
    EXPECT_EQ(d.report.msgReportTitleHTM_CF, QStringLiteral("Morvello"));
    EXPECT_TRUE(d.report.msgReportFileCSV_CF.endsWith(QStringLiteral("/MorvelloReport.CSV")));
    EXPECT_EQ(d.FontName, QStringLiteral("Times New Roman"));
    EXPECT_EQ(d.FontSize, 8.0f);
    EXPECT_FALSE(d.FontBold || d.FontItalic);
    // The sheet, row and column lists start as "1" although their switches start off, so turning a
    // switch on has a usable value at once.
    for (const QString& list : {d.msExcelSheetNumberMaster, d.msExcelSheetNumberSource, d.msExcelRowsMaster,
                                d.msExcelColsMaster, d.msExcelRowsSource, d.msExcelColsSource})
        EXPECT_EQ(list, QStringLiteral("1"));
    EXPECT_FALSE(d.mbExcelUseRowsMaster || d.mbExcelUseColsSource || d.mbExcelCompareFormulas || d.mbHTMLCompareSource);

    CompareFilesSettingsClassic s = d;
    s.bShowLegend = false;
    s.mbBeepWhenDone_CF = false;
    s.mbShowReportOnly_CF = true;
    s.report.mlReportDefaultFileType_CF = 3;
    // An empty title is a choice of the user. It has to come back empty and not turn into the
    // default "Morvello".
    s.report.msgReportTitleHTM_CF = QString();
    s.FontName = QStringLiteral("Liberation Mono");
    s.FontSize = 9.75f;
    s.FontBold = true;
    s.msExcelRowsSource = QStringLiteral("2-4");
    s.mbExcelUseRowsSource = true;
    s.mbHTMLCompareSource = true;
    ASSERT_TRUE(s.save(ini));
    // The size is stored with its fraction and rounded when it is read, which is why the same
    // value comes back as 10 further down.
    EXPECT_EQ(platform::ini::readString(ini, QStringLiteral("CompareFiles"), QStringLiteral("FontSize"), QString()),
              QStringLiteral("9.75"));
    // Read from the file directly, since it pins the section and the spelling that the reader
    // depends on and not just that save and read agree.
    EXPECT_EQ(platform::ini::readString(ini, QStringLiteral("General"), QStringLiteral("BeepWhenDone_CF"), QString()),
              QStringLiteral("FALSE"));
    const CompareFilesSettingsClassic back = CompareFilesSettingsClassic::read(ini);
    EXPECT_FALSE(back.bShowLegend);
    EXPECT_FALSE(back.mbBeepWhenDone_CF);
    EXPECT_TRUE(back.mbShowReportOnly_CF);
    EXPECT_EQ(back.report.mlReportDefaultFileType_CF, 3);
    EXPECT_EQ(back.report.msgReportTitleHTM_CF, QString());
    EXPECT_EQ(back.FontName, QStringLiteral("Liberation Mono"));
    EXPECT_EQ(back.FontSize, 10.0f); // read as a whole number
    EXPECT_TRUE(back.FontBold);
    EXPECT_EQ(back.msExcelRowsSource, QStringLiteral("2-4"));
    EXPECT_TRUE(back.mbExcelUseRowsSource);
    EXPECT_TRUE(back.mbHTMLCompareSource);

    // Only "FALSE" in capitals is false; sizes round halves to even.
    const struct
    {
        // Written to the file as it stands here, past save, to try values that save itself would
        // not produce. "false" in small letters and an empty value both leave the legend on.
        const char* legend;
        const char* size;
        bool shown;
        // 8.25 becomes 8; 8.5 lies halfway and goes to the even 8; 9.5 goes to the even 10. Plain
        // rounding up of halves would give 9 for the second.
        float read;
    } cases[] = {{"false", "8.25", true, 8.0f}, {"", "8.5", true, 8.0f}, {"FALSE", "9.5", false, 10.0f}};
    for (const auto& c : cases) {
        platform::ini::writeString(ini, QStringLiteral("CompareFiles"), QStringLiteral("ShowLegend"),
                                   QString::fromLatin1(c.legend));
        platform::ini::writeString(ini, QStringLiteral("CompareFiles"), QStringLiteral("FontSize"),
                                   QString::fromLatin1(c.size));
        const CompareFilesSettingsClassic r = CompareFilesSettingsClassic::read(ini);
        EXPECT_EQ(r.bShowLegend, c.shown) << c.legend;
        EXPECT_EQ(r.FontSize, c.read) << c.size;
    }
}

TEST_F(MvoCompareFiles, TheWindowLoadsAndSavesItsSections)
{
    // The window reads its settings from this global path when it is made, so the path and the two
    // lists have to be ready before the constructor runs.
    gsIniFileClassic = path("MVO_SearchHistory.INI");
    platform::mru::saveAdded(gsIniFileClassic, QStringLiteral("MasterSearchFile"),
                             {QStringLiteral("/old/m.txt"), QStringLiteral("/new/m.txt")});
    platform::mru::saveAdded(gsIniFileClassic, QStringLiteral("SourceSearchFile"), {QStringLiteral("/new/s.txt")});
    {
        frmCompareFilesClassic window;
        // The last entry of the list that was saved is the one the window starts with.
        EXPECT_EQ(window.msFileMaster, QStringLiteral("/new/m.txt"));
        EXPECT_EQ(window.msFileSource, QStringLiteral("/new/s.txt"));
        window.report.msgReportFileTXT_CF = QStringLiteral("/reports/r.txt");
        window.mbExcelCompareFormulas = true;
        // Closing the window is what writes its settings; the inner block then destroys it before
        // the file is read again.
        window.close();
    }
    const CompareFilesSettingsClassic back = CompareFilesSettingsClassic::read(gsIniFileClassic);
    EXPECT_EQ(back.report.msgReportFileTXT_CF, QStringLiteral("/reports/r.txt"));
    EXPECT_TRUE(back.mbExcelCompareFormulas);
    // The path is global and points into the directory of this test, so it is cleared before that
    // directory goes.
    gsIniFileClassic.clear();
}

// The real main window with the real compare-files window: the menu items
// reach the window by member name, as a user's key presses do.
TEST(MvoCompareFilesInTheMainWindow, MenuCommandsReachTheWindow)
{
    // This test does not use the fixture; the sandbox gives it its own folders and environment.
    Sandbox box;
    // The recorder's script takes the place of the text viewer and keeps the arguments it is
    // started with, so the test can tell which file was opened.
    Recorder viewer(box);
    box.env().set("KESTRANE_TEXT_VIEWER", viewer.script());
    // The main window makes its children by name, so the name has to be registered before
    // ShowChildWindow asks for it.
    RegisterCompareFilesWindowClassic();
    // Against the source, "beta" is changed, "delta" is deleted and "zeta" is added, which makes
    // the three differences expected below.
    const QString master = box.writeFile(QStringLiteral("m.txt"), "alpha\r\nbeta\r\ngamma\r\ndelta\r\nepsilon\r\n");
    const QString source = box.writeFile(QStringLiteral("s.txt"), "alpha\r\nBETA\r\ngamma\r\nepsilon\r\nzeta\r\n");

    auto* main = new frmMainMDIClassic;
    main->resize(900, 600);
    main->show();
    QApplication::setActiveWindow(main);
    main->ShowChildWindow(QStringLiteral("frmCompareFiles"));
    auto* window = qobject_cast<frmCompareFilesClassic*>(main->childWindow(QStringLiteral("frmCompareFiles")));
    ASSERT_TRUE(window);
    // The report command has to be on show in the main window's menu while the compare window is
    // open.
    EXPECT_TRUE(main->mnuReportTextFile->isVisible());
    window->msFileMaster = master;
    window->msFileSource = source;
    window->report.msgReportFileTXT_CF = box.path(QStringLiteral("work/report.txt"));

    QSignalSpy done(window, &frmCompareFilesClassic::comparisonCompleted);
    main->mnuRefresh->trigger(); // F5
    // Triggering the action starts the run; the completion comes through the event loop, which
    // wait keeps going.
    ASSERT_TRUE(done.wait(20000));
    EXPECT_EQ(window->lNumberOfDifferences, 3);

    main->mnuReportTextFile->trigger();
    EXPECT_TRUE(QFile::exists(box.path(QStringLiteral("work/report.txt"))));
    // The whole argument list is compared: the viewer must be started with the path as a single
    // argument and nothing else.
    EXPECT_EQ(viewer.takeArguments(), QStringList{box.path(QStringLiteral("work/report.txt"))});

    // Writes the screenshot of the documentation when asked to.
    const QString shot = qEnvironmentVariable("MVO_SCREENSHOT");
    if (!shot.isEmpty()) {
        main->mdiArea()->currentSubWindow()->showMaximized();
        // Lets the resize and the painting it causes take place before the picture is taken.
        QCoreApplication::processEvents();
        main->grab().save(shot);
    }
    main->close();
    // No event loop runs here that would carry out deletions put off until later, so they are
    // delivered by hand. This has to happen before the sandbox and its environment go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The factory is kept for the whole process; an empty one takes the name out again for tests
    // that follow.
    frmMainMDIClassic::setChildFactory(QStringLiteral("frmCompareFiles"), {});
}

TEST(MvoLayout, RowCapAndColumnZero)
{
    const struct
    {
        long height;
        long grid;
        // A row that fits stays as it is, like 4000 in 5000. A row of 6000 is cut to 3000 in a
        // grid of 5000, but in grids of 1500 and 2000 it gets the grid's full height.
        long capped;
    } cases[] = {{4000, 5000, 4000}, {6000, 5000, 3000}, {6000, 1500, 1500}, {6000, 2000, 2000}};
    for (const auto& c : cases)
        EXPECT_EQ(CapRowHeight(c.height, c.grid), c.capped) << c.height << " in " << c.grid;

    QFont font(QStringLiteral("Liberation Serif"));
    font.setPointSize(10);
    // The number is measured with a blank behind it, and the width is then widened by 15 percent.
    // At 96 dpi a pixel is 1440 / 96 = 15 twips, which is the other factor below.
    const int pixels = QFontMetrics(font).horizontalAdvance(QStringLiteral("1234 "));
    EXPECT_EQ(SizeColumnTwips(font, 1234, 96), int(std::lround(1.15 * pixels * 15)));
    // An empty text still takes up one line, so a row cannot shrink to nothing.
    EXPECT_EQ(WrappedLineCount(QString(), font, 50), 1);
    EXPECT_GT(WrappedLineCount(QString(40, QLatin1Char('w')), font, 50), 2);
    // Counting stops where more lines no longer change the row.
    EXPECT_EQ(WrappedLineCount(QString(40, QLatin1Char('w')), font, 50, 2), 2);
    EXPECT_EQ(WrappedLineCount(QStringLiteral("w"), font, 50, 2), 1);
    // The values fit a whole division with two lines to spare: 100 / 20 = 5 gives 7, and a height
    // below zero leaves the 2.
    EXPECT_EQ(RowLinesWorthCounting(100, 20), 7);
    EXPECT_EQ(RowLinesWorthCounting(-5, 20), 2);
}

// Rows are counted from the font's advances where they surely fit on one
// line: the count must be the layout's at every width, the widths around
// each text's own width above all.
TEST(MvoLayout, WrappedLinesAreTheLayoutsAtEveryWidth)
{
    // The reference to measure against: it breaks the text with QTextLayout at each width and
    // counts the lines, with no short cut.
    const auto layoutLines = [](const QString& text, const QFont& font, int width) {
        QTextLayout layout(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        int lines = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width has to be set before the next line is made, since it decides where this
            // one ends. A width of 0 or less is raised to 1, which happens for the short text "i"
            // at natural - 2.
            line.setLineWidth(std::max(1, width));
            ++lines;
        }
        layout.endLayout();
        return std::max(1, lines);
    };
    // The texts are picked for places where adding up single advances can go wrong: kerned pairs
    // and ligatures, blanks at the ends, tabs, soft hyphens, and scripts that run from right to
    // left or need another font.
    const QString texts[] = {
        QStringLiteral("The quick brown fox jumps over the lazy dog."),
        QStringLiteral("AVAVAVAV To Ty Yo LT WAVE fi fl ffi"),
        QStringLiteral("   leading and trailing blanks   "),
        QStringLiteral("tab\tinside\tthe\tline"),
        QString::fromUtf8("na\u00efve caf\u00e9 \u00bd \u00d7 soft\u00adhyphen"),
        QString::fromUtf8("\u65e5\u672c\u8a9e and \u05e2\u05d1\u05e8\u05d9\u05ea"),
        QString(120, QLatin1Char('w')),
        QStringLiteral("i"),
    };
    QFont serif(QStringLiteral("Liberation Serif"));
    serif.setPointSize(10);
    QFont mono(QStringLiteral("Liberation Mono"));
    mono.setPointSize(9);
    QFont spaced = serif;
    // Extra space between letters changes the width of a text without changing its letters, so an
    // estimate made from the plain font would be too small.
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 3);
    for (const QFont& font : {serif, mono, spaced}) {
        for (const QString& text : texts) {
            // Rounded up, so the text just fits at this width. The widths one and two pixels to
            // either side test the border between one line and two.
            const int natural = int(std::ceil(QFontMetricsF(font).horizontalAdvance(text)));
            for (int width : {1, 20, natural / 2, natural - 2, natural - 1, natural, natural + 1, natural + 2,
                              natural + 40, natural * 2, 2000}) {
                SCOPED_TRACE(text.toStdString() + " at " + std::to_string(width));
                EXPECT_EQ(WrappedLineCount(text, font, width), layoutLines(text, font, width));
            }
        }
    }
}

// Every line number shows whole, in both number columns of both views, at
// the window's own font: each number fits its cell's text room unelided.
TEST_F(MvoCompareFiles, LineNumbersShowWholeAtTheGridsFont)
{
    // The counts give numbers of one to four digits, so the column has to be wide enough for the
    // longest number of each file.
    for (const int lines : {9, 60, 150, 1200}) {
        QByteArray master, source;
        for (int i = 1; i <= lines; ++i) {
            master += "line " + QByteArray::number(i) + "\r\n";
            source += (i == lines / 2 ? "changed " : "line ") + QByteArray::number(i) + "\r\n";
        }
        writeFile(path("a.txt"), master);
        writeFile(path("b.txt"), source);
        frmCompareFilesClassic window;
        window.mbRemoveBlankLines_CF = false;
        window.msFileMaster = path("a.txt");
        window.msFileSource = path("b.txt");
        window.resize(900, 600);
        window.show();
        ASSERT_TRUE(runToCompletion(window));
        // Side by side, then merged ("All In One").
        const struct
        {
            LineGrid* grid;
            int column;
            bool merged;
        } columns[] = {{window.msfgMaster, 0, false},
                       {window.msfgSource, 0, false},
                       {window.msfgAllInOne, 0, true},
                       {window.msfgAllInOne, 2, true}};
        for (const auto& c : columns) {
            // The click switches the view to and fro. It is made once, for the first merged
            // column; for the second the merged grid is already visible, and another click would
            // hide it.
            if (c.merged && !window.msfgAllInOne->isVisible())
                window.cmdCompareFilesViewFormat->click();
            ASSERT_GE(c.grid->rowCount(), lines) << c.grid->objectName().toStdString();
            const QFontMetrics metrics(c.grid->font());
            // Qt's item views leave the focus frame margin plus one pixel free on each side of the
            // text. Leaving this out would pass numbers that are cut on the screen.
            const int margins = 2 * (c.grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, c.grid) + 1);
            const int room = c.grid->columnWidth(c.column) - (c.grid->showGrid() ? 1 : 0) - margins;
            QString cut;
            for (int r = 0; r < c.grid->rowCount() && cut.isEmpty(); ++r) {
                const QString number = c.grid->model()->index(r, c.column).data().toString();
                // elidedText returns the text unchanged if it fits the width, so any difference
                // means the number is shown shortened.
                if (metrics.elidedText(number, Qt::ElideRight, room) != number)
                    cut = number;
            }
            EXPECT_TRUE(cut.isEmpty()) << lines << " lines, " << c.grid->objectName().toStdString() << " column "
                                       << c.column << ": \"" << cut.toStdString() << "\" in " << room
                                       << " px of text room";
        }
    }
}

// A window compared while nobody sees it (a batch run's) sizes its rows
// when its grids are first shown: facing rows as tall as the one that
// wraps, in both views.
TEST_F(MvoCompareFiles, RowsOfAWindowComparedUnseenAreSizedWhenShown)
{
    writeFile(path("a.txt"), "short\r\nline\r\n");
    writeFile(path("b.txt"), "short\r\n" + QByteArray(300, 'w') + "\r\n");
    frmCompareFilesClassic window;
    window.mbRemoveBlankLines_CF = false;
    window.msFileMaster = path("a.txt");
    window.msFileSource = path("b.txt");
    window.resize(800, 600);
    // The run ends before the window is shown, so the rows cannot have been measured against a
    // visible grid yet.
    ASSERT_TRUE(runToCompletion(window));
    window.show();
    EXPECT_GT(window.msfgSource->rowHeight(1), window.msfgSource->rowHeight(0));
    // The master's "line" is short, but its row has to take the height of the wrapped row beside
    // it, or the two grids would drift apart when scrolled.
    EXPECT_EQ(window.msfgMaster->rowHeight(1), window.msfgSource->rowHeight(1));
    window.cmdCompareFilesViewFormat_Click();
    ASSERT_TRUE(window.msfgAllInOne->isVisible());
    // The test does not rely on where the long line stands in the merged view, so it takes the
    // tallest row and compares it with the first, which holds "short".
    int tallest = 0;
    for (int r = 0; r < window.msfgAllInOne->rowCount(); ++r)
        tallest = std::max(tallest, window.msfgAllInOne->rowHeight(r));
    EXPECT_GT(tallest, window.msfgAllInOne->rowHeight(0));
}

TEST_F(MvoCompareFiles, GridsShareTheWindowAndTheLegendToggles)
{
    writeFile(path("a.txt"), "short\r\nline\r\n");
    writeFile(path("b.txt"), "short\r\n" + QByteArray(300, 'w') + "\r\n");
    frmCompareFilesClassic window;
    // The sizes below are worked out at 96 dpi, where a pixel is 15 twips; at another resolution
    // the fixed pixel values would not hold.
    ASSERT_EQ(window.logicalDpiX(), 96);
    window.mbRemoveBlankLines_CF = false;
    window.msFileMaster = path("a.txt");
    window.msFileSource = path("b.txt");
    window.resize(800, 600);
    window.show();
    ASSERT_TRUE(runToCompletion(window));

    // Column 1 is the master's width less its column 0 and 260 twips, on
    // both sides; column 2 is 260 twips.
    const int w1 = std::max(0, window.toTwips(window.msfgMaster->width())
                                   - window.toTwips(window.msfgMaster->columnWidth(0)) - 260);
    // The window is 800 wide and the grids share it equally, so the source starts at 400.
    EXPECT_EQ(window.msfgMaster->width(), 400);
    EXPECT_EQ(window.msfgMaster->columnWidth(1), window.toPixels(w1));
    // The source takes the width worked out from the master, not from its own number column, so
    // the texts on both sides wrap at the same place.
    EXPECT_EQ(window.msfgSource->columnWidth(1), window.toPixels(w1));
    EXPECT_EQ(window.msfgSource->columnWidth(2), window.toPixels(260));
    EXPECT_EQ(window.msfgSource->x(), 400);
    // The long source line wraps; the master row beside it is as tall.
    EXPECT_GT(window.msfgSource->rowHeight(1), window.msfgSource->rowHeight(0));
    EXPECT_EQ(window.msfgMaster->rowHeight(1), window.msfgSource->rowHeight(1));

    const QRect before = window.msfgMaster->geometry();
    window.cmdHideLegend->click();
    EXPECT_TRUE(window.tbLegend->isHidden());
    // The grid takes over the height of the legend, 330 twips or 22 pixels.
    EXPECT_EQ(window.msfgMaster->height(), before.height() + window.toPixels(330));
    window.mnuViewLegend_Click();
    // Showing the legend again has to restore the geometry exactly, so that repeated toggling does
    // not make the grid creep.
    EXPECT_EQ(window.msfgMaster->geometry(), before);

    window.resize(20, 600);
    // Half of 20 pixels is 150 twips, less than the 260 that are taken off, so the width would be
    // negative and is held at 0.
    EXPECT_EQ(window.msfgMaster->columnWidth(1), 0);
}
