// The program run with /D on two trees: the exit status is the number of
// records, /T gets the engine's tab file, and folders that cannot be
// compared end the run with a failure instead of an earlier run's figures.
#include "tst_startupfixture.h"

#include <QFile>
#include <QFileInfo>

namespace {

class FolderBatchTest : public StartupTest
{
protected:
    void makeTrees()
    {
        makeFile(QStringLiteral("old/same.txt"), "same\n");
        makeFile(QStringLiteral("new/same.txt"), "same\n");
        makeFile(QStringLiteral("old/changed.txt"), "abc\n");
        makeFile(QStringLiteral("new/changed.txt"), "abcd\n");
        makeFile(QStringLiteral("old/onlyold.txt"), "o\n");
        makeFile(QStringLiteral("new/sub/onlynew.txt"), "n\n");
    }
};

TEST_F(FolderBatchTest, TheExitStatusIsTheRecordCountAndTheReportIsWritten)
{
    makeTrees();
    const QString report = path(QStringLiteral("report.tab"));
    const Run run = runProgram(headlessEnvironment(),
                               {QStringLiteral("/D"), QStringLiteral("/C"), QStringLiteral("/M"),
                                path(QStringLiteral("old")), QStringLiteral("/S"), path(QStringLiteral("new")),
                                QStringLiteral("/T"), report, QStringLiteral("/X"), QStringLiteral("/G")},
                               60000);
    const QStringList lines = QString::fromUtf8(readBytes(report)).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    ASSERT_GT(lines.size(), 1) << run.errors.toStdString();
    // A header line, then one line per record.
    EXPECT_EQ(run.status, lines.size() - 1) << run.errors.toStdString();
    // The roots, the three names of the original's top and the sub-folder
    // that only the modified tree has.
    EXPECT_EQ(run.status, 5);
    EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("onlyold.txt")));
    // The window was window 1 and kept its settings.
    EXPECT_TRUE(
        QString::fromUtf8(readBytes(path(QStringLiteral("Kestrane.INI")))).contains(QStringLiteral("[1_CompareDir]")));
}

TEST_F(FolderBatchTest, FoldersThatCannotBeComparedFailWithoutAReport)
{
    makeTrees();
    const QString report = path(QStringLiteral("report.tab"));
    const struct
    {
        const char* name;
        QString original, modified;
    } cases[] = {
        {"missing folder", path(QStringLiteral("gone")), path(QStringLiteral("new"))},
        {"the same folder twice", path(QStringLiteral("old")), path(QStringLiteral("old"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Run run =
            runProgram(headlessEnvironment(),
                       {QStringLiteral("/D"), QStringLiteral("/M"), c.original, QStringLiteral("/S"), c.modified,
                        QStringLiteral("/T"), report, QStringLiteral("/X"), QStringLiteral("/G")},
                       60000);
        EXPECT_EQ(run.status, 255) << run.errors.toStdString();
        EXPECT_FALSE(QFile::exists(report));
    }
}

TEST_F(FolderBatchTest, PairReportsAreWrittenBeforeTheRunEnds)
{
    makeTrees();
    const QString reports = path(QStringLiteral("PairReports"));
    QFile ini(path(QStringLiteral("Kestrane.INI")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[1_CompareDir]\r\nbContentCompareText=TRUE\r\nbCreateReport=TRUE\r\nsReportFolder=" + reports.toUtf8()
              + "\r\n[1_CompareFile]\r\nmlReportDefaultFileType_MD=2\r\n");
    ini.close();
    const Run run =
        runProgram(headlessEnvironment(),
                   {QStringLiteral("/D"), QStringLiteral("/M"), path(QStringLiteral("old")), QStringLiteral("/S"),
                    path(QStringLiteral("new")), QStringLiteral("/X"), QStringLiteral("/G")},
                   120000);
    EXPECT_EQ(run.status, 5) << run.errors.toStdString();
    EXPECT_TRUE(QFileInfo(reports + QStringLiteral("/changed.txt")).isFile()) << run.errors.toStdString();
    EXPECT_FALSE(QFileInfo::exists(reports + QStringLiteral("/same.txt")));
}

} // namespace
