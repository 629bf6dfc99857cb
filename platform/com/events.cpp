// Events of a control for drivers and tests that do not know its signals
// at compile time: one relay object receives every signal of the class.
#include "platform/com/com.h"
#include "platform/com/parametertype.h"

#include <QMetaMethod>

#include <cstdio>
#include <vector>

namespace platform::com {

namespace {

// A QObject whose extra "slots" exist only as indexes past QObject's own
// methods; qt_metacall maps each index back to the signal connected to it.
class SignalRelay : public QObject
{
public:
    SignalRelay(QObject* source, EventHandler handler)
        : QObject(source)
        , m_handler(std::move(handler))
    {
        const QMetaObject* mo = source->metaObject();
        const int slotBase = QObject::staticMetaObject.methodCount();
        for (int i = QObject::staticMetaObject.methodCount(); i < mo->methodCount(); ++i) {
            const QMetaMethod m = mo->method(i);
            if (m.methodType() != QMetaMethod::Signal)
                continue;
            const int slot = slotBase + int(m_signals.size());
            m_signals.push_back(m);
            QMetaObject::connect(source, i, this, slot, Qt::DirectConnection, nullptr);
        }
    }

    int qt_metacall(QMetaObject::Call call, int id, void** argv) override
    {
        id = QObject::qt_metacall(call, id, argv);
        if (id < 0 || call != QMetaObject::InvokeMetaMethod)
            return id;
        if (id < int(m_signals.size()))
            deliver(m_signals[std::size_t(id)], argv);
        return -1;
    }

private:
    void deliver(const QMetaMethod& signal, void** argv)
    {
        QVariantList args;
        for (int i = 0; i < signal.parameterCount(); ++i) {
            const QMetaType type = parameterType(signal, i);
            if (type.id() == QMetaType::QVariant)
                args << *static_cast<const QVariant*>(argv[i + 1]);
            else if (type.isValid())
                args << QVariant(type, argv[i + 1]);
            else
                args << QVariant();
        }
        // The signal's emitter is Qt's code: nothing may unwind through it.
        try {
            m_handler(QString::fromLatin1(signal.name()), args);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "event handler for %s failed: %s\n", signal.name().constData(), e.what());
        }
    }

    EventHandler m_handler;
    std::vector<QMetaMethod> m_signals;
};

} // namespace

QObject* connectAllSignals(QObject* obj, EventHandler handler)
{
    if (!obj || !handler)
        return nullptr;
    return new SignalRelay(obj, std::move(handler));
}

} // namespace platform::com
