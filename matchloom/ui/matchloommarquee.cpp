// About-box marquee of the engine control.
#include "matchloom/ui/matchloommarquee.h"

#include <QLabel>
#include <QTimer>

namespace matchloom {

// Shows eight texts in turn on a label, driven by a repeating timer. Each tick either shows the
// next text at once or, before the fifth, pauses the timer and resumes it from a single shot. The
// position is read and advanced through the caller's pointer, so that integer must outlive this
// object.
MatchloomMarquee::MatchloomMarquee(QLabel* label, int* counter, QObject* parent)
    : QObject(parent)
    , m_label(label)
    , m_counter(counter)
    , m_timer(new QTimer(this))
{
    m_timer->setInterval(1500);
    connect(m_timer, &QTimer::timeout, this, &MatchloomMarquee::tick);
}

QStringList MatchloomMarquee::lines()
{
    return {
        QStringLiteral("Matchloom compares text files line by line."),
        QStringLiteral("It compares whole folder trees while you keep working."),
        QStringLiteral("Every difference is an addition, a change or a deletion."),
        QStringLiteral("Reports in HTML, text, comma- and tab-separated form."),
        QStringLiteral("Ignore case, white space, empty lines or whole patterns."),
        QStringLiteral("Part of the Kestrane document comparison suite."),
        QStringLiteral("Brevant, Inc."),
        QStringLiteral("Thank you for using Matchloom!"),
    };
}

void MatchloomMarquee::start()
{
    m_timer->start();
}

void MatchloomMarquee::stop()
{
    m_timer->stop();
}

void MatchloomMarquee::tick()
{
    // Tested before showing: a counter of 4 means the fifth text is next, so it appears 1500 + 500
    // = 2000 ms after the fourth.
    if (*m_counter % 8 == 4) {
        // The fifth line waits half a second longer; a single-shot timer
        // keeps the dialog responsive meanwhile.
        m_timer->stop();
        // With this as context, the call is dropped if the marquee is destroyed during the pause.
        QTimer::singleShot(500, this, [this] {
            show();
            m_timer->start();
        });
        return;
    }
    show();
}

void MatchloomMarquee::show()
{
    const QStringList all = lines();
    *m_counter = *m_counter % 8;
    // The index is the line to show now; the counter then moves on, from 7 back to 0.
    m_label->setText(all.at(*m_counter));
    *m_counter = (*m_counter + 1) % 8;
}

} // namespace matchloom
