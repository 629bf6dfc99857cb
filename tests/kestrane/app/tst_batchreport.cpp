// The report command of a compare-files window in-process: the default
// report of each format and how it is opened, the document report's
// sections, the temporary file a document report falls back to, and the
// HTML column titles.
#include "tst_startupfixture.h"

#include "kestrane/comparefiles/createreport.h"
#include "kestrane/comparefiles/frmcomparefiles.h"
#include "kestrane/comparefiles/windowsettings.h"
#include "kestrane/documents/clscomparefileoptions.h"
#include "matchloom/control/cmatchloomctrl.h"
#include "platform/core/folders.h"
#include "platform/ui/richedit.h"

#include <QComboBox>
#include <QPushButton>
#include <QSignalSpy>

#include <functional>
#include <memory>
#include <unistd.h>

namespace {

const QString kOriginal = QStringLiteral("alpha\nbravo charlie delta\nmike\necho\nfoxtrot");
const QString kModified = QStringLiteral("alpha\nbravo CHARLIE delta\nmike\nfoxtrot\ngolf two");

// Gives each test a compare window already filled with the two texts and compared. Two logs tell
// which program a report was handed to: viewed.log for the text editor and opened.log for the
// opener.
class WindowReportTest : public StartupTest
{
protected:
    void SetUp() override
    {
        StartupTest::SetUp();
        // Both variables are read before they are overwritten. An unset one comes back as a null
        // QByteArray, which restore() later tells apart from one set to an empty value.
        m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        m_savedViewer = qgetenv("KESTRANE_TEXT_VIEWER");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder()));
        // The text editor records into its own file, beside the opener's.
        ASSERT_TRUE(writeLineRecorder(path(QStringLiteral("viewer.sh")), path(QStringLiteral("viewed.log"))));
        // If the recorder script could not be written, the assertion above has already left SetUp.
        // Googletest then skips the test body but still runs TearDown, which copes with an
        // m_window that is still null.
        qputenv("KESTRANE_TEXT_VIEWER", QFile::encodeName(path(QStringLiteral("viewer.sh"))));

        m_window = std::make_unique<frmCompareFiles>();
        m_window->Setup(QStringLiteral("1_CompareFile"), false);
        m_window->rtbOriginal->setText(kOriginal);
        m_window->rtbModified->setText(kModified);
        // The texts were typed straight into the boxes, so the first argument is false here. The
        // test that selects files in the window passes true instead.
        m_window->RefreshDisplay(false, true);
    }

    void TearDown() override
    {
        // Undoes SetUp in reverse: the window is destroyed while the redirected environment is
        // still in force, then the variables go back, and the base class finishes last.
        m_window.reset();
        restore("XDG_RUNTIME_DIR", m_savedRuntime);
        restore("KESTRANE_TEXT_VIEWER", m_savedViewer);
        StartupTest::TearDown();
    }

    // Polls the editor's log, since the recorder script is a program of its own that may write
    // after the report command has returned. It gives the lines as soon as there are atLeast of
    // them, or whatever is there when the time is up, so callers compare the whole list.
    QStringList viewedFiles(int atLeast, int waitMs = 5000) const
    {
        QDeadlineTimer deadline(waitMs);
        QStringList lines;
        do {
            // The split would leave an empty piece after the last line's newline; skipping empty
            // parts makes the list size equal the number of recorded files.
            lines = QString::fromUtf8(readBytes(path(QStringLiteral("viewed.log"))))
                        .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            if (lines.size() >= atLeast)
                break;
            QThread::msleep(20);
        } while (!deadline.hasExpired());
        return lines;
    }

    // The text of a rich-text file as the editor reads it back.
    static QString richText(const QString& file)
    {
        RichEdit box;
        // This has to be an EXPECT: a fatal ASSERT returns without a value, which does not compile
        // in a function that returns a QString.
        EXPECT_EQ(box.LoadFile(file, RichEdit::rtfRTF), 0);
        return box.Text();
    }

    static void restore(const char* name, const QByteArray& value)
    {
        // The test is for null and not for empty, so a variable that was set to an empty string is
        // put back as such and not removed.
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    // Owned by the fixture. A test may put a fresh window in its place, which destroys the
    // prepared one.
    std::unique_ptr<frmCompareFiles> m_window;
    QByteArray m_savedRuntime;
    QByteArray m_savedViewer;
};

