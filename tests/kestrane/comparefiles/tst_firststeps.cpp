// The compare-files window as a new user meets it: texts typed into the
// editors without files, a refresh whose file is missing, the please-wait
// notice and the boxes that open while it is up.
#include "tst_windowfixture.h"

#include "kestrane/comparefiles/comparefilescommands.h"
#include "kestrane/comparefiles/frmcomparefilesgoto.h"
#include "kestrane/mainwindow/documentwindowregistry.h"
#include "kestrane/mainwindow/frmmainmdi.h"
#include "kestrane/widgets/frmpleasewait.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSet>
#include <QTest>
#include <QTextCursor>
#include <QTimer>

using namespace windowtest;

namespace {

// The macro must expand to a string literal, because it is joined to the next literal at compile
// time. Tests take the existing sample documents from here, while files they write, or expect to
// be missing, go through homePath.
QString dataPath(const QString& name)
{
    return QStringLiteral(KESTRANE_TEST_DATA "/comparefiles/window/") + name;
}

} // namespace

// Runs whole user actions on real compare-files windows and checks what the user would see:
// editors, status panel, change list, menus and boxes. Most tests set the two file names or texts,
// call RefreshDisplay and read the widgets afterwards. Boxes are seen in one of two ways: through
// messages and answer, which come from the base fixture, or through boxes after recordBoxes has
// installed its own handler.
class FirstSteps : public WindowTest
{
protected:
    // Every box of the test: its title, icon and text.
    struct Box
    {
        QString title;
        platform::ui::Icon icon;
        QString text;
    };
    // The callback runs after the request is recorded and before the reply is returned, which is
    // the moment a real box would be open. Tests use it to look at the window, or change it, in
    // the middle of a refresh.
    void recordBoxes(std::function<void()> whileOpen = {})
    {
        platform::ui::setHandler([this, whileOpen](const platform::ui::Request& request) {
            boxes.push_back({request.title, request.icon, request.text});
            if (whileOpen)
                whileOpen();
            return platform::ui::Reply{};
        });
    }
    std::vector<Box> boxes;
};

TEST_F(FirstSteps, TypedTextWithoutFilesIsComparedAsItStands)
{
    auto w = newWindow();
    // With reloading on, the refresh would normally read the files again; with no files named it
    // must leave the typed text alone.
    ASSERT_TRUE(w->CFO->bReloadOnRefresh) << "the default refresh reloads";
    w->rtbOriginal->setText(QStringLiteral("Tea and biscuits.\r\nMilk."));
    w->rtbModified->setText(QStringLiteral("Tea and cake.\r\nMilk."));
    w->RefreshDisplay(true, true);

    EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(w->paragraphResultsCount(), 1);
    EXPECT_EQ(w->NumParagraphChanges, 1);
    EXPECT_EQ(paragraphs(w->rtbOriginal).value(0), QStringLiteral("Tea and biscuits.")) << "the typed text stays";
    EXPECT_FALSE(w->panelText(3).contains(QLatin1String("Re-loading"))) << w->panelText(3).toStdString();
    // The window is never shown in this test, so isVisible would be false; isVisibleTo asks
    // whether the frame would show along with its window.
    EXPECT_TRUE(w->frameFilterButtons->isVisibleTo(w.get()));
}

// The Abort button is there while the files reload, and a click on it
// then stops the run: nothing is compared, no earlier result is left, and
// the status bar says so.
TEST_F(FirstSteps, AbortWhileTheFilesReloadStopsTheRun)
{
    auto w = newWindow();
    w->show();
    w->cbSelectOriginal->setCurrentText(dataPath(QStringLiteral("original.rtf")));
    w->cbSelectModified->setCurrentText(dataPath(QStringLiteral("modified.rtf")));
    w->RefreshDisplay(true, true);
    // There must be an earlier result, or the zero counts at the end would prove nothing.
    ASSERT_GT(w->paragraphResultsCount(), 0);

    bool clicked = false;
    QTimer watch;
    // RefreshDisplay holds the thread until it is done, so the click has to come from inside it:
    // the zero-interval timer fires whenever the run processes events. It waits for both the
    // reload text and a visible button, and clicks once.
    QObject::connect(&watch, &QTimer::timeout, w.get(), [&] {
        if (clicked || !w->panelText(3).startsWith(QLatin1String("Re-loading")) || !w->tbAbort->isVisible())
            return;
        // Set before the click, so that a timeout arriving while the click is handled does not
        // press the button again.
        clicked = true;
        QTest::mouseClick(w->tbAbort, Qt::LeftButton);
    });
    watch.start(0);
    w->RefreshDisplay(true, true);
    watch.stop();
    EXPECT_TRUE(clicked) << "no Abort button while the files reloaded";
    EXPECT_EQ(w->panelText(3), QStringLiteral("Compare Aborted"));
    // The first refresh had filled these, so an aborted run must clear the earlier result as well
    // as add none.
    EXPECT_EQ(w->paragraphResultsCount(), 0);
    EXPECT_EQ(w->cmboChangeListing->count(), 0);
}

