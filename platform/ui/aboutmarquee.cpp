// The About boxes' scrolling line.
#include "platform/ui/aboutmarquee.h"

#include <QLabel>
#include <QTimer>

namespace platform::ui {

AboutMarquee::AboutMarquee(QLabel* label, int* counter, QStringList lines, QObject* parent)
    : QObject(parent)
    , m_label(label)
    , m_counter(counter)
    , m_lines(std::move(lines))
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(1500);
    connect(m_timer, &QTimer::timeout, this, &AboutMarquee::tick);
}

void AboutMarquee::start()
{
    m_running = true;
    m_timer->start();
}

void AboutMarquee::stop()
{
    m_running = false;
    m_timer->stop();
}

bool AboutMarquee::isRunning() const
{
    return m_running;
}

void AboutMarquee::tick()
{
    if (!m_lines.isEmpty() && *m_counter % m_lines.size() == 4) {
        // The fifth line waits half a second longer; a single-shot timer
        // keeps the box responsive meanwhile.
        m_timer->stop();
        QTimer::singleShot(500, this, [this] {
            // Stopped meanwhile (the box closed, the page saved): no more lines.
            if (!m_running)
                return;
            show();
            m_timer->start();
        });
        return;
    }
    show();
}

void AboutMarquee::show()
{
    if (m_lines.isEmpty())
        return;
    const int count = int(m_lines.size());
    *m_counter = *m_counter % count;
    m_label->setText(m_lines.at(*m_counter));
    *m_counter = (*m_counter + 1) % count;
}

} // namespace platform::ui