// Each case passes an empty name, so the command has to choose the default file itself and hand
// its path back through the same variable.
TEST_F(WindowReportTest, DefaultReportOfEachFormatIsMadeAndOpened)
{
    // The program expected to receive the report; None means that neither log may hold a line.
    enum Viewer { None, Opener, TextEditor };
    struct Case
    {
        qint32 format;
        bool launch;
        const char* file; // default file name, empty when none is made
        const char* starts;
        Viewer viewer;
    };
    const Case cases[] = {
        {1, true, "KestraneReport.HTM", "<", Opener},
        {2, true, "KestraneReport.TXT", "File Comparison Report", TextEditor},
        {3, true, "KestraneReport.CSV", "File Comparison Report", Opener},
        {4, true, "KestraneReport.DOC", "{\\rtf1", Opener},
        {2, false, "KestraneReport.TXT", "File Comparison Report", None},
        {0, true, "", "", None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.format << (c.launch ? " launched" : ""));
        // The logs start empty for each case. Format 2 runs twice, and a line left from its
        // launched run would make the later run without a launch fail.
        QFile::remove(path(QStringLiteral("opened.log")));
        QFile::remove(path(QStringLiteral("viewed.log")));
        for (const char* name :
             {"KestraneReport.HTM", "KestraneReport.TXT", "KestraneReport.CSV", "KestraneReport.DOC"})
            QFile::remove(path(QString::fromLatin1(name)));

        // Format 0 stands for no report: the call still returns 0, but the name stays empty and no
        // file appears.
        reportSettings(*m_window).rbDefaultReport = c.format;
        QString name;
        EXPECT_EQ(CreateReportGUI(*m_window, c.launch, name), 0);
        const QString expected = *c.file ? path(QString::fromLatin1(c.file)) : QString();
        EXPECT_EQ(name, expected) << "the default file name comes back";
        if (!expected.isEmpty()) {
            EXPECT_TRUE(readBytes(expected).startsWith(c.starts));
        }
        // Counting by wildcard shows that no second report was written under another extension. It
        // works because the four possible files were removed at the start of the case.
        EXPECT_EQ(QDir(home()).entryList({QStringLiteral("KestraneReport.*")}).size(), expected.isEmpty() ? 0 : 1);

        EXPECT_EQ(openedAddresses(c.viewer == Opener ? 1 : 0, c.viewer == Opener ? 5000 : 300),
                  c.viewer == Opener ? QStringList{expected} : QStringList());
        EXPECT_EQ(viewedFiles(c.viewer == TextEditor ? 1 : 0, c.viewer == TextEditor ? 5000 : 300),
                  c.viewer == TextEditor ? QStringList{expected} : QStringList());
        EXPECT_EQ(m_window->panelText(3), QStringLiteral("Ready"));
    }
}

TEST_F(WindowReportTest, DocumentReportHoldsTheChosenSectionsInOrder)
{
    // One choice of sections and the headings it must produce. Each switch is set on its own, so
    // the cases also cover a view without summaries and a report with nothing in it.
    struct Case
    {
        const char* name;
        bool view, additions, deletions, changes;
        QStringList headings; // the lines that open a section, in order
    };
    // The all-in-one view has no heading, so its first text line marks it. The line alpha is the
    // same in both texts and therefore does not turn up in the summaries.
    const QString view = QStringLiteral("alpha");
    const QString additions = QStringLiteral("+++++++ Additions Summary. 1 additions found +++++++");
    const QString deletions = QStringLiteral("------- Deletions Summary. 1 deletions found -------");
    const QString changes = QStringLiteral("^^^^^^^ Change Summary. 1 changes found ^^^^^^^");
    const Case cases[] = {
        {"everything", true, true, true, true, {view, additions, deletions, changes}},
        {"summaries only", false, true, true, true, {additions, deletions, changes}},
        {"changes only", false, false, false, true, {changes}},
        {"view and deletions", true, false, true, false, {view, deletions}},
        {"nothing", false, false, false, false, {}},
    };
    const QStringList all = {view, additions, deletions, changes};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& settings = reportSettings(*m_window);
        settings.bReportDOC_ShowAllInOneDifferenceViewer = c.view;
        settings.bReportDOC_Additions = c.additions;
        settings.bReportDOC_ShowDeletions = c.deletions;
        settings.bReportDOC_ShowChanges = c.changes;
        const QString file = path(QStringLiteral("sections.rtf"));
        ASSERT_EQ(CreateReport(*m_window, file, 4, 0), 0);
        ASSERT_TRUE(readBytes(file).startsWith("{\\rtf1")) << "an empty report is still a rich-text file";

        const QStringList lines = richText(file).split(QStringLiteral("\r\n"));
        QStringList headings;
        // Filtering the report's lines keeps their order and their repeats, so a section in the
        // wrong place or written twice makes the comparison fail.
        for (const QString& line : lines) {
            if (all.contains(line))
                headings << line;
        }
        EXPECT_EQ(headings, c.headings);
        // value(0) gives an empty string for an empty list, so the case without sections asks for
        // an empty first line instead of reading past the end.
        EXPECT_EQ(lines.value(0), c.headings.value(0)) << "no title of its own: the first section starts the report";
    }
}

