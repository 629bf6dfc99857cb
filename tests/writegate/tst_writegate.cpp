// The suite's one way to write, through the real programs: a settings file
// the run read is never its report, a file written in place keeps its old
// bytes through any disk error, a replaced file keeps its owner and group,
// and a file one library records as read is refused by every other.
// The faults are real: other users through setpriv, disk errors injected
// by strace into the running tool.
#include "fullfolder.h"
#include "platform/core/readfiles.h"
#include "platform/core/safesave.h"

#include <QDir>
#include <QFile>
#include <QLibrary>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kBin = QStringLiteral(KESTRANE_BIN_DIR);

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

bool writeAll(const QString& path, const QByteArray& bytes)
{
    return platform::safesave::saveWhole(path, bytes);
}

struct Ran
{
    int status = -1;
    QString output;
};

// Runs program with arguments, before them the command that runs it as
// another user or under strace (may be empty); fails the test when it does
// not end.
Ran run(const QStringList& before, const QString& program, const QStringList& arguments,
        const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(), const QString& folder = QString())
{
    QProcess process;
    process.setProcessEnvironment(env);
    if (!folder.isEmpty())
        process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    const QStringList all = before + QStringList{program} + arguments;
    process.start(all.first(), all.mid(1));
    Ran ran;
    if (!process.waitForFinished(180000)) {
        process.kill();
        process.waitForFinished();
        ADD_FAILURE() << "did not end: " << all.join(' ').toStdString();
        return ran;
    }
    ran.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    ran.output = QString::fromLocal8Bit(process.readAll());
    return ran;
}

QStringList asUser(uid_t uid, gid_t gid, const QString& groups)
{
    return {QStringLiteral("setpriv"), QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(gid),
            groups.isEmpty() ? QStringLiteral("--clear-groups") : QStringLiteral("--groups=") + groups,
            QStringLiteral("--")};
}

bool chownTo(const QString& path, uid_t uid, gid_t gid, mode_t mode)
{
    const QByteArray name = QFile::encodeName(path);
    return ::chown(name.constData(), uid, gid) == 0 && ::chmod(name.constData(), mode) == 0;
}

struct stat statOf(const QString& path)
{
    struct stat info
    {};
    ::stat(QFile::encodeName(path).constData(), &info);
    return info;
}

// A headless program's own folders in base, owned by uid so another user
// can run it there.
QProcessEnvironment programEnvironment(const QString& base, uid_t uid = 0, gid_t gid = 0)
{
    for (const char* name : {"home", "config", "runtime"}) {
        const QString folder = base + QLatin1Char('/') + QLatin1String(name);
        QDir().mkpath(folder);
        ::chown(QFile::encodeName(folder).constData(), uid, gid);
        ::chmod(QFile::encodeName(folder).constData(), 0700);
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), base + QStringLiteral("/home"));
    env.insert(QStringLiteral("KESTRANE_HOME"), base + QStringLiteral("/home"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), base + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), base + QStringLiteral("/runtime"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    env.insert(QStringLiteral("TZ"), QStringLiteral("UTC"));
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "KESTRANE_TEST_FULL_DISK", "TMPDIR"})
        env.remove(QLatin1String(name));
    return env;
}

bool canRunAsOthers()
{
    return ::geteuid() == 0 && !QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty();
}

// --- Settings files are inputs ----------------------------------------------

