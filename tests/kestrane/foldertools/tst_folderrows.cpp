// The rows the compare-folders window makes of folder results: name cells
// with their exact blanks, verdicts, size and date marks, pictures and the
// legend's colours.
#include "kestrane/common/globals.h"
#include "kestrane/common/modtranslate.h"
#include "kestrane/foldertools/folderrows.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using P = FolderRow::Picture;

// Builds one result under the fixed folders /old/sub/ and /new/sub/. The last three arguments
// default to 0, so a case spells out just the flags it is about. Size and date carry a sign seen
// from the original: 1 is later expected as [O]>[M] and -1 as [M]>[O]. Content 1 stands for a
// changed pair and 2 for one that could not be read.
FolderResult file(const char* name, int onlyMaster, int onlySource, int size = 0, int date = 0, int content = 0)
{
    FolderResult r;
    r.FileName = QString::fromLatin1(name);
    r.DirMaster = QStringLiteral("/old/sub/");
    r.DirSource = QStringLiteral("/new/sub/");
    r.IsFile = 1;
    r.OnlyInMaster = onlyMaster;
    r.OnlyInSource = onlySource;
    r.SizeDifferent = size;
    r.DateDifferent = date;
    r.ContentDifferent = content;
    return r;
}

// Takes file() with an empty name and then clears IsFile, so the name cell can come from DirMaster
// or DirSource alone.
FolderResult folder(int onlyMaster, int onlySource)
{
    FolderResult r = file("", onlyMaster, onlySource);
    r.IsFile = 0;
    return r;
}

class FolderRowsTest : public ::testing::Test
{
protected:
    // The expected verdicts are English literals and gsLanguage is a global of the program, so it
    // is set again before every test.
    void SetUp() override { gsLanguage = QStringLiteral("English"); }
};

