#include "mvo/widgets/modutilityform.h"

#include "mvo/common/globals.h"
#include "platform/core/ui.h"
#include "platform/ui/formplacement.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

const char kPlaceWhenShown[] = "PlaceWhenShown";

// The stored place of a framed window, as one MDI area shows its children:
// the place is the frame's normal place, so a frame the area has maximised
// already is made normal first; the stored state follows, and a child
// shown while another one is maximised is maximised too.
void placeFramed(QWidget* window)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    bool othersMaximised = false;
    if (QMdiArea* area = frame->mdiArea()) {
        for (QMdiSubWindow* sub : area->subWindowList()) {
            if (sub != frame && sub->isVisible() && sub->isMaximized())
                othersMaximised = true;
        }
    }
    if (frame->isMaximized())
        frame->showNormal();
    LoadFormPosition(window);
    if (othersMaximised && !frame->isMaximized())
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
