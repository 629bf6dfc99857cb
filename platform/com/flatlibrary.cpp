#include "platform/com/com.h"
#include <QLibrary>
namespace platform::com {
FlatLibrary::FlatLibrary(const QString& name) : m_name(name) {}
FlatLibrary::~FlatLibrary() = default;
bool FlatLibrary::load() { return false; }
bool FlatLibrary::isLoaded() const { return false; }
QString FlatLibrary::fileName() const { return {}; }
QFunctionPointer FlatLibrary::tryResolve(const char*) { return nullptr; }
QFunctionPointer FlatLibrary::resolveOrThrow(const char*) { throw AutomationError(ErrFileNotFound, m_name); }
}
