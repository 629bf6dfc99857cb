// The mvo program's batch comparison as a process: two documents compared
// without a question, the report written with the engine's exact bytes, the
// count as exit status with /X, one log line; a comparison that cannot run
// is logged as a failure, writes no report and exits with 255.
#include "fullfolder.h"
#include "mvoprocess.h"
#include "scopedenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

class MvoBatch : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        makeMvoTree(m_dir);
    }
    QString doc(const char* name) const { return m_dir.filePath(QStringLiteral("docs/") + QString::fromLatin1(name)); }
    void copyFixture(const char* name)
    {
        ASSERT_TRUE(QFile::copy(QStringLiteral(KESTRANE_TEST_DATA "/mvo/") + QString::fromLatin1(name), doc(name)));
    }
    int run(const QStringList& arguments, QByteArray* output = nullptr, const FullFolder* full = nullptr,
            QString* errors = nullptr, int timeoutMs = 60000, uid_t user = 0)
    {
        QProcess process;
        if (user != 0) {
            process.setChildProcessModifier([user] {
                if (::setgid(user) != 0 || ::setuid(user) != 0)
                    ::_exit(100);
            });
        }
        QProcessEnvironment env = mvoEnvironment(m_dir);
        if (full)
            full->addTo(env);
        if (output)
            env.insert(QStringLiteral("MVO_TEST_QUIT_AFTER_MS"), QStringLiteral("100"));
        process.setProcessEnvironment(env);
        process.start(QStringLiteral(KESTRANE_BIN_DIR "/mvo"), arguments);
        if (!process.waitForFinished(timeoutMs)) {
            ADD_FAILURE() << "the program did not end";
            process.kill();
            process.waitForFinished();
            return -1;
        }
        if (output)
            *output = process.readAllStandardOutput();
        if (errors)
            *errors = QString::fromLocal8Bit(process.readAllStandardError());
        return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    // The report with the document paths written as <M> and <S> and the
    // time of the run as <date>.
    QByteArray report(const char* name) const
    {
        QByteArray bytes = readAll(doc(name));
        bytes.replace(doc("master.txt").toUtf8(), "<M>");
        bytes.replace(doc("source.txt").toUtf8(), "<S>");
        const qsizetype at = bytes.indexOf("Date and Time: ");
        if (at >= 0) {
            const qsizetype from = at + 15;
            bytes.replace(from, bytes.indexOf('\r', from) - from, "<date>");
        }
        return bytes;
    }
    QString log() const { return QString::fromUtf8(readAll(m_dir.filePath(QStringLiteral("home/run.log")))); }

    QTemporaryDir m_dir;
};

} // namespace

