// The option, report and mail dialogs of a compare-files window, hung on
// its controls: the options page's "Advanced.." button and its per-type
// buttons (and the "Options" button beside the file boxes, which goes to
// them by the original's file type), the "Report Options" tab and the mail
// button on the toolbar.
#pragma once

class QToolButton;
class ReportOptionsPage;
class frmCompareFiles;

// Called once, when the window is made (after its commands).
void attachDialogs(frmCompareFiles& window);

// What attachDialogs added to a window; none before.
ReportOptionsPage* reportOptionsPage(const frmCompareFiles& window);
QToolButton* mailButton(const frmCompareFiles& window);
