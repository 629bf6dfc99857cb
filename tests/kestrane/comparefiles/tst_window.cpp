// Life of the compare-files window (what it holds from creation to close,
// its quick-start document, its own engine input files and mutex handle,
// closing during a comparison) and the driver's texts and loading from disk.
#include "tst_windowfixture.h"

#include "kestrane/app/modmain.h"
#include "kestrane/common/modtranslate.h"
#include "kestrane/documents/differencetexts.h"
#include "kestrane/mainwindow/documentwindowregistry.h"
#include "platform/core/locks.h"

#include <QApplication>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

using namespace windowtest;

namespace {

// Drives real frmCompareFiles windows from Setup() to close and checks what they then hold: box
// texts, title, counts and files on disk. Most tests take a window from newWindow(), feed it typed
// texts through compareTexts() or file names followed by a refresh, and read the view back with
// paragraphs() and runsOfParagraph(). The help file names, gsLanguage, gsIniFile and the home
// folder are shared by the whole test program, so a test that changes gsLanguage or gsIniFile puts
// it back. The two DifferenceTexts tests at the end need no window and call the text functions
// directly.
QString dataPath(const QString& name)
{
    return QStringLiteral(KESTRANE_TEST_DATA "/comparefiles/window/") + name;
}

} // namespace

// Adds nothing to the fixture but gives these tests a suite of their own, so the private folders
// are made once for the suite and shared by its tests.
class Window : public WindowTest
{};

TEST_F(Window, OpensWithQuickStartNoticesAndItsOwnLineFiles)
{
    // The document has to be in the home folder before SetHelpFileNames() and the window creation.
    // QFile::copy() does not overwrite, which is one more reason for the removal at the end of the
    // test.
    QFile::copy(QStringLiteral(KESTRANE_QUICKSTART_RTF), homePath(QStringLiteral("Kestrane_QuickStart_English.rtf")));
    SetHelpFileNames();
    // Both windows are alive together, so the checks below can tell files of one window from files
    // shared by two.
    auto first = newWindow(QStringLiteral("1_CompareFile"));
    auto second = newWindow(QStringLiteral("2_CompareFile"));

    EXPECT_TRUE(first->rtbAIODiff->Text().startsWith(QStringLiteral("Welcome to Kestrane")));
    EXPECT_EQ(first->rtbDeletions->Text(), QStringLiteral("Only deleted text will be shown here."));
    EXPECT_EQ(first->rtbAdditions->Text(), QStringLiteral("Only added text will be shown here."));
    EXPECT_EQ(first->rtbChanges->Text(), QStringLiteral("Only changed text will be shown here."));
    EXPECT_EQ(first->cmdChangeViewFormat->property("Tag").toString(), QStringLiteral("2"));
    // No comparison has run yet, hence -1 as the current difference.
    EXPECT_EQ(first->lCurrentDifference, -1);
    EXPECT_EQ(first->lActiveEditor, 4);
    EXPECT_TRUE(first->bSetup);
    EXPECT_TRUE(first->hasConversionMutex());
    // The number in the title comes from the front of the description: "1_CompareFile" gives
    // "(1)".
    EXPECT_EQ(first->windowTitle(), QStringLiteral("(1) Compare Files"));
    EXPECT_EQ(first->tabPages->tabText(0), QStringLiteral("Compare Text"));

    // Each window has its own pair of files in the private temporary folder.
    const QStringList files = {first->sLineFileOriginal, first->sLineFileModified, second->sLineFileOriginal,
                               second->sLineFileModified};
    for (const QString& file : files) {
        EXPECT_TRUE(QFileInfo(file).fileName().startsWith(QStringLiteral("TXT"))) << file.toStdString();
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
    }
    // A set drops duplicates, so a size of 4 proves that the four paths differ, both within a
    // window and between the windows.
    EXPECT_EQ(QSet<QString>(files.begin(), files.end()).size(), 4);

    // Closing one deletes its pair only; the other still compares.
    first.reset();
    // The list holds copies of the paths, so they can still be checked after the window that owned
    // them is gone.
    EXPECT_FALSE(QFileInfo::exists(files[0]));
    EXPECT_FALSE(QFileInfo::exists(files[1]));
    // A real comparison shows that the second window can still use its own files: "a" against "b"
    // is one differing paragraph, so one result.
    compareTexts(*second, QStringLiteral("a\n"), QStringLiteral("b\n"));
    EXPECT_EQ(second->paragraphResultsCount(), 1);
    second.reset();
    EXPECT_FALSE(QFileInfo::exists(files[2]));
    // The home folder outlives this test; a document left here would be found by the next windows
    // of the suite.
    QFile::remove(homePath(QStringLiteral("Kestrane_QuickStart_English.rtf")));
}

