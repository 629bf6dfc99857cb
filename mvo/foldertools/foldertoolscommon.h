// Small helpers the folder and find windows share: the elapsed-time text
// of their status bars and the numbers of their settings.
#pragma once

#include <QString>

// Seconds of an elapsed time in milliseconds, as the status bars show it:
// "2.5 (Sec)".
QString ElapsedSecondsTextClassic(long milliseconds);
// A whole number of a settings text, halves to even ("8.25" 8, "9.75" 10);
// def when the text is not a number.
long WholeNumberClassic(const QString& text, long def);
// A font size as the settings file keeps it: the shortest decimal.
QString FontSizeTextClassic(double size);
