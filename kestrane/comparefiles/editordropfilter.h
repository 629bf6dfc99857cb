// Makes a document editor a drop target for files: a drop hands the names
// of the dropped local files (none when something else was dropped) to the
// window's drop routine, which loads that side again either way.
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QTextEdit;

class EditorDropFilter : public QObject
{
    Q_OBJECT
public:
    using DropHandler = std::function<void(const QStringList& files)>;

    // Installs itself on the editor's viewport (where drops arrive) and
    // becomes its child.
    EditorDropFilter(QTextEdit* editor, DropHandler onDrop);

    // The local files a drop carries, in the order given.
    static QStringList droppedFiles(const class QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    DropHandler m_onDrop;
};
