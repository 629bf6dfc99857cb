#include "platform/com/com.h"
namespace platform::com {
QObject* connectAllSignals(QObject*, EventHandler) { return nullptr; }
}
