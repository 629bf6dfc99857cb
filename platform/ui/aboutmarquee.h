// The scrolling line of a component's About box and About page: every 1.5 s
// the next of eight lines, half a second longer before the fifth. The
// position is a counter the caller owns, so every box sharing it continues
// where the last one stopped.
#pragma once

#include "platform/core/platformexport.h"

#include <QObject>
#include <QStringList>

class QLabel;
class QTimer;

KESTRANE_PLATFORM_API_BEGIN
namespace platform::ui {

class AboutMarquee : public QObject
{
    Q_OBJECT
public:
    AboutMarquee(QLabel* label, int* counter, QStringList lines, QObject* parent = nullptr);
    void start();
    void stop();
    bool isRunning() const;

private:
    void tick();
    void show();

    QLabel* m_label;
    int* m_counter;
    QStringList m_lines;
    QTimer* m_timer;
    bool m_running = false;
};

} // namespace platform::ui
KESTRANE_PLATFORM_API_END
