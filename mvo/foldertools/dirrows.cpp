/*
 * Turns one comparison record into a ready grid row without touching a widget. Where the entry
 * exists decides the name cells, pictures and colours of columns 1 and 2; the difference fields
 * then fill columns 3 to 5 for every record, whichever branch ran.
 */
#include "mvo/foldertools/dirrows.h"

namespace {

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

// Only the sign counts: 5 gives "[M] > [S]", -1 gives "[S] > [M]", and 0 gives a single blank.
QString comparisonMark(int value)
{
    if (value > 0)
        return QStringLiteral("[M] > [S]");
    if (value < 0)
        return QStringLiteral("[S] > [M]");
    return blanks(1);
}

} // namespace

DirRowClassic BuildDirRowClassic(const DirResultClassic& r)
{
    DirRowClassic row;
    const bool file = r.IsFile != 0;
    const QString& name = r.FileName;
    const DirRowClassic::Picture picture = file ? DirRowClassic::FilePicture : DirRowClassic::FolderPicture;

    // Tested first, so a record with both only-in fields set is shown as only in master. Both name
    // cells get the marked background, but only the side that has the entry gets a picture and a
    // text colour.
    if (r.OnlyInMaster != 0) {
        row.cells[1] = file ? blanks(7) + name : blanks(5) + r.DirMaster;
        row.cells[2] = file ? blanks(4) : blanks(5);
        row.pictures[1] = picture;
        row.foreground[1] = kDirOnlyInMasterColour;
        row.background[1] = kDirMarkedBackground;
        row.background[2] = kDirMarkedBackground;
    } else if (r.OnlyInSource != 0) {
        row.cells[1] = file ? blanks(1) : blanks(5);
        row.cells[2] = file ? blanks(7) + name : blanks(5) + r.DirSource;
        row.pictures[2] = picture;
        row.foreground[2] = kDirOnlyInSourceColour;
        row.background[2] = kDirMarkedBackground;
        row.background[1] = kDirMarkedBackground;
    } else {
        row.cells[1] = file ? blanks(7) + name : blanks(5) + r.DirMaster;
        row.cells[2] = file ? blanks(7) + name : blanks(5) + r.DirSource;
        row.pictures[1] = picture;
        row.pictures[2] = picture;
        if (r.ContentDifferent != 0 || r.SizeDifferent != 0 || r.DateDifferent != 0) {
            // Indexed by column. Both name columns are marked on any difference, the others only
            // for their own: with just SizeDifferent set, columns 1, 2 and 4 turn red.
            const bool marked[6] = {
                false, true, true, r.ContentDifferent != 0, r.SizeDifferent != 0, r.DateDifferent != 0};
            for (size_t c = 1; c < 6; ++c) {
                if (marked[c]) {
                    row.foreground[c] = kDirChangedColour;
                    row.background[c] = kDirMarkedBackground;
                }
            }
        }
    }

    // Any value other than 0 or 1, negative ones included, reads as a file error.
    if (r.ContentDifferent == 0)
        row.cells[3] = blanks(2);
    else if (r.ContentDifferent == 1)
        row.cells[3] = QStringLiteral("CHANGED");
    else
        row.cells[3] = QStringLiteral("ERR: File");
    row.cells[4] = comparisonMark(r.SizeDifferent);
    row.cells[5] = comparisonMark(r.DateDifferent);
    return row;
}
