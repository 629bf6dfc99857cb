// frmMapi: "Send Mail" of a compare-files window. It hands a mail with up
// to three attachments (the original document, the modified document and
// a freshly made default report, in that order) to the desktop's mail
// program, which shows it for the user to send. The address, the subject
// and the three choices are kept in the section "General" of the program's
// settings file, written whenever the dialog closes.
#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class frmCompareFiles;

class frmMapi : public QDialog
{
    Q_OBJECT
public:
    // frmCF: the window whose documents and report are mailed.
    explicit frmMapi(frmCompareFiles* frmCF);

    frmCompareFiles* frmCF = nullptr;

    QLineEdit* txtEMail = nullptr;
    QLineEdit* txtSubject = nullptr;
    QCheckBox* cbSendDifferenceReport = nullptr;
    QCheckBox* cbSendOriginalFile = nullptr;
    QCheckBox* cbSendModifiedFile = nullptr;
    QPushButton* cmdSend = nullptr;
    QPushButton* cmdCancel = nullptr;

    // Composes the mail and hands it over; closes the dialog and answers
    // True when the mail program took it. Otherwise the dialog stays open
    // and reason (when given) says why.
    bool SendEMailMessage(const QString& EMailBody, const QString& sEmailAddress, const QString& sSubject,
                          QString* reason = nullptr);

    // The window's button handler: shows the dialog modally on window.
    static void cmdSendReportViaEMail_Click(frmCompareFiles& window);

    void done(int result) override;

private:
    void ReadIniFile();
    void SaveIniFile();
    void cmdSend_Click();
};
