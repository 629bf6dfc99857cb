// Batch file comparisons, run as the user runs them: the program started
// headless on a command line. Reports against the engine's own golden
// files, the document report as LibreOffice reads it, /K, /O, the log
// lines, and how /X and /X /G end the run (status, settings, engine input
// files).
#include "tst_batchfixture.h"

#include "../matchloom/tst_reportsupport.h"
#include "platform/core/ini.h"

#include <QRegularExpression>
#include <QStandardPaths>
#include <QTextDocumentFragment>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

const QString kMaster = QStringLiteral("%D/master.txt");
const QString kSource = QStringLiteral("%D/source.txt");

QStringList pair(const QString& master = kMaster, const QString& source = kSource)
{
    return {QStringLiteral("/M"), master, QStringLiteral("/S"), source};
}

class BatchTest : public BatchProcessTest
{
protected:
    QString section(const QString& name, const QString& key) const
    {
        return platform::ini::readString(path(QStringLiteral("Kestrane.INI")), name, key, QStringLiteral("<none>"));
    }
    bool hasSection(const QString& name) const
    {
        return platform::ini::sections(path(QStringLiteral("Kestrane.INI"))).contains(name, Qt::CaseInsensitive);
    }
    QString logText() const { return QString::fromUtf8(readBytes(path(QStringLiteral("run.log")))); }

    // A document that exists but whose reading fails, also for root.
    QString unreadableDocument() const
    {
        const QString link = path(QStringLiteral("unreadable.txt"));
        QFile::link(QStringLiteral("/proc/self/mem"), link);
        return link;
    }
};

