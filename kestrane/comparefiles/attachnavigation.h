// Gives a compare-files window its navigation controls and editor
// commands. Called once, when the window is made.
#pragma once

class frmCompareFiles;

void attachNavigation(frmCompareFiles& window);
