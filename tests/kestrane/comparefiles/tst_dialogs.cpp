// The option dialogs of a real compare-files window, opened by its own
// buttons: the advanced compare options, the word-processor passwords, the
// HTML choice and the report options with the window's "Report Options"
// tab.
#include "tst_dialogsfixture.h"

#include "kestrane/comparefiles/comparefilesdialogs.h"
#include "kestrane/comparefiles/createreport.h"
#include "kestrane/comparefiles/frmadvancedoptionsdoc.h"
#include "kestrane/comparefiles/frmadvancedoptionshtml.h"
#include "kestrane/comparefiles/frmadvancedoptionspdf.h"
#include "kestrane/comparefiles/frmadvancedoptionsppt.h"
#include "kestrane/comparefiles/frmcomparefilesadvanced.h"
#include "kestrane/comparefiles/frmcomparefilesreportoptions.h"
#include "kestrane/comparefiles/windowsettings.h"
#include "platform/core/ui.h"
#include "platform/ui/titlewidth.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

using namespace dialogtest;

namespace {

// Sends Esc to the dialog itself, where QDialog treats it as a rejection; the tests that use it
// expect the same outcome as from Cancel.
void pressEsc(QWidget& dialog)
{
    QTest::keyClick(&dialog, Qt::Key_Escape);
}

} // namespace

// --- Advanced compare options ------------------------------------------------

class AdvancedDialog : public DialogTest
{
protected:
    // A cancelled advanced dialog stays loaded, so it is unloaded here; otherwise the next test
    // could meet the old instance. It goes before the base class tears down the window it was
    // opened from.
    void TearDown() override
    {
        frmCompareFilesAdvanced::Unload();
        DialogTest::TearDown();
    }
    // Presses the panel's button and runs act on the dialog it opens. The tests assert the result,
    // because the checks inside act mean nothing if act never ran.
    bool open(const std::function<void(frmCompareFilesAdvanced&)>& act)
    {
        return withDialog<frmCompareFilesAdvanced>(panel->cmdCompareOptionsAdvanced, act);
    }
};

TEST_F(AdvancedDialog, DoneStoresTheNumberBoxesByTheirRules)
{
    struct Case
    {
        const char* loadDelay;
        const char* horizon;
        // Text that is no number gives 0 in both boxes. A delay below 0 becomes 0 and a bracket
        // below 1 becomes 1, so 0 and -7 are stored as 1 while an empty box stays 0. Halves go to
        // the even neighbour: 2.5 gives 2, 3.5 gives 4 and 1.5 gives 2. Spaces around a number are
        // ignored, and 99999999999 is capped at the largest qint32, 2147483647.
        qint32 storedDelay, storedBracket;
    } const cases[] = {
        {"3", "5", 3, 5},
        {"-5", "0", 0, 1},
        {"abc", "", 0, 0},
        {"2.5", "-7", 2, 1},
        {"3.5", "1.5", 4, 2},
        {" 12 ", "x1", 12, 0},
        {"", "99999999999", 0, std::numeric_limits<qint32>::max()},
    };
    for (const Case& c : cases) {
        clearFlags();
        ASSERT_TRUE(open([&](frmCompareFilesAdvanced& d) {
            d.txtLoadDelay->setText(QLatin1String(c.loadDelay));
            d.txtHorizon->setText(QLatin1String(c.horizon));
            d.cmdDone->click();
        })) << c.loadDelay;
        EXPECT_EQ(window->CFO->lLoadDelay.Data(), c.storedDelay) << c.loadDelay;
        EXPECT_EQ(window->CFO->lLineBracket.Data(), c.storedBracket) << c.horizon;
        // Done marks both documents for reload in each case, but it does not call the view stale:
        // the status stays at Ready.
        EXPECT_TRUE(window->bReloadOriginal && window->bReloadModified) << c.loadDelay;
        EXPECT_EQ(window->panelText(3), QStringLiteral("Ready"));
        EXPECT_EQ(frmCompareFilesAdvanced::loaded(), nullptr) << "a Done unloads the dialog";
    }
}

