// Names of the pairs' own reports and the lines of the tab report.
#include "kestrane/common/globals.h"
#include "kestrane/common/modtranslate.h"
#include "kestrane/foldertools/folderreports.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(FolderReportsTest, ExtensionsByReportType)
{
    // The index is the report type. Types 1 to 4 have an extension; 0 and 5, just outside that
    // range, have to give an empty one.
    const char* expected[] = {"", ".htm", ".txt", ".csv", ".doc", ""};
    for (int type = 0; type <= 5; ++type)
        EXPECT_EQ(GetReportExtension(type), QString::fromLatin1(expected[type])) << type;
}

TEST(FolderReportsTest, PairReportsMirrorTheOriginalTreeAndNeverLeaveTheReportFolder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The folder is named but not created. The loop below expects GetReportFileName to have made
    // the folder of every path it returns.
    const QString reports = dir.filePath(QStringLiteral("Reports"));
    // The part of the file's path below the root is carried over: /data/Old/Sub/Deeper/A.doc under
    // /data/Old becomes Sub/Deeper/A.htm. Just the last extension is replaced, so A.tar.gz gives
    // A.tar.htm. Whole path parts have to match, as /data/Older begins with the same letters as
    // /data/Old but lies outside it. An empty expectation means refused.
    const struct
    {
        const char* name;
        QString root, file, reportFolder, expected;
    } cases[] = {
        {"file at the root", "/data/Old", "/data/Old/A.doc", reports + "/", reports + "/A.htm"},
        {"sub-folder", "/data/Old", "/data/Old/Sub/Deeper/A.doc", reports, reports + "/Sub/Deeper/A.htm"},
        {"root with a trailing separator", "/data/Old/", "/data/Old/Sub/A.doc", reports, reports + "/Sub/A.htm"},
        {"root with a doubled separator and blanks", " /data//Old/ ", "/data/Old/Sub/A.tar.gz", reports,
         reports + "/Sub/A.tar.htm"},
        {"file outside the original folder", "/data/Old", "/data/Other/A.doc", reports, QString()},
        {"sibling folder sharing the root's prefix", "/data/Old", "/data/Older/A.doc", reports, QString()},
        {"sub-folder whose name begins with two dots", "/data/Old", "/data/Old/..keep/A.doc", reports,
         reports + "/..keep/A.htm"},
        {"parent folder", "/data/Old", "/data/A.doc", reports, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = GetReportFileName(c.root, c.file, c.reportFolder, QStringLiteral(".htm"));
        EXPECT_EQ(path, c.expected);
        // A refused file has no path and so no folder to look for.
        if (!path.isEmpty()) {
            EXPECT_TRUE(QFileInfo(QFileInfo(path).absolutePath()).isDir());
        }
    }
}

TEST(FolderReportsTest, TabReportLines)
{
    gsLanguage = QStringLiteral("English");
    EXPECT_EQ(TabReportHeader(), QStringLiteral("Record\tFileName\tDirMaster\tDirSource\tIsFile\tOnlyInSource\t"
                                                "OnlyInMaster\tSizeDifferent\tDateDifferent\tContentDifferent"));
    // The flags are left as a new FolderResult has them, and the first expected line relies on
    // their being 0.
    FolderResult folder;
    folder.DirMaster = QStringLiteral("/o/");
    folder.DirSource = QStringLiteral("/m/");
    // Each record starts as a copy of an earlier one and keeps its values. That is why the line
    // for the file found only in the original still ends in size -1 and date 1.
    FolderResult pair = folder;
    pair.FileName = QStringLiteral("a.txt");
    pair.IsFile = 1;
    pair.SizeDifferent = -1;
    pair.DateDifferent = 1;
    pair.ContentDifferent = 1;
    FolderResult unreadable = pair;
    unreadable.ContentDifferent = 2;
    FolderResult onlyOriginal = pair;
    onlyOriginal.OnlyInMaster = 1;
    onlyOriginal.ContentDifferent = 0;
    // Tabs and line breaks are legal in names: none may split a field or
    // the line.
    FolderResult separators = onlyOriginal;
    // Each separator turns into one question mark, so a carriage return and a line feed give two,
    // and the line keeps its ten fields.
    separators.FileName = QStringLiteral("tab\there.txt");
    separators.DirMaster = QStringLiteral("/o/line\nbreak/");
    separators.DirSource = QStringLiteral("/m/cr\r\n.d/");
    // With text comparison on, its outcome replaces the content flag: the pair has
    // ContentDifferent 1, but the line ends in 0 when textDiffers is false.
    const struct
    {
        const char* name;
        FolderResult result;
        bool text, textDiffers;
        const char* line;
    } cases[] = {
        {"root folders", folder, false, false, "0\t\t/o/\t/m/\t0\t0\t0\t0\t0\t0"},
        {"differing pair, no text comparison", pair, false, false, "7\ta.txt\t/o/\t/m/\t1\t0\t0\t-1\t1\t1"},
        {"text comparison found differences", pair, true, true, "7\ta.txt\t/o/\t/m/\t1\t0\t0\t-1\t1\t1"},
        {"text comparison found none", pair, true, false, "7\ta.txt\t/o/\t/m/\t1\t0\t0\t-1\t1\t0"},
        {"unreadable pair ends with a tab", unreadable, false, false,
         "7\ta.txt\t/o/\t/m/\t1\t0\t0\t-1\t1\tERR: File\t"},
        {"only in the original", onlyOriginal, false, false, "7\ta.txt\t/o/\t/m/\t1\t0\t1\t-1\t1\t0"},
        {"separators inside names", separators, false, false,
         "7\ttab?here.txt\t/o/line?break/\t/m/cr??.d/\t1\t0\t1\t-1\t1\t0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The root folders are record 0; 7 merely shows that the index is passed on to the first
        // field.
        const int index = c.result.FileName.isEmpty() ? 0 : 7;
        EXPECT_EQ(TabReportLine(index, c.result, c.text, c.textDiffers), QString::fromLatin1(c.line));
    }
}

} // namespace
