#include "platform/ui/titlewidth.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <QWidget>

#include <algorithm>

namespace platform::ui {

int titleBarWidth(const QWidget* window)
{
    QFont font = window->font();
    font.setBold(true);
    const QFontMetrics metrics(font);
    // An icon, three buttons and the gaps round them, each about a title
    // bar's height.
    const int button = std::max(metrics.height() + 8, 20);
    return metrics.horizontalAdvance(window->windowTitle()) + 5 * button;
}

namespace {

const char kTitleKept[] = "kestraneTitleKept";

// Every dialog of the programs and their components, whoever made it: a
// dialog is given the room its title needs when it is first polished
// (before its size is worked out), and widened when it is shown with a
// title that has grown since.
class TitleKeeper : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::Polish && type != QEvent::Show)
            return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (!dialog || !dialog->isWindow() || dialog->windowTitle().isEmpty())
            return false;
        if (!dialog->property(kTitleKept).toBool()) {
            keepTitleWhole(dialog);
        } else if (type == QEvent::Show && dialog->width() < titleBarWidth(dialog)) {
            const int width = titleBarWidth(dialog);
            dialog->setMinimumWidth(std::max(dialog->minimumWidth(), width));
            dialog->resize(width, dialog->height());
        }
        return false;
    }
};

void installTitleKeeper()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || app->property(kTitleKept).toBool())
        return;
    app->setProperty(kTitleKept, true);
    app->installEventFilter(new TitleKeeper(app));
}

} // namespace

// With the application object, or at once when the library is loaded after
// it (a component's plugin).
Q_COREAPP_STARTUP_FUNCTION(installTitleKeeper)

void keepTitleWhole(QWidget* window)
{
    window->setProperty(kTitleKept, true);
    const int width = titleBarWidth(window);
    QLayout* layout = window->layout();
    if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                      std::max(1, grid->columnCount()));
    } else if (auto* box = qobject_cast<QBoxLayout*>(layout)) {
        const QMargins margins = box->contentsMargins();
        const int inner = std::max(0, width - margins.left() - margins.right());
        if (box->direction() == QBoxLayout::TopToBottom || box->direction() == QBoxLayout::BottomToTop)
            box->addStrut(inner);
        else
            box->addItem(new QSpacerItem(inner, 0, QSizePolicy::Fixed, QSizePolicy::Minimum));
    } else {
        window->setMinimumWidth(std::max(window->minimumWidth(), width));
    }
}

} // namespace platform::ui
