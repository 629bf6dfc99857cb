// The controls' property pages and About boxes as a host reaches them: by
// ProgID, through the component plugins, in a process that links no widget
// library of its own. Each page is created, shows its controls and applies
// a change to its control; each About box is shown and closed.
#include "platform/com/com.h"
#include "platform/core/ui.h"
#include "scopedenv.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>

namespace com = platform::com;

namespace {

// Gives each test its own temporary folder for the system files and the settings, so applying a
// page does not touch those of the user who runs the tests. Controls and pages come from the built
// component folder.
class ComponentPages : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Without a valid folder the paths below would be empty. A fatal failure in SetUp makes
        // gtest skip the test body.
        ASSERT_TRUE(m_dir.isValid());
        m_env.set("KESTRANE_SYSDIR", m_dir.path());
        m_env.set("XDG_CONFIG_HOME", m_dir.path());
        m_env.set("KESTRANE_COMPONENT_PATH", KESTRANE_BIN_DIR "/components");
        m_env.set("KESTRANE_LIBRARY_PATH", KESTRANE_BIN_DIR);
        // The scan reads the component path, so it has to come after the variables are set.
        com::rescanComponents();
    }
    void TearDown() override
    {
        // The presenter is not held by the fixture and would outlive the test. This puts back one
        // that reports no display, so the one set by the About box test does not reach later
        // tests.
        platform::ui::setPresenter({[] { return false; }, {}, {}});
    }
    // Hands the new object to the caller, who owns it. A failed creation is recorded with its
    // error text but does not stop the test, so callers assert on the pointer before they use it.
    std::unique_ptr<QObject> create(const char* id)
    {
        QString error;
        std::unique_ptr<QObject> obj(com::tryCreateObject(QString::fromLatin1(id), &error));
        EXPECT_TRUE(obj) << id << ": " << error.toStdString();
        return obj;
    }

    // Declared before the environment and so destroyed after it: the folder still exists while
    // m_env is torn down.
    QTemporaryDir m_dir;
    ScopedEnv m_env;
};

// The search covers the whole widget tree below the page and matches the type as well as the
// object name. A miss puts the name into the test log.
template<typename T> T* child(QWidget* page, const char* name)
{
    T* found = page->findChild<T*>(QString::fromLatin1(name));
    EXPECT_TRUE(found) << name;
    return found;
}

} // namespace

