/*
 * Builds a small modal dialog from one line edit and two buttons and records how it was left. OK
 * goes straight to QDialog::accept() and leaves bCancel as it was, while Cancel and Esc both
 * arrive in the reject() override.
 */
#include "mvo/comparefiles/frmgoto.h"

#include "platform/ui/titlewidth.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

frmGoTo::frmGoTo(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmGoTo"));
    setWindowTitle(QStringLiteral("Go To Difference"));
    setModal(true);
    auto* label = new QLabel(QStringLiteral("Go To Difference Number"), this);
    txtGoTo = new QLineEdit(QStringLiteral("0"), this);
    txtGoTo->setObjectName(QStringLiteral("txtGoTo"));
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // The default button, so Enter in the line edit accepts the dialog.
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdCancel, &QPushButton::clicked, this, &frmGoTo::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(txtGoTo);
    layout->addLayout(buttons);
    platform::ui::keepTitleWhole(this);
}

void frmGoTo::reject()
{
    // Set before the base call, which emits rejected(): a slot connected to that signal already
    // sees the flag.
    bCancel = true;
    QDialog::reject();
}
