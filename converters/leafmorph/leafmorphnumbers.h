// Text and number conversions of the control: the automation's
// text-to-Boolean rule for IgnoreProtect, and numbers in settings files,
// written in the user's format and read in either decimal format.
#pragma once

#include <QString>

namespace leafmorph {

// "True"/"False" in any letter case, or a number (0 is False). False
// when the text is neither.
bool textToBoolean(const QString& text, bool* value);

// A double as the user's locale writes it: at most 15 significant digits,
// no trailing zeros, no group separators.
QString doubleToText(double value);

// A number written with a point or with a comma as its decimal separator,
// whichever locale wrote it. False for anything else, the empty text too.
bool textToDouble(const QString& text, double* value);

// A whole number; a fraction rounds half to even. False when not a number
// or out of the 32-bit range.
bool textToLong(const QString& text, int* value);

} // namespace leafmorph
