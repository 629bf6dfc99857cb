// Formatting of a rich-text box's current selection as the difference
// views mark text: colour, bold, underline, strike-through, italic, then
// the background and the double underline through the highlighter.
#pragma once

#include <QtGlobal>

class RichEdit;

namespace comparefiles {

void formatSelection(RichEdit* rtb, quint32 lForeColor, quint32 lBackColor, bool bBold, bool bUnderline,
                     bool bStrikeThrough, bool bItalic);

} // namespace comparefiles
