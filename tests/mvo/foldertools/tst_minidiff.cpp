// The mini-diff tool: row lists, rows copied from the compare-files lines,
// "the quick fox" against "the slow fox" in both views, additions and
// deletions, line-level reports with the format and style of the buttons,
// the defaults of its settings, and hiding against closing.
#include "matchloom/control/cmatchloomctrl.h"
#include "mvo/foldertools/frmcomparefilesminidiff.h"
#include "mvo/foldertools/frmfindtextinfilesoptions.h"
#include "mvo/foldertools/rowlist.h"
#include "platform/core/ini.h"
#include "platform/ui/titlewidth.h"

#include "foldertoolstest.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include <map>

namespace {

// The format of the character at a position of the box's plain text.
QTextCharFormat formatAt(QTextEdit* box, int position)
{
    QTextCursor cursor(box->document());
    // A cursor's charFormat() describes the character before it, so the cursor goes one further:
    // for position 0 it stands at 1 and reads the first character.
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}

// Runs of the box's text that carry one colour, as "text:rgb:flags" with
// flags b (bold), u (underline), s (strike-through); unformatted runs are
// left out.
QStringList formattedRuns(QTextEdit* box)
{
    // Each character gets a key made of its colour and flags, and neighbours with the same key are
    // joined. In "x a b c" with "x " and " b " coloured, the "a" and the "c" have an empty key,
    // which leaves two entries, "x :0,0,255:bs" and " b :0,255,0:bu".
    QStringList runs;
    const QString text = box->toPlainText();
    QString run;
    QString key;
    // The run is cleared even when it has no key and isn't listed; otherwise plain text would end
    // up at the front of the next coloured run.
    const auto flush = [&] {
        if (!run.isEmpty() && !key.isEmpty())
            runs << run + QLatin1Char(':') + key;
        run.clear();
    };
    // A line break takes one position in the plain text and one in the document, so the same index
    // serves for both.
    for (int i = 0; i < text.size(); ++i) {
        const QTextCharFormat f = formatAt(box, i);
        QString k;
        // Text explicitly set to black counts as unformatted, just like text with no colour of its
        // own.
        if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().color() != QColor(Qt::black)) {
            const QColor c = f.foreground().color();
            k = QStringLiteral("%1,%2,%3:").arg(c.red()).arg(c.green()).arg(c.blue());
            k += f.fontWeight() == QFont::Bold ? QStringLiteral("b") : QString();
            k += f.fontUnderline() ? QStringLiteral("u") : QString();
            k += f.fontStrikeOut() ? QStringLiteral("s") : QString();
        }
        // The finished run is listed under the old key, so the flush has to come before key takes
        // the new value.
        if (k != key)
            flush();
        key = k;
        run += text.at(i);
    }
    // No change of key follows the last run. Without this flush a coloured word at the very end,
    // such as " three" in "one\ntwo four three", would be lost.
    flush();
    return runs;
}

// The tests share the tool's single instance: instance() makes it when there is none, and TearDown
// deletes it, so each test gets a tool built anew. Settings a test wants loaded must therefore be
// written before its first call of instance() or tool().
class MvoMiniDiff : public FolderToolsTest
{
protected:
    void SetUp() override
    {
        // The box and the recorder used next belong to the base fixture, so its SetUp goes first.
        FolderToolsTest::SetUp();
        // A report is opened through this script, which records its arguments, so the tests can
        // check what was opened without starting a viewer.
        m_box.env().set("KESTRANE_OPENER", m_recorder.script());
    }
    void TearDown() override
    {
        // The tool goes before the base fixture takes down the surroundings it was made in.
        delete frmCompareFilesMiniDiff::instance();
        FolderToolsTest::TearDown();
    }
    static frmCompareFilesMiniDiff* tool()
    {
        // Switches the beep off for tests that compare. Tests that look at the loaded settings
        // call instance() directly, since this changes one of them.
        frmCompareFilesMiniDiff* t = frmCompareFilesMiniDiff::instance();
        t->cbBeepWhenDone->setChecked(false);
        return t;
    }
    static void compare(frmCompareFilesMiniDiff* t, const QString& master, const QString& source)
    {
        // setPlainText replaces what the boxes held, so one test can compare several pairs in
        // turn. The click returns with the comparison done, and the callers read the results at
        // once.
        t->rtbMaster->setPlainText(master);
        t->rtbSource->setPlainText(source);
        t->cmdShowDifferences->click();
    }
};

} // namespace

