/*
 * Builds a window's navigation controls first, because the editor commands are given their view
 * menu and toolbar.
 */
#include "kestrane/comparefiles/attachnavigation.h"

#include "kestrane/comparefiles/editorcommands.h"
#include "kestrane/comparefiles/navigationcontrols.h"

void attachNavigation(frmCompareFiles& window)
{
    // A window that already has its controls gets no second set.
    if (NavigationControls::of(&window))
        return;
    auto* navigation = new NavigationControls(&window);
    new EditorCommands(&window, navigation->viewMenu(), navigation->toolbar());
}
