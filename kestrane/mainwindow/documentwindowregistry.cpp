/*
 * Keeps one process-wide list of document windows in load order, and a map from type name to
 * factory. A window is made by create(), recorded by add() and then given its description by
 * setup(). Its entry goes when unload() closes it or when the widget is destroyed, whichever comes
 * first.
 */
#include "kestrane/mainwindow/documentwindowregistry.h"

#include "kestrane/mainwindow/standindocumentwindow.h"

#include <QHash>
#include <QMdiSubWindow>
#include <QMetaObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace {

struct Entry
{
    QPointer<QWidget> window;
    // The widget's address, used only for comparison: it still identifies the entry after the
    // guarded pointer above has turned null.
    const QWidget* key;
    QString typeName;
};

QList<Entry>& entries()
{
    static QList<Entry> list;
    return list;
}

QHash<QString, DocumentWindowRegistry::Factory>& factories()
{
    static QHash<QString, DocumentWindowRegistry::Factory> map;
    return map;
}

void dropEntry(const QWidget* key)
{
    QList<Entry>& list = entries();
    // Walking backwards keeps the indexes still to be visited valid after a removal.
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        if (list.at(i).key == key)
            list.removeAt(i);
    }
}

} // namespace

void DocumentWindowRegistry::setFactory(const QString& typeName, Factory factory)
{
    if (factory)
        factories().insert(typeName, std::move(factory));
    else
        factories().remove(typeName);
}

QWidget* DocumentWindowRegistry::create(const QString& typeName)
{
    const Factory factory = factories().value(typeName);
    QWidget* window = factory ? factory() : new StandInDocumentWindow(typeName);
    if (window)
        window->setAttribute(Qt::WA_DeleteOnClose);
    return window;
}

void DocumentWindowRegistry::add(QWidget* window, const QString& typeName)
{
    // A second add is ignored, so countOfType() counts a window once and newestFirst() lists it
    // once.
    if (!window || contains(window))
        return;
    entries().append(Entry{window, window, typeName});
    // Captures the plain address because guarded pointers are already cleared when destroyed is
    // emitted.
    QObject::connect(window, &QObject::destroyed, [key = static_cast<const QWidget*>(window)] { dropEntry(key); });
}

void DocumentWindowRegistry::remove(QWidget* window)
{
    dropEntry(window);
}

bool DocumentWindowRegistry::contains(const QWidget* window)
{
    for (const Entry& entry : std::as_const(entries())) {
        if (entry.key == window && entry.window)
            return true;
    }
    return false;
}

QList<QWidget*> DocumentWindowRegistry::newestFirst()
{
    QList<QWidget*> out;
    const QList<Entry>& list = entries();
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        if (list.at(i).window)
            out << list.at(i).window.data();
    }
    return out;
}

int DocumentWindowRegistry::countOfType(const QString& typeName)
{
    int count = 0;
    for (const Entry& entry : std::as_const(entries())) {
        if (entry.window && entry.typeName == typeName)
            ++count;
    }
    return count;
}

QString DocumentWindowRegistry::typeNameOf(const QWidget* window)
{
    for (const Entry& entry : std::as_const(entries())) {
        if (entry.key == window)
            return entry.typeName;
    }
    return QString();
}

bool DocumentWindowRegistry::readDescription(const QWidget* window, QString* description)
{
    if (!window)
        return false;
    const QVariant value = window->property("sDescription");
    // On failure the caller's string stays untouched.
    if (!value.isValid() || !value.canConvert<QString>())
        return false;
    *description = value.toString();
    return true;
}

bool DocumentWindowRegistry::setup(QWidget* window, const QString& description, bool loadFormState)
{
    // Setup is found by name at run time and runs before this returns; false means no matching
    // invokable method.
    return QMetaObject::invokeMethod(window, "Setup", Qt::DirectConnection, Q_ARG(QString, description),
                                     Q_ARG(bool, loadFormState));
}

bool DocumentWindowRegistry::unload(QWidget* window)
{
    if (!window)
        return false;
    QWidget* frame = window;
    // A window inside the MDI area is closed through its frame.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget()))
        frame = sub;
    if (!frame->close())
        return false;
    // Delete-on-close waits for the event loop, so the entry is dropped here; otherwise the closed
    // window would still be counted.
    remove(window);
    return true;
}
