// The automation class.
#include "kestrane/app/clskestrane.h"

#include "kestrane/app/modmain.h"
#include "kestrane/app/modparsecommandline.h"
#include "kestrane/common/globals.h"
#include "kestrane/common/modhelp.h"
#include "kestrane/common/modtranslate.h"
#include "kestrane/common/modutilitystring.h"
#include "kestrane/mainwindow/frmmainmdi.h"
#include "kestrane/widgets/modutilityform.h"

clsKestrane::clsKestrane(QObject* parent)
    : QObject(parent)
{
    // RunAutomationServer holds gbBatchMode true around this constructor, so that no language
    // question appears at a first start.
    InitializeTranslator();
    SetHelpFileNames();
}

qint32 clsKestrane::DoCommandLine(QString& sCommand)
{
    const CommandLine commandLine = ParseCommandLine(sCommand);
    // Written back before the outcome is known, so the caller gets the parsed text with each
    // result code, and the emptiness test further down judges that text.
    sCommand = commandLine.sText;
    if (AcceptCommandLine(commandLine)) {
        if (gbExitWhenDone)
            gbBatchMode = true;
        frmMainMDI* main = frmMainMDI::instance();
        // Set before show(), so the window first appears minimized.
        main->setWindowState(Qt::WindowMinimized);
        main->show();
        RunCommandLineComparison(commandLine);
        if (gbExitWhenDone)
            return kDone;
        gbBatchMode = false;
        main->setWindowState(Qt::WindowNoState);
        LoadFormPosition(main);
        return kDone;
    }
    // A refused line with text left reports kNotUsable and is logged too; an empty one is only
    // signalled, as kEmpty.
    if (!sCommand.isEmpty()) {
        const QString text = QStringLiteral("Missing required command line argument(s)");
        Q_EMIT OnError(kNotUsable, text);
        LogMessage(text, gsLogFile, gbShowMessageBoxes);
        return kNotUsable;
    }
    Q_EMIT OnError(kEmpty, QStringLiteral("Command line is empty"));
    return kEmpty;
}

qint32 clsKestrane::NumDifferencesFound() const
{
    // Reads a shared global, so the adaptor fetches the count right after each run.
    return qint32(glExitCode);
}

void clsKestrane::Terminate()
{
    // Has to come before EndProgram, which ends the program.
    DeleteEngineInputFiles();
    // No window's close or unload handler runs, so none saves its settings.
    EndProgram(0);
}