TEST_F(FirstSteps, FailedLoadLeavesNoOldResultAndSaysSo)
{
    recordBoxes();
    auto w = newWindow();
    w->cbSelectOriginal->setCurrentText(dataPath(QStringLiteral("original.rtf")));
    w->cbSelectModified->setCurrentText(dataPath(QStringLiteral("modified.rtf")));
    w->RefreshDisplay(true, true);
    ASSERT_GT(w->cmboChangeListing->count(), 0);
    ASSERT_TRUE(w->windowTitle().contains(QLatin1String("modified.rtf")));

    w->cbSelectModified->setCurrentText(homePath(QStringLiteral("typo.rtf")));
    w->RefreshDisplay(true, true);

    // An assertion that stops the test, because the lines below index the first box.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Error"));
    EXPECT_EQ(boxes[0].icon, platform::ui::Icon::Critical) << "an error box shows the error icon";
    EXPECT_TRUE(boxes[0].text.endsWith(homePath(QStringLiteral("typo.rtf"))));
    // The title named modified.rtf after the good load; after the failed one it must name no file.
    EXPECT_EQ(w->windowTitle(), QStringLiteral("(1) Compare Files"));
    EXPECT_EQ(w->cmboChangeListing->count(), 0);
    EXPECT_TRUE(w->rtbAIODiff->Text().isEmpty());
    EXPECT_EQ(countsOf(*w), (Counts{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(w->paragraphResultsCount(), 0) << "no step may land on a difference of the old pair";
    EXPECT_TRUE(w->frameFilterButtons->isVisibleTo(w.get()));
    EXPECT_TRUE(w->panelText(3).startsWith(QLatin1String("Compare Failed"))) << w->panelText(3).toStdString();
}

// A window of a new profile asks once, before it loads, whether to remove
// formatting for presentations and for markup.
TEST_F(FirstSteps, ANewProfileIsAskedAboutFormattingBeforeTheLoad)
{
    const struct
    {
        const char* original;
        const char* modified;
        const char* question;
    } cases[] = {
        {"deck1.pptx", "deck2.pptx", "When comparing PPT, it is best to remove formatting"},
        {"page.htm", "feed.xml", "When comparing HTML/XML, it is best to remove formatting"},
    };
    // Each pass gets a section of its own, "5_CompareFile" and then "6_CompareFile", so the notice
    // seen in the first pass cannot keep the second from asking.
    int section = 5;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.question);
        // A window section nobody has used: no notice seen yet.
        auto w = newWindow(QStringLiteral("%1_CompareFile").arg(section++));
        // The files need to exist but hold no real document, since the run is stopped before their
        // content matters.
        for (const char* name : {c.original, c.modified}) {
            QFile file(homePath(QString::fromLatin1(name)));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("x\n");
        }
        // Stopped at the question: what comes after is not this test's.
        recordBoxes([&w] { w->bAbort = true; });
        w->cbSelectOriginal->setCurrentText(homePath(QString::fromLatin1(c.original)));
        w->cbSelectModified->setCurrentText(homePath(QString::fromLatin1(c.modified)));
        QTest::mouseClick(w->tbRefresh, Qt::LeftButton);
        ASSERT_FALSE(boxes.empty());
        EXPECT_TRUE(boxes[0].text.startsWith(QLatin1String(c.question))) << boxes[0].text.toStdString();
        // The list is shared by both passes, and the check looks at its first entry.
        boxes.clear();
    }
}

TEST_F(FirstSteps, PleaseWaitShowsItsTextOnItsOwnColours)
{
    // Dark parent: the notice must not take the parent's colours for its text.
    QWidget parent;
    QPalette dark = parent.palette();
    dark.setColor(QPalette::Window, Qt::black);
    dark.setColor(QPalette::WindowText, Qt::black);
    parent.setPalette(dark);
    frmPleaseWait notice(&parent);
    notice.show();
    // grab renders the frame into an image, so the check is on drawn pixels and not just on
    // palette settings.
    const QImage image = notice.Frame1->grab().toImage();
    QSet<QRgb> colours;
    // Every second pixel in both directions, a quarter of the image, is enough to meet the colours
    // in use.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    // More than two colours are required, so a flat area with a single other colour on it does not
    // pass as text.
    EXPECT_GT(colours.size(), 2) << "the text is drawn in a colour of its own";
    EXPECT_NE(image.pixel(2, 2), QColor(Qt::black).rgb()) << "the frame is not black";
    EXPECT_NE(notice.Label1->palette().color(QPalette::WindowText), notice.Frame1->palette().color(QPalette::Window));
}

TEST_F(FirstSteps, PleaseWaitGivesWayToABox)
{
    auto w = newWindow();
    // Starts as true so that the check fails if the callback never runs.
    bool noticeUp = true;
    int seen = 0;
    recordBoxes([&] {
        // A real box is a dialog that opens while the refresh holds the thread.
        QDialog box;
        box.show();
        frmPleaseWait* notice = w->findChild<frmPleaseWait*>();
        ++seen;
        // This is false for a missing notice too; the lookup after the refresh asserts that the
        // notice exists, so the test cannot pass for want of one.
        noticeUp = notice && notice->isVisible();
    });
    w->show();
    w->cbSelectOriginal->setCurrentText(dataPath(QStringLiteral("original.rtf")));
    w->cbSelectModified->setCurrentText(homePath(QStringLiteral("missing.rtf")));
    w->RefreshDisplay(true, true);
    ASSERT_EQ(seen, 1);
    EXPECT_FALSE(noticeUp) << "the notice closes before the box opens";
    frmPleaseWait* notice = w->findChild<frmPleaseWait*>();
    ASSERT_NE(notice, nullptr);
    EXPECT_FALSE(notice->isVisible());
}

TEST_F(FirstSteps, FirstStartFillsTheMainWindow)
{
    // No settings file: the main window opens compare-files window 1.
    RegisterCompareFilesWindow();
    // Created after the registration, because the main window is what opens the compare-files
    // window.
    frmMainMDI* main = frmMainMDI::instance();
    main->resize(1280, 900);
    main->show();
    const QList<QWidget*> windows = DocumentWindowRegistry::newestFirst();
    ASSERT_EQ(windows.size(), 1);
    auto* w = qobject_cast<frmCompareFiles*>(windows.first());
    ASSERT_NE(w, nullptr);
    // QMdiArea wraps a document widget in a QMdiSubWindow, which is therefore its parent and the
    // one that is maximized.
    auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(sub, nullptr);
    QApplication::processEvents();
    EXPECT_TRUE(sub->isMaximized());
    // The offscreen screen is small: the window may be wider than the area
    // (its controls' least width), never smaller.
    EXPECT_GE(sub->width(), main->mdiArea()->viewport()->width());
    EXPECT_GE(sub->height(), main->mdiArea()->viewport()->height());
    EXPECT_GT(w->rtbOriginal->height(), 150) << "the editors are more than two lines tall";
    EXPECT_TRUE(w->tbRefresh->isVisible());
    delete main;
    // The registry is asked again because deleting the main window may have taken document windows
    // with it, which would leave stale pointers in the earlier list.
    for (QWidget* window : DocumentWindowRegistry::newestFirst())
        delete window;
}

namespace {

// Where the start of an editor's selection lies, as a share of its height
// (negative or above 1: out of view).
double selectionStartShare(RichEdit* editor)
{
    // textCursor returns a copy, so moving it to the start of the selection leaves the editor's
    // own selection as it is.
    QTextCursor start = editor->textCursor();
    start.setPosition(start.selectionStart());
    // cursorRect is measured from the top of the viewport, so a line scrolled off above gives a
    // negative share. A top of 50 in a viewport 200 high gives 0.25.
    return double(editor->cursorRect(start).top()) / double(editor->viewport()->height());
}

// Writes count numbered lines with CRLF ends. The keys of changed are line numbers from 1, and a
// line without an entry gets the standard sentence, so two files written with the same count
// differ just in the listed lines. The file is closed when f goes out of scope.
void writeLines(const QString& path, int count, const QMap<int, QString>& changed)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    for (int i = 1; i <= count; ++i)
        f.write((changed.value(i, QStringLiteral("Line %1 stays as it is.").arg(i)) + QStringLiteral("\r\n")).toUtf8());
}

} // namespace

