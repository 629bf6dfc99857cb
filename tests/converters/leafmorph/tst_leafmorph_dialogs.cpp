// Leafmorph's own dialogs, offscreen, against a recording PDF library:
// the convert dialog's recent lists, format key, password retry and
// notices; the advanced dialog's fill, enablement, Apply/Save table,
// settings file and defaults; both reached through the control's calls and
// never shown in a batch run.
#include "converters/leafmorph/frmconvertpdfadvanceddialog.h"
#include "converters/leafmorph/frmconvertpdfdialog.h"
#include "converters/leafmorph/leafmorph.h"
#include "platform/core/ini.h"
#include "platform/core/mrulist.h"
#include "platform/core/ui.h"
#include "platform/ui/titlewidth.h"
#include "recordingpdf.h"
#include "scopedenv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace leafmorph;

namespace {

// Drives the convert and advanced dialogs by filling their widgets and clicking their buttons,
// then compares the control's values, the notices, the library's calls and the settings file with
// what is expected. The fixture makes a temporary folder, a recording library and a control whose
// settings file lies in that folder. Notices go to a handler that stores them in said and icons,
// so no message box waits for a user. A dialog works on the control it is given by pointer, so the
// control must exist first and outlive the dialog. Where a modal dialog is wanted, a zero timer is
// queued beforehand and acts from inside the dialog's event loop.
class LeafmorphDialogs : public ::testing::Test
{
protected:
    // The system folder is made and put in the environment before the control is created, so a
    // control that looks it up on creation already finds the temporary one. The settings file is
    // only named here, not written, which lets tests check that user.ini does not exist until
    // something saves it.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("sys"));
        m_env.set("KESTRANE_SYSDIR", m_dir.filePath(QStringLiteral("sys")));
        m_pdf = std::make_shared<RecordingPdf>();
        control = std::make_unique<Leafmorph>();
        control->setLibrary(m_pdf);
        control->setStateFileUser(path("user.ini"));
        // Title and text are joined as "title: text", which is the form the expected notices below
        // are written in. The default Reply is the answer to every request, so a test that needs a
        // real answer must install its own handler.
        platform::ui::setHandler([this](const platform::ui::Request& r) {
            said << (r.title.isEmpty() ? r.text : r.title + QStringLiteral(": ") + r.text);
            icons << r.icon;
            return platform::ui::Reply{};
        });
    }
    // The handlers and batch mode are shared by the whole process, and the notice handler holds
    // this fixture's address. They are cleared here so that a later test neither calls into a dead
    // fixture nor inherits batch mode.
    void TearDown() override
    {
        control->setStateFileUser(QString()); // nothing written on release
        control.reset();
        platform::ui::setHandler({});
        platform::ui::setBatchMode(false);
        Leafmorph::setDialogHandlers({}, {});
    }
    QString path(const char* name) const { return m_dir.filePath(QLatin1String(name)); }
    // Leaves an empty file behind: the QFile closes when it goes out of scope. Conversion tests
    // need such a target because the recording library writes none, and a conversion reported as
    // successful without a target file gives -100 instead of 0.
    QString touch(const char* name) const
    {
        QFile f(path(name));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return f.fileName();
    }
    // The OpenPDF calls the library saw.
    QStringList opens() const { return m_pdf->calls.filter(QStringLiteral("OpenPDF(")); }

    // Declared first so that it is destroyed last: the folder is still there while the other
    // members go.
    QTemporaryDir m_dir;
    ScopedEnv m_env;
    // Shared with the control, so a test can change openResult or onCall here and the control's
    // next library call sees it.
    std::shared_ptr<RecordingPdf> m_pdf;
    std::unique_ptr<Leafmorph> control;
    QStringList said;
    QList<platform::ui::Icon> icons;
};

} // namespace