// Each row ships some documents, picks a language and opens a window. The rows cover the
// language's own document winning over the English one, the fall-back to English when the German
// one is absent, file names found whatever their case, and an empty view when nothing is shipped.
TEST_F(Window, QuickStartDocumentForTheLanguage)
{
    struct Row
    {
        const char* language;
        QStringList shipped;
        QString expected; // first paragraph of the view; empty: no document
    } rows[] = {
        {"German",
         {QStringLiteral("kestrane_quickstart_german.RTF"), QStringLiteral("Kestrane_QuickStart_English.rtf")},
         QStringLiteral("German")},
        {"German", {QStringLiteral("KESTRANE_QUICKSTART_ENGLISH.RTF")}, QStringLiteral("English")},
        {"English", {}, QString()},
    };
    const QString saved = gsLanguage;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.language);
        for (const QString& name : row.shipped) {
            // The body of each document is just its language name, so the first paragraph of the
            // view tells which file was loaded.
            const QString language = name.contains(QStringLiteral("german"), Qt::CaseInsensitive)
                                         ? QStringLiteral("German")
                                         : QStringLiteral("English");
            // The file object ends with each pass of the loop, which closes it and puts its bytes
            // on disk before the window looks for them.
            QFile file(homePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("{\\rtf1\\ansi " + language.toUtf8() + "\\par}");
        }
        // The language must be set before SetHelpFileNames(), which picks the document by it.
        gsLanguage = QString::fromLatin1(row.language);
        SetHelpFileNames();
        auto w = newWindow();
        // A null QString equals an empty one, so the row without a document matches a view without
        // text.
        EXPECT_EQ(paragraphs(w->rtbAIODiff).value(0), row.expected);
        // Without this the next row would still find these files: the German document of the first
        // row would hide the English fall-back of the second.
        for (const QString& name : row.shipped)
            QFile::remove(homePath(name));
    }
    // Later tests expect the former language, and the file names have to be worked out again to
    // match it.
    gsLanguage = saved;
    SetHelpFileNames();
}

// The main window's create routine makes this window once it is registered.
TEST_F(Window, MainWindowRegistryCreatesThisWindow)
{
    RegisterCompareFilesWindow();
    // The registry hands out a plain QWidget that the caller owns; the cast below yields null if
    // another kind of window was made.
    std::unique_ptr<QWidget> made(DocumentWindowRegistry::create(kTypeCompareFiles));
    auto* w = qobject_cast<frmCompareFiles*>(made.get());
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(DocumentWindowRegistry::setup(w, QStringLiteral("7_CompareFile"), true));
    QString description;
    ASSERT_TRUE(DocumentWindowRegistry::readDescription(w, &description));
    EXPECT_EQ(description, QStringLiteral("7_CompareFile"));
    EXPECT_TRUE(w->bSetup);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("(7) Compare Files"));
    // The registry is shared by the whole program, so an empty factory takes the registration back
    // at the end.
    DocumentWindowRegistry::setFactory(kTypeCompareFiles, {});
}

