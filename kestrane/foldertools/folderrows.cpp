/*
 * Turns one folder result into the grid row that shows it: cell texts, pictures, marks and
 * colours. BuildFolderRow() settles first on which side the record exists, then the verdict on its
 * contents, and the colours last, because a text comparison that finds nothing clears the content
 * difference from which the colours are taken. FolderSidePath() gives that comparison its two
 * paths by looking at the disk.
 */
#include "kestrane/foldertools/folderrows.h"

#include "kestrane/common/modtranslate.h"

#include <QDir>
#include <QFileInfo>

namespace {

QString blanks(int n)
{
    return QString(n, QLatin1Char(' '));
}

QString orderMark(int difference)
{
    if (difference > 0)
        return QStringLiteral("[O]>[M]");
    if (difference < 0)
        return QStringLiteral("[M]>[O]");
    return blanks(1);
}

} // namespace

// The two parts are joined as they stand, so the folder must end with its separator. When no entry
// matches, the direct path comes back although nothing exists there, and the caller meets the
// failure on opening it.
QString FolderSidePath(const QString& folder, const QString& name)
{
    const QString direct = folder + name;
    // The test for a link is needed besides exists(), which follows links: a link whose target is
    // gone is still this side's own entry.
    if (name.isEmpty() || QFileInfo(direct).exists() || QFileInfo(direct).isSymLink())
        return direct;
    QString found;
    const QStringList entries =
        QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (!found.isEmpty())
            return direct; // more than one spelling: none is the pair's
        found = entry;
    }
    return found.isEmpty() ? direct : folder + found;
}

QString FolderRow::text() const
{
    return QStringList(cells.begin(), cells.end()).join(QLatin1Char('\t'));
}

// The result is taken by value because the steps below correct its flags, and the caller's copy
// must stay as the engine reported it.
FolderRow BuildFolderRow(FolderResult r, bool ignoreDateDifferences, bool contentCompareText,
                         const PairTextComparer& comparer)
{
    FolderRow row;
    row.isFile = r.IsFile != 0;
    // Only a date difference that stands alone is dropped. If size or contents differ too, the
    // date mark stays, even with date differences ignored.
    if (ignoreDateDifferences && r.DateDifferent != 0 && r.SizeDifferent == 0 && r.ContentDifferent == 0)
        r.DateDifferent = 0;

    // The original side is asked first, so each record falls into exactly one of the three cases,
    // even if both flags were set.
    const bool onlyOriginal = r.OnlyInMaster != 0;
    const bool onlyModified = !onlyOriginal && r.OnlyInSource != 0;
    const bool inBoth = !onlyOriginal && !onlyModified;
    if (row.isFile) {
        row.cells[0] = onlyModified ? blanks(1) : blanks(7) + r.FileName;
        row.cells[1] = onlyOriginal ? blanks(4) : blanks(7) + r.FileName;
    } else {
        row.cells[0] = blanks(5) + (onlyModified ? QString() : r.DirMaster);
        row.cells[1] = blanks(5) + (onlyOriginal ? QString() : r.DirSource);
    }

    if (r.ContentDifferent == 0) {
        row.cells[2] = blanks(2);
    } else if (r.ContentDifferent == 1 && contentCompareText && comparer) {
        long c = 0, a = 0, d = 0;
        const long records =
            comparer(FolderSidePath(r.DirMaster, r.FileName), FolderSidePath(r.DirSource, r.FileName), c, a, d);
        if (records < 0) {
            // Not compared as text: the bytes still differ.
            row.cells[2] = Translate(QStringLiteral("CHANGED"));
        } else if (records < 1) {
            row.cells[2] = blanks(2);
            // Cleared so that the marks below treat the contents as equal. The row is then
            // coloured only if its size or date differs.
            r.ContentDifferent = 0;
        } else {
            row.cells[2] = QString::number(c) + QStringLiteral("C, ") + QString::number(a) + QStringLiteral("A, ")
                           + QString::number(d) + QStringLiteral("D");
        }
    } else if (r.ContentDifferent == 1) {
        row.cells[2] = Translate(QStringLiteral("CHANGED"));
    } else {
        row.cells[2] = Translate(QStringLiteral("ERR")) + QStringLiteral(": ") + Translate(QStringLiteral("File"));
    }
    row.cells[3] = orderMark(r.SizeDifferent);
    row.cells[4] = orderMark(r.DateDifferent);

    const FolderRow::Picture picture = row.isFile ? FolderRow::FilePicture : FolderRow::FolderPicture;
    if (inBoth) {
        row.pictures = {picture, picture};
        if (r.SizeDifferent != 0 || r.DateDifferent != 0 || r.ContentDifferent != 0) {
            // Both names are marked as soon as anything differs, the other cells only for their
            // own difference. A pair that differs in size alone gets the marks true, true, false,
            // true, false.
            const std::array<bool, 5> marks{true, true, r.ContentDifferent != 0, r.SizeDifferent != 0,
                                            r.DateDifferent != 0};
            for (int col = 0; col < 5; ++col) {
                if (!marks[size_t(col)])
                    continue;
                row.marked[size_t(col)] = true;
                row.textColour[size_t(col)] = kChangedColour;
            }
        }
    } else if (onlyOriginal) {
        row.pictures[0] = picture;
        row.marked = {true, true, false, false, false};
        row.textColour[0] = kOnlyInOriginalColour;
    } else {
        row.pictures[1] = picture;
        row.marked = {true, true, false, false, false};
        row.textColour[1] = kOnlyInModifiedColour;
    }
    return row;
}