TEST_F(LeafmorphDialogs, ConvertDialogKeepsRecentPathsAndTheFormatKey)
{
    QStringList seeded{path("old.pdf")};
    // Stored before the dialog is built, since the dialog takes its recent paths from the settings
    // file on construction.
    platform::mru::saveAdded(path("user.ini"), QStringLiteral("mruSource"), seeded);
    const QString target = touch("out.txt");
    {
        frmConvertPDFDialog d(control.get());
        EXPECT_EQ(d.cbOriginalFile->currentText(), path("old.pdf")) << "the newest path is shown";
        EXPECT_EQ(d.cbTargetFile->currentText(), QString());
        EXPECT_EQ(d.cbFileTypeTarget->currentText(), QStringLiteral("[1] As Text"));
        d.cbOriginalFile->setEditText(path("in.pdf"));
        d.cbTargetFile->setEditText(target);
        d.cmdConvert->click();
        // The second click offers the same path again, to show that a duplicate is not added a
        // second time.
        d.cmdConvert->click();
        // sourceList runs from oldest to newest, while the combo box shows the newest first:
        // in.pdf is last here and item 0 on the next line.
        EXPECT_EQ(d.sourceList(), (QStringList{path("old.pdf"), path("in.pdf")})) << "listed once, as the newest";
        EXPECT_EQ(d.cbOriginalFile->itemText(0), path("in.pdf"));
        d.cbOriginalFile->setEditText(QString());
        d.cmdConvert->click();
        EXPECT_EQ(d.sourceList().size(), 2) << "an empty text is not listed";
        EXPECT_TRUE(said.isEmpty()) << "no notice unless asked for";
        d.cbFileTypeTarget->setCurrentIndex(0);
        // Done is what stores the dialog's state: the format index 0 chosen above is read back
        // from the file after this block, once the dialog is gone.
        d.cmdDone->click();
    }
    EXPECT_EQ(platform::ini::readString(path("user.ini"), QStringLiteral("frmMain"),
                                        QStringLiteral("cbFileTypeTarget.ListIndex"), QString()),
              QStringLiteral("0"));
    {
        frmConvertPDFDialog again(control.get());
        EXPECT_EQ(again.cbOriginalFile->currentText(), path("in.pdf"));
        EXPECT_EQ(again.cbTargetFile->currentText(), target);
        EXPECT_EQ(again.cbFileTypeTarget->currentIndex(), 1) << "the key is not read back: the control's type shows";
        // Every path is kept while the dialog is open; 20 are written.
        for (int i = 1; i <= 22; ++i) {
            again.cbOriginalFile->setEditText(path("in.pdf") + QString::number(i));
            again.cmdConvert->click();
        }
        EXPECT_EQ(again.sourceList().size(), 24);
        again.cmdDone->click();
    }
    frmConvertPDFDialog third(control.get());
    EXPECT_EQ(third.cbOriginalFile->count(), 20);
    EXPECT_EQ(third.cbOriginalFile->currentText(), path("in.pdf") + QStringLiteral("22"));
}

// The notices after a conversion are plain words with no icon; the one of
// a launch on a path that is not there carries the information icon.
TEST_F(LeafmorphDialogs, NoticesShowTheirIcons)
{
    using platform::ui::Icon;
    const QString target = touch("out.txt");
    // An openResult of 0 lets the conversion through. 1 is a failure that does not ask for a
    // password, so no prompt gets in the way of the notice.
    const struct
    {
        const char* what;
        int openResult; // of the PDF library
        const char* notice;
    } cases[] = {
        {"a conversion that worked", 0, "Leafmorph: Success!"},
        {"a conversion that failed", 1, "Leafmorph: Failure!: "},
    };
    for (const auto& c : cases) {
        // The handler only appends, so both lists must be emptied for each case or the counts
        // below would include the earlier notices.
        said.clear();
        icons.clear();
        m_pdf->openResult = c.openResult;
        frmConvertPDFDialog d(control.get());
        d.cbOriginalFile->setEditText(path("in.pdf"));
        d.cbTargetFile->setEditText(target);
        // Without this tick a conversion ends silently and said would stay empty.
        d.cbNotifyWhenDone->setChecked(true);
        QTest::mouseClick(d.cmdConvert, Qt::LeftButton);
        // Fatal on purpose: front() on an empty list is undefined, so the test must stop here if
        // no notice came.
        ASSERT_EQ(said.size(), 1) << c.what;
        EXPECT_TRUE(said.front().startsWith(QLatin1String(c.notice))) << c.what << said.front().toStdString();
        EXPECT_EQ(icons, QList<Icon>{Icon::None}) << c.what;
    }
    said.clear();
    icons.clear();
    frmConvertPDFDialog d(control.get());
    // This file is never created, so the launch ends in the notice and nothing is opened.
    d.cbOriginalFile->setEditText(path("gone.pdf"));
    QTest::mouseClick(d.cmdLaunchOriginal, Qt::LeftButton);
    ASSERT_EQ(said.size(), 1);
    EXPECT_TRUE(said.front().startsWith(QStringLiteral("Error: File/Folder does not exist:")));
    EXPECT_EQ(icons, QList<Icon>{Icon::Information});
}

