// The program run with /D on two trees: the exit status is the number of
// records, /T gets the engine's tab file, and folders that cannot be
// compared end the run with a failure instead of an earlier run's figures.
#include "tst_startupfixture.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>

#include <csignal>

#include <sys/stat.h>
#include <unistd.h>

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

    // A batch folder run of old against new by content, its tab report in report.
    Run compareTreesByContent(const QString& report)
    {
        return runProgram(headlessEnvironment(),
                          {QStringLiteral("/D"), QStringLiteral("/C"), QStringLiteral("/M"),
                           path(QStringLiteral("old")), QStringLiteral("/S"), path(QStringLiteral("new")),
                           QStringLiteral("/T"), report, QStringLiteral("/X"), QStringLiteral("/G")},
                          60000);
    }
};

TEST_F(FolderBatchTest, TheExitStatusIsTheRecordCountAndTheReportIsWritten)
{
    makeTrees();
    const QString report = path(QStringLiteral("report.tab"));
    const Run run = compareTreesByContent(report);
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

// A file and a sub-folder that cannot be read are errors, not equal files
// or empty folders: each is named in the log and on stderr, the tab file
// keeps its columns and marks them with the error value 2, the readable
// entries keep their verdicts, and the run ends as a failure. Root reads
// everything, so there the run is another user's.
TEST_F(FolderBatchTest, UnreadableEntriesAreReportedAsErrors)
{
    makeTrees();
    makeFile(QStringLiteral("old/locked/inner.txt"), "a\n");
    makeFile(QStringLiteral("new/locked/inner.txt"), "b\n");
    makeFile(QStringLiteral("old/secret.txt"), "s\n");
    makeFile(QStringLiteral("new/secret.txt"), "s\n");
    const QString report = path(QStringLiteral("report.tab"));
    const QString log = path(QStringLiteral("run.log"));
    const QProcessEnvironment env = headlessEnvironment();
    const uid_t user = ::geteuid() == 0 ? 65534 : 0;
    if (user != 0) {
        ASSERT_EQ(::chown(QFile::encodeName(home()).constData(), user, user), 0);
        QDirIterator it(home(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (it.hasNext())
            ASSERT_EQ(::lchown(QFile::encodeName(it.next()).constData(), user, user), 0) << it.filePath().toStdString();
    }
    const QStringList locked{path(QStringLiteral("old/locked")), path(QStringLiteral("new/locked")),
                             path(QStringLiteral("old/secret.txt"))};
    for (const QString& entry : locked)
        ASSERT_EQ(::chmod(QFile::encodeName(entry).constData(), 0), 0);
    const auto unlock = qScopeGuard([&locked] {
        for (const QString& entry : locked)
            ::chmod(QFile::encodeName(entry).constData(), 0755);
    });
    if (user == 0 && ::access(QFile::encodeName(locked.last()).constData(), R_OK) == 0)
        GTEST_SKIP() << "no user here is kept out of a file";

    const Run run =
        runProgram(env,
                   {QStringLiteral("/D"), QStringLiteral("/M"), path(QStringLiteral("old")), QStringLiteral("/S"),
                    path(QStringLiteral("new")), QStringLiteral("/C"), QStringLiteral("/T"), report,
                    QStringLiteral("/L"), log, QStringLiteral("/X"), QStringLiteral("/G")},
                   60000, {}, user);
    EXPECT_EQ(run.status, 255) << run.errors.toStdString();

    const QString tab = QString::fromUtf8(readBytes(report));
    const auto verdict = [&tab](const QString& name) {
        for (const QString& line : tab.split(QStringLiteral("\r\n"))) {
            const QStringList fields = line.split(QLatin1Char('\t'));
            if (fields.size() == 10 && fields[1] == name)
                return fields[9];
        }
        return QStringLiteral("<no record>");
    };
    EXPECT_EQ(verdict(QStringLiteral("secret.txt")), QStringLiteral("2")) << tab.toStdString();
    EXPECT_EQ(verdict(QStringLiteral("locked")), QStringLiteral("2")) << tab.toStdString();
    EXPECT_EQ(verdict(QStringLiteral("inner.txt")), QStringLiteral("<no record>"));
    EXPECT_EQ(verdict(QStringLiteral("changed.txt")), QStringLiteral("1"));
    EXPECT_EQ(verdict(QStringLiteral("same.txt")), QStringLiteral("0"));

    const QString logged = QString::fromUtf8(readBytes(log));
    for (const QString& text : {logged, run.errors}) {
        EXPECT_TRUE(text.contains(QStringLiteral("ERR: File could not be read: ")
                                  + path(QStringLiteral("old/secret.txt")) + QStringLiteral(" or ")
                                  + path(QStringLiteral("new/secret.txt"))))
            << text.toStdString();
        EXPECT_TRUE(
            text.contains(QStringLiteral("ERR: Folder could not be read: ") + path(QStringLiteral("old/locked/"))))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("2 entries could not be read"))) << text.toStdString();
    }
    EXPECT_FALSE(logged.contains(QStringLiteral("Successfully Compared"))) << logged.toStdString();
}

// Entries that are no regular file (a FIFO, a symlink leading nowhere or
// to itself) are named as a recursive diff names them: one-sided when only
// one folder has the name, otherwise an error of the pair, which is never
// opened. A FIFO without a writer would keep a reader waiting for ever.
TEST_F(FolderBatchTest, FifosAndDanglingLinksAreListed)
{
    makeTrees();
    enum Kind { Fifo, Dangling, Loop, Regular };
    const struct
    {
        const char* name;
        Kind original, modified; // Regular with no name: absent
        bool inOriginal, inModified;
        const char* onlyInSource;
        const char* onlyInMaster;
        const char* content;
    } cases[] = {
        {"fifo-old", Fifo, Regular, true, false, "0", "1", "0"},
        {"fifo-new", Regular, Fifo, false, true, "1", "0", "0"},
        {"dangling-old", Dangling, Regular, true, false, "0", "1", "0"},
        {"dangling-new", Regular, Dangling, false, true, "1", "0", "0"},
        {"loop-new", Regular, Loop, false, true, "1", "0", "0"},
        {"fifo-pair", Fifo, Fifo, true, true, "0", "0", "2"},
        {"fifo-and-file", Fifo, Regular, true, true, "0", "0", "2"},
        {"file-and-dangling", Regular, Dangling, true, true, "0", "0", "2"},
        {"dangling-pair", Dangling, Dangling, true, true, "0", "0", "2"},
        {"sub/fifo-deep", Fifo, Fifo, true, true, "0", "0", "2"},
    };
    makeFile(QStringLiteral("old/sub/keep.txt"), "k\n");
    makeFile(QStringLiteral("new/sub/keep.txt"), "k\n");
    const auto make = [this](const QString& at, Kind kind) {
        const QByteArray local = QFile::encodeName(at);
        switch (kind) {
        case Fifo: return ::mkfifo(local.constData(), 0644) == 0;
        case Dangling: return ::symlink("nothing-here", local.constData()) == 0;
        case Loop: return ::symlink(QFile::encodeName(QFileInfo(at).fileName()).constData(), local.constData()) == 0;
        case Regular: return QFile(at).open(QIODevice::WriteOnly);
        }
        return false;
    };
    for (const auto& c : cases) {
        if (c.inOriginal) {
            ASSERT_TRUE(make(path(QStringLiteral("old/")) + QLatin1String(c.name), c.original)) << c.name;
        }
        if (c.inModified) {
            ASSERT_TRUE(make(path(QStringLiteral("new/")) + QLatin1String(c.name), c.modified)) << c.name;
        }
    }
    const QString report = path(QStringLiteral("report.tab"));
    const Run run = compareTreesByContent(report);
    EXPECT_EQ(run.status, 255) << run.errors.toStdString();
    QHash<QString, QStringList> records;
    for (const QString& line : QString::fromUtf8(readBytes(report)).split(QStringLiteral("\r\n"))) {
        const QStringList fields = line.split(QLatin1Char('\t'));
        if (fields.size() == 10)
            records.insert(fields[1], fields);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QFileInfo(QString::fromLatin1(c.name)).fileName();
        ASSERT_TRUE(records.contains(name)) << run.errors.toStdString();
        const QStringList& r = records[name];
        EXPECT_EQ(r[4], QStringLiteral("1"));
        EXPECT_EQ(r[5], QLatin1String(c.onlyInSource));
        EXPECT_EQ(r[6], QLatin1String(c.onlyInMaster));
        EXPECT_EQ(r[9], QLatin1String(c.content));
        if (QLatin1String(c.content) == QLatin1String("2")) {
            EXPECT_TRUE(run.errors.contains(QStringLiteral("ERR: File could not be read: ")
                                            + path(QStringLiteral("old/")) + QLatin1String(c.name)))
                << run.errors.toStdString();
        }
    }
    // The other entries keep their verdicts.
    EXPECT_EQ(records.value(QStringLiteral("same.txt")).value(9), QStringLiteral("0"));
    EXPECT_EQ(records.value(QStringLiteral("changed.txt")).value(9), QStringLiteral("1"));
}

// At the default priority every entry listed costs 41 ms, so a run of a
// few hundred entries takes seconds and one of 50,000 files a side more
// than an hour: the run says how far it has come on stderr and is ended
// by a signal, not by a time limit.
// Every file the comparison pairs is one the run reads: a report or log
// named after one of them (directly, through a link or a hard link, with
// or without /C) is refused with its reason, the run fails, and the file
// keeps its bytes.
TEST_F(FolderBatchTest, AReportOrLogNamingAComparedFileIsRefused)
{
    makeTrees();
    ASSERT_EQ(::symlink(QFile::encodeName(path(QStringLiteral("old/changed.txt"))).constData(),
                        QFile::encodeName(path(QStringLiteral("link.txt"))).constData()),
              0);
    ASSERT_EQ(::link(QFile::encodeName(path(QStringLiteral("new/same.txt"))).constData(),
                     QFile::encodeName(path(QStringLiteral("hard.txt"))).constData()),
              0);
    const struct
    {
        const char* name;
        const char* option;
        const char* target;
        bool count;
    } cases[] = {
        {"report onto the original's file", "/T", "old/same.txt", false},
        {"report onto the modified file, with a count", "/T", "new/same.txt", true},
        {"report through a link", "/T", "link.txt", true},
        {"log onto the modified file", "/L", "new/same.txt", false},
        {"log onto a hard link of a compared file", "/L", "hard.txt", true},
        {"log onto a changed file", "/L", "old/changed.txt", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = path(QString::fromLatin1(c.target));
        const QByteArray before = readBytes(target);
        QStringList arguments{QStringLiteral("/D"),
                              QStringLiteral("/M"),
                              path(QStringLiteral("old")),
                              QStringLiteral("/S"),
                              path(QStringLiteral("new")),
                              QString::fromLatin1(c.option),
                              target,
                              QStringLiteral("/X"),
                              QStringLiteral("/G")};
        if (QLatin1String(c.option) == QLatin1String("/L"))
            arguments << QStringLiteral("/T") << path(QStringLiteral("report.tab"));
        if (c.count)
            arguments << QStringLiteral("/C");
        const Run run = runProgram(headlessEnvironment(), arguments, 60000);
        EXPECT_EQ(run.status, 255) << run.errors.toStdString();
        EXPECT_EQ(readBytes(target), before);
        EXPECT_TRUE(run.errors.contains(QStringLiteral("it is one of the files this run reads")))
            << run.errors.toStdString();
    }
}

TEST_F(FolderBatchTest, ALongRunShowsItsProgressAndEndsOnASignal)
{
    for (int i = 0; i < 150; ++i) {
        const QString name = QStringLiteral("/f%1.txt").arg(i);
        makeFile(QStringLiteral("old") + name, "a\n");
        makeFile(QStringLiteral("new") + name, "b\n");
    }
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        QProcess process;
        process.setProcessEnvironment(headlessEnvironment());
        process.setWorkingDirectory(home());
        process.start(QStringLiteral(KESTRANE_BIN_DIR "/kestrane"),
                      {QStringLiteral("/D"), QStringLiteral("/C"), QStringLiteral("/M"), path(QStringLiteral("old")),
                       QStringLiteral("/S"), path(QStringLiteral("new")), QStringLiteral("/X"), QStringLiteral("/G")});
        ASSERT_TRUE(process.waitForStarted());
        QString errors;
        QElapsedTimer clock;
        clock.start();
        while (!errors.contains(QStringLiteral("entries listed")) && clock.elapsed() < 30000
               && process.state() == QProcess::Running) {
            process.waitForReadyRead(100);
            errors += QString::fromLocal8Bit(process.readAllStandardError());
        }
        ASSERT_EQ(process.state(), QProcess::Running)
            << "the run ended before it showed progress: " << errors.toStdString();
        const QStringList progress = errors.split(QLatin1Char('\n')).filter(QStringLiteral("Comparing folders:"));
        ASSERT_FALSE(progress.isEmpty()) << errors.toStdString();
        static const QRegularExpression line(
            QStringLiteral("^Comparing folders: ([0-9]+) entries listed, [0-9]+ records, [0-9]+ s$"));
        const QRegularExpressionMatch match = line.match(progress.first().trimmed());
        ASSERT_TRUE(match.hasMatch()) << progress.first().toStdString();
        EXPECT_GT(match.captured(1).toInt(), 0);
        EXPECT_LT(match.captured(1).toInt(), 302) << "the run is not over yet";
        ::kill(pid_t(process.processId()), signal);
        ASSERT_TRUE(process.waitForFinished(10000)) << "the signal did not end the run";
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 128 + signal);
    }
}

} // namespace
