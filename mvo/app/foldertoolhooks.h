// Joins MVO's folder and find windows to the rest of the program: the main
// window creates them as its children, and a pair chosen in the
// compare-directories window goes to the compare-files window.
#pragma once

void InstallFolderToolsClassic();