// Plays a scripted list of open results against the dialog. Each case runs twice: once by calling
// the conversion directly, to see its result and the passwords sent, and once through the button,
// to see the notice.
TEST_F(LeafmorphDialogs, ConvertDialogRetriesOnceWithThePassword)
{
    struct Case
    {
        const char* what;
        // One entry for each attempt the dialog makes. Both 4 and 5 lead to the password prompt;
        // two entries therefore mean one prompt and one retry, and one entry means no prompt.
        std::vector<int> openResults; // per attempt
        const char* typed;            // null: the prompt cancelled
        bool notify;
        int result;
        QString notice;
    };
    // The result follows the last attempt: 0 when it opens, -3 when it is still locked, and -2 for
    // another failure, as in {4, 1}. There is no third attempt, even after a second wrong
    // password.
    const Case cases[] = {
        {"right password", {4, 0}, "secret", true, 0, QStringLiteral("Leafmorph: Success!")},
        {"cancelled and still locked", {5, 5}, nullptr, false, -3, QString()},
        {"wrong again", {4, 4}, "bad", true, -3, QStringLiteral("Leafmorph: Failure!: ")},
        {"another failure on the retry", {4, 1}, "x", false, -2, QString()},
        {"no password needed", {0}, nullptr, true, 0, QStringLiteral("Leafmorph: Success!")},
    };
    const QString target = touch("out.txt");
    for (const Case& c : cases) {
        m_pdf->calls.clear();
        said.clear();
        int attempt = 0;
        // The opens of each attempt; the control's own second try with the
        // empty user password after a 4 stays locked and is not one.
        QStringList attempts;
        // Set when an open with a non-empty user password was answered with 4, which is when the
        // control tries again by itself with an empty one.
        bool locked = false;
        // Sets openResult during the call itself, so the answer applies to the very open being
        // recorded. For {4, 0} the open with "old" gets 4, the control's empty try gets 4 without
        // being counted, and the open with "secret" gets 0, which makes two attempts.
        m_pdf->onCall = [&](const QString& call) {
            if (!call.startsWith(QLatin1String("OpenPDF(")))
                return;
            // The user password is the third comma-separated field of the recorded call. A comma
            // in the path would shift the fields and break this test of emptiness.
            const bool emptyUser = call.section(QLatin1Char(','), 2, 2).isEmpty();
            if (locked && emptyUser) {
                locked = false;
                m_pdf->openResult = 4;
                return;
            }
            // The index stops at the last entry, so an unexpected extra attempt repeats the last
            // result instead of reading past the vector; the count of attempts then shows it.
            m_pdf->openResult = c.openResults[size_t(std::min<int>(attempt++, int(c.openResults.size()) - 1))];
            // A 5 never sets the flag. In the cancelled case the retry with empty passwords is
            // therefore counted as the second attempt and not mistaken for the control's own try.
            locked = m_pdf->openResult == 4 && !emptyUser;
            attempts << call;
        };
        // Set anew for each case, so that the first open carries a non-empty user password
        // whatever the case before left in the control.
        control->setPasswordUser(QStringLiteral("old"));
        frmConvertPDFDialog d(control.get());
        QStringList prompts;
        // Replaces the password prompt, which would otherwise wait for input. A null string stands
        // for a cancelled prompt.
        d.askPassword = [&](const QString& message) {
            prompts << message;
            return c.typed ? QString::fromUtf8(c.typed) : QString();
        };
        d.cbOriginalFile->setEditText(path("locked.pdf"));
        d.cbTargetFile->setEditText(target);
        d.cbNotifyWhenDone->setChecked(c.notify);
        EXPECT_EQ(d.PerformConversionItemLeafmorph(), c.result) << c.what;
        EXPECT_EQ(attempts.size(), qsizetype(c.openResults.size())) << c.what;
        if (c.openResults.size() == 2) {
            ASSERT_EQ(prompts.size(), 1) << c.what;
            EXPECT_EQ(prompts.front(),
                      path("locked.pdf") + QStringLiteral("\nis password protected.\nPlease enter a valid password"));
            const QString pw = c.typed ? QString::fromUtf8(c.typed) : QString();
            // The typed text is sent as both passwords: "secret" ends the call with
            // ",secret,secret)". A cancelled prompt still retries, with both empty, and the call
            // ends with ",,)".
            EXPECT_TRUE(attempts.last().endsWith(QStringLiteral(",%1,%1)").arg(pw))) << attempts.last().toStdString();
        } else {
            EXPECT_TRUE(prompts.isEmpty()) << c.what;
        }
        // Rewinds the script so that the button's run gets the same results from the start. The
        // list said is not cleared: exactly one notice is expected after both runs, so the direct
        // call must not have given one.
        m_pdf->calls.clear();
        attempt = 0;
        locked = false;
        d.cmdConvert->click();
        if (c.notice.isEmpty()) {
            EXPECT_TRUE(said.isEmpty()) << c.what;
        } else {
            EXPECT_TRUE(said.size() == 1 && said.front().startsWith(c.notice))
                << c.what << said.join('|').toStdString();
        }
    }
    // The hook refers to locals of the loop, so it must be gone before the control is released in
    // TearDown and might call the library again.
    m_pdf->onCall = {};
}