TEST_F(WindowReportTest, DocumentReportRebuildsAStaleAllInOneViewBehindSideBySide)
{
    // Switches the window to Side By Side, so that the all-in-one view is hidden when the text
    // changes below.
    m_window->cmdChangeViewFormat->click();
    ASSERT_FALSE(m_window->allInOneShown());
    m_window->rtbModified->setText(kModified + QStringLiteral("\nzulu added"));
    m_window->RefreshDisplay(false, true);
    // Pins the starting point: the refresh has left the hidden view out of date. Without this
    // check the test could pass with nothing to rebuild.
    ASSERT_FALSE(m_window->bViewFreshAIO);

    auto& settings = reportSettings(*m_window);
    settings.rbDefaultReport = 4;
    // A name that is not empty is used as the target, unlike the empty one that asks for the
    // default file.
    QString name = path(QStringLiteral("stale.DOC"));
    ASSERT_EQ(CreateReportGUI(*m_window, false, name), 0);
    EXPECT_TRUE(richText(name).contains(QStringLiteral("zulu added")));
    EXPECT_FALSE(m_window->allInOneShown()) << "Side By Side stays on screen";
    EXPECT_TRUE(m_window->bViewFreshAIO);
}

TEST_F(WindowReportTest, UnsavableDocumentReportGoesToATemporaryFile)
{
    auto& settings = reportSettings(*m_window);
    settings.rbDefaultReport = 4;
    // The parent folder does not exist, so saving under the default name must fail and the
    // fallback is taken.
    settings.sDefaultReportDOC = path(QStringLiteral("no such folder/KestraneReport.DOC"));

    QString name;
    EXPECT_EQ(CreateReportGUI(*m_window, true, name), 0);
    const QFileInfo written(name);
    // cleanPath drops a trailing separator and the like, so the folder has the same form as the
    // one QFileInfo returns.
    EXPECT_EQ(written.absolutePath(), QDir::cleanPath(platform::tempFolder()));
    EXPECT_TRUE(written.fileName().startsWith(QStringLiteral("KS_"))) << name.toStdString();
    EXPECT_TRUE(written.fileName().endsWith(QStringLiteral(".DOC"))) << name.toStdString();
    EXPECT_TRUE(readBytes(name).startsWith("{\\rtf1"));
    EXPECT_EQ(openedAddresses(1), QStringList{name}) << "the file actually written is opened";
    // The user is told where the report went, and why.
    ASSERT_EQ(m_boxes.size(), 1) << m_boxes.join('|').toStdString();
    EXPECT_TRUE(m_boxes.first().contains(QStringLiteral("The folder does not exist: ")
                                         + path(QStringLiteral("no such folder"))))
        << m_boxes.first().toStdString();
    EXPECT_TRUE(m_boxes.first().contains(name)) << m_boxes.first().toStdString();
    QFile::remove(name);
}