// Two rich-text files loaded from disk, as a user names them in the boxes.
TEST_F(Window, ComparesTwoRichTextFilesFromDisk)
{
    auto w = newWindow(QStringLiteral("3_CompareFile"));
    w->cbSelectOriginal->setCurrentText(dataPath(QStringLiteral("original.rtf")));
    w->cbSelectModified->setCurrentText(dataPath(QStringLiteral("modified.rtf")));
    // With true as first argument the refresh loads the files named in the boxes; compareTexts()
    // passes false because its texts are already in the editors.
    w->RefreshDisplay(true, true);

    EXPECT_EQ(w->windowTitle(), QStringLiteral("(3) original.rtf vs. modified.rtf"));
    EXPECT_EQ(w->CFO->sFileOriginal.Data(), dataPath(QStringLiteral("original.rtf")));
    // The all-in-one view carries both sides at once: the changed sentence holds the words of both
    // versions ("ten twelve"), and the deleted "Staff grew." and the added last sentence stand
    // among the unchanged paragraphs.
    EXPECT_EQ(paragraphs(w->rtbAIODiff),
              (QStringList{QStringLiteral("Quarterly report"), QStringLiteral("Sales rose by ten twelve  percent."),
                           QStringLiteral("Costs stayed flat."), QStringLiteral("Staff grew."),
                           QStringLiteral("Outlook is good."), QStringLiteral("Questions go to the finance team.")}));
    // The document's own bold title keeps its format in the view.
    EXPECT_EQ(runsOfParagraph(w->rtbAIODiff, 0),
              (std::vector<TextRun>{{QStringLiteral("Quarterly report"), QStringLiteral("bold")}}));
    EXPECT_EQ(w->NumParagraphChanges, 1);
    EXPECT_EQ(w->NumParagraphDeletions, 1);
    EXPECT_EQ(w->NumParagraphAdditions, 1);
    // The window is never shown here, so isVisible() would be false whatever the row's state;
    // isVisibleTo() tells whether it would appear along with the window.
    EXPECT_TRUE(w->frameFilterButtons->isVisibleTo(w.get()));
}

// The converter controls are made when a conversion or an options dialog
// first needs them: a window that opens, compares rich and typed text and
// closes makes none. Once asked for, a control is made once.
TEST_F(Window, ConverterControlsAreMadeOnFirstUseOnly)
{
    auto w = newWindow();
    // Taking the addresses of the holders does not ask them for a control, so the checks do not
    // cause what they look for.
    const auto controls = [&w] {
        return std::vector<WindowComponent*>{&w->Textmorph1, &w->GridmorphCtrl1, &w->SlidemorphX1, &w->drakeObj};
    };
    w->cbSelectOriginal->setCurrentText(dataPath(QStringLiteral("original.rtf")));
    w->cbSelectModified->setCurrentText(dataPath(QStringLiteral("modified.rtf")));
    w->RefreshDisplay(true, true);
    // Proves that the comparison really ran; otherwise untouched controls would mean nothing.
    ASSERT_EQ(w->NumParagraphChanges, 1);
    compareTexts(*w, QStringLiteral("one\r\ntwo"), QStringLiteral("one\r\n2"));
    for (WindowComponent* control : controls())
        EXPECT_FALSE(control->attempted());
    w->close();
    for (WindowComponent* control : controls()) {
        EXPECT_FALSE(control->attempted());
        EXPECT_EQ(control->existing(), nullptr);
    }

    auto used = newWindow(QStringLiteral("2_CompareFile"));
    // Converting the holder to a QObject pointer is the first use that triggers the creation. The
    // later get() must return the same pointer, and the neighbouring holders must stay untouched.
    QObject* first = used->GridmorphCtrl1;
    EXPECT_TRUE(used->GridmorphCtrl1.attempted());
    EXPECT_EQ(used->GridmorphCtrl1.get(), first);
    EXPECT_FALSE(used->SlidemorphX1.attempted());
}

// The batch refresh loads the files named in the option record and builds
// the view it is asked for; Side By Side marks each side in place.
TEST_F(Window, BatchRefreshBuildsTheSideBySideView)
{
    auto w = newWindow();
    w->CFO->sFileOriginal = dataPath(QStringLiteral("original.rtf"));
    w->CFO->sFileModified = dataPath(QStringLiteral("modified.rtf"));
    // The batch refresh takes its file names from the option record, not from the boxes. The
    // argument 2 asks for the side-by-side view, and 0 reports success where a failed load gives
    // -1.
    ASSERT_EQ(w->RefreshDisplayCommandLine(2), 0);
    EXPECT_FALSE(w->allInOneShown());
    // Only the view that was built counts as fresh; the all-in-one view stays stale.
    EXPECT_TRUE(w->bViewFreshSBS);
    EXPECT_FALSE(w->bViewFreshAIO);
    EXPECT_EQ(paragraphs(w->rtbOriginalDiffFinal).value(3), QStringLiteral("Staff grew."));
    EXPECT_EQ(
        runsOfParagraph(w->rtbOriginalDiffFinal, 3),
        (std::vector<TextRun>{{QStringLiteral("Staff grew."), QStringLiteral("fg=0000FF bg=FFFFFF bold strike")}}));
    // The added sentence is paragraph 4 here but 5 in the all-in-one view, because the deleted
    // "Staff grew." has no place on the modified side.
    EXPECT_EQ(runsOfParagraph(w->rtbModifiedDiffFinal, 4),
              (std::vector<TextRun>{{QStringLiteral("Questions go to the finance team."),
                                     QStringLiteral("fg=008000 bg=FFFFFF bold ul3")}}));
    EXPECT_EQ(w->NumParagraphDeletions, 1);
    EXPECT_EQ(w->NumParagraphAdditions, 1);
    EXPECT_EQ(w->NumParagraphChanges, 1);
}

