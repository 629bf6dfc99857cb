// The document windows of the main window in the order they were loaded,
// hidden ones included, and the factories that make them.
//
// A document window is a QWidget with a readable QString property
// "sDescription" (its number among its kind and a suffix, also the name of
// its settings section) and an invokable Setup(QString sDescription, bool
// bLoadFormState). The modules of the real windows install a factory for
// their type name; a type without one is made as a stand-in window.
#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

// Type names and description suffixes of the three kinds.
inline const QString kTypeCompareFiles = QStringLiteral("frmCompareFiles");
inline const QString kTypeCompareDir = QStringLiteral("frmCompareDir");
inline const QString kTypeFindText = QStringLiteral("frmFindTextInFiles");
inline const QString kSuffixCompareFile = QStringLiteral("_CompareFile");
inline const QString kSuffixCompareDir = QStringLiteral("_CompareDir");
inline const QString kSuffixFindText = QStringLiteral("_FindText");

class DocumentWindowRegistry
{
public:
    using Factory = std::function<QWidget*()>;

    // An empty factory puts the stand-in back.
    static void setFactory(const QString& typeName, Factory factory);
    // A new window of the type, not yet registered, deleted when closed.
    static QWidget* create(const QString& typeName);

    // Registers a loaded window; it leaves the registry when it is unloaded
    // or destroyed.
    static void add(QWidget* window, const QString& typeName);
    static void remove(QWidget* window);
    static bool contains(const QWidget* window);
    static QList<QWidget*> newestFirst();
    static int countOfType(const QString& typeName);
    static QString typeNameOf(const QWidget* window);

    // False when the window has no readable description.
    static bool readDescription(const QWidget* window, QString* description);
    static bool setup(QWidget* window, const QString& description, bool loadFormState);
    // Closes the window (its unload handlers run) and takes it out of the
    // registry; false when the window refused to close.
    static bool unload(QWidget* window);
};