TEST(MvoRowList, NumbersAndRangesInTheOrderWritten)
{
    // Numbers keep the order written and are not sorted: "5,2-4" gives 5, 2, 3, 4. A range that
    // runs downwards gives nothing, while a dash with a number on one side only leaves that
    // number: "2-" gives 2 and "-3" gives 3.
    const struct
    {
        const char* list;
        std::vector<long> numbers;
    } cases[] = {
        {"2-4,6,10", {2, 3, 4, 6, 10}},
        {"5,2-4", {5, 2, 3, 4}},
        {"4-2", {}},
        {"007", {7}},
        {"1,2,3", {1, 2, 3}},
        {" 2 - 3 ", {2, 3}},
        {"2,", {2}}, // a number left waiting at the end is kept
        {"2-", {2}},
        {"a,3", {3}}, // not a whole number: skipped
        {"-3", {3}},
        {"", {}},
        {"1-1000000", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}, // ranges stop at the last row
    };
    // The 10 is the last row there is: "1-1000000" has to stop there instead of producing a
    // million numbers.
    for (const auto& c : cases)
        EXPECT_EQ(RowListNumbersClassic(QString::fromLatin1(c.list), 10), c.numbers) << c.list;
}

TEST_F(MvoMiniDiff, RowButtonsAppendTheListedLines)
{
    frmCompareFilesMiniDiff* t = tool();
    const std::map<long, QString> lines{{1, "one"}, {2, "two"},   {3, "three"}, {4, "four"},
                                        {6, "six"}, {7, "seven"}, {10, "ten"}};
    MiniDiffRowsClassic rows;
    // The callback fills text and returns true for a line that exists, and returns false for one
    // to be passed over. It holds the map by reference, so the map must live as long as the
    // buttons are clicked.
    rows.master = [&](long n, QString& text) {
        const auto found = lines.find(n);
        if (found == lines.end())
            return false;
        text = found->second;
        return true;
    };
    // This one has a line for every number, so the empty result for "4-2" below can only come from
    // the list itself.
    rows.source = [](long n, QString& text) {
        text = QStringLiteral("s%1").arg(n);
        return true;
    };
    // Equal to the highest line in the map, so the 10 in "2-4,6,10" is still in range.
    rows.maxNumber = 10;
    t->setRows(rows);
    t->rtbMaster->clear();
    t->txtMasterRows->setText(QStringLiteral("2-4,6,10"));
    t->cmdCopyAndPasteMasterRows->click();
    EXPECT_EQ(t->rtbMaster->toPlainText(), QStringLiteral("two\nthree\nfour\nsix\nten\n"));
    // The box isn't cleared in between: "seven" has to land after "ten", which shows that a click
    // appends. "007" is read as 7.
    t->txtMasterRows->setText(QStringLiteral("5,007"));
    t->cmdCopyAndPasteMasterRows->click(); // 5 is no line: nothing for it
    EXPECT_EQ(t->rtbMaster->toPlainText(), QStringLiteral("two\nthree\nfour\nsix\nten\nseven\n"));
    t->txtSourceRows->setText(QStringLiteral("4-2"));
    t->rtbSource->clear();
    t->cmdCopyAndPasteSourceRows->click();
    EXPECT_EQ(t->rtbSource->toPlainText(), QString());
    // The same row copied twice stands there twice; repeated clicks aren't filtered.
    t->txtSourceRows->setText(QStringLiteral("1"));
    t->cmdCopyAndPasteSourceRows->click();
    t->cmdCopyAndPasteSourceRows->click();
    EXPECT_EQ(t->rtbSource->toPlainText(), QStringLiteral("s1\ns1\n"));
}

