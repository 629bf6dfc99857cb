// Engine control: property pages and About box, offscreen, driven the way
// a user does (ticking boxes, pressing Apply and OK).
#include "matchloom/control/cmatchloomctrl.h"
#include "matchloom/ui/cmatchloomaboutdlg.h"
#include "matchloom/ui/cmatchloomppg_cf.h"
#include "matchloom/ui/cmatchloomppgabout.h"
#include "matchloom/ui/cmatchloompropage.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace matchloom;

namespace {

// Gives each test a control of its own whose system folder is a fresh temporary folder, so no
// settings carry over from another test.
class PagesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // Has to be set before the control is constructed, so that the control already finds the
        // temporary folder.
        qputenv("KESTRANE_SYSDIR", QFile::encodeName(m_dir.path()));
        m_ctrl = std::make_unique<CMatchloomCtrl>(QStringLiteral("Pages"));
    }
    QTemporaryDir m_dir;
    // Declared after m_dir and so destroyed before it: the control saves its state on destruction,
    // and the folder must still exist then.
    std::unique_ptr<CMatchloomCtrl> m_ctrl;
};

// Gives null when the page has no button box or the box lacks that button.
QPushButton* button(QDialog& page, QDialogButtonBox::StandardButton which)
{
    auto* box = page.findChild<QDialogButtonBox*>();
    return box ? box->button(which) : nullptr;
}

} // namespace

TEST_F(PagesTest, PagesShowTheirPropertiesAndApplyWritesThemBack)
{
    // Ties a check box to the control property it edits. The captions include the ampersands that
    // mark the shortcut letters, because text() returns them as well.
    struct Box
    {
        int id;
        const char* caption;
        const char* property;
    };
    struct Case
    {
        const char* title;
        // The pages are of different classes, so each case brings a function that makes its own.
        // They get the control as a plain QObject.
        std::function<MatchloomPropertyPage*(QObject*)> make;
        std::vector<Box> boxes;
    } cases[] = {
        {"Directory Compare",
         [](QObject* c) { return new CMatchloomPropPage(c); },
         {{202, "Show Files that are only in the &Master Directory", "DirShowOnlyInMaster"},
          {203, "Show Files that are only in the &Source Directory", "DirShowOnlyInSource"},
          {204, "Show Files whose CONTENT are the SA&ME in both directories", "DirShowSameInBothPlaces"},
          {205, "Show Files whose CONTENT is  &DIFFERENT in both directories", "DirShowDifferentInBothPlaces"},
          {207, "&Look in SUBDIRECTORIES", "DirDoSubDirectories"}}},
        {"File Compare",
         [](QObject* c) { return new CMatchloomPPG_CF(c); },
         {{208, "Ignore &CASE differences", "FileIgnoreCase"},
          {209, "Ignore &Whitespace characters (i.e. Tabs, Spaces etc.)", "FileIgnoreWhiteSpace"},
          {210, "Do a &Quick compare (Binary Comparison)", "FileQuickCompare"},
          {211, "Ignore &Empty Lines", "FileIgnoreEmptyLines"}}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<MatchloomPropertyPage> page(c.make(m_ctrl.get()));
        EXPECT_EQ(page->windowTitle(), QString::fromUtf8(c.title));
        page->show();
        for (const Box& b : c.boxes) {
            QCheckBox* box = page->box(b.id);
            ASSERT_TRUE(box) << b.id;
            EXPECT_EQ(box->text(), QString::fromUtf8(b.caption));
            EXPECT_EQ(box->isChecked(), m_ctrl->property(b.property).toBool()) << b.property;
            // Kept from before the click, since the check after it must show that ticking a box
            // changes the page alone.
            const bool before = m_ctrl->property(b.property).toBool();
            QTest::mouseClick(box, Qt::LeftButton);
            EXPECT_EQ(m_ctrl->property(b.property).toBool(), before) << "written before Apply: " << b.property;
        }
        QTest::mouseClick(button(*page, QDialogButtonBox::Apply), Qt::LeftButton);
        // Every box was flipped, so this shows that Apply wrote all of them, not just the last one
        // clicked.
        for (const Box& b : c.boxes)
            EXPECT_EQ(m_ctrl->property(b.property).toBool(), page->box(b.id)->isChecked()) << b.property;
        // Cancel leaves what Apply wrote.
        // (The key, not a second click, which would count as a double click.)
        QTest::keyClick(page->box(c.boxes.front().id), Qt::Key_Space);
        QTest::mouseClick(button(*page, QDialogButtonBox::Cancel), Qt::LeftButton);
        // Suppose the first property starts true: the click and Apply make it false, and Space
        // ticks the box again. After Cancel the property is still false while the box is ticked,
        // so the two must differ.
        EXPECT_NE(m_ctrl->property(c.boxes.front().property).toBool(), page->box(c.boxes.front().id)->isChecked());
    }
}

TEST_F(PagesTest, AboutBoxAndPageShowTheMarqueeLine)
{
    CMatchloomAboutDlg about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral(" Matchloom By Brevant, Inc."));
    EXPECT_EQ(about.marqueeLabel()->text(),
              QStringLiteral("!!!!!!!!!!!!!!!!!!!!!!!!!! Matchloom !!!!!!!!!!!!!!!!!!!!!!!!!!"));
    about.show();
    // Pressing OK must close the dialog as accepted; show() does not block, so the click can
    // follow in the same thread.
    QTest::mouseClick(button(about, QDialogButtonBox::Ok), Qt::LeftButton);
    EXPECT_EQ(about.result(), QDialog::Accepted);

    CMatchloomPPGAbout page(m_ctrl.get());
    EXPECT_EQ(page.windowTitle(), QStringLiteral("About"));
    EXPECT_TRUE(page.marqueeLabel());

    // Headless: the modal box is not shown, so nothing waits for a click.
    m_ctrl->AboutBox();
}
