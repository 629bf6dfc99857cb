// Combo boxes filled from MRU lists, window places kept in the per-user
// settings store (in twips, section "<window name>Settings" of the
// application "Kestrane") and dialogs centred on the desktop.
#pragma once

class QComboBox;
class QWidget;
class clsMRU;

// Fills combo newest first and selects the newest; gbFillingGUI is set
// meanwhile and given its old value back afterwards.
void FillComboFromMRU(QComboBox* combo, const clsMRU& list);
// Left, Top, Width, Height, then WindowState (0 normal, 1 minimised, 2
// maximised); stops at the first stored value that is not a number. A
// window inside an MDI area is placed through its sub-window.
void LoadFormPosition(QWidget* window);
// WindowState, and the place only when the window is in its normal state.
void SaveFormPosition(QWidget* window);
// Centres the window on the work area of its screen; its size stays.
void CenterForm(QWidget* window);