TEST_F(FirstSteps, CurrentDifferenceIsInViewInEveryEditor)
{
    const QString a = homePath(QStringLiteral("long-a.txt"));
    const QString b = homePath(QStringLiteral("long-b.txt"));
    writeLines(a, 300, {});
    writeLines(b, 300,
               {{120, QStringLiteral("Line 120 was changed.")},
                {121, QStringLiteral("Line 121 was changed.")},
                {250, QStringLiteral("Line 250 was changed.")}});
    auto w = newWindow();
    w->resize(1000, 700);
    w->show();
    QApplication::processEvents();
    w->CFO->sFileOriginal = a;
    w->CFO->sFileModified = b;
    // A command-line start that stays open: the first difference is current.
    gbBatchMode = true;
    ASSERT_EQ(w->RefreshDisplayCommandLine(1), 0);
    // The flag is global and must be put back before the steps below, which act as a user would.
    gbBatchMode = false;
    QApplication::processEvents();
    ASSERT_EQ(w->lCurrentDifference, 1);

    // The editors are collected anew on each call, because the view may have changed: the
    // all-in-one view has one result editor and Side By Side has two. The start of the selection
    // must lie in the upper half of each of them.
    auto expectInView = [&](const char* when) {
        std::vector<RichEdit*> editors{w->rtbOriginal, w->rtbModified};
        if (w->allInOneShown())
            editors.push_back(w->rtbAIODiff);
        else
            editors.insert(editors.end(), {w->rtbOriginalDiffFinal, w->rtbModifiedDiffFinal});
        for (RichEdit* e : editors) {
            const double share = selectionStartShare(e);
            EXPECT_GE(share, 0.0) << when << ": " << e->objectName().toStdString();
            EXPECT_LE(share, 0.5) << when << ": " << e->objectName().toStdString() << " near the top third";
        }
    };
    expectInView("after a command-line start");

    // Setting the number alone moves nothing; GoToDifference then selects and scrolls to it.
    w->lCurrentDifference = 2;
    w->GoToDifference(true);
    expectInView("after a step");

    w->resize(900, 500);
    QApplication::processEvents();
    expectInView("after a resize");

    auto* commands = w->findChild<CompareFilesCommands*>();
    ASSERT_NE(commands, nullptr);
    // Turning word wrap off lays the text out again, so a scroll position that was right before
    // can now show other lines.
    commands->SetWordWrap(false);
    QApplication::processEvents();
    expectInView("after a word-wrap change");

    w->cmdChangeViewFormat->click();
    QApplication::processEvents();
    expectInView("in Side By Side");
    w->close();
}

