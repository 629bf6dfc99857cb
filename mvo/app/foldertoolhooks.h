// Joins MVO's folder and find windows and its mini-diff tool to the rest of
// the program: the main window creates the windows as its children, a pair
// chosen in the compare-directories window goes to the compare-files
// window (through its options dialog), and "Mini-Diff Tool" on the compare-files window opens the tool
// over its two line grids.
#pragma once

class QString;

void InstallFolderToolsClassic();

// A pair chosen in the compare-directories window: shown in the
// compare-files options dialog, compared when the user confirms it there.
void OpenPairInCompareFilesClassic(const QString& masterFile, const QString& sourceFile);
