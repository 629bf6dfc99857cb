// One folder result of the engine and the grid row the compare-folders
// window makes of it: the name cells, the verdict on its contents, the size
// and date marks, the picture and the legend's colours. UI-free apart from
// colours, so the table of cases is tested without a window.
#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <functional>

struct FolderResult
{
    QString FileName;
    QString DirMaster;
    QString DirSource;
    int IsFile = 0;
    int OnlyInSource = 0;
    int OnlyInMaster = 0;
    int SizeDifferent = 0;
    int DateDifferent = 0;
    int ContentDifferent = 0;
};

// Where the rows come from: the window's engine, or a fake in tests.
class FolderResultSource
{
public:
    virtual ~FolderResultSource() = default;
    virtual int count() const = 0;
    virtual bool get(int index, FolderResult& result) const = 0;
    virtual bool active() const = 0;
};

// The text comparison of a changed pair: the number of difference records
// (0: the texts are the same; below 0: they could not be compared, a file
// being gone or unreadable since the listing), with the changes, additions
// and deletions among them.
using PairTextComparer = std::function<long(const QString& original, const QString& modified, long& changes,
                                            long& additions, long& deletions)>;

struct FolderRow
{
    enum Picture { NoPicture, FilePicture, FolderPicture };

    std::array<QString, 5> cells;
    std::array<Picture, 2> pictures{NoPicture, NoPicture};
    // An invalid colour leaves the grid's own; marked cells get their
    // colour on the light grey background.
    std::array<QColor, 5> textColour;
    std::array<bool, 5> marked{false, false, false, false, false};
    bool isFile = false;

    // The five cells joined by tabs, as the row is appended.
    QString text() const;
};

inline const QColor kOnlyInOriginalColour(0, 0, 255);
inline const QColor kOnlyInModifiedColour(0, 128, 0);
inline const QColor kChangedColour(255, 0, 0);
inline const QColor kMarkedBackground(239, 239, 239);

// The file of a record on one side: the folder followed by the record's
// name, or, when the two names of a pair differ only in case (the record
// carries the original side's spelling), that side's own file of the name.
QString FolderSidePath(const QString& folder, const QString& name);

// The row of one result. With text comparison on and a comparer given, a
// differing pair is compared as text; without a comparer, or when the text
// could not be compared, its cell reads "CHANGED" as with text comparison
// off.
FolderRow BuildFolderRow(FolderResult result, bool ignoreDateDifferences, bool contentCompareText,
                         const PairTextComparer& comparer = {});