TEST_F(FirstSteps, TypedEditsAreNotDiscardedWithoutAQuestion)
{
    auto w = newWindow();
    w->cbSelectOriginal->setCurrentText(dataPath(QStringLiteral("original.rtf")));
    w->cbSelectModified->setCurrentText(dataPath(QStringLiteral("modified.rtf")));
    w->RefreshDisplay(true, true);
    ASSERT_TRUE(messages.isEmpty()) << "loaded files raise no question";
    const QString loaded = w->rtbOriginal->Text();

    // A refresh that would reload: "No" keeps the edits and compares them.
    w->rtbOriginal->setText(QStringLiteral("My own notes."));
    // The reply that the next questions get, until it is changed further down.
    answer = platform::ui::Answer::No;
    w->RefreshDisplay(true, true);
    // A single question, although both files would be reloaded: the modified side has no edits.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QLatin1String("The original document has been edited.")));
    EXPECT_EQ(w->rtbOriginal->Text(), QStringLiteral("My own notes."));

    // Closing asks too; "No" keeps the window open.
    messages.clear();
    // close returns false when the window refuses to close, which is what "No" must bring about.
    EXPECT_FALSE(w->close());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains(QLatin1String("discard the edits")));

    // Kept edits are not asked about again until the next edit; "Yes" then
    // reloads the file, and the reloaded text is no edit.
    messages.clear();
    w->RefreshDisplay(true, true);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(w->rtbOriginal->Text(), QStringLiteral("My own notes."));
    w->rtbOriginal->setText(QStringLiteral("More notes."));
    answer = platform::ui::Answer::Yes;
    messages.clear();
    w->RefreshDisplay(true, true);
    EXPECT_EQ(messages.size(), 1);
    // Compared with the text saved after the first load, so the notes are gone and the file's own
    // text is back.
    EXPECT_EQ(w->rtbOriginal->Text(), loaded);
    messages.clear();
    w->RefreshDisplay(true, true);
    EXPECT_TRUE(messages.isEmpty());

    // A batch run asks nothing.
    w->rtbModified->setText(QStringLiteral("Typed in a batch run."));
    gbBatchMode = true;
    w->RefreshDisplay(true, true);
    gbBatchMode = false;
    EXPECT_TRUE(messages.isEmpty());
    messages.clear();
    // The answer is still Yes, so the window closes whether or not it asks.
    EXPECT_TRUE(w->close());
}