// The sample pair has no final line break: the window hands its final
// paragraph to the engine even when it is empty, and the engine's golden
// files were made from the same lines without that extra empty one.
TEST_F(BatchTest, EngineReportsAreTheEngineFormats)
{
    struct Case
    {
        const char* golden;
        const char* format;
        const char* style;
    };
    const Case cases[] = {
        {"kinds_sbs.html", "/R1", "/F2"},
        {"kinds_single.html", "/R1", "/F1"},
        {"kinds.txt", "/R2", "/F2"},
        {"kinds.csv", "/R3", "/F1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.golden);
        const QString report = path(QStringLiteral("report.out"));
        QFile::remove(report);
        const Run result =
            run(pair()
                + QStringList{QStringLiteral("/T"), report, QString::fromLatin1(c.format), QString::fromLatin1(c.style),
                              QStringLiteral("/5"), QStringLiteral("Master name"), QStringLiteral("/6"),
                              QStringLiteral("Source name"), QStringLiteral("/7"), QStringLiteral("Report title"),
                              QStringLiteral("/X"), QStringLiteral("/G")});
        EXPECT_EQ(result.status, 4) << result.errors.toStdString();
        tst::expectGolden(QString::fromLatin1(c.golden), tst::normalizedReport(readBytes(report), home()));
        // The word lists of the HTML reports go with the report.
        EXPECT_EQ(
            QDir(path(QStringLiteral("runtime/kestrane"))).entryList({QStringLiteral("reportwords-*")}, QDir::Dirs),
            QStringList());
    }
}

TEST_F(BatchTest, HtmlReportTitleIsThisRunsTitle)
{
    // The title of one run must not head the reports of later runs that
    // give none (the engine keeps its report settings between runs).
    struct Case
    {
        QStringList title;
        const char* heading; // empty: no heading
    };
    const Case cases[] = {
        {{QStringLiteral("/7"), QStringLiteral("First title")}, "<h1 align=\"center\">First title</h1>"},
        {{}, ""},
        {{QStringLiteral("/7"), QStringLiteral("Second title")}, "<h1 align=\"center\">Second title</h1>"},
    };
    const QString report = path(QStringLiteral("titled.html"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        const Run result = run(pair()
                               + QStringList{QStringLiteral("/T"), report, QStringLiteral("/R1"), QStringLiteral("/F2"),
                                             QStringLiteral("/X"), QStringLiteral("/G")}
                               + c.title);
        ASSERT_EQ(result.status, 4) << result.errors.toStdString();
        const QByteArray html = readBytes(report);
        EXPECT_EQ(html.count("<h1"), *c.heading ? 1 : 0);
        if (*c.heading) {
            EXPECT_TRUE(html.contains(c.heading));
        }
    }
}

TEST_F(BatchTest, DocumentReportReadsBackInLibreOffice)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";

    // Saved as rich text whatever the file is called.
    const QString report = path(QStringLiteral("report.DOC"));
    const Run result = run(pair()
                           + QStringList{QStringLiteral("/T"), report, QStringLiteral("/R4"), QStringLiteral("/F1"),
                                         QStringLiteral("/X"), QStringLiteral("/G")});
    ASSERT_EQ(result.status, 4) << result.errors.toStdString();
    ASSERT_TRUE(readBytes(report).startsWith("{\\rtf1"));

    const QString rtf = path(QStringLiteral("report.rtf"));
    ASSERT_TRUE(QFile::copy(report, rtf));
    QProcess convert;
    convert.start(
        office, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(path(QStringLiteral("lo"))).toString(),
                 QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("html"),
                 QStringLiteral("--outdir"), path(QStringLiteral("converted")), rtf});
    ASSERT_TRUE(convert.waitForFinished(120000));
    const QString html = QString::fromUtf8(readBytes(path(QStringLiteral("converted/report.html"))));
    ASSERT_FALSE(html.isEmpty()) << convert.readAllStandardError().toStdString();

    // Each paragraph's text with the decorations and colours it carries.
    struct Paragraph
    {
        QString text;
        QString marks;
    };
    QList<Paragraph> paragraphs;
    static const QRegularExpression paragraph(QStringLiteral("<p[^>]*>(.*?)</p>"),
                                              QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression mark(QStringLiteral("<(strike|u)>|color=\"(#[0-9a-f]{6})\""));
    for (const auto& p : paragraph.globalMatch(html)) {
        const QString body = p.captured(1);
        QStringList marks;
        for (const auto& m : mark.globalMatch(body))
            marks << (m.captured(1).isEmpty() ? m.captured(2) : m.captured(1));
        marks.removeDuplicates();
        marks.removeAll(QStringLiteral("#000000"));
        marks.sort();
        paragraphs.append(
            {QTextDocumentFragment::fromHtml(body).toPlainText().simplified(), marks.join(QLatin1Char(' '))});
    }

    // The All In One view, then the additions, deletions and changes
    // summaries, in the views' colours: deletions blue and struck out,
    // additions green and underlined, a change red with its old words
    // struck out and its new ones underlined.
    const QList<Paragraph> expected = {
        {QStringLiteral("alpha"), QString()},
        {QStringLiteral("bravo charlie CHARLIE delta"), QStringLiteral("#ff0000 strike u")},
        {QStringLiteral("mike"), QString()},
        {QStringLiteral("echo"), QStringLiteral("#0000ff strike")},
        {QStringLiteral("foxtrot"), QString()},
        {QStringLiteral("golf"), QString()},
        {QStringLiteral("golf two"), QStringLiteral("#008000 u")},
        {QStringLiteral("hotel <x> & y"), QString()},
        {QStringLiteral("india"), QStringLiteral("#008000 u")},
        {QStringLiteral("+++++++ Additions Summary. 2 additions found +++++++"), QString()},
        {QStringLiteral("<<<3>>> Addition of 1 line at paragraph (6)"), QString()},
        {QStringLiteral("golf two"), QStringLiteral("#008000 u")},
        {QStringLiteral("<<<4>>> Addition of 1 line at paragraph (7)"), QString()},
        {QStringLiteral("india"), QStringLiteral("#008000 u")},
        {QStringLiteral("------- Deletions Summary. 1 deletions found -------"), QString()},
        {QStringLiteral("<<<2>>> Deletion of 1 line at paragraph (4)"), QString()},
        {QStringLiteral("echo"), QStringLiteral("#0000ff strike")},
        {QStringLiteral("^^^^^^^ Change Summary. 1 changes found ^^^^^^^"), QString()},
        {QStringLiteral("<<<1>>> 1 change at paragraph (2)"), QString()},
        {QStringLiteral("bravo charlie CHARLIE delta"), QStringLiteral("#ff0000 strike u")},
    };
    ASSERT_GE(paragraphs.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(paragraphs[i].text, expected[i].text);
        EXPECT_EQ(paragraphs[i].marks, expected[i].marks) << paragraphs[i].text.toStdString();
    }
    for (qsizetype i = expected.size(); i < paragraphs.size(); ++i)
        EXPECT_EQ(paragraphs[i].text, QString()) << "unexpected paragraph " << i;
}

TEST_F(BatchTest, EndOfRunDecidesStatusSettingsAndLog)
{
    const QString summary4 = QStringLiteral("There were 4 Differences.  1 Change(s), 2 Addition(s)  and 1 Deletion(s)");
    const QString summary3 = QStringLiteral("There were 3 Differences.  0 Change(s), 2 Addition(s)  and 1 Deletion(s)");
    const QString summary0 = QStringLiteral("There were 0 Differences.  0 Change(s), 0 Addition(s)  and 0 Deletion(s)");
    struct Case
    {
        const char* name;
        QStringList arguments;
        int status;
        QString lastLine;   // the last log line
        bool compared;      // "Successfully Compared" logged first
        QString ignoreCase; // saved bIgnoreCase, "<none>" when nothing was saved
    };
    const Case cases[] = {
        {"/X /G ends with the count",
         pair() + QStringList{QStringLiteral("/F1"), QStringLiteral("/X"), QStringLiteral("/G")}, 4, summary4, true,
         QStringLiteral("FALSE")},
        {"Side By Side counts the same differences", pair() + QStringList{QStringLiteral("/X"), QStringLiteral("/G")},
         4, summary4, true, QStringLiteral("FALSE")},
        {"/X /G saves the options of the run",
         pair() + QStringList{QStringLiteral("/F1"), QStringLiteral("/I"), QStringLiteral("/X"), QStringLiteral("/G")},
         3, summary3, true, QStringLiteral("TRUE")},
        {"/X alone ends with 0 and saves nothing",
         pair()
             + QStringList{QStringLiteral("/F1"), QStringLiteral("/I"), QStringLiteral("/T"),
                           QStringLiteral("%H/r.htm"), QStringLiteral("/X")},
         0, summary3, true, QStringLiteral("<none>")},
        {"identical documents",
         pair(kMaster, kMaster) + QStringList{QStringLiteral("/F1"), QStringLiteral("/X"), QStringLiteral("/G")}, 0,
         summary0, true, QStringLiteral("FALSE")},
        {"a document that cannot be read",
         pair(QStringLiteral("%H/unreadable.txt"))
             + QStringList{QStringLiteral("/F1"), QStringLiteral("/X"), QStringLiteral("/G")},
         255,
         QStringLiteral(
             "Failed to compare. File I/O issue. Original File: %H/unreadable.txt Modified File: %D/source.txt"),
         false, QStringLiteral("FALSE")},
        {"/X after a document that cannot be read",
         pair(QStringLiteral("%H/unreadable.txt")) + QStringList{QStringLiteral("/F1"), QStringLiteral("/X")}, 255,
         QStringLiteral(
             "Failed to compare. File I/O issue. Original File: %H/unreadable.txt Modified File: %D/source.txt"),
         false, QStringLiteral("<none>")},
    };
    unreadableDocument();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path(QStringLiteral("Kestrane.INI")));
        QFile::remove(path(QStringLiteral("run.log")));
        const Run result = run(c.arguments + QStringList{QStringLiteral("/L"), QStringLiteral("%H/run.log")});
        EXPECT_EQ(result.status, c.status) << result.errors.toStdString();

        const QStringList lines = logText().split(QStringLiteral("\r\n"));
        ASSERT_GE(lines.size(), 2);
        EXPECT_EQ(lines.last(), QString()) << "every line ends in CR LF";
        EXPECT_EQ(lines[lines.size() - 2], expand(c.lastLine));
        const QString compared =
            expand(QStringLiteral("Successfully Compared ") + c.arguments[1] + QStringLiteral(" to ") + c.arguments[3]);
        if (c.compared)
            EXPECT_EQ(lines, QStringList({compared, expand(c.lastLine), QString()}));
        else
            EXPECT_FALSE(logText().contains(QStringLiteral("Successfully"))) << logText().toStdString();

        EXPECT_EQ(section(QStringLiteral("1_CompareFile"), QStringLiteral("bIgnoreCase")), c.ignoreCase);
        EXPECT_FALSE(hasSection(QStringLiteral("Main")));
        // With /G the windows' unload deletes their engine input files; /X
        // alone deletes them too. No scratch folder of the reports stays.
        EXPECT_EQ(lineFiles(), QStringList());
        EXPECT_EQ(
            QDir(path(QStringLiteral("runtime/kestrane"))).entryList({QStringLiteral("reportwords-*")}, QDir::Dirs),
            QStringList());
        QDir(path(QStringLiteral("runtime/kestrane"))).removeRecursively();
    }
}

