/*
 * Provides a control whose calls return values, fill out-parameters, raise an error or fire
 * events. StartWork runs a worker thread that hands its results to post(), which queues them under
 * a lock and posts at most one pump event at a time. event() then empties the queue on the
 * object's own thread and emits the signals in order.
 */
#include "probe.h"

#include "platform/com/com.h"

#include <QCoreApplication>
#include <QMutexLocker>

namespace {
const QEvent::Type kPumpEvent = QEvent::Type(QEvent::User + 71);
}

Probe::Probe(QObject* parent)
    : QObject(parent)
{}

Probe::~Probe()
{
    // Destroying a joinable std::thread would end the process.
    if (m_worker.joinable())
        m_worker.join();
}

void Probe::setCaption(const QString& value)
{
    m_caption = value;
    ++m_count;
}

long Probe::Add(long a, long b)
{
    return a + b;
}

bool Probe::Split(const QString& text, QString& head, long& rest)
{
    const qsizetype blank = text.indexOf(QLatin1Char(' '));
    if (blank < 0)
        return false;
    head = text.left(blank);
    // "hello big world" gives 15 - 5 - 1 = 9.
    rest = long(text.size() - blank - 1);
    return true;
}

int Probe::Fail(int number)
{
    throw platform::com::AutomationError(number, QStringLiteral("Probe failed on purpose"));
}

QString Probe::Echo()
{
    return QStringLiteral("none");
}

QString Probe::Echo(long value)
{
    return QStringLiteral("long:%1").arg(value);
}

QString Probe::Echo(const QString& value)
{
    return QStringLiteral("string:%1").arg(value);
}

void Probe::Announce(const QString& text)
{
    QString copy = text;
    Q_EMIT Notice(int(copy.size()), copy);
}

void Probe::StartWork(int n)
{
    // Waiting here puts the earlier run's items in the queue before the new run's.
    if (m_worker.joinable())
        m_worker.join();
    m_worker = std::thread([this, n] {
        for (int i = 1; i <= n; ++i)
            post({i, QStringLiteral("step %1").arg(i), false});
        post({n, QString(), true});
    });
}

void Probe::post(const Pending& item)
{
    QMutexLocker lock(&m_lock);
    m_queue.push_back(item);
    if (m_armed)
        return;
    m_armed = true;
    QCoreApplication::postEvent(this, new QEvent(kPumpEvent), Qt::LowEventPriority);
}

bool Probe::event(QEvent* e)
{
    if (e->type() != kPumpEvent)
        return QObject::event(e);
    std::vector<Pending> items;
    {
        QMutexLocker lock(&m_lock);
        items.swap(m_queue);
        m_armed = false;
    }
    // Emitted without the lock: a handler calling StartWork would otherwise wait for a worker that
    // is itself waiting for the lock.
    for (const Pending& item : items) {
        if (item.completion)
            Q_EMIT WorkCompleted(item.step);
        else
            Q_EMIT Progress(item.step, item.text);
    }
    return true;
}