// A batch run whose report names one of the settings files the run read
// is refused, says why in its log, and leaves the settings file as it was:
// Kestrane.INI, the engine's state file in the system folder, MVO's file.
TEST(WriteGate, ASettingsFileTheRunReadIsNeverItsReport)
{
    struct Case
    {
        const char* name;
        const char* program;
        const char* settings; // relative to the run's folder
        QByteArray bytes;
    };
    const QByteArray ini = "[Folders]\r\nLastMaster=/somewhere\r\n[Recent]\r\nFile1=/a/b.txt\r\n";
    const QByteArray state = "[MD_MacroDiffs]\r\nCompareMode=1\r\n";
    const std::vector<Case> cases = {
        {"Kestrane.INI", "kestrane", "home/Kestrane.INI", ini},
        {"the engine's state file", "kestrane", "config/kestrane/system/MD_MacroDiffs.INI", state},
        {"MVO's settings file", "mvo", "config/kestrane/system/MVO_SearchHistory.INI", ini},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QProcessEnvironment env = programEnvironment(dir.path());
        const QString settings = dir.filePath(QLatin1String(c.settings));
        QDir().mkpath(QFileInfo(settings).absolutePath());
        ::chmod(QFile::encodeName(QFileInfo(settings).absolutePath()).constData(), 0700);
        ASSERT_TRUE(writeAll(settings, c.bytes));
        ASSERT_TRUE(writeAll(dir.filePath(QStringLiteral("a.txt")), "one\ntwo\n"));
        ASSERT_TRUE(writeAll(dir.filePath(QStringLiteral("b.txt")), "one\nthree\n"));
        const QString log = dir.filePath(QStringLiteral("run.log"));
        const Ran ran =
            run({}, kBin + QLatin1Char('/') + QLatin1String(c.program),
                {QStringLiteral("/M"), dir.filePath(QStringLiteral("a.txt")), QStringLiteral("/S"),
                 dir.filePath(QStringLiteral("b.txt")), QStringLiteral("/T"), settings, QStringLiteral("/R2"),
                 QStringLiteral("/L"), log, QStringLiteral("/X"), QStringLiteral("/G")},
                env, dir.path());
        EXPECT_EQ(ran.status, 255) << ran.output.toStdString();
        // The program still stores its own settings there at the end; what
        // the file held stays, and no report took its place.
        const QByteArray now = readAll(settings);
        EXPECT_TRUE(now.startsWith(c.bytes)) << now.left(300).toStdString();
        EXPECT_FALSE(now.contains("Compare File Results") || now.contains("Original File"))
            << now.left(300).toStdString();
        EXPECT_TRUE(QString::fromUtf8(readAll(log)).contains(settings)) << "the failure is logged";
    }
}

// --- In place, whole or not at all --------------------------------------------

// A file the user may write in a folder the user may not: the tool writes
// it in place. A disk error at any step (the cut, the sync, the taking of
// room, each single write) leaves the old bytes exactly and fails the run;
// a run without an error writes the new file whole.
TEST(WriteGate, InPlaceWriteKeepsTheOldBytesThroughEveryDiskError)
{
    if (!canRunAsOthers() || QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty())
        GTEST_SKIP() << "needs root, setpriv and strace";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
    // Nobody's own folder: the scratch files and the count of calls.
    const QString own = dir.filePath(QStringLiteral("nobody"));
    ASSERT_TRUE(QDir().mkpath(own));
    ASSERT_TRUE(chownTo(own, 65534, 65534, 0700));
    const QString input = dir.filePath(QStringLiteral("rows.csv"));
    QByteArray csv;
    for (int i = 1; i <= 300; ++i)
        csv += QByteArray::number(i) + ",row " + QByteArray::number(i) + "\r\n";
    ASSERT_TRUE(writeAll(input, csv));
    // The new workbook is smaller than the old bytes, so it must be cut.
    QByteArray old;
    for (int i = 0; old.size() < 200 * 1024; ++i)
        old += "old line " + QByteArray::number(i) + " of the earlier file\n";
    // The folder is root's: nobody (65534) writes the workbook in place.
    const QString closed = dir.filePath(QStringLiteral("closed"));
    ASSERT_TRUE(QDir().mkpath(closed));
    ::chmod(QFile::encodeName(closed).constData(), 0755);
    const QString target = closed + QStringLiteral("/book.xls");
    const QString reference = dir.filePath(QStringLiteral("reference.xls"));
    const QString tool = kBin + QStringLiteral("/tablion");
    const QStringList args{input, target, QStringLiteral("--from"), QStringLiteral("csv")};
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("KESTRANE_TEST_FULL_DISK"));
    env.insert(QStringLiteral("TMPDIR"), own);
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    ASSERT_EQ(run({}, tool, {input, reference, QStringLiteral("--from"), QStringLiteral("csv")}, env).status, 0);
    ASSERT_LT(QFileInfo(reference).size(), old.size());

    const auto reset = [&] {
        QFile::remove(target);
        return writeAll(target, old) && chownTo(target, 65534, 65534, 0644);
    };
    const auto inject = [&](const QString& rule) {
        return asUser(65534, 65534, QString()) + QStringList{QStringLiteral("strace"),        QStringLiteral("-f"),
                                                             QStringLiteral("-qq"),           QStringLiteral("-o"),
                                                             QStringLiteral("/dev/null"),     QStringLiteral("-e"),
                                                             QStringLiteral("inject=") + rule};
    };
    // How many pwrite64 calls a sound run makes: each one fails in turn.
    ASSERT_TRUE(reset());
    const QString counted = own + QStringLiteral("/calls.txt");
    QFile::remove(counted);
    const Ran sound =
        run(asUser(65534, 65534, QString())
                + QStringList{QStringLiteral("strace"), QStringLiteral("-f"), QStringLiteral("-qq"),
                              QStringLiteral("-o"), counted, QStringLiteral("-e"), QStringLiteral("trace=pwrite64")},
            tool, args, env);
    ASSERT_EQ(sound.status, 0) << sound.output.toStdString();
    ASSERT_EQ(readAll(target), readAll(reference)) << "a sound run writes the new workbook in place";
    ASSERT_EQ(statOf(target).st_uid, 65534u) << "written in place: the same file";
    const int writes = int(readAll(counted).count("pwrite64("));
    ASSERT_GE(writes, 2) << "the new content, then its copy over the old";

    QStringList rules{QStringLiteral("ftruncate:error=EIO"), QStringLiteral("fsync:error=EIO"),
                      QStringLiteral("fallocate:error=ENOSPC")};
    for (int n = 1; n <= writes; ++n)
        rules << QStringLiteral("pwrite64:error=EIO:when=%1").arg(n);
    for (const QString& rule : rules) {
        SCOPED_TRACE(rule.toStdString());
        ASSERT_TRUE(reset());
        const Ran ran = run(inject(rule), tool, args, env);
        EXPECT_NE(ran.status, 0) << ran.output.toStdString();
        EXPECT_TRUE(readAll(target) == old) << "the old bytes, exactly: " << QFileInfo(target).size() << " bytes";
    }
}

