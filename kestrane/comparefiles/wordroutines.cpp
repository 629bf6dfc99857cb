/*
 * Turns word numbers into character ranges of a rich-text box, to format, read or extend them.
 * Each lookup scans the text from its start, and selectWordRange joins two lookups into the
 * selection that HighlightWordRange and GetWordRangeText work on. Word positions count from 1 and
 * the box's selection from 0, hence the shifts by one.
 */
#include "kestrane/comparefiles/wordroutines.h"

#include "kestrane/comparefiles/selectionformat.h"
#include "kestrane/documents/documentcomparison.h"
#include "kestrane/documents/linefile.h"

#include "platform/ui/richedit.h"

namespace comparefiles {

bool isWordFileSeparator(QChar c)
{
    switch (c.unicode()) {
    case 7:
    case 10:
    case 11:
    case 32: return true;
    default: return false;
    }
}

bool isWordSeparator(QChar c)
{
    return c.unicode() == 13 || isWordFileSeparator(c);
}

bool FindWordPosition(const QString& text, qint32 lWord, qint32& lStart, qint32& lEnd)
{
    if (lWord == 0) {
        lStart = 0;
        lEnd = 0;
        return true;
    }
    lStart = 1;
    lEnd = 0;
    qint32 j = 1;
    const qint32 length = qint32(text.size());
    for (qint32 i = 1; i <= length; ++i) {
        if (!isWordSeparator(text.at(i - 1)))
            continue;
        // In "ab cd" word 2 is found thus: the blank at 3 ends word 1 and becomes lStart, then the
        // text runs out and lEnd is 6.
        if (j == lWord) {
            lEnd = i;
            return true;
        }
        lStart = i;
        ++j;
    }
    // Reached for the last word and also for a number beyond it, which gets the same range and
    // still returns true.
    lEnd = length + 1;
    return true;
}

namespace {

// Selects from the separator before lFirstWord through the separator after
// lLastWord.
void selectWordRange(RichEdit* rtb, qint32 lFirstWord, qint32 lLastWord)
{
    const QString text = rtb->Text();
    qint32 a = 0, unused = 0, b = 0;
    FindWordPosition(text, lFirstWord, a, unused);
    FindWordPosition(text, lLastWord, unused, b);
    // Word 0 has position 0, which would make the selection start negative.
    if (a == 0)
        a = 1;
    rtb->setSelStart(a - 1);
    // Both ends are included: word 2 of "ab cd ef" has a = 3 and b = 6, so 4 characters are
    // selected from offset 2.
    rtb->setSelLength(b - a + 1);
}

} // namespace

} // namespace comparefiles

bool WriteWordsAsLines(const QString& sText, const QString& sPath)
{
    return comparefiles::writeLineFile(sPath, documents::wordsAsLines(sText));
}

bool FindWordPosition(RichEdit* rtb, qint32 lWord, qint32& lStart, qint32& lEnd)
{
    return comparefiles::FindWordPosition(rtb->Text(), lWord, lStart, lEnd);
}

void HighlightWordRange(RichEdit* rtb, qint32 lFirstWord, qint32 lLastWord, quint32 lForeColor, quint32 lBackColor,
                        bool bBold, bool bUnderline, bool bStrikeThrough, bool bItalic)
{
    comparefiles::selectWordRange(rtb, lFirstWord, lLastWord);
    comparefiles::formatSelection(rtb, lForeColor, lBackColor, bBold, bUnderline, bStrikeThrough, bItalic);
}

QString GetWordRangeText(RichEdit* rtb, qint32 lFirstWord, qint32 lLastWord)
{
    comparefiles::selectWordRange(rtb, lFirstWord, lLastWord);
    return rtb->SelText();
}

void ReplaceWordRange(RichEdit* rtb, qint32 lWord, const QString& sText, quint32 lForeColor, quint32 lBackColor,
                      bool bBold, bool bUnderline, bool bStrikeThrough, bool bItalic)
{
    qint32 unused = 0, e = 0;
    comparefiles::FindWordPosition(rtb->Text(), lWord, unused, e);
    if (e == 0)
        e = 1;
    rtb->setSelStart(e - 1);
    rtb->setSelText(sText);
    // Selects just the inserted text, so the formatting leaves its neighbours alone.
    rtb->setSelStart(e - 1);
    rtb->setSelLength(qint32(sText.size()));
    comparefiles::formatSelection(rtb, lForeColor, lBackColor, bBold, bUnderline, bStrikeThrough, bItalic);
}