// The same missing file is tried both ways: a refresh from the boxes reports it in a message, the
// batch refresh by its return value.
TEST_F(Window, MissingFileIsReportedAndNothingIsCompared)
{
    auto w = newWindow();
    w->cbSelectOriginal->setCurrentText(dataPath(QStringLiteral("original.rtf")));
    w->cbSelectModified->setCurrentText(homePath(QStringLiteral("no-such-file.txt")));
    w->RefreshDisplay(true, true);
    // Must stop the test on failure, because front() on an empty list is not allowed.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().contains(QStringLiteral("no-such-file.txt")));
    EXPECT_TRUE(w->frameFilterButtons->isVisibleTo(w.get())) << "a failed load leaves the filter row on show";
    EXPECT_TRUE(w->rtbOriginal->Text().isEmpty()) << "the original is loaded only after the modified one";

    w->CFO->sFileOriginal = dataPath(QStringLiteral("original.rtf"));
    w->CFO->sFileModified = homePath(QStringLiteral("no-such-file.txt"));
    EXPECT_EQ(w->RefreshDisplayCommandLine(1), -1);
    EXPECT_FALSE(w->panelText(3).contains(QLatin1String("Loading files"))) << "no status outlives its step";
}

// A close or a second refresh arriving while the comparison lets events
// run must not re-enter it; the window closes once the comparison returned.
TEST_F(Window, CloseAndRefreshDuringAComparisonWaitForIt)
{
    // Made with plain new and not by newWindow(): WA_DeleteOnClose lets the window delete itself,
    // and a unique_ptr would delete it a second time.
    auto* w = new frmCompareFiles;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->Setup(QStringLiteral("1_CompareFile"), false);
    w->show();
    // Becomes null when the window is destroyed, so the test can ask about it without touching a
    // dead object.
    QPointer<frmCompareFiles> alive(w);
    const QString lineFile = w->sLineFileOriginal;
    int depth = 0;
    int maxDepth = 0;
    // Runs inside the comparison and plays the part of user events arriving there. If one of the
    // nested calls started a second comparison, its steps would enter this hook again and raise
    // depth to 2.
    w->onBuildStep = [&](qint32) {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        w->RefreshDisplay(false, true);
        w->CompareDocuments(true);
        w->close();
        --depth;
    };
    compareTexts(*w, QStringLiteral("a\nb\nc\n"), QStringLiteral("x\nb\ny\n"));
    // Exactly 1 proves two things: the hook did run, as 0 would mean it was never called, and it
    // was not re-entered.
    EXPECT_EQ(maxDepth, 1);
    // The close request must not destroy the window under the running comparison; the next check
    // still reads from it.
    ASSERT_TRUE(alive);
    EXPECT_EQ(w->panelText(3), QStringLiteral("Compare Aborted"));
    // The postponed close is carried out by the event loop, so it is turned up to 20 times,
    // stopping as soon as the window is gone.
    for (int i = 0; i < 20 && alive; ++i)
        QApplication::processEvents();
    EXPECT_FALSE(alive) << "the window closes after the comparison returned";
    EXPECT_FALSE(QFileInfo::exists(lineFile));
}

// The mutex handle goes only when the window's own conversion is over.
TEST_F(Window, CloseDuringAConversionKeepsTheMutexUntilItEnds)
{
    auto w = newWindow();
    w->show();
    ASSERT_TRUE(w->beginConversion(1000));
    // A refused close returns false and leaves the window on show with its mutex handle.
    EXPECT_TRUE(w->close() == false);
    EXPECT_TRUE(w->hasConversionMutex());
    EXPECT_TRUE(w->isVisible());
    // Another process would now wait: the lock is still held by the window.
    platform::NamedLock other(QStringLiteral("Kestrane_Global_Mutex"));
    // No second close() follows: the end of the conversion has to carry out the earlier request by
    // itself, through the event loop turned below.
    w->endConversion();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(w->hasConversionMutex());
    EXPECT_FALSE(w->bSetup);
}

