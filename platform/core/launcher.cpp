// Desktop handlers are looked up with xdg-mime and their desktop entries
// read here, because "xdg-open" on a text file would hand a CSV file to a
// spreadsheet program rather than to the text editor the user expects.
#include "platform/core/launcher.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace platform {

namespace {

// How long a start waits for a program's answer: an opener or editor that
// cannot do its work ends at once with a failure code.
constexpr int kAnswerMs = 2000;

bool failWith(QString* reason, const QString& why)
{
    if (reason)
        *reason = why;
    return false;
}

bool succeeded(QString* reason)
{
    if (reason)
        reason->clear();
    return true;
}

// The sentence for a program that ended at once with a failure. xdg-open's
// codes are told in words; its own message stays on standard error.
QString endedWith(const QString& program, const QProcess& process)
{
    if (process.exitStatus() != QProcess::NormalExit)
        return QStringLiteral("The program %1 stopped unexpectedly.").arg(program);
    if (QFileInfo(program).fileName() == QLatin1String("xdg-open")) {
        switch (process.exitCode()) {
        case 2: return QStringLiteral("The file does not exist or cannot be read.");
        case 3: return QStringLiteral("No program to open it is set up on this desktop.");
        case 4: return QStringLiteral("The program set up to open it failed.");
        default: break;
        }
    }
    return QStringLiteral("The program %1 ended at once with code %2.").arg(program).arg(process.exitCode());
}

// Starts a program and waits a moment for its answer: one that cannot do
// its work ends at once with a failure code; one that hands over or keeps
// running has it. False only for a start or an answer that failed.
bool startAndAwait(const QString& program, const QStringList& args, QString* reason)
{
    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    process->start(program, args);
    if (!process->waitForStarted(5000)) {
        const QString why = process->errorString();
        delete process;
        return failWith(reason, QStringLiteral("The program %1 could not be started (%2).").arg(program, why));
    }
    if (!process->waitForFinished(kAnswerMs)) {
        // Still at work (some desktops keep it until the viewer ends): the
        // object goes when it ends, and is never destroyed while the
        // program runs, which would stop it.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return succeeded(reason);
    }
    const bool ok = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    const QString why = ok ? QString() : endedWith(program, *process);
    delete process;
    return ok ? succeeded(reason) : failWith(reason, why);
}

// KESTRANE_OPENER or KESTRANE_TEXT_VIEWER, when set, takes the start; an
// override that fails is told like the desktop's own program.
bool startOverride(const char* variable, const QString& argument, QString* reason, bool* opened)
{
    const QString program = qEnvironmentVariable(variable);
    if (program.isEmpty())
        return false;
    *opened = startAndAwait(program, {argument}, reason);
    return true;
}

QUrl toUrl(const QString& address)
{
    if (address.startsWith(QLatin1Char('/')) || QFileInfo::exists(address))
        return QUrl::fromLocalFile(QFileInfo(address).absoluteFilePath());
    return QUrl::fromUserInput(address, QDir::currentPath(), QUrl::AssumeLocalFile);
}

bool startOpener(const QString& target, QString* reason)
{
    return startAndAwait(QStringLiteral("xdg-open"), {target}, reason);
}

bool openWithDesktop(const QUrl& url, QString* reason)
{
    if (!url.isValid())
        return failWith(reason, QStringLiteral("The address is not valid."));
    return startOpener(url.isLocalFile() ? url.toLocalFile() : url.toString(), reason);
}

QStringList dataRoots()
{
    QStringList roots;
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    roots << (dataHome.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : dataHome);
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    roots << dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    return roots;
}

QString findDesktopEntry(const QString& id)
{
    if (id.isEmpty() || id.contains(QLatin1Char('/')))
        return QString();
    for (const QString& root : dataRoots()) {
        const QString path = root + QStringLiteral("/applications/") + id;
        if (QFileInfo(path).isFile())
            return path;
        // Ids such as "org-kde-kate.desktop" may stand for sub-folder entries.
        const QString nested =
            root + QStringLiteral("/applications/") + QString(id).replace(QLatin1Char('-'), QLatin1Char('/'));
        if (QFileInfo(nested).isFile())
            return nested;
    }
    return QString();
}

// The keys of a desktop entry's main group that starting it needs.
struct DesktopEntry
{
    QString exec;
    QString tryExec;
    bool terminal = false;
};

DesktopEntry readEntry(const QString& path)
{
    DesktopEntry entry;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return entry;
    bool inMain = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMain = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMain)
            continue;
        const QString key = line.section(QLatin1Char('='), 0, 0).trimmed();
        const QString value = line.section(QLatin1Char('='), 1).trimmed();
        if (key == QLatin1String("Exec"))
            entry.exec = value;
        else if (key == QLatin1String("TryExec"))
            entry.tryExec = value;
        else if (key == QLatin1String("Terminal"))
            entry.terminal = value == QLatin1String("true");
    }
    return entry;
}