TEST_F(LeafmorphDialogs, ConvertDialogTypeMissingTargetEscAndLaunch)
{
    // 7 is not a type the dialog offers. It shows the first type instead, and after the conversion
    // the control's own value is 1 as well.
    control->setTargetFileType(7);
    frmConvertPDFDialog d(control.get());
    EXPECT_EQ(d.cbFileTypeTarget->currentText(), QStringLiteral("[1] As Text"));
    d.cbOriginalFile->setEditText(path("in.pdf"));
    d.cbTargetFile->setEditText(path("never-written.txt"));
    EXPECT_EQ(d.PerformConversionItemLeafmorph(), -100) << "success without a target file";
    EXPECT_EQ(control->TargetFileType(), 1);

    // A type applied in the advanced dialog shows here when it closes.
    bool advanced = false;
    // Queued before the click because cmdAdvanced blocks in the modal dialog until it closes. The
    // timer fires inside that loop, applies the HTML type and closes the dialog, and only then
    // does the click return.
    QTimer::singleShot(0, [&] {
        if (auto* a = qobject_cast<frmConvertPDFAdvancedDialog*>(QApplication::activeModalWidget())) {
            advanced = true;
            a->rbHTMLOutput->click();
            a->cmdApply->click();
            a->cmdDone->click();
        }
    });
    d.cmdAdvanced->click();
    EXPECT_TRUE(advanced);
    EXPECT_EQ(d.cbFileTypeTarget->currentText(), QStringLiteral("[2] As HTML (HTM)"));

    d.show();
    // A plain QDialog is rejected by Esc, so staying visible shows that this dialog deals with the
    // key itself.
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible()) << "Esc does nothing";

    QStringList opened;
    // Records the path instead of starting a desktop program.
    d.openInDesktop = [&](const QString& p) { opened << p; };
    d.cbOriginalFile->setEditText(m_dir.path());
    d.cmdLaunchOriginal->click();
    EXPECT_EQ(opened, QStringList{m_dir.path()}) << "a folder opens too";
    d.cbTargetFile->setEditText(path("nothing"));
    d.cmdLaunchTarget->click();
    // Comparing the whole list also shows that nothing was said earlier in this test, not even for
    // the conversion that ended with -100.
    EXPECT_EQ(said, QStringList{QStringLiteral("Error: File/Folder does not exist:\r\n\r\n") + path("nothing")});
    d.cmdDone->click();
    EXPECT_FALSE(d.isVisible());
}

