#include "kestrane/widgets/modpickfolder.h"

#include "kestrane/common/modtranslate.h"
#include "kestrane/common/modutilityfile.h"
#include "platform/core/ui.h"

QString PickFolder(QWidget* window, const QString& initialFolder)
{
    const QString chosen = platform::ui::pickFolder(window, Translate(QStringLiteral("Browse For Folder")),
                                                    RemoveTrailingBackslash(initialFolder));
    // The root keeps its "/": an empty answer would read as a cancel.
    return RemoveTrailingBackslash(chosen);
}