// The id of the desktop's default handler of a MIME type, as xdg-mime
// answers it; empty when none is set or the query failed.
QString defaultHandlerId(const QString& mimeType)
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForFinished(5000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) {
        query.kill();
        query.waitForFinished(1000);
        return QString();
    }
    return QString::fromUtf8(query.readAllStandardOutput()).trimmed().section(QLatin1Char(';'), 0, 0);
}

bool installed(const QString& program)
{
    if (program.isEmpty())
        return false;
    if (program.contains(QLatin1Char('/')))
        return QFileInfo(program).isExecutable();
    return !QStandardPaths::findExecutable(program).isEmpty();
}

// An installed editor for text that needs no terminal: the first entry
// the desktop's caches list for text/plain, the user's own first.
QStringList graphicalTextEditor(const QString& target)
{
    for (const QString& root : dataRoots()) {
        QFile cache(root + QStringLiteral("/applications/mimeinfo.cache"));
        if (!cache.open(QIODevice::ReadOnly))
            continue;
        while (!cache.atEnd()) {
            const QString line = QString::fromUtf8(cache.readLine()).trimmed();
            if (!line.startsWith(QLatin1String("text/plain=")))
                continue;
            const QStringList ids = line.mid(11).split(QLatin1Char(';'), Qt::SkipEmptyParts);
            for (const QString& id : ids) {
                const QString path = findDesktopEntry(id);
                if (path.isEmpty())
                    continue;
                const DesktopEntry entry = readEntry(path);
                if (entry.terminal || (!entry.tryExec.isEmpty() && !installed(entry.tryExec)))
                    continue;
                const QStringList command = expandDesktopExec(entry.exec, target);
                if (!command.isEmpty() && installed(command.first()))
                    return command;
            }
        }
    }
    return {};
}

} // namespace

bool startProgram(const QString& program, const QStringList& args, const QString& workingFolder)
{
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, args, workingFolder);
}

bool openUrl(const QString& address, QString* reason)
{
    bool opened = false;
    if (startOverride("KESTRANE_OPENER", address, reason, &opened))
        return opened;
    return openWithDesktop(toUrl(address), reason);
}

bool openFile(const QString& path, QString* reason)
{
    bool opened = false;
    if (startOverride("KESTRANE_OPENER", path, reason, &opened))
        return opened;
    return openWithDesktop(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()), reason);
}

bool openInTextEditor(const QString& path, QString* reason)
{
    bool opened = false;
    if (startOverride("KESTRANE_TEXT_VIEWER", path, reason, &opened))
        return opened;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString entryPath = findDesktopEntry(defaultHandlerId(QStringLiteral("text/plain")));
    if (entryPath.isEmpty())
        return startOpener(absolute, reason);
    const DesktopEntry entry = readEntry(entryPath);
    const QStringList command = expandDesktopExec(entry.exec, absolute);
    if (command.isEmpty())
        return startOpener(absolute, reason);
    if (!entry.terminal)
        return startAndAwait(command.first(), command.mid(1), reason);
    // An editor such as vim started without a terminal ends at once,
    // unseen: it gets the desktop's terminal, or another editor is used.
    const QString terminal = QStringLiteral("x-terminal-emulator");
    if (installed(terminal))
        return startAndAwait(terminal, QStringList{QStringLiteral("-e")} + command, reason);
    const QStringList editor = graphicalTextEditor(absolute);
    if (!editor.isEmpty())
        return startAndAwait(editor.first(), editor.mid(1), reason);
    return failWith(reason,
                    QStringLiteral("The text editor set up for text files (%1) runs in a terminal, and neither "
                                   "a terminal program (x-terminal-emulator) nor another text editor was found.")
                        .arg(QFileInfo(command.first()).fileName()));
}

