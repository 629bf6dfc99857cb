#include "brokenplugin.h"

// Resolved when the library is loaded; nothing defines it.
extern "C" int kestraneTestMissingDependency;

QObject* BrokenPlugin::create(const QString&, QObject* parent)
{
    return kestraneTestMissingDependency ? new QObject(parent) : nullptr;
}