// A report whose name reaches a compared document (by its path, a symbolic
// or a hard link) never replaces it, in whatever format the window writes.
TEST_F(WindowReportTest, AReportNeverReplacesAComparedDocument)
{
    const QByteArray original = "one\r\ntwo\r\n";
    const QByteArray modified = "one\r\nthree\r\n";
    const QString master = path(QStringLiteral("a.txt"));
    const QString source = path(QStringLiteral("b.txt"));
    // Writes both documents and checks the byte counts, because the later comparisons are only
    // meaningful if the files start out with exactly these bytes.
    for (const auto& [file, bytes] : {std::pair{master, original}, std::pair{source, modified}}) {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        ASSERT_EQ(out.write(bytes), bytes.size());
    }
    ASSERT_TRUE(QFile::link(master, path(QStringLiteral("link.txt"))));
    // A hard link is the same file under a second name. Its path differs from a.txt and it is no
    // symbolic link, so comparing or resolving paths would not reveal that writing to it in place
    // changes the master.
    ASSERT_EQ(
        ::link(QFile::encodeName(master).constData(), QFile::encodeName(path(QStringLiteral("hard.txt"))).constData()),
        0);
    // A window of its own, with no typed text to keep.
    m_window = std::make_unique<frmCompareFiles>();
    m_window->Setup(QStringLiteral("1_CompareFile"), false);
    m_window->cbSelectOriginal->setCurrentText(master);
    m_window->cbSelectModified->setCurrentText(source);
    // With true as the first argument the window reads the two files selected above.
    m_window->RefreshDisplay(true, true);
    // Makes sure the master was really loaded; otherwise the loop below could find the files
    // unchanged merely because nothing had been compared.
    ASSERT_TRUE(m_window->rtbOriginal->Text().contains(QLatin1String("two")))
        << m_boxes.join(QLatin1Char('|')).toStdString();

    auto& settings = reportSettings(*m_window);
    for (const qint32 format : {1, 2, 3, 4}) {
        for (const char* name : {"a.txt", "b.txt", "link.txt", "hard.txt"}) {
            SCOPED_TRACE(testing::Message() << "format " << format << " onto " << name);
            settings.rbDefaultReport = format;
            QString report = path(QString::fromLatin1(name));
            // The result is left unchecked on purpose: a refusal and a report sent elsewhere are
            // both acceptable, as long as the documents keep their bytes. The name is passed by
            // reference and may come back changed.
            CreateReportGUI(*m_window, false, report);
            EXPECT_EQ(readBytes(master), original);
            EXPECT_EQ(readBytes(source), modified);
            // Checked apart from the contents, since replacing the link itself with a regular file
            // would leave a.txt untouched and pass the two checks above.
            EXPECT_TRUE(QFileInfo(path(QStringLiteral("link.txt"))).isSymLink());
            if (format == 4 && report != path(QString::fromLatin1(name)))
                QFile::remove(report); // the temporary file it went to instead
        }
    }
}

// A column shows its title if one is set and its file name otherwise. With only the master title
// Before, first.txt must be gone while second.txt is still shown.
TEST_F(WindowReportTest, HtmlColumnTitlesReplaceOnlyTheirOwnFileName)
{
    struct Case
    {
        const char* name;
        QString masterTitle;
        QString sourceTitle;
        QString shownMaster;
        QString shownSource;
    };
    const Case cases[] = {
        {"file names", QString(), QString(), QStringLiteral("first.txt"), QStringLiteral("second.txt")},
        {"master title", QStringLiteral("Before"), QString(), QStringLiteral("Before"), QStringLiteral("second.txt")},
        {"both titles", QStringLiteral("Before"), QStringLiteral("After"), QStringLiteral("Before"),
         QStringLiteral("After")},
    };
    // setEditText works only on an editable combo box. The names are mere text here: no such files
    // exist, and the display is not refreshed from them.
    m_window->cbSelectOriginal->setEditable(true);
    m_window->cbSelectModified->setEditable(true);
    m_window->cbSelectOriginal->setEditText(QStringLiteral("first.txt"));
    m_window->cbSelectModified->setEditText(QStringLiteral("second.txt"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& settings = reportSettings(*m_window);
        settings.rbDefaultReport = 1;
        settings.sReportMasterTitleHTML = c.masterTitle;
        settings.sReportSourceTitleHTML = c.sourceTitle;
        settings.sReportTitleHTML = QStringLiteral("Title of the report");
        QString name = path(QStringLiteral("titles.htm"));
        ASSERT_EQ(CreateReportGUI(*m_window, false, name), 0);
        const QString html = QString::fromUtf8(readBytes(name));
        EXPECT_TRUE(html.contains(QStringLiteral("Title of the report")));
        EXPECT_TRUE(html.contains(c.shownMaster)) << html.toStdString();
        EXPECT_TRUE(html.contains(c.shownSource)) << html.toStdString();
        // A file name that a title replaces may not appear anywhere in the page, so the whole HTML
        // is searched and not just the column heads.
        for (const QString& hidden : {QStringLiteral("first.txt"), QStringLiteral("second.txt")}) {
            if (hidden != c.shownMaster && hidden != c.shownSource) {
                EXPECT_FALSE(html.contains(hidden)) << hidden.toStdString();
            }
        }
    }
}

} // namespace

