// Joins MVO's folder and find windows and its mini-diff tool to the rest of
// the program: the main window creates the windows as its children, a pair
// chosen in the compare-directories window goes to the compare-files
// window, and "Mini-Diff Tool" on the compare-files window opens the tool
// over its two line grids.
#pragma once

void InstallFolderToolsClassic();
