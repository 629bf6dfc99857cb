#include "platform/ui/titlewidth.h"

#include <QBoxLayout>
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

void keepTitleWhole(QWidget* window)
{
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
