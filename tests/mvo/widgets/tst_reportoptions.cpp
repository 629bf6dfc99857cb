// The three report-options dialogs, driven as a user drives them: load from
// the window's settings, apply on "&OK", leave everything on "Cancel", Esc
// and the close box.
#include "mvo/widgets/frmcomparefilesreportoptionsclassic.h"
#include "mvo/widgets/frmtabreportoptions.h"
#include "platform/core/ui.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// Gives each field its own value, so a dialog that mixed up two paths, or the file type and the
// style, would fail the comparisons.
CompareFilesReportSettings sample()
{
    CompareFilesReportSettings s;
    s.mlReportDefaultFileType_CF = 1;
    s.mlReportDefaultStyle_CF = 2;
    s.msgReportFileHTM_CF = QStringLiteral("/r/a.htm");
    s.msgReportFileTXT_CF = QStringLiteral("/r/a.txt");
    s.msgReportFileCSV_CF = QStringLiteral("/r/a.csv");
    s.msgReportTitleHTM_CF = QStringLiteral("Title");
    return s;
}

// Runs the dialog modally and lets act drive it once it is showing.
template<class Dialog> void runModal(Dialog& dialog, std::function<void(Dialog&)> act)
{
    // The timer has to be set before exec(), which blocks until the dialog closes. With a delay of
    // 0 it fires once exec() runs its event loop. Capturing by reference works because act and
    // dialog both outlive that loop. act must close the dialog, or exec() never returns.
    QTimer::singleShot(0, &dialog, [&] { act(dialog); });
    dialog.exec();
}

// Compares all six fields that sample() fills; a field added there has to be added here too, or
// the cancel test will not notice a change to it.
bool sameSettings(const CompareFilesReportSettings& a, const CompareFilesReportSettings& b)
{
    return a.mlReportDefaultFileType_CF == b.mlReportDefaultFileType_CF
           && a.mlReportDefaultStyle_CF == b.mlReportDefaultStyle_CF && a.msgReportFileHTM_CF == b.msgReportFileHTM_CF
           && a.msgReportFileTXT_CF == b.msgReportFileTXT_CF && a.msgReportFileCSV_CF == b.msgReportFileCSV_CF
           && a.msgReportTitleHTM_CF == b.msgReportTitleHTM_CF;
}

} // namespace

TEST(MvoReportOptions, LoadsTheWindowsSettings)
{
    CompareFilesReportSettings settings = sample();
    frmCompareFilesReportOptionsClassic dialog(settings);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Compare Files: Report Options"));
    EXPECT_EQ(dialog.tabMain->currentIndex(), 0);
    QStringList tabs;
    // The order matters as well as the captions, because the list is compared as a whole.
    for (int i = 0; i < dialog.tabMain->count(); ++i)
        tabs << dialog.tabMain->tabText(i);
    EXPECT_EQ(tabs, (QStringList{QStringLiteral("General"), QStringLiteral("HTML"), QStringLiteral("Comma Delimited"),
                                 QStringLiteral("Text")}));
    // The button ids are the stored numbers themselves: file type 1 checks button 1 and style 2
    // checks button 2.
    EXPECT_EQ(dialog.rbDefaultReport->checkedId(), 1);
    EXPECT_EQ(dialog.rbDefaultReportStyle->checkedId(), 2);
    // The dialog is never shown in this test, so isVisible() would be false for every child.
    // isHidden() tells whether the frame itself was hidden explicitly.
    EXPECT_FALSE(dialog.frameReportStyle->isHidden());
    EXPECT_EQ(dialog.txtDefaultReportHTM->text(), QStringLiteral("/r/a.htm"));
    EXPECT_EQ(dialog.txtReportTitleHTML->text(), QStringLiteral("Title"));

    // Neither 7 nor 0 belongs to a button in its group, so no button is checked and checkedId()
    // answers -1. The dialog still has to open with such values.
    settings.mlReportDefaultFileType_CF = 7; // read from a settings file
    settings.mlReportDefaultStyle_CF = 0;
    frmCompareFilesReportOptionsClassic unknown(settings);
    EXPECT_EQ(unknown.rbDefaultReport->checkedId(), -1);
    EXPECT_EQ(unknown.rbDefaultReportStyle->checkedId(), -1);
}

