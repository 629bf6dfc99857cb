/*
 * Builds the modal dialog that turns the compared documents and a new report into a mail, and
 * keeps its fields in the settings file. The constructor lays out the widgets and fills them with
 * ReadIniFile. The Send button leads to SendEMailMessage, which checks the input, collects the
 * attachments and calls composeMail; a failure comes back as a text that cmdSend_Click shows while
 * the dialog stays open. Success calls accept(), and accept and reject both end in done(), where
 * SaveIniFile writes the fields back.
 */
#include "kestrane/comparefiles/frmmapi.h"

#include "kestrane/common/globals.h"
#include "kestrane/common/modtranslate.h"
#include "kestrane/common/modutilitystring.h"
#include "kestrane/comparefiles/createreport.h"
#include "kestrane/comparefiles/frmcomparefiles.h"
#include "kestrane/widgets/translateform.h"
#include "platform/core/ini.h"
#include "platform/core/launcher.h"
#include "platform/core/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kSection = QStringLiteral("General");

QString readSetting(const QString& key, const QString& def)
{
    return TrimAtNull(platform::ini::readString(gsIniFile, kSection, key, def, 500));
}

// ReadIniFile compares with this FALSE, so the two spellings have to change together.
QString boolText(bool on)
{
    return on ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
}

} // namespace

