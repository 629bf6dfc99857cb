#include "kestrane/comparefiles/selectionformat.h"

#include "platform/ui/clsapihighlight.h"
#include "platform/ui/richedit.h"

namespace comparefiles {

void formatSelection(RichEdit* rtb, quint32 lForeColor, quint32 lBackColor, bool bBold, bool bUnderline,
                     bool bStrikeThrough, bool bItalic)
{
    rtb->setSelColor(lForeColor);
    rtb->setSelBold(bBold);
    rtb->setSelUnderline(bUnderline);
    rtb->setSelStrikeThru(bStrikeThrough);
    rtb->setSelItalic(bItalic);
    // The box's own properties have no background colour and no double
    // underline; a fresh highlighter per call, as the views always used it.
    ClsAPIHighlight highlight;
    highlight.AssignControls(rtb);
    highlight.APIHighlightHard(lBackColor);
    if (bUnderline)
        highlight.APIUnderline(3);
    rtb->setSelLength(0);
}

} // namespace comparefiles
