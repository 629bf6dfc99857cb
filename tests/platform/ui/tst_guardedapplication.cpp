// The programs' application object: an exception that leaves a slot or an
// event handler is logged and told, and the event loop goes on. The test
// makes its own application object, so it has its own entry.
#include "platform/core/ui.h"
#include "platform/ui/guardedapplication.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <stdexcept>

namespace {

class Thrower : public QWidget
{
protected:
    void keyPressEvent(QKeyEvent*) override { throw std::runtime_error("key handler failed"); }
};

TEST(GuardedApplication, AnEscapedExceptionCostsAMessageNotTheProcess)
{
    QStringList logged;
    QStringList told;
    platform::ui::GuardedApplication::setLogger([&](const QString& text) { logged << text; });
    platform::ui::setHandler([&](const platform::ui::Request& r) {
        told << r.text;
        return platform::ui::Reply{};
    });

    // A clicked slot, an event handler and a timer, each delivered through
    // the event loop; the loop still runs the last timer.
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked, [] { throw std::runtime_error("slot failed"); });
    button.show();
    Thrower widget;
    widget.show();
    bool after = false;
    QTimer::singleShot(0, [&] { QTest::mouseClick(&button, Qt::LeftButton); });
    QTimer::singleShot(0, [&] { QTest::keyClick(&widget, Qt::Key_A); });
    QTimer::singleShot(0, [] { throw 42; });
    QTimer::singleShot(0, [&] {
        after = true;
        QCoreApplication::quit();
    });
    QCoreApplication::exec();

    const QStringList expected{
        QStringLiteral("An unexpected error stopped the last action: slot failed"),
        QStringLiteral("An unexpected error stopped the last action: key handler failed"),
        QStringLiteral("An unexpected error stopped the last action: unknown error"),
    };
    EXPECT_TRUE(after);
    EXPECT_EQ(logged, expected);
    EXPECT_EQ(told, expected);
    platform::ui::setHandler({});
    platform::ui::GuardedApplication::setLogger({});
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    platform::ui::GuardedApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