TEST_F(AdvancedDialog, FillsFromTheRecordAndPassesTheHiddenGroupThrough)
{
    clsCompareFileOptions& o = *window->CFO;
    o.sIgnoreRegularExpression = QStringLiteral("^Page@@[0-9]*");
    o.bIgnoreRegExOnBothPasses = true;
    // This member is shown by cbFindSmallerSetOfChanges, with true as checked: despite the
    // opposite sound of the two names, nothing is inverted on the way in or out.
    o.bShowChangesInLargerSections = true;
    o.bCompareFaster = true;
    o.bUseLineBracket = true;
    // A 0 can sit in the record, and the box shows it as it is; only Done, by the rule for numbers
    // below 1, turns it into 1.
    o.lLineBracket = 0;
    o.lLoadDelay = 4;
    o.bModifyOriginalDocuments = false;
    o.bOptimizeFileLoading = true;
    ASSERT_TRUE(open([](frmCompareFilesAdvanced& d) {
        EXPECT_EQ(d.txtIgnoreRegularExpression->text(), QStringLiteral("^Page@@[0-9]*"));
        EXPECT_TRUE(d.cbIgnoreRegExOnBothPasses->isChecked());
        EXPECT_TRUE(d.cbFindSmallerSetOfChanges->isChecked());
        EXPECT_TRUE(d.cbCompareFaster->isChecked());
        EXPECT_TRUE(d.cbUseLineBracket->isChecked());
        EXPECT_EQ(d.txtHorizon->text(), QStringLiteral("0"));
        EXPECT_EQ(d.txtLoadDelay->text(), QStringLiteral("4"));
        EXPECT_FALSE(d.cbModifyDocuments->isChecked());
        EXPECT_TRUE(d.cbOptimizeFileLoading->isChecked());
        EXPECT_FALSE(d.frameHidden->isVisible()) << "the tuning group is never shown";
        // isHidden tells whether the field itself was hidden; isVisible is also false when just a
        // parent is hidden, so it could not show the effect of the box inside such a group.
        EXPECT_FALSE(d.txtHorizon->isHidden());
        d.cbUseLineBracket->setChecked(false);
        EXPECT_TRUE(d.txtHorizon->isHidden()) << "the line count goes with its box";
        // Checked again before Done, because Done stores the state of the box and the test expects
        // bUseLineBracket to stay true.
        d.cbUseLineBracket->setChecked(true);
        d.cmdDone->click();
    }));
    EXPECT_TRUE(o.bShowChangesInLargerSections);
    EXPECT_TRUE(o.bCompareFaster);
    EXPECT_TRUE(o.bUseLineBracket);
    EXPECT_EQ(o.lLineBracket.Data(), 1) << "a stored 0 comes back as 1";
    EXPECT_EQ(o.lLoadDelay.Data(), 4);
    EXPECT_FALSE(o.bModifyOriginalDocuments);
    EXPECT_TRUE(o.bOptimizeFileLoading);
}

TEST_F(AdvancedDialog, CancelAndEscKeepOnlyThePatternAndItsScope)
{
    // Both ways of leaving run in the same test, so the second round meets the dialog that the
    // first one kept loaded.
    for (bool esc : {false, true}) {
        clsCompareFileOptions& o = *window->CFO;
        // The record is put back to known values each round, since the first round leaves the
        // pattern and its scope changed.
        o.sIgnoreRegularExpression = QString();
        o.bIgnoreRegExOnBothPasses = false;
        o.lLoadDelay = 1;
        o.bModifyOriginalDocuments = true;
        o.bCompareFaster = false;
        clearFlags();
        ASSERT_TRUE(open([esc](frmCompareFilesAdvanced& d) {
            d.txtIgnoreRegularExpression->setText(QStringLiteral("b[ai]t"));
            d.cbIgnoreRegExOnBothPasses->setChecked(true);
            // This edit and the next two must be dropped: afterwards the record still has 1 for
            // the delay, true for modifying documents and false for comparing faster.
            d.txtLoadDelay->setText(QStringLiteral("9"));
            d.cbModifyDocuments->setChecked(false);
            d.cbCompareFaster->setChecked(true);
            if (esc)
                pressEsc(d);
            else
                d.cmdCancel->click();
        }));
        // These two are stored even though the dialog was cancelled, and noFlags below expects no
        // reload or reindex mark for them.
        EXPECT_EQ(o.sIgnoreRegularExpression.Data(), QStringLiteral("b[ai]t")) << esc;
        EXPECT_TRUE(o.bIgnoreRegExOnBothPasses) << esc;
        EXPECT_EQ(o.lLoadDelay.Data(), 1) << esc;
        EXPECT_TRUE(o.bModifyOriginalDocuments) << esc;
        EXPECT_FALSE(o.bCompareFaster) << esc;
        EXPECT_TRUE(noFlags()) << esc;
        EXPECT_EQ(window->panelText(3), QStringLiteral("Ready")) << esc;
        // Fatal, since the next two lines go through the pointer. Cancel only hides the dialog, so
        // loaded() still returns it, with bCancelled telling how it was left.
        ASSERT_NE(frmCompareFilesAdvanced::loaded(), nullptr) << "a Cancel keeps the dialog loaded";
        EXPECT_TRUE(frmCompareFilesAdvanced::loaded()->bCancelled);
        EXPECT_FALSE(frmCompareFilesAdvanced::loaded()->isVisible());
    }
    // The next showing is filled afresh from the record.
    window->CFO->lLoadDelay = 6;
    ASSERT_TRUE(open([](frmCompareFilesAdvanced& d) {
        // The kept dialog last held the dropped 9, so a 6 can come only from filling it again.
        EXPECT_EQ(d.txtLoadDelay->text(), QStringLiteral("6"));
        d.cmdDone->click();
    }));
}

