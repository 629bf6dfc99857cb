// What the components' controls and the windows that time a run share: the
// millisecond tick count of a steady clock, the time elapsed since a tick,
// the thread priority a control's ThreadPriority number (0 Idle … 4 Time
// critical) names, and the event a control posts to itself to fire the
// events its worker queued.
#pragma once

#include "platform/core/platformexport.h"

#include <QEvent>
#include <QThread>

#include <chrono>

KESTRANE_PLATFORM_API_BEGIN

namespace platform {

inline qint64 tickCount()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// The tick count as a 31-bit counter, for the windows that keep their start
// tick in a long and show the absolute difference.
inline long wrappedTickCount()
{
    return long(tickCount() & 0x7fffffff);
}

// Milliseconds between start and now, whichever comes first.
inline int elapsedSince(qint64 start)
{
    const qint64 diff = tickCount() - start;
    return int(diff < 0 ? -diff : diff);
}

// 0 Idle, 1 Lowest, 3 Highest, 4 Time critical; anything else Normal.
inline QThread::Priority workerPriority(int value)
{
    switch (value) {
    case 0: return QThread::IdlePriority;
    case 1: return QThread::LowestPriority;
    case 3: return QThread::HighestPriority;
    case 4: return QThread::TimeCriticalPriority;
    default: return QThread::NormalPriority;
    }
}

// The event type a control posts to itself to fire what its worker queued,
// registered at the first call.
inline QEvent::Type pumpEventType()
{
    static const QEvent::Type type = QEvent::Type(QEvent::registerEventType());
    return type;
}

} // namespace platform
KESTRANE_PLATFORM_API_END