namespace {

TEST_F(WindowReportTest, HtmlReportDeclaresTheCharacterSetItsLinesAreWrittenIn)
{
    // The window hands the engine its texts as UTF-8 whatever the user's
    // language, so its HTML reports declare UTF-8 and hold the lines' own
    // bytes, for a double-byte user language too.
    const QString japanese = QString::fromUtf8("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e");
    m_window->rtbOriginal->setText(QStringLiteral("alpha\n") + japanese + QStringLiteral(" one"));
    m_window->rtbModified->setText(QStringLiteral("alpha\n") + japanese + QStringLiteral(" two"));
    m_window->RefreshDisplay(false, true);
    // The language flag is a global shared with the other tests in the process, so its value is
    // kept here and put back after the loop.
    const bool saved = gbDoubleByteLanguage;
    for (const bool doubleByte : {false, true}) {
        SCOPED_TRACE(doubleByte ? "double-byte language" : "single-byte language");
        gbDoubleByteLanguage = doubleByte;
        for (const qint32 style : {1, 2}) {
            const QString file = path(QStringLiteral("charset.htm"));
            ASSERT_EQ(CreateReport(*m_window, file, 1, style), 0);
            const QByteArray html = readBytes(file);
            // The closing quote is part of the search, so the declared name must end right after
            // UTF-8.
            EXPECT_TRUE(html.contains("charset=UTF-8'")) << style;
            EXPECT_FALSE(html.contains("Shift_JIS")) << style;
            // Looks for the raw UTF-8 bytes of the line, so characters written as numeric entities
            // or in another encoding would not match.
            EXPECT_TRUE(html.contains(japanese.toUtf8())) << style;
        }
    }
    gbDoubleByteLanguage = saved;
}

} // namespace

namespace {

TEST_F(WindowReportTest, DocumentTextNeverChangesTheStructureOfTheEngineReports)
{
    // The report command's engine formats on texts and titles that hold
    // what those formats give a meaning to.
    m_window->rtbOriginal->setText(QStringLiteral("same\nprice, \"net\" &lt;b&gt;\nend"));
    // The texts hold entities as literal characters. HTML must escape their ampersand again,
    // turning &lt; into &amp;lt;, or a browser would show a bare bracket. The text report keeps
    // them as they are.
    m_window->rtbModified->setText(QStringLiteral("same\nprice, \"gross\" &lt;i&gt;\nend"));
    m_window->RefreshDisplay(false, true);
    struct Case
    {
        qint32 format;
        std::vector<QByteArray> shown;
    };
    // In the CSV report the comma forces quotes around the field and each inner quote is doubled,
    // so price, "net" becomes "price, ""net"" with the rest of the line before the closing quote.
    const Case cases[] = {
        {1,
         {"<h1 align=\"center\">&lt;h1&gt;Q&amp;A</h1>", "Original:  &lt;b&gt;Old&lt;/b&gt;<br>", "&amp;lt;b&amp;gt;",
          "&amp;lt;i&amp;gt;"}},
        {2, {"    price, \"net\" &lt;b&gt;\r\n", "    price, \"gross\" &lt;i&gt;"}},
        {3,
         {"1,C,2 Master ,\"price, \"\"net\"\" &lt;b&gt;\"\r\n",
          "1,C,2 Source ,\"price, \"\"gross\"\" &lt;i&gt;\"\r\n"}},
    };
    auto& settings = reportSettings(*m_window);
    settings.sReportTitleHTML = QStringLiteral("<h1>Q&A");
    settings.sReportMasterTitleHTML = QStringLiteral("<b>Old</b>");
    settings.lReportStyle = 2;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        settings.rbDefaultReport = c.format;
        QString name = path(QStringLiteral("structure.out"));
        ASSERT_EQ(CreateReportGUI(*m_window, false, name), 0);
        const QByteArray report = readBytes(name);
        // Asks for exactly one occurrence, so a piece that is missing fails just as one written
        // twice does.
        for (const QByteArray& piece : c.shown)
            EXPECT_EQ(report.count(piece), 1) << piece.data() << "\n" << report.data();
    }
}

