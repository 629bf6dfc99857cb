/*
 * Picks a save or an open dialog by the wording of the title and hands the work to the platform's
 * dialogs.
 */
#include "kestrane/widgets/modpickfile.h"

#include "kestrane/common/modtranslate.h"
#include "platform/core/ui.h"

QString PickFile(QWidget* window, const QString& title, const QString& filter, int& filterIndex)
{
    const QString save = Translate(QStringLiteral("save"));
    // An empty translation must be ruled out: each title contains the empty text, so every dialog
    // would become a save dialog.
    const bool saving = !save.isEmpty() && title.contains(save, Qt::CaseInsensitive);
    int index = filterIndex;
    const QString path = saving ? platform::ui::pickSaveFile(window, title, filter, &index)
                                : platform::ui::pickOpenFile(window, title, filter, &index);
    if (!path.isEmpty())
        filterIndex = index;
    return path;
}