// --- Word-processor passwords and the HTML choice ---------------------------

class FileTypeDialogs : public DialogTest
{};

TEST_F(FileTypeDialogs, WordPasswordsApplyCancelAndStatus)
{
    clsCompareFileOptions& o = *window->CFO;
    // The order counts: stored and the expected lists give their values as original, original
    // template, modified, modified template.
    const char* const members[] = {"sDOCPassword_TO_Original", "sDOCPasswordTemplate_TO_Original",
                                   "sDOCPassword_TO_Modified", "sDOCPasswordTemplate_TO_Modified"};
    const auto setAll = [&](const QStringList& values) {
        for (int i = 0; i < 4; ++i)
            o.setMember(QLatin1String(members[i]), values[i]);
    };
    const auto all = [&] {
        QStringList values;
        for (const char* m : members)
            values << o.member(QLatin1String(m)).toString();
        return values;
    };
    // Not among the four members, so setAll never resets it; each round checks that the dialog
    // leaves it alone.
    o.sDOCPassword_TOTW_Original = QStringLiteral("write");
    const QStringList stored{QStringLiteral("s3cret"), QStringLiteral("t1"), QStringLiteral("m2"), QString()};

    struct Case
    {
        const char* what;
        std::function<void(frmAdvancedOptionsDoc&)> act;
        QStringList expected;
        bool stale;
    } const cases[] = {
        {"apply untouched", [](frmAdvancedOptionsDoc& d) { d.cmdApply->click(); }, stored, false},
        {"clear one",
         [](frmAdvancedOptionsDoc& d) {
             d.txtDOCPassword_TO_Original->clear();
             d.cmdApply->click();
         },
         {QString(), QStringLiteral("t1"), QStringLiteral("m2"), QString()},
         true},
        {"type and apply",
         [](frmAdvancedOptionsDoc& d) {
             QTest::keyClicks(d.txtDOCPasswordTemplate_TO_Modified, QStringLiteral("new"));
             d.cmdApply->click();
         },
         {QStringLiteral("s3cret"), QStringLiteral("t1"), QStringLiteral("m2"), QStringLiteral("new")},
         true},
        {"type and cancel",
         [](frmAdvancedOptionsDoc& d) {
             d.txtDOCPassword_TO_Modified->setText(QStringLiteral("other"));
             d.cmdCancel->click();
         },
         stored, false},
        {"type and esc",
         [](frmAdvancedOptionsDoc& d) {
             d.txtDOCPassword_TO_Modified->setText(QStringLiteral("other"));
             pressEsc(d);
         },
         stored, false},
    };
    for (const Case& c : cases) {
        setAll(stored);
        clearFlags();
        ASSERT_TRUE(withDialog<frmAdvancedOptionsDoc>(panel->cmdFileOptionsDoc, [&](frmAdvancedOptionsDoc& d) {
            EXPECT_EQ(d.txtDOCPassword_TO_Original->text(), QStringLiteral("s3cret")) << c.what;
            EXPECT_EQ(d.txtDOCPassword_TO_Original->echoMode(), QLineEdit::Password);
            EXPECT_EQ(d.txtDOCPassword_TO_Original->displayText(), QStringLiteral("******")) << "masked with *";
            // If filling counted as an edit, the case that applies an untouched dialog would turn
            // the status stale.
            EXPECT_FALSE(d.changed()) << "filling is no edit";
            c.act(d);
        })) << c.what;
        EXPECT_EQ(all(), c.expected) << c.what;
        // Only an Apply after an edit changes the status, while the four flags below are set even
        // after Cancel or Esc: the panel marks the documents for the button that was pressed, not
        // for the result.
        EXPECT_EQ(window->panelText(3), c.stale ? QStringLiteral("Diff View not fresh") : QStringLiteral("Ready"))
            << c.what;
        EXPECT_TRUE(allFlags()) << c.what << ": whichever button closed it";
        EXPECT_EQ(o.sDOCPassword_TOTW_Original.Data(), QStringLiteral("write")) << "write passwords are not edited";
    }
}

