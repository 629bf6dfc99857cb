// The folder dialog of the windows, through the dialog seam.
#pragma once

#include <QString>

class QWidget;

// Opens on initialFolder (less one trailing "/") and returns the chosen
// folder without a trailing "/" (the root stays "/"); the empty text when
// cancelled.
QString PickFolder(QWidget* window, const QString& initialFolder);
