// The file dialog of the windows, through the dialog seam.
#pragma once

#include <QString>

class QWidget;

// A save dialog when title holds the translation of "save" (any case), an
// open dialog otherwise. filter takes the "Text (*.txt)|*.txt" form;
// filterIndex (1-based) is written back when a file was chosen. Cancel
// gives the empty text and leaves filterIndex alone.
QString PickFile(QWidget* window, const QString& title, const QString& filter, int& filterIndex);