TEST_F(FileTypeDialogs, TypedPasswordsAreSavedProtected)
{
    ASSERT_TRUE(withDialog<frmAdvancedOptionsDoc>(panel->cmdFileOptionsDoc, [](frmAdvancedOptionsDoc& d) {
        // Both values share the start Plain-Pass, so the one search in the saved file covers them
        // both.
        d.txtDOCPassword_TO_Original->setText(QStringLiteral("Plain-Pass-1"));
        d.txtDOCPasswordTemplate_TO_Modified->setText(QStringLiteral("Plain-Pass-2"));
        d.cmdApply->click();
    }));
    window->loading()->SaveIniFile();
    QFile ini(gsIniFile);
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    const QByteArray text = ini.readAll();
    EXPECT_FALSE(text.contains("Plain-Pass")) << "never stored in clear";

    // A second window reads the file back. Getting the typed text again shows that the protection
    // can be undone by the program, so it is no one-way hash.
    auto reread = newWindow();
    EXPECT_EQ(reread->CFO->sDOCPassword_TO_Original.Data(), QStringLiteral("Plain-Pass-1"));
    EXPECT_EQ(reread->CFO->sDOCPasswordTemplate_TO_Modified.Data(), QStringLiteral("Plain-Pass-2"));
}

TEST_F(FileTypeDialogs, HtmlChoiceTouchesTheStatusOnlyWhenItChanges)
{
    struct Case
    {
        bool before, check;
        bool esc;
        // after is the stored value and stale the status. With before false and check true, Apply
        // stores true and goes stale, while Esc keeps false and leaves Ready; setting the box to
        // the value it already has changes nothing.
        bool after, stale;
    } const cases[] = {
        {false, false, false, false, false}, {true, true, false, true, false},  {false, true, false, true, true},
        {true, false, false, false, true},   {false, true, true, false, false},
    };
    for (const Case& c : cases) {
        window->CFO->bHTMLCompareSource = c.before;
        clearFlags();
        ASSERT_TRUE(withDialog<frmAdvancedOptionsHTML>(panel->cmdFileOptionsHTML, [&](frmAdvancedOptionsHTML& d) {
            EXPECT_EQ(d.cbHTMLCompareSource->isChecked(), c.before);
            d.cbHTMLCompareSource->setChecked(c.check);
            if (c.esc)
                pressEsc(d);
            else
                d.cmdApply->click();
        }));
        EXPECT_EQ(bool(window->CFO->bHTMLCompareSource), c.after);
        EXPECT_EQ(window->panelText(3), c.stale ? QStringLiteral("Diff View not fresh") : QStringLiteral("Ready"));
        EXPECT_TRUE(allFlags());
    }
}

TEST_F(FileTypeDialogs, OptionsButtonOpensTheDialogOfTheOriginalsType)
{
    QAbstractButton* options = window->loading()->host.cmdOptionsForFileType;
    // Plain text on the modified side adds no options of its own, so the button is enabled by the
    // original alone.
    window->cbSelectModified->setEditText(emptyFile(QStringLiteral("modified.txt")));
    window->cbSelectOriginal->setEditText(emptyFile(QStringLiteral("original.doc")));
    ASSERT_TRUE(options->isEnabled());
    EXPECT_TRUE(withDialog<frmAdvancedOptionsDoc>(options, [](frmAdvancedOptionsDoc& d) { d.cmdCancel->click(); }));
    for (const char* name : {"page.htm", "data.xml"}) {
        window->cbSelectOriginal->setEditText(emptyFile(QLatin1String(name)));
        clearFlags();
        EXPECT_TRUE(withDialog<frmAdvancedOptionsHTML>(options, [](frmAdvancedOptionsHTML& d) {
            d.cmdCancel->click();
        })) << name;
        EXPECT_TRUE(allFlags()) << name;
    }
}