TEST_F(FolderRowsTest, NameCellsPicturesAndColoursFollowTheSides)
{
    // A default QColor is invalid and differs from any real colour, black included, so it stands
    // for a cell whose colour was not set.
    const QColor none;
    // The blanks are part of the expected cells: seven before a file name and five before a folder
    // path. The cell of a missing side is not uniform either: one blank for a file missing in the
    // original, four for a file missing in the modified folder, five for a folder missing on
    // either side.
    const struct
    {
        const char* name;
        FolderResult result;
        QString col0, col1;
        P pic0, pic1;
        QColor colour0, colour1;
        bool marked;
    } cases[] = {
        {"file in both, same", file("a.txt", 0, 0), "       a.txt", "       a.txt", P::FilePicture, P::FilePicture,
         none, none, false},
        {"folder in both", folder(0, 0), "     /old/sub/", "     /new/sub/", P::FolderPicture, P::FolderPicture, none,
         none, false},
        {"file only in original", file("a.txt", 1, 0), "       a.txt", "    ", P::FilePicture, P::NoPicture,
         kOnlyInOriginalColour, none, true},
        {"folder only in original", folder(1, 0), "     /old/sub/", "     ", P::FolderPicture, P::NoPicture,
         kOnlyInOriginalColour, none, true},
        {"file only in modified", file("a.txt", 0, 1), " ", "       a.txt", P::NoPicture, P::FilePicture, none,
         kOnlyInModifiedColour, true},
        {"folder only in modified", folder(0, 1), "     ", "     /new/sub/", P::NoPicture, P::FolderPicture, none,
         kOnlyInModifiedColour, true},
        {"changed file in both", file("a.txt", 0, 0, 0, 0, 1), "       a.txt", "       a.txt", P::FilePicture,
         P::FilePicture, kChangedColour, kChangedColour, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both switches are off and no comparer is passed, so the cells follow from the flags of
        // the result alone.
        const FolderRow row = BuildFolderRow(c.result, false, false);
        EXPECT_EQ(row.cells[0], c.col0);
        EXPECT_EQ(row.cells[1], c.col1);
        EXPECT_EQ(row.pictures[0], c.pic0);
        EXPECT_EQ(row.pictures[1], c.pic1);
        EXPECT_EQ(row.textColour[0], c.colour0);
        EXPECT_EQ(row.textColour[1], c.colour1);
        // A one-sided row greys both name cells; only the present side has a colour.
        EXPECT_EQ(row.marked[0], c.marked);
        EXPECT_EQ(row.marked[1], c.marked);
    }
}

TEST_F(FolderRowsTest, VerdictsAndMarksOfAPair)
{
    // Counts over the whole table. A single case hands over the comparer below, so the total has
    // to be 1 after the loop.
    long calls = 0;
    // The counts go back through the three references and the total is returned, here 2 + 1 + 0 =
    // 3. The expectations inside show that the comparer is given full paths, folder and name
    // joined, and the original first.
    const PairTextComparer twoChangesOneAddition = [&](const QString& o, const QString& m, long& c, long& a, long& d) {
        ++calls;
        EXPECT_EQ(o, QStringLiteral("/old/sub/a.txt"));
        EXPECT_EQ(m, QStringLiteral("/new/sub/a.txt"));
        c = 2;
        a = 1;
        d = 0;
        return 3L;
    };
    // A total of 0 overrules the byte comparison: ContentDifferent is 1 in that case, yet the row
    // is expected without CHANGED and without marks.
    const PairTextComparer sameText = [&](const QString&, const QString&, long& c, long& a, long& d) {
        c = a = d = 0;
        return 0L;
    };
    // The first two marks follow any difference that counts, the other three belong to their own
    // column. With dates ignored, date 1 and size 0 leave the row unmarked, but date 1 and size 1
    // still show [O]>[M] in both columns.
    const struct
    {
        const char* name;
        FolderResult result;
        bool ignoreDates;
        bool text;
        PairTextComparer comparer;
        const char* cells; // columns 2 to 4 joined by "|"
        bool marks[5];
    } cases[] = {
        {"same pair", file("a.txt", 0, 0), false, false, {}, "  | | ", {false, false, false, false, false}},
        {"content differs, no text comparison",
         file("a.txt", 0, 0, 0, 0, 1),
         false,
         false,
         {},
         "CHANGED| | ",
         {true, true, true, false, false}},
        {"unreadable pair",
         file("a.txt", 0, 0, 0, 0, 2),
         false,
         false,
         {},
         "ERR: File| | ",
         {true, true, true, false, false}},
        {"original larger and newer",
         file("a.txt", 0, 0, 1, 1, 1),
         false,
         false,
         {},
         "CHANGED|[O]>[M]|[O]>[M]",
         {true, true, true, true, true}},
        {"modified larger and newer",
         file("a.txt", 0, 0, -1, -1, 0),
         false,
         false,
         {},
         "  |[M]>[O]|[M]>[O]",
         {true, true, false, true, true}},
        {"date alone, dates ignored",
         file("a.txt", 0, 0, 0, 1, 0),
         true,
         false,
         {},
         "  | | ",
         {false, false, false, false, false}},
        {"date and size, dates ignored",
         file("a.txt", 0, 0, 1, 1, 0),
         true,
         false,
         {},
         "  |[O]>[M]|[O]>[M]",
         {true, true, false, true, true}},
        {"text compared: counts",
         file("a.txt", 0, 0, 0, 0, 1),
         false,
         true,
         twoChangesOneAddition,
         "2C, 1A, 0D| | ",
         {true, true, true, false, false}},
        {"text compared: same text",
         file("a.txt", 0, 0, 0, 0, 1),
         false,
         true,
         sameText,
         "  | | ",
         {false, false, false, false, false}},
        {"text not compared: a file gone since the listing",
         file("a.txt", 0, 0, 0, 0, 1),
         false,
         true,
         [](const QString&, const QString&, long&, long&, long&) { return -1L; },
         "CHANGED| | ",
         {true, true, true, false, false}},
        {"text on but no comparer",
         file("a.txt", 0, 0, 0, 0, 1),
         false,
         true,
         {},
         "CHANGED| | ",
         {true, true, true, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const FolderRow row = BuildFolderRow(c.result, c.ignoreDates, c.text, c.comparer);
        // Joining the cells lets one literal check their blanks too: a pair without differences
        // gives two blanks, then one, then one.
        EXPECT_EQ(row.cells[2] + QLatin1Char('|') + row.cells[3] + QLatin1Char('|') + row.cells[4],
                  QString::fromLatin1(c.cells));
        for (int col = 0; col < 5; ++col) {
            EXPECT_EQ(row.marked[size_t(col)], c.marks[col]) << "column " << col;
            // In a pair present on both sides a marked cell has the one changed colour whichever
            // side is larger or newer, and an unmarked cell keeps the invalid colour.
            EXPECT_EQ(row.textColour[size_t(col)], c.marks[col] ? kChangedColour : QColor()) << "column " << col;
        }
    }
    // More than one call would mean that the comparer ran for a cell twice.
    EXPECT_EQ(calls, 1);
}

TEST_F(FolderRowsTest, TheRowTextJoinsTheCellsWithTabs)
{
    // Size 1 and content 1 fill two verdict cells, while date 0 leaves the last one a single
    // blank. The expected text therefore ends in a tab and a blank: empty cells are neither
    // dropped nor trimmed.
    const FolderRow row = BuildFolderRow(file("a.txt", 0, 0, 1, 0, 1), false, false);
    EXPECT_EQ(row.text(), QStringLiteral("       a.txt\t       a.txt\tCHANGED\t[O]>[M]\t "));
}

TEST_F(FolderRowsTest, ASidesPathKeepsItsOwnSpellingOfTheName)
{
    // The file system has to tell upper from lower case here, or Two.txt and TWO.txt would be one
    // file and the ambiguous case could not arise.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QStringLiteral("/");
    for (const char* name : {"README.txt", "Two.txt", "TWO.txt"}) {
        QFile f(folder + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // A name that differs in case from a single file gets that file's spelling: Readme.TXT gives
    // README.txt. With no match, or with two, the name comes back as it was asked for.
    const struct
    {
        const char* name;
        QString expected;
    } cases[] = {
        {"README.txt", folder + "README.txt"},
        {"Readme.TXT", folder + "README.txt"},
        {"two.txt", folder + "two.txt"}, // two spellings: neither is chosen
        {"missing.txt", folder + "missing.txt"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FolderSidePath(folder, QString::fromLatin1(c.name)), c.expected) << c.name;
}

} // namespace