// --- Owner and group --------------------------------------------------------

// A report replaced by the real program keeps the old file's owner and
// group: given to the new file where the user may (root, or a group the
// user is in), else the file is written in place.
TEST(WriteGate, AReplacedFileKeepsItsOwnerAndGroup)
{
    if (!canRunAsOthers())
        GTEST_SKIP() << "needs root and setpriv to run as other users";
    struct Case
    {
        const char* name;
        uid_t runner;
        gid_t runnerGroup;
        const char* groups;
        uid_t owner;
        gid_t group;
    };
    const std::vector<Case> cases = {
        {"another user's file in a group folder", 1001, 2000, "2000", 1002, 2000},
        {"the user's own file of a second group", 1001, 2000, "2000,3000", 1001, 3000},
        {"root replacing a user's file", 0, 0, "", 1002, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        const QProcessEnvironment env = programEnvironment(dir.path(), c.runner, c.runnerGroup);
        ASSERT_TRUE(writeAll(dir.filePath(QStringLiteral("a.txt")), "one\ntwo\n"));
        ASSERT_TRUE(writeAll(dir.filePath(QStringLiteral("b.txt")), "one\nthree\n"));
        const QString group = dir.filePath(QStringLiteral("group"));
        ASSERT_TRUE(QDir().mkpath(group));
        ASSERT_TRUE(chownTo(group, 0, 2000, 02775));
        const QString report = group + QStringLiteral("/report.txt");
        ASSERT_TRUE(writeAll(report, "the earlier report\n"));
        ASSERT_TRUE(chownTo(report, c.owner, c.group, 0664));
        const Ran ran =
            run(asUser(c.runner, c.runnerGroup, QLatin1String(c.groups)), kBin + QStringLiteral("/kestrane"),
                {QStringLiteral("/M"), dir.filePath(QStringLiteral("a.txt")), QStringLiteral("/S"),
                 dir.filePath(QStringLiteral("b.txt")), QStringLiteral("/T"), report, QStringLiteral("/R2"),
                 QStringLiteral("/X"), QStringLiteral("/G")},
                env, dir.path());
        EXPECT_EQ(ran.status, 1) << "one difference: " << ran.output.toStdString();
        EXPECT_TRUE(readAll(report).contains("Report")) << readAll(report).toStdString();
        const struct stat info = statOf(report);
        EXPECT_EQ(info.st_uid, c.owner);
        EXPECT_EQ(info.st_gid, c.group);
        EXPECT_EQ(info.st_mode & 07777, 0664u);
    }
}

// A report that finds no room says so, whichever way it is written: by
// a new file renamed over the old one, or in place where the user may
// write the file but not its folder. The earlier report stays.
TEST(WriteGate, AFullDiskIsTheReasonGivenForAReportNotWritten)
{
    if (!canRunAsOthers())
        GTEST_SKIP() << "needs root and setpriv to run as another user";
    struct Case
    {
        const char* name;
        uid_t runner;
    };
    for (const Case& c : {Case{"replaced by a new file", 0}, Case{"written in place", 65534}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        ::chmod(QFile::encodeName(dir.path()).constData(), 0755);
        const QProcessEnvironment env = programEnvironment(dir.path(), c.runner, c.runner);
        // Reports larger than the block the earlier one holds: they need room.
        QByteArray master;
        QByteArray source;
        for (int line = 0; line < 400; ++line) {
            master += "line " + QByteArray::number(line) + " as it was\n";
            source += "line " + QByteArray::number(line) + (line % 2 ? " as it was\n" : " as it is now\n");
        }
        ASSERT_TRUE(writeAll(dir.filePath(QStringLiteral("a.txt")), master));
        ASSERT_TRUE(writeAll(dir.filePath(QStringLiteral("b.txt")), source));
        const FullFolder disk(dir.filePath(QStringLiteral("full")));
        if (!disk.mounted())
            GTEST_SKIP() << "no tmpfs could be mounted";
        ::chmod(QFile::encodeName(dir.filePath(QStringLiteral("full"))).constData(), 0755);
        const QString report = dir.filePath(QStringLiteral("full/report.txt"));
        ASSERT_TRUE(writeAll(report, "the earlier report\n"));
        ASSERT_TRUE(chownTo(report, 0, 0, 0666));
        disk.fill();
        for (const char* format : {"/R1", "/R2", "/R3"}) {
            SCOPED_TRACE(format);
            const Ran ran = run(c.runner == 0 ? QStringList() : asUser(c.runner, c.runner, QString()),
                                kBin + QStringLiteral("/kestrane"),
                                {QStringLiteral("/M"), dir.filePath(QStringLiteral("a.txt")), QStringLiteral("/S"),
                                 dir.filePath(QStringLiteral("b.txt")), QStringLiteral("/T"), report,
                                 QLatin1String(format), QStringLiteral("/X"), QStringLiteral("/G")},
                                env, dir.path());
            EXPECT_EQ(ran.status, 255) << ran.output.toStdString();
            EXPECT_TRUE(ran.output.contains(QStringLiteral("the disk is full"))) << ran.output.toStdString();
            EXPECT_FALSE(ran.output.contains(QStringLiteral("not writable"))) << ran.output.toStdString();
            EXPECT_EQ(readAll(report), QByteArray("the earlier report\n"));
        }
    }
}

// --- One record of what the process reads -------------------------------------

// A file the program records as read is refused by the spreadsheet library
// it loads, which writes through its own code: the record is one for the
// whole process.
TEST(WriteGate, AFileOneLibraryRecordsIsRefusedByAnother)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString input = dir.filePath(QStringLiteral("rows.csv"));
    ASSERT_TRUE(writeAll(input, "1,one\r\n2,two\r\n"));
    const QString read = dir.filePath(QStringLiteral("read.xls"));
    const QByteArray earlier = "a file the program read\n";
    ASSERT_TRUE(writeAll(read, earlier));

    QLibrary library(kBin + QStringLiteral("/libTablion.so"));
    ASSERT_TRUE(library.load()) << library.errorString().toStdString();
    using SetText = int (*)(const char*);
    using SetNumber = int (*)(int);
    using Call = int (*)();
    const auto inputFile = reinterpret_cast<SetText>(library.resolve("OptInputFileSet"));
    const auto outputFile = reinterpret_cast<SetText>(library.resolve("OptOutputFileSet"));
    const auto inputType = reinterpret_cast<SetNumber>(library.resolve("OptInputFileTypeSet"));
    const auto outputType = reinterpret_cast<SetNumber>(library.resolve("OptOutputFileTypeSet"));
    const auto convert = reinterpret_cast<Call>(library.resolve("ConvertFile"));
    ASSERT_TRUE(inputFile && outputFile && inputType && outputType && convert);

    for (const bool recorded : {true, false}) {
        SCOPED_TRACE(recorded ? "recorded by the program" : "not recorded");
        const platform::readfiles::RunScope run;
        if (recorded)
            platform::readfiles::record(QFile::encodeName(read).constData());
        inputFile(QFile::encodeName(input).constData());
        inputType(6);
        outputType(-4143);
        outputFile(QFile::encodeName(read).constData());
        const int answer = convert();
        if (recorded) {
            EXPECT_NE(answer, 0);
            EXPECT_EQ(readAll(read), earlier);
        } else {
            EXPECT_EQ(answer, 0);
            EXPECT_NE(readAll(read), earlier) << "the same call writes a file nobody read";
        }
    }
}

} // namespace
