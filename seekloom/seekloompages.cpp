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

// Ties a check box to one property of the control. The id makes the box's object name, such as
// checkBox201, by which box() finds it again. The property text is the name given to property()
// and setProperty(), so it has to match the control's spelling.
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

// The picture, icon, title, scrolling line and other tools of both the
// About page and the About box.
platform::ui::AboutContents aboutContents()
{
    platform::ui::AboutContents contents;
    contents.picture = QStyle::SP_FileDialogContentsView;
    contents.icon = QStyle::SP_FileDialogStart;
    contents.title = QStringLiteral("Seekloom Version 2.x");
    contents.marqueeText = QStringLiteral("!!!!!!!!!!!!!!!!!!!!!!!!!! Seekloom !!!!!!!!!!!!!!!!!!!!!!!!!!");
    contents.marqueeFrame = QFrame::Box;
    contents.marqueeAlignment = Qt::AlignCenter;
    contents.otherTools = {QStringLiteral("Matchloom (File Comparison)"),
                           QStringLiteral("Textmorph (Document Conversion)"),
                           QStringLiteral("Leafmorph (PDF Conversion)")};
    return contents;
}

} // namespace

CSeekloomPropPage::CSeekloomPropPage(QObject* control, QWidget* parent)
    : QDialog(parent)
    , m_priority(new QButtonGroup(this))
{
    setWindowTitle(QStringLiteral("General"));
    auto* layout = new QVBoxLayout(this);
    auto* basic = new QGroupBox(QStringLiteral("Basic Settings"), this);
    auto* basicLayout = new QVBoxLayout(basic);
    // This list sets the order on screen, while kFlags keeps the order of exchange: Whole Word
    // Only (203) is shown above Regular Expression (204) but written after it. An id added to
    // kFlags must be added here too, because SetObject and Apply use what box() returns without
    // testing it for null.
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
        // The button id is the ThreadPriority value itself, so the order of the captions matters:
        // index 2 is Normal, and its object name is radio212.
        m_priority->addButton(radio, i);
        threadLayout->addWidget(radio);
    }
    auto* row = new QHBoxLayout;
    row->addWidget(basic);
    row->addWidget(threads);
    layout->addLayout(row);
    layout->addWidget(new QLabel(QStringLiteral("https://kestrane.org/seekloom"), this));
    platform::ui::addPageButtons(this, [this] { Apply(); });
    // Comes last because it looks up the boxes and radio buttons made above. With a null control
    // the page stays unticked, with no priority chosen, until the host calls SetObject.
    SetObject(control);
}

// The search goes down through the group box, since findChild is recursive by default. An id
// without a box gives null.
QCheckBox* CSeekloomPropPage::box(int controlId) const
{
    return findChild<QCheckBox*>(QStringLiteral("checkBox%1").arg(controlId));
}

void CSeekloomPropPage::SetObject(QObject* control)
{
    m_control = control;
    // A null control leaves the ticks as they were and turns Apply into a no-op.
    if (!m_control)
        return;
    for (const Flag& f : kFlags)
        box(f.id)->setChecked(m_control->property(f.property).toBool());
    // button() gives null for a value outside 0 to 4, and the choice shown before then stays.
    if (QAbstractButton* level = m_priority->button(m_control->property("ThreadPriority").toInt()))
        level->setChecked(true);
}

void CSeekloomPropPage::Apply()
{
    // The guarded pointer turns null when the control is destroyed, so a page that outlives its
    // control writes nowhere.
    if (!m_control)
        return;
    for (const Flag& f : kFlags)
        m_control->setProperty(f.property, box(f.id)->isChecked());
    // checkedId() is -1 while no level is chosen; the control then keeps its own priority.
    if (m_priority->checkedId() >= 0)
        m_control->setProperty("ThreadPriority", m_priority->checkedId());
}

// The control is ignored, since the page shows fixed texts only.
CSeekloomPropertyPageAboutBox::CSeekloomPropertyPageAboutBox(QObject*, QWidget* parent)
    : platform::ui::AboutPage(QStringLiteral("About"), aboutContents(), &g_aboutPageLine, marqueeLines(), parent)
{}

void showSeekloomAboutBox()
{
    // Widgets need a QApplication. The cast gives null for a plain QCoreApplication and when there
    // is no application object at all.
    if (platform::ui::isNonInteractive() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    QDialog dialog(QApplication::activeWindow());
    dialog.setObjectName(QStringLiteral("SeekloomAboutBox"));
    dialog.setWindowTitle(QStringLiteral(" Seekloom By Brevant, Inc."));
    new QVBoxLayout(&dialog);
    QLabel* line = platform::ui::buildAboutContents(&dialog, aboutContents());
    auto* marquee = new platform::ui::AboutMarquee(line, &g_aboutBoxLine, marqueeLines(), &dialog);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    dialog.layout()->addWidget(buttons);
    // The lambda holds the locals by reference, which works because exec() below returns before
    // they go out of scope.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, [&] {
        marquee->stop();
        dialog.accept();
    });
    // Has to precede exec(), which does not return until the box is closed.
    marquee->start();
    dialog.exec();
}

} // namespace seekloom
