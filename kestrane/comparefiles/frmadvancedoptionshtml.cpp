/*
 * Edits one Boolean of the window's option record through a check box. The constructor builds the
 * controls and then loads the stored value; only Apply writes it back, so closing the dialog
 * another way changes nothing. Without a window or option record the box starts unchecked and
 * Apply just closes.
 */
#include "kestrane/comparefiles/frmadvancedoptionshtml.h"

#include "kestrane/common/modtranslate.h"
#include "kestrane/comparefiles/dialogparts.h"
#include "kestrane/comparefiles/frmcomparefiles.h"
#include "kestrane/documents/clscomparefileoptions.h"
#include "kestrane/widgets/translateform.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmAdvancedOptionsHTML::frmAdvancedOptionsHTML(frmCompareFiles* mother)
    : QDialog(mother, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , frmMother(mother)
{
    setObjectName(QStringLiteral("frmAdvancedOptionsHTML"));
    setWindowTitle(QStringLiteral("HTML Comparison Options"));
    setModal(true);
    // Closing deletes the dialog, so it must be created with new and not used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* note = new QLabel(QStringLiteral("To compare HTML Source Script, check the box below.  Otherwise, textual "
                                           "content will be compared."),
                            this);
    note->setWordWrap(true);
    cbHTMLCompareSource = new QCheckBox(QStringLiteral("Compare HTML Source"), this);
    cbHTMLCompareSource->setObjectName(QStringLiteral("cbHTMLCompareSource"));
    QHBoxLayout* buttons = dialogparts::applyCancelRow(this, cmdApply, cmdCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(cbHTMLCompareSource);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(cmdApply, &QPushButton::clicked, this, &frmAdvancedOptionsHTML::cmdApply_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

    Form_Load();
}

void frmAdvancedOptionsHTML::Form_Load()
{
    TranslateForm(this);
    // The && chain stops at the first null pointer, so member() is reached only when there is a
    // record to read.
    cbHTMLCompareSource->setChecked(frmMother && frmMother->CFO
                                    && frmMother->CFO->member(QStringLiteral("bHTMLCompareSource")).toBool());
}

void frmAdvancedOptionsHTML::cmdApply_Click()
{
    if (frmMother && frmMother->CFO) {
        const bool value = cbHTMLCompareSource->isChecked();
        // The old value must be read before setMember overwrites it. Ticking and unticking the box
        // again therefore counts as no change, and the status panel keeps its text.
        if (value != frmMother->CFO->member(QStringLiteral("bHTMLCompareSource")).toBool())
            frmMother->setPanelText(3, Translate(QStringLiteral("Diff View not fresh")));
        frmMother->CFO->setMember(QStringLiteral("bHTMLCompareSource"), value);
    }
    accept();
}