// Edits reach the caller's settings object through the dialog, so the checks after the modal run
// read settings and not the controls.
TEST(MvoReportOptions, OkAppliesWhatWasChosen)
{
    CompareFilesReportSettings settings = sample();
    frmCompareFilesReportOptionsClassic dialog(settings);
    // The template argument is spelled out because a lambda is not a std::function, and Dialog
    // could not be deduced from it.
    runModal<frmCompareFilesReportOptionsClassic>(dialog, [](frmCompareFilesReportOptionsClassic& d) {
        // Moves the choice from 1 to 2, which hides the style frame at once, before OK is pressed.
        d.rbDefaultReport->button(2)->click();
        EXPECT_TRUE(d.frameReportStyle->isHidden());
        d.txtDefaultReportTXT->setText(QStringLiteral("/other/r.txt"));
        d.txtReportTitleHTML->clear();
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    EXPECT_FALSE(dialog.bCancelled);
    EXPECT_EQ(settings.mlReportDefaultFileType_CF, 2);
    // The style is kept, for the next time HTML is chosen.
    EXPECT_EQ(settings.mlReportDefaultStyle_CF, 2);
    // The cleared title below must replace "Title"; an empty box counts as a value and not as "no
    // change".
    EXPECT_EQ(settings.msgReportFileTXT_CF, QStringLiteral("/other/r.txt"));
    EXPECT_EQ(settings.msgReportTitleHTM_CF, QString());
}

TEST(MvoReportOptions, OkWithNoFormatChosenKeepsTheStoredValue)
{
    CompareFilesReportSettings settings = sample();
    // No button has the id 9, so checkedId() is -1 when OK is pressed. That -1 must not be written
    // over the stored 9.
    settings.mlReportDefaultFileType_CF = 9;
    frmCompareFilesReportOptionsClassic dialog(settings);
    runModal<frmCompareFilesReportOptionsClassic>(
        dialog, [](frmCompareFilesReportOptionsClassic& d) { QTest::mouseClick(d.cmdOK, Qt::LeftButton); });
    EXPECT_EQ(settings.mlReportDefaultFileType_CF, 9);
}

TEST(MvoReportOptions, CancelEscAndCloseBoxLeaveEverything)
{
    // Each entry closes the dialog in a different way, and all three have to end in the same
    // state.
    const std::function<void(frmCompareFilesReportOptionsClassic&)> leave[] = {
        [](frmCompareFilesReportOptionsClassic& d) { QTest::mouseClick(d.cmdCancel, Qt::LeftButton); },
        [](frmCompareFilesReportOptionsClassic& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](frmCompareFilesReportOptionsClassic& d) { d.close(); },
    };
    // Settings and dialog are built anew for each way out, so a change that leaked through one
    // cannot affect the next.
    for (const auto& how : leave) {
        CompareFilesReportSettings settings = sample();
        frmCompareFilesReportOptionsClassic dialog(settings);
        runModal<frmCompareFilesReportOptionsClassic>(dialog, [&](frmCompareFilesReportOptionsClassic& d) {
            // Something must be edited before leaving, or unchanged settings would prove nothing.
            d.rbDefaultReport->button(3)->click();
            d.txtDefaultReportCSV->setText(QStringLiteral("/changed.csv"));
            how(d);
        });
        // The flag tells the caller how the dialog ended; OkAppliesWhatWasChosen expects it false
        // after OK.
        EXPECT_TRUE(dialog.bCancelled);
        EXPECT_TRUE(sameSettings(settings, sample()));
    }
}

TEST(MvoReportOptions, CancelledPickerEmptiesThePathBox)
{
    // Answers the file picker in the user's place with Cancel and an empty text. That text lands
    // in the path box, and the OK that follows stores it, so "/r/a.htm" becomes empty.
    platform::ui::setHandler([](const platform::ui::Request& request) {
        EXPECT_EQ(request.title, QStringLiteral("Open A File for Editing"));
        return platform::ui::Reply{platform::ui::Answer::Cancel, QString(), -1};
    });
    CompareFilesReportSettings settings = sample();
    frmCompareFilesReportOptionsClassic dialog(settings);
    runModal<frmCompareFilesReportOptionsClassic>(dialog, [](frmCompareFilesReportOptionsClassic& d) {
        QTest::mouseClick(d.cmdBrowseHTM, Qt::LeftButton);
        QTest::mouseClick(d.cmdOK, Qt::LeftButton);
    });
    // The handler is not tied to the test's scope, so it is taken out here; otherwise later tests
    // would get its answers.
    platform::ui::setHandler({});
    EXPECT_EQ(settings.msgReportFileHTM_CF, QString());
}

// Both dialogs share the base class clsTabReportOptionsDialog and differ in the caption and the
// tab text, so one loop drives them through the base type.
TEST(MvoReportOptions, TwinDialogsEditOnlyTheTabDelimitedPath)
{
    const struct
    {
        bool compareDir;
        QString caption;
        QString tab;
    } twins[] = {
        {true, QStringLiteral("'Compare Directories' Report Options"), QStringLiteral("Tab Delimited Report")},
        {false, QStringLiteral("'Find Text In Files' Report Options"), QStringLiteral("Text")},
    };
    for (const auto& twin : twins) {
        TabReportSettings settings{QStringLiteral("/t.txt"), QStringLiteral("/t.csv"), QStringLiteral("/t.htm")};
        std::unique_ptr<clsTabReportOptionsDialog> dialog;
        if (twin.compareDir)
            dialog = std::make_unique<frmCompareDirReportOptions>(settings);
        else
            dialog = std::make_unique<frmFindTextInFilesReportOptions>(settings);
        EXPECT_EQ(dialog->windowTitle(), twin.caption);
        EXPECT_EQ(dialog->tabMain->tabText(0), twin.tab);
        // The TXT and HTM boxes exist in the base but are hidden, which leaves the CSV path as the
        // one the user can edit.
        EXPECT_TRUE(dialog->txtDefaultReportTXT->isHidden());
        EXPECT_TRUE(dialog->txtDefaultReportHTM->isHidden());
        EXPECT_FALSE(dialog->txtDefaultReportCSV->isHidden());
        // The same dialog object runs twice. Esc comes first and must leave "/t.csv" stored; the
        // second run sets the box again, so its result does not depend on what the box held after
        // Esc.
        runModal<clsTabReportOptionsDialog>(*dialog, [](clsTabReportOptionsDialog& d) {
            d.txtDefaultReportCSV->setText(QStringLiteral("/new.csv"));
            QTest::keyClick(&d, Qt::Key_Escape);
        });
        EXPECT_EQ(settings.msReportFileCSV, QStringLiteral("/t.csv"));
        runModal<clsTabReportOptionsDialog>(*dialog, [](clsTabReportOptionsDialog& d) {
            d.txtDefaultReportCSV->setText(QStringLiteral("/new.csv"));
            QTest::mouseClick(d.cmdOK, Qt::LeftButton);
        });
        // The two hidden paths must come through OK unchanged, not emptied.
        EXPECT_EQ(settings.msReportFileTXT, QStringLiteral("/t.txt"));
        EXPECT_EQ(settings.msReportFileCSV, QStringLiteral("/new.csv"));
        EXPECT_EQ(settings.msReportFileHTM, QStringLiteral("/t.htm"));
    }
}

// Wide enough to be read: a whole report path in the path box, and the
// dialog wider than its title.
TEST(MvoReportOptions, TwinDialogsShowAWholePathAndTheirTitle)
{
    for (bool compareDir : {true, false}) {
        TabReportSettings settings{QStringLiteral("/t.txt"), QStringLiteral("/t.csv"), QStringLiteral("/t.htm")};
        std::unique_ptr<clsTabReportOptionsDialog> dialog;
        if (compareDir)
            dialog = std::make_unique<frmCompareDirReportOptions>(settings);
        else
            dialog = std::make_unique<frmFindTextInFilesReportOptions>(settings);
        // Widths are only meaningful once the layout has run, so the dialog is shown without
        // blocking and its pending events are processed before measuring.
        dialog->show();
        QApplication::processEvents();
        // The limits follow the dialog's own font: 60 average characters for the path box, and the
        // width of the title plus 100 pixels for the dialog.
        const QFontMetrics metrics(dialog->font());
        EXPECT_GE(dialog->txtDefaultReportCSV->width(), metrics.averageCharWidth() * 60) << compareDir;
        EXPECT_GT(dialog->width(), metrics.horizontalAdvance(dialog->windowTitle()) + 100) << compareDir;
        dialog->reject();
    }
}
