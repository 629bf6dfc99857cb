/*
 * Starts the desktop's HTML handler directly with a switch chosen from its program name, or hands
 * a file or address to the platform layer. The variants that tell the user pass the launcher's
 * reason on to one shared warning box, and still return false when batch mode suppresses that box.
 */
#include "kestrane/common/modstartnewbrowser.h"

#include "kestrane/common/globals.h"
#include "kestrane/common/modtranslate.h"
#include "platform/core/launcher.h"
#include "platform/core/ui.h"

#include <QStringList>

namespace {

constexpr long kFound = 42;
constexpr long kNoAssociation = 31;

const QString kHtml = QStringLiteral("text/html");

} // namespace

QString FindDefaultBrowser(long& resultCode)
{
    const QStringList command = platform::desktopHandlerCommand(kHtml, QString());
    resultCode = command.isEmpty() ? kNoAssociation : kFound;
    // With no handler the list is empty and value(0) gives an empty string, where first() would be
    // invalid.
    return command.value(0);
}

QString BrowserNewWindowSwitch(const QString& browserPath)
{
    const QString p = browserPath.toLower();
    if (p.contains(QLatin1String("iexplore.exe")))
        return QStringLiteral(" -nohome ");
    if (p.contains(QLatin1String("netscp.exe")))
        return QStringLiteral(" -url ");
    return QStringLiteral(" ");
}

bool OpenUrlInNewBrowser(const QString& address)
{
    if (!qEnvironmentVariableIsEmpty("KESTRANE_OPENER"))
        return platform::openUrl(address);
    long code = 0;
    const QString browser = FindDefaultBrowser(code);
    // No association gives 31 and stops here; a registered handler gives 42 and goes on.
    if (code < 32)
        return false;
    QStringList command = platform::desktopHandlerCommand(kHtml, address);
    if (command.isEmpty())
        return false;
    // Skipping empty parts turns " -nohome " into the single argument "-nohome" and a lone space
    // into no argument at all. The switches go ahead of the handler's own arguments, without the
    // program name, which is passed separately.
    const QStringList switches = BrowserNewWindowSwitch(browser).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return platform::startProgram(command.first(), switches + command.mid(1));
}

void TellNotOpened(const QString& file, QWidget* parent, const QString& reason)
{
    if (gbBatchMode)
        return;
    const QString why = reason.isEmpty()
                            ? Translate(QStringLiteral("No program to show it was found, or it failed to start."))
                            : reason;
    platform::ui::message(Translate(QStringLiteral("The file could not be opened:")) + QStringLiteral(" ") + file
                              + QStringLiteral("\r\n\r\n") + why,
                          Translate(QStringLiteral("Open File")), platform::ui::Icon::Warning,
                          platform::ui::Buttons::Ok, platform::ui::Answer::Ok, parent);
}

bool OpenOrTell(const QString& address, QWidget* parent)
{
    QString reason;
    if (platform::openUrl(address, &reason))
        return true;
    TellNotOpened(address, parent, reason);
    return false;
}

bool OpenPageOrTell(const QString& address, QWidget* parent)
{
    // With an override set, OpenUrlInNewBrowser hands the page to it: one
    // that failed is not asked a second time.
    if (!qEnvironmentVariableIsEmpty("KESTRANE_OPENER"))
        return OpenOrTell(address, parent);
    // The desktop is tried only after the direct start returned false, so a box appears only when
    // both ways failed.
    return OpenUrlInNewBrowser(address) || OpenOrTell(address, parent);
}

bool OpenInTextEditorOrTell(const QString& file, QWidget* parent)
{
    QString reason;
    if (platform::openInTextEditor(file, &reason))
        return true;
    TellNotOpened(file, parent, reason);
    return false;
}
