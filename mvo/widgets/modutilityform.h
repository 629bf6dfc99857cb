// MVO's window places (per-user settings store of the application "MVO",
// section "<window name>Settings") and its file and folder choosers.
#pragma once

#include <QString>

class QLineEdit;
class QWidget;

// Left, Top, Width, Height (defaults 1000, 1000, 6500, 6500 twips), then
// WindowState (default 2, maximised); a stored 0 leaves the state alone.
void LoadFormPosition(QWidget* window);
// WindowState, and the place only in the normal state.
void SaveFormPosition(QWidget* window);
// A child window's place is the place of its frame in the main window, so
// it is restored once a frame holds it and shows, and once only (restored
// records it, and a window whose frame never showed has no place to save).
// The stored state applies, and a child shown while another child is
// maximised is maximised too, as in one MDI area.
void RestoreFramedFormPosition(QWidget* window, bool& restored);
// Esc on a child window: its frame closes (the window itself when it has
// none).
void CloseFormFrame(QWidget* window);

// "Open A File for Editing", all files; the empty text when cancelled.
QString PickFile(QWidget* owner);
// "Select Directory"; the empty text when cancelled.
QString PickDirectory(QWidget* owner);
// Opens on initialFolder (less one trailing "/"); the empty text when
// cancelled.
QString PickFolder(QWidget* owner, const QString& initialFolder);
// One trailing "/" removed; the root "/" stays.
QString RemoveTrailingBackslash(const QString& path);
// Widens a path box to show its whole path (up to two thirds of the screen).
void FitPathBox(QLineEdit* box);
