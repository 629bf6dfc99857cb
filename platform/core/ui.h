// The seam between logic and the user: message boxes, questions and
// pickers. In batch or headless mode nothing blocks: messages go to stderr
// (and the caller's log) and questions take their default answer. Tests
// install a handler that answers instead of a person.
#pragma once

#include "platform/core/platformexport.h"

#include <QString>
#include <functional>

class QWidget;

KESTRANE_PLATFORM_API_BEGIN
namespace platform::ui {

enum class Icon { Information, Warning, Critical, Question, None };
enum class Answer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };

// True when no modal UI may be shown (batch flag set, or no display).
bool isNonInteractive();
// The process-wide batch flag as the seam sees it.
void setBatchMode(bool on);
bool batchMode();

// Shows a message box; non-interactive: prints to stderr and returns def.
Answer message(const QString& text, const QString& title, Icon icon = Icon::Information, Buttons buttons = Buttons::Ok,
               Answer def = Answer::Ok, QWidget* parent = nullptr);

// Pickers; non-interactive or cancelled: the empty text. filter takes the
// common-dialog form "Text files (*.txt)|*.txt|All files (*.*)|*.*" or Qt's
// "Text files (*.txt);;All files (*)"; filterIndex is 1-based, read and
// updated.
QString pickOpenFile(QWidget* parent, const QString& title, const QString& filter, int* filterIndex,
                     const QString& initial = QString());
QString pickSaveFile(QWidget* parent, const QString& title, const QString& filter, int* filterIndex,
                     const QString& initial = QString());
QString pickFolder(QWidget* parent, const QString& title, const QString& initial);

// Test hook: every seam call goes to the handler instead of a dialog.
struct Request
{
    enum Kind { Message, OpenFile, SaveFile, Folder } kind;
    QString text; // the message, or the filter of a file picker
    QString title;
    QString initial;
    Icon icon = Icon::Information;
    Buttons buttons = Buttons::Ok;
    Answer def = Answer::Ok;
    int filterIndex = -1;
};
struct Reply
{
    Answer answer = Answer::Ok;
    QString path;
    int filterIndex = -1;
};
using Handler = std::function<Reply(const Request&)>;
void setHandler(Handler handler); // an empty handler restores the real dialogs

// Where non-interactive message text goes (stderr unless replaced; tests
// capture it). An empty sink restores stderr.
using Sink = std::function<void(const QString& line)>;
void setNonInteractiveSink(Sink sink);

// The dialogs behind the seam. The widget library installs them when it is
// loaded; canShow answers whether a box can be shown now (a display, and the
// GUI thread).
struct Presenter
{
    std::function<bool()> canShow;
    std::function<Answer(const Request&, QWidget* parent)> message;
    std::function<Reply(const Request&, QWidget* parent)> pick;
};
void setPresenter(Presenter presenter);

} // namespace platform::ui
KESTRANE_PLATFORM_API_END
