#include "platform/com/com.h"
namespace platform::com {
void registerClass(const QString&, const QString&, Factory) {}
void unregisterClass(const QString&) {}
bool isCreatable(const QString&) { return false; }
QObject* createObject(const QString& id, QObject*) { throw AutomationError(ErrCannotCreate, id); }
QObject* tryCreateObject(const QString&, QString*, QObject*) { return nullptr; }
QStringList componentSearchPath() { return {}; }
void rescanComponents() {}
}
