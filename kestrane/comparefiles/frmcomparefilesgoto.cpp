/*
 * Asks for the number of a difference in a modal dialog that gives its answer through its own
 * public fields. Load provides the single instance; OK closes it but leaves it loaded, so that
 * txtGoTo can still be read, and Unload must follow. Cancel sets bCancel and unloads the dialog
 * itself.
 */
#include "kestrane/comparefiles/frmcomparefilesgoto.h"

#include "kestrane/common/modtranslate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Returned by reference so that Load can fill the pointer and Unload can clear it. It also empties
// itself when the dialog is destroyed along with its owner.
QPointer<frmCompareFilesGoTo>& instance()
{
    static QPointer<frmCompareFilesGoTo> dialog;
    return dialog;
}

} // namespace

// The owner counts only when a dialog is built; one already loaded keeps the parent it has.
frmCompareFilesGoTo* frmCompareFilesGoTo::Load(QWidget* owner)
{
    if (!instance())
        instance() = new frmCompareFilesGoTo(owner);
    return instance();
}

frmCompareFilesGoTo* frmCompareFilesGoTo::loaded()
{
    return instance();
}

void frmCompareFilesGoTo::Unload()
{
    frmCompareFilesGoTo* dialog = instance();
    // Cleared before the delayed deletion, so a Load that comes first builds a new dialog instead
    // of returning the one about to go.
    instance().clear();
    if (!dialog)
        return;
    dialog->hide();
    // Unloading may happen inside the dialog's own handlers.
    dialog->deleteLater();
}

frmCompareFilesGoTo::frmCompareFilesGoTo(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("frmCompareFilesGoTo"));
    setModal(true);

    lblGoTo = new QLabel(this);
    QFont bold = lblGoTo->font();
    bold.setBold(true);
    bold.setUnderline(true);
    lblGoTo->setFont(bold);
    txtGoTo = new QLineEdit(QStringLiteral("0"), this);
    txtGoTo->setObjectName(QStringLiteral("txtGoTo"));
    cmdOK = new QPushButton(this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblGoTo);
    layout->addWidget(txtGoTo);
    layout->addLayout(buttons);

    connect(cmdOK, &QPushButton::clicked, this, &frmCompareFilesGoTo::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmCompareFilesGoTo::cmdCancel_Click);
    // Comes after the controls are built, because it sets their captions.
    Form_Load();
}

void frmCompareFilesGoTo::Form_Load()
{
    setWindowTitle(Translate(QStringLiteral("Go To Difference")));
    lblGoTo->setText(Translate(QStringLiteral("Go To Difference Number")));
    cmdOK->setText(Translate(QStringLiteral("&OK")));
    cmdCancel->setText(Translate(QStringLiteral("&Cancel")));
    // Wide enough for its whole title (with room for the title bar's
    // buttons), not only for its few controls.
    setMinimumWidth(fontMetrics().horizontalAdvance(windowTitle()) + 120);
    bCancel = false;
}

void frmCompareFilesGoTo::cmdOK_Click()
{
    // Only hidden: the caller reads the number and then unloads it.
    done(QDialog::Accepted);
}

void frmCompareFilesGoTo::cmdCancel_Click()
{
    // Set before done(), whose signals would otherwise reach their receivers with bCancel still
    // false.
    bCancel = true;
    done(QDialog::Rejected);
    Unload();
}

// QDialog's own reject() would close the dialog but leave bCancel false and the instance loaded.
void frmCompareFilesGoTo::reject()
{
    cmdCancel_Click();
}
