#include "mvo/widgets/modutilityform.h"

#include "mvo/common/globals.h"
#include "platform/core/ui.h"
#include "platform/core/usersettings.h"
#include "platform/ui/formplacement.h"

#include <QEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>

#include <algorithm>

namespace {

const char kPlaceWhenShown[] = "PlaceWhenShown";

// The stored place of a framed window, as one MDI area shows its children:
// the place is the frame's normal place, so a frame the area has maximised
// already is made normal first; the stored state follows, and a child
// shown while another one is maximised is maximised too. The area
// maximises a frame as it shows only when the child active before was
// maximised, and makes that one normal: it counts as maximised still.
void placeFramed(QWidget* window)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    bool othersMaximised = frame->isMaximized();
    if (QMdiArea* area = frame->mdiArea()) {
        for (QMdiSubWindow* sub : area->subWindowList()) {
            if (sub != frame && sub->isVisible() && sub->isMaximized())
                othersMaximised = true;
        }
    }
    if (frame->isMaximized())
        frame->showNormal();
    LoadFormPosition(window);
    // A child is never restored minimised: it would come back as a title
    // bar under the others, out of sight. It opens as with nothing stored.
    if ((othersMaximised || frame->isMinimized()) && !frame->isMaximized())
        frame->showMaximized();
}

// Restores a framed window's place when its frame first shows: a frame
// maximized while still hidden could not become the active child after.
// Until then the window has no place of its own to save.
class PlaceWhenShown : public QObject
{
public:
    PlaceWhenShown(QWidget* window, QWidget* frame, bool* restored)
        : QObject(frame)
        , m_window(window)
        , m_restored(restored)
    {
        setObjectName(QString::fromLatin1(kPlaceWhenShown));
        frame->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            if (m_window && m_window->parentWidget() == watched) {
                *m_restored = true;
                placeFramed(m_window);
            }
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
    bool* m_restored;
};

} // namespace

void LoadFormPosition(QWidget* window)
{
    platform::loadFormPosition(window, ProgramTitleClassic(), platform::StoredNormalState::KeepsState);
}

void SaveFormPosition(QWidget* window)
{
    platform::saveFormPosition(window, ProgramTitleClassic());
    // The area keeps a child normal only while another one is maximised in
    // front of it; brought forward it is maximised too, and so it comes
    // back at the next start (its normal place stays stored).
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    if (!frame || !frame->mdiArea() || frame->isMaximized() || frame->isMinimized())
        return;
    const auto children = frame->mdiArea()->subWindowList();
    if (std::any_of(children.begin(), children.end(),
                    [frame](const QMdiSubWindow* s) { return s != frame && !s->isHidden() && s->isMaximized(); }))
        platform::usersettings::saveSetting(ProgramTitleClassic(), window->objectName() + QStringLiteral("Settings"),
                                            QStringLiteral("WindowState"), QStringLiteral("2"));
}

void RestoreFramedFormPosition(QWidget* window, bool& restored)
{
    if (restored || !qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        return;
    QWidget* frame = window->parentWidget();
    if (frame->isVisible()) {
        restored = true;
        placeFramed(window);
    } else if (!frame->findChild<QObject*>(QString::fromLatin1(kPlaceWhenShown), Qt::FindDirectChildrenOnly)) {
        new PlaceWhenShown(window, frame, &restored);
    }
}

void CloseFormFrame(QWidget* window)
{
    if (window->parentWidget())
        window->parentWidget()->close();
    else
        window->close();
}

QString PickFile(QWidget* owner)
{
    int filterIndex = 1;
    return platform::ui::pickOpenFile(owner, QStringLiteral("Open A File for Editing"), QStringLiteral("All files|*.*"),
                                      &filterIndex);
}

QString PickDirectory(QWidget* owner)
{
    return platform::ui::pickFolder(owner, QStringLiteral("Select Directory"), QString());
}

QString PickFolder(QWidget* owner, const QString& initialFolder)
{
    return platform::ui::pickFolder(owner, QStringLiteral("Pre-selecting folder using the folder's string."),
                                    RemoveTrailingBackslash(initialFolder));
}

QString RemoveTrailingBackslash(const QString& path)
{
    if (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        return path.left(path.size() - 1);
    return path;
}

void FitPathBox(QLineEdit* box)
{
    // The text, the frame and the box's margins.
    const int wanted = box->fontMetrics().horizontalAdvance(box->text()) + 16;
    const int limit = box->screen() ? box->screen()->availableGeometry().width() * 2 / 3 : 900;
    box->setMinimumWidth(std::max(box->minimumWidth(), std::min(wanted, limit)));
}
