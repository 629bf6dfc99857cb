// Start-up of a batch run in-process, with stand-in runs in place of the
// comparisons: the batch flag and the minimised main window during the
// run, and how /X and /X /G end it (exit status, which windows save their
// settings, "Main" never written).
#include "tst_startupfixture.h"

#include "kestrane/app/modbatch.h"
#include "kestrane/app/modmain.h"
#include "kestrane/app/modparsecommandline.h"
#include "kestrane/comparefiles/frmcomparefiles.h"
#include "kestrane/mainwindow/documentwindowregistry.h"
#include "kestrane/mainwindow/frmmainmdi.h"
#include "kestrane/mainwindow/standindocumentwindow.h"
#include "platform/core/ini.h"
#include "platform/ui/richedit.h"

#include <QApplication>
#include <QScopeGuard>

namespace {

// Runs Main() inside the test process, so windows, runners, the stored command line and override
// cursors left by one test would still be there for the next. SetUp and TearDown therefore bracket
// each test with known global state.
class BatchStartTest : public StartupTest
{
protected:
    void SetUp() override
    {
        // The base goes first: it points KESTRANE_HOME and gsIniFile at the temporary folder in
        // which the files below are made.
        StartupTest::SetUp();
        makeFile(QStringLiteral("a.txt"));
        makeFile(QStringLiteral("b.txt"));
        makeFolder(QStringLiteral("d1"));
        makeFolder(QStringLiteral("d2"));
        // The handler captures this, so TearDown has to replace it before the fixture is
        // destroyed.
        SetProgramEndHandler([this](int) { ++m_programEnds; });
    }

    void TearDown() override
    {
        // Windows are deleted while gsIniFile and the message box recorder are still set;
        // StartupTest::TearDown clears both.
        cleanUp();
        SetCommandLineRunners({}, {});
        SetProcessCommandLine(QString());
        SetProgramEndHandler({});
        StartupTest::TearDown();
    }

    // Called between the cases of a loop as well as from TearDown, so it has to cope with nothing
    // being left to remove.
    static void cleanUp()
    {
        if (frmMainMDI::exists())
            delete frmMainMDI::instance();
        for (QWidget* window : DocumentWindowRegistry::newestFirst())
            delete window;
        // No event loop runs here, so objects given to deleteLater() would linger unless their
        // deferred deletes are delivered by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Override cursors form a stack and each restore pops one, hence the loop.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
        gbBatchMode = false;
    }

