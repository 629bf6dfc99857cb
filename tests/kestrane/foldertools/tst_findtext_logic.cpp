// The find-text window's rules without a window: the visible form of a
// line, the lines around a hit, row heights, the recent lists, the reading
// rules of its settings and the layout with its dividers.
#include "pipewriter.h"
#include "privatefolders.h"

#include "kestrane/foldertools/findtextlogic.h"
#include "platform/core/ini.h"
#include "seekloom/filesearch.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace findtext;

TEST(FindTextLogic, StringToCodeShowsControlCharacters)
{
    const struct
    {
        QString line;
        QString shown;
    } cases[] = {
        {QStringLiteral("ab\tcd"), QStringLiteral("\"ab\" &   \"cd\"")},
        {QStringLiteral("say \"hi\""), QStringLiteral("\"say \"\"hi\"\"\"")},
        {QString(), QStringLiteral("\"\"")},
        {QStringLiteral("ab\ncd"), QStringLiteral("\"ab\" & <LF> & \"cd\"")},
        {QStringLiteral("ab\r"), QStringLiteral("\"ab\" & <CR>& ")},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), QStringLiteral("\"a\" & vbNullChar & \"b\"")},
        {QStringLiteral("\x01x"), QStringLiteral("Chr$(1) & \"x\"")},
        {QStringLiteral("x\x1b"), QStringLiteral("\"x\" & Chr$(27)")},
        {QStringLiteral("\t"), QStringLiteral("  ")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StringToCode(c.line), c.shown) << c.line.toStdString();
}

namespace {

QString writeLines(const QTemporaryDir& dir, const QString& name, int count, const char* end = "\r\n")
{
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    for (int i = 1; i <= count; ++i)
        f.write(QByteArray("line ") + QByteArray::number(i) + end);
    return path;
}

} // namespace

TEST(FindTextLogic, HitViewShowsNinetyNineLinesEachSideAndMarksTheHit)
{
    QTemporaryDir dir;
    const struct
    {
        int lines, hit, first, count, marked, top;
    } cases[] = {
        {10, 5, 1, 10, 4, 1},          // the whole short file
        {150, 1, 1, 100, 0, 0},        // the hit at the top
        {1000, 500, 401, 199, 99, 96}, // a hit deep in a long file
    };
    for (const auto& c : cases) {
        const QString path = writeLines(dir, QStringLiteral("f%1.txt").arg(c.lines), c.lines);
        HitViewLines view;
        ASSERT_TRUE(ReadHitViewLines(path, c.hit, &view));
        ASSERT_EQ(view.rows.size(), c.count) << c.lines;
        EXPECT_EQ(view.rows.first(), QStringLiteral("\"line %1\"").arg(c.first));
        EXPECT_EQ(view.markedRow, c.marked);
        EXPECT_EQ(view.rows.at(view.markedRow), QStringLiteral("\"line %1\"").arg(c.hit));
        EXPECT_EQ(view.topRow, c.top);
    }
}

namespace {

// The lines of a file as Seekloom's search numbers them.
QStringList searchLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    seekloom::LineReader reader(f.handle());
    QStringList lines;
    while (reader.next())
        lines << StringToCode(QString::fromUtf8(reader.data(), reader.length()));
    return lines;
}

} // namespace

TEST(FindTextLogic, HitViewLineReaderCountsLinesAsTheSearchDoes)
{
    // Files of every mix of line ends and empty lines: each line the search
    // numbers N is the line the view marks for N. The search's empty line
    // after a final line end is the only one the view may leave out.
    QTemporaryDir dir;
    const QByteArray ends[] = {"\n", "\r\n", "\r", "\n\n", "\r\n\r\n", "\r\r", "\n\n\n", "\n\r", "\r\n\n"};
    const int kinds = int(std::size(ends));
    int files = 0;
    for (int first = 0; first < kinds; ++first) {
        for (int second = 0; second < kinds; ++second) {
            for (const bool lead : {false, true}) {
                for (const bool tail : {false, true}) {
                    QByteArray bytes = lead ? ends[second] : QByteArray();
                    for (int i = 1; i <= 6; ++i)
                        bytes += "line " + QByteArray::number(i) + (i < 6 || tail ? ends[i % 2 ? first : second] : "");
                    const QString path = dir.filePath(QStringLiteral("f%1.txt").arg(files++));
                    QFile f(path);
                    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
                    f.write(bytes);
                    f.close();
                    const QStringList expected = searchLines(path);
                    ASSERT_FALSE(expected.isEmpty());
                    SCOPED_TRACE(QString::fromLatin1(bytes.toPercentEncoding()).toStdString());
                    HitViewLines whole;
                    ASSERT_TRUE(ReadHitViewLines(path, 1, &whole));
                    QStringList shown = expected;
                    if (whole.rows.size() + 1 == expected.size() && expected.last() == QStringLiteral("\"\""))
                        shown.removeLast();
                    EXPECT_EQ(whole.rows, shown);
                    for (int n = 1; n <= int(shown.size()); ++n) {
                        HitViewLines view;
                        ASSERT_TRUE(ReadHitViewLines(path, n, &view));
                        EXPECT_EQ(view.markedRow, n - 1) << n;
                        EXPECT_EQ(view.rows.value(view.markedRow), expected.at(n - 1)) << n;
                    }
                }
            }
        }
    }
    // A line the reader never reaches leaves the marked row at 3.
    HitViewLines view;
    ASSERT_TRUE(ReadHitViewLines(dir.filePath(QStringLiteral("f0.txt")), 90, &view));
    EXPECT_EQ(view.markedRow, 3);

    EXPECT_FALSE(ReadHitViewLines(dir.filePath(QStringLiteral("missing.txt")), 1, &view));
}