TEST_F(ComponentPages, EachPageShowsItsControlsAndAppliesToItsControl)
{
    struct Case
    {
        const char* control;
        const char* page;
        // Changes the page as a user would; answers the property and the
        // value it must reach.
        std::function<void(QWidget*)> edit;
        // Null for a page that changes nothing; such a case checks what is shown and that Apply
        // can be called.
        const char* property;
        // An invalid value stands for the opposite of what the flag held before the edit. A valid
        // one, such as 4 for ThreadPriority, is compared as it is.
        QVariant expected;
    };
    const Case cases[] = {
        {"MATCHLOOM.MatchloomCtrl.1", "MATCHLOOM.MatchloomPropPage.1",
         [](QWidget* p) { child<QCheckBox>(p, "checkBox207")->toggle(); }, "DirDoSubDirectories", QVariant()},
        {"MATCHLOOM.MatchloomCtrl.1", "Matchloom.CMatchloomPPG_CF",
         [](QWidget* p) { child<QCheckBox>(p, "checkBox208")->toggle(); }, "FileIgnoreCase", QVariant()},
        {"MATCHLOOM.MatchloomCtrl.1", "Matchloom.CMatchloomPPGAbout",
         [](QWidget* p) { EXPECT_TRUE(child<QLabel>(p, "text206")->isVisible()); }, nullptr, QVariant()},
        {"SEEKLOOM.SeekloomCtrl.1", "SEEKLOOM.SeekloomPropPage.1",
         [](QWidget* p) { child<QCheckBox>(p, "checkBox201")->toggle(); }, "CaseSensitive", QVariant()},
        {"SEEKLOOM.SeekloomCtrl.1", "SEEKLOOM.SeekloomPropPage.1",
         [](QWidget* p) { child<QRadioButton>(p, "radio214")->setChecked(true); }, "ThreadPriority", 4},
        {"SEEKLOOM.SeekloomCtrl.1", "Seekloom.CSeekloomPropertyPageAboutBox",
         [](QWidget* p) { EXPECT_TRUE(child<QLabel>(p, "text206")->isVisible()); }, nullptr, QVariant()},
        {"TEXTMORPH.TextmorphCtrl.1", "TEXTMORPH.TextmorphPropPage.1",
         [](QWidget* p) {
             EXPECT_TRUE(child<QLabel>(p, "text206")->isVisible());
             const auto groups = p->findChildren<QGroupBox*>();
             // A fatal assertion leaves just this lambda, so first() is not reached on an empty
             // list, while the loop carries on with Apply.
             ASSERT_EQ(groups.size(), 1);
             EXPECT_EQ(groups.first()->title(), QStringLiteral("Additional Tools From Brevant"));
         },
         nullptr, QVariant()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // Declared before the page so that it is destroyed after it, because SetObject gives the
        // page a plain pointer to the control.
        auto control = create(c.control);
        auto object = create(c.page);
        ASSERT_TRUE(control && object);
        auto* page = qobject_cast<QDialog*>(object.get());
        ASSERT_TRUE(page);
        // The test knows the page only as a QDialog, so SetObject and Apply are called by name
        // through the meta-object. False means that no invokable method with that name and
        // argument type was found.
        ASSERT_TRUE(QMetaObject::invokeMethod(page, "SetObject", Q_ARG(QObject*, control.get())));
        // Has to come before the edit: isVisible() on a child is false as long as its window is
        // hidden.
        page->show();
        // A title bar shows no mnemonic: the page's name as it reads.
        EXPECT_FALSE(page->windowTitle().isEmpty());
        EXPECT_FALSE(page->windowTitle().contains(QLatin1Char('&'))) << page->windowTitle().toStdString();
        // Worked out before the edit, while the control still holds its old value: a flag that
        // starts as false must read true after Apply.
        QVariant expected = c.expected;
        if (c.property && !expected.isValid())
            expected = !control->property(c.property).toBool(); // a flag flipped
        c.edit(page);
        ASSERT_TRUE(QMetaObject::invokeMethod(page, "Apply"));
        if (c.property) {
            EXPECT_EQ(control->property(c.property), expected);
        }
        page->close();
    }
}

TEST_F(ComponentPages, EachAboutBoxIsShownAndClosed)
{
    struct Case
    {
        const char* control;
        const char* member;
    };
    const Case cases[] = {
        {"MATCHLOOM.MatchloomCtrl.1", "AboutBox"},
        {"SEEKLOOM.SeekloomCtrl.1", "AboutBox"},
        {"TEXTMORPH.TextmorphCtrl.1", "AboutBox"},
        {"Gridmorph.GridmorphCtrl", "ShowAbout"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.control);
        auto control = create(c.control);
        ASSERT_TRUE(control);
        // As on a desktop: a display the boxes can be shown on.
        platform::ui::setPresenter({[] { return true; }, {}, {}});
        QString title;
        // The invoke below returns only when the modal box has closed, so this check is queued
        // first and runs inside the box's own event loop. Accepting the box ends that loop. If no
        // box is up, the title stays empty and the test fails.
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                title = box->windowTitle();
                box->accept();
            }
        });
        com::invoke(control.get(), QString::fromLatin1(c.member));
        EXPECT_FALSE(title.isEmpty()) << "no About box was shown";
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

        // Never in a batch run.
        platform::ui::setBatchMode(true);
        bool shown = false;
        // Closing a box that appears by mistake lets invoke return, so the fault shows as a failed
        // check and not as a hang.
        QTimer::singleShot(0, [&] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                shown = true;
                box->close();
            }
        });
        com::invoke(control.get(), QString::fromLatin1(c.member));
        // With no box there was no event loop to fire the timer, so it fires here. It must not
        // stay pending, since its lambda refers to "shown", which ends with this pass of the loop.
        QCoreApplication::processEvents();
        EXPECT_FALSE(shown);
        // The mode would otherwise last into the next case, whose box has to appear.
        platform::ui::setBatchMode(false);
    }
}
