// About box of the engine control.
#include "matchloom/ui/cmatchloomaboutdlg.h"

#include "platform/core/ui.h"
#include "platform/ui/aboutmarquee.h"
#include "platform/ui/aboutpage.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace matchloom {

namespace {
// One position for every About box of the process.
int g_aboutBoxLine = 0;
} // namespace

// The same eight texts are repeated in MatchloomMarquee::lines(), so an edit here does not reach
// that list.
QStringList matchloomMarqueeLines()
{
    return {
        QStringLiteral("Matchloom compares text files line by line."),
        QStringLiteral("It compares whole folder trees while you keep working."),
        QStringLiteral("Every difference is an addition, a change or a deletion."),
        QStringLiteral("Reports in HTML, text, comma- and tab-separated form."),
        QStringLiteral("Ignore case, white space, empty lines or whole patterns."),
        QStringLiteral("Part of the Kestrane document comparison suite."),
        QStringLiteral("Brevant, Inc."),
        QStringLiteral("Thank you for using Matchloom!"),
    };
}

// Only fills in the values; the platform builder does the layout in owner and returns the label
// that both callers then hand to their marquee.
QLabel* buildMatchloomAboutContents(QWidget* owner)
{
    platform::ui::AboutContents contents;
    contents.picture = QStyle::SP_FileDialogContentsView;
    contents.icon = QStyle::SP_ComputerIcon;
    contents.iconName = QStringLiteral("icon203");
    contents.title = QStringLiteral("Matchloom!");
    contents.marqueeText = QStringLiteral("!!!!!!!!!!!!!!!!!!!!!!!!!! Matchloom !!!!!!!!!!!!!!!!!!!!!!!!!!");
    contents.marqueeFrame = QFrame::Box;
    return platform::ui::buildAboutContents(owner, contents);
}

CMatchloomAboutDlg::CMatchloomAboutDlg(QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral(" Matchloom By Brevant, Inc."));
    // Installs itself as the dialog's layout. Without it layout() would return null below, and the
    // button row could not be added.
    new QVBoxLayout(this);
    m_marqueeLabel = buildMatchloomAboutContents(this);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    layout()->addWidget(buttons);
    // The marquee gets the address of the file-level counter, which outlives this dialog; a
    // counter held as a member would start anew with each box.
    m_marquee = new platform::ui::AboutMarquee(m_marqueeLabel, &g_aboutBoxLine, matchloomMarqueeLines(), this);
    // OK stops the marquee first, then accept() ends the modal loop.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        m_marquee->stop();
        accept();
    });
    m_marquee->start();
}

void showMatchloomAboutBox()
{
    if (platform::ui::isNonInteractive())
        return;
    // With no active window the parent is null and the box opens as a top-level window. exec()
    // returns only once the box is closed, so it can live on the stack.
    CMatchloomAboutDlg dialog(QApplication::activeWindow());
    dialog.exec();
}

} // namespace matchloom
