// The compare-files window as a new user meets it: texts typed into the
// editors without files, a refresh whose file is missing, the please-wait
// notice and the boxes that open while it is up.
#include "tst_windowfixture.h"

#include "kestrane/mainwindow/documentwindowregistry.h"
#include "kestrane/mainwindow/frmmainmdi.h"
#include "kestrane/widgets/frmpleasewait.h"

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSet>

using namespace windowtest;

namespace {

QString dataPath(const QString& name)
{
    return QStringLiteral(KESTRANE_TEST_DATA "/comparefiles/window/") + name;
}

} // namespace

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
    ASSERT_TRUE(w->CFO->bReloadOnRefresh) << "the default refresh reloads";
    w->rtbOriginal->setText(QStringLiteral("Tea and biscuits.\r\nMilk."));
    w->rtbModified->setText(QStringLiteral("Tea and cake.\r\nMilk."));
    w->RefreshDisplay(true, true);

    EXPECT_TRUE(messages.isEmpty()) << messages.join(QStringLiteral(" | ")).toStdString();
    EXPECT_EQ(w->paragraphResultsCount(), 1);
    EXPECT_EQ(w->NumParagraphChanges, 1);
    EXPECT_EQ(paragraphs(w->rtbOriginal).value(0), QStringLiteral("Tea and biscuits.")) << "the typed text stays";
    EXPECT_FALSE(w->panelText(3).contains(QLatin1String("Re-loading"))) << w->panelText(3).toStdString();
    EXPECT_TRUE(w->frameFilterButtons->isVisibleTo(w.get()));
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

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QStringLiteral("Error"));
    EXPECT_EQ(boxes[0].icon, platform::ui::Icon::Critical) << "an error box shows the error icon";
    EXPECT_TRUE(boxes[0].text.endsWith(homePath(QStringLiteral("typo.rtf"))));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("(1) Compare Files"));
    EXPECT_EQ(w->cmboChangeListing->count(), 0);
    EXPECT_TRUE(w->rtbAIODiff->Text().isEmpty());
    EXPECT_EQ(countsOf(*w), (Counts{0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(w->paragraphResultsCount(), 0) << "no step may land on a difference of the old pair";
    EXPECT_TRUE(w->frameFilterButtons->isVisibleTo(w.get()));
    EXPECT_TRUE(w->panelText(3).startsWith(QLatin1String("Compare Failed"))) << w->panelText(3).toStdString();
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
    const QImage image = notice.Frame1->grab().toImage();
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 2) << "the text is drawn in a colour of its own";
    EXPECT_NE(image.pixel(2, 2), QColor(Qt::black).rgb()) << "the frame is not black";
    EXPECT_NE(notice.Label1->palette().color(QPalette::WindowText), notice.Frame1->palette().color(QPalette::Window));
}

TEST_F(FirstSteps, PleaseWaitGivesWayToABox)
{
    auto w = newWindow();
    bool noticeUp = true;
    int seen = 0;
    recordBoxes([&] {
        // A real box is a dialog that opens while the refresh holds the thread.
        QDialog box;
        box.show();
        frmPleaseWait* notice = w->findChild<frmPleaseWait*>();
        ++seen;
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
    frmMainMDI* main = frmMainMDI::instance();
    main->resize(1280, 900);
    main->show();
    const QList<QWidget*> windows = DocumentWindowRegistry::newestFirst();
    ASSERT_EQ(windows.size(), 1);
    auto* w = qobject_cast<frmCompareFiles*>(windows.first());
    ASSERT_NE(w, nullptr);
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
    for (QWidget* window : DocumentWindowRegistry::newestFirst())
        delete window;
}