// A file that is not what its name says fails the run with 255 and one
// sentence naming it and what it is, never a count or 254 ("the files
// differ") from its bytes compared as text.
TEST_F(BatchTest, FilesNotWhatTheirNamesSayFailTheRun)
{
    const struct
    {
        const char* name;
        QByteArray bytes;
        const char* told; // after "<file> could not be read"
    } cases[] = {
        {"letter.txt", QByteArray("PK\x03\x04\x14\0\x06\0\x08\0", 10) + QByteArray(200, '\x9c'),
         ": it is a ZIP package (such as a .docx, .xlsx or .pptx document), not text."},
        {"table.csv", QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(500, '\0'),
         ": it is an office document (such as a .doc, .xls or .ppt file), not text."},
        {"random.pdf", QByteArray(300, '\x5a'), ": it is not a PDF document."},
        {"random.xls", QByteArray(600, '\x9c'), ""}, // the reason is the workbook reader's
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        makeFile(QString::fromLatin1(c.name), c.bytes);
        const QString file = path(QString::fromLatin1(c.name));
        const Run result = run(pair(file) + QStringList{QStringLiteral("/X"), QStringLiteral("/G")});
        EXPECT_EQ(result.status, 255) << result.errors.toStdString();
        EXPECT_TRUE(result.errors.contains(file + QStringLiteral(" could not be read") + QLatin1String(c.told)))
            << result.errors.toStdString();
    }
}

