// Every dialog of the process, whoever builds it (the programs, a
// component's plugin), is shown wide enough for its whole title: with no
// layout, with a layout of fixed size, with a grid, and after its title
// grew while it was hidden.
#include "platform/ui/titlewidth.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

const QString kTitle = QStringLiteral("PowerPoint Presentation Comparison Options");

TEST(TitleWidth, EveryDialogIsShownWithItsWholeTitle)
{
    const struct
    {
        const char* what;
        std::function<void(QDialog&)> build;
    } cases[] = {
        {"no layout, a small fixed size", [](QDialog& d) { d.setFixedSize(120, 60); }},
        {"a layout of fixed size",
         [](QDialog& d) {
             auto* layout = new QVBoxLayout(&d);
             layout->setSizeConstraint(QLayout::SetFixedSize);
             layout->addWidget(new QLabel(QStringLiteral("OK"), &d));
         }},
        {"a grid",
         [](QDialog& d) {
             auto* grid = new QGridLayout(&d);
             grid->addWidget(new QLabel(QStringLiteral("a"), &d), 0, 0);
             grid->addWidget(new QLabel(QStringLiteral("b"), &d), 0, 1);
         }},
        {"a row", [](QDialog& d) { (new QHBoxLayout(&d))->addWidget(new QLabel(QStringLiteral("x"), &d)); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QDialog dialog;
        dialog.setWindowTitle(kTitle);
        c.build(dialog);
        dialog.show();
        EXPECT_GE(dialog.width(), platform::ui::titleBarWidth(&dialog));
        // A longer title for the next showing.
        dialog.hide();
        dialog.setWindowTitle(kTitle + QStringLiteral(" for the Second Document"));
        dialog.show();
        EXPECT_GE(dialog.width(), platform::ui::titleBarWidth(&dialog));
    }
}

} // namespace
