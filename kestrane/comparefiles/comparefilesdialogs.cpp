/*
 * Hangs the dialogs on controls the window already has: two callbacks on the options panel, an
 * extra tab and a toolbar button. The panel keeps the callbacks and runs them from its own
 * buttons, so the window's loading part must exist before attachDialogs runs, or that step is
 * skipped. The two finders look the page and the button up by object name, so no member has to
 * hold them.
 */
#include "kestrane/comparefiles/comparefilesdialogs.h"

#include "kestrane/common/modtranslate.h"
#include "kestrane/comparefiles/comparefilesloading.h"
#include "kestrane/comparefiles/compareoptionspanel.h"
#include "kestrane/comparefiles/frmadvancedoptionsdoc.h"
#include "kestrane/comparefiles/frmadvancedoptionshtml.h"
#include "kestrane/comparefiles/frmcomparefiles.h"
#include "kestrane/comparefiles/frmcomparefilesadvanced.h"
#include "kestrane/comparefiles/frmcomparefilesreportoptions.h"
#include "kestrane/comparefiles/frmmapi.h"
#include "kestrane/comparefiles/navigationcontrols.h"
#include "kestrane/widgets/translateform.h"

#include <QLayout>
#include <QTabWidget>
#include <QToolButton>

void attachDialogs(frmCompareFiles& window)
{
    frmCompareFiles* w = &window;
    if (CompareFilesLoading* loading = w->loading(); loading && loading->panel) {
        CompareOptionsPanel* panel = loading->panel;
        // The result tells the panel whether to raise both reload flags; without an option record
        // it is false and no dialog opens.
        panel->showAdvancedDialog = [w] {
            return w->CFO && frmCompareFilesAdvanced::cmdCompareOptionsAdvanced_Click(*w->CFO, w);
        };
        // The dialogs of the other file types stay with whoever shows them.
        panel->showFileOptionsDialog =
            [w, other = panel->showFileOptionsDialog](CompareOptionsPanel::FileOptionsDialog which) {
                switch (which) {
                case CompareOptionsPanel::FileOptionsDialog::Doc: (new frmAdvancedOptionsDoc(w))->exec(); break;
                case CompareOptionsPanel::FileOptionsDialog::Html: (new frmAdvancedOptionsHTML(w))->exec(); break;
                default:
                    // Holds the callback the panel had before this one. It may be empty, and
                    // calling an empty std::function throws.
                    if (other)
                        other(which);
                    break;
                }
            };
    }

    if (w->tabPages) {
        auto* page = new ReportOptionsPage(w);
        TranslateForm(page);
        w->tabPages->addTab(page, Translate(QStringLiteral("Report Options")));
    }

    NavigationControls* navigation = NavigationControls::of(w);
    QWidget* row = navigation ? navigation->toolbar() : nullptr;
    // Without a toolbar the window itself is the parent, so mailButton can still find the button.
    auto* mail = new QToolButton(row ? row : static_cast<QWidget*>(w));
    mail->setObjectName(QStringLiteral("cmdSendReportViaEMail"));
    mail->setText(Translate(QStringLiteral("Mail")));
    mail->setToolTip(Translate(QStringLiteral("Send Report by E-Mail")));
    if (row && row->layout())
        row->layout()->addWidget(mail);
    QObject::connect(mail, &QToolButton::clicked, w, [w] { frmMapi::cmdSendReportViaEMail_Click(*w); });
}

ReportOptionsPage* reportOptionsPage(const frmCompareFiles& window)
{
    // The search covers the whole tree below the window, so a page inside the tab widget is
    // reached too.
    return window.findChild<ReportOptionsPage*>(QStringLiteral("ReportOptionsPage"));
}

QToolButton* mailButton(const frmCompareFiles& window)
{
    return window.findChild<QToolButton*>(QStringLiteral("cmdSendReportViaEMail"));
}
