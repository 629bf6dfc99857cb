#include "mvo/common/globals.h"

#include "platform/core/folders.h"
#include "platform/core/ui.h"

#include <atomic>

QString gsIniFileClassic;
bool gbMainWindowClosingClassic = false;
long mlThreadPriority = 0;
QString gsLogFileClassic;
bool gbShowMessageBoxesClassic = false;
QString gsHelpFileClassic;

QString ProgramTitleClassic()
{
    return QStringLiteral("MVO");
}

QString SettingsFilePathClassic()
{
    const QString folder = platform::systemFolder();
    if (folder.isEmpty()) {
        // A folder that is a link, not a folder or another user's is not
        // ours to keep settings in, and no other folder stands in for it:
        // the settings are neither read nor written, and the user is told
        // once.
        static std::atomic<bool> told{false};
        if (!told.exchange(true))
            platform::ui::message(QStringLiteral("The settings folder %1 cannot be used (it is a link, not a folder, "
                                                 "or another user's): MVO's settings are neither read nor saved.")
                                      .arg(platform::systemFolderPath()),
                                  ProgramTitleClassic(), platform::ui::Icon::Warning);
        return QString();
    }
    return platform::joinPath(folder, QStringLiteral("MVO_SearchHistory.INI"));
}

QString ProgramDataFolderClassic()
{
    return platform::programDataFolder();
}
