#include "mvo/common/globals.h"

#include "platform/core/folders.h"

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
    return platform::joinPath(platform::systemFolder(), QStringLiteral("MVO_SearchHistory.INI"));
}

QString ProgramDataFolderClassic()
{
    return platform::programDataFolder();
}
