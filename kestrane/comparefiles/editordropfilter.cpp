/*
 * Catches drag and drop events at the editor's viewport before the editor sees them, and passes
 * the local file paths of a drop to the handler given at construction; other events go through
 * untouched.
 */
#include "kestrane/comparefiles/editordropfilter.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTextEdit>
#include <QUrl>

EditorDropFilter::EditorDropFilter(QTextEdit* editor, DropHandler onDrop)
    : QObject(editor)
    , m_onDrop(std::move(onDrop))
{
    editor->setAcceptDrops(true);
    editor->viewport()->setAcceptDrops(true);
    editor->viewport()->installEventFilter(this);
}

QStringList EditorDropFilter::droppedFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    for (const QUrl& url : data->urls()) {
        // Web links are left out, so a drop of one yields an empty list.
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

bool EditorDropFilter::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Any drop is taken: a drop without files reloads the named file.
        auto* e = static_cast<QDropEvent*>(event);
        e->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        e->acceptProposedAction();
        if (m_onDrop)
            m_onDrop(droppedFiles(e->mimeData()));
        // Consuming the event keeps the editor from inserting the dropped text or links itself.
        return true;
    }
    default: return QObject::eventFilter(watched, event);
    }
}