// The " Master" and " Source" labels stand whole on the compare page:
// below its top edge and as high as their text.
TEST_F(MvoMiniDiff, TheBoxLabelsAreNotClipped)
{
    frmCompareFilesMiniDiff* t = tool();
    t->resize(800, 600);
    t->show();
    // Lets the layout give the labels their places before their geometry is read.
    QApplication::processEvents();
    for (QLabel* label : {t->lblMaster, t->lblSource}) {
        SCOPED_TRACE(label->text().toStdString());
        EXPECT_GE(label->y(), 0);
        EXPECT_GE(label->height(), label->sizeHint().height());
        // bottom() is the last pixel row inside the label, so a label that ends right where the
        // box begins gives y() - 1 and passes.
        EXPECT_LE(label->geometry().bottom(), t->rtbMaster->y());
    }
}

// The folder tools' dialogs open wide enough for their whole titles.
TEST_F(MvoMiniDiff, TheToolsShowTheirWholeTitles)
{
    frmFindTextInFilesOptions options;
    // The list needs one common type, hence the casts of the two dialogs to QWidget.
    for (QWidget* d : {static_cast<QWidget*>(tool()), static_cast<QWidget*>(&options)}) {
        d->show();
        EXPECT_GE(d->width(), platform::ui::titleBarWidth(d)) << d->windowTitle().toStdString();
        d->hide();
    }
}

TEST_F(MvoMiniDiff, TheQuickFoxAgainstTheSlowFoxInBothViews)
{
    frmCompareFilesMiniDiff* t = tool();
    EXPECT_EQ(t->cmdChangeViewFormat->text(), QStringLiteral("Side By Side"));
    EXPECT_FALSE(t->rtbAIODiff->isHidden());
    compare(t, QStringLiteral("the quick fox"), QStringLiteral("the slow fox"));
    // A word replaced by another counts as one change, not as a deletion and an addition.
    EXPECT_EQ(t->MLQMiniDiff->FileCompareResultsCount(), 1);
    EXPECT_EQ(t->panelText(3), QStringLiteral("Compare Completed"));
    EXPECT_TRUE(t->panelText(5).endsWith(QStringLiteral(" (Sec)")));
    // The source's word is put in front of the master's: "the", then " slow", then " quick " and
    // the remaining blank, which makes two blanks before "fox".
    EXPECT_EQ(t->rtbAIODiff->toPlainText(), QStringLiteral("the slow quick  fox"));
    // By position: 3 to 7 is " slow", underlined as inserted; 8 to 14 is " quick ", struck through
    // as the master's; 15 is the blank left over from the insertion. That blank is a run of its
    // own because its flags differ, though the colour is the same.
    EXPECT_EQ(formattedRuns(t->rtbAIODiff),
              (QStringList{QStringLiteral(" slow:255,0,0:bu"), QStringLiteral(" quick :255,0,0:bs"),
                           QStringLiteral(" :255,0,0:bu")}));
    // The blank after "slow" keeps the change's colour: the inserted text
    // sits between "slow" and that blank.
    EXPECT_EQ(formatAt(t->rtbAIODiff, 15).foreground().color(), QColor(255, 0, 0));
    EXPECT_TRUE(formatAt(t->rtbAIODiff, 15).fontUnderline());
    // Position 16 is the "f" of "fox", the first character after the change, and must carry no
    // colour.
    EXPECT_FALSE(formatAt(t->rtbAIODiff, 16).hasProperty(QTextFormat::ForegroundBrush));

    t->cmdChangeViewFormat->click();
    EXPECT_EQ(t->cmdChangeViewFormat->text(), QStringLiteral("All In One"));
    EXPECT_TRUE(t->rtbAIODiff->isHidden());
    EXPECT_FALSE(t->rtbMasterDiff->isHidden());
    // Side by side, each box shows its own text unmixed, so here the coloured run takes in the
    // blanks on both sides of the word in the source as well.
    EXPECT_EQ(t->rtbMasterDiff->toPlainText(), QStringLiteral("the quick fox"));
    EXPECT_EQ(formattedRuns(t->rtbMasterDiff), QStringList{QStringLiteral(" quick :255,0,0:bs")});
    EXPECT_EQ(formattedRuns(t->rtbSourceDiff), QStringList{QStringLiteral(" slow :255,0,0:bu")});

    t->cmdChangeViewFormat->click();
    EXPECT_EQ(t->cmdChangeViewFormat->text(), QStringLiteral("Side By Side"));
    EXPECT_FALSE(t->rtbAIODiff->isHidden());
    // The merged text comes back the same after switching views twice, with no new click on the
    // compare button.
    EXPECT_EQ(t->rtbAIODiff->toPlainText(), QStringLiteral("the slow quick  fox"));
}

