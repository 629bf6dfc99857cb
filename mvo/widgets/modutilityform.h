// MVO's window places (per-user settings store of the application "MVO",
// section "<window name>Settings") and its file and folder choosers.
#pragma once

#include <QString>

class QWidget;

// Left, Top, Width, Height (defaults 1000, 1000, 6500, 6500 twips), then
// WindowState (default 2, maximised); a stored 0 leaves the state alone.
void LoadFormPosition(QWidget* window);
// WindowState, and the place only in the normal state.
void SaveFormPosition(QWidget* window);

// "Open A File for Editing", all files; the empty text when cancelled.
QString PickFile(QWidget* owner);
// "Select Directory"; the empty text when cancelled.
QString PickDirectory(QWidget* owner);
// Opens on initialFolder (less one trailing "/"); the empty text when
// cancelled.
QString PickFolder(QWidget* owner, const QString& initialFolder);
// One trailing "/" removed; the root "/" stays.
QString RemoveTrailingBackslash(const QString& path);
