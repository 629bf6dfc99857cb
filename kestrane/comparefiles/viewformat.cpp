/*
 * Copies the two colours and four font flags that the option record holds for one kind of
 * difference mark into a plain ViewFormat, so that a build such as buildOnWorker can keep using
 * the formats as they stood when it took them.
 */
#include "kestrane/comparefiles/viewformat.h"

#include "kestrane/documents/clscomparefileoptions.h"

namespace comparefiles {

ViewFormat formatOf(const clsCompareFileOptions& o, FormatKind kind)
{
    switch (kind) {
    case FormatKind::Addition:
        // The braces fill ViewFormat by position (fore, back, bold, underline, strike, italic), so
        // its fields cannot be reordered without changing every case.
        return {quint32(o.lViewAdditionForeColor.Data()),
                quint32(o.lViewAdditionBackColor.Data()),
                o.bViewAdditionBold,
                o.bViewAdditionUnderline,
                o.bViewAdditionStrikeout,
                o.bViewAdditionItalic};
    case FormatKind::Deletion:
        return {quint32(o.lViewDeletionForeColor.Data()),
                quint32(o.lViewDeletionBackColor.Data()),
                o.bViewDeletionBold,
                o.bViewDeletionUnderline,
                o.bViewDeletionStrikeout,
                o.bViewDeletionItalic};
    case FormatKind::ChangeOriginal:
        return {quint32(o.lViewChangeForeColorOriginal.Data()),
                quint32(o.lViewChangeBackColorOriginal.Data()),
                o.bViewChangeBoldOriginal,
                o.bViewChangeUnderlineOriginal,
                o.bViewChangeStrikeoutOriginal,
                o.bViewChangeItalicOriginal};
    case FormatKind::ChangeModified:
        return {quint32(o.lViewChangeForeColorModified.Data()),
                quint32(o.lViewChangeBackColorModified.Data()),
                o.bViewChangeBoldModified,
                o.bViewChangeUnderlineModified,
                o.bViewChangeStrikeoutModified,
                o.bViewChangeItalicModified};
    }
    // Reached only by a value outside the enumeration: zero colours, no flags.
    return {};
}

} // namespace comparefiles