TEST_F(BatchTest, NoReportWhenNothingDiffersOnlyWithK)
{
    struct Case
    {
        const char* name;
        QStringList arguments;
        bool written;
    };
    const QStringList common = {QStringLiteral("/T"),  QStringLiteral("%H/report.txt"),
                                QStringLiteral("/R2"), QStringLiteral("/F1"),
                                QStringLiteral("/X"),  QStringLiteral("/G")};
    const Case cases[] = {
        {"same documents with /K", pair(kMaster, kMaster) + common + QStringList{QStringLiteral("/K")}, false},
        {"same documents without /K", pair(kMaster, kMaster) + common, true},
        {"different documents with /K", pair() + common + QStringList{QStringLiteral("/K")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path(QStringLiteral("report.txt")));
        QFile::remove(path(QStringLiteral("run.log")));
        const Run result = run(c.arguments + QStringList{QStringLiteral("/L"), QStringLiteral("%H/run.log")});
        EXPECT_NE(result.status, 255) << result.errors.toStdString();
        EXPECT_EQ(QFile::exists(path(QStringLiteral("report.txt"))), c.written);
        // Both lines are logged whether a report was written or not.
        EXPECT_EQ(logText().count(QStringLiteral("\r\n")), 2) << logText().toStdString();
    }
}

TEST_F(BatchTest, OpenOptionStartsTheViewerOfTheFormat)
{
    struct Case
    {
        const char* format;
        const char* style;
        const char* file;
        bool textEditor;
    };
    const Case cases[] = {
        {"/R1", "/F2", "report.htm", false},
        {"/R2", "/F2", "report.txt", true},
        {"/R3", "/F2", "report.csv", true},
        {"/R4", "/F1", "report.doc", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        QFile::remove(path(QStringLiteral("opened.log")));
        QFile::remove(path(QStringLiteral("viewed.log")));
        const QString report = path(QString::fromLatin1(c.file));
        const Run result =
            run(pair()
                + QStringList{QStringLiteral("/T"), report, QString::fromLatin1(c.format), QString::fromLatin1(c.style),
                              QStringLiteral("/O"), QStringLiteral("/X"), QStringLiteral("/G")});
        EXPECT_EQ(result.status, 4) << result.errors.toStdString();
        // The viewer starts detached: wait for the expected one, then give
        // the other a moment to show up by mistake.
        const QStringList expected = {report};
        if (c.textEditor) {
            EXPECT_EQ(viewedFiles(1), expected);
            EXPECT_EQ(openedAddresses(1, 300), QStringList());
        } else {
            EXPECT_EQ(openedAddresses(1), expected);
            EXPECT_EQ(viewedFiles(1, 300), QStringList());
        }
    }
}

TEST_F(BatchTest, OpenedReportIsHandedOverByItsWholePath)
{
    // A report path relative to the working folder whose first folder
    // begins with "-": the program that opens it must get a path that
    // cannot pass for one of its options.
    ASSERT_TRUE(QDir(home()).mkpath(QStringLiteral("-x")));
    struct Case
    {
        const char* format;
        const char* style;
        bool textEditor;
    };
    for (const Case c : {Case{"/R1", "/F2", false}, Case{"/R3", "/F2", true}, Case{"/R4", "/F1", false}}) {
        SCOPED_TRACE(c.format);
        QFile::remove(path(QStringLiteral("opened.log")));
        QFile::remove(path(QStringLiteral("viewed.log")));
        const Run result = run(pair()
                               + QStringList{QStringLiteral("/T"), QStringLiteral("-x/report.out"),
                                             QString::fromLatin1(c.format), QString::fromLatin1(c.style),
                                             QStringLiteral("/O"), QStringLiteral("/X"), QStringLiteral("/G")});
        EXPECT_EQ(result.status, 4) << result.errors.toStdString();
        const QStringList expected = {path(QStringLiteral("-x/report.out"))};
        EXPECT_EQ(c.textEditor ? viewedFiles(1) : openedAddresses(1), expected);
    }
}

TEST_F(BatchTest, ReportThatCannotBeWrittenFailsTheRun)
{
    const Run result =
        run(pair()
            + QStringList{QStringLiteral("/T"), QStringLiteral("%H/missing/folder/report.txt"), QStringLiteral("/R2"),
                          QStringLiteral("/F1"), QStringLiteral("/O"), QStringLiteral("/L"),
                          QStringLiteral("%H/run.log"), QStringLiteral("/X"), QStringLiteral("/G")});
    EXPECT_EQ(result.status, 255) << result.errors.toStdString();
    EXPECT_TRUE(
        logText().startsWith(expand(QStringLiteral("Unable to create target file: %H/missing/folder/report.txt\r\n"))))
        << logText().toStdString();
    EXPECT_TRUE(logText().contains(QStringLiteral("There were 4 Differences.")));
    EXPECT_FALSE(logText().contains(QStringLiteral("Successfully"))) << logText().toStdString();
    EXPECT_EQ(viewedFiles(0, 300), QStringList()) << "a report that was not written is not opened";
}

// A folder run that fails says why on stderr as well as in its log: a
// script that gave no /L sees more than the status.
TEST_F(BatchTest, FolderRunFailuresReachStderr)
{
    makeFile(QStringLiteral("old/a.txt"), "a\n");
    makeFile(QStringLiteral("new/a.txt"), "b\n");
    const struct
    {
        const char* name;
        QString modified;
        QString report;
        QString reason;
    } cases[] = {
        {"report in a missing folder", QStringLiteral("%H/new"), QStringLiteral("%H/missing/folder/report.tab"),
         QStringLiteral("The report could not be written: %H/missing/folder/report.tab")},
        {"the same folder twice", QStringLiteral("%H/old"), QStringLiteral("%H/report.tab"),
         QStringLiteral("Failed to compare folders %H/old to %H/old")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(path(QStringLiteral("run.log")));
        const Run result = run({QStringLiteral("/D"), QStringLiteral("/M"), QStringLiteral("%H/old"),
                                QStringLiteral("/S"), c.modified, QStringLiteral("/T"), c.report, QStringLiteral("/L"),
                                QStringLiteral("%H/run.log"), QStringLiteral("/X"), QStringLiteral("/G")});
        EXPECT_EQ(result.status, 255) << result.errors.toStdString();
        EXPECT_TRUE(result.errors.contains(expand(c.reason))) << result.errors.toStdString();
        EXPECT_TRUE(logText().contains(expand(c.reason) + QStringLiteral("\r\n"))) << logText().toStdString();
    }
}

// A log that cannot be written (its folder missing, or a folder in its
// place) fails the run: the outcome a script would read there is missing.
// The lines still reach stderr.
TEST_F(BatchTest, LogThatCannotBeWrittenFailsTheRun)
{
    makeFile(QStringLiteral("old/a.txt"), "a\n");
    makeFile(QStringLiteral("new/a.txt"), "b\n");
    makeFolder(QStringLiteral("folder.log"));
    const QStringList folders = {QStringLiteral("/D"), QStringLiteral("/M"), QStringLiteral("%H/old"),
                                 QStringLiteral("/S"), QStringLiteral("%H/new")};
    const struct
    {
        const char* name;
        QStringList arguments;
    } cases[] = {
        {"file run, /X /G", pair()
                                + QStringList{QStringLiteral("/L"), QStringLiteral("%H/missing/run.log"),
                                              QStringLiteral("/X"), QStringLiteral("/G")}},
        {"file run, /X",
         pair() + QStringList{QStringLiteral("/L"), QStringLiteral("%H/missing/run.log"), QStringLiteral("/X")}},
        {"file run, a folder as the log", pair()
                                              + QStringList{QStringLiteral("/L"), QStringLiteral("%H/folder.log"),
                                                            QStringLiteral("/X"), QStringLiteral("/G")}},
        {"folder run, /X /G", folders
                                  + QStringList{QStringLiteral("/L"), QStringLiteral("%H/missing/run.log"),
                                                QStringLiteral("/X"), QStringLiteral("/G")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Run result = run(c.arguments);
        EXPECT_EQ(result.status, 255) << result.errors.toStdString();
        EXPECT_TRUE(result.errors.contains(QStringLiteral("Cannot write to the log file ")))
            << result.errors.toStdString();
        EXPECT_TRUE(result.errors.contains(QStringLiteral("Successfully Compared"))) << result.errors.toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("missing"))));
}

// A disk that fills while the report is written (a file-size limit stands
// in for it): the earlier report stays whole and the run fails, for the
// engine's reports and the rich-text document report alike.
TEST_F(BatchTest, ReportCutShortByAFullDiskKeepsTheEarlierOne)
{
    QByteArray master, source;
    for (int i = 0; i < 400; ++i) {
        master += "master line " + QByteArray::number(i) + " of the first document\r\n";
        source += "source line " + QByteArray::number(i) + " of the second document\r\n";
    }
    makeFile(QStringLiteral("m.txt"), master);
    makeFile(QStringLiteral("s.txt"), source);

    struct Case
    {
        const char* format;
        const char* report;
        const char* reason; // what the log and stderr say first
    };
    const Case cases[] = {
        {"/R2", "report.txt", "Unable to create target file"},
        {"/R4", "report.rtf", "Unable to create target file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const QString report = path(QLatin1String(c.report));
        makeFile(QLatin1String(c.report), "earlier report\r\n");
        QFile::remove(path(QStringLiteral("run.log")));

        QProcess process;
        process.setProcessEnvironment(programEnvironment());
        process.setWorkingDirectory(home());
        // Room for the engine's copies of the inputs, not for a report of both.
        process.setChildProcessModifier([] {
            ::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 24 * 1024;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        process.start(QStringLiteral(KESTRANE_BIN_DIR "/kestrane"),
                      {QStringLiteral("/M"), path(QStringLiteral("m.txt")), QStringLiteral("/S"),
                       path(QStringLiteral("s.txt")), QStringLiteral("/T"), report, QLatin1String(c.format),
                       QStringLiteral("/F1"), QStringLiteral("/L"), path(QStringLiteral("run.log")),
                       QStringLiteral("/X"), QStringLiteral("/G")});
        ASSERT_TRUE(process.waitForFinished(120000));
        const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
        EXPECT_EQ(process.exitCode(), 255) << errors.toStdString();
        EXPECT_TRUE(errors.contains(QLatin1String(c.reason))) << errors.toStdString();
        EXPECT_EQ(readBytes(report), QByteArray("earlier report\r\n"));
        EXPECT_TRUE(logText().startsWith(QLatin1String(c.reason))) << logText().toStdString();
        EXPECT_FALSE(logText().contains(QStringLiteral("Successfully"))) << logText().toStdString();
        EXPECT_EQ(QDir(home()).entryList({QLatin1String(c.report) + QStringLiteral("*")}, QDir::Files | QDir::Hidden),
                  QStringList{QLatin1String(c.report)})
            << "nothing half-written is left beside it";
    }
}

// Word-processor documents go through LibreOffice on their way to the
// engine: two .docx files made here compare to the exact change list.
TEST_F(BatchTest, WordProcessorDocumentsCompareThroughTheOfficeSuite)
{
    const QString office = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (office.isEmpty())
        GTEST_SKIP() << "LibreOffice is not installed";

    const auto writeHtml = [this](const char* name, const char* body) {
        QFile file(path(QString::fromLatin1(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("<html><body>") + body + "</body></html>");
    };
    writeHtml("a.html", "<p>Alpha line</p><p>Beta line</p><p>Gamma line</p>");
    writeHtml("b.html", "<p>Alpha line</p><p>Beta changed</p><p>Gamma line</p><p>Delta new</p>");
    QProcess convert;
    convert.start(
        office, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(path(QStringLiteral("lo"))).toString(),
                 QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("docx:MS Word 2007 XML"),
                 QStringLiteral("--outdir"), home(), path(QStringLiteral("a.html")), path(QStringLiteral("b.html"))});
    ASSERT_TRUE(convert.waitForFinished(120000));
    ASSERT_TRUE(QFile::exists(path(QStringLiteral("b.docx")))) << convert.readAllStandardError().toStdString();

    const QString report = path(QStringLiteral("docx.txt"));
    const Run result =
        run({QStringLiteral("/M"), path(QStringLiteral("a.docx")), QStringLiteral("/S"), path(QStringLiteral("b.docx")),
             QStringLiteral("/R2"), QStringLiteral("/T"), report, QStringLiteral("/X"), QStringLiteral("/G")});
    ASSERT_EQ(result.status, 2) << result.errors.toStdString();
    const QString text = QString::fromUtf8(readBytes(report));
    const QString body = text.mid(text.indexOf(QStringLiteral("Compare File Results")));
    EXPECT_EQ(body, QStringLiteral("Compare File Results: \r\n"
                                   "\t2 Differences found\r\n"
                                   "\t1 Change found\r\n"
                                   "\t1 Addition found\r\n"
                                   "\t0 Deletions found\r\n"
                                   "\r\n\r\n\r\n"
                                   "^^^^^^^^ [1] Change at line (2) ^^^^^^^^\r\n"
                                   "  Master\r\n"
                                   "    Beta line\r\n"
                                   "  Source\r\n"
                                   "    Beta changed\r\n"
                                   "\r\n\r\n"
                                   "++++++++ [2] Addition at line 3 ++++++++\r\n"
                                   "Delta new"));
}

// The /J example of the command-line page, run as it stands (ended with /X
// /G, put before /J, which takes the rest of the line) on two files whose
// three real differences lie among changed comment lines and empty lines:
// it counts those three.
TEST_F(BatchTest, IgnorePatternExampleOfTheCommandLinePageCountsTheRealDifferences)
{
    QFile page(QStringLiteral(KESTRANE_TEST_DATA "/../../docs/commandline.md"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    QString example;
    for (const QString& line : QString::fromUtf8(page.readAll()).split(QLatin1Char('\n'))) {
        if (line.trimmed().startsWith(QLatin1String("kestrane ")) && line.contains(QLatin1String("/J")))
            example = line.trimmed();
    }
    ASSERT_FALSE(example.isEmpty());
    auto write = [this](const QString& name, const QByteArray& bytes) {
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write(QStringLiteral("a.txt"), "# version 1\nkeep 1\nalpha 1\nkeep 2\n\nbeta 2\nkeep 3\n# a note\nkeep 4\n"
                                   "gamma 3\nkeep 5\n");
    write(QStringLiteral("b.txt"), "# version 2, edited\nkeep 1\nalpha 10\nkeep 2\nbeta 20\nkeep 3\n# another "
                                   "note\nkeep 4\n\n\ngamma 30\nkeep 5\n");
    // The example's names without a folder are files of the program folder.
    QStringList args = example.mid(int(qstrlen("kestrane "))).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    qsizetype at = 0;
    while (at < args.size() && !args.at(at).startsWith(QLatin1String("/J")))
        ++at;
    args.insert(at, QStringLiteral("/G"));
    args.insert(at, QStringLiteral("/X"));
    const Run r = run(args);
    EXPECT_EQ(r.status, 3) << example.toStdString() << "\n" << r.errors.toStdString();
}

// A file name that is not UTF-8 (from a disk of another system) is
// compared like any other. The arguments are handed over as bytes, "@BAD@"
// standing for the name's two bytes that are not UTF-8.
TEST_F(BatchTest, AFileNameThatIsNotUtf8IsCompared)
{
    const QByteArray bad = QFile::encodeName(path(QStringLiteral("bad"))) + "\xff\xfename.txt";
    QFile master(expand(QStringLiteral("%D/master.txt")));
    ASSERT_TRUE(master.open(QIODevice::ReadOnly));
    const QByteArray text = master.readAll();
    {
        const int fd = ::open(bad.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, text.constData(), size_t(text.size())), text.size());
        ::close(fd);
    }
    QProcess process;
    process.setProcessEnvironment(programEnvironment());
    process.setWorkingDirectory(home());
    process.start(QStringLiteral("python3"),
                  {QStringLiteral("-c"),
                   QStringLiteral("import os, sys; os.execv(sys.argv[1], [a.encode().replace(b'@BAD@', "
                                  "b'\\xff\\xfe') for a in sys.argv[1:]])"),
                   QStringLiteral(KESTRANE_BIN_DIR "/kestrane"), QStringLiteral("/M"),
                   path(QStringLiteral("bad@BAD@name.txt")), QStringLiteral("/S"),
                   expand(QStringLiteral("%D/source.txt")), QStringLiteral("/X"), QStringLiteral("/G")});
    ASSERT_TRUE(process.waitForFinished(120000));
    EXPECT_EQ(process.exitCode(), 4) << process.readAllStandardError().toStdString();
}

} // namespace
