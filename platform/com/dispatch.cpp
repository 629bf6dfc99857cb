#include "platform/com/com.h"
namespace platform::com {
QVariant invoke(QObject*, const QString& m, QVariantList&) { throw AutomationError(ErrNoSuchMember, m); }
QVariant invoke(QObject* o, const QString& m, const QVariantList& a) { QVariantList c = a; return invoke(o, m, c); }
QVariant invokeById(QObject*, int, QVariantList&) { throw AutomationError(ErrNoSuchMember, QString()); }
QVariant invokeById(QObject* o, int id, const QVariantList& a) { QVariantList c = a; return invokeById(o, id, c); }
QVariant getProperty(QObject*, const QString&) { return {}; }
void setProperty(QObject*, const QString&, const QVariant&) {}
QVariant getPropertyById(QObject*, int) { return {}; }
void setPropertyById(QObject*, int, const QVariant&) {}
int dispIdOf(const QObject*, const QString&) { return -1; }
QString memberOfDispId(const QObject*, int) { return {}; }
}