TEST_F(FirstSteps, ActiveWindowsMenusStandOnTheMainMenuBar)
{
    RegisterCompareFilesWindow();
    frmMainMDI* main = frmMainMDI::instance();
    // Taken before the main window is shown, while the bar still holds its own menus, for
    // comparison after the last window closes.
    const QList<QAction*> own = main->menuBar()->actions();
    main->show();
    QWidget* window = DocumentWindowRegistry::newestFirst().value(0);
    ASSERT_NE(window, nullptr);
    auto* sub = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    ASSERT_NE(sub, nullptr);
    main->mdiArea()->setActiveSubWindow(sub);
    QApplication::processEvents();

    auto* bar = window->findChild<QMenuBar*>(QStringLiteral("mnuBar"));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible()) << "no second menu bar inside the window";
    // This compares pointers, so the main bar must hold the very same actions as the window's bar
    // and not copies of them.
    EXPECT_EQ(main->menuBar()->actions(), bar->actions());
    EXPECT_FALSE(sub->windowIcon().isNull());

    // The last window closed: the main window's own menus return.
    sub->close();
    QApplication::processEvents();
    // processEvents does not carry out deleteLater requests, so they are sent here; otherwise a
    // closed window could still exist when the menus are compared.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->menuBar()->actions(), own);
    delete main;
    for (QWidget* w : DocumentWindowRegistry::newestFirst())
        delete w;
}

TEST_F(FirstSteps, LoadButtonsSayWhichSideTheyLoad)
{
    auto w = newWindow();
    auto* original = w->findChild<QPushButton*>(QStringLiteral("cmdBrowseOriginal"));
    auto* modified = w->findChild<QPushButton*>(QStringLiteral("cmdBrowseModified"));
    ASSERT_NE(original, nullptr);
    ASSERT_NE(modified, nullptr);
    // The leading blanks belong to the captions and are compared with them.
    EXPECT_EQ(original->text(), QStringLiteral("    Original"));
    EXPECT_EQ(modified->text(), QStringLiteral("       Modified"));
    EXPECT_FALSE(original->icon().isNull());
    EXPECT_FALSE(modified->icon().isNull());
}

TEST_F(FirstSteps, SmallLayoutFaults)
{
    // The Go To dialog is as wide as its title.
    frmCompareFilesGoTo* goTo = frmCompareFilesGoTo::Load(nullptr);
    goTo->adjustSize();
    // The title's own width plus 60 pixels is the least that passes, so the title is not cut
    // short.
    EXPECT_GE(goTo->width(), goTo->fontMetrics().horizontalAdvance(goTo->windowTitle()) + 60);
    frmCompareFilesGoTo::Unload();

    // The Compare Options page keeps its fields at their natural sizes.
    auto w = newWindow();
    // Much wider than the fields need, so a field or frame that stretches with the page goes over
    // the limits below.
    w->resize(1600, 1000);
    w->show();
    // The options page has to be the current one for its layout to be carried out before the
    // widths are read.
    w->tabPages->setCurrentIndex(1);
    QApplication::processEvents();
    auto* margin = w->findChild<QLineEdit*>(QStringLiteral("txtLeftMargin"));
    ASSERT_NE(margin, nullptr);
    EXPECT_LT(margin->width(), 150);
    auto* beep = w->findChild<QCheckBox*>(QStringLiteral("cbBeepWhenDone"));
    ASSERT_NE(beep, nullptr);
    EXPECT_LT(beep->parentWidget()->width(), 700) << "the frames are not stretched over the page";
    w->tabPages->setCurrentIndex(0);

    // A tab in a listed paragraph shows as one blank.
    compareTexts(*w, QStringLiteral("a\tb\r\nsame"), QStringLiteral("a\tc\r\nsame"));
    ASSERT_EQ(w->cmboChangeListing->count(), 1);
    EXPECT_FALSE(w->cmboChangeListing->itemText(0).contains(QLatin1Char('\t')));
    // The item shows the paragraph in quotation marks, so "a", one blank and "b" must stand
    // between them.
    EXPECT_TRUE(w->cmboChangeListing->itemText(0).contains(QLatin1String("\"a b\"")))
        << w->cmboChangeListing->itemText(0).toStdString();
    w->close();
}
