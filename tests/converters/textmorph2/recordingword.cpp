/*
 * Plays the word processor in tests by noting calls in a shared script and answering, or throwing,
 * as that script says. The factory numbers the objects it makes, and the number both marks their
 * entries in the list and decides whether a scripted failure applies to them. A member that can
 * fail first notes its call, then checks for an open document if it needs one, then lets the
 * scripted error out, and changes its own state last. Once an object is gone, by Quit or by a
 * scripted death, its calls are still noted but throw.
 */
#include "recordingword.h"

#include "platform/office/officeerrors.h"

#include <QFile>

using platform::com::AutomationError;
using namespace platform::office;

namespace {
QString flag(bool b)
{
    return b ? QStringLiteral("T") : QStringLiteral("F");
}
} // namespace

RecordingWord::RecordingWord(std::shared_ptr<WordScript> script, int id)
    : m_script(std::move(script))
    , m_id(id)
{}

WordApplicationFactory RecordingWord::factory(std::shared_ptr<WordScript> script)
{
    return [script]() -> std::unique_ptr<WordApplication> {
        // The creation is counted and noted before it can throw, so a failed start shows in the
        // list too. With failCreationFrom = 2, the first object is made and the second throws,
        // leaving created at 2.
        const int id = ++script->created;
        script->calls << QStringLiteral("create#%1").arg(id);
        if (script->failCreationFrom > 0 && id >= script->failCreationFrom)
            throw AutomationError(ErrCannotStart, QStringLiteral("cannot start"));
        return std::make_unique<RecordingWord>(script, id);
    };
}

std::function<bool()> RecordingWord::installedProbe(std::shared_ptr<WordScript> script)
{
    return [script] {
        ++script->installedAsked;
        return script->installed;
    };
}

void RecordingWord::record(const QString& call)
{
    m_script->calls << QStringLiteral("%1#%2").arg(call).arg(m_id);
    if (m_gone)
        throw AutomationError(ErrServerUnavailable, QStringLiteral("The server is unavailable."));
}

void RecordingWord::mayFail(const QString& member)
{
    const auto it = m_script->failures.constFind(member);
    if (it == m_script->failures.constEnd() || m_id < m_script->failuresFrom)
        return;
    // Marked before the throw, so that record() makes the next call fail with
    // ErrServerUnavailable. Only this object dies; a new one from the same script still answers.
    if (m_script->dieWithFailure)
        m_gone = true;
    throw *it;
}

void RecordingWord::requireDocument()
{
    if (m_openDocuments == 0)
        throw AutomationError(ErrNoDocumentOpen, QStringLiteral("No document is open."));
}

QString RecordingWord::version()
{
    record(QStringLiteral("Version"));
    mayFail(QStringLiteral("Version"));
    return m_script->version;
}

bool RecordingWord::visible()
{
    record(QStringLiteral("Visible?"));
    return m_visible;
}

void RecordingWord::setVisible(bool on)
{
    record(QStringLiteral("Visible=") + flag(on));
    m_visible = on;
}

short RecordingWord::displayAlerts()
{
    record(QStringLiteral("DisplayAlerts?"));
    return m_alerts;
}

void RecordingWord::setDisplayAlerts(short level)
{
    record(QStringLiteral("DisplayAlerts=%1").arg(level));
    mayFail(QStringLiteral("DisplayAlerts"));
    m_alerts = level;
}

void RecordingWord::documentsOpen(const WordOpenArguments& a)
{
    record(QStringLiteral("Open(%1,%2,%3,%4,%5,%6,%7,%8,%9)")
               .arg(a.fileName, flag(a.confirmConversions), flag(a.readOnly), flag(a.addToRecentFiles),
                    a.passwordDocument, a.passwordTemplate, flag(a.revert), a.writePasswordDocument,
                    a.writePasswordTemplate));
    mayFail(QStringLiteral("Open"));
    ++m_openDocuments;
}

void RecordingWord::activeDocumentSaveAs(const WordSaveAsArguments& a)
{
    record(QStringLiteral("SaveAs(%1,%2,%3,%4,%5,%6,%7)")
               .arg(a.fileName)
               .arg(a.fileFormat)
               .arg(flag(a.lockComments), a.password, flag(a.addToRecentFiles), a.writePassword,
                    flag(a.readOnlyRecommended)));
    requireDocument();
    const bool fails = m_script->failures.contains(QStringLiteral("SaveAs"));
    // A save due to fail leaves no target unless the script asks for one, which lets a test tell a
    // fault before the write from one after it.
    if (!fails || m_script->saveWritesBeforeFailing) {
        QFile target(a.fileName);
        if (target.open(QIODevice::WriteOnly))
            target.write("converted\r\n");
    }
    mayFail(QStringLiteral("SaveAs"));
}

void RecordingWord::activeDocumentClose(bool saveChanges)
{
    record(QStringLiteral("Close(%1)").arg(flag(saveChanges)));
    requireDocument();
    mayFail(QStringLiteral("Close"));
    --m_openDocuments;
}

void RecordingWord::quit()
{
    record(QStringLiteral("Quit"));
    mayFail(QStringLiteral("Quit"));
    m_gone = true;
}
