// Flat-function libraries are loaded by name at their first call, as the
// callers' declarations expect; a missing library or function fails that
// call with a clear error, not the whole program at start-up.
#include "platform/com/com.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace platform::com {

namespace {

// Callers may name the library as the other platform spells it; the
// ".dll" ending has no meaning here.
QString baseNameOf(const QString& name)
{
    if (name.endsWith(QLatin1String(".dll"), Qt::CaseInsensitive))
        return name.left(name.size() - 4);
    return name;
}

QStringList searchFolders()
{
    QStringList folders = qEnvironmentVariable("KESTRANE_LIBRARY_PATH").split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
    return folders;
}

// The file in folder that the name stands for, if there is one.
QString fileIn(const QString& folder, const QString& base)
{
    const QDir dir(folder);
    const QString candidates[] = {QStringLiteral("lib%1.so").arg(base), QStringLiteral("%1.so").arg(base), base};
    for (const QString& candidate : candidates) {
        const QFileInfo info(dir.filePath(candidate));
        if (info.isFile())
            return info.absoluteFilePath();
    }
    return QString();
}

} // namespace

FlatLibrary::FlatLibrary(const QString& name)
    : m_name(name)
{}

// QLibrary leaves the library loaded when it goes: callers may still hold
// function pointers or strings the library returned.
FlatLibrary::~FlatLibrary() = default;

bool FlatLibrary::load()
{
    if (isLoaded())
        return true;
    const QString base = baseNameOf(m_name);
    if (base.isEmpty()) {
        m_error = QStringLiteral("No library name was given");
        return false;
    }
    QString path;
    if (!base.contains(QLatin1Char('/'))) {
        for (const QString& folder : searchFolders()) {
            path = fileIn(folder, base);
            if (!path.isEmpty())
                break;
        }
    }
    // Not beside the program: let the loader search its normal path.
    auto lib = std::make_unique<QLibrary>(path.isEmpty() ? base : path);
    if (!lib->load()) {
        m_error = QStringLiteral("Cannot load library \"%1\": %2").arg(m_name, lib->errorString());
        return false;
    }
    m_lib = std::move(lib);
    m_error.clear();
    return true;
}

bool FlatLibrary::isLoaded() const
{
    return m_lib && m_lib->isLoaded();
}

QString FlatLibrary::fileName() const
{
    return m_lib ? m_lib->fileName() : QString();
}

QFunctionPointer FlatLibrary::tryResolve(const char* symbol)
{
    if (!load())
        return nullptr;
    QFunctionPointer fn = m_lib->resolve(symbol);
    if (!fn)
        m_error =
            QStringLiteral("Cannot find entry point \"%1\" in library \"%2\"").arg(QString::fromUtf8(symbol), m_name);
    return fn;
}

QFunctionPointer FlatLibrary::resolveOrThrow(const char* symbol)
{
    if (!load())
        throw AutomationError(ErrFileNotFound, m_error);
    QFunctionPointer fn = tryResolve(symbol);
    if (!fn)
        throw AutomationError(ErrEntryPointNotFound, m_error);
    return fn;
}

} // namespace platform::com
