// A component library that cannot be loaded: it needs a symbol no library
// provides, as a component built against a missing dependency would.
#pragma once

#include "platform/com/com.h"

#include <QObject>

class BrokenPlugin : public QObject, public platform::com::ComponentPlugin
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KestraneComponentPlugin_iid FILE "broken.json")
    Q_INTERFACES(platform::com::ComponentPlugin)

public:
    QObject* create(const QString& progId, QObject* parent) override;
};