TEST(FindTextLogic, HitViewReadsOnlyRegularFiles)
{
    // A hit's file replaced since the search by a pipe, a link to a device
    // or a folder: nothing is read and the window is never kept waiting.
    QTemporaryDir dir;
    const QString pipe = dir.filePath(QStringLiteral("pipe.txt"));
    const PipeWriter writer(pipe);
    ASSERT_TRUE(writer.made());
    const QString device = dir.filePath(QStringLiteral("device.txt"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/null"), device));
    const QString folder = dir.filePath(QStringLiteral("folder.txt"));
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const QString& path : {pipe, device, folder}) {
        HitViewLines view;
        EXPECT_FALSE(ReadHitViewLines(path, 1, &view)) << path.toStdString();
        EXPECT_TRUE(view.rows.isEmpty());
    }
}

TEST(FindTextLogic, RowTextLinesRoundsUp)
{
    EXPECT_EQ(RowTextLines(260, 100), 3);
    EXPECT_EQ(RowTextLines(200, 100), 2);
    EXPECT_EQ(RowTextLines(50, 0), 1);
}

TEST(FindTextLogic, RecentListsKeepOneEntryPerTextNewestLast)
{
    QStringList list;
    AddUniqueItemToCollection(list, QStringLiteral("/data/A"));
    AddUniqueItemToCollection(list, QStringLiteral("/other"));
    AddUniqueItemToCollection(list, QStringLiteral("/DATA/a"));
    AddUniqueItemToCollection(list, QString());
    EXPECT_EQ(list, QStringList({QStringLiteral("/other"), QStringLiteral("/DATA/a")}));
}

TEST(FindTextLogic, RecentListsWriteTheNewestTwentyDownwardsAndReadThemBack)
{
    auto root = makePrivateFolders();
    const QString ini = gsIniFile;
    // Keys a shorter list does not reach keep what an earlier one wrote.
    platform::ini::writeString(ini, QStringLiteral("SearchFor"), QStringLiteral("SearchFor1"), QStringLiteral("old"));
    QStringList two{QStringLiteral("x"), QStringLiteral("y")};
    ASSERT_TRUE(WriteCollectionToIniFile(ini, QStringLiteral("SearchFor"), two));
    EXPECT_EQ(platform::ini::readString(ini, QStringLiteral("SearchFor"), QStringLiteral("SearchFor20"), {}),
              QStringLiteral("y"));
    EXPECT_EQ(platform::ini::readString(ini, QStringLiteral("SearchFor"), QStringLiteral("SearchFor19"), {}),
              QStringLiteral("x"));
    EXPECT_EQ(platform::ini::readString(ini, QStringLiteral("SearchFor"), QStringLiteral("SearchFor1"), {}),
              QStringLiteral("old"));
    QStringList read;
    ReadIniFileIntoCollection(ini, QStringLiteral("SearchFor"), read);
    EXPECT_EQ(read, QStringList({QStringLiteral("old"), QStringLiteral("x"), QStringLiteral("y")}));

    QStringList many;
    for (int i = 1; i <= 21; ++i)
        many << QStringLiteral("t%1").arg(i);
    ASSERT_TRUE(WriteCollectionToIniFile(ini, QStringLiteral("SearchFor"), many));
    read.clear();
    ReadIniFileIntoCollection(ini, QStringLiteral("SearchFor"), read);
    ASSERT_EQ(read.size(), 20);
    EXPECT_EQ(read.first(), QStringLiteral("t2"));
    EXPECT_EQ(read.last(), QStringLiteral("t21"));
}

TEST(FindTextLogic, SettingsReadingRules)
{
    EXPECT_EQ(WholeNumberHalfEven(QStringLiteral("9.75"), 8), 10);
    EXPECT_EQ(WholeNumberHalfEven(QStringLiteral("8.5"), 8), 8);
    EXPECT_EQ(WholeNumberHalfEven(QStringLiteral("9,5"), 8), 10);
    EXPECT_EQ(WholeNumberHalfEven(QStringLiteral("big"), 8), 8);
    EXPECT_DOUBLE_EQ(RatioFromText(kRatioUnset, 0.5), 0.5);
    EXPECT_DOUBLE_EQ(RatioFromText(QStringLiteral("0,25"), 0.5), 0.25);
    EXPECT_DOUBLE_EQ(RatioFromText(QStringLiteral("half"), 0.85), 0.85);
    EXPECT_TRUE(ReadUnlessFalse(QStringLiteral("false")));
    EXPECT_FALSE(ReadUnlessFalse(QStringLiteral("FALSE")));
    EXPECT_FALSE(ReadOnlyTrue(QStringLiteral("true")));
    EXPECT_TRUE(ReadOnlyTrue(QStringLiteral("TRUE")));
}

TEST(FindTextLogic, LayoutPlacesGridsAndDividersByTheirRatios)
{
    LayoutInput in;
    in.scaleWidth = 9000;
    in.scaleHeight = 7350;
    in.statusHeight = 300;
    in.tbMainHeight = 420;
    in.tbMain2Height = 420;
    // H = 7350 - 300 - 840 - 350 = 5860, T = 840.
    const struct
    {
        double primary, secondary;
        QRect hitView, hitList;
        std::optional<QRect> errorList;
    } cases[] = {
        // Error list hidden: the hit view and hit list share the area.
        {1, 0.5, QRect(0, 840, 9000, 2930), QRect(0, 3842, 9000, 2858), std::nullopt},
        // Error list shown at 0.85.
        {0.85, 0.5, QRect(0, 840, 9000, 2491), QRect(0, 3403, 9000, 2418), QRect(0, 5893, 9000, 807)},
        // Secondary ratio 0: no hit view.
        {1, 0, QRect(0, 840, 9000, 0), QRect(0, 912, 9000, 5788), std::nullopt},
    };
    for (const auto& c : cases) {
        in.primaryRatio = c.primary;
        in.secondaryRatio = c.secondary;
        const LayoutResult r = ComputeLayout(in);
        EXPECT_EQ(r.areaTop, 840);
        EXPECT_EQ(r.areaHeight, 5860);
        EXPECT_EQ(r.hitView, c.hitView) << c.primary << ' ' << c.secondary;
        EXPECT_EQ(r.hitList, c.hitList) << c.primary << ' ' << c.secondary;
        EXPECT_EQ(r.errorList, c.errorList) << c.primary << ' ' << c.secondary;
        EXPECT_EQ(r.hitViewColumn0, 9000 - 260);
        // The two buttons keep 50 twips from the right end of their rows.
        EXPECT_EQ(r.regularButtonLeft + 312 + 50, 8980);
        EXPECT_EQ(r.searchForWidth, r.regularButtonLeft - 2685);
        EXPECT_EQ(r.directoryWidth, r.folderButtonLeft - 5280);
    }
    // A window lower than its status bar: a tab strip of height 0.
    in.scaleHeight = 200;
    EXPECT_EQ(ComputeLayout(in).tabStrip, QRect(0, 0, 9000, 0));
}

TEST(FindTextLogic, DividerDropsChangeOnlyTheirOwnRatio)
{
    DropInput base;
    base.measuredHeight = 6000;
    base.primaryRatio = 0.8;
    base.secondaryRatio = 0.5;
    base.hitViewHeight = 2400;
    base.y = 600;
    const struct
    {
        DropTarget target;
        Divider divider;
        bool layout;
        double primary, secondary;
    } cases[] = {
        {DropTarget::HitView, Divider::Secondary, true, 0.8, 600.0 / 4800},
        {DropTarget::HitList, Divider::Secondary, true, 0.8, (2400 + 600 + 72) / 4800.0},
        {DropTarget::HitList, Divider::Primary, true, (2400 + 72 + 600) / 6000.0, 0.5},
        {DropTarget::ErrorList, Divider::Primary, true, (600 + 4800 + 72) / 6000.0, 0.5},
        {DropTarget::HitView, Divider::Primary, false, 0.8, 0.5},
        {DropTarget::ErrorList, Divider::Secondary, false, 0.8, 0.5},
    };
    for (const auto& c : cases) {
        DropInput in = base;
        in.target = c.target;
        in.divider = c.divider;
        const DropResult r = ApplyDividerDrop(in);
        EXPECT_EQ(r.layout, c.layout);
        EXPECT_DOUBLE_EQ(r.primaryRatio, c.primary);
        EXPECT_DOUBLE_EQ(r.secondaryRatio, c.secondary);
    }
    // A measured height of 0 would divide by zero: the ratios stay.
    DropInput zero = base;
    zero.measuredHeight = 0;
    zero.target = DropTarget::HitList;
    EXPECT_DOUBLE_EQ(ApplyDividerDrop(zero).primaryRatio, 0.8);
}
