// A notice the user can ask never to see again. The caller sets the caption
// and lblNotification (both translated), may hide cmdCancel, runs exec(),
// reads bClickedCheckBox and keeps that choice in its own settings, then
// deletes the dialog so the next showing starts fresh.
#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

class frmPromptWithDisableOption : public QDialog
{
    Q_OBJECT
public:
    explicit frmPromptWithDisableOption(QWidget* parent = nullptr);

    // The never-again box is ticked.
    bool bClickedCheckBox = false;
    // Continue was pressed.
    bool bClickedContinue = false;

    QLabel* lblNotification = nullptr;
    QPushButton* cmdContinue = nullptr;
    QPushButton* cmdCancel = nullptr;
    QCheckBox* chkDontShowAgain = nullptr;

    // Non-interactive runs (batch, no display) must not wait for a click:
    // the notice goes to stderr and the dialog answers as if Continue was
    // pressed, with the never-again box clear.
    int exec() override;

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private Q_SLOTS:
    void chkDontShowAgain_Click();
    void cmdContinue_Click();
    void cmdCancel_Click();
};