TEST_F(FileTypeDialogs, PdfAndPresentationButtonsOpenTheirDialogs)
{
    EXPECT_TRUE(withDialog<frmAdvancedOptionsPDF>(panel->cmdFileOptionsPDF,
                                                  [](frmAdvancedOptionsPDF& d) { d.cmdCancel->click(); }));
    EXPECT_TRUE(allFlags()) << "whichever button closed it";
    clearFlags();
    EXPECT_TRUE(withDialog<frmAdvancedOptionsPPT>(panel->cmdFileOptionsPPT,
                                                  [](frmAdvancedOptionsPPT& d) { d.cmdCancel->click(); }));
    EXPECT_TRUE(allFlags());

    QAbstractButton* options = window->loading()->host.cmdOptionsForFileType;
    window->cbSelectModified->setEditText(emptyFile(QStringLiteral("modified.txt")));
    // The extension is in capitals here: the choice of the dialog must not depend on case.
    window->cbSelectOriginal->setEditText(emptyFile(QStringLiteral("paper.PDF")));
    ASSERT_TRUE(options->isEnabled());
    EXPECT_TRUE(withDialog<frmAdvancedOptionsPDF>(options, [](frmAdvancedOptionsPDF& d) { d.cmdCancel->click(); }));
    window->cbSelectOriginal->setEditText(emptyFile(QStringLiteral("deck.pptx")));
    EXPECT_TRUE(withDialog<frmAdvancedOptionsPPT>(options, [](frmAdvancedOptionsPPT& d) { d.cmdCancel->click(); }));
}

// --- Report options ------------------------------------------------------------

class ReportOptions : public DialogTest
{
protected:
    // A reference into the window's own settings: what a test assigns here is what the page and
    // the dialog read, and what Apply writes can be seen through it.
    WindowSettings& settings() { return reportSettings(*window); }
    ReportOptionsPage* page() { return reportOptionsPage(*window); }
    bool open(const std::function<void(frmCompareFilesReportOptions&)>& act)
    {
        return withDialog<frmCompareFilesReportOptions>(page()->cmdReportOptions, act);
    }
};

TEST_F(ReportOptions, TheWindowHasTheTabAndItsButtonsChooseTheDefaultReport)
{
    ASSERT_NE(page(), nullptr);
    const int index = window->tabPages->indexOf(page());
    // Fatal, because indexOf gives -1 when the page is not in the tab widget and the lines below
    // use the index.
    ASSERT_EQ(index, 2);
    EXPECT_EQ(window->tabPages->tabText(index), QStringLiteral("Report Options"));
    window->show();
    window->tabPages->setCurrentIndex(index);
    EXPECT_TRUE(page()->rbDefaultReport[4]->isChecked()) << "the settings' default";
    // Starts away from 4, which is checked already, so that each click moves the choice. The
    // button's place in the array is the format number that is stored.
    for (int i : {2, 1, 3, 4}) {
        QTest::mouseClick(page()->rbDefaultReport[size_t(i)], Qt::LeftButton, {},
                          QPoint(6, page()->rbDefaultReport[size_t(i)]->height() / 2));
        EXPECT_EQ(settings().rbDefaultReport, i);
    }
    // A format chosen elsewhere shows when the page is shown again.
    window->tabPages->setCurrentIndex(0);
    // No button stands for format 0. Qt does not let the checked button of an exclusive group be
    // unchecked directly, so the page needs more than setChecked(false) to show that none is
    // chosen.
    settings().rbDefaultReport = 0;
    window->tabPages->setCurrentIndex(index);
    for (int i = 1; i <= 4; ++i)
        EXPECT_FALSE(page()->rbDefaultReport[size_t(i)]->isChecked()) << i;
}

