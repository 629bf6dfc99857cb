// Help pages and the quick-start document: which files, and opening a topic.
#include "kestrane/common/modhelp.h"

#include "kestrane/common/modstartnewbrowser.h"
#include "kestrane/common/modtranslate.h"
#include "platform/core/folders.h"
#include "platform/core/launcher.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

QString gsHelpFile;
QString gsQuickStartFile;

namespace {

const QString kJapanese = QStringLiteral("Japanese");
const QString kHelpFolder = QStringLiteral("help");

// Shipped files are named in mixed case (".RTF" next to ".rtf"): find the
// real name of the file in folder, or the empty text.
QString shippedFileName(const QString& folder, const QString& name)
{
    if (QFileInfo(platform::joinPath(folder, name)).isFile())
        return name;
    const QStringList entries = QDir(folder).entryList(QDir::Files);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return entry;
    }
    return QString();
}

} // namespace

void SetHelpFileNames()
{
    gsHelpFile = gsLanguage == kJapanese ? QStringLiteral("Kestrane-Japanese.html") : QStringLiteral("Kestrane.html");

    const QString folder = platform::programFolder();
    gsQuickStartFile =
        shippedFileName(folder, QStringLiteral("Kestrane_QuickStart_") + gsLanguage + QStringLiteral(".RTF"));
    if (gsQuickStartFile.isEmpty()) {
        const QString english = QStringLiteral("Kestrane_QuickStart_English.rtf");
        gsQuickStartFile = shippedFileName(folder, english);
        if (gsQuickStartFile.isEmpty())
            gsQuickStartFile = english;
    }
}

QString HelpAddress(long lContext)
{
    const QString folder = platform::joinPath(platform::programFolder(), kHelpFolder);
    QString page = platform::joinPath(folder, gsHelpFile.isEmpty() ? QStringLiteral("Kestrane.html") : gsHelpFile);
    // Only the English pages are shipped; a missing translation opens them.
    if (!QFileInfo(page).isFile() && gsLanguage == kJapanese)
        page = platform::joinPath(folder, QStringLiteral("Kestrane.html"));
    QUrl url = QUrl::fromLocalFile(page);
    // The Japanese help has no topics: it always opens at its start.
    if (lContext != kHelpContextNone && gsLanguage != kJapanese)
        url.setFragment(QString::number(lContext));
    return url.toString(QUrl::FullyEncoded);
}

void ShowHelp(QWidget* owner, long lContext, short iShowCmd)
{
    Q_UNUSED(iShowCmd)
    OpenOrTell(HelpAddress(lContext), owner);
}
