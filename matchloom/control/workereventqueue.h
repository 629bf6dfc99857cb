// The queue through which the comparison workers hand completions and
// errors to the host's thread. Workers never call into the host: they
// append an entry under the lock, and the first entry after a drain asks
// the control to pump (a posted low-priority event stands in for the
// 0 ms window timer). Each entry carries its kind, so an error is always
// fired as an error and a completion as a completion.
#pragma once

#include <QString>

#include <functional>
#include <mutex>
#include <vector>

namespace matchloom {

struct WorkerEvent
{
    enum Kind { Completion, Error };
    Kind kind = Completion;
    int code = 0;
    QString text;
};

class WorkerEventQueue
{
public:
    // arm is called (under the lock) when an entry arrives while no pump is
    // pending; it must only post, never fire.
    explicit WorkerEventQueue(std::function<void()> arm);

    // Appends one entry. underLock, when given, runs first under the same
    // lock, for state that must change together with the post (a run's
    // end racing its abort); the entry is queued only when it answers true.
    bool post(WorkerEvent::Kind kind, int code, const QString& text, const std::function<bool()>& underLock = {});

    // Runs fn under the queue lock (for flags that must not race a post).
    void withLock(const std::function<void()>& fn);

    struct Batch
    {
        std::vector<WorkerEvent> entries;
        unsigned generation = 0;
    };
    // Takes every queued entry. An empty take ends the pump: the queue is
    // marked not armed so that the next post arms again.
    Batch takeAll();

    // Drops every queued entry; entries already taken by a running pump
    // whose generation no longer matches are dropped by the pump.
    void clear();
    // Drops the queued completions of one kind of run (their code), for a
    // run that starts before its predecessor's completion was fired.
    void dropCompletions(int code);
    unsigned generation() const;

    int size() const;

private:
    mutable std::mutex m_lock;
    std::vector<WorkerEvent> m_entries;
    bool m_armed = false;
    unsigned m_generation = 0;
    std::function<void()> m_arm;
};

} // namespace matchloom
