// Property pages and About box of the find-in-files control.
#include "seekloom/seekloompages.h"

#include "platform/core/ui.h"
#include "platform/ui/aboutmarquee.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace seekloom {

namespace {

// One position for all About pages, one for all About boxes.
int g_aboutPageLine = 0;
int g_aboutBoxLine = 0;

QStringList marqueeLines()
{
    return {
        QStringLiteral("Seekloom finds text in every file of a folder tree."),
        QStringLiteral("It searches on a worker thread while you keep working."),
        QStringLiteral("Plain text, whole words or a small pattern syntax."),
        QStringLiteral("Word-processor and spreadsheet documents are searched as text."),
        QStringLiteral("Every hit with its file, line and column."),
        QStringLiteral("Part of the Kestrane document comparison suite."),
        QStringLiteral("Brevant, Inc."),
        QStringLiteral("Thank you for using Seekloom!"),
    };
}

struct Flag
{
    int id;
    const char* caption;
    const char* property;
};
// In the order the page exchanges them with the control.
constexpr Flag kFlags[] = {
    {201, "&Case Sensitive", "CaseSensitive"},
    {202, "&Look In Subfolders", "LookInSubfolders"},
    {204, "Regular &Expression", "RegularExpression"},
    {203, "&Whole Word Only", "WholeWordOnly"},
};

// OK, Cancel and Apply under a page; OK and Apply save its data.
void addPageButtons(QDialog* page, const std::function<void()>& apply)
{
    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, page);
    page->layout()->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, page, [page, apply] {
        apply();
        page->accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, page, &QDialog::reject);
    QObject::connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, page, apply);
}

} // namespace

QLabel* buildSeekloomAboutContents(QWidget* owner)
{
    auto* outer = new QHBoxLayout;
    auto* picture = new QLabel(owner);
    picture->setObjectName(QStringLiteral("picture211"));
    picture->setFrameShape(QFrame::Box);
    picture->setPixmap(owner->style()->standardIcon(QStyle::SP_FileDialogContentsView).pixmap(48, 48));
    outer->addWidget(picture, 0, Qt::AlignTop);

    auto* column = new QVBoxLayout;
    auto* head = new QHBoxLayout;
    auto* icon = new QLabel(owner);
    icon->setPixmap(owner->style()->standardIcon(QStyle::SP_FileDialogStart).pixmap(32, 32));
    head->addWidget(icon);
    head->addWidget(new QLabel(QStringLiteral("Seekloom Version 2.x"), owner));
    head->addStretch();
    column->addLayout(head);
    column->addWidget(
        new QLabel(QStringLiteral("Free software under the GNU General Public License, version 3 or later."), owner));
    auto* marquee = new QLabel(QStringLiteral("!!!!!!!!!!!!!!!!!!!!!!!!!! Seekloom !!!!!!!!!!!!!!!!!!!!!!!!!!"), owner);
    marquee->setObjectName(QStringLiteral("text206"));
    marquee->setFrameShape(QFrame::Box);
    marquee->setAlignment(Qt::AlignCenter);
    column->addWidget(marquee);
    auto* others = new QGroupBox(QStringLiteral("Additional Tools From Brevant"), owner);
    auto* list = new QVBoxLayout(others);
    list->addWidget(new QLabel(QStringLiteral("Matchloom (File Comparison)"), others));
    list->addWidget(new QLabel(QStringLiteral("Textmorph (Document Conversion)"), others));
    list->addWidget(new QLabel(QStringLiteral("Leafmorph (PDF Conversion)"), others));
    column->addWidget(others);
    outer->addLayout(column, 1);
    qobject_cast<QVBoxLayout*>(owner->layout())->addLayout(outer);
    return marquee;
}

CSeekloomPropPage::CSeekloomPropPage(QObject* control, QWidget* parent)
    : QDialog(parent)
    , m_priority(new QButtonGroup(this))
{
    setWindowTitle(QStringLiteral("&General"));
    auto* layout = new QVBoxLayout(this);
    auto* basic = new QGroupBox(QStringLiteral("Basic Settings"), this);
    auto* basicLayout = new QVBoxLayout(basic);
    for (int id : {201, 202, 203, 204}) {
        for (const Flag& f : kFlags) {
            if (f.id != id)
                continue;
            auto* box = new QCheckBox(QString::fromLatin1(f.caption), basic);
            box->setObjectName(QStringLiteral("checkBox%1").arg(f.id));
            basicLayout->addWidget(box);
        }
    }
    auto* threads = new QGroupBox(QStringLiteral("Thread Priority"), this);
    auto* threadLayout = new QVBoxLayout(threads);
    const char* const levels[] = {"&Idle", "Lowe&st", "&Normal", "&Highest", "&Time Critical"};
    for (int i = 0; i < 5; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(levels[i]), threads);
        radio->setObjectName(QStringLiteral("radio%1").arg(210 + i));
        m_priority->addButton(radio, i);
        threadLayout->addWidget(radio);
    }
    auto* row = new QHBoxLayout;
    row->addWidget(basic);
    row->addWidget(threads);
    layout->addLayout(row);
    layout->addWidget(new QLabel(QStringLiteral("https://kestrane.org/seekloom"), this));
    addPageButtons(this, [this] { Apply(); });
    SetObject(control);
}

QCheckBox* CSeekloomPropPage::box(int controlId) const
{
    return findChild<QCheckBox*>(QStringLiteral("checkBox%1").arg(controlId));
}

void CSeekloomPropPage::SetObject(QObject* control)
{
    m_control = control;
    if (!m_control)
        return;
    for (const Flag& f : kFlags)
        box(f.id)->setChecked(m_control->property(f.property).toBool());
    if (QAbstractButton* level = m_priority->button(m_control->property("ThreadPriority").toInt()))
        level->setChecked(true);
}

void CSeekloomPropPage::Apply()
{
    if (!m_control)
        return;
    for (const Flag& f : kFlags)
        m_control->setProperty(f.property, box(f.id)->isChecked());
    if (m_priority->checkedId() >= 0)
        m_control->setProperty("ThreadPriority", m_priority->checkedId());
}

CSeekloomPropertyPageAboutBox::CSeekloomPropertyPageAboutBox(QObject*, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(QStringLiteral("&About"));
    new QVBoxLayout(this);
    m_marqueeLabel = buildSeekloomAboutContents(this);
    m_marquee = new platform::ui::AboutMarquee(m_marqueeLabel, &g_aboutPageLine, marqueeLines(), this);
    addPageButtons(this, [this] { Apply(); });
    m_marquee->start();
}

void CSeekloomPropertyPageAboutBox::Apply()
{
    m_marquee->stop();
}

bool CSeekloomPropertyPageAboutBox::marqueeRunning() const
{
    return m_marquee->isRunning();
}

void showSeekloomAboutBox()
{
    if (platform::ui::isNonInteractive() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("SeekloomAboutBox"));
    dialog.setWindowTitle(QStringLiteral(" Seekloom By Brevant, Inc."));
    new QVBoxLayout(&dialog);
    QLabel* line = buildSeekloomAboutContents(&dialog);
    auto* marquee = new platform::ui::AboutMarquee(line, &g_aboutBoxLine, marqueeLines(), &dialog);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    dialog.layout()->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        marquee->stop();
        dialog.accept();
    });
    marquee->start();
    dialog.exec();
}

} // namespace seekloom
