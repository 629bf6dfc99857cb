/*
 * Puts a waiting notice on the screen before work blocks the thread, and takes it away when a
 * dialog opens. giveWayToDialogs attaches a filter owned by the notice, whose Show and Hide events
 * switch the application-wide listening on and off. showNoticeNow does not attach that filter, so
 * a caller that wants both makes both calls.
 */
#include "platform/ui/givewaytodialogs.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QThread>
#include <QWindow>

namespace platform::ui {

namespace {

// Listens to the whole application only while the notice is on show.
class GiveWay : public QObject
{
public:
    explicit GiveWay(QWidget* notice)
        : QObject(notice)
        , m_notice(notice)
    {
        notice->installEventFilter(this);
        // A notice that is already visible sends no Show event to start the listening.
        if (notice->isVisible())
            qApp->installEventFilter(this);
    }

    ~GiveWay() override
    {
        if (qApp)
            qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!m_notice)
            return false;
        // Tested before the dialog check, so a notice that is itself a QDialog does not hide on
        // its own Show.
        if (watched == m_notice) {
            if (event->type() == QEvent::Show)
                qApp->installEventFilter(this);
            else if (event->type() == QEvent::Hide)
                qApp->removeEventFilter(this);
            return false;
        }
        if (event->type() == QEvent::Show) {
            auto* dialog = qobject_cast<QDialog*>(watched);
            if (dialog && dialog->isWindow())
                m_notice->hide();
        }
        return false;
    }

private:
    QPointer<QWidget> m_notice;
};

} // namespace

void giveWayToDialogs(QWidget* notice)
{
    if (notice && qApp)
        new GiveWay(notice);
}

void showNoticeNow(QWidget* notice, int waitMs)
{
    if (!notice)
        return;
    QPointer<QWidget> alive(notice);
    notice->show();
    notice->raise();
    // Painting before the window is on the screen draws nothing that stays:
    // wait for it, unless a dialog has hidden the notice meanwhile.
    const auto onScreen = [&] {
        // Also true when there is nothing left to wait for: events handled in the loop may have
        // hidden or deleted the notice.
        const QWindow* handle = alive ? alive->windowHandle() : nullptr;
        return !handle || !alive->isVisible() || handle->isExposed();
    };
    QElapsedTimer waited;
    waited.start();
    while (!onScreen() && waited.elapsed() < waitMs) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        if (!onScreen())
            QThread::msleep(5);
    }
    if (alive && alive->isVisible())
        alive->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace platform::ui
