// Set-up shared by the navigation tests: a shown, active window with its
// navigation controls, and the keys and clicks a user gives it.
#pragma once

#include "tst_windowfixture.h"

#include "kestrane/comparefiles/attachnavigation.h"
#include "kestrane/comparefiles/editorcommands.h"
#include "kestrane/comparefiles/navigationcontrols.h"

#include <QApplication>
#include <QStackedWidget>
#include <QTest>

namespace windowtest {

class NavigationTest : public WindowTest
{
protected:
    void TearDown() override
    {
        NavigationControls::setGoToAnswer({});
        WindowTest::TearDown();
    }

    // A window as the user has it: shown, active, focus in the original
    // document, with its navigation attached.
    static std::unique_ptr<frmCompareFiles> openWindow()
    {
        auto w = newWindow();
        attachNavigation(*w);
        w->resize(900, 600);
        w->show();
        QApplication::setActiveWindow(w.get());
        EXPECT_TRUE(QTest::qWaitForWindowActive(w.get()));
        w->rtbOriginal->setFocus();
        return w;
    }

    static NavigationControls& nav(frmCompareFiles& w) { return *NavigationControls::of(&w); }
    static EditorCommands& commands(frmCompareFiles& w) { return *EditorCommands::of(&w); }

    // A key given to the window while the focus is in the modified
    // document: the notice shown during a comparison may have taken the
    // activation away meanwhile.
    static void press(frmCompareFiles& w, const QKeySequence& key)
    {
        QApplication::setActiveWindow(&w);
        w.rtbModified->setFocus();
        QTest::keySequence(w.rtbModified, key);
    }

    // Switches to the Side By Side view the way the user does (F6).
    static void showSideBySide(frmCompareFiles& w)
    {
        if (w.allInOneShown())
            press(w, QKeySequence(Qt::Key_F6));
    }

    static QWidget* shownPage(frmCompareFiles& w)
    {
        return qobject_cast<QStackedWidget*>(w.rtbAIODiff->parentWidget())->currentWidget();
    }
};

} // namespace windowtest
