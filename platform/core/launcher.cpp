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

bool startOverride(const char* variable, const QString& argument, bool* started)
{
    const QString program = qEnvironmentVariable(variable);
    if (program.isEmpty())
        return false;
    *started = startProgram(program, {argument});
    return true;
}

QUrl toUrl(const QString& address)
{
    if (address.startsWith(QLatin1Char('/')) || QFileInfo::exists(address))
        return QUrl::fromLocalFile(QFileInfo(address).absoluteFilePath());
    return QUrl::fromUserInput(address, QDir::currentPath(), QUrl::AssumeLocalFile);
}

// Starts the desktop's opener and waits a moment for its answer: it ends
// at once with a failure code when no program handles the type (or the
// handler could not start), and hands over or keeps running otherwise.
// False only for a start or an answer that failed.
bool startOpener(const QStringList& args)
{
    constexpr int kAnswerMs = 2000;
    auto* process = new QProcess;
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    process->start(QStringLiteral("xdg-open"), args);
    if (!process->waitForStarted(5000)) {
        delete process;
        return false;
    }
    if (!process->waitForFinished(kAnswerMs)) {
        // Still at work (some desktops keep it until the viewer ends): the
        // object goes when it ends, and is never destroyed while the
        // program runs, which would stop it.
        QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
        return true;
    }
    const bool ok = process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
    delete process;
    return ok;
}

bool openWithDesktop(const QUrl& url)
{
    if (!url.isValid())
        return false;
    return startOpener({url.isLocalFile() ? url.toLocalFile() : url.toString()});
}

QString findDesktopEntry(const QString& id)
{
    if (id.isEmpty() || id.contains(QLatin1Char('/')))
        return QString();
    QStringList roots;
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    roots << (dataHome.isEmpty() ? QDir::homePath() + QStringLiteral("/.local/share") : dataHome);
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    roots << dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& root : roots) {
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

QString execOfEntry(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QString();
    bool inMain = false;
    while (!f.atEnd()) {
        const QString line = QString::fromUtf8(f.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMain = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (inMain && line.startsWith(QLatin1String("Exec=")))
            return line.mid(5).trimmed();
    }
    return QString();
}

} // namespace

bool startProgram(const QString& program, const QStringList& args, const QString& workingFolder)
{
    if (program.isEmpty())
        return false;
    return QProcess::startDetached(program, args, workingFolder);
}

bool openUrl(const QString& address)
{
    bool started = false;
    if (startOverride("KESTRANE_OPENER", address, &started))
        return started;
    return openWithDesktop(toUrl(address));
}

bool openFile(const QString& path)
{
    bool started = false;
    if (startOverride("KESTRANE_OPENER", path, &started))
        return started;
    return openWithDesktop(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

bool openInTextEditor(const QString& path)
{
    bool started = false;
    if (startOverride("KESTRANE_TEXT_VIEWER", path, &started))
        return started;
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QStringList command = desktopHandlerCommand(QStringLiteral("text/plain"), absolute);
    if (!command.isEmpty() && startProgram(command.first(), command.mid(1)))
        return true;
    return startOpener({absolute});
}

QStringList desktopHandlerCommand(const QString& mimeType, const QString& target)
{
    QProcess query;
    query.start(QStringLiteral("xdg-mime"), {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForFinished(5000) || query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) {
        query.kill();
        query.waitForFinished(1000);
        return {};
    }
    const QString id = QString::fromUtf8(query.readAllStandardOutput()).trimmed().section(QLatin1Char(';'), 0, 0);
    const QString entry = findDesktopEntry(id);
    if (entry.isEmpty())
        return {};
    return expandDesktopExec(execOfEntry(entry), target);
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
                 QString* reason)
{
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
        const QString err = QString::fromLocal8Bit(process->readAllStandardError()).trimmed();
        why = process->exitStatus() == QProcess::NormalExit
                  ? QStringLiteral("The mail program ended with code %1").arg(process->exitCode())
                  : QStringLiteral("The mail program stopped unexpectedly");
        if (!err.isEmpty())
            why += QStringLiteral(": ") + err;
    }
    delete process;
    if (!ok)
        return fail(why);
    if (reason)
        reason->clear();
    return true;
}

} // namespace platform