frmMapi::frmMapi(frmCompareFiles* window)
    : QDialog(window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , frmCF(window)
{
    setObjectName(QStringLiteral("frmMapi"));
    setWindowTitle(QStringLiteral("Send Mail"));
    setModal(true);
    setAttribute(Qt::WA_DeleteOnClose);

    txtEMail = new QLineEdit(this);
    txtEMail->setObjectName(QStringLiteral("txtEMail"));
    txtSubject = new QLineEdit(this);
    txtSubject->setObjectName(QStringLiteral("txtSubject"));
    for (QLineEdit* box : {txtEMail, txtSubject})
        box->setProperty("Tag", QStringLiteral("TranslateFalse"));
    auto* fields = new QFormLayout;
    fields->addRow(new QLabel(QStringLiteral("E-Mail Address"), this), txtEMail);
    fields->addRow(new QLabel(QStringLiteral("E-Mail Subject"), this), txtSubject);

    auto* intro =
        new QLabel(QStringLiteral("Please select what attachments you would like to send with your e-mail:"), this);
    intro->setWordWrap(true);
    cbSendDifferenceReport = new QCheckBox(QStringLiteral("Attach Difference Report"), this);
    cbSendDifferenceReport->setObjectName(QStringLiteral("cbSendDifferenceReport"));
    cbSendOriginalFile = new QCheckBox(QStringLiteral("Attach Original File"), this);
    cbSendOriginalFile->setObjectName(QStringLiteral("cbSendOriginalFile"));
    cbSendModifiedFile = new QCheckBox(QStringLiteral("Attach Modified File"), this);
    cbSendModifiedFile->setObjectName(QStringLiteral("cbSendModifiedFile"));

    cmdSend = new QPushButton(QStringLiteral("&Send"), this);
    cmdSend->setObjectName(QStringLiteral("cmdSend"));
    cmdSend->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdSend);
    buttons->addWidget(cmdCancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(intro);
    for (QWidget* w : std::initializer_list<QWidget*>{cbSendDifferenceReport, cbSendOriginalFile, cbSendModifiedFile})
        layout->addWidget(w);
    layout->addLayout(buttons);

    connect(cmdSend, &QPushButton::clicked, this, &frmMapi::cmdSend_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    TranslateForm(this);
    // Read last, when the widgets exist; the stored address and subject are thus not yet in the
    // boxes while TranslateForm runs.
    ReadIniFile();
}

void frmMapi::cmdSendReportViaEMail_Click(frmCompareFiles& window)
{
    auto* dialog = new frmMapi(&window);
    // With WA_DeleteOnClose set, exec() deletes the dialog as it returns, so the dialog must be
    // made with new and the pointer must not be used after this line.
    dialog->exec();
}

void frmMapi::ReadIniFile()
{
    txtEMail->setText(readSetting(QStringLiteral("txtEMail"), QString()));
    txtSubject->setText(readSetting(QStringLiteral("txtSubject"), QString()));
    const auto choice = [](QCheckBox* box, const QString& key) {
        // Only FALSE, in upper or lower case, clears a box. A missing key reads as the default
        // TRUE and ticks it, and so does a value such as 0.
        box->setChecked(readSetting(key, QStringLiteral("TRUE")).toUpper() != QLatin1String("FALSE"));
    };
    choice(cbSendDifferenceReport, QStringLiteral("cbSendDifferenceReport"));
    choice(cbSendOriginalFile, QStringLiteral("cbSendOriginalFile"));
    choice(cbSendModifiedFile, QStringLiteral("cbSendModifiedFile"));
}

void frmMapi::SaveIniFile()
{
    platform::ini::writeStrings(
        gsIniFile, kSection,
        {{QStringLiteral("txtEMail"), txtEMail->text()},
         {QStringLiteral("txtSubject"), txtSubject->text()},
         {QStringLiteral("cbSendDifferenceReport"), boolText(cbSendDifferenceReport->isChecked())},
         {QStringLiteral("cbSendOriginalFile"), boolText(cbSendOriginalFile->isChecked())},
         {QStringLiteral("cbSendModifiedFile"), boolText(cbSendModifiedFile->isChecked())}});
}

void frmMapi::done(int result)
{
    // The choices are kept however the dialog closes.
    SaveIniFile();
    // The base class hides the dialog and ends exec(), so the fields are saved before it runs.
    QDialog::done(result);
}

void frmMapi::cmdSend_Click()
{
    QString reason;
    if (SendEMailMessage(QStringLiteral("   "), txtEMail->text(), txtSubject->text(), &reason))
        return;
    platform::ui::message(Translate(QStringLiteral("The mail could not be handed to the mail program."))
                              + QStringLiteral("\r\n\r\n") + reason,
                          Translate(QStringLiteral("Send Mail")), platform::ui::Icon::Warning,
                          platform::ui::Buttons::Ok, platform::ui::Answer::Ok, this);
}

// Runs its checks in order and stops at the first that fails: address, original, modified, then
// the hand-over. The report is the exception, since a failed report does not stop the mail.
bool frmMapi::SendEMailMessage(const QString& EMailBody, const QString& sEmailAddress, const QString& sSubject,
                               QString* reason)
{
    QString why;
    // Holds why by reference, so it hands out the text set just before the call; a caller that
    // passes no reason gets only the false.
    const auto fail = [&why, reason] {
        if (reason)
            *reason = why;
        return false;
    };
    if (sEmailAddress.trimmed().isEmpty()) {
        why = Translate(QStringLiteral("Please enter an e-mail address."));
        return fail();
    }
    // Attachments in their fixed order: original, modified, report.
    QStringList attachments;
    const auto attachDocument = [&](QCheckBox* box, QComboBox* fileBox) {
        // An unticked box is a success with nothing added, so the chain below goes on to the next
        // document.
        if (!box->isChecked())
            return true;
        // A missing combo box gives an empty path, which is refused below like a folder or a name
        // that does not exist.
        const QString path = fileBox ? fileBox->currentText().trimmed() : QString();
        if (path.isEmpty() || !QFileInfo(path).isFile()) {
            why = Translate(QStringLiteral("The file to attach does not exist:")) + QLatin1Char(' ') + path;
            return false;
        }
        attachments << path;
        return true;
    };
    // The || stops at the first refusal, so why names the original when both files are missing.
    if (!attachDocument(cbSendOriginalFile, frmCF ? frmCF->cbSelectOriginal : nullptr)
        || !attachDocument(cbSendModifiedFile, frmCF ? frmCF->cbSelectModified : nullptr))
        return fail();
    if (cbSendDifferenceReport->isChecked() && frmCF && frmCF->loading()) {
        // The file the report was actually written to: a temporary one when
        // the default could not be replaced. A report that cannot be made
        // is left out.
        QString report;
        // 0 is the success result; the path and the file are tested as well, so a report that was
        // not written is not attached.
        if (CreateReportGUI(*frmCF, false, report) == 0 && !report.isEmpty() && QFileInfo(report).isFile())
            attachments << report;
    }
    QString handOff;
    QString detail;
    // Two texts come back on failure: handOff is shown to the user, detail goes to the log.
    if (!platform::composeMail(sEmailAddress, sSubject, EMailBody, attachments, &handOff, &detail)) {
        LogDetail(detail);
        why = handOff;
        return fail();
    }
    // Only reached after the hand-over; accept() runs done(), so the address and choices just used
    // are saved here.
    accept();
    return true;
}