TEST_F(ReportOptions, OpensOnTheTabOfTheDefaultReport)
{
    const struct
    {
        // Format 4 opens tab 0 and formats 1 to 3 open the tab with their own number; 0, for which
        // there is no button, lands on tab 3.
        int format, tab;
    } cases[] = {{4, 0}, {1, 1}, {2, 2}, {3, 3}, {0, 3}};
    for (const auto& c : cases) {
        settings().rbDefaultReport = c.format;
        ASSERT_TRUE(open([&](frmCompareFilesReportOptions& d) {
            EXPECT_EQ(d.sstabReportOptions->currentIndex(), c.tab) << c.format;
            d.cmdCancel->click();
        }));
    }
}

TEST_F(ReportOptions, ApplyWritesEveryFieldAndCancelNothing)
{
    WindowSettings& s = settings();
    s.lReportStyle = 1;
    s.sDefaultReportTXT = QStringLiteral("/reports/old.txt");
    s.bReportDOC_Additions = true;
    s.bReportDOC_ShowChanges = true;
    s.bReportHTMLShowHighDetailSummary = false;
    ASSERT_TRUE(open([](frmCompareFilesReportOptions& d) {
        EXPECT_TRUE(d.rbDefaultReportStyle[1]->isChecked());
        EXPECT_EQ(d.txtDefaultReportTXT->text(), QStringLiteral("/reports/old.txt"));
        d.txtDefaultReportTXT->setText(QStringLiteral("/elsewhere/new.txt"));
        d.rbDefaultReportStyle[2]->setChecked(true);
        d.cbReportDOC_Additions->setChecked(false);
        d.txtReportTitleHTML->setText(QStringLiteral("Changed"));
        // Four fields have been edited by now, one of each kind: path, style, check box and title.
        // None of the edits may reach the settings.
        pressEsc(d);
    }));
    EXPECT_EQ(s.sDefaultReportTXT, QStringLiteral("/reports/old.txt"));
    EXPECT_EQ(s.lReportStyle, 1);
    EXPECT_TRUE(s.bReportDOC_Additions);
    // The title was not set above, so this compares with the settings' own default.
    EXPECT_EQ(s.sReportTitleHTML, QStringLiteral("Kestrane"));

    ASSERT_TRUE(open([](frmCompareFilesReportOptions& d) {
        d.txtDefaultReportDOC->setText(QStringLiteral("/r/report.rtf"));
        d.txtDefaultReportHTM->setText(QStringLiteral("/r/report.htm"));
        d.txtDefaultReportTXT->setText(QString());
        // Paths are not checked when applied: one in a folder that need not exist is stored just
        // as typed, and so is an empty one.
        d.txtDefaultReportCSV->setText(QStringLiteral("no folder/x.csv"));
        d.txtReportTitleHTML->setText(QStringLiteral("Title"));
        d.txtReportMasterTitleHTML->setText(QStringLiteral("Before"));
        d.txtReportSourceTitleHTML->setText(QStringLiteral("After"));
        d.cbReportDOC_ShowAllInOneDifferenceViewer->setChecked(false);
        d.cbReportDOC_Additions->setChecked(false);
        d.cbReportDOC_ShowDeletions->setChecked(true);
        d.cbReportDOC_ShowChanges->setChecked(false);
        // Ends up in bReportHTMLShowHighDetailSummary, which was set to false above, so a true
        // afterwards comes from this box.
        d.cbShowHighLevelDetail->setChecked(true);
        d.rbDefaultReportStyle[2]->setChecked(true);
        d.cmdApply->click();
    }));
    EXPECT_EQ(s.sDefaultReportDOC, QStringLiteral("/r/report.rtf"));
    EXPECT_EQ(s.sDefaultReportHTM, QStringLiteral("/r/report.htm"));
    EXPECT_EQ(s.sDefaultReportTXT, QString()) << "stored as typed";
    EXPECT_EQ(s.sDefaultReportCSV, QStringLiteral("no folder/x.csv"));
    EXPECT_EQ(s.sReportTitleHTML, QStringLiteral("Title"));
    EXPECT_EQ(s.sReportMasterTitleHTML, QStringLiteral("Before"));
    EXPECT_EQ(s.sReportSourceTitleHTML, QStringLiteral("After"));
    EXPECT_FALSE(s.bReportDOC_ShowAllInOneDifferenceViewer);
    EXPECT_FALSE(s.bReportDOC_Additions);
    EXPECT_TRUE(s.bReportDOC_ShowDeletions);
    EXPECT_FALSE(s.bReportDOC_ShowChanges);
    EXPECT_TRUE(s.bReportHTMLShowHighDetailSummary);
    EXPECT_EQ(s.lReportStyle, 2);

    // A style the dialog cannot show turns on neither button; Apply then
    // stores Side By Side.
    s.lReportStyle = 7;
    ASSERT_TRUE(open([](frmCompareFilesReportOptions& d) {
        EXPECT_FALSE(d.rbDefaultReportStyle[1]->isChecked());
        EXPECT_FALSE(d.rbDefaultReportStyle[2]->isChecked());
        d.cmdApply->click();
    }));
    EXPECT_EQ(s.lReportStyle, 2);
}

