// Worker-to-host event queue of the engine control.
#include "matchloom/control/workereventqueue.h"

namespace matchloom {

WorkerEventQueue::WorkerEventQueue(std::function<void()> arm)
    : m_arm(std::move(arm))
{}

// False means that underLock refused; nothing is queued then and no pump is asked for. Both
// underLock and m_arm run while the non-recursive m_lock is held, so neither may call back into
// this queue.
bool WorkerEventQueue::post(WorkerEvent::Kind kind, int code, const QString& text,
                            const std::function<bool()>& underLock)
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (underLock && !underLock())
        return false;
    m_entries.push_back(WorkerEvent{kind, code, text});
    // Later posts ride on the pump already asked for: three posts before a drain call m_arm once.
    if (!m_armed) {
        m_armed = true;
        m_arm();
    }
    return true;
}

void WorkerEventQueue::withLock(const std::function<void()>& fn)
{
    std::lock_guard<std::mutex> guard(m_lock);
    fn();
}

WorkerEventQueue::Batch WorkerEventQueue::takeAll()
{
    std::lock_guard<std::mutex> guard(m_lock);
    Batch batch;
    batch.generation = m_generation;
    batch.entries.swap(m_entries);
    // A take that returned entries leaves m_armed set, so the pump has to call again until a batch
    // comes back empty; if it stopped earlier, later posts would not wake it.
    if (batch.entries.empty())
        m_armed = false;
    return batch;
}

// m_armed is left alone: a pump already asked for still comes, finds nothing and disarms.
void WorkerEventQueue::clear()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_entries.clear();
    ++m_generation;
}

// Queued errors with the same code stay, and the generation is not raised, so batches already
// taken remain valid.
void WorkerEventQueue::dropCompletions(int code)
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::erase_if(m_entries,
                  [code](const WorkerEvent& e) { return e.kind == WorkerEvent::Completion && e.code == code; });
}

unsigned WorkerEventQueue::generation() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_generation;
}

int WorkerEventQueue::size() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return int(m_entries.size());
}

} // namespace matchloom