TEST_F(LeafmorphDialogs, AdvancedDialogFillsEnablesAndAppliesThePageTable)
{
    // The control is filled first because the dialog copies its values when it is built; these are
    // the values looked for in the fields below.
    control->setFirstPage(2);
    control->setLastPage(4);
    control->setTargetFileType(2);
    control->setPasswordOwner(QStringLiteral("own"));
    control->settsSetDupMaxDeltaX(0.25);
    frmConvertPDFAdvancedDialog d(control.get());
    EXPECT_FALSE(d.cmdApply->isEnabled()) << "filling enables nothing";
    EXPECT_TRUE(d.rbHTMLOutput->isChecked());
    EXPECT_TRUE(d.cbSpecifyPageRange->isChecked());
    EXPECT_EQ(d.txtPageFrom->text(), QStringLiteral("2"));
    EXPECT_EQ(d.txtOwnerPW->text(), QStringLiteral("own"));
    EXPECT_EQ(d.txtOwnerPW->echoMode(), QLineEdit::Password);
    EXPECT_EQ(d.txtLayout[TsSetDupMaxDeltaX]->text(), QStringLiteral("0.25"));
    EXPECT_EQ(d.txtLayout[TsBlockkOverlapSlack]->objectName(), QStringLiteral("tsBlockkOverlapSlack"));
    EXPECT_EQ(d.cbStateFileUser->currentText(), path("user.ini"));
    d.cbStateFileUser->setEditText(path("user.ini"));
    EXPECT_FALSE(d.cmdApply->isEnabled()) << "typing a settings file enables nothing";
    // A click stands for a user's choice and enables Apply, unlike the filling done on
    // construction.
    d.rbTextOutput->click();
    EXPECT_TRUE(d.cmdApply->isEnabled());

    // The two page texts as typed, whether the range box is ticked, and what the control and the
    // box hold after Apply.
    struct Case
    {
        const char* from;
        const char* to;
        bool ticked;
        int first, last;
        bool tickedAfter;
    } const cases[] = {
        {"3", "7", true, 3, 7, true}, {"0", "0", true, 0, 0, false}, {"abc", "5", true, 0, 0, false},
        {"0", "5", true, 0, 5, true}, {"3", "7", false, 3, 7, true}, {"2.5", "3.5", true, 2, 4, true},
    };
    for (const Case& c : cases) {
        d.cbSpecifyPageRange->setChecked(c.ticked);
        d.txtPageFrom->setText(QLatin1String(c.from));
        d.txtPageTo->setText(QLatin1String(c.to));
        d.txtLayout[TsFlowMaxDeltaY]->setText(QStringLiteral("1.5"));
        // A disabled button ignores click(), so this also needs the edits above to have enabled
        // Apply again after the previous round switched it off.
        d.cmdApply->click();
        EXPECT_FALSE(d.cmdApply->isEnabled()) << c.from;
        EXPECT_EQ(control->FirstPage(), c.first) << c.from << c.to;
        EXPECT_EQ(control->LastPage(), c.last) << c.from << c.to;
        EXPECT_EQ(d.cbSpecifyPageRange->isChecked(), c.tickedAfter) << c.from << c.to;
        // isHidden() reads the frame's own flag. The dialog is never shown here, so isVisible()
        // would be false in either case.
        EXPECT_EQ(d.framePageRange->isHidden(), !c.tickedAfter) << c.from << c.to;
        // The field is rewritten from the result, so a refused "abc" does not stay on display.
        if (c.first == 0 && c.last == 0) {
            EXPECT_EQ(d.txtPageFrom->text(), QStringLiteral("0"));
        }
    }
    EXPECT_EQ(control->TargetFileType(), 1);
    EXPECT_EQ(control->tsFlowMaxDeltaY(), 1.5);
    EXPECT_TRUE(said.isEmpty()) << said.join('|').toStdString();
    EXPECT_TRUE(QFile::exists(path("user.ini"))) << "Apply/Save writes the settings file";
    EXPECT_TRUE(d.mruStateFileUser.contains(path("user.ini")));
}