TEST_F(MvoMiniDiff, AdditionsAndDeletionsAcrossLines)
{
    frmCompareFilesMiniDiff* t = tool();
    compare(t, QStringLiteral("x a c"), QStringLiteral("a b c"));
    // "x " deleted at the very start, "b " added after "a ".
    EXPECT_EQ(t->rtbAIODiff->toPlainText(), QStringLiteral("x a b c"));
    // Blue and struck through marks words found only in the master, green and underlined those
    // found only in the source; red is kept for changes. "x " has no blank in front because it
    // starts the text.
    EXPECT_EQ(formattedRuns(t->rtbAIODiff),
              (QStringList{QStringLiteral("x :0,0,255:bs"), QStringLiteral(" b :0,255,0:bu")}));

    // Words of a second line keep their numbers: the line break counts as
    // two separators on both sides.
    compare(t, QStringLiteral("one\ntwo three"), QStringLiteral("one\ntwo four"));
    // Again the source's word comes first. The change ends the text, so neither run has a blank
    // after its word.
    EXPECT_EQ(t->rtbAIODiff->toPlainText(), QStringLiteral("one\ntwo four three"));
    EXPECT_EQ(formattedRuns(t->rtbAIODiff),
              (QStringList{QStringLiteral(" four:255,0,0:bu"), QStringLiteral(" three:255,0,0:bs")}));

    // Empty boxes: no difference, nothing coloured.
    compare(t, QString(), QString());
    EXPECT_EQ(t->MLQMiniDiff->FileCompareResultsCount(), 0);
    EXPECT_TRUE(formattedRuns(t->rtbAIODiff).isEmpty());
}

TEST_F(MvoMiniDiff, DefaultsWithoutASection)
{
    // Taken from instance() and not from tool(), which would already have unchecked the beep box
    // tested below.
    frmCompareFilesMiniDiff* t = frmCompareFilesMiniDiff::instance();
    const QString home = m_box.path(QStringLiteral("home"));
    // With nothing stored, the report paths fall back to the home directory, which is a folder of
    // the test's box.
    EXPECT_EQ(t->txtDefaultReportTXT->text(), QDir(home).filePath(QStringLiteral("MiniDiffDiffReport.TXT")));
    EXPECT_EQ(t->txtDefaultReportCSV->text(), QDir(home).filePath(QStringLiteral("MiniDiffDiffReport.CSV")));
    EXPECT_EQ(t->txtDefaultReportHTM->text(), QDir(home).filePath(QStringLiteral("MiniDiffDiffReport.HTM")));
    EXPECT_EQ(t->txtReportTitleHTML->text(), QStringLiteral("MiniDiff"));
    EXPECT_EQ(t->rbDefaultReport->checkedId(), 1);
    EXPECT_EQ(t->rbDefaultReportStyle->checkedId(), 1);
    // The style choice goes with report type 1, the HTML report; the report test below checks that
    // choosing type 2 hides it.
    EXPECT_FALSE(t->frameReportStyle->isHidden());
    EXPECT_TRUE(t->cbBeepWhenDone->isChecked());
    EXPECT_FALSE(t->cbShowReportOnly->isChecked());
    EXPECT_EQ(t->txtMasterRows->text(), QStringLiteral("1"));
    EXPECT_EQ(t->panelText(3), QStringLiteral("Ready To Compare!"));
    EXPECT_FALSE(t->MLQMiniDiff->FileIgnoreEmptyLines());
    EXPECT_FALSE(t->MLQMiniDiff->FileQuickCompare());
    EXPECT_FALSE(t->rtbAIODiff->toPlainText().isEmpty()); // the help until the first comparison
}