    // Not reset between the cases of one test, so a zero check covers the earlier cases too.
    int m_programEnds = 0;
};

// Each case passes its line to Main(), whose chosen runner makes window 1, marks its settings and
// leaves a count. The test then compares the returned status and looks for the mark in the INI
// file.
TEST_F(BatchStartTest, ExitOptionsDecideStatusAndWhatIsSaved)
{
    struct Case
    {
        const char* name;
        const char* line;
        bool folders;
        bool runSucceeds;
        // What the runner leaves in glExitCode; -1 stands for files that differ without any
        // records.
        long count;
        int status;
        bool windowSaved;
    };
    // With /G a count of 300 is expected as 254, not as the 44 its low eight bits would give, and
    // -1 becomes 254 as well. 255 is kept for a failed run, which overrides the count of 3.
    // Without /G a count of 7 still ends with 0.
    const Case cases[] = {
        {"/X /G ends with the count", R"("%H/a.txt" "%H/b.txt" /X /G)", false, true, 7, 7, true},
        {"/X /G keeps counts in eight bits", R"("%H/a.txt" "%H/b.txt" /X/G)", false, true, 300, 254, true},
        {"/X /G with different files and no records", R"("%H/a.txt" "%H/b.txt" /x /g)", false, true, -1, 254, true},
        {"/X alone ends at once", R"("%H/a.txt" "%H/b.txt" /X)", false, true, 7, 0, false},
        {"/X /G after a failed run", R"("%H/a.txt" "%H/b.txt" /X /G)", false, false, 3, 255, true},
        {"/X after a failed run", R"("%H/a.txt" "%H/b.txt" /X)", false, false, 0, 255, false},
        {"/D runs the folder comparison", R"(/D /M "%H/d1" /S "%H/d2" /X /G)", true, true, 4, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A "Ran" entry saved by the previous case would otherwise be found by a case that expects
        // none.
        QFile::remove(gsIniFile);
        const QString section = c.folders ? QStringLiteral("1_CompareDir") : QStringLiteral("1_CompareFile");
        int fileRuns = 0;
        int folderRuns = 0;
        // Builds a runner that counts its calls in the caller's variable. It holds references to
        // that counter and to the case, so it may run only during the loop pass that made it.
        auto runner = [&](int& runs, bool folder) {
            return [&runs, &c, folder](const CommandLine&) {
                ++runs;
                EXPECT_TRUE(gbBatchMode);
                EXPECT_TRUE(frmMainMDI::instance()->windowState() & Qt::WindowMinimized);
                // Batch mode reopens nothing: window 1 is made by the run.
                EXPECT_TRUE(DocumentWindowRegistry::newestFirst().isEmpty());
                frmMainMDI* main = frmMainMDI::instance();
                auto* window =
                    static_cast<StandInDocumentWindow*>(folder ? main->frmGetCDNumber(1) : main->frmGetCFNumber(1));
                window->settings.insert(QStringLiteral("Ran"), QStringLiteral("yes"));
                glExitCode = c.count;
                return c.runSucceeds;
            };
        };
        SetCommandLineRunners(runner(fileRuns, false), runner(folderRuns, true));
        SetProcessCommandLine(QString::fromUtf8(c.line).replace(QStringLiteral("%H"), home()));

        EXPECT_EQ(Main(), c.status);
        EXPECT_EQ(fileRuns, c.folders ? 0 : 1);
        EXPECT_EQ(folderRuns, c.folders ? 1 : 0);
        EXPECT_EQ(platform::ini::readString(gsIniFile, section, QStringLiteral("Ran"), QString()),
                  c.windowSaved ? QStringLiteral("yes") : QString());
        EXPECT_FALSE(platform::ini::sections(gsIniFile).contains(QStringLiteral("Main"), Qt::CaseInsensitive));
        // The status comes back as Main()'s return value, without a call to the program end
        // handler.
        EXPECT_EQ(m_programEnds, 0);
        // The next runner expects an empty window registry.
        cleanUp();
    }
}

TEST_F(BatchStartTest, HelpAndQuickStartNamesFollowTheLanguage)
{
    struct Case
    {
        const char* language;
        QStringList shipped;
        const char* quickStart;
        const char* helpPage; // what F1 opens, relative to the program folder
    };
    // The quick start file is expected in the spelling found on disk, such as .RTF, with the
    // language's own file before the English one. When nothing is there, the English name is still
    // set.
    const Case cases[] = {
        {"English",
         {QStringLiteral("Kestrane_QuickStart_English.rtf")},
         "Kestrane_QuickStart_English.rtf",
         "help/Kestrane.html"},
        {"German",
         {QStringLiteral("Kestrane_QuickStart_German.RTF"), QStringLiteral("Kestrane_QuickStart_English.rtf")},
         "Kestrane_QuickStart_German.RTF",
         "help/Kestrane.html"},
        {"German",
         {QStringLiteral("kestrane_quickstart_german.rtf")},
         "kestrane_quickstart_german.rtf",
         "help/Kestrane.html"},
        {"Japanese",
         {QStringLiteral("Kestrane_QuickStart_English.RTF")},
         "Kestrane_QuickStart_English.RTF",
         "help/Kestrane.html"},
        {"Japanese", {}, "Kestrane_QuickStart_English.rtf", "help/Kestrane-Japanese.html"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.quickStart);
        // A leftover Kestrane_QuickStart_German.RTF from the second case would spoil the third,
        // which expects the lower-case name.
        QDir(home()).removeRecursively();
        QDir().mkpath(home());
        for (const QString& name : c.shipped)
            makeFile(name);
        // Only the last case gets the Japanese page; the other Japanese case has to fall back to
        // the common one.
        if (QString::fromLatin1(c.helpPage).contains(QStringLiteral("Japanese")))
            makeFile(QStringLiteral("help/Kestrane-Japanese.html"));
        gsLanguage = QString::fromLatin1(c.language);
        SetHelpFileNames();
        EXPECT_EQ(gsQuickStartFile, QString::fromLatin1(c.quickStart));
        // The Japanese help opens at its start whatever the topic.
        const QString page = QUrl::fromLocalFile(path(QString::fromLatin1(c.helpPage))).toString();
        // Decided by the language, not the page: Japanese gets no "#22" even when it falls back to
        // help/Kestrane.html.
        const bool japanese = gsLanguage == QStringLiteral("Japanese");
        EXPECT_EQ(HelpAddress(kHelpContextCommandLine), japanese ? page : page + QStringLiteral("#22"));
        EXPECT_EQ(HelpAddress(kHelpContextNone), page);
    }
    gsLanguage = QStringLiteral("English");
}

} // namespace

// An automation client may have the program compare once to end when done
// (/X) and then once more to see the result: the second run's editors lay
// their text out and its views are built.
TEST_F(BatchStartTest, ARunAfterOneThatWasToEndWhenDoneShowsItsEditorsAndViews)
{
    RegisterCompareFilesWindow();
    InstallCommandLineRunners();
    // TearDown clears the runners but not this factory; the guard also runs when an ASSERT leaves
    // the test early.
    const auto standInsAgain = qScopeGuard([] { DocumentWindowRegistry::setFactory(kTypeCompareFiles, {}); });
    makeFile(QStringLiteral("a.txt"), "one\r\ntwo\r\n");
    makeFile(QStringLiteral("b.txt"), "one\r\nTWO\r\n");
    frmMainMDI::instance();
    // The order matters, and there is no cleanUp() between the passes: the second has to work with
    // what the /X run left behind.
    for (const char* line : {R"("%H/a.txt" "%H/b.txt" /X)", R"("%H/a.txt" "%H/b.txt")"}) {
        SCOPED_TRACE(line);
        const CommandLine commandLine = ParseCommandLine(QString::fromUtf8(line).replace(QStringLiteral("%H"), home()));
        ASSERT_TRUE(AcceptCommandLine(commandLine));
        // Main() is bypassed here, so the batch flag is set by hand, after AcceptCommandLine has
        // taken the line: on for the first pass, off for the second.
        gbBatchMode = gbExitWhenDone;
        EXPECT_TRUE(RunCommandLineComparison(commandLine));
        auto* window = qobject_cast<frmCompareFiles*>(frmMainMDI::instance()->frmGetCFNumber(1));
        ASSERT_TRUE(window);
        for (const RichEdit* editor : window->findChildren<RichEdit*>())
            EXPECT_EQ(editor->layoutDeferred(), gbExitWhenDone) << editor->objectName().toStdString();
        // The window opens in Side By Side; a run that ends when done only counts.
        EXPECT_EQ(window->rtbOriginalDiffFinal->textLength() > 0, !gbExitWhenDone);
    }
}
