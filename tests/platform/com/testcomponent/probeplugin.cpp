#include "probeplugin.h"

#include "probe.h"

QObject* ProbePlugin::create(const QString& progId, QObject* parent)
{
    if (progId == QLatin1String("KestraneTest.Probe"))
        return new Probe(parent);
    // "KestraneTest.Refuses" is declared but never created: the host must
    // report that, not crash.
    return nullptr;
}