TEST_F(MvoMiniDiff, TheShippedHelpDocumentFillsTheMergedBox)
{
    const QString shipped =
        QStringLiteral(KESTRANE_TEST_DATA) + QStringLiteral("/../../mvo/foldertools/HOW TO USE THE MINI DIFF TOOL.rtf");
    // The copy must be in place before instance() builds the tool, since the box is read right
    // after that with no further step. QFile::copy doesn't overwrite, so the assertion also fails
    // if a document was already there.
    ASSERT_TRUE(QFile::copy(shipped, frmCompareFilesMiniDiff::helpDocumentPath()));
    frmCompareFilesMiniDiff* t = frmCompareFilesMiniDiff::instance();
    EXPECT_TRUE(t->rtbAIODiff->toPlainText().startsWith(QStringLiteral("How to use the Mini-Diff tool")));
    EXPECT_TRUE(t->rtbAIODiff->toPlainText().contains(QStringLiteral("2-4,6,10")));
}

TEST_F(MvoMiniDiff, ReportsCompareTheResultTextsLineByLine)
{
    frmCompareFilesMiniDiff* t = tool();
    compare(t, QStringLiteral("alpha\nbeta"), QStringLiteral("alpha\ngamma"));
    // The blank in the name is deliberate: the recorder must get the path as one argument, not
    // split in two.
    t->txtDefaultReportTXT->setText(path(QStringLiteral("md report.txt")));
    // Buttons are picked by their id in the group, the same number that checkedId() returns: 2 is
    // the text report, 1 the HTML one.
    t->rbDefaultReport->button(2)->click();
    EXPECT_TRUE(t->frameReportStyle->isHidden());
    t->cmdReport->click();
    EXPECT_EQ(m_recorder.takeArguments(), QStringList{t->txtDefaultReportTXT->text()});
    // The comparison had left "Compare Completed" in this panel, so the new text shows that the
    // report ran through.
    EXPECT_EQ(t->panelText(3), QStringLiteral("Ready"));
    // A line-level comparison: one change of line 2.
    EXPECT_EQ(t->MLQMiniDiff->FileCompareResultsCount(), 1);
    const QByteArray text = readFile(t->txtDefaultReportTXT->text());
    EXPECT_TRUE(text.contains("beta")) << text.toStdString();
    EXPECT_TRUE(text.contains("gamma")) << text.toStdString();

    t->txtDefaultReportHTM->setText(path(QStringLiteral("md.htm")));
    t->txtReportTitleHTML->setText(QStringLiteral("Two Words"));
    t->rbDefaultReport->button(1)->click();
    t->rbDefaultReportStyle->button(2)->click();
    t->cmdReport->click();
    EXPECT_EQ(m_recorder.takeArguments(), QStringList{t->txtDefaultReportHTM->text()});
    // The title is checked in two places: handed to the control, and written into the finished
    // file.
    EXPECT_EQ(t->MLQMiniDiff->ReportFileTitle(), QStringLiteral("Two Words"));
    EXPECT_TRUE(readFile(t->txtDefaultReportHTM->text()).contains("Two Words"));

    // No report type selected: nothing is written or opened.
    t->rbDefaultReport->setExclusive(false);
    t->rbDefaultReport->button(1)->setChecked(false);
    t->cmdReport->click();
    EXPECT_EQ(t->panelText(3), QStringLiteral("Ready"));
}