TEST_F(ReportOptions, BrowseReplacesThePathOnlyWhenAFileWasChosen)
{
    QStringList titles, filters, initials;
    QString answer;
    // Once one request is of another kind this stays false, so a single wrong dialog among the
    // four is noticed after the run.
    bool onlySaveDialogs = true;
    platform::ui::setHandler([&](const platform::ui::Request& request) {
        // A report file need not exist yet: never an open dialog.
        onlySaveDialogs = onlySaveDialogs && request.kind == platform::ui::Request::SaveFile;
        titles << request.title;
        filters << request.text;
        initials << request.initial;
        platform::ui::Reply reply;
        reply.path = answer;
        // An empty answer plays the user's Cancel, any other text the chosen path with Ok.
        reply.answer = answer.isEmpty() ? platform::ui::Answer::Cancel : platform::ui::Answer::Ok;
        return reply;
    });
    ASSERT_TRUE(open([&](frmCompareFilesReportOptions& d) {
        d.txtDefaultReportCSV->setText(QStringLiteral("typed.csv"));
        answer.clear();
        d.cmdSelectReportFolderDefaultCSV->click();
        EXPECT_EQ(d.txtDefaultReportCSV->text(), QStringLiteral("typed.csv"));
        // Stays in force for the next clicks too, so the DOC and TXT boxes get the same .htm path:
        // the extension is not fitted to the kind of report.
        answer = QStringLiteral("/chosen/report.htm");
        d.cmdSelectReportFolderDefaultHTM->click();
        EXPECT_EQ(d.txtDefaultReportHTM->text(), QStringLiteral("/chosen/report.htm"));
        d.cmdSelectReportFolderDefaultDOC->click();
        d.cmdSelectReportFolderDefaultTXT->click();
        d.cmdApply->click();
    }));
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Report File CSV"), QStringLiteral("Report File HTM"),
                                   QStringLiteral("Report File DOC"), QStringLiteral("Report File TXT")}));
    for (const QString& filter : filters)
        EXPECT_EQ(filter, QStringLiteral("All files|*.*"));
    EXPECT_TRUE(onlySaveDialogs);
    EXPECT_EQ(initials.value(0), QStringLiteral("typed.csv")) << "the dialog starts at the box's path";
    EXPECT_EQ(settings().sDefaultReportCSV, QStringLiteral("typed.csv"));
    EXPECT_EQ(settings().sDefaultReportDOC, QStringLiteral("/chosen/report.htm"));
}

// Every dialog the window's buttons open is wide enough for its whole title
// at the default size (a title bar cut to "HTML Com...on Options" names
// nothing).
TEST_F(ReportOptions, EveryDialogShowsItsWholeTitle)
{
    window->show();
    const struct
    {
        const char* what;
        QAbstractButton* opener;
    } cases[] = {
        {"Advanced", panel->cmdCompareOptionsAdvanced},
        {"Word", panel->cmdFileOptionsDoc},
        {"Excel", panel->cmdFileOptionsXLS},
        {"HTML", panel->cmdFileOptionsHTML},
        {"PowerPoint", panel->cmdFileOptionsPPT},
        {"PDF", panel->cmdFileOptionsPDF},
        {"Report", page()->cmdReportOptions},
    };
    for (const auto& c : cases) {
        // Adds the name to each failure inside the loop, as withDialog works with the base class
        // here and could not tell which dialog it was.
        SCOPED_TRACE(c.what);
        EXPECT_TRUE(withDialog<QDialog>(c.opener, [](QDialog& dialog) {
            // The limit is worked out from the dialog itself, so no width has to be kept here when
            // a title changes.
            EXPECT_GE(dialog.width(), platform::ui::titleBarWidth(&dialog)) << dialog.windowTitle().toStdString();
        }));
    }
}
