// Shared by the dialog tests: a real compare-files window whose buttons
// open modal dialogs, and a way to act on such a dialog while it is up.
#pragma once

#include "tst_windowfixture.h"

#include "kestrane/comparefiles/comparefilesloading.h"
#include "kestrane/comparefiles/compareoptionspanel.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace dialogtest {

// Clicks opener and, once the modal dialog of type D it opens is up, hands
// it to act. True when such a dialog came up. A dialog act leaves open, or
// any other modal window, is closed so the test never hangs.
template<typename D> bool withDialog(QAbstractButton* opener, const std::function<void(D&)>& act)
{
    bool seen = false;
    QTimer::singleShot(0, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<D*>(modal)) {
            seen = true;
            act(*dialog);
        }
        if (QWidget* left = QApplication::activeModalWidget())
            left->close();
    });
    opener->click();
    return seen;
}

class DialogTest : public windowtest::WindowTest
{
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        window = newWindow();
        panel = window->loading()->panel;
        clearFlags();
    }
    void TearDown() override
    {
        window.reset();
        WindowTest::TearDown();
    }
    void clearFlags()
    {
        window->bReloadOriginal = window->bReloadModified = false;
        window->bReindexOriginal = window->bReindexModified = false;
        window->setPanelText(3, QStringLiteral("Ready"));
    }
    bool allFlags() const
    {
        return window->bReloadOriginal && window->bReloadModified && window->bReindexOriginal
               && window->bReindexModified;
    }
    bool noFlags() const
    {
        return !window->bReloadOriginal && !window->bReloadModified && !window->bReindexOriginal
               && !window->bReindexModified;
    }
    // An empty file of that name, for the file boxes.
    QString emptyFile(const QString& name) const
    {
        const QString path = homePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        return path;
    }

    std::unique_ptr<frmCompareFiles> window;
    CompareOptionsPanel* panel = nullptr;
};

} // namespace dialogtest