TEST_F(MvoMiniDiff, CloseAndEscHideTheCloseBoxSavesAndUnloads)
{
    // Written before the first instance(), which loads them. 7 is no report type, so no button is
    // checked and checkedId() gives -1, while the style 2 is taken as it stands.
    platform::ini::writeStrings(gsIniFileClassic, QStringLiteral("MiniDiff"),
                                {{QStringLiteral("mlReportDefaultFileType_MD"), QStringLiteral("7")},
                                 {QStringLiteral("mlReportDefaultStyle_MD"), QStringLiteral("2")},
                                 {QStringLiteral("cbBeepWhenDone"), QStringLiteral("false")}});
    frmCompareFilesMiniDiff* t = frmCompareFilesMiniDiff::instance();
    EXPECT_EQ(t->rbDefaultReport->checkedId(), -1);
    EXPECT_EQ(t->rbDefaultReportStyle->checkedId(), 2);
    EXPECT_TRUE(t->cbBeepWhenDone->isChecked()); // only "FALSE" is false

    MiniDiffRowsClassic rows;
    // MiniDiff() doesn't return until the tool is hidden, so the checks and the closing click are
    // queued beforehand. Naming t as the context drops the call if the tool is deleted first.
    QTimer::singleShot(0, t, [t] {
        // The row number comes up selected, so typing replaces it at once.
        EXPECT_TRUE(t->txtMasterRows->hasSelectedText());
        EXPECT_EQ(t->txtMasterRows->text(), QStringLiteral("12"));
        EXPECT_EQ(t->txtSourceRows->text(), QStringLiteral("9"));
        t->cmdClose->click();
    });
    frmCompareFilesMiniDiff::MiniDiff(nullptr, rows, true, QStringLiteral("12"), QStringLiteral("9"));
    EXPECT_TRUE(t->isHidden());
    // Hidden but still loaded: the button ends the call and keeps the object with all its fields.
    EXPECT_TRUE(frmCompareFilesMiniDiff::loaded());
    t->txtReportTitleHTML->setText(QStringLiteral("Kept"));
    QTimer::singleShot(0, t, [t] {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(t, &esc);
    });
    // With false the row numbers passed in are not taken over: the empty strings leave the "12" of
    // the first call in place. The same object is shown again, so the title typed in between is
    // still there.
    frmCompareFilesMiniDiff::MiniDiff(nullptr, rows, false, QString(), QString());
    EXPECT_EQ(frmCompareFilesMiniDiff::instance(), t);
    EXPECT_EQ(t->txtReportTitleHTML->text(), QStringLiteral("Kept"));
    EXPECT_EQ(t->txtMasterRows->text(), QStringLiteral("12"));
    // Getting the default back proves that the key isn't in the file: neither the button nor Esc
    // has saved anything so far.
    EXPECT_EQ(platform::ini::readString(gsIniFileClassic, QStringLiteral("MiniDiff"),
                                        QStringLiteral("msgReportTitleHTM_MD"), QStringLiteral("<none>")),
              QStringLiteral("<none>"));

    t->show();
    // Unlike the button and Esc, the close box writes the settings and then lets go of the tool.
    t->close();
    // The tool is deleted through a posted event, so it still counts as loaded until that is
    // flushed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(frmCompareFilesMiniDiff::loaded());
    const auto value = [&](const char* key) {
        return platform::ini::readString(gsIniFileClassic, QStringLiteral("MiniDiff"), QString::fromLatin1(key),
                                         QStringLiteral("<none>"));
    };
    EXPECT_EQ(value("msgReportTitleHTM_MD"), QStringLiteral("Kept"));
    // What is saved is the state of the buttons, not the text that was read: the unusable 7 comes
    // back as -1, the id for no selection. In the same way the "false" that was read as checked is
    // written as "TRUE".
    EXPECT_EQ(value("mlReportDefaultFileType_MD"), QStringLiteral("-1"));
    EXPECT_EQ(value("mlReportDefaultStyle_MD"), QStringLiteral("2"));
    EXPECT_EQ(value("cbBeepWhenDone"), QStringLiteral("TRUE"));
    // No tool is loaded now, so instance() builds a new one, and its title can only come from the
    // saved settings.
    EXPECT_EQ(frmCompareFilesMiniDiff::instance()->txtReportTitleHTML->text(), QStringLiteral("Kept"));
}
