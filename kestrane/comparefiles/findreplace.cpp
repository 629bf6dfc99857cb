/*
 * Finds the next match by substring search and, for whole words, steps past matches that have a
 * word character directly beside them.
 */
#include "kestrane/comparefiles/findreplace.h"

namespace findreplace {

bool isWordCharacter(QChar c)
{
    const ushort code = c.unicode();
    if (code >= 128)
        return c.isLetterOrNumber();
    // Setting bit 32 folds capitals onto small letters (65 becomes 97) and turns the underscore,
    // 95, into 127.
    const ushort folded = code | 32;
    return (folded >= 97 && folded <= 122) || (code >= 48 && code <= 57) || folded == 127;
}

bool IsWholeWord(const QString& searched, int lBefore, int lAfter)
{
    if (lBefore > 0 && lBefore <= searched.size() && isWordCharacter(searched.at(lBefore - 1)))
        return false;
    if (lAfter >= 1 && lAfter <= searched.size() && isWordCharacter(searched.at(lAfter - 1)))
        return false;
    return true;
}

int FindFrom(const QString& searched, const QString& find, int lStart, bool wholeWordOnly)
{
    const int f = int(find.size());
    const int t = int(searched.size());
    int start = lStart > t ? 1 : qMax(1, lStart);
    while (start <= t) {
        const int p = int(searched.indexOf(find, start - 1)) + 1;
        if (p == 0 || !wholeWordOnly)
            return p;
        if (IsWholeWord(searched, p - 1, p + f))
            return p;
        // Moves one position, not one match length, so overlapping candidates are still tried.
        start = p + 1;
    }
    return 0;
}

} // namespace findreplace
