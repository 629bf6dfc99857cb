// Mailing the documents and the report from a real compare-files window:
// its mail button, the dialog's settings in the section "General", and
// the argument vector the mail program receives (a recording script as
// KESTRANE_MAIL_COMMAND).
#include "tst_dialogsfixture.h"

#include "kestrane/comparefiles/comparefilesdialogs.h"
#include "kestrane/comparefiles/createreport.h"
#include "kestrane/comparefiles/frmmapi.h"
#include "kestrane/comparefiles/windowsettings.h"
#include "platform/core/ini.h"
#include "scopedenv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QScopeGuard>
#include <QToolButton>

using namespace dialogtest;

// Each test presses the mail button of a real window and works the dialog in a callback, then
// checks what reached the mail program. That program is a shell script named by
// KESTRANE_MAIL_COMMAND, which writes its arguments to a record in a temporary folder.
// takeArguments() reads the record and deletes it, so a test can send several mails in turn and
// see each one alone. The dialog's stored settings are read back from the ini file, and the
// report's format and path are set directly in the window's settings.
class MailTest : public DialogTest
{
protected:
    void SetUp() override
    {
        // The base class has to run first, because the lines below use its window.
        DialogTest::SetUp();
        ASSERT_TRUE(m_dir.isValid());
        m_record = m_dir.filePath(QStringLiteral("record"));
        m_env.set("MAIL_RECORD", m_record);
        // The script prints each argument on a line of its own. The redirection truncates the
        // record, so it holds only the latest start. The path of the record comes from
        // MAIL_RECORD, which is why that variable is set as well.
        m_recorder =
            script(QStringLiteral("recorder"), "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$MAIL_RECORD\"\n");
        m_env.set("KESTRANE_MAIL_COMMAND", m_recorder);
        original = emptyFile(QStringLiteral("original.txt"));
        modified = emptyFile(QStringLiteral("modified.txt"));
        window->cbSelectOriginal->setEditText(original);
        window->cbSelectModified->setEditText(modified);
        compareTexts(*window, QStringLiteral("alpha\nbeta"), QStringLiteral("alpha\ngamma"));
        WindowSettings& s = reportSettings(*window);
        // 2 selects the text report, whose path is the next setting; the tests compare against
        // that path.
        s.rbDefaultReport = 2;
        s.sDefaultReportTXT = m_dir.filePath(QStringLiteral("report.txt"));
    }

