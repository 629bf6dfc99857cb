// The programs' application object. Its event delivery is the last guard
// against an exception that a handler let escape: the exception is logged,
// told in an error box (on stderr in a batch or headless run), and the
// program goes on with the next event instead of ending with the user's work.
#pragma once

#include "platform/core/platformexport.h"

#include <QApplication>
#include <functional>

KESTRANE_PLATFORM_API_BEGIN
namespace platform::ui {

class GuardedApplication : public QApplication
{
public:
    GuardedApplication(int& argc, char** argv);
    ~GuardedApplication() override;

    bool notify(QObject* receiver, QEvent* event) override;

    // Where the text of an escaped exception is logged (the program's log
    // routine); without one it goes to the Qt message log.
    using Logger = std::function<void(const QString& text)>;
    static void setLogger(Logger logger);

    // The text told for an exception caught in a handler; call inside a
    // catch block.
    static QString caughtText();
};

} // namespace platform::ui
KESTRANE_PLATFORM_API_END