TEST_F(MvoBatch, TwoTextFilesGiveTheReportAndTheCount)
{
    copyFixture("master.txt");
    copyFixture("source.txt");
    const struct
    {
        const char* format;
        const char* report;
        const char* golden;
    } cases[] = {
        {"2", "changes.txt", "batch_changes.txt"},
        {"3", "changes.csv", "batch_changes.csv"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(run({QStringLiteral("/M"), doc("master.txt"), QStringLiteral("/S"), doc("source.txt"),
                       QStringLiteral("/T"), doc(c.report), QStringLiteral("/R"), QString::fromLatin1(c.format),
                       QStringLiteral("/L"), QStringLiteral("run.log"), QStringLiteral("/X")}),
                  3);
        EXPECT_EQ(report(c.report), readAll(QStringLiteral(KESTRANE_TEST_DATA "/mvo/") + QString::fromLatin1(c.golden)))
            << c.report;
        EXPECT_EQ(log(),
                  QStringLiteral("Successfully Compared %1 to %2\r\n").arg(doc("master.txt"), doc("source.txt")));
    }
    // The two-path form, same files: nothing differs.
    EXPECT_EQ(run({doc("master.txt"), doc("master.txt"), QStringLiteral("/x")}), 0);
}

TEST_F(MvoBatch, ADocumentThatCannotBeConvertedFailsWithoutAReport)
{
    copyFixture("master.txt");
    QFile::copy(QStringLiteral(KESTRANE_TEST_DATA "/mvo/master.txt"), doc("letter.pdf"));
    EXPECT_EQ(run({QStringLiteral("/M"), doc("master.txt"), QStringLiteral("/S"), doc("letter.pdf"),
                   QStringLiteral("/T"), doc("r.txt"), QStringLiteral("/R2"), QStringLiteral("/L"),
                   QStringLiteral("run.log"), QStringLiteral("/X")}),
              255);
    EXPECT_FALSE(QFile::exists(doc("r.txt")));
    EXPECT_EQ(log(), QStringLiteral("Unable to compare %1 to %2\r\n").arg(doc("master.txt"), doc("letter.pdf")));
}

// Documents that differ without a list of line differences (presentations,
// which are compared as they are, or a quick comparison) end with 254, "the
// files differ", and every report says the same instead of "0 Differences
// found".
TEST_F(MvoBatch, FilesThatDifferWithoutALineListSaySoInTheReport)
{
    for (const auto& [name, bytes] : {std::pair{"pa.odp", QByteArray("PK\x03\x04\0\x01\x02slides", 13)},
                                      {"pb.odp", QByteArray("PK\x03\x04\0\x07\x08slides", 13)},
                                      {"a.txt", QByteArray("one\ntwo\n")},
                                      {"b.txt", QByteArray("one\nthree\n")}}) {
        QFile file(doc(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    const struct
    {
        const char* master;
        const char* source;
        const char* format;
        const char* report;
        bool quick;
    } cases[] = {
        {"pa.odp", "pb.odp", "2", "r.txt", false},
        {"pa.odp", "pb.odp", "3", "r.csv", false},
        {"pa.odp", "pb.odp", "1", "r.htm", false},
        {"a.txt", "b.txt", "2", "q.txt", true},
    };
    for (const auto& c : cases) {
        QStringList arguments{QStringLiteral("/M"), doc(c.master), QStringLiteral("/S"), doc(c.source),
                              QStringLiteral("/T"), doc(c.report), QStringLiteral("/R"), QString::fromLatin1(c.format),
                              QStringLiteral("/X")};
        if (c.quick)
            arguments << QStringLiteral("/Q");
        EXPECT_EQ(run(arguments), 254) << c.report;
        const QByteArray text = readAll(doc(c.report));
        EXPECT_TRUE(text.contains("The files differ, but no list of their differences could be made"))
            << c.report << ": " << text.toStdString();
        EXPECT_FALSE(text.contains("0 Differences found")) << c.report;
    }
}

// A line far longer than the grid's column is wide fills the grid's rows
// like any other: its row is as high as the grid allows and the run ends
// with the count.
TEST_F(MvoBatch, AVeryLongLineIsComparedAndCounted)
{
    const QByteArray line(300000, 'x');
    for (const auto& [name, text] : {std::pair{"long1.txt", line + "\n"}, {"long2.txt", line + "y\n"}}) {
        QFile file(doc(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    EXPECT_EQ(run({QStringLiteral("/M"), doc("long1.txt"), QStringLiteral("/S"), doc("long2.txt"), QStringLiteral("/T"),
                   doc("r.txt"), QStringLiteral("/R2"), QStringLiteral("/L"), QStringLiteral("run.log"),
                   QStringLiteral("/X")}),
              1);
    EXPECT_TRUE(readAll(doc("r.txt")).contains("1 Change found"));
}

// A report or log named like one of the compared documents (also through
// a link or "..") is not written over it: the run fails and the document
// stays.
TEST_F(MvoBatch, NoReportOrLogIsWrittenOverAComparedDocument)
{
    copyFixture("master.txt");
    copyFixture("source.txt");
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("docs/sub")));
    ASSERT_TRUE(QFile::link(doc("source.txt"), doc("link.txt")));
    const QByteArray master = readAll(doc("master.txt"));
    const QByteArray source = readAll(doc("source.txt"));
    for (const char* target : {"master.txt", "source.txt", "sub/../master.txt", "link.txt"}) {
        EXPECT_EQ(run({QStringLiteral("/M"), doc("master.txt"), QStringLiteral("/S"), doc("source.txt"),
                       QStringLiteral("/T"), doc(target), QStringLiteral("/R2"), QStringLiteral("/L"),
                       QStringLiteral("run.log"), QStringLiteral("/X")}),
                  255)
            << target;
        EXPECT_EQ(readAll(doc("master.txt")), master) << target;
        EXPECT_EQ(readAll(doc("source.txt")), source) << target;
        EXPECT_EQ(log(),
                  QStringLiteral("Unable to write the report %1: it is one of the compared files\r\n").arg(doc(target)))
            << target;
    }
    // Nor the log, which replaces its file's contents.
    EXPECT_EQ(run({QStringLiteral("/M"), doc("master.txt"), QStringLiteral("/S"), doc("source.txt"),
                   QStringLiteral("/L"), doc("link.txt"), QStringLiteral("/X")}),
              255);
    EXPECT_EQ(readAll(doc("source.txt")), source);
}

// A log the user may write in a folder the user may not (a shared log
// folder) is written in place: the run's line replaces the earlier one, and
// the run ends as it would with any other log. Root writes every folder, so
// there the run is another user's.
TEST_F(MvoBatch, ALogInAFolderTheUserCannotWriteIsStillWritten)
{
    copyFixture("master.txt");
    copyFixture("source.txt");
    const uid_t user = ::geteuid() == 0 ? 65534 : 0;
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("shared")));
    const QString log = m_dir.filePath(QStringLiteral("shared/log.txt"));
    {
        QFile earlier(log);
        ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
        earlier.write("an earlier line that is longer than the new one, by far\r\n");
    }
    ASSERT_EQ(::chmod(QFile::encodeName(log).constData(), 0666), 0);
    const QByteArray top = QFile::encodeName(m_dir.path());
    ASSERT_EQ(::chmod(top.constData(), 0755), 0);
    if (user != 0) {
        for (const char* sub :
             {"", "/home", "/config", "/sys", "/runtime", "/docs", "/docs/master.txt", "/docs/source.txt"})
            ASSERT_EQ(::chown((top + sub).constData(), user, user), 0) << sub;
    }
    ASSERT_EQ(::chmod(QFile::encodeName(m_dir.filePath(QStringLiteral("shared"))).constData(), 0555), 0);
    if (user == 0 && ::access(QFile::encodeName(m_dir.filePath(QStringLiteral("shared"))).constData(), W_OK) == 0)
        GTEST_SKIP() << "no user here is kept out of a folder";

    EXPECT_EQ(run({QStringLiteral("/M"), doc("master.txt"), QStringLiteral("/S"), doc("source.txt"),
                   QStringLiteral("/L"), log, QStringLiteral("/X")},
                  nullptr, nullptr, nullptr, 60000, user),
              3);
    EXPECT_EQ(QString::fromUtf8(readAll(log)),
              QStringLiteral("Successfully Compared %1 to %2\r\n").arg(doc("master.txt"), doc("source.txt")));
    ::chmod(QFile::encodeName(m_dir.filePath(QStringLiteral("shared"))).constData(), 0755);
}

// With the report-only setting on, a run with /X writes only the report of
// its command line and opens nothing; without /X the default report is made
// once the run goes on in interactive use.
TEST_F(MvoBatch, ReportOnlyModeMakesTheDefaultReportOnlyInInteractiveUse)
{
    copyFixture("master.txt");
    copyFixture("source.txt");
    ScopedEnv opener;
    opener.set("KESTRANE_OPENER", QStringLiteral("true"));
    const struct
    {
        bool exitAtOnce;
        bool defaultReport;
    } cases[] = {{true, false}, {false, true}};
    for (const auto& c : cases) {
        {
            QFile ini(m_dir.filePath(QStringLiteral("sys/MVO_SearchHistory.INI")));
            ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
            ini.write("[General]\r\nmbShowReportOnly_CF=TRUE\r\n");
        }
        const QString defaultReport = m_dir.filePath(QStringLiteral("home/MorvelloReport.HTM"));
        QFile::remove(defaultReport);
        QStringList arguments{QStringLiteral("/M"), doc("master.txt"), QStringLiteral("/S"), doc("source.txt"),
                              QStringLiteral("/T"), doc("r.txt"),      QStringLiteral("/R2")};
        QByteArray output;
        if (c.exitAtOnce)
            EXPECT_EQ(run(arguments << QStringLiteral("/X")), 3);
        else
            EXPECT_EQ(run(arguments, &output), 0);
        EXPECT_TRUE(QFile::exists(doc("r.txt")));
        EXPECT_EQ(QFile::exists(defaultReport), c.defaultReport) << c.exitAtOnce;
    }
}

// Without /X the program goes on in interactive use on the result; /F 1
// shows it in the merged view, anything else side by side.
TEST_F(MvoBatch, WithoutXTheRunEndsInTheViewOfF)
{
    copyFixture("master.txt");
    copyFixture("source.txt");
    const struct
    {
        const char* f;
        const char* shown;
    } cases[] = {
        {"/F1", "view button: Side By Side\nmerged grid: shown, 8 rows\n"},
        {"/F2", "view button: All In One\nmerged grid: hidden, 0 rows\n"},
    };
    for (const auto& c : cases) {
        QByteArray output;
        EXPECT_EQ(run({QStringLiteral("/M"), doc("master.txt"), QStringLiteral("/S"), doc("source.txt"),
                       QString::fromLatin1(c.f)},
                      &output),
                  0);
        EXPECT_EQ(output, QByteArray(c.shown)) << c.f;
    }
}

// A full disk: the report and the log written there keep their earlier
// contents, and the run fails instead of logging its success.
TEST_F(MvoBatch, AFullDiskKeepsTheEarlierReportAndLog)
{
    copyFixture("master.txt");
    copyFixture("source.txt");
    const QString folder = doc("full");
    const FullFolder full(folder);
    const QString report = folder + QStringLiteral("/changes.txt");
    const QString log = folder + QStringLiteral("/run.log");
    for (const QString& file : {report, log}) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("earlier\r\n");
    }
    full.fill();
    const struct
    {
        const char* name;
        QStringList options;
        QString kept;
    } cases[] = {
        {"report",
         {QStringLiteral("/T"), report, QStringLiteral("/R2"), QStringLiteral("/L"), QStringLiteral("run.log")},
         report},
        {"log", {QStringLiteral("/L"), log}, log},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(m_dir.filePath(QStringLiteral("home/run.log")));
        QString errors;
        const int status =
            run(QStringList{QStringLiteral("/M"), doc("master.txt"), QStringLiteral("/S"), doc("source.txt")}
                    + c.options + QStringList{QStringLiteral("/X")},
                nullptr, &full, &errors);
        EXPECT_EQ(readAll(c.kept), QByteArray("earlier\r\n"));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).filter(QStringLiteral("changes")),
                  QStringList{QStringLiteral("changes.txt")});
        if (QByteArrayView(c.name) == "report") {
            EXPECT_EQ(status, 255);
            EXPECT_EQ(this->log(),
                      QStringLiteral("Unable to write the report %1: the file cannot be written\r\n").arg(report));
        } else {
            EXPECT_EQ(status, 255);
            EXPECT_TRUE(errors.contains(QStringLiteral("Cannot write to the log file ") + log)) << errors.toStdString();
        }
    }
}