// The option record gets its defaults (the view colours among them) even
// before the start-up has named the settings file.
TEST_F(Window, OptionRecordHasItsDefaultsWithoutANamedSettingsFile)
{
    const QString saved = gsIniFile;
    gsIniFile.clear();
    auto w = newWindow();
    // Put back as soon as the window exists, ahead of the checks and of the window's own end.
    gsIniFile = saved;
    // Colours keep red in the lowest byte: 32768 is hex 008000, green, and 16711680 is hex FF0000,
    // whose highest byte is blue. The marks therefore read "fg=008000" and "fg=0000FF" in the view
    // tests.
    EXPECT_EQ(w->CFO->lViewAdditionForeColor.Data(), 32768);
    EXPECT_EQ(w->CFO->lViewDeletionForeColor.Data(), 16711680);
    EXPECT_TRUE(w->CFO->bViewAdditionBold.Data());
}

// The description names the settings section, so a window with the same description gets the
// setting back and one with another description keeps the default.
TEST_F(Window, SettingsGoBackToTheWindowsSectionOnClose)
{
    {
        auto w = newWindow(QStringLiteral("4_CompareFile"));
        w->CFO->bIgnoreCase = true;
        w->close();
    }
    auto again = newWindow(QStringLiteral("4_CompareFile"));
    EXPECT_TRUE(again->CFO->bIgnoreCase.Data());
    auto other = newWindow(QStringLiteral("5_CompareFile"));
    EXPECT_FALSE(other->CFO->bIgnoreCase.Data());
}

TEST(DifferenceTexts, PercentAndElapsedFigures)
{
    // One decimal, rounded, with no zero before the point for values below one: 66.66 gives "66.7"
    // and 0.04 gives ".0".
    struct
    {
        double value;
        const char* text;
    } percents[] = {{33.3333, "33.3"}, {100.0, "100.0"}, {0.5, ".5"}, {0.04, ".0"}, {66.66, "66.7"}, {200.0, "200.0"}};
    for (const auto& p : percents)
        EXPECT_EQ(comparefiles::formatHashDot0(p.value), QString::fromLatin1(p.text)) << p.value;

    // Exact halves go to the even second: 1500 ms gives 2 and 2500 ms also gives 2, while 2501 ms
    // gives 3.
    struct
    {
        qint64 ms;
        qint32 seconds;
    } times[] = {{1500, 2}, {2500, 2}, {2501, 3}, {499, 0}, {500, 0}, {3500, 4}, {0, 0}};
    for (const auto& t : times)
        EXPECT_EQ(comparefiles::elapsedSeconds(t.ms), t.seconds) << t.ms;
}

TEST(DifferenceTexts, MarkersAndListEntries)
{
    using namespace comparefiles;
    struct
    {
        QString got;
        const char* want;
    } rows[] = {
        {additionMarker(3, 5, 6, 6), "<<<3>>> Addition of 1 line at paragraph (5)"},
        {additionMarker(3, 5, 6, 8), "<<<3>>> Addition of 3 lines at paragraph (5) "},
        {deletionMarker(2, 4, 4), "<<<2>>> Deletion of 1 line at paragraph (4)"},
        {deletionMarker(2, 4, 6), "<<<2>>> Deletion of 3 lines at paragraph (4)"},
        {changeMarker(1, 2, 3, 2, 5), "<<<1>>> 4 changes at paragraph (2) "},
        {changeMarker(1, 2, 2, 2, 2), "<<<1>>> 1 change at paragraph (2) "},
        {changeListEntry(3, 'a', 14, 14, 15, 16, QStringLiteral("x")),
         "[3] Addition of 2 lines at paragraph (14) : \"x\""},
        {changeListEntry(4, 'c', 20, 20, 20, 20, QString(120, QLatin1Char('y'))),
         "[4] 1 change at paragraph (20) "
         ":\"yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy\""},
        {differenceDescription(3, 'a', 17, 17, 18, 19), "[3] Addition of 2 lines at paragraph: 17"},
        {differenceDescription(2, 'd', 9, 9, 8, 8), "[2] Deletion of 1 line at paragraph: 9"},
        {differenceDescription(2, 'x', 9, 9, 8, 8), ""},
    };
    for (const auto& row : rows)
        EXPECT_EQ(row.got, QString::fromLatin1(row.want));
}