// On every tab of layout values the note stands clear of every group, so
// no label of a group lies under it.
TEST_F(LeafmorphDialogs, AdvancedDialogNotesLeaveTheGroupsWhole)
{
    frmConvertPDFAdvancedDialog d(control.get());
    // Shown so that the layouts run and the widgets have their real positions; before that their
    // geometry means little.
    d.show();
    for (int t = 0; t < d.SSTab1->count(); ++t) {
        d.SSTab1->setCurrentIndex(t);
        QWidget* page = d.SSTab1->widget(t);
        // Lets the pending layout and resize events of the newly chosen tab take effect before
        // positions are compared.
        QCoreApplication::processEvents();
        // Direct children only: geometry() is relative to the parent, so the rectangles of notes
        // and groups can be compared only when they share the same page as parent.
        const auto groups = page->findChildren<QGroupBox*>(Qt::FindDirectChildrenOnly);
        for (const QLabel* note : page->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
            // Other labels on the page are of no interest, and a tab without such a note has
            // nothing to check.
            if (!note->text().startsWith(QLatin1String("NOTE: These")))
                continue;
            for (const QGroupBox* group : groups)
                EXPECT_FALSE(note->geometry().intersects(group->geometry()))
                    << d.SSTab1->tabText(t).toStdString() << ": the note covers \"" << group->title().toStdString()
                    << "\"";
        }
    }
}

// The component's dialogs are shown wide enough for their whole titles.
TEST_F(LeafmorphDialogs, BothDialogsShowTheirWholeTitles)
{
    frmConvertPDFDialog convert(control.get());
    frmConvertPDFAdvancedDialog advanced(control.get());
    for (QDialog* d : {static_cast<QDialog*>(&convert), static_cast<QDialog*>(&advanced)}) {
        d->show();
        // Measured after show(), when the dialog has its final size. A width equal to that of the
        // title bar is enough.
        EXPECT_GE(d->width(), platform::ui::titleBarWidth(d)) << d->windowTitle().toStdString();
        d->hide();
    }
}

TEST_F(LeafmorphDialogs, AdvancedDialogRefusalsDefaultsAndSettingsFiles)
{
    frmConvertPDFAdvancedDialog d(control.get());
    // A value that is no number: nothing reaches the control.
    d.txtLayout[TsLineMinDeltaX]->setText(QStringLiteral("wide"));
    // A second, valid edit beside the bad one. That the password stays unchanged below shows that
    // the numbers are checked before anything is passed to the control.
    d.txtUserPW->setText(QStringLiteral("changed"));
    d.cmdApply->click();
    EXPECT_EQ(said, QStringList{QStringLiteral("Leafmorph: Please enter a number for tsLineMinDeltaX.")});
    EXPECT_EQ(control->tsLineMinDeltaX(), -0.5);
    EXPECT_EQ(control->PasswordUser(), QStringLiteral(" ")) << "the new control's password stays";
    EXPECT_TRUE(d.cmdApply->isEnabled());
    EXPECT_FALSE(QFile::exists(path("user.ini")));

    // Restore Defaults changes the control at once and writes nothing.
    said.clear();
    // Set on the control directly, so the 0.0 below can only come from Restore Defaults. The
    // refused "wide" in the other field is replaced by the default too.
    control->settsSetDupMaxDeltaX(0.7);
    d.cmdRestoreDefaultTextSettings->click();
    EXPECT_EQ(control->tsSetDupMaxDeltaX(), 0.0);
    EXPECT_EQ(d.txtLayout[TsLineMinDeltaX]->text(), QStringLiteral("-0.5"));
    EXPECT_TRUE(d.cmdApply->isEnabled());
    EXPECT_FALSE(QFile::exists(path("user.ini")));

    // A settings file in a folder that does not exist.
    d.cbStateFileUser->setEditText(path("no-such-folder/user.ini"));
    d.cmdApply->click();
    EXPECT_EQ(said, QStringList{QStringLiteral(
                        "Leafmorph: Unable to save to file, check that folder exists and/or user rights.")});
    // The control keeps the new path although the save failed, and Apply stays enabled so the user
    // can correct the path and try again.
    EXPECT_EQ(control->StateFileUser(), path("no-such-folder/user.ini"));
    EXPECT_TRUE(d.cmdApply->isEnabled());

    // Reload: a missing file changes nothing; an existing one is read.
    said.clear();
    d.cmdLoadSettings->click();
    EXPECT_EQ(said, QStringList{QStringLiteral("Leafmorph: Settings File does not exist: ")
                                + path("no-such-folder/user.ini")});
    // A second control writes a settings file with pages 5 to 6 for the dialog to read. Its file
    // name is then emptied so that its own end does not write the file again.
    Leafmorph other;
    other.setLibrary(m_pdf);
    other.setStateFileUser(path("other.ini"));
    other.setFirstPage(5);
    other.setLastPage(6);
    ASSERT_TRUE(other.SaveSettingsUser());
    other.setStateFileUser(QString());
    d.cbStateFileUser->setEditText(path("other.ini"));
    d.cmdLoadSettings->click();
    EXPECT_EQ(control->FirstPage(), 5);
    EXPECT_EQ(d.txtPageTo->text(), QStringLiteral("6"));
    EXPECT_TRUE(d.mruStateFileUser.contains(path("other.ini")));

    // Choosing a listed file loads it and saves the dialog back to it at once.
    control->setFirstPage(0);
    d.txtEndOfPageString->setText(QStringLiteral("typed, not applied"));
    const int listed = d.cbStateFileUser->findText(path("other.ini"));
    ASSERT_GE(listed, 0);
    d.cbStateFileUser->setCurrentIndex(listed);
    // Qt sends activated only for a user's choice, not for setCurrentIndex, so the signal is
    // emitted by hand after the index is set.
    Q_EMIT d.cbStateFileUser->activated(listed);
    EXPECT_EQ(control->StateFileUser(), path("other.ini"));
    EXPECT_EQ(control->FirstPage(), 5) << "read from the file";
    EXPECT_EQ(control->PageBreakString(), QString()) << "the file's values were shown, then saved";
    EXPECT_FALSE(d.cmdApply->isEnabled());
}