    QString script(const QString& name, const char* body)
    {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\n");
        f.write(body);
        f.close();
        // The owner's execute bit is needed to start the script. It is set after close(), when the
        // whole body has been written out.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    }
    // The arguments of the last start of the mail program (none: not started).
    QStringList takeArguments()
    {
        // A record that cannot be opened means the mail program was not started, and the list
        // stays empty. Removing the record after reading keeps one start from being counted again
        // by the next call.
        QFile f(m_record);
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        f.close();
        QFile::remove(m_record);
        // Every argument ends in a newline, so "a\nb\n" splits into "a", "b" and an empty rest,
        // which is dropped here. An argument with a newline inside would come back as two entries.
        lines.removeLast();
        return lines;
    }
    // The fallback text is one that no test expects, so a key that was not saved shows up as a
    // failed comparison.
    QString general(const char* key) const
    {
        return platform::ini::readString(gsIniFile, QStringLiteral("General"), QLatin1String(key),
                                         QStringLiteral("<missing>"));
    }
    // The fixed part takes five arguments, each file adds two and the address comes last. Three
    // files therefore give 5 + 6 + 1 = 12 arguments, and no files give 6.
    static QStringList expectedArguments(const QString& address, const QString& subject, const QStringList& files)
    {
        QStringList args{QStringLiteral("--utf8"), QStringLiteral("--subject"), subject, QStringLiteral("--body"),
                         QStringLiteral("   ")};
        for (const QString& f : files)
            args << QStringLiteral("--attach") << f;
        return args << address;
    }
    // Presses the window's mail button and lets act work the dialog; true
    // when the dialog was still open after act.
    bool mail(const std::function<void(frmMapi&)>& act)
    {
        // False is also what a closed dialog yields, so withDialog's own result is checked
        // separately. The visibility is read inside the callback, while the dialog object is still
        // there.
        bool open = false;
        EXPECT_TRUE(withDialog<frmMapi>(mailButton(*window), [&](frmMapi& d) {
            act(d);
            open = d.isVisible();
        }));
        return open;
    }

    QTemporaryDir m_dir;
    QString m_record;
    QString m_recorder;
    ScopedEnv m_env;
    QString original, modified;
};

TEST_F(MailTest, FirstUseThenTheSettingsRoundTripHoweverTheDialogCloses)
{
    ASSERT_NE(mailButton(*window), nullptr);
    EXPECT_EQ(mailButton(*window)->toolTip(), QStringLiteral("Send Report by E-Mail"));
    // The settings start without an address or subject, and all three boxes are checked. One box
    // is then changed, so that saved values can be told from the initial ones.
    EXPECT_TRUE(mail([](frmMapi& d) {
                    EXPECT_EQ(d.windowTitle(), QStringLiteral("Send Mail"));
                    EXPECT_EQ(d.txtEMail->text(), QString());
                    EXPECT_EQ(d.txtSubject->text(), QString());
                    EXPECT_TRUE(d.cbSendDifferenceReport->isChecked());
                    EXPECT_TRUE(d.cbSendOriginalFile->isChecked());
                    EXPECT_TRUE(d.cbSendModifiedFile->isChecked());
                    d.txtEMail->setText(QStringLiteral("reviewer@example.org"));
                    d.txtSubject->setText(QStringLiteral("Draft 2"));
                    d.cbSendOriginalFile->setChecked(false);
                    d.cmdCancel->click();
                    EXPECT_FALSE(d.isVisible());
                })
                == false);
    EXPECT_EQ(general("txtEMail"), QStringLiteral("reviewer@example.org")) << "Cancel still saves";
    EXPECT_EQ(general("txtSubject"), QStringLiteral("Draft 2"));
    EXPECT_EQ(general("cbSendDifferenceReport"), QStringLiteral("TRUE"));
    EXPECT_EQ(general("cbSendOriginalFile"), QStringLiteral("FALSE"));
    EXPECT_EQ(general("cbSendModifiedFile"), QStringLiteral("TRUE"));
    EXPECT_TRUE(takeArguments().isEmpty()) << "nothing was sent";

    // Only "FALSE" (any case) unchecks a box.
    platform::ini::writeStrings(gsIniFile, QStringLiteral("General"),
                                {{QStringLiteral("cbSendDifferenceReport"), QStringLiteral("false")},
                                 {QStringLiteral("cbSendOriginalFile"), QStringLiteral("no")},
                                 {QStringLiteral("cbSendModifiedFile"), QString()}});
    // The address and subject saved by Cancel must load again. This time close() ends the dialog
    // instead of a button, to show that this way out saves too.
    mail([](frmMapi& d) {
        EXPECT_EQ(d.txtEMail->text(), QStringLiteral("reviewer@example.org"));
        EXPECT_EQ(d.txtSubject->text(), QStringLiteral("Draft 2"));
        EXPECT_FALSE(d.cbSendDifferenceReport->isChecked());
        EXPECT_TRUE(d.cbSendOriginalFile->isChecked());
        EXPECT_TRUE(d.cbSendModifiedFile->isChecked());
        d.close();
    });
    // The state of the box is saved, not the text that was loaded: "false" comes back as "FALSE"
    // and "no", which left its box checked, as "TRUE".
    EXPECT_EQ(general("cbSendDifferenceReport"), QStringLiteral("FALSE"));
    EXPECT_EQ(general("cbSendOriginalFile"), QStringLiteral("TRUE"));
}

TEST_F(MailTest, SendHandsOverAddressSubjectAndTheAttachmentsInOrder)
{
    const QString report = reportSettings(*window).sDefaultReportTXT;
    struct Case
    {
        // The three flags set the boxes, and files lists the attachments expected for them. The
        // documents come before the report, whatever the order of the boxes.
        bool report, original, modified;
        QStringList files;
    } const cases[] = {
        {true, true, true, {original, modified, report}},
        {true, false, false, {report}},
        {false, true, true, {original, modified}},
        {false, false, false, {}},
    };
    for (const Case& c : cases) {
        // The report of an earlier pass must go first, or the existence check below could not tell
        // whether this pass made one.
        QFile::remove(report);
        EXPECT_FALSE(mail([&](frmMapi& d) {
            d.txtEMail->setText(QStringLiteral("team@example.org"));
            // Leading dashes, quotes, spaces and a dollar sign would be split or expanded by a
            // shell. The subject must arrive unchanged as one argument.
            d.txtSubject->setText(QStringLiteral("-- compare, 'quoted' $HOME"));
            d.cbSendDifferenceReport->setChecked(c.report);
            d.cbSendOriginalFile->setChecked(c.original);
            d.cbSendModifiedFile->setChecked(c.modified);
            d.cmdSend->click();
        })) << "a handed-over mail closes the dialog";
        EXPECT_EQ(takeArguments(), expectedArguments(QStringLiteral("team@example.org"),
                                                     QStringLiteral("-- compare, 'quoted' $HOME"), c.files));
        EXPECT_EQ(QFileInfo::exists(report), c.report) << "a report is made only when it is attached";
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
    }
    EXPECT_EQ(general("txtEMail"), QStringLiteral("team@example.org"));
}

TEST_F(MailTest, TheReportAttachedIsTheOneWrittenNeverAStaleDefault)
{
    // The default report cannot be written, in the document format or in
    // the text format: the report goes to a temporary file, and that is the
    // one mailed.
    WindowSettings& s = reportSettings(*window);
    // The parent folder does not exist, so neither default path can be written.
    s.sDefaultReportDOC = m_dir.filePath(QStringLiteral("no such folder/KestraneReport.DOC"));
    s.sDefaultReportTXT = m_dir.filePath(QStringLiteral("no such folder/report.txt"));
    // Format 4 goes with the DOC path and format 2 with the TXT path; both must fall back in the
    // same way.
    for (const int format : {4, 2}) {
        SCOPED_TRACE(format);
        s.rbDefaultReport = format;
        messages.clear();
        mail([](frmMapi& d) {
            d.txtEMail->setText(QStringLiteral("a@example.org"));
            d.cmdSend->click();
        });
        const QStringList args = takeArguments();
        // All three boxes are still checked, which makes 12 arguments. Places 0 to 4 are fixed, 5
        // to 8 hold the two documents, 9 is "--attach", 10 the report and 11 the address. The size
        // is asserted because at(10) needs it.
        ASSERT_EQ(args.size(), 12) << args.join(QLatin1Char('|')).toStdString();
        const QString attached = args.at(10);
        EXPECT_NE(attached, format == 4 ? s.sDefaultReportDOC : s.sDefaultReportTXT);
        EXPECT_TRUE(QFileInfo(attached).fileName().startsWith(QStringLiteral("KS_"))) << attached.toStdString();
        EXPECT_TRUE(QFileInfo(attached).isFile());
        QFile::remove(attached);
    }
}

TEST_F(MailTest, AMailThatCannotBeHandedOverKeepsTheDialogOpenAndSaysWhy)
{
    struct Case
    {
        const char* what;
        // An empty program stands for the recorder, so the last three cases would leave a record
        // if the dialog started it.
        QString program;
        QString address;
        QString modifiedFile;
        QString reason;
        QString logOnly; // the program's own words: in the log, never in the box
    } const cases[] = {
        {"program fails", script(QStringLiteral("failing"), "echo 'no mail client configured' >&2\nexit 3\n"),
         QStringLiteral("a@example.org"), modified, QStringLiteral("code 3"),
         QStringLiteral("no mail client configured")},
        {"program missing",
         m_dir.filePath(QStringLiteral("no-such-program")),
         QStringLiteral("a@example.org"),
         modified,
         QStringLiteral("no-such-program"),
         {}},
        {"no address",
         QString(),
         QStringLiteral("   "),
         modified,
         QStringLiteral("Please enter an e-mail address."),
         {}},
        {"option as address",
         QString(),
         QStringLiteral("--attach=/etc/passwd"),
         modified,
         QStringLiteral("Not an e-mail address"),
         {}},
        {"document gone",
         QString(),
         QStringLiteral("a@example.org"),
         homePath(QStringLiteral("gone.txt")),
         QStringLiteral("gone.txt"),
         {}},
    };
    // The log path is a global, so it is pointed into the temporary folder and put back by the
    // guard. The guard also runs when an ASSERT leaves the test early.
    const QString savedLog = gsLogFile;
    gsLogFile = m_dir.filePath(QStringLiteral("mail.log"));
    const auto restoreLog = qScopeGuard([&savedLog] { gsLogFile = savedLog; });
    for (const Case& c : cases) {
        m_env.set("KESTRANE_MAIL_COMMAND", c.program.isEmpty() ? m_recorder : c.program);
        window->cbSelectModified->setEditText(c.modifiedFile);
        messages.clear();
        // True means the dialog was still open after Send, so the user can correct the input and
        // try again.
        EXPECT_TRUE(mail([&](frmMapi& d) {
            d.txtEMail->setText(c.address);
            d.cmdSend->click();
        })) << c.what;
        // Exactly one message is expected, and first() below needs at least one.
        ASSERT_EQ(messages.size(), 1) << c.what;
        EXPECT_TRUE(messages.first().contains(c.reason)) << c.what << ": " << messages.first().toStdString();
        // The failing script exits with 3, which the box reports as "code 3", while the line it
        // wrote to standard error must be found only in the log.
        if (!c.logOnly.isEmpty()) {
            EXPECT_FALSE(messages.first().contains(c.logOnly)) << c.what << ": " << messages.first().toStdString();
            EXPECT_TRUE(Sandbox::readFile(gsLogFile).contains(c.logOnly.toUtf8())) << c.what;
        }
        EXPECT_TRUE(takeArguments().isEmpty()) << c.what << ": nothing handed over";
    }
}