// A pipe named as the log (or the report) is refused at once, never waited
// on for a reader, and stays a pipe; the run fails, as the outcome is
// nowhere to be read.
TEST_F(MvoBatch, APipeAsTheLogOrReportIsRefusedWithoutWaiting)
{
    copyFixture("master.txt");
    copyFixture("source.txt");
    const QString fifo = doc("pipe");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    QString errors;
    EXPECT_EQ(run({QStringLiteral("/M"), doc("master.txt"), QStringLiteral("/S"), doc("source.txt"),
                   QStringLiteral("/L"), fifo, QStringLiteral("/X")},
                  nullptr, nullptr, &errors, 30000),
              255);
    EXPECT_TRUE(errors.contains(QStringLiteral("Cannot write to the log file ") + fifo)) << errors.toStdString();
    EXPECT_EQ(
        run({QStringLiteral("/M"), doc("master.txt"), QStringLiteral("/S"), doc("source.txt"), QStringLiteral("/T"),
             fifo, QStringLiteral("/R2"), QStringLiteral("/L"), QStringLiteral("run.log"), QStringLiteral("/X")},
            nullptr, nullptr, nullptr, 30000),
        255);
    EXPECT_EQ(log(), QStringLiteral("Unable to write the report %1: the file cannot be written\r\n").arg(fifo));
    struct stat info
    {};
    ASSERT_EQ(::stat(QFile::encodeName(fifo).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A file name that is not UTF-8 (from a disk of another system) is
// compared like any other, and the report shows it escaped.
TEST_F(MvoBatch, AFileNameThatIsNotUtf8IsCompared)
{
    copyFixture("source.txt");
    const QByteArray bad = QFile::encodeName(doc("bad")) + "\xff\xfename.txt";
    ASSERT_TRUE(QFile::copy(QStringLiteral(KESTRANE_TEST_DATA "/mvo/master.txt"), doc("plain.txt")));
    ASSERT_EQ(::rename(QFile::encodeName(doc("plain.txt")).constData(), bad.constData()), 0);
    // The arguments are handed over as bytes, "@BAD@" standing for the
    // name's two bytes that are not UTF-8.
    QProcess process;
    process.setProcessEnvironment(mvoEnvironment(m_dir));
    process.start(QStringLiteral("python3"),
                  {QStringLiteral("-c"),
                   QStringLiteral("import os, sys; os.execv(sys.argv[1], [a.encode().replace(b'@BAD@', "
                                  "b'\\xff\\xfe') for a in sys.argv[1:]])"),
                   QStringLiteral(KESTRANE_BIN_DIR "/mvo"), QStringLiteral("/M"), doc("bad@BAD@name.txt"),
                   QStringLiteral("/S"), doc("source.txt"), QStringLiteral("/T"), doc("r.txt"), QStringLiteral("/R2"),
                   QStringLiteral("/L"), QStringLiteral("run.log"), QStringLiteral("/X")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 3) << process.readAllStandardError().toStdString() << log().toStdString();
    EXPECT_TRUE(readAll(doc("r.txt")).contains("bad%FF%FEname.txt")) << readAll(doc("r.txt")).toStdString();
    EXPECT_TRUE(log().startsWith(QStringLiteral("Successfully Compared "))) << log().toStdString();
}

// A report that cannot be written names its file and the reason, on
// stderr too when there is no log.
TEST_F(MvoBatch, AReportThatCannotBeWrittenSaysWhichAndWhy)
{
    copyFixture("master.txt");
    copyFixture("source.txt");
    const struct
    {
        QString report;
        QString why;
    } cases[] = {
        {doc("missing/r.htm"), QStringLiteral("the folder %1 does not exist").arg(doc("missing"))},
        {doc("master.txt"), QStringLiteral("it is one of the compared files")},
    };
    for (const auto& c : cases) {
        QString errors;
        EXPECT_EQ(run({QStringLiteral("/M"), doc("master.txt"), QStringLiteral("/S"), doc("source.txt"),
                       QStringLiteral("/T"), c.report, QStringLiteral("/R1"), QStringLiteral("/X")},
                      nullptr, nullptr, &errors),
                  255);
        EXPECT_TRUE(errors.contains(QStringLiteral("Unable to write the report %1: %2").arg(c.report, c.why)))
            << errors.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(doc("missing")));
}

// A document is judged by what it is: a package or an office file under a
// text name fails with the window's reason on stderr (not only "Unable to
// compare"), while text that merely begins as a PDF does is compared.
TEST_F(MvoBatch, DocumentsAreJudgedByWhatTheyAre)
{
    copyFixture("source.txt");
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* why; // null: compared
    } cases[] = {
        {"a .docx", QByteArray("PK\x03\x04\x14\x00\x06\x00", 8) + QByteArray(200, 'z'), "it is a ZIP package"},
        {"an .xls", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(200, '\0'),
         "it is an office document"},
        {"text beginning like a PDF", "%PDF- is how a PDF begins\nline two\n", nullptr},
        {"text with a version", "%PDF-1.4 is an old version\r\nline two\r\n", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(doc("in.txt"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.bytes);
        file.close();
        QString errors;
        const int status = run({QStringLiteral("/M"), doc("in.txt"), QStringLiteral("/S"), doc("source.txt"),
                                QStringLiteral("/T"), doc("r.txt"), QStringLiteral("/R2"), QStringLiteral("/X")},
                               nullptr, nullptr, &errors);
        if (c.why) {
            EXPECT_EQ(status, 255);
            EXPECT_TRUE(
                errors.contains(QStringLiteral("%1 could not be read: ").arg(doc("in.txt")) + QLatin1String(c.why)))
                << errors.toStdString();
        } else {
            EXPECT_GT(status, 0) << errors.toStdString();
            EXPECT_LT(status, 255) << errors.toStdString();
            EXPECT_TRUE(readAll(doc("r.txt")).contains("is how a PDF begins")
                        || readAll(doc("r.txt")).contains("old version"))
                << readAll(doc("r.txt")).toStdString();
        }
    }
}
