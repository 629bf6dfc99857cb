// The test component library: declares its classes in probe.json so the
// registry can find them without loading it.
#pragma once

#include "platform/com/com.h"

#include <QObject>

class ProbePlugin : public QObject, public platform::com::ComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KestraneComponentPlugin_iid FILE "probe.json")
    Q_INTERFACES(platform::com::ComponentPlugin)

public:
    QObject* create(const QString& progId, QObject* parent) override;
};