QStringList desktopHandlerCommand(const QString& mimeType, const QString& target)
{
    const QString entry = findDesktopEntry(defaultHandlerId(mimeType));
    if (entry.isEmpty())
        return {};
    return expandDesktopExec(readEntry(entry).exec, target);
}

QStringList expandDesktopExec(const QString& exec, const QString& target)
{
    // Arguments are separated by blanks; a double-quoted argument keeps its
    // blanks and takes "\" escapes for ", `, $ and \.
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (qsizetype i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (quoted) {
            if (c == QLatin1Char('\\') && i + 1 < exec.size()) {
                word += exec.at(++i);
            } else if (c == QLatin1Char('"')) {
                quoted = false;
            } else {
                word += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            inWord = true;
        } else if (c == QLatin1Char(' ') || c == QLatin1Char('\t')) {
            if (inWord)
                words << word;
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words << word;

    QStringList out;
    bool placed = false;
    for (const QString& w : std::as_const(words)) {
        if (w == QLatin1String("%f") || w == QLatin1String("%F") || w == QLatin1String("%u")
            || w == QLatin1String("%U")) {
            if (!placed)
                out << target;
            placed = true;
            continue;
        }
        // Other field codes (%i, %c, %k and the deprecated ones) carry
        // nothing we supply; "%%" is a literal percent sign.
        QString expanded;
        bool dropped = false;
        for (qsizetype i = 0; i < w.size(); ++i) {
            if (w.at(i) == QLatin1Char('%') && i + 1 < w.size()) {
                const QChar code = w.at(++i);
                if (code == QLatin1Char('%'))
                    expanded += QLatin1Char('%');
                else if (code == QLatin1Char('f') || code == QLatin1Char('F') || code == QLatin1Char('u')
                         || code == QLatin1Char('U')) {
                    expanded += target;
                    placed = true;
                } else
                    dropped = true;
                continue;
            }
            expanded += w.at(i);
        }
        if (!expanded.isEmpty() || !dropped)
            out << expanded;
    }
    if (out.isEmpty())
        return {};
    if (!placed)
        out << target;
    return out;
}

bool composeMail(const QString& address, const QString& subject, const QString& body, const QStringList& attachments,
                 QString* reason, QString* detail)
{
    if (detail)
        detail->clear();
    const auto fail = [reason](const QString& why) {
        if (reason)
            *reason = why;
        return false;
    };
    const QString to = address.trimmed();
    if (to.isEmpty())
        return fail(QStringLiteral("No e-mail address was given."));
    if (to.startsWith(QLatin1Char('-')))
        return fail(QStringLiteral("Not an e-mail address: ") + to);
    QString program = qEnvironmentVariable("KESTRANE_MAIL_COMMAND");
    if (program.isEmpty())
        program = QStringLiteral("xdg-email");
    QStringList args{QStringLiteral("--utf8"), QStringLiteral("--subject"), subject, QStringLiteral("--body"), body};
    for (const QString& file : attachments)
        args << QStringLiteral("--attach") << QFileInfo(file).absoluteFilePath();
    args << to;

    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    process->start(program, args);
    if (!process->waitForStarted(5000)) {
        const QString why = process->errorString();
        delete process;
        return fail(QStringLiteral("The mail program could not be started: ") + program + QStringLiteral(" (") + why
                    + QLatin1Char(')'));
    }
    if (!process->waitForFinished(5000)) {
        // A mail program started in the foreground stays until the user is
        // done with it: the mail is in its hands. Let it run; the process
        // object goes when it ends.
        if (QCoreApplication::instance())
            process->setParent(QCoreApplication::instance());
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        if (reason)
            reason->clear();
        return true;
    }
    const bool ok = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    QString why;
    if (!ok) {
        // Its error output (xdg-email writes dozens of lines) is for the
        // log; the user is told in one sentence.
        if (detail)
            *detail = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
        why = process->exitStatus() == QProcess::NormalExit
                  ? QStringLiteral("The mail program (%1) could not take the mail; it ended with code %2. Set up a "
                                   "mail program for this desktop, or send the files from your own mail program.")
                        .arg(QFileInfo(program).fileName())
                        .arg(process->exitCode())
                  : QStringLiteral("The mail program (%1) stopped unexpectedly.").arg(QFileInfo(program).fileName());
    }
    delete process;
    if (!ok)
        return fail(why);
    if (reason)
        reason->clear();
    return true;
}

} // namespace platform