TEST_F(LeafmorphDialogs, AdvancedDialogTellsASettingsFileItCannotRead)
{
    // Files that stop the reading; each reached by Reload, by choosing it
    // from the list and by browsing. The dialog says why, stays usable, and
    // writes nothing over the file: not on Apply, not on Done, not when the
    // control ends. A file of none of the settings' keys (random bytes,
    // another program's settings) is no settings file and is not listed.
    QByteArray noise(4000, '\0');
    // A fixed seed gives the same bytes on every run. fillRange counts 32-bit words, hence the
    // 4000 bytes divided by 4.
    QRandomGenerator(61).fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
    struct Bad
    {
        const char* name;
        QByteArray body;
    };
    // The first three hold a known key whose value is empty or a word where a number is needed.
    // The last has mlFirstPage, but under [Window], so it does not count as a setting.
    const Bad files[] = {
        {"emptypage.ini", "[Properties]\r\nmlFirstPage=\r\n"},
        {"wordpage.ini", "[Properties]\r\nmlLastPage=seven\r\n"},
        {"wordvalue.ini", "[Properties]\r\nmd_tsLineMinDeltaX=wide\r\n"},
        {"random.ini", noise},
        {"otherkeys.ini", "[Properties]\r\nWidth=12\r\n[Window]\r\nmlFirstPage=3\r\n"},
    };
    enum Way { Reload, Choose, Browse };
    QString picked;
    // Replaces the fixture's handler: a request to open a file is answered with picked, which is
    // how browsing is played, and everything else is recorded as a notice.
    platform::ui::setHandler([&](const platform::ui::Request& r) {
        platform::ui::Reply reply;
        if (r.kind == platform::ui::Request::OpenFile)
            reply.path = picked;
        else
            said << r.title + QStringLiteral(": ") + r.text;
        return reply;
    });
    for (const Bad& bad : files) {
        const QString file = path(bad.name);
        for (Way way : {Reload, Choose, Browse}) {
            SCOPED_TRACE(std::string(bad.name) + " way " + std::to_string(int(way)));
            // Written afresh for each way, so damage done by one way cannot show up as a failure
            // of the next.
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bad.body);
            f.close();
            // Each round has its own control because the round ends by releasing it, to see what
            // that writes. The inner block makes sure that the dialog is gone before its control.
            auto own = std::make_unique<Leafmorph>();
            own->setLibrary(m_pdf);
            own->setStateFileUser(path("user.ini"));
            {
                frmConvertPDFAdvancedDialog d(own.get());
                said.clear();
                if (way == Browse) {
                    picked = file;
                    EXPECT_NO_THROW(d.cmdSelectSettingsFile->click());
                } else {
                    // Added to the combo box only, not to the recent list, so the check on
                    // mruStateFileUser below still tells whether the dialog listed the file
                    // itself.
                    d.cbStateFileUser->addItem(file);
                    const int listed = d.cbStateFileUser->count() - 1;
                    d.cbStateFileUser->setCurrentIndex(listed);
                    if (way == Reload)
                        EXPECT_NO_THROW(d.cmdLoadSettings->click());
                    else
                        EXPECT_NO_THROW(Q_EMIT d.cbStateFileUser->activated(listed));
                }
                EXPECT_EQ(said, QStringList{QStringLiteral("Leafmorph: Unable to read the settings file ") + file
                                            + QStringLiteral(": Type mismatch")});
                EXPECT_FALSE(d.mruStateFileUser.contains(file)) << "an unreadable file is not listed";
                // The dialog still works: Restore Defaults reaches the control.
                own->settsSetDupMaxDeltaX(0.7);
                d.cmdRestoreDefaultTextSettings->click();
                EXPECT_EQ(own->tsSetDupMaxDeltaX(), 0.0);
                said.clear();
                // Restore Defaults has just enabled Apply, so this click does attempt a save. The
                // refused file is remembered, and the notice takes the place of the writing.
                d.cmdApply->click();
                EXPECT_EQ(said, QStringList{QStringLiteral("Leafmorph: Unable to read the settings file ") + file
                                            + QStringLiteral(": it is not written over.")});
                d.cmdDone->click();
            }
            own.reset(); // the control's end saves its settings
            f.open(QIODevice::ReadOnly);
            EXPECT_EQ(f.readAll(), bad.body) << "the file is not written over";
            f.close();
        }
    }
}

