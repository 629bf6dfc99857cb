#include "mvo/widgets/modutilityform.h"

#include "mvo/common/globals.h"
#include "platform/core/ui.h"
#include "platform/ui/formplacement.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

// Restores a framed window's place when its frame first shows: a frame
// maximized while still hidden could not become the active child after.
class PlaceWhenShown : public QObject
{
public:
    PlaceWhenShown(QWidget* window, QWidget* frame)
        : QObject(frame)
        , m_window(window)
    {
        frame->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show) {
            watched->removeEventFilter(this);
            if (m_window)
                LoadFormPosition(m_window);
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QWidget> m_window;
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
    restored = true;
    QWidget* frame = window->parentWidget();
    if (frame->isVisible())
        LoadFormPosition(window);
    else
        new PlaceWhenShown(window, frame);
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