// A report describes the comparison on show: its paragraph pass is not run
// again while the documents and the pass's options stay as they were, and
// is run again after either changed, so the report follows the change.
TEST_F(WindowReportTest, AReportRunsThePassAgainOnlyAfterAnEditOrAnOptionChange)
{
    // The spy is attached after SetUp has already compared the texts, so that first pass is not
    // counted and the count starts at 0.
    QSignalSpy passes(m_window->MLQMacroDiff, &matchloom::CMatchloomCtrl::FileCompareStarted);
    const QString file = path(QStringLiteral("passes.txt"));
    struct Step
    {
        const char* what;
        std::function<void()> change;
        // The running total since the spy was attached, not the passes of this step: 0, 0, 1, 1,
        // 2.
        int passes;
        const char* shown;
        bool present;
    };
    const Step steps[] = {
        {"the comparison on show", [] {}, 0, "CHARLIE", true},
        {"a second report", [] {}, 0, "golf two", true},
        {"an edit", [this] { m_window->rtbModified->setText(kModified + QStringLiteral("\nhotel")); }, 1, "hotel",
         true},
        {"after the edit's pass", [] {}, 1, "hotel", true},
        {"an option", [this] { m_window->CFO->bIgnoreCase.setData(true); }, 2, "CHARLIE", false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Nothing refreshes the window after the change, so the report command itself has to
        // notice that its comparison is out of date.
        step.change();
        ASSERT_EQ(CreateReport(*m_window, file, 2, 0), 0);
        EXPECT_EQ(passes.count(), step.passes);
        EXPECT_EQ(readBytes(file).contains(step.shown), step.present);
    }
}

} // namespace

namespace {

TEST_F(WindowReportTest, ReportsAreOpenedByTheirWholePath)
{
    // A report named relative to the working folder, its first folder
    // beginning with "-": the program that opens it must get a path that
    // cannot pass for one of its options.
    ASSERT_TRUE(QDir(home()).mkpath(QStringLiteral("-x")));
    const QString whole = path(QStringLiteral("-x/report.out"));
    // Only the file's existence matters, so it stays empty. The temporary QFile closes it again at
    // the end of the statement.
    ASSERT_TRUE(QFile(whole).open(QIODevice::WriteOnly));
    const QString saved = QDir::currentPath();
    // The relative name below resolves against the working folder, which belongs to the whole
    // process and is therefore set back at the end.
    ASSERT_TRUE(QDir::setCurrent(home()));
    struct Case
    {
        qint32 format;
        bool textEditor;
    };
    for (const Case c : {Case{1, false}, Case{2, true}, Case{3, false}, Case{4, false}}) {
        SCOPED_TRACE(c.format);
        QFile::remove(path(QStringLiteral("opened.log")));
        QFile::remove(path(QStringLiteral("viewed.log")));
        EXPECT_TRUE(LaunchReport(QStringLiteral("-x/report.out"), c.format));
        // The recorded argument must be the absolute path, which begins with a slash, and not the
        // name as it was passed in. Format 2 is looked up in the text editor's log, the others in
        // the opener's.
        EXPECT_EQ(c.textEditor ? viewedFiles(1) : openedAddresses(1), QStringList{whole});
    }
    QDir::setCurrent(saved);
}

} // namespace
