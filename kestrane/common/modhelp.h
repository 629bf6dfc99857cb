// Help pages and the quick-start document the windows open.
#pragma once

#include <QString>

class QWidget;

extern QString gsHelpFile;       // help page name (in the program folder's "help/")
extern QString gsQuickStartFile; // quick-start document name (in the program folder)

// Context number of the command-line help topic, and "no context".
constexpr long kHelpContextCommandLine = 22;
constexpr long kHelpContextNone = -1234;

void SetHelpFileNames();
// Opens the help page at the topic of lContext in the browser; owner and
// iShowCmd have no meaning here and are kept for the callers' sake.
void ShowHelp(QWidget* owner, long lContext, short iShowCmd);
// The address ShowHelp opens for a context.
QString HelpAddress(long lContext);
