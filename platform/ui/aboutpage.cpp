// The About contents, the property pages' button row and the About page.
#include "platform/ui/aboutpage.h"

#include "platform/ui/aboutmarquee.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace platform::ui {

// Puts the picture on the left and a column of heading, licence line, scrolling line and optional
// tools group on its right. The labels are children of owner or of the group inside it, so the
// returned label belongs to owner and the caller must not delete it.
QLabel* buildAboutContents(QWidget* owner, const AboutContents& contents)
{
    auto* outer = new QHBoxLayout;
    auto* picture = new QLabel(owner);
    picture->setObjectName(QStringLiteral("picture211"));
    picture->setFrameShape(QFrame::Box);
    picture->setPixmap(owner->style()->standardIcon(contents.picture).pixmap(48, 48));
    outer->addWidget(picture, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(owner);
    if (!contents.iconName.isEmpty())
        icon->setObjectName(contents.iconName);
    icon->setPixmap(owner->style()->standardIcon(contents.icon).pixmap(32, 32));
    head->addWidget(icon);
    auto* title = new QLabel(contents.title, owner);
    if (contents.centredTitle) {
        title->setAlignment(Qt::AlignCenter);
        head->addWidget(title, 1);
    } else {
        head->addWidget(title);
        head->addStretch();
    }
    column->addLayout(head);
    column->addWidget(
        new QLabel(QStringLiteral("Free software under the GNU General Public License, version 3 or later."), owner));
    auto* marquee = new QLabel(contents.marqueeText, owner);
    marquee->setObjectName(QStringLiteral("text206"));
    marquee->setFrameShape(contents.marqueeFrame);
    marquee->setAlignment(contents.marqueeAlignment);
    column->addWidget(marquee);
    if (!contents.otherTools.isEmpty()) {
        auto* others = new QGroupBox(QStringLiteral("Additional Tools From Brevant"), owner);
        auto* list = new QVBoxLayout(others);
        for (const QString& tool : contents.otherTools)
            list->addWidget(new QLabel(tool, others));
        column->addWidget(others);
    }
    // The stretch of 1 gives spare width to the text column; the picture keeps its own.
    outer->addLayout(column, 1);

    // A vertical layout that is already there is extended, so the contents come below whatever it
    // holds.
    auto* top = qobject_cast<QVBoxLayout*>(owner->layout());
    if (!top)
        top = new QVBoxLayout(owner);
    top->addLayout(outer);
    return marquee;
}

// The page must already have a layout, since the row is added to it without a check. The
// connections keep their own copies of apply, so the caller's function object may go away, but
// whatever it refers to must live as long as the page.
void addPageButtons(QDialog* page, const std::function<void()>& apply)
{
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, page);
    page->layout()->addWidget(buttons);
    // apply runs before accept, so it still finds the page open. Cancel goes straight to reject
    // and never calls it.
    QObject::connect(buttons, &QDialogButtonBox::accepted, page, [page, apply] {
        apply();
        page->accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, page, &QDialog::reject);
    // The Apply button raises neither accepted nor rejected, so its click needs a connection of
    // its own.
    QObject::connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, page, apply);
}

// The order matters: the layout has to exist before the buttons are added, and the contents go in
// first so that the row ends up beneath them. The marquee needs the label the contents return. It
// writes through counter on its ticks, so the caller's integer must outlive the page.
AboutPage::AboutPage(const QString& caption, const AboutContents& contents, int* counter, QStringList lines,
                     QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    new QVBoxLayout(this);
    m_marqueeLabel = buildAboutContents(this, contents);
    m_marquee = new AboutMarquee(m_marqueeLabel, counter, std::move(lines), this);
    // Both OK and Apply come through here, so either one stops the scrolling line.
    addPageButtons(this, [this] { Apply(); });
    m_marquee->start();
}

// Only the constructor starts the line, so after Apply it stands still even though the page stays
// open.
void AboutPage::Apply()
{
    m_marquee->stop();
}

bool AboutPage::marqueeRunning() const
{
    return m_marquee->isRunning();
}

} // namespace platform::ui