TEST_F(LeafmorphDialogs, ReachedThroughTheControlAndNeverShownInBatch)
{
    // As on a desktop: a display on which dialogs can be shown.
    platform::ui::setPresenter({[] { return true; }, {}, {}});
    // The control reaches its dialogs only through these two handlers. Each builds the dialog on
    // the calling control and runs it modally, so the control's call returns when the dialog
    // closes.
    Leafmorph::setDialogHandlers(
        [](Leafmorph& c) {
            frmConvertPDFDialog d(&c);
            d.exec();
        },
        [](Leafmorph& c) {
            frmConvertPDFAdvancedDialog d(&c);
            d.exec();
        });
    // Called by name through the meta-object, which needs both members to be invokable. The
    // expected object name is derived from the same text: ShowConvertPDFDialog becomes
    // frmConvertPDFDialog.
    for (const char* member : {"ShowConvertPDFDialog", "ShowConvertPDFAdvancedDialog"}) {
        QString seen;
        QTimer::singleShot(0, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                seen = modal->objectName();
                modal->findChild<QPushButton*>(QStringLiteral("cmdDone"))->click();
            }
        });
        QMetaObject::invokeMethod(control.get(), member);
        EXPECT_EQ(seen, QString::fromLatin1(member).replace(QStringLiteral("Show"), QStringLiteral("frm"))) << member;
    }
    platform::ui::setBatchMode(true);
    bool shown = false;
    // If a dialog did appear, this would close it, so the test would fail instead of waiting
    // forever in the modal loop.
    QTimer::singleShot(0, [&] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            shown = true;
            modal->close();
        }
    });
    QMetaObject::invokeMethod(control.get(), "ShowConvertPDFDialog");
    QMetaObject::invokeMethod(control.get(), "ShowConvertPDFAdvancedDialog");
    // With no modal loop to run it, the timer is still pending; it has to fire here, while the
    // local it refers to is alive.
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
    platform::ui::setBatchMode(false);
    platform::ui::setPresenter({[] { return false; }, {}, {}});
    QMetaObject::invokeMethod(control.get(), "ShowConvertPDFDialog");
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown) << "nor on a headless display";
}
